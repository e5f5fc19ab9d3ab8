// The received image on the main window: the view paints the mode's picture from the receive
// bitmap, Copy and Clear (buttons and Edit items), the drag-out's file, the save from the button and
// the File menu, failures reported by a message box for a manual save and by the note line for an
// automatic one, the save settings' controls, and what the reception's events bring: the pages
// brought forward and the automatic save.
#include "ImagesTestSupport.h"
#include "app/App.h"
#include "app/Station.h"
#include "common/PictureCodecs.h"
#include "images/gallery/ImageFiles.h"
#include "images/ReceivedImageView.h"
#include "images/gallery/GalleryList.h"
#include "images/panel/ImagesPanel.h"
#include "images/panel/TXGalleryContainerControl.h"
#include "receive/panel/ReceivePanel.h"
#include "testengine/TestEngineControl.h"
#include "ui/Window1.h"
#include "support/LogCapture.h"
#include "ui/menus/MainMenuBar.h"
#include "widgets/ControlValue.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using images_test::MessageBoxAnswerer;
using images_test::patternBitmap;
using images_test::ReadOnlyFolder;
using images_test::Unprivileged;

App& app() {
    return *App::instance();
}

class ReceivedImageWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app().settings() = AppSettings{};
        app().settings().images.prefsSaveDirectory = saveFolder.path();
        engine.reset();
        engine.addMode(60, 256, 428.22, 320, "Scottie 1");
        engine.addMode(93, 496, 1000.0, 640, "PD 90 Wide");
        window = app().window1();
        ASSERT_NE(window, nullptr);
        // The tests set the mode themselves; no poll tick may take it back from the engine.
        window->Timer1->stop();
        QCoreApplication::processEvents();
        app().receiveBitmap().store(patternBitmap());
    }
    void TearDown() override {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    void selectMode(std::int64_t index) {
        window->station().receivePanel().state().sstvStatus->sstvModeIndex = index;
        if (index >= 0 && index < window->SstvModePopupMenu->count()) {
            window->SstvModePopupMenu->setCurrentIndex(int(index));
        }
    }
    ImagesPanel& images() { return window->station().imagesPanel(); }
    QStringList savedFiles() const { return QDir(saveFolder.path()).entryList(QDir::Files); }

    testengine::TestEngineControl engine;
    QTemporaryDir saveFolder;
    Window1* window = nullptr;
};

TEST_F(ReceivedImageWindowTest, TheViewShowsTheModesPictureScaledToFit) {
    selectMode(0); // 320 x 256 fills the 640 x 512 view at twice its size
    const QImage shown = window->SstvImageCanvas->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(640, 512));
    const QImage bitmap = patternBitmap();
    EXPECT_EQ(shown.pixel(201, 101), bitmap.pixel(100, 50));
    EXPECT_EQ(shown.pixel(639, 511), bitmap.pixel(319, 255));

    selectMode(2); // not a mode: the page shows through
    const QImage none = window->SstvImageCanvas->grab().toImage();
    EXPECT_NE(none.pixel(201, 101), bitmap.pixel(100, 50));
}

// The poll repaints the view only when its picture may have changed: the engine draws only while a
// reception runs (and is looked at once more after it), the program through the bitmap's own
// fill and store; an idle station neither reads nor paints the pixels.
TEST_F(ReceivedImageWindowTest, ThePollRepaintsWhatTheEngineOrTheProgramDrewAndNothingElse) {
    window->show();
    selectMode(0);
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    window->SstvImageCanvas->installEventFilter(&counter);
    const auto paintsAfterPoll = [&](bool engineMayBeDrawing) {
        QCoreApplication::processEvents();
        counter.paints = 0;
        images().pollDisplays(engineMayBeDrawing);
        QCoreApplication::processEvents();
        return counter.paints;
    };
    const auto drawAsTheEngine = [&](QRgb colour) {
        std::memcpy(app().receiveBitmap().row0() + 4 * app().receiveBitmap().bytesPerRow() + 8, &colour, 4);
    };

    EXPECT_GE(paintsAfterPoll(false), 1) << "the first look";
    EXPECT_EQ(paintsAfterPoll(false), 0) << "nothing changed";

    drawAsTheEngine(0xFF123456u);
    EXPECT_GE(paintsAfterPoll(true), 1) << "a line received";
    EXPECT_EQ(paintsAfterPoll(true), 0) << "receiving, nothing new";
    drawAsTheEngine(0xFF654321u);
    EXPECT_GE(paintsAfterPoll(false), 1) << "the last drawing, seen at the poll after the reception";
    drawAsTheEngine(0xFF000001u);
    EXPECT_EQ(paintsAfterPoll(false), 0) << "idle: the pixels are not read";

    app().receiveBitmap().fill(0xFF000000u);
    EXPECT_GE(paintsAfterPoll(false), 1) << "the program cleared the picture";
    selectMode(1);
    EXPECT_GE(paintsAfterPoll(false), 1) << "another mode";
    EXPECT_EQ(paintsAfterPoll(false), 0);
}

