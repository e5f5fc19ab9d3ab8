// The timestamped save against a recorder of the main window and the other subsystems: the name
// from the recorded start or the time of saving, the folder, the strip and the format, saves in the
// same second that keep both files, saves that did not happen: reported, with no upload, no
// gallery entry and no "SAVEIMAGE " datagram on 127.0.0.1, and the rule of the automatic save at a
// picture's end.
#include "ImagesTestSupport.h"
#include "images/gallery/ImageFiles.h"
#include "images/ReceivedImageSaver.h"
#include "images/ReceivedPicture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

using images::SaveTrigger;
using images_test::LoopbackCapture;
using images_test::ReadOnlyFolder;
using images_test::RecordingSaveNeighbours;
using images_test::Unprivileged;

// The saver's clock always gives this time, so the expected file names can be written out. It also
// makes repeated saves fall in the same second.
const QDateTime kNow(QDate(2024, 6, 30), QTime(23, 59, 58), QTimeZone::utc());

// Each test gets its own empty folder, recorder and settings, so no test sees the files or calls
// of another.
class SaveTest : public ::testing::Test {
protected:
    // The save format is not set here; the tests that expect a .jpg name rely on its default.
    SaveTest() {
        settings.prefsJpegQuality = 85;
        settings.prefsSaveDirectory = folder.path();
    }

    // Builds a new saver with the fixed clock. Changes made to the settings or the recorder after
    // that still take effect, which the tests that keep one saver for several saves depend on.
    images::ReceivedImageSaver saver() {
        return images::ReceivedImageSaver(neighbours, settings, receiveSettings, [] { return kNow; });
    }
    // Sorted by name, so the result can be compared with a list in a fixed order.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir folder;
    RecordingSaveNeighbours neighbours;
    ImagesSettings settings;
    ReceiveSettings receiveSettings; // the noise rules for saving
};

TEST_F(SaveTest, ANameFromTheTimeOfSavingWhenNoStartIsRecorded) {
    const images::SaveOutcome outcome =
        saver().SaveCurrentSstvImageWithTimestampFilename(SaveTrigger::Manual);
    // The reason for a failure is printed, as a save can fail for causes outside the test, such as
    // the disk.
    ASSERT_TRUE(outcome.written) << outcome.failure.toStdString();
    EXPECT_EQ(filesInFolder(), QStringList{"20240630-235958-Scottie-1.jpg"});
    EXPECT_EQ(neighbours.utcOffsetCalls, 1);
    // The status message and the log carry the path with the platform's own separators, while the
    // gallery is given the file with Qt's.
    const QString path =
        QDir::toNativeSeparators(QDir(folder.path()).filePath("20240630-235958-Scottie-1.jpg"));
    EXPECT_EQ(neighbours.statusMessages, QStringList{"SAVEIMAGE " + path});
    ASSERT_EQ(neighbours.galleryFiles.size(), 1);
    EXPECT_EQ(neighbours.galleryFiles[0].filePath(),
              QDir(folder.path()).filePath("20240630-235958-Scottie-1.jpg"));
    EXPECT_EQ(neighbours.uploads.size(), 1);
    EXPECT_TRUE(neighbours.failures.isEmpty());
    EXPECT_TRUE(neighbours.logLines.contains("NativePath " + path));
}

TEST_F(SaveTest, TheRecordedStartNamesThePictureAndIsConsumed) {
    // The start is held as seconds since the epoch in a double, and 0.0 means that none is
    // recorded.
    neighbours.startTimestamp =
        double(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59), QTimeZone::utc()).toSecsSinceEpoch());
    settings.prefsSaveFormat = 1;
    receiveSettings.prefsAppendNoiseToFilename = true;
    auto s = saver();
    ASSERT_TRUE(s.SaveCurrentSstvImageWithTimestampFilename(SaveTrigger::Automatic).written);
    // Clearing the start keeps the next picture from being saved under this one's time.
    EXPECT_EQ(neighbours.startTimestamp, 0.0);
    // The next save, with no new start, is named after the time of saving.
    ASSERT_TRUE(s.SaveCurrentSstvImageWithTimestampFilename(SaveTrigger::Automatic).written);
    EXPECT_EQ(filesInFolder(),
              (QStringList{"20231231-235959-Scottie-1-023.png", "20240630-235958-Scottie-1-023.png"}));
}

