// The main window's opening, recorded by the test engine: the devices asked once and listed in
// the device menus with the stored devices chosen, each bitmap of the application object handed
// over once, the stored settings on the controls in their converted form, and the rest of the
// window's state as the opening leaves it.
#include "app/AppTestSupport.h"
#include "app/Station.h"
#include "common/FileUtils.h"
#include "editor/panel/EditorPanel.h"
#include "frame_support.h"
#include "layout_support.h"
#include "receive/panel/ReceivePanel.h"
#include "transmit/panel/TransmitPanel.h"
#include "ui/menus/MainMenuBar.h"
#include "widgets/StoredValue.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QUdpSocket>
#include <gmock/gmock.h>

using frame_test::app;
using frame_test::FrameTest;
using ::testing::ElementsAre;

namespace {

// Takes the texts in menu order, so a comparison with a QStringList checks the order and the
// number of rows as well as the names. An empty menu gives an empty list.
QStringList rowsOf(const QComboBox* menu) {
    QStringList rows;
    for (int i = 0; i < menu->count(); ++i) {
        rows << menu->itemText(i);
    }
    return rows;
}

// Gives the position of the first call with this name, or names.size() when there is none. In
// EXPECT_LT(a, b) a missing a therefore fails, but a missing b passes as long as a was called. An
// order check needs a separate check that the later call took place, as the tests here have.
std::size_t indexOfFirst(const std::vector<std::string>& names, const std::string& name) {
    return std::size_t(std::find(names.begin(), names.end(), name) - names.begin());
}

} // namespace

// Three kinds of device are set up before the opening, since the opening is what reads them: one
// with input channels only, one with both, one with output channels only. Their order here gives
// the indices 0, 1 and 2 that the checks below count on.
TEST_F(FrameTest, TheOpeningAsksForTheDevicesOnceAndHandsEachBitmapOnce) {
    addDevice("Microphone", 1, 0);
    addDevice("USB Codec", 2, 2);
    addDevice("Speakers", 0, 2);

    Window1& window = openMainWindow();

    EXPECT_EQ(engine.callsTo("BuildSoundDeviceList").size(), 1u);
    // ElementsAre compares the whole list in order, so a device asked twice, left out or asked out
    // of turn fails here.
    EXPECT_THAT(engine.callsTo("GetSoundDeviceInfo"),
                ElementsAre("GetSoundDeviceInfo(0, block, block)", "GetSoundDeviceInfo(1, block, block)",
                            "GetSoundDeviceInfo(2, block, block)"));
    // The application object's bitmaps, never the window's own.
    EXPECT_THAT(
        engine.callsTo("SetSstvBitmap"),
        ElementsAre("SetSstvBitmap(" + frame_test::addressText(app().receiveBitmap().row0()) + ", 4096, 4)"));
    // The addresses are built from the application object when the check runs, so the bitmaps must
    // still have the storage they had when the opening handed them over.
    EXPECT_THAT(engine.callsTo("SetSstvTransmitBitmap"),
                ElementsAre("SetSstvTransmitBitmap(" +
                            frame_test::addressText(app().transmitBitmap().row0()) + ", 4096, 4)"));
    // Devices first; the bitmaps before any stored setting reaches the engine.
    const std::vector<std::string> names = engine.callNames();
    // The exact call lists above have already shown that each of these three calls took place, so
    // the comparisons of position here really compare two calls.
    EXPECT_LT(indexOfFirst(names, "BuildSoundDeviceList"), indexOfFirst(names, "SetSstvBitmap"));
    EXPECT_LT(indexOfFirst(names, "SetSstvBitmap"), indexOfFirst(names, "SetSstvTransmitBitmap"));

    // A device with both kinds of channel stands in both menus; the input menu ends with the
    // SDR program's stream, the output menu never has one.
    EXPECT_EQ(rowsOf(window.SoundInputPopupMenu), (QStringList{"Microphone", "USB Codec", "Streaming"}));
    // The rows follow the order of the device list with the unsuitable devices left out: the
    // microphone has no output channel, so "USB Codec" moves up to row 0 although its device index
    // is 1.
    EXPECT_EQ(rowsOf(window.SoundOutputPopupMenu), (QStringList{"USB Codec", "Speakers"}));
    EXPECT_EQ(window.station().receivePanel().state().soundDevices.size(), 3u);
    EXPECT_EQ(window.station().receivePanel().state().soundDevices[1].name, "USB Codec");
    EXPECT_EQ(window.station().receivePanel().state().soundDevices[1].numInputChannels, 2);
    // These lists turn a menu row into a device index. Input rows 0 and 1 are devices 0 and 1,
    // while output rows 0 and 1 are devices 1 and 2. The "Streaming" row has no entry, so the
    // input list is one shorter than its menu, and code that looks up a row must deal with the
    // stream first.
    EXPECT_THAT(window.station().receivePanel().state().soundInputDeviceIDs, ElementsAre(0, 1));
    EXPECT_THAT(window.station().receivePanel().state().soundOutputDeviceIDs, ElementsAre(1, 2));
}