TEST_F(ReceivedImageWindowTest, CopyPutsExactlyTheModesPictureOnTheClipboard) {
    selectMode(0);
    ControlValue::push(window->PushButtonCopyImage);
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(320, 256));
    EXPECT_EQ(copied.pixel(319, 255), patternBitmap().pixel(319, 255));

    // Without a valid mode the clipboard keeps what it holds.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    selectMode(-1);
    images().receivedImage().PushButtonCopyImage_Action();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(ReceivedImageWindowTest, ClearBlackensTheWholeBitmapEvenWithoutAMode) {
    selectMode(-1);
    images().receivedImage().PushButtonClear_Action();
    const QImage bitmap = app().receiveBitmap().copy();
    for (const QPoint p : {QPoint(0, 0), QPoint(319, 255), QPoint(1023, 767), QPoint(700, 600)}) {
        EXPECT_EQ(bitmap.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
    }
}

TEST_F(ReceivedImageWindowTest, AMouseDownWithoutAModeStartsNoDragButTakesTheMouse) {
    const QString dragFile = QDir(images::privateDragFolder()).filePath(images::kDragFileName);
    QFile::remove(dragFile);
    selectMode(5);
    EXPECT_TRUE(images().receivedImage().SstvImageCanvas_MouseDown(10, 10));
    EXPECT_FALSE(QFileInfo::exists(dragFile));
}

TEST_F(ReceivedImageWindowTest, TheDragFileIsThePicturesPngInAFolderOfTheUsersOwn) {
    const QString folder = images::privateDragFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Private wherever it lies (HOME may well be under /tmp): a real folder of the user's own
    // that only the user may enter, so nobody else can see or swap the dragged file.
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0) << folder.toStdString();
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << "a folder, not a link to one";
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
    const QImage first = patternBitmap(320, 256).convertToFormat(QImage::Format_RGB32);
    const QImage second = patternBitmap(640, 496).convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(images::writeDragFile(first, QDir(folder)).written);
    ASSERT_TRUE(images::writeDragFile(second, QDir(folder)).written);
    const std::optional<QImage> dragged =
        images::TryToOpenImageFile(QFileInfo(QDir(folder).filePath("Ovk_SSTV_TEMP.PNG")));
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->convertToFormat(QImage::Format_RGB32), second);
}

TEST_F(ReceivedImageWindowTest, TheFileMenusSaveWritesThePictureNamedAfterItsStart) {
    selectMode(1);
    window->station().receivePanel().state().imageStartTimestamp =
        double(QDateTime(QDate(2024, 1, 1), QTime(0, 0, 5), QTimeZone::utc()).toSecsSinceEpoch());
    ControlValue::setRow(window->SaveFormatPopupMenu, 1);
    EXPECT_TRUE(images()._FileSaveReceivedImage_Action());
    EXPECT_EQ(savedFiles(), QStringList{"20240101-000005-PD-90-Wide.png"});
    EXPECT_EQ(window->station().receivePanel().state().imageStartTimestamp, 0.0);
    const std::optional<QImage> saved =
        images::TryToOpenImageFile(QFileInfo(QDir(saveFolder.path()).filePath(savedFiles().value(0))));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), QSize(640, 496));
    EXPECT_EQ(saved->pixel(639, 495), patternBitmap().pixel(639, 495));
}

