// Which remote names a saved picture goes out under, and what the upload step starts for it.
#include "NetTestSupport.h"
#include "net/RemoteNames.h"

#include <gmock/gmock.h>

using namespace nettest;
using ::testing::ElementsAre;

namespace {

// One row of the table: savedName, mode, n and lastN go into remoteNamesFor, while names and
// newLastN are what must come back. The text in what is printed when a row fails, so it has to
// tell the rows apart.
struct NamesCase {
    const char* what;
    qint64 mode;
    const char* savedName;
    qint64 n;
    qint64 lastN;
    QStringList names;
    qint64 newLastN;
};

// The rows fix the rule for the rotation number: it goes up by one while the result stays within 1
// to N, and restarts at 1 otherwise. With N 3, a last number of 2 gives image3 and 3 gives image1;
// with N 4, both 7 and -5 give image1. Modes 2 and 3 change the number, and the other modes in the
// table hand it back as it came.
TEST(RemoteNames, ByModeNameAndRotation) {
    const NamesCase cases[] = {
        {"off", 0, "a.jpg", 4, 2, {}, 2},
        {"below off", -1, "a.jpg", 4, 2, {}, 2},
        {"unknown mode", 5, "a.jpg", 4, 2, {}, 2},
        {"latest from .jpg", 1, "a.jpg", 4, 2, {"latest.jpg"}, 2},
        {"latest from .jpeg", 1, "a.jpeg", 4, 0, {"latest.jpg"}, 0},
        {"latest from .PNG", 1, "a.PNG", 4, 0, {"latest.png"}, 0},
        {"latest from another kind", 1, "a.bmp", 4, 0, {"latest.jpg"}, 0},
        {"rotation starts at 1", 2, "a.jpg", 3, 0, {"image1.jpg"}, 1},
        {"rotation reaches N", 2, "a.jpg", 3, 2, {"image3.jpg"}, 3},
        {"rotation wraps past N", 2, "a.jpg", 3, 3, {"image1.jpg"}, 1},
        {"N 0 always gives 1", 2, "a.jpg", 0, 1, {"image1.jpg"}, 1},
        {"N 1 always gives 1", 2, "a.jpg", 1, 1, {"image1.jpg"}, 1},
        {"number left from a larger N", 2, "a.jpg", 4, 7, {"image1.jpg"}, 1},
        {"negative number", 2, "a.jpg", 4, -5, {"image1.jpg"}, 1},
        {"two digits", 2, "a.png", 12, 9, {"image10.png"}, 10},
        {"rotating then latest", 3, "a.png", 4, 1, {"image2.png", "latest.png"}, 2},
        {"own name", 4, "2024-05-01 Martin M1 #2.jpg", 4, 3, {"2024-05-01 Martin M1 #2.jpg"}, 3},
    };
    for (const NamesCase& c : cases) {
        const net::RemoteNamePlan plan = net::remoteNamesFor(c.savedName, c.mode, c.n, c.lastN);
        // The lists are compared in order, so mode 3 must name the rotating file before the latest
        // one.
        EXPECT_EQ(plan.names, c.names) << c.what;
        EXPECT_EQ(plan.lastN, c.newLastN) << c.what;
    }
}

// Each plan's lastN is fed into the next call, as the caller must do for the rotation to move on.
// Starting from 0 with N 3, the number runs 1, 2, 3, 1, 2.
TEST(RemoteNames, FiveSavesRotateOverThreeNames) {
    qint64 lastN = 0;
    QStringList names;
    for (int save = 0; save < 5; ++save) {
        const net::RemoteNamePlan plan = net::remoteNamesFor("a.jpg", 2, 3, lastN);
        lastN = plan.lastN;
        names << plan.names;
    }
    EXPECT_EQ(names, QStringList({"image1.jpg", "image2.jpg", "image3.jpg", "image1.jpg", "image2.jpg"}));
}

// A slash becomes %2F, so a name cannot turn into a subfolder, and a percent sign becomes %25, so
// it is not read as the start of an escape. Other letters are encoded byte by byte from UTF-8: ü
// is the two bytes C3 BC and gives %C3%BC.
TEST(RemoteNames, OneEncodedPathSegment) {
    EXPECT_EQ(net::remotePathSegment("latest.jpg"), "latest.jpg");
    EXPECT_EQ(net::remotePathSegment("a b#c?d%e/f.jpg"), "a%20b%23c%3Fd%25e%2Ff.jpg");
    EXPECT_EQ(net::remotePathSegment(QString::fromUtf8("Grüße.png")), "Gr%C3%BC%C3%9Fe.png");
}

// The upload step itself, against a port nobody listens on: what starts, in which order, under
// which URL, and the settings as they are at each call.
class UploadStep : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QTemporaryDir config;
    QString knownHosts() const { return config.filePath("known_hosts"); }
};

