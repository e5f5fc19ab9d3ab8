// End to end with the real signal engine: a picture rendered by the engine is fed back through its
// decoder while the main window polls it with automatic mode on. The status label passes through
// the decode states, the mode menu moves to the picture's mode, the finished picture is counted once
// and the picture stands in the receive bitmap that the receive view paints from.
//
// With STATION_SCREENSHOT=<file.png> the window is also saved as a picture after the decode, and with
// STATION_HOLD_SECONDS=<n> it stays open that long for a screenshot of the display it runs on.
#include "EndToEndPictures.h"
#include "ReceiveTestSupport.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace receive_test;

TEST(ReceiveEndToEnd, ARenderedPictureIsDecodedWithTheWindowOpenAndAutomaticModeOn) {
    OpenStation s(kRealEnginePath, [](App& app) {
        app.engine().CreateSstvBackgroundThread(); // as the program starts it, before the window
        app.settings().receive.prefsAutoMode = true;
        app.settings().receive.prefsAutoReceive = true;
        app.settings().receive.prefsLastSstvMode = 0;
    });
    App& app = s.app();
    Window1& w = s.window();
    engine::SstvEngineApi& engine = app.engine();
    // The engine decodes far faster than the sound arrives; the longest mode keeps it busy over
    // several polls, so that the lines are seen arriving.
    const int pictureMode = modeRow(s.status(), QStringLiteral("Pasokon P7"));
    ASSERT_GT(pictureMode, 0);
    ASSERT_EQ(w.SstvModePopupMenu->currentIndex(), 0);
    const engine::SstvModeClass mode = s.status().sstvModes[pictureMode];

    // The engine renders the picture in that mode, then goes back to the menu's mode.
    QImage sent(app.transmitBitmap().rect().size(), QImage::Format_ARGB32);
    paintTestPicture(sent, int(mode.pixelsPerLine), int(mode.numLines));
    app.transmitBitmap().store(sent);
    const QImage original = sent.copy(0, 0, int(mode.pixelsPerLine), int(mode.numLines));
    engine.ChangeSstvMode(pictureMode);
    std::vector<std::int16_t> audio(std::size_t(44100 * (2 + mode.lineTime * mode.numLines / 1000.0)));
    const std::int64_t rendered = engine.SstvStartTransmit(audio.data(), std::int64_t(audio.size()), 0);
    ASSERT_GT(rendered, 44100 * 400);
    engine.ChangeSstvMode(w.SstvModePopupMenu->currentIndex());

    // The window polls as it does in the program; each tick's status text is noted.
    QStringList texts;
    QObject::connect(w.Timer1, &QTimer::timeout, &w, [&] { texts << w.SstvStatusLabel->text(); });
    w.show();
    w.Timer1->start();
    const auto spinUntil = [&](const std::function<bool()>& done, int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return done();
    };
    // A second of silence: the engine listens for a VIS code, as on a quiet band.
    const std::vector<std::int16_t> silence(44100, 0);
    ASSERT_EQ(engine.SstvDecodeBlock(std::int64_t(silence.size()), silence.data(), 0, 44100), 44100);
    ASSERT_TRUE(spinUntil([&] { return texts.contains(QStringLiteral("Waiting for VIS Code")); }, 30000))
        << texts.join(QStringLiteral(" | ")).toStdString();

    ASSERT_EQ(engine.SstvDecodeBlock(rendered, audio.data(), 0, 44100), rendered);
    ASSERT_TRUE(spinUntil(
        [&] {
            const qsizetype finished = texts.indexOf(QStringLiteral("Receive Finished"));
            return finished >= 0 && texts.size() > finished + 1;
        },
        120000))
        << texts.join(QStringLiteral(" | ")).toStdString();

    // The texts in their order: waiting, lines arriving, finished, and the engine idle again.
    const QRegularExpression lines(QStringLiteral("^Getting image line \\d+ with offset -?\\d* Hz$"));
    const qsizetype waiting = texts.indexOf(QStringLiteral("Waiting for VIS Code"));
    const qsizetype firstLines = texts.indexOf(lines);
    const qsizetype finished = texts.indexOf(QStringLiteral("Receive Finished"));
    EXPECT_GE(firstLines, 0) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_LT(waiting, firstLines);
    EXPECT_LT(firstLines, finished);
    EXPECT_NE(texts.at(finished + 1), QStringLiteral("Receive Finished")) << "the engine was set idle";
    EXPECT_EQ(texts.count(QStringLiteral("Receive Finished")), 1);

    EXPECT_EQ(w.SstvModePopupMenu->currentText(), QStringLiteral("Pasokon P7"));
    EXPECT_EQ(app.settings().receive.prefsLastSstvMode, pictureMode);
    EXPECT_EQ(app.settings().receive.receivedModesDict, (QMap<qint64, qint64>{{mode.visCode, 1}}));
    EXPECT_EQ(s.neighbours().udp.count(QStringLiteral("RXSTART Pasokon P7")), 1);
    EXPECT_EQ(s.neighbours().udp.count(QStringLiteral("RXSTOP")), 1);
    EXPECT_TRUE(w.SstvLastOffsetFrequency->text().startsWith(QStringLiteral("Last Offset ")));

    const QImage received =
        app.receiveBitmap().copy(QRect(0, 0, int(mode.pixelsPerLine), int(mode.numLines)));
    EXPECT_LT(meanDifference(received, original, int(mode.pixelsPerLine), int(mode.numLines)), 20.0)
        << "the picture stands in the receive bitmap";

    if (const QByteArray file = qgetenv("STATION_SCREENSHOT"); !file.isEmpty()) {
        w.grab().save(QString::fromLocal8Bit(file));
    }
    if (const int hold = qEnvironmentVariableIntValue("STATION_HOLD_SECONDS"); hold > 0) {
        spinUntil([] { return false; }, hold * 1000);
    }
}
