// The poll tick against the scriptable test engine: the order of its steps, the level bar, the
// spectrum fetch and paint, the gallery displays, the JPEG-quality field, and the switch between the
// "Receive" and "Rx Gallery" pages through the station's own connection; the spectrum's colour menu.
#include "ReceiveTestSupport.h"
#include "app/StationNeighbours.h"
#include "images/panel/RxGalleryContainerControl.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace receive_test;

namespace {

// Answers the colour picker that opens while it lives: picks `colour`, or cancels when it is invalid.
class ColourPickerAnswer : public QObject {
public:
    // The picker is modal, so the call that opens it blocks the test, and the answer has to come
    // from inside the dialog's own event loop. A timer started beforehand does that. The object
    // must therefore exist before the picker opens.
    explicit ColourPickerAnswer(QColor colour) : colour_(colour) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* picker = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            // Ticks that find no modal dialog, or one of another type, do nothing. The timer
            // repeats, so a later tick still catches the picker.
            if (picker == nullptr) {
                return;
            }
            // Title and colour are read before the answer, because setting the colour would
            // overwrite what the picker opened with.
            title = picker->windowTitle();
            startedAt = picker->currentColor();
            // A default-built QColor is invalid, which is how a test asks for a cancel.
            if (colour_.isValid()) {
                picker->setCurrentColor(colour_);
                picker->accept();
            } else {
                picker->reject();
            }
        });
        timer_.start(5);
    }
    QString title;
    QColor startedAt;

private:
    QColor colour_;
    QTimer timer_;
};

} // namespace

TEST(ReceivePoll, ATickReadsTheLevelAndSpectrumThenTheStatus) {
    TestStation s(addStandardModes);
    auto& w = s.window();
    s.engine().setResult("GetCurrentInputVolume", 12345);
    // The station has already called the engine while starting. Dropping those calls makes index 0
    // the first call of this tick.
    s.engine().clearCalls();
    s.tick();
    const std::vector<std::string> calls = s.engine().calls();
    // This stops the test before the indexing below could read past the end of a short list.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "GetCurrentInputVolume()");
    EXPECT_EQ(calls[1], "GetSstvSpectrum(246, 800, 2600, -120, 0, block)")
        << "one column per point of the canvas";
    EXPECT_EQ(calls[2], "GetSstvStatus(block)");
    EXPECT_EQ(w.VolumeProgressBar->value(), 12345);
    EXPECT_EQ(w.SstvStatusLabel->text(), QStringLiteral("Waiting for VIS Code"));
}

TEST(ReceivePoll, NoMoreColumnsAreAskedThanTheBufferHolds) {
    TestStation s(addStandardModes);
    // The number of columns is the smaller of canvas width and buffer size: 246 points against 100
    // entries asks for 100.
    s.state().spectrumDbBuf.resize(100);
    s.engine().clearCalls();
    s.tick();
    EXPECT_EQ(s.engine().callsTo("GetSstvSpectrum").front(),
              "GetSstvSpectrum(100, 800, 2600, -120, 0, block)");
    s.state().spectrumDbBuf.clear();
    s.engine().clearCalls();
    s.tick();
    EXPECT_TRUE(s.engine().callsTo("GetSstvSpectrum").empty()) << "without a buffer the fetch is skipped";
    // Grabbing a widget paints it at once, so the label is checked after a real paint with an
    // empty buffer.
    s.window().SpectrumCanvas->grab();
    EXPECT_EQ(s.window().LabelMaxFreq->text(), QStringLiteral("0 Hz"));
}

