// The help document, its temporary copy and the about box.
#include "AppTestSupport.h"
#include "PrefsTestSupport.h"
#include "UrlCatcher.h"
#include "common/HelpDocument.h"
#include "testengine/TestEngineControl.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace app_test;
using prefs_test::readAll;
using prefs_test::writeAll;

namespace {

// Points the system's temporary folder at a private one for the test.
class PrivateTemp {
public:
    // The old value is saved in the initialiser list, before the body overwrites it. An instance
    // has to exist before the code under test asks for the temporary folder.
    PrivateTemp() : saved_(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(dir_.path())); }
    ~PrivateTemp() { qputenv("TMPDIR", saved_); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};

// Returns the permission bits, or -1 if nothing is at the path. lstat reports on a link itself,
// not on its target, and the mask keeps the setuid, setgid and sticky bits, so a result of 0700
// also means that none of those is set.
int modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

const QByteArray kPdf = "%PDF-1.4 a small test document\n%%EOF\n";

} // namespace

TEST(HelpDocument, TheBuiltDocumentTravelsInTheResourcesFolder) {
    const QString resources = HelpDocument::resourcesFolderOf(STATION_FRAMEWORKS_DIR "/..");
    HelpDocument help(resources);
    const QByteArray pdf = help.documentation();
    ASSERT_FALSE(pdf.isEmpty()) << "no documentation.pdf in " << resources.toStdString();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // The character after the name keeps the page tree's "/Type /Pages" out of the count; line
    // feed, carriage return and space are the three endings accepted for a single page.
    EXPECT_GE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 3)
        << "a few pages of help";
}

TEST(HelpDocument, TheDocumentIsReadOnceAndTheCopyAlwaysRewritten) {
    PrivateTemp temp;
    QTemporaryDir resources;
    ASSERT_TRUE(writeAll(resources.filePath("documentation.pdf"), kPdf));
    HelpDocument help(resources.path());

    QString error;
    const QString copy = help.writeTemporaryCopy(&error);
    ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
    EXPECT_TRUE(copy.endsWith("/docssstv.pdf"));
    EXPECT_TRUE(copy.startsWith(temp.path()));
    EXPECT_EQ(readAll(copy), kPdf);
    EXPECT_EQ(modeOf(QFileInfo(copy).absolutePath()), 0700);

    // A stale or tampered copy is replaced, and the resources are not read again.
    ASSERT_TRUE(writeAll(copy, "stale"));
    QFile::remove(resources.filePath("documentation.pdf"));
    // With the source removed, the right bytes can come only from what the object kept from its
    // first read.
    EXPECT_EQ(help.writeTemporaryCopy(&error), copy);
    EXPECT_EQ(readAll(copy), kPdf);
}

TEST(HelpDocument, AMissingDocumentIsAnErrorAndNotRetried) {
    PrivateTemp temp;
    QTemporaryDir resources;
    HelpDocument help(resources.path());
    QString error;
    EXPECT_TRUE(help.writeTemporaryCopy(&error).isEmpty());
    EXPECT_TRUE(error.contains("documentation.pdf"));

    // The document now exists, but the same object has already failed once and keeps that result,
    // so its documentation stays empty.
    ASSERT_TRUE(writeAll(resources.filePath("documentation.pdf"), kPdf));
    EXPECT_TRUE(help.documentation().isEmpty()) << "a failed first read is not retried during the run";
}