// Each case gives a full device list and two stored names, then checks which rows the opening
// selects. The rows are menu rows and not device indices: with A and B as outputs and "B" stored
// the two would agree, but an input-only device listed ahead of them would shift them apart.
TEST_F(FrameTest, TheStoredDevicesAreChosenAmongTheDeviceRows) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> devices; // name, 1 input / 2 output / 3 both
        QString storedInput;
        QString storedOutput;
        int inputRow;
        int outputRow;
    };
    // In the first case the input menu reads Radio, Radio, Streaming, and row 1 shows that the
    // last match wins. In the fourth it reads A, Streaming; a match on the stored "Streaming"
    // would give row 1, so the expected 0 shows the fallback to the first row. In the last case no
    // device has an input, and row 0 is the stream itself.
    const std::vector<Case> cases = {
        {"the later of two inputs with the stored name",
         {{"Radio", 1}, {"Radio", 1}, {"Out", 2}},
         "Radio",
         "Out",
         1,
         0},
        {"no stored names", {{"A", 3}, {"B", 3}}, "", "", 0, 0},
        {"names that no device carries", {{"A", 3}, {"B", 3}}, "Gone", "Gone too", 0, 0},
        {"a stored stream row is never matched", {{"A", 1}, {"B", 2}}, "Streaming", "B", 0, 0},
        {"the stored output among several", {{"A", 2}, {"B", 2}, {"C", 2}}, "", "C", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's window is closed and the engine reset before new devices are added,
        // because every case describes its devices from nothing and its expected rows hold only
        // for that list.
        frame_test::closeAllWindows();
        engine.reset();
        for (const auto& [name, kind] : c.devices) {
            // The kind is read as two bits: 1 becomes (1, 0) channels, 2 becomes (0, 2), and 3
            // sets both bits and becomes (1, 2), which puts the device in both menus.
            addDevice(name, (kind & 1) ? 1 : 0, (kind & 2) ? 2 : 0);
        }
        // The names have to be stored before the window opens, since the selection is made during
        // the opening.
        app().settings().receive.defaultSoundInputDevice = c.storedInput;
        app().settings().receive.defaultSoundOutputDevice = c.storedOutput;
        Window1& window = openMainWindow();
        EXPECT_EQ(window.SoundInputPopupMenu->currentIndex(), c.inputRow);
        EXPECT_EQ(window.SoundOutputPopupMenu->currentIndex(), c.outputRow);
    }
}

