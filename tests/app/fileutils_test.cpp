// File items from stored paths, the Trash, the diagnostic log and the built-in picture.
#include "common/DiagnosticLog.h"
#include "common/FileUtils.h"
#include "common/TestPattern.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Tests the file helpers, the diagnostic log and the test picture, using temporary folders for
// whatever touches the disk. The Trash tests redirect HOME and XDG_DATA_HOME for the whole process
// in SetUp and restore them in TearDown, so each must finish before other code relies on those
// variables. They judge a move by its result, by what is left at the source and by what lies in
// the redirected Trash.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A file that cannot be opened reads as empty, so a comparison with expected content simply fails.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TryToOpenNativePath, RefusesShortRelativeAndNulPaths) {
    // "/a" is absolute and still refused, as two characters are too few; the last path is long
    // enough and fails for its embedded NUL alone.
    for (const QString& text : {QString(), QStringLiteral("/"), QStringLiteral("/a"), QStringLiteral("abc"),
                                QStringLiteral("images/rx"), QStringLiteral("/tmp/a") + QChar(0) + "b"}) {
        EXPECT_FALSE(TryToOpenNativePath(text).has_value()) << text.toStdString();
    }
}

TEST(TryToOpenNativePath, GivesAnItemWhetherOrNotItExistsAndSeesLaterChanges) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto folder = TryToOpenNativePath(dir.path());
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(folder->isDir());

    const auto missing = TryToOpenNativePath(dir.filePath(QStringLiteral("later.jpg")));
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->exists());
    writeFile(dir.filePath(QStringLiteral("later.jpg")), "x");
    // The same item was asked before the file existed, so it must look at the disk again and not
    // repeat a cached answer.
    EXPECT_TRUE(missing->exists());
}

// Points the freedesktop Trash into a temporary home, so the user's own
// Trash is never touched.
class Trash : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        savedHome = qgetenv("HOME");
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        // The freedesktop Trash lies in the Trash folder under XDG_DATA_HOME, which is where the
        // helpers below look.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("data")));
        // Two folders, so that two files can share one name.
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("images/a")));
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("images/b")));
    }
    void TearDown() override {
        qputenv("HOME", savedHome);
        // A null value means that the variable was not set at all; setting it to an empty text
        // would not restore that.
        if (savedDataHome.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", savedDataHome);
        }
    }
    QString trashed(const QString& name) const {
        return home.filePath(QStringLiteral("data/Trash/files/") + name);
    }
    // A Trash folder that does not exist also gives an empty list, so this works before the first
    // move.
    QStringList trashedNames() const {
        return QDir(home.filePath(QStringLiteral("data/Trash/files"))).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir home;
    QByteArray savedHome;
    QByteArray savedDataHome;
};