TEST_F(SaveTest, SavesInTheSameSecondKeepEveryFile) {
    auto s = saver();
    for (int i = 0; i < 3; ++i) {
        // A different picture each time, so each file can be told apart.
        neighbours.bitmap.fill(qRgb(40 * i, 0, 0));
        ASSERT_TRUE(s.SaveCurrentSstvImageWithTimestampFilename(SaveTrigger::Manual).written);
    }
    // A hyphen sorts before a dot, which is why the files numbered 2 and 3 come ahead of the first
    // one.
    EXPECT_EQ(filesInFolder(),
              (QStringList{"20240630-235958-Scottie-1-2.jpg", "20240630-235958-Scottie-1-3.jpg",
                           "20240630-235958-Scottie-1.jpg"}));
    const std::optional<QImage> first =
        images::TryToOpenImageFile(QFileInfo(QDir(folder.path()).filePath("20240630-235958-Scottie-1.jpg")));
    ASSERT_TRUE(first);
    // The first picture was filled with red 0 and the later ones with 40 and 80, so a value below
    // 8 identifies it and leaves room for JPEG's loss.
    EXPECT_LT(qRed(first->pixel(5, 5)), 8) << "the first save was overwritten";
    EXPECT_EQ(neighbours.statusMessages.size(), 3);
    EXPECT_EQ(neighbours.galleryFiles.size(), 3);
}

TEST_F(SaveTest, TheStripAndTheFormatFollowTheSettings) {
    settings.prefsAddInfoUnderSavedImage = true;
    settings.prefsSaveFormat = 7; // any value but 0 is PNG
    const images::SaveOutcome outcome =
        saver().SaveCurrentSstvImageWithTimestampFilename(SaveTrigger::Manual);
    ASSERT_TRUE(outcome.written);
    EXPECT_TRUE(outcome.file.fileName().endsWith(".png"));
    const std::optional<QImage> saved = images::TryToOpenImageFile(outcome.file);
    ASSERT_TRUE(saved);
    // The picture's 256 rows and the strip's 16 make 272.
    EXPECT_EQ(saved->size(), QSize(320, 256 + 16));
    // Lossless: the picture part is the bitmap's corner.
    EXPECT_EQ(saved->pixel(319, 255), neighbours.bitmap.pixel(319, 255));
}

TEST_F(SaveTest, WithoutAUsableSaveFolderTheFileGoesToDocuments) {
    // The Documents folder is found through HOME and the user's configuration, which may name
    // another place for it. Both variables are pointed into a temporary folder, so the test writes
    // nothing among the user's own documents.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    // No setting, a two-letter text, a folder that does not exist and a relative path all have to
    // fall back in the same way.
    for (const QString& setting :
         {QString(), QStringLiteral("ab"), folder.filePath("removed"), QStringLiteral("relative/path")}) {
        settings.prefsSaveDirectory = setting;
        const images::SaveOutcome outcome =
            saver().SaveCurrentSstvImageWithTimestampFilename(SaveTrigger::Manual);
        EXPECT_TRUE(outcome.written) << setting.toStdString();
        EXPECT_EQ(outcome.file.absolutePath(), QDir(home.filePath("Documents")).absolutePath())
            << setting.toStdString();
    }
    qputenv("HOME", oldHome);
    // A null value means the variable was not set before, so it is removed again instead of being
    // left behind empty.
    oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
    // The fixed clock gives the four saves the same name, so four files also show that the
    // numbering works in the fallback folder.
    EXPECT_EQ(QDir(home.filePath("Documents")).entryList(QDir::Files).size(), 4);
}

TEST_F(SaveTest, AReadOnlyFolderIsReportedAndNothingFollows) {
    ReadOnlyFolder readOnly;
    settings.prefsSaveDirectory = readOnly.path();
    LoopbackCapture capture;
    neighbours.statusPort = capture.port();

    for (const SaveTrigger trigger : {SaveTrigger::Manual, SaveTrigger::Automatic}) {
        images::SaveOutcome outcome;
        {
            // Root may write to a folder whatever its permissions say, so the save runs while this
            // guard lives. The outcome is declared outside the block to remain readable after it.
            Unprivileged asUser;
            outcome = saver().SaveCurrentSstvImageWithTimestampFilename(trigger);
        }
        EXPECT_FALSE(outcome.written);
    }
    // One report for each attempt, in the order of the triggers.
    ASSERT_EQ(neighbours.failures.size(), 2);
    EXPECT_EQ(neighbours.failures[0].trigger, SaveTrigger::Manual);
    EXPECT_EQ(neighbours.failures[1].trigger, SaveTrigger::Automatic);
    EXPECT_FALSE(neighbours.failures[0].reason.isEmpty());
    // The file reported lies in the folder that was set: one that exists but refuses the write
    // does not lead to Documents.
    EXPECT_EQ(neighbours.failures[0].file.absolutePath(), QDir(readOnly.path()).absolutePath());
    EXPECT_TRUE(neighbours.uploads.isEmpty());
    EXPECT_TRUE(neighbours.galleryFiles.isEmpty());
    EXPECT_TRUE(neighbours.statusMessages.isEmpty());
    EXPECT_TRUE(QDir(readOnly.path()).isEmpty());
    // Checks the network itself as well as the recorder's list, so a datagram sent by another
    // route would be noticed.
    EXPECT_TRUE(capture.receive(300).isEmpty());
    EXPECT_EQ(neighbours.logLines.filter("Image not saved: ").size(), 2);

    // The same capture sees the datagram of a save that happens.
    settings.prefsSaveDirectory = folder.path();
    const images::SaveOutcome saved = saver().SaveCurrentSstvImageWithTimestampFilename(SaveTrigger::Manual);
    ASSERT_TRUE(saved.written);
    const QList<QByteArray> datagrams = capture.receive(2000, 1);
    ASSERT_EQ(datagrams.size(), 1);
    // The datagram is the message in UTF-8 with one zero byte at its end, which counts towards its
    // length.
    EXPECT_EQ(datagrams[0], "SAVEIMAGE " + QDir::toNativeSeparators(saved.file.filePath()).toUtf8() + '\0');
}