// The stream row does not depend on the device list, so the input menu always has something to
// select here, while the output menu may be left with no row.
TEST_F(FrameTest, WithoutAnySoundDeviceTheInputIsTheStreamAndTheOutputMenuStaysEmpty) {
    Window1& window = openMainWindow();
    EXPECT_EQ(rowsOf(window.SoundInputPopupMenu), QStringList{"Streaming"});
    EXPECT_EQ(window.SoundInputPopupMenu->currentIndex(), 0);
    EXPECT_EQ(window.SoundOutputPopupMenu->count(), 0);
    // QComboBox reports -1 when nothing is selected, so code that turns the output row into a
    // device must expect it.
    EXPECT_EQ(window.SoundOutputPopupMenu->currentIndex(), -1);
    // With a device count of zero there is no index to ask about, so not even device 0 is queried.
    EXPECT_TRUE(engine.callsTo("GetSoundDeviceInfo").empty());
}

TEST_F(FrameTest, TheOpeningLeavesTheWindowsStateAsItsFirstTick) {
    Window1& window = openMainWindow();
    EXPECT_NE(window.station().receivePanel().state().sstvStatus, nullptr);
    // The size is checked in bytes: 32768 divided by the 8 bytes of a double is 4096 elements.
    EXPECT_EQ(window.station().receivePanel().state().spectrumDbBuf.size() * sizeof(double), 32768u);
    EXPECT_EQ(window.station().receivePanel().state().imageStartTimestamp, 0.0);
    EXPECT_EQ(window.station().editorPanel().textColor, QColor(0, 0, 0));
    EXPECT_EQ(window.LabelDebugInfo->text(), "");
    // The text is compared character by character, including the two spaces before "Hz" and the
    // three after it.
    EXPECT_EQ(window.SstvLastOffsetFrequency->text(), "Last Offset  Hz   Noise: 0.0000");
    EXPECT_EQ(window.Label16->text(), "Untitled");
    EXPECT_EQ(window.windowTitle(), "Velmora SSTV");

    // The first image to transmit: a 32-bit copy of the test pattern.
    const QImage pattern = app().test_pattern_bars().convertToFormat(QImage::Format_ARGB32);
    // The format has its own check because the image comparison below would report a wrong format
    // and wrong pixels in the same way.
    EXPECT_EQ(window.station().transmitImage().imageToTransmit().format(), QImage::Format_ARGB32);
    EXPECT_EQ(window.station().transmitImage().imageToTransmit(), pattern);

    // The status socket sits on a port the system chose.
    EXPECT_EQ(window.UDPSocket1->state(), QAbstractSocket::BoundState);
    EXPECT_NE(window.UDPSocket1->localPort(), 0);
}

TEST_F(FrameTest, TheOpeningHidesTheRadioPanelAndFoldsTheRectanglesIntoTheirGroupBoxes) {
    Window1& window = openMainWindow();
    // The element type is spelled out because the controls are pointers to different widget
    // classes, from which no common list type could be deduced. isHidden() tells whether the
    // control itself was hidden, whereas isVisible() would also be false merely because a parent
    // is not shown.
    for (QWidget* civ : std::initializer_list<QWidget*>{window.CheckBoxEnableCiV, window.Label24,
                                                        window.Label32, window.PopupMenuSerialBaud,
                                                        window.ListboxCiv, window.PushButtonClearCiv}) {
        EXPECT_TRUE(civ->isHidden()) << civ->objectName().toStdString();
    }
    // The baud menu is hidden but still carries a value, so hiding the panel must not clear its
    // selection.
    EXPECT_EQ(window.PopupMenuSerialBaud->currentText(), "9600") << "the PTT port's speed";
    EXPECT_TRUE(window.Rectangle1->isHidden());
    EXPECT_TRUE(window.Rectangle2->isHidden());
    EXPECT_TRUE(window.Rectangle3->isHidden());

    // The moved controls keep their place in the window and stay shown in their group box.
    const struct {
        QWidget* control;
        QWidget* box;
    } moved[] = {{window.VolumeProgressBar, window.GroupBox1},
                 {window.InputGainSlider, window.GroupBox1},
                 {window.Label2, window.GroupBox2},
                 {window.SkewSlider, window.GroupBox2},
                 {window.AutoOffsetCheckBox, window.GroupBox2},
                 {window.OutputVolumeSlider, window.GroupBox3}};
    // Each control is checked for three things: its new parent, that it is still shown, and its
    // unchanged place. QWidget::setParent() hides a widget, so a moved control has to be shown
    // again or it would disappear from the window.
    for (const auto& m : moved) {
        const QString name = m.control->objectName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(m.control->parentWidget(), m.box);
        EXPECT_FALSE(m.control->isHidden());
        // The layout row is found by object name, so the place is compared only for controls whose
        // object name equals a name in the table.
        for (const layout_test::ControlRow& row : layout_test::controlTable()) {
            if (row.name == name) {
                // A widget's own position counts from its parent and changes when it moves into a
                // box. A control at (120, 50) in the window has the position (20, 20) inside a box
                // at (100, 30). The comparison therefore uses window coordinates on both sides.
                EXPECT_EQ(QRect(layout_test::windowPosition(window, m.control), m.control->size()),
                          row.windowRect());
            }
        }
    }
    EXPECT_TRUE(window.OutputVolumeProgressBar->isHidden()) << "hidden in the layout, and stays so";
}