TEST_F(Trash, MovesTheFileIntoTheTrashWhereItCanBeRestored) {
    const QString path = home.filePath(QStringLiteral("images/a/20240307-090504-Scottie-1.jpg"));
    writeFile(path, "picture");
    QString error;
    EXPECT_TRUE(MoveFileToTrash(QFileInfo(path), &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    const QStringList names = trashedNames();
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(readFile(trashed(names[0])), "picture");
    // The information file says where the file came from, so it can be put back.
    const QByteArray info =
        readFile(home.filePath(QStringLiteral("data/Trash/info/") + names[0] + ".trashinfo"));
    // The information file stores the path percent-encoded; this name has no character that
    // encoding would change, so it can be searched for as it is.
    EXPECT_TRUE(info.contains("20240307-090504-Scottie-1.jpg")) << info.toStdString();
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(Trash, TwoFilesOfOneNameAreBothKept) {
    const QString first = home.filePath(QStringLiteral("images/a/same.jpg"));
    const QString second = home.filePath(QStringLiteral("images/b/same.jpg"));
    writeFile(first, "first");
    writeFile(second, "second");
    EXPECT_TRUE(MoveFileToTrash(QFileInfo(first)));
    EXPECT_TRUE(MoveFileToTrash(QFileInfo(second)));
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second));
    const QStringList names = trashedNames();
    // The second file must get a different name in the Trash. Which one is left open, so the test
    // compares the sorted contents instead of the names.
    ASSERT_EQ(names.size(), 2) << names.join(u", ").toStdString();
    QStringList contents;
    for (const QString& name : names) {
        contents << QString::fromLatin1(readFile(trashed(name)));
    }
    contents.sort();
    EXPECT_EQ(contents, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST_F(Trash, NothingOrAMissingFileIsIgnored) {
    // Having nothing to move counts as success, both for no item and for a path whose file is
    // gone.
    EXPECT_TRUE(MoveFileToTrash(std::nullopt));
    EXPECT_TRUE(MoveFileToTrash(QFileInfo(home.filePath(QStringLiteral("images/a/gone.jpg")))));
    EXPECT_TRUE(trashedNames().isEmpty());
}

TEST_F(Trash, AFailedMoveKeepsTheFileAndSaysSo) {
    // The Trash cannot be made where a plain file stands in its way.
    writeFile(home.filePath(QStringLiteral("blocked")), "not a folder");
    // TearDown restores this variable too, so the change does not outlast the test.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("blocked")).toLocal8Bit());
    const QString path = home.filePath(QStringLiteral("images/a/keep.jpg"));
    writeFile(path, "keep me");

    // Run from the images folder: a Trash must never be improvised in the
    // working directory.
    const QString workingDirectory = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.filePath(QStringLiteral("images/a"))));

    QString error;
    const bool moved = MoveFileToTrash(QFileInfo(path), &error);
    // Restored before the checks, and before the temporary home that contains the current folder
    // is removed.
    QDir::setCurrent(workingDirectory);

    EXPECT_FALSE(moved);
    EXPECT_EQ(readFile(path), "keep me");
    // The file must be the only visible entry, neither renamed nor joined by a newly made folder.
    EXPECT_EQ(
        QDir(home.filePath(QStringLiteral("images/a"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("keep.jpg")});
    EXPECT_TRUE(error.contains(QStringLiteral("keep.jpg"))) << error.toStdString();
}

TEST(DiagnosticLog, WritesTheLineToTheDebugLog) {
    test_support::LogCapture capture;
    WriteToSyslogWindow(QStringLiteral("UDP audio listener closed \"58286\""));
    // The quotation marks inside the text must arrive unescaped, with no further quotes around the
    // line.
    EXPECT_EQ(test_support::LogCapture::lines(),
              QStringList{QStringLiteral("velmora.diagnostic: UDP audio listener closed \"58286\"")});
}

TEST(TestPattern, ColourBarsOverGreySteps) {
    const QImage picture = DrawTestPatternBars();
    ASSERT_EQ(picture.size(), QSize(640, 480));
    const QRgb bars[] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    // Eight bars of 80 pixels fill the 640. For i = 3 the middle is x = 280, the left edge is 240,
    // and the grey is 3 * 255 / 7 = 109 in whole numbers. The steps rise from black to white while
    // the bars run from white to black.
    for (int i = 0; i < 8; ++i) {
        const int x = i * 80 + 40;
        EXPECT_EQ(picture.pixel(x, 100) & 0xFFFFFF, bars[i]) << "bar " << i;
        // Sampling the first column of each bar at row 359 catches a bar that starts late or ends
        // too high.
        EXPECT_EQ(picture.pixel(i * 80, 359) & 0xFFFFFF, bars[i]) << "bar " << i << " left edge";
        const int grey = qGray(picture.pixel(x, 420));
        EXPECT_EQ(grey, i * 255 / 7) << "step " << i;
    }
}

TEST(TestPattern, TheCacheDrawsOnceAndSharesThePicture) {
    TestPatternCache cache;
    const QImage first = cache.test_pattern_bars();
    const QImage second = cache.test_pattern_bars();
    EXPECT_FALSE(first.isNull());
    // Equal keys mean shared image data; a second drawing would have its own key even with
    // identical pixels.
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
}

} // namespace