TEST_F(ReceivedImageWindowTest, AManualSaveThatFailsShowsTheReasonAndWritesNothing) {
    ReadOnlyFolder readOnly;
    app().settings().images.prefsSaveDirectory = readOnly.path();
    selectMode(0);
    MessageBoxAnswerer answerer;
    {
        Unprivileged asUser;
        ControlValue::push(window->SaveImagePushButton);
    }
    QDeadlineTimer deadline(30000);
    while (answerer.texts.isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_EQ(answerer.texts, QStringList{"The image could not be saved"});
    EXPECT_TRUE(answerer.informativeTexts.value(0).contains(QDir::toNativeSeparators(readOnly.path())));
    EXPECT_TRUE(QDir(readOnly.path()).isEmpty());
}

TEST_F(ReceivedImageWindowTest, AnAutomaticSaveThatFailsLeavesANoteAndNoDialog) {
    ReadOnlyFolder readOnly;
    app().settings().images.prefsSaveDirectory = readOnly.path();
    selectMode(0);
    MessageBoxAnswerer answerer;
    images::SaveOutcome outcome;
    {
        Unprivileged asUser;
        outcome = images().saver().SaveCurrentSstvImageWithTimestampFilename(images::SaveTrigger::Automatic);
    }
    // What the save posted runs before a call queued after it: a dialog would be up by then.
    bool flushed = false;
    QMetaObject::invokeMethod(
        qApp, [&flushed] { flushed = true; }, Qt::QueuedConnection);
    while (!flushed) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(answerer.texts.isEmpty());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible())
            << qobject_cast<QMessageBox*>(widget)->text().toStdString();
    }
    EXPECT_TRUE(window->IgnoredVisLabel->text().startsWith("Image not saved: "))
        << window->IgnoredVisLabel->text().toStdString();

    // The whole note shows: the label beside the picture wraps it rather than cutting its start off,
    // also for the longest reason a save gives.
    const QLabel* label = window->IgnoredVisLabel;
    for (const QString& text :
         {label->text(), QStringLiteral("Image not saved: Operation not permitted"),
          QStringLiteral("Image not saved: no picture: the current mode is not in the mode list")}) {
        const QRect room = label->contentsRect();
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1000),
                                                               Qt::TextWordWrap | Qt::AlignRight, text);
        EXPECT_TRUE(label->wordWrap());
        EXPECT_LE(needed.width(), room.width()) << text.toStdString();
        EXPECT_LE(needed.height(), room.height()) << text.toStdString();
    }
}

TEST_F(ReceivedImageWindowTest, TheSaveSettingsControlsWriteTheirSettings) {
    ControlValue::setChecked(window->AutoSaveCheckBox, true);
    ControlValue::setChecked(window->AddTimestampedInfoSavedImagesCheckBox, true);
    ControlValue::setRow(window->SaveFormatPopupMenu, 1);
    ControlValue::setText(window->JpegQualityTextField, QStringLiteral("85.9"));
    EXPECT_TRUE(app().settings().images.prefsAutoSave);
    EXPECT_TRUE(app().settings().images.prefsAddInfoUnderSavedImage);
    EXPECT_EQ(app().settings().images.prefsSaveFormat, 1);
    EXPECT_EQ(app().settings().images.prefsJpegQuality, 85);
    ControlValue::setText(window->JpegQualityTextField, QStringLiteral("high"));
    EXPECT_EQ(app().settings().images.prefsJpegQuality, 0);
    ControlValue::setChecked(window->AutoSaveCheckBox, false);
    EXPECT_FALSE(app().settings().images.prefsAutoSave);
}

TEST_F(ReceivedImageWindowTest, TheInformationStripCheckBoxTakesItsSettingWhenTheWindowOpens) {
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app().settings().images.prefsAddInfoUnderSavedImage = true;
    window = app().window1();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->AddTimestampedInfoSavedImagesCheckBox->isChecked());
}

TEST_F(ReceivedImageWindowTest, TheReceptionsEventsBringThePagesForwardAndSaveAFinishedPicture) {
    app().settings().images.prefsAutoSwitchGalleryReceive = true;
    QTabWidget& pages = *window->TabPanel1;
    pages.setCurrentIndex(3);
    images().receivingLines();
    EXPECT_EQ(pages.currentIndex(), 3) << "no wait for a VIS code before the lines";
    images().waitingForVis();
    images().receivingLines();
    EXPECT_EQ(pages.currentIndex(), 0) << "Receive";
    pages.setCurrentIndex(3);
    images().receivingLines();
    EXPECT_EQ(pages.currentIndex(), 3) << "once per wait";

    // Every end arms the countdown, which the poll's displays run down to "Rx Gallery".
    const auto pollsUntilGallery = [&] {
        for (int poll = 1; poll <= 20; ++poll) {
            images().pollDisplays(false);
            if (pages.currentIndex() == 4) {
                return poll;
            }
        }
        return 0;
    };
    images().pictureFinished();
    EXPECT_EQ(pollsUntilGallery(), 12);
    EXPECT_TRUE(savedFiles().isEmpty()) << "automatic saving is off";
    pages.setCurrentIndex(0);
    images().receptionEnded();
    EXPECT_EQ(pollsUntilGallery(), 12);

    // With automatic saving on, a finished picture below the noise limit is saved.
    app().settings().images.prefsAutoSave = true;
    app().settings().receive.prefsMaxNoiseToSave = 1.0;
    selectMode(0);
    images().pictureFinished();
    EXPECT_EQ(savedFiles().size(), 1) << savedFiles().join(", ").toStdString();
    EXPECT_EQ(images().gallerySwitch().autoSwitchGalleryReceiveTimer(), 12);
}