TEST(HelpDocument, AFolderPlantedByAnotherIsRefused) {
    PrivateTemp temp;
    QTemporaryDir elsewhere;
    // The folder name ends in the numeric user id, for example velmora-sstv-1000 for user 1000. It
    // has to match the name HelpDocument uses, or the link would stand where nobody looks.
    const QString planted = QDir(temp.path()).filePath("velmora-sstv-" + QString::number(getuid()));
    // The link leads to a real folder of this same user, so a check that followed it would find
    // the right owner; being a link must be reason enough to refuse.
    ASSERT_TRUE(QFile::link(elsewhere.path(), planted));
    QString error;
    EXPECT_TRUE(HelpDocument::userTemporaryFolder(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(HelpDocument, AnOpenFolderOfOursIsClosedToOthers) {
    PrivateTemp temp;
    const QString folder = QDir(temp.path()).filePath("velmora-sstv-" + QString::number(getuid()));
    // The umask trims the mode mkpath gives, so chmod then sets 0777 outright to make the folder
    // open to all.
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    QString error;
    // A folder of the user's own is kept and narrowed from 0777 to 0700, not refused as the link
    // is.
    EXPECT_EQ(HelpDocument::userTemporaryFolder(&error), folder);
    EXPECT_EQ(modeOf(folder), 0700);
}

// Members are built in order, so the folder of t is created before TMPDIR changes, and temp is the
// first to go afterwards. Each test gets a fresh set, and its App, a local of the test body, is
// destroyed before them.
class AppHelp : public ::testing::Test {
protected:
    testengine::TestEngineControl engine;
    TestPaths t{QString::fromStdString(engine.path())};
    PrivateTemp temp;
};

TEST_F(AppHelp, HelpOpensTheFreshCopyWithTheDesktop) {
    ASSERT_TRUE(writeAll(t.paths.resourcesFolder + "/documentation.pdf", kPdf));
    App app(argc(), argv(), t.paths);
    UrlCatcher files("file");
    // No box is expected here; if one opened, this would close it and count it instead of leaving
    // the test waiting.
    DialogAnswerer answer("OK");
    EXPECT_TRUE(app._WindowsHelp_Action());
    EXPECT_TRUE(app._WindowsHelp_Action());
    // Two requests give two URLs, so the second call opens the document again. The assertion also
    // guards front() below against an empty list.
    ASSERT_EQ(files.urls.size(), 2);
    EXPECT_TRUE(files.urls.front().toLocalFile().endsWith("/docssstv.pdf"));
    EXPECT_EQ(readAll(files.urls.front().toLocalFile()), kPdf);
    EXPECT_EQ(answer.shown, 0);
    EXPECT_EQ(app.documentation(), kPdf);
}

TEST_F(AppHelp, AMissingDocumentIsReported) {
    App app(argc(), argv(), t.paths);
    UrlCatcher files("file");
    // Must be alive before the action: the box blocks the call, and the answerer's timer fires in
    // the event loop the box runs. The resources folder of t is empty, which makes the read fail.
    DialogAnswerer answer("OK");
    EXPECT_TRUE(app._WindowsHelp_Action());
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.text, "Could not display help");
    EXPECT_TRUE(answer.informativeText.contains("documentation.pdf")) << answer.informativeText.toStdString();
    EXPECT_TRUE(files.urls.isEmpty());
}

TEST_F(AppHelp, WithNoViewerTheMessageSaysWhereTheCopyWasWritten) {
    ASSERT_TRUE(writeAll(t.paths.resourcesFolder + "/documentation.pdf", kPdf));
    // No UrlCatcher is set up for "file" in this test, so the request goes on to the platform and
    // fails there, after the copy has been written.
    App app(argc(), argv(), t.paths);
    DialogAnswerer answer("OK"); // the offscreen platform opens no documents
    EXPECT_TRUE(app._WindowsHelp_Action());
    ASSERT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.text, "Could not display help");
    QString error;
    const QString copy = HelpDocument::userTemporaryFolder(&error) + "/docssstv.pdf";
    // The message shows the path in the platform's own notation, so the expected path is converted
    // before it is searched for.
    EXPECT_TRUE(answer.informativeText.contains(QDir::toNativeSeparators(copy)))
        << answer.informativeText.toStdString();
    EXPECT_EQ(readAll(copy), kPdf) << "the copy named is there to be opened";
}

TEST_F(AppHelp, TheAboutBoxShowsNameAndVersionAndOpensTheWebPage) {
    App app(argc(), argv(), t.paths);
    // Lives through both boxes, so its list adds up the pages opened by either.
    UrlCatcher web("https");
    {
        // The inner block ends this answerer before the next one starts; with both alive, either
        // timer could answer the second box and press the wrong button.
        DialogAnswerer answer("Visit Website");
        EXPECT_TRUE(app._EditAboutSSTV_Action());
        EXPECT_EQ(answer.shown, 1);
        EXPECT_TRUE(answer.text.contains("Velmora SSTV"));
        EXPECT_TRUE(answer.text.contains("2.5.1"));
        EXPECT_EQ(answer.buttons.size(), 2);
        EXPECT_TRUE(answer.buttons.contains("OK"));
        ASSERT_EQ(web.urls.size(), 1);
        EXPECT_EQ(web.urls.front().path(), "/software/sstv.html");
    }
    DialogAnswerer ok("OK");
    EXPECT_TRUE(app._EditAboutSSTV_Action());
    EXPECT_EQ(ok.shown, 1);
    // The one URL is still that of the first box; a page opened by the second would make it two.
    EXPECT_EQ(web.urls.size(), 1) << "OK opens nothing";
}