// A file that does not exist, or an empty QFileInfo, leaves the rotation number at 2 even in the
// rotating modes, so no number is used up by a picture that was never there.
TEST_F(UploadStep, NothingForModeOffOrAMissingFile) {
    const QFileInfo saved = writeRandomFile(folder.path(), "a.jpg", 10);
    // The uploads object works on this very object: it sees the mode changed below and writes the
    // rotation number back into it. Declared first, the settings outlive it.
    NetSettings settings = uploadSettings(0, closedAddress());
    settings.prefsFtpLastN = 2;
    net::FtpUploads uploads(settings, knownHosts());
    StatusLine status(uploads);

    uploads.DoFtpUpload(saved);
    for (const qint64 mode : {2, 3}) {
        settings.prefsFtpMode = mode;
        uploads.DoFtpUpload(QFileInfo(folder.filePath("gone.jpg")));
        uploads.DoFtpUpload(QFileInfo());
    }
    EXPECT_TRUE(uploads.uploads().empty());
    EXPECT_TRUE(status.texts.isEmpty());
    EXPECT_EQ(settings.prefsFtpLastN, 2);
}

TEST_F(UploadStep, RotatingThenLatestInStartOrderEachReportedOnce) {
    const QFileInfo saved = writeRandomFile(folder.path(), "a.jpg", 10);
    const QString address = closedAddress();
    NetSettings settings = uploadSettings(3, address);
    settings.prefsFtpN = 4;
    settings.prefsFtpLastN = 1;
    net::FtpUploads uploads(settings, knownHosts());
    StatusLine status(uploads);

    uploads.DoFtpUpload(saved);
    // Checked before any upload is collected: the number moves on when the uploads start, not when
    // they succeed. Both of these fail later, and the number has still gone from 1 to 2.
    EXPECT_EQ(settings.prefsFtpLastN, 2);
    ASSERT_EQ(uploads.uploads().size(), 2u);
    EXPECT_EQ(uploads.uploads()[0]->url(), "ftp://" + address + "image2.jpg");
    EXPECT_EQ(uploads.uploads()[1]->url(), "ftp://" + address + "latest.jpg");
    // Right after the save the status line shows the latest-name upload, the second one started.
    EXPECT_EQ(status.last(), "ftp://" + address + "latest.jpg");

    ASSERT_TRUE(collectAll(uploads));
    // The first two texts are the URLs shown at the start, so mid(2) leaves the results. 7 is
    // libcurl's code for a failed connection.
    EXPECT_EQ(status.texts.mid(2), QStringList({"FTP Status: 7", "FTP Status: 7"}));
}

// The same picture is saved twice with the settings changed in between. The first upload must keep
// its ftp URL, and the second must take the sftp scheme and the new address with its folder.
TEST_F(UploadStep, SettingsReadAtEachSaveAndFixedForUploadsAlreadyPrepared) {
    const QFileInfo saved = writeRandomFile(folder.path(), "b c#1.png", 10);
    const QString first = closedAddress();
    NetSettings settings = uploadSettings(4, first);
    net::FtpUploads uploads(settings, knownHosts());

    uploads.DoFtpUpload(saved);
    settings.prefsftpSftp = true;
    settings.prefsFtpUrl = "127.0.0.1:1/sub/";
    uploads.DoFtpUpload(saved);

    ASSERT_EQ(uploads.uploads().size(), 2u);
    EXPECT_EQ(uploads.uploads()[0]->url(), "ftp://" + first + "b%20c%231.png");
    EXPECT_EQ(uploads.uploads()[1]->url(), "sftp://127.0.0.1:1/sub/b%20c%231.png");
    ASSERT_TRUE(collectAll(uploads));
}

// The path exists, so it passes the test that stops a missing file, and the failure comes later,
// when it is opened. By then the number has been taken, which is why it ends at 1 here but stays
// put for a missing file.
TEST_F(UploadStep, AFileThatCannotBeOpenedStartsNothingButAdvancesTheRotation) {
    // A folder under a picture's name exists but gives no stream to read.
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.jpg"));
    NetSettings settings = uploadSettings(2, closedAddress());
    net::FtpUploads uploads(settings, knownHosts());
    StatusLine status(uploads);

    uploads.DoFtpUpload(QFileInfo(folder.filePath("folder.jpg")));
    EXPECT_TRUE(uploads.uploads().empty());
    EXPECT_TRUE(status.texts.isEmpty());
    EXPECT_EQ(settings.prefsFtpLastN, 1);
}

} // namespace