TEST_F(ReceivedImageWindowTest, TheMenuItemTogglesTheSettingAndItsCheckMarkAndLeavesACountdownRunning) {
    QAction* item = app().mainMenuBar().item(QStringLiteral("EditAutoSwitchToFromGallery"));
    ASSERT_NE(item, nullptr);
    images().gallerySwitch().AutoSwitchGalleryReceive(2);
    // The window's binding sets the mark, so the item is chosen as from the menu.
    window->show();
    window->activateWindow();
    for (int i = 0; i < 20 && QApplication::activeWindow() != window; ++i) {
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(QApplication::activeWindow(), window);
    for (const bool expected : {true, false, true}) {
        EXPECT_TRUE(app().mainMenuBar().choose(QStringLiteral("EditAutoSwitchToFromGallery")));
        EXPECT_EQ(app().settings().images.prefsAutoSwitchGalleryReceive, expected);
        EXPECT_EQ(item->isChecked(), expected);
    }
    EXPECT_EQ(images().gallerySwitch().autoSwitchGalleryReceiveTimer(), 12);
}

TEST_F(ReceivedImageWindowTest, TheTransmitGallerysOpenerNamesAFileItCannotReadInTheLog) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("unreadable.jpg"));
    TXGalleryContainerControl gallery;
    MessageBoxAnswerer answerer;
    test_support::LogCapture log;
    EXPECT_FALSE(gallery.TryToOpenImageFile(QFileInfo(dir.filePath("unreadable.jpg"))));
    EXPECT_TRUE(answerer.texts.isEmpty());
    EXPECT_EQ(test_support::LogCapture::lines().filter(QStringLiteral("is not listed")).size(), 1);
    // A damaged file is no failure to report: just no picture.
    QFile damaged(dir.filePath("damaged.jpg"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a picture");
    damaged.close();
    EXPECT_FALSE(gallery.TryToOpenImageFile(QFileInfo(damaged.fileName())));
    EXPECT_EQ(test_support::LogCapture::lines().filter(QStringLiteral("is not listed")).size(), 1);
}

} // namespace

TEST_F(ReceivedImageWindowTest, ClosingAndReopeningTheWindowDuringAGalleryLoadStopsEachLoadCleanly) {
    // 2,000 pictures: a load that is still going when the window closes. The sanitized run of this
    // test catches a worker or a queued delivery that outlives the view it fed.
    QTemporaryDir folder;
    const QByteArray bytes = pictures::encodePng(images_test::photoLikePicture(100, 80));
    for (int i = 0; i < 2000; ++i) {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("p%1.png").arg(i, 4, 10, QLatin1Char('0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    images::GalleryList& gallery = app().imageGallery();
    for (int round = 0; round < 3; ++round) {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(gallery.runningLoad(), nullptr)
            << "round " << round << ": the closed window's load stopped";
        app().settings().images.prefsSaveDirectory = folder.path();
        window = app().window1();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(gallery.runningLoad(), nullptr) << "the window's opening loads the save folder";
        QDeadlineTimer deadline(60000);
        while (gallery.count() == 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        ASSERT_GT(gallery.count(), 0) << "round " << round;
        ASSERT_NE(gallery.runningLoad(), nullptr) << "round " << round << ": closed while loading";
    }
    // The last window's load runs to its end with every picture once, in name order.
    QDeadlineTimer deadline(300000);
    while (gallery.runningLoad() != nullptr && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_EQ(gallery.count(), 2000);
    EXPECT_EQ(gallery.imageName(0), QStringLiteral("p0000.png"));
    EXPECT_EQ(gallery.imageName(1999), QStringLiteral("p1999.png"));
}
