// A transmission from the window end to end: the Transmit button keys the serial port, "TXSTART"
// goes out on a real UDP receiver on 127.0.0.1, the progress label follows the engine, and the end
// of output releases PTT and says "TXSTOP"; closing the window stops whatever is being sent and
// releases PTT. On the test engine, whose state the test sets, and once on the real engine through
// a private PulseAudio sound server, whose sink's monitor carries the sound back to the window's
// own decoder.
#include "TransmitTestSupport.h"
#include "sstvengine/audio_pulse_daemon.h"
#include "widgets/ControlValue.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QToolButton>
#include <QUdpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace transmit_test;
using sstv::audio::test_support::PulseDaemon;
using test_support::LoopbackUdpReceiver;

namespace {

const QString kPort = QStringLiteral("/dev/ttyUSB0");

// The station keys PTT on RTS of a fake port and announces on the receiver's port.
void keyOnRts(TransmitStation& s, const LoopbackUdpReceiver& receiver) {
    s.ports().listed = {{QStringLiteral("ttyUSB0"), kPort}};
    s.app().settings().transmit.prefsSerialPort = QStringLiteral("ttyUSB0");
    s.app().settings().transmit.prefsDtrRts = 1;
    s.app().settings().net.prefsUdpStatusPort = receiver.port();
    s.app().settings().transmit.prefsSendCallAfterImage = false;
}

// The RTS changes on the port, in order: "1" keyed, "0" released.
QStringList rtsChanges(const test_support::FakeSerialPorts& ports) {
    QStringList changes;
    for (const QString& entry : ports.log) {
        if (entry.startsWith(kPort + QStringLiteral(" rts "))) {
            changes << entry.right(1);
        }
    }
    return changes;
}

// Grey ramps and blocks: what a black-and-white mode carries whole.
QImage greyPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = (x * 255 / (width - 1) + (y / 20 % 2) * 128) % 256;
            picture.setPixel(x, y, qRgb(v, v, v));
        }
    }
    return picture;
}

} // namespace

TEST(TransmitEndToEnd, TransmitKeysAnnouncesShowsTheLineAndTheEndOfOutputReleasesAndAnnounces) {
    TransmitStation s;
    LoopbackUdpReceiver receiver;
    keyOnRts(s, receiver);
    Window1& w = s.openWindow();
    testengine::TestEngineControl& e = s.engine();
    ASSERT_EQ(receiver.nextText(0), std::nullopt) << "nothing is announced before a transmission";
    s.ports().log.clear();

    const int bw8 = w.SstvModeTransmitPopupMenu->findText("B/W 8");
    ControlValue::setRow(w.SstvModeTransmitPopupMenu, bw8);
    ASSERT_NE(w.SstvModePopupMenu->currentIndex(), bw8);
    e.clearCalls();
    ControlValue::push(w.TransmitPushButton);
    EXPECT_EQ(rtsChanges(s.ports()), QStringList{"1"});
    EXPECT_EQ(receiver.nextText(), QStringLiteral("TXSTART B/W 8"));
    // The receive menu takes the transmit mode, whose change handler switches the engine and stores
    // it as the last receive mode; the sequence switches once more, and the menu keeps the mode.
    EXPECT_EQ(e.callsTo("ChangeSstvMode"),
              (std::vector<std::string>(2, "ChangeSstvMode(" + std::to_string(bw8) + ")")));
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), bw8);
    EXPECT_EQ(s.app().settings().receive.prefsLastSstvMode, bw8);
    EXPECT_EQ(s.status().sstvModeIndex, bw8);

    // Half way through the picture's lines.
    e.setStatusU32(SSTV_STATUS_SOUND_OUTPUT_INDEX_SINCE_IMAGE_START, 44100 * 4);
    s.tick();
    EXPECT_EQ(w.TxStatusLabel->text(), QStringLiteral("Transmit"));
    EXPECT_TRUE(w.TransmitStatusLabel->text().startsWith(QStringLiteral("Transmitting line ")))
        << w.TransmitStatusLabel->text().toStdString();
    EXPECT_EQ(rtsChanges(s.ports()), QStringList{"1"}) << "PTT stays keyed while the picture goes out";

    e.setStatusU32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE, 1);
    s.tick();
    EXPECT_EQ(rtsChanges(s.ports()), (QStringList{"1", "0"}));
    EXPECT_EQ(receiver.nextText(), QStringLiteral("TXSTOP"));
    s.tick();
    EXPECT_EQ(w.TxStatusLabel->text(), QStringLiteral("Idle"));
    EXPECT_EQ(w.TransmitStatusLabel->text(), QString());
    EXPECT_EQ(receiver.nextText(0), std::nullopt) << "the end is announced once";
}