TEST_F(FrameTest, TheSaveFolderMessageShowsOnceWhenTheStoredFolderIsNoPath) {
    const QString message =
        "Please set the Image Save Directory (under the File menu) so you can save your decoded images";
    // Three ways of being no path: a null string, a short word and a relative path that does
    // contain a separator. Each gets a newly opened window, since the message belongs to the
    // opening.
    for (const QString& stored : {QString(), QStringLiteral("ab"), QStringLiteral("relative/folder")}) {
        SCOPED_TRACE(stored.toStdString());
        frame_test::closeAllWindows();
        app().settings().images.prefsSaveDirectory = stored;
        // The answerer must exist before the window opens, because the message appears during the
        // opening. A new one in each round makes its count cover that round alone.
        app_test::DialogAnswerer answer("OK");
        openMainWindow();
        EXPECT_EQ(answer.shown, 1);
        EXPECT_EQ(answer.text, message);
    }
    // A folder that does not exist is not looked at here.
    frame_test::closeAllWindows();
    app().settings().images.prefsSaveDirectory = saveFolder.filePath("not there");
    app_test::DialogAnswerer answer("OK");
    openMainWindow();
    EXPECT_EQ(answer.shown, 0);
}

// Each case writes settings, opens a window and reads the controls, so it covers the whole way
// from stored value to control. The conversions alone are checked in SettingsToControlValues.
TEST_F(FrameTest, StoredSettingsReachTheControlsInTheirConvertedForm) {
    struct Case {
        const char* what;
        // store runs before the opening and check after it; a setting changed inside check would
        // come too late to reach the controls.
        std::function<void(App&)> store;
        std::function<void(Window1&)> check;
    };
    const std::vector<Case> cases = {
        {"limits of 0 leave the fields empty",
         [](App& a) {
             // Zero is the one limit value that shows as an empty field; a plain real of 0 would
             // show as "0".
             a.settings().receive.prefsMaximumAutoSkew = 0;
             a.settings().receive.prefsMinimumAutoOffset = 0;
         },
         [](Window1& w) {
             EXPECT_EQ(w.TextFieldMaxAutoSkew->text(), "");
             EXPECT_EQ(w.TextFieldMinAutoOffset->text(), "");
         }},
        {"limits other than 0 show as their plain number",
         [](App& a) {
             a.settings().receive.prefsMaximumAutoSkew = 1.0005;
             a.settings().receive.prefsMinimumAutoSkew = 0.9995;
             a.settings().receive.prefsMaximumAutoOffset = 12.5;
             // A negative limit is a normal value and shows with its sign, so the empty field
             // depends on being 0 and not on being above 0.
             a.settings().receive.prefsMinimumAutoOffset = -3;
         },
         [](Window1& w) {
             EXPECT_EQ(w.TextFieldMaxAutoSkew->text(), "1.0005");
             EXPECT_EQ(w.TextFieldMinAutoSkew->text(), "0.9995");
             EXPECT_EQ(w.TextFieldMaxAutoOffset->text(), "12.5");
             EXPECT_EQ(w.TextFieldMinAutoOffset->text(), "-3");
         }},
        {"whole numbers and reals as text",
         [](App& a) {
             a.settings().images.prefsJpegQuality = 85;
             a.settings().transmit.prefsCwWPM = -4;
             a.settings().net.prefsUdpStatusPort = 50007;
             a.settings().transmit.prefsTxPPM = -2.5;
             a.settings().receive.prefsMaxNoiseToSave = 0.25;
             a.settings().receive.prefsNoiseThreshold = 64;
             a.settings().net.prefsFtpN = 7;
         },
         [](Window1& w) {
             EXPECT_EQ(w.JpegQualityTextField->text(), "85");
             EXPECT_EQ(w.TextFieldWPM->text(), "-4");
             EXPECT_EQ(w.TextFieldUdpStatusPort->text(), "50007");
             EXPECT_EQ(w.TextFieldTxPPM->text(), "-2.5");
             EXPECT_EQ(w.TextFieldMaxNoiseToSave->text(), "0.25");
             EXPECT_EQ(w.TextFieldNoiseThreshold->text(), "64");
             EXPECT_EQ(w.TextFieldFtpUploadN->text(), "7");
         }},
        {"the volume and the call delay on their sliders",
         [](App& a) {
             // The slider counts thousandths: 0.2345 times 1000 is 234.5, and the fraction is
             // dropped to give 234.
             a.settings().receive.prefsOutputVolume = 0.2345;
             a.settings().transmit.callsignDelay = 0.5;
         },
         [](Window1& w) {
             EXPECT_EQ(w.OutputVolumeSlider->value(), 234);
             EXPECT_EQ(w.SliderCallDelay->value(), 4);
         }},
        {"full volume and the longest delay",
         [](App& a) {
             a.settings().receive.prefsOutputVolume = 1.0;
             // The upper ends: volume 1.0 gives 1000 and a delay of 2.0 gives 19, not 20, because
             // the delay slider starts at 0 for a delay of 0.1.
             a.settings().transmit.callsignDelay = 2.0;
         },
         [](Window1& w) {
             EXPECT_EQ(w.OutputVolumeSlider->value(), 1000);
             EXPECT_EQ(w.SliderCallDelay->value(), 19);
         }},
        {"texts and boxes as they are",
         [](App& a) {
             a.settings().transmit.prefsCallSign = "DL1ABC";
             a.settings().net.prefsFtpUsername = "op";
             a.settings().net.prefsFtpPassword = "secret";
             a.settings().net.prefsFtpUrl = "ftp.example.org/sstv";
             a.settings().transmit.prefsSendCallAfterImage = true;
             a.settings().station.prefsInvertScrollWheelPolarity = true;
             a.settings().net.prefsftpSftp = true;
             a.settings().station.prefsHideTooltips = true;
         },
         [](Window1& w) {
             EXPECT_EQ(w.CallsignTextField->text(), "DL1ABC");
             EXPECT_EQ(w.TextFieldFtpUsername->text(), "op");
             EXPECT_EQ(w.TextFieldFtpPassword->text(), "secret");
             EXPECT_EQ(w.TextFieldFtpUrl->text(), "ftp.example.org/sstv");
             EXPECT_TRUE(w.CheckBoxSendCallAfterImage->isChecked());
             EXPECT_TRUE(w.InvertScrollWheelPolarityCheckBox->isChecked());
             EXPECT_TRUE(w.CheckBoxSFTP->isChecked());
             EXPECT_TRUE(w.HideTooltipsCheckBox->isChecked());
             // The settings are read back too, because filling a control can run its change
             // handler; the opening must leave both values as they were stored.
             EXPECT_TRUE(app().settings().station.prefsInvertScrollWheelPolarity);
             EXPECT_TRUE(app().settings().station.prefsHideTooltips);
         }},
        {"stored rows the pop-up menus have",
         [](App& a) {
             // Stored rows count from 0, so 1 is the second row. The checks compare texts, which
             // ties the stored numbers to the order of the menu rows: reordering a menu would
             // change the meaning of settings already saved.
             a.settings().images.prefsSaveFormat = 1;
             a.settings().transmit.prefsDtrRts = 1;
             a.settings().net.prefsFtpMode = 4;
         },
         [](Window1& w) {
             EXPECT_EQ(w.SaveFormatPopupMenu->currentText(), "PNG");
             EXPECT_EQ(w.DtrRtsPopupMenu->currentText(), "RTS");
             EXPECT_EQ(w.PopupMenuFtpUpload->currentText(), "Timestamped");
         }},
        {"stored rows the pop-up menus lack give their default rows, never a blank menu",
         [](App& a) {
             // Two of the rows are too large and one is negative. Handed straight to QComboBox,
             // such a row would leave nothing selected.
             a.settings().images.prefsSaveFormat = 2;
             a.settings().transmit.prefsDtrRts = -1;
             a.settings().net.prefsFtpMode = 5;
         },
         [](Window1& w) {
             EXPECT_EQ(w.SaveFormatPopupMenu->currentIndex(), 0);
             EXPECT_EQ(w.DtrRtsPopupMenu->currentIndex(), 0);
             EXPECT_EQ(w.PopupMenuFtpUpload->currentIndex(), 0);
             // The save format's change handler takes the row into its setting.
             EXPECT_EQ(app().settings().images.prefsSaveFormat, 0);
         }},
        {"adaptive filtering only for the value 1",
         [](App& a) { a.settings().receive.prefsAdaptiveFilter = 1; },
         [](Window1& w) { EXPECT_TRUE(w.AdaptiveFilterBevelButton->isDown()); }},
        {"adaptive filtering stays off for 2", [](App& a) { a.settings().receive.prefsAdaptiveFilter = 2; },
         [](Window1& w) { EXPECT_FALSE(w.AdaptiveFilterBevelButton->isDown()); }},
        {"the gallery switch as the Edit item's check mark",
         [](App& a) { a.settings().images.prefsAutoSwitchGalleryReceive = true; },
         [](Window1&) { EXPECT_TRUE(app().mainMenuBar().item("EditAutoSwitchToFromGallery")->isChecked()); }},
        {"no check mark when the switch is off",
         [](App& a) { a.settings().images.prefsAutoSwitchGalleryReceive = false; },
         [](Window1&) {
             // The item belongs to the application's menu bar and not to the window, so the window
             // passed in is not needed. With the case before, this shows that both values of the
             // switch reach the check mark.
             EXPECT_FALSE(app().mainMenuBar().item("EditAutoSwitchToFromGallery")->isChecked());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame_test::closeAllWindows();
        // All settings go back to their defaults first, so nothing stored by an earlier case can
        // decide a later one.
        app().settings() = AppSettings{};
        // A real folder keeps the save folder message from coming up during the opening. It is set
        // before store runs, so a case could still replace it.
        app().settings().images.prefsSaveDirectory = saveFolder.path();
        c.store(app());
        // The window opens while the argument is evaluated, so the opening is complete before the
        // first check in the case runs.
        c.check(openMainWindow());
    }
}

// Uses plain TEST without the fixture: the conversions depend on their arguments alone and need
// neither a window nor the engine.
TEST(FrameConversions, SettingsToControlValues) {
    using namespace stored_value;
    using receive::outputVolumeSliderValue;
    using transmit::callDelaySliderValue;
    // limitAsText and realAsText differ at 0, where the first gives an empty text and the second
    // "0". Swapping them would show in a limit field only when no limit is stored.
    EXPECT_EQ(limitAsText(0.0), "");
    EXPECT_EQ(limitAsText(1.0005), "1.0005");
    EXPECT_EQ(realAsText(0.0), "0");
    // A whole real has no decimal point or trailing zeros.
    EXPECT_EQ(realAsText(100.0), "100");
    EXPECT_EQ(realAsText(0.1), "0.1") << "the shortest text that reads back as the same number";
    EXPECT_EQ(integerAsText(-12), "-12");
    // Fractions are dropped, not rounded.
    EXPECT_EQ(outputVolumeSliderValue(0.2345), 234);
    // 0.9999 gives 999.9 thousandths and so 999; rounding would show full volume for a value below
    // it.
    EXPECT_EQ(outputVolumeSliderValue(0.9999), 999);
    // The three delays fit ten times the value less one: 0.1 gives 0, 0.5 gives 4 and 2.0 gives
    // 19.
    EXPECT_EQ(callDelaySliderValue(0.1), 0);
    EXPECT_EQ(callDelaySliderValue(0.5), 4);
    EXPECT_EQ(callDelaySliderValue(2.0), 19);
    // A row outside the menu (a damaged preferences file) gives the menu's first row, never a
    // blank menu.
    EXPECT_EQ(popupRow(1, 2), 1);
    // The second argument is the number of rows, so with 2 rows only 0 and 1 are kept; 2 is
    // already one past the end.
    EXPECT_EQ(popupRow(2, 2), 0);
    EXPECT_EQ(popupRow(-1, 2), 0);
    EXPECT_EQ(popupRow(-2048566338, 30), 0);
    // An empty menu has no first row to fall back to, so the result is -1, the value QComboBox
    // uses for no selection.
    EXPECT_EQ(popupRow(0, 0), -1);
}

TEST_F(FrameTest, ADarkAppearanceGivesTheLabelsWhiteText) {
    // The appearance is set before the opening because that is when the labels get their colour.
    app().isDarkMode = true;
    Window1& window = openMainWindow();
    EXPECT_EQ(window.Label2->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(window.SstvStatusLabel->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    // Other kinds of control keep their colours.
    EXPECT_NE(window.AutoSaveCheckBox->palette().color(QPalette::WindowText), QColor(255, 255, 255));

    frame_test::closeAllWindows();
    app().isDarkMode = false;
    // A second window opened with the switch off shows that the white text follows the switch at
    // each opening and is not simply how labels look.
    Window1& light = openMainWindow();
    EXPECT_NE(light.Label2->palette().color(QPalette::WindowText), QColor(255, 255, 255));
}

// The stored settings that concern signal processing reach the engine with their converted value,
// as often as the opening sends them: the automatic switches, threshold, skew and offset once
// directly and once more through their controls' handlers; the rest only through the handlers.
TEST_F(FrameTest, StoredSettingsReachTheEngineAsOftenAsTheOpeningSendsThem) {
    engine.addMode(44, 256, 432.0, 320, "Martin 1");
    engine.addMode(60, 256, 428.22, 320, "Scottie 1");
    addDevice("USB Codec", 2, 2);
    App& a = app();
    a.settings().receive.defaultSoundInputDevice = "USB Codec";
    a.settings().receive.defaultSoundOutputDevice = "USB Codec";
    a.settings().receive.prefsAutoSkew = true;
    a.settings().receive.prefsAutoOffset = true;
    // The stored 1000 arrives as 3000 - 1000 = 2000. A stored 1500 would arrive unchanged and
    // could not show whether the conversion took place.
    a.settings().receive.prefsDefaultThreshold = 1000;
    a.settings().receive.prefsDefaultSkew = 1.0005;
    a.settings().receive.prefsDefaultOffset = 12.5;
    // This is a row in the mode list, not one of the numbers given to addMode, and it is sent as
    // it stands in ChangeSstvMode(1).
    a.settings().receive.prefsLastSstvMode = 1;
    a.settings().receive.prefsAutoMode = true;
    a.settings().receive.prefsAutoReceive = false;
    // The list is sent with its length in front and in stored order, as (2, [44, 40]). 40 is
    // passed on although neither mode added above carries it.
    a.settings().receive.sstvModesToNotDetect = {44, 40};
    // 0.5 is exactly 500 on the slider, so dropping fractions loses nothing and the engine can be
    // expected to get 0.5 again.
    a.settings().receive.prefsOutputVolume = 0.5;
    a.settings().receive.prefsNoiseToAbort = 0.75;
    a.settings().receive.prefsPercentToCheck = 20;
    a.settings().receive.prefsNoiseThreshold = 64;
    a.settings().receive.prefsAdaptiveFilter = 1;
    Window1& window = openMainWindow();

    // The modes asked once each, and listed in both mode menus.
    EXPECT_THAT(engine.callsTo("GetSstvModeInfo"),
                ElementsAre("GetSstvModeInfo(0, block)", "GetSstvModeInfo(1, block)"));
    EXPECT_EQ(rowsOf(window.SstvModePopupMenu), (QStringList{"Martin 1", "Scottie 1"}));
    EXPECT_EQ(rowsOf(window.SstvModeTransmitPopupMenu), (QStringList{"Martin 1", "Scottie 1"}));

    // Each entry is the full text of a call, arguments included, and how often it must occur. A
    // change to the opening that adds or saves a call has to be matched here.
    const std::vector<std::pair<std::string, std::size_t>> sent = {
        {"SetSstvAutoSkew(1)", 2},
        {"SetSstvAutoOffset(1)", 2},
        {"SetSstvThreshold(2000)", 2}, // the engine gets 3000 minus the setting
        {"SetSstvSkew(1.0005)", 2},
        {"SetSstvOffset(12.5)", 2},
        {"ChangeSstvMode(1)", 1},
        {"SstvAutoMode(1)", 1},
        {"SstvAutoReceive(0)", 1},
        {"SetSstvDontDecodeModes(2, [44, 40])", 1},
        {"setSoundOutputVolume(0.5)", 1},
        {"SstvSetNoiseRejectionInfo(0.75, 20, 64)", 4}, // once for each of the four noise fields
        {"SstvSetAdaptiveFiltering(1)", 1},
        {"StartSoundInput(0)", 2},     // before the device list, then the stored row 0
        {"StartSoundOutput(0, 0)", 1}, // before the stored volume reaches the slider
    };
    const std::vector<std::string> calls = engine.calls();
    for (const auto& [call, times] : sent) {
        // Only identical texts are counted, so a call with another value is missed here and left
        // to the totals below.
        EXPECT_EQ(std::size_t(std::count(calls.begin(), calls.end(), call)), times) << call;
    }
    // Nothing reaches the engine a third time, and with another value.
    for (const char* entry : {"SetSstvAutoSkew", "SetSstvAutoOffset", "SetSstvThreshold", "SetSstvSkew",
                              "SetSstvOffset", "ChangeSstvMode", "SstvAutoMode", "SstvAutoReceive",
                              "SetSstvDontDecodeModes", "setSoundOutputVolume", "SstvSetAdaptiveFiltering"}) {
        std::size_t expected = 0;
        for (const auto& [call, times] : sent) {
            // The parenthesis is part of the comparison so that only the whole function name
            // matches. For "SetSstvSkew" that is 12 characters, "SetSstvSkew(", and a longer name
            // with the same beginning is not added in.
            if (call.compare(0, std::strlen(entry) + 1, std::string(entry) + "(") == 0) {
                expected += times;
            }
        }
        // callsTo counts calls with whatever arguments. For SetSstvSkew the table gives 2, so a
        // third call fails even if its value differs. Functions not named in this loop, such as
        // StartSoundInput, are held only to the exact texts above.
        EXPECT_EQ(engine.callsTo(entry).size(), expected) << entry;
    }
    // The devices before the bitmaps, the bitmaps before any setting.
    const std::vector<std::string> names = engine.callNames();
    EXPECT_LT(indexOfFirst(names, "SetSstvTransmitBitmap"), indexOfFirst(names, "SetSstvAutoSkew"));
}
