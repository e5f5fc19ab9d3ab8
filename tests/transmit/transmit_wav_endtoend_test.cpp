// The transmit WAV file read back by the real signal engine: the window, offscreen, saves the
// transmit image in a mode through "Save Transmit WAVE File...", and its own "Decode Audio File..."
// decodes the file with automatic mode, which must find the mode from the file's VIS code and give
// back the picture the transmit bitmap held.
#include "TransmitTestSupport.h"
#include "receive/EndToEndPictures.h"
#include "support/AnsweringReceiveDialogs.h"
#include "widgets/ControlValue.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

using namespace transmit_test;

namespace {

// Colour ramps across and down, with a few wide blocks of plain colour: a picture of the kind a
// station sends, which the modes that send colour at half resolution still carry well.
QImage rampsAndBlocks(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(
                x, y, qRgb(255 * x / (width - 1), 255 * y / (height - 1), 255 - 255 * x / (width - 1)));
        }
    }
    QPainter g(&picture);
    g.fillRect(width / 8, height / 8, width / 4, height / 4, Qt::white);
    g.fillRect(width / 2, height / 2, width / 4, height / 3, Qt::black);
    g.fillRect(width * 5 / 8, height / 8, width / 4, height / 4, QColor(255, 255, 0));
    return picture;
}

TEST(TransmitWavEndToEnd, EachModesFileDecodesBackToTheTransmitBitmap) {
    TransmitStation station(TransmitStation::Engine::Real);
    App& app = station.app();
    app.engine().CreateSstvBackgroundThread();
    app.settings().receive.prefsAutoMode = true;
    app.settings().receive.prefsAutoReceive = true;
    app.settings().receive.prefsLastSstvMode = 0;
    Window1& w = station.openWindow();
    station.station().transmitImage().setImageToTransmit(rampsAndBlocks(400, 300));

    for (const QString& name : {QStringLiteral("Martin M1"), QStringLiteral("Scottie S1"),
                                QStringLiteral("Robot 36"), QStringLiteral("PD290")}) {
        SCOPED_TRACE(name.toStdString());
        const int row = receive_test::modeRow(station.status(), name);
        ASSERT_GE(row, 0);
        const engine::SstvModeClass mode = station.status().sstvModes[row];
        const QRect corner(0, 0, int(mode.pixelsPerLine), int(mode.numLines));

        // Another mode in the receive menu, so that the decoder must find this one by itself.
        ControlValue::setRow(w.SstvModeTransmitPopupMenu, row);
        const QString file = QDir(station.folder()).filePath(name + QStringLiteral(".wav"));
        AnsweringTransmitDialogs::install(station.transmit()).waveFile = file;
        ASSERT_TRUE(station.choose(QStringLiteral("FileSaveTransmitWAVEFile")));
        ASSERT_TRUE(openMessageBoxes().isEmpty());
        const QImage sent = app.transmitBitmap().copy(corner);
        ControlValue::setRow(w.SstvModePopupMenu, row == 0 ? 1 : 0);

        app.receiveBitmap().fill(0xFF000000u);
        QStringList states;
        const QMetaObject::Connection noting =
            QObject::connect(w.Timer1, &QTimer::timeout, &w, [&] { states << w.SstvStatusLabel->text(); });
        w.Timer1->start();
        test_support::AnsweringReceiveDialogs::install(station.receive().context()).audioFile = file;
        ASSERT_TRUE(station.choose(QStringLiteral("FileDecodeAudioFile")));
        // The decode ends with the file: its read over and the engine through its samples, which
        // the window notes by forgetting the file's name. A picture the decoder did not find (a
        // wrong header, a wrong mode) fails as soon as the file has been heard, not at a deadline.
        ReceivePanel& receive = station.receive();
        const bool heard = spinUntil(
            [&] {
                return receive.audioFiles().runningRead() == nullptr &&
                       receive.state().audioFileName.isEmpty();
            },
            300000);
        w.Timer1->stop();
        QObject::disconnect(noting);
        ASSERT_TRUE(heard) << "the file's decoding never ended: "
                           << states.join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(states.contains(QStringLiteral("Receive Finished")))
            << states.join(QStringLiteral(" | ")).toStdString();

        EXPECT_EQ(w.SstvModePopupMenu->currentText(), name);
        const QImage received = app.receiveBitmap().copy(corner);
        const double quality = psnr(sent, received);
        EXPECT_GE(quality, 30.0);
        RecordProperty((name + QStringLiteral(" PSNR dB")).toStdString(),
                       QString::number(quality, 'f', 1).toStdString());
    }
}

} // namespace