TEST(TransmitEndToEnd, ClosingTheWindowStopsTheTransmissionTheToneAndCwAndReleasesPtt) {
    // Each row starts one kind of sending from the window's own controls.
    struct Case {
        const char* what;
        std::function<void(Window1&)> start;
        QStringList announced; // after the close, before a sentinel sent by the test
    };
    const std::vector<Case> cases{
        {"transmission",
         [](Window1& w) {
             ControlValue::setRow(w.SstvModeTransmitPopupMenu,
                                  w.SstvModeTransmitPopupMenu->findText("B/W 8"));
             ControlValue::push(w.TransmitPushButton);
         },
         {QStringLiteral("TXABORT")}},
        {"tone", [](Window1& w) { w.BevelButton1750->setChecked(true); }, {}},
        {"CW",
         [](Window1& w) {
             ControlValue::setText(w.cwSendTextField, QStringLiteral("CQ CQ"));
             ControlValue::push(w.SendCwPushButton);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransmitStation s;
        LoopbackUdpReceiver receiver;
        keyOnRts(s, receiver);
        Window1& w = s.openWindow();
        s.ports().log.clear();
        c.start(w);
        ASSERT_EQ(rtsChanges(s.ports()), QStringList{"1"}) << "sending keys PTT";
        receiver.discardPending();
        s.engine().clearCalls();

        s.closeWindow();
        EXPECT_EQ(s.engine().callsTo("SstvStopTransmit").size(), 1u) << "the engine stops sending";
        const QStringList changes = rtsChanges(s.ports());
        EXPECT_EQ(changes.count(QStringLiteral("1")), 1) << changes.join(' ').toStdString();
        EXPECT_EQ(changes.last(), QStringLiteral("0")) << "PTT released";
        EXPECT_TRUE(s.ports().log.endsWith(kPort + QStringLiteral(" close"))) << "then the port let go";

        QUdpSocket sentinel;
        sentinel.writeDatagram(QByteArray("SENTINEL", 9), QHostAddress(QHostAddress::LocalHost),
                               receiver.port());
        QStringList announced;
        for (std::optional<QString> text = receiver.nextText(); text && *text != QStringLiteral("SENTINEL");
             text = receiver.nextText()) {
            announced << *text;
        }
        EXPECT_EQ(announced, c.announced);
    }
}

// Through a real sound server in real time: run alone (the suite's SERIAL filter), since a machine
// too busy to feed the sound server drops samples.
TEST(TransmitPulseLoop, BlackAndWhite8GoesOutOnTheSinkAndDecodesFromItsMonitor) {
    auto daemon = std::make_unique<PulseDaemon>();
    if (const std::string why = daemon->start(); !why.empty()) {
        GTEST_SKIP() << "no PulseAudio sound server for the loop: " << why;
    }
    {
        // The engine lists its sound devices when the window opens: with the daemon up.
        TransmitStation s(TransmitStation::Engine::Real);
        LoopbackUdpReceiver receiver;
        keyOnRts(s, receiver);
        App& app = s.app();
        app.engine().CreateSstvBackgroundThread(); // as the program's opening starts it
        app.settings().receive.prefsAutoMode = true;
        app.settings().receive.prefsAutoReceive = true;
        Window1& w = s.openWindow();
        const int input = w.SoundInputPopupMenu->findText(QStringLiteral("pulse"));
        const int output = w.SoundOutputPopupMenu->findText(QStringLiteral("pulse"));
        ASSERT_GE(input, 0) << "the ALSA PulseAudio plugin (libasound2-plugins) is installed by "
                               "tools/install-deps.sh, so the engine lists a \"pulse\" device";
        ASSERT_GE(output, 0);
        ControlValue::setRow(w.SoundInputPopupMenu, input);
        ControlValue::setRow(w.SoundOutputPopupMenu, output);
        w.InputGainSlider->setValue(w.InputGainSlider->maximum());
        w.OutputVolumeSlider->setValue(w.OutputVolumeSlider->maximum());

        // The recording must run before the header goes out: the loop is live once a tone on the
        // output comes back on the input, however long the sound server takes.
        engine::SstvEngineApi& engine = app.engine();
        engine.SstvOutputToneFrequency(1000.0);
        ASSERT_TRUE(spinUntil([&] { return engine.GetCurrentInputVolume() > 5000; }, 20000))
            << "the output never came back on the input";
        engine.SstvOutputToneFrequency(0.0);
        ASSERT_TRUE(spinUntil([&] { return engine.GetCurrentInputVolume() < 1000; }, 20000))
            << "the tone never ended on the input";

        const int mode = w.SstvModeTransmitPopupMenu->findText(QStringLiteral("B/W 8"));
        ASSERT_GE(mode, 0);
        const engine::SstvModeClass& bw8 = s.status().sstvModes[mode];
        const QRect corner(0, 0, int(bw8.pixelsPerLine), int(bw8.numLines));
        s.station().transmitImage().setImageToTransmit(greyPicture(corner.width(), corner.height()));
        ControlValue::setRow(w.SstvModeTransmitPopupMenu, mode);

        QStringList progress;
        QStringList decoding;
        QObject::connect(w.Timer1, &QTimer::timeout, &w, [&] {
            progress << w.TxStatusLabel->text() + QStringLiteral(" | ") + w.TransmitStatusLabel->text();
            decoding << w.SstvStatusLabel->text();
        });
        w.Timer1->start();

        // One transmission, one verdict: a sound path that breaks under load must fail here, not be
        // sent again until a lucky run passes.
        app.receiveBitmap().fill(0xFF000000u);
        s.ports().log.clear();
        receiver.discardPending(); // the loop's set-up announced nothing this picture owns
        ControlValue::push(w.TransmitPushButton);
        EXPECT_EQ(receiver.nextText(), QStringLiteral("TXSTART B/W 8"));
        EXPECT_EQ(rtsChanges(s.ports()), QStringList{"1"});
        const bool ended = spinUntil(
            [&] {
                return !s.station().transmitLink().inTransmitMode() &&
                       decoding.contains(QStringLiteral("Receive Finished"));
            },
            60000);
        ASSERT_TRUE(ended) << progress.join(QStringLiteral(", ")).toStdString() << "\n"
                           << decoding.join(QStringLiteral(", ")).toStdString();
        // The received picture is announced too, between the two.
        QStringList messages;
        while (const std::optional<QString> text = receiver.nextText()) {
            messages << *text;
            if (*text == QStringLiteral("TXSTOP")) {
                break;
            }
        }
        EXPECT_EQ(messages.filter(QRegularExpression(QStringLiteral("^TX"))), QStringList{"TXSTOP"})
            << messages.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(rtsChanges(s.ports()), (QStringList{"1", "0"}));
        EXPECT_TRUE(progress.filter(QStringLiteral("Transmit | Transmitting line ")).size() > 1)
            << progress.join(QStringLiteral(", ")).toStdString();
        ASSERT_TRUE(spinUntil([&] { return w.TxStatusLabel->text() == QStringLiteral("Idle"); }, 30000));

        const double quality = psnr(app.transmitBitmap().copy(corner), app.receiveBitmap().copy(corner));
        RecordProperty("PSNR dB", QString::number(quality, 'f', 1).toStdString());
        EXPECT_GE(quality, 30.0);
        w.Timer1->stop();
    }
    // The station has closed its streams: now the daemon ends.
    daemon.reset();
}