TEST_F(SaveTest, AModeOutsideTheListSavesNothingButStillConsumesTheStart) {
    // Without a size there is no picture to render, so the save fails before a file is made.
    neighbours.size.reset();
    neighbours.startTimestamp = 1.7e9;
    const images::SaveOutcome outcome =
        saver().SaveCurrentSstvImageWithTimestampFilename(SaveTrigger::Automatic);
    EXPECT_FALSE(outcome.written);
    // The start is used up even though nothing was written; left in place, it would give the next
    // picture a wrong time.
    EXPECT_EQ(neighbours.startTimestamp, 0.0);
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_TRUE(neighbours.uploads.isEmpty());
    EXPECT_TRUE(neighbours.statusMessages.isEmpty());
    EXPECT_TRUE(neighbours.galleryFiles.isEmpty());
    ASSERT_EQ(neighbours.failures.size(), 1);
    EXPECT_EQ(neighbours.failures[0].trigger, SaveTrigger::Automatic);
}

TEST_F(SaveTest, AFinishedPictureIsSavedWhenAutomaticSavingIsOnAndOnlyBelowTheNoiseLimit) {
    struct Case {
        bool autoSave;
        double noise, limit;
        bool saved;
    };
    // The noise must be strictly below the limit: 0.5 against 0.5 is not saved, and a limit of 0
    // saves nothing, not even at noise 0. Not-a-number compares false with any limit and so is not
    // saved either.
    for (const Case& c : {Case{true, 0.1, 0.5, true}, Case{true, 0.5, 0.5, false}, Case{true, 0.0, 0.0, false},
                          Case{true, std::numeric_limits<double>::quiet_NaN(), 1.0, false},
                          Case{false, 0.1, 0.5, false}}) {
        SCOPED_TRACE(testing::Message() << c.autoSave << ", " << c.noise << " against " << c.limit);
        // The folder is emptied between rows, because a file left by the first row would be
        // counted in the ones that expect none.
        for (const QString& file : filesInFolder()) {
            ASSERT_TRUE(QDir(folder.path()).remove(file));
        }
        settings.prefsAutoSave = c.autoSave;
        receiveSettings.prefsMaxNoiseToSave = c.limit;
        neighbours.noise = c.noise;
        neighbours.startTimestamp = 1.7e9;
        // An empty result says that no save was tried, which differs from an outcome whose written
        // flag is false.
        const std::optional<images::SaveOutcome> outcome = saver().saveFinishedPicture();
        EXPECT_EQ(outcome.has_value(), c.saved);
        EXPECT_EQ(filesInFolder().size(), c.saved ? 1 : 0);
        EXPECT_EQ(neighbours.startTimestamp, c.saved ? 0.0 : 1.7e9) << "only a save takes the start";
    }
}

TEST_F(SaveTest, TheImageHostsFileIsReplacedAndUploadedWithoutGalleryOrStatus) {
    const QFileInfo file(QDir(folder.path()).filePath("sstv_image.jpg"));
    settings.prefsJpegQuality = 50;
    auto s = saver();
    ASSERT_TRUE(s.SaveCurrentSstvImage(file, QString()).written);
    // Has to be read before the second save, which replaces the file.
    const qint64 firstSize = file.size();
    settings.prefsJpegQuality = 99;
    ASSERT_TRUE(s.SaveCurrentSstvImage(file, QString()).written);
    // QFileInfo remembers the size it has read, so a new object is needed to see the rewritten
    // file.
    QFileInfo again(file.filePath());
    EXPECT_GT(again.size(), firstSize) << "the file was not rewritten at the new quality";
    EXPECT_EQ(neighbours.uploads.size(), 2);
    EXPECT_TRUE(neighbours.galleryFiles.isEmpty());
    EXPECT_TRUE(neighbours.statusMessages.isEmpty());
    // The name is used as given, with no time and no number added, so the second save leaves one
    // file and not two.
    EXPECT_EQ(filesInFolder(), QStringList{"sstv_image.jpg"});
}

} // namespace
