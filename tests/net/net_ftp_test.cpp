// Uploads to a real FTP server on 127.0.0.1: what arrives, and what the status line reports.
#include "NetTestSupport.h"

using namespace nettest;

namespace {

// Googletest builds a new fixture for each test, so each one starts with its own server and
// folders. The tests compare the server's whole file list and would fail on files left by another
// test.
class FtpUpload : public ::testing::Test {
protected:
    TestServer server{TestServer::Kind::Ftp};
    QTemporaryDir folder;
    QTemporaryDir config;
    QString knownHosts() const { return config.filePath("known_hosts"); }
};

TEST_F(FtpUpload, RotatingAndLatestArriveWholeAndReportSuccess) {
    const QFileInfo saved = writeRandomFile(folder.path(), "2024-05-01_120000_Martin_M1.jpg");
    NetSettings settings = uploadSettings(3, server.address());
    net::FtpUploads uploads(settings, knownHosts());
    StatusLine status(uploads);

    uploads.DoFtpUpload(saved);
    // The URL must still be showing even if a transfer is already over, because the codes reach
    // the status line when the uploads are collected, not when they end.
    EXPECT_EQ(status.last(), "ftp://" + server.address() + "latest.jpg");
    ASSERT_TRUE(collectAll(uploads));

    EXPECT_EQ(status.last(), "FTP Status: 0");
    EXPECT_EQ(server.files(), QStringList({"image1.jpg", "latest.jpg"}));
    EXPECT_EQ(server.fileContent("image1.jpg"), fileContent(saved));
    EXPECT_EQ(server.fileContent("latest.jpg"), fileContent(saved));
}

// A bare # in a URL starts the fragment and would cut the name off at "2024-05-01 12_00 ". The
// name therefore has to travel encoded and reach the server's folder with its blanks, # and %
// restored.
TEST_F(FtpUpload, OwnNameWithBlankHashAndPercentArrivesUnderThatName) {
    const QString name = "2024-05-01 12_00 #3 50%.png";
    const QFileInfo saved = writeRandomFile(folder.path(), name, 1000);
    NetSettings settings = uploadSettings(4, server.address());
    net::FtpUploads uploads(settings, knownHosts());
    StatusLine status(uploads);

    uploads.DoFtpUpload(saved);
    ASSERT_TRUE(collectAll(uploads));
    EXPECT_EQ(status.last(), "FTP Status: 0");
    EXPECT_EQ(server.files(), QStringList({name}));
    EXPECT_EQ(server.fileContent(name), fileContent(saved));
}

// The codes are libcurl's own: 67 for a refused login, 7 for a failed connection and 9 for a
// folder that cannot be entered. Each case has a new status line, so its list must hold exactly
// the URL and then the code.
TEST_F(FtpUpload, FailuresShowLibcurlsCodeAndNothingElse) {
    struct Case {
        const char* what;
        QString address;
        QString password;
        QString status;
    };
    const Case cases[] = {
        {"wrong password", server.address(), "wrong", "FTP Status: 67"},
        {"nobody listening", closedAddress(), kPassword, "FTP Status: 7"},
        {"missing folder", server.address() + "no-such-folder/", kPassword, "FTP Status: 9"},
    };
    const QFileInfo saved = writeRandomFile(folder.path(), "a.jpg", 1000);
    for (const Case& c : cases) {
        NetSettings settings = uploadSettings(1, c.address);
        settings.prefsFtpPassword = c.password;
        net::FtpUploads uploads(settings, knownHosts());
        StatusLine status(uploads);
        uploads.DoFtpUpload(saved);
        ASSERT_TRUE(collectAll(uploads)) << c.what;
        EXPECT_EQ(status.texts, QStringList({"ftp://" + c.address + "latest.jpg", c.status})) << c.what;
    }
    EXPECT_TRUE(server.files().isEmpty());
}

// One pass reports the newest upload first: 7 from the second start, then 67 from the first. The
// status line is thus left showing the earlier upload's code.
TEST_F(FtpUpload, TwoEndedBetweenTwoPassesLeaveTheEarlierOnesCode) {
    const QFileInfo saved = writeRandomFile(folder.path(), "a.jpg", 1000);
    NetSettings settings = uploadSettings(1, server.address());
    settings.prefsFtpPassword = "wrong";
    net::FtpUploads uploads(settings, knownHosts());
    StatusLine status(uploads);

    uploads.DoFtpUpload(saved);
    settings.prefsFtpUrl = closedAddress();
    uploads.DoFtpUpload(saved);
    // Both must have ended before the single collecting pass. Otherwise the reports could fall
    // into separate passes, and their order would depend on which transfer finished first.
    ASSERT_TRUE(waitUntilAllEnded(uploads));

    status.texts.clear();
    uploads.collectFinished();
    EXPECT_TRUE(uploads.uploads().empty());
    EXPECT_EQ(status.texts, QStringList({"FTP Status: 7", "FTP Status: 67"}));
}

// One upload logs in properly and one is made under an unknown user name, so both a successful and
// a refused login are covered.
TEST_F(FtpUpload, ThePasswordNeverReachesStandardError) {
    const QFileInfo saved = writeRandomFile(folder.path(), "a.jpg", 1000);
    StandardErrorCapture capture;
    {
        NetSettings settings = uploadSettings(1, server.address());
        net::FtpUploads uploads(settings, knownHosts());
        uploads.DoFtpUpload(saved);
        settings.prefsFtpUsername = "nobody";
        uploads.DoFtpUpload(saved);
        ASSERT_TRUE(collectAll(uploads));
    }
    // The block above has already destroyed the uploads, so anything written while they shut down
    // is captured too.
    const QByteArray written = capture.finish();
    EXPECT_FALSE(written.contains(kPassword)) << written.constData();
    // Shows that a login with the password really took place; without it, the check for its
    // absence would prove little.
    EXPECT_EQ(server.files(), QStringList({"latest.jpg"}));
}

} // namespace
