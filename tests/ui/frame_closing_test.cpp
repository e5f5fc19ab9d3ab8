// Closing the main window and opening it again: what the closing stores and stops, output that a
// closing window must not leave running, the frame kept on every move, and three closings and
// openings while the engine keeps writing received lines into the bitmap it was last handed.
#include "app/Station.h"
#include "frame_support.h"
#include "support/EventWait.h"
#include "transmit/panel/TransmitPanel.h"
#include "ui/menus/MainMenuBar.h"
#include "ui/windows/ReceivedStatisticsWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <atomic>
#include <charconv>
#include <cstring>
#include <gmock/gmock.h>
#include <thread>

using frame_test::app;
using frame_test::FrameTest;
using ::testing::ElementsAre;

namespace {

void closeAndLetGo(Window1& window) {
    window.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int mainWindowsAlive() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<Window1*>(w) != nullptr) {
            ++count;
        }
    }
    return count;
}

// The address of the last bitmap the engine was handed, read back from its call log.
std::uint8_t* lastReceiveBitmap(const testengine::TestEngineControl& engine) {
    const std::vector<std::string> calls = engine.callsTo("SetSstvBitmap");
    if (calls.empty()) {
        return nullptr;
    }
    const std::string& call = calls.back();
    const std::size_t start = call.find("0x") + 2;
    std::uintptr_t address = 0;
    std::from_chars(call.data() + start, call.data() + call.size(), address, 16);
    return reinterpret_cast<std::uint8_t*>(address);
}

// Writes received lines, as the engine's worker does, into whatever bitmap it was handed last.
class LineWriter {
public:
    LineWriter() : thread_([this] { run(); }) {}
    ~LineWriter() {
        stop_ = true;
        thread_.join();
    }
    void handOver(std::uint8_t* row0) { row0_ = row0; }
    long linesWritten() const { return lines_; }

private:
    void run() {
        std::uint32_t colour = 0xFF000000u;
        while (!stop_) {
            std::uint8_t* row0 = row0_.load();
            if (row0 == nullptr) {
                std::this_thread::yield();
                continue;
            }
            const int line = int(lines_ % 768);
            for (int x = 0; x < 1024; ++x) {
                std::memcpy(row0 + line * 4096 + x * 4, &colour, 4);
            }
            colour += 0x010203u;
            ++lines_;
        }
    }

    std::atomic<std::uint8_t*> row0_{nullptr};
    std::atomic<bool> stop_{false};
    std::atomic<long> lines_{0};
    std::thread thread_;
};

} // namespace

TEST_F(FrameTest, ClosingStoresTheFrameAndTheFontAndClosesTheAudioListener) {
    addDevice("USB Codec", 2, 2);
    Window1& window = openMainWindow();
    ASSERT_EQ(window.SoundInputPopupMenu->currentText(), "USB Codec");
    window.FontsPopupMenu->addItem(QStringLiteral("DejaVu Sans"));
    window.FontsPopupMenu->setCurrentIndex(window.FontsPopupMenu->count() - 1);
    const QRect frame = window.geometry();
    app().settings().station.prefsPositionMainTop = app().settings().station.prefsPositionMainLeft = -1;
    engine.clearCalls();

    EXPECT_TRUE(window.close()) << "the main window never refuses to close";
    EXPECT_EQ(app().settings().station.prefsPositionMainTop, frame.top());
    EXPECT_EQ(app().settings().station.prefsPositionMainLeft, frame.left());
    EXPECT_EQ(app().settings().station.prefsPositionMainWidth, frame.width());
    EXPECT_EQ(app().settings().station.prefsPositionMainHeight, frame.height());
    EXPECT_EQ(app().settings().editor.prefslastUsedFont, "DejaVu Sans");
    // The listener closes whatever the input; with a sound card no SDR command goes out.
    EXPECT_EQ(engine.callsTo("CloseUdpAudioListener").size(), 1u);
    EXPECT_TRUE(engine.callsTo("SendUdpCommand").empty());
    EXPECT_TRUE(engine.callsTo("SstvStopTransmit").empty()) << "nothing was being sent";
    EXPECT_EQ(app().mainWindow(), nullptr);
}