TEST(ReceivePoll, TheSpectrumShowsTheStrongestFrequencyAndKeepsItOverQuietFrames) {
    TestStation s(addStandardModes);
    auto& w = s.window();
    std::vector<double> levels(246, -120.0);
    // One column stands out from a floor of -120. The range from 800 to 2600 is split over 246
    // columns, so column 100 lies at 800 + 100 * 1800 / 246 = 1531.7, shown as 1532.
    levels[100] = -20.0;
    s.engine().setSpectrum(levels);
    s.tick();
    const QImage frame = w.SpectrumCanvas->grab().toImage();
    EXPECT_EQ(w.LabelMaxFreq->text(), QStringLiteral("1532 Hz"));
    EXPECT_EQ(s.state().maxFreq, 1532);
    // A level of -20 reaches the top row of the canvas, so pixel (100, 0) has the spectrum colour.
    EXPECT_EQ(frame.pixelColor(100, 0), s.app().settings().receive.prefsSpectrumColor);

    // The second frame is flat at -100. That is above the floor, yet it must not replace the
    // frequency found before.
    s.engine().setSpectrum(std::vector<double>(246, -100.0));
    s.tick();
    w.SpectrumCanvas->grab();
    EXPECT_EQ(w.LabelMaxFreq->text(), QStringLiteral("1532 Hz"));
}

TEST(ReceivePoll, GalleryDisplaysAndTheJpegQualityField) {
    TestStation s(addStandardModes);
    auto& w = s.window();
    s.tick();
    EXPECT_EQ(w.LabelNumGalleryImages->text(), QStringLiteral("0 images"));
    QTemporaryDir folder;
    // The gallery gets a picture that really exists on disk, in a folder that is removed when the
    // test ends.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString file = folder.filePath(QStringLiteral("x.png"));
    ASSERT_TRUE(picture.save(file));
    ASSERT_TRUE(s.app().imageGallery().AddNewFile(QFileInfo(file), picture));
    s.tick();
    EXPECT_EQ(w.LabelNumGalleryImages->text(), QStringLiteral("1 images"));

    // Only row 0 enables the quality label and field. Row -1 means that nothing is selected and
    // disables them just like row 1. The order goes from enabled to disabled, so the first false
    // case has to change something.
    for (const auto& [row, enabled] : {std::pair{0, true}, std::pair{1, false}, std::pair{-1, false}}) {
        w.SaveFormatPopupMenu->setCurrentIndex(row);
        s.tick();
        EXPECT_EQ(w.LabelJpegQuality->isEnabled(), enabled) << row;
        EXPECT_EQ(w.JpegQualityTextField->isEnabled(), enabled) << row;
    }

    // The label shows the file name without its folder.
    w.RxGalleryContainerControl1->imageFileToDisplay =
        QFileInfo(QStringLiteral("/pictures/20240301-223015-Robot-36.jpg"));
    s.tick();
    EXPECT_EQ(w.LabelGalleryFilename->text(), QStringLiteral("20240301-223015-Robot-36.jpg"));
    w.RxGalleryContainerControl1->imageFileToDisplay.reset();
    s.tick();
    EXPECT_EQ(w.LabelGalleryFilename->text(), QStringLiteral("-")) << "no current picture: no name";
}

TEST(ReceivePoll, TheGallerySwitchComesForwardWhenTheCountdownRunsOut) {
    TestStation s(addStandardModes,
                  [](App& app) { app.settings().images.prefsAutoSwitchGalleryReceive = true; });
    auto& w = s.window();
    // The station's own connection of receive's events to the received-images side, whose countdown
    // this is; its status messages go to the tests' loopback destination.
    s.receive().context().useNeighbours(std::make_unique<station::ReceiveNeighbours>(s.station()));
    // Returns the number of the tick that brought page 4 forward. It gives up after 20 ticks and
    // returns 0, so a switch that fails to come ends as a failed comparison and not as an endless
    // loop.
    const auto ticksUntilGallery = [&] {
        for (int tick = 1; tick <= 20; ++tick) {
            s.tick();
            if (w.TabPanel1->currentIndex() == 4) {
                return tick;
            }
        }
        return 0;
    };

    w.StopDecodePushButton->click(); // arms it outside a tick
    EXPECT_EQ(ticksUntilGallery(), 12);

    // The first countdown left page 4 in front. Without going back, the second count would end at
    // its first tick.
    w.TabPanel1->setCurrentIndex(0);
    // The state stays 5 during all the following ticks. The countdown must start on the change to
    // 5 only, since starting it again at each tick would keep it from running out and the result
    // would be 0.
    s.engine().setStatusU32(SSTV_STATUS_DECODE_STATE, 5); // the tick's status display arms it
    EXPECT_EQ(ticksUntilGallery(), 1 + 11) << "armed and lowered in the same tick, then 11 more";
}