TEST_F(FrameTest, MovingTheWindowStoresItsFrameWhichTheNextOpeningDoesNotApply) {
    Window1& window = openMainWindow();
    const QPoint designPlace = window.pos();
    window.move(designPlace + QPoint(37, 21));
    QCoreApplication::processEvents();
    EXPECT_EQ(app().settings().station.prefsPositionMainLeft, window.geometry().left());
    EXPECT_EQ(app().settings().station.prefsPositionMainTop, window.geometry().top());
    window.move(-40, -30);
    QCoreApplication::processEvents();
    EXPECT_EQ(app().settings().station.prefsPositionMainLeft, window.geometry().left())
        << "stored as it comes, negative too";

    closeAndLetGo(window);
    Window1& again = openMainWindow();
    EXPECT_NE(again.geometry().left(), app().settings().station.prefsPositionMainLeft)
        << "stored frames are never applied";
}

TEST_F(FrameTest, ClosingWhileTheToneOrCwRunsStopsTheOutput) {
    {
        Window1& window = openMainWindow();
        window.BevelButton1750->setChecked(true);
        engine.clearCalls();
        window.close();
        EXPECT_EQ(engine.callsTo("SstvStopTransmit").size(), 1u) << "the tone";
    }
    frame_test::closeAllWindows();
    {
        Window1& window = openMainWindow();
        window.station().transmitLink().setDidSendCw(true);
        engine.clearCalls();
        window.close();
        EXPECT_EQ(engine.callsTo("SstvStopTransmit").size(), 1u) << "CW";
    }
}

TEST_F(FrameTest, AMainWindowClosedAndOpenedThreeTimesWhileTheEngineWritesNeverLeavesItFreedMemory) {
    LineWriter engineWorker;
    app().receivedStatisticsWindow(); // keeps the program running while the main window is closed

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        engine.clearCalls();
        ASSERT_TRUE(app().mainMenuBar().choose(QStringLiteral("WindowsMain")));
        Window1* window = app().mainWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(mainWindowsAlive(), 1);

        // One opening per window: the devices asked once, each bitmap handed over once.
        EXPECT_EQ(engine.callsTo("BuildSoundDeviceList").size(), 1u);
        EXPECT_EQ(engine.callsTo("SetSstvBitmap").size(), 1u);
        EXPECT_EQ(engine.callsTo("SetSstvTransmitBitmap").size(), 1u);
        engineWorker.handOver(lastReceiveBitmap(engine));

        // The menu reaches this window's handlers, not a closed one's.
        int starts = 0;
        QObject::connect(window->StartDecodePushButton, &QPushButton::clicked, window, [&] { ++starts; });
        window->activateWindow();
        for (int i = 0; i < 20 && QApplication::activeWindow() != window; ++i) {
            QCoreApplication::processEvents();
        }
        app().mainMenuBar().enableMenuItems();
        app().mainMenuBar().item(QStringLiteral("EditStartImageReceive"))->trigger();
        EXPECT_EQ(starts, 1);

        // Let the window live a few poll ticks, painting what arrives, then close it: two ticks of
        // its own timer and the engine's thread writing again (late on a busy machine).
        const long before = engineWorker.linesWritten();
        int ticks = 0;
        QObject::connect(window->Timer1, &QTimer::timeout, window, [&ticks] { ++ticks; });
        EXPECT_TRUE(test_support::spinUntil(
            [&] { return ticks >= 2 && engineWorker.linesWritten() > before; }, 60000))
            << ticks << " ticks";
        if (round < 3) {
            closeAndLetGo(*window);
            EXPECT_EQ(mainWindowsAlive(), 0);
            EXPECT_EQ(app().mainWindow(), nullptr);
            // The engine goes on writing where it was told to, a while before the next opening.
            const long closedAt = engineWorker.linesWritten();
            EXPECT_TRUE(test_support::spinUntil([&] { return engineWorker.linesWritten() >= closedAt + 500; },
                                                60000));
        }
    }
}

TEST_F(FrameTest, KeysNoControlTookTypeIntoTheEditorsLabel) {
    Window1& window = openMainWindow();
    const auto press = [&](int key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&window, &event);
    };
    press(Qt::Key_A, QStringLiteral("a"));
    press(Qt::Key_B, QStringLiteral("B"));
    press(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(window.Label16->text(), QStringLiteral("UntitledaB\b")) << "every key is echoed, on any page";
    press(Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_EQ(window.Label16->text(), QStringLiteral("UntitledaB\b"))
        << "Tab goes to the editor's objects only";
    press(Qt::Key_Left, QString());
    EXPECT_EQ(window.Label16->text(), QStringLiteral("UntitledaB\b"))
        << "a key without a character types nothing";

    // A new main window starts again with "Untitled".
    closeAndLetGo(window);
    EXPECT_EQ(openMainWindow().Label16->text(), "Untitled");
}