TEST(ReceivePoll, TheReceivePageComesForwardOnceWhenLinesFollowAWaitForAVisCode) {
    TestStation s(addStandardModes,
                  [](App& app) { app.settings().images.prefsAutoSwitchGalleryReceive = true; });
    auto& w = s.window();
    s.receive().context().useNeighbours(std::make_unique<station::ReceiveNeighbours>(s.station()));
    // Gives the engine a decode state, runs one tick and returns the page in front. State 0 is the
    // wait for a VIS code and state 1 is the arrival of image lines.
    const auto pageAfterTickIn = [&](std::uint32_t state) {
        s.engine().setStatusU32(SSTV_STATUS_DECODE_STATE, state);
        s.tick();
        return w.TabPanel1->currentIndex();
    };

    // Page 3 is neither of the two pages that the program switches to, so a change of page can
    // only come from the tick.
    w.TabPanel1->setCurrentIndex(3);
    EXPECT_EQ(pageAfterTickIn(1), 3) << "lines with no wait for a VIS code before them";
    // The wait alone leaves the page as it is. It only prepares the switch, which the next tick in
    // state 1 carries out and uses up.
    EXPECT_EQ(pageAfterTickIn(0), 3);
    EXPECT_EQ(pageAfterTickIn(1), 0);
    w.TabPanel1->setCurrentIndex(3);
    EXPECT_EQ(pageAfterTickIn(1), 3) << "once per wait";
}

TEST(ReceivePoll, AWindowThatHasNotOpenedPollsNothing) {
    TestStation s(addStandardModes);
    // With the status gone the tick has to return before its first step, so not even the input
    // level is read.
    s.state().sstvStatus.reset();
    s.engine().clearCalls();
    s.tick();
    EXPECT_TRUE(s.engine().calls().empty());
}

TEST(ReceivePoll, TheColourMenuSetsOneColourAndACancelledPickerKeepsIt) {
    TestStation s(addStandardModes);
    auto& r = s.receive();
    // The spectrum code fills a menu owned by the test, so the items can be handed back to the
    // action handler without opening the menu on screen.
    QMenu menu;
    EXPECT_TRUE(r.spectrum().SpectrumCanvas_ConstructContextualMenu(menu, 10, 10));
    QStringList texts;
    QList<int> numbers;
    for (QAction* item : menu.actions()) {
        texts << item->text();
        // Each item carries its number, 1 to 4 from top to bottom, as its data.
        numbers << item->data().toInt();
    }
    EXPECT_EQ(texts, (QStringList{"Set specrum color", "Set background color", "Set tick color",
                                  "Set marker color"}));
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4}));

    const QColor before = s.app().settings().receive.prefsSpectrumBackgroundColor;
    {
        // The block ends the life of this answer before the next one is made. Two living timers
        // would both try to answer the next picker.
        ColourPickerAnswer cancel{QColor()};
        // The handler reports the item as handled even though the picker is cancelled.
        EXPECT_TRUE(r.spectrum().SpectrumCanvas_ContextualMenuAction(*menu.actions()[1]));
        EXPECT_EQ(cancel.title, QStringLiteral("Select Spectrum Background Color"));
        EXPECT_EQ(cancel.startedAt, before);
    }
    EXPECT_EQ(s.app().settings().receive.prefsSpectrumBackgroundColor, before);
    {
        ColourPickerAnswer pick{QColor(10, 20, 30)};
        r.spectrum().SpectrumCanvas_ContextualMenuAction(*menu.actions()[3]);
        EXPECT_EQ(pick.title, QStringLiteral("Select Spectrum MarkerColor"));
    }
    EXPECT_EQ(s.app().settings().receive.prefsSpectrumMarkerColor, QColor(10, 20, 30));
    // Setting the marker colour must leave its neighbour alone.
    EXPECT_EQ(s.app().settings().receive.prefsSpectrumBackgroundColor, before);

    QAction other(QStringLiteral("other"));
    // The number 9 belongs to none of the four items, and no picker may open here because nothing
    // would answer it.
    other.setData(9);
    EXPECT_TRUE(r.spectrum().SpectrumCanvas_ContextualMenuAction(other)) << "any item counts as handled";
}
