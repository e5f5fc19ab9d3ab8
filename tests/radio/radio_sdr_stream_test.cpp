// The SDR program's audio stream decoded in the window: the fake program tells the link its rate
// and receivers, the user chooses "Streaming 0", and the program streams a rendered B/W 8 picture in
// real time as 16-bit little-endian PCM datagrams to the engine's listener on 127.0.0.1.
#include "SdrTestSupport.h"
#include "receive/EndToEndPictures.h"
#include "receive/ReceiveState.h"

#include <QLabel>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace radio_test;
using ::testing::ElementsAre;

namespace {

constexpr int kRate = 44100;
constexpr int kSamplesPerDatagram = 441; // 10 ms

// Grey ramps across and down with a few wide bars: what a B/W mode carries, with edges the
// mode's resolution can keep.
QImage greyPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int level = (255 * x / (width - 1) + 255 * y / (height - 1)) / 2;
            if (y > height / 3 && y < height / 2) {
                level = (x / (width / 4)) % 2 == 0 ? 40 : 215;
            }
            picture.setPixelColor(x, y, QColor(level, level, level));
        }
    }
    return picture;
}

double greyPsnr(const QImage& a, const QImage& b, int width, int height) {
    double squares = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = qGray(a.pixel(x, y)) - qGray(b.pixel(x, y));
            squares += d * d;
        }
    }
    const double mse = squares / (double(width) * height);
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Sends the samples to the port in real time, one datagram every 10 ms.
void streamInRealTime(const std::vector<std::int16_t>& samples, std::int64_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(std::uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto next = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < samples.size(); at += kSamplesPerDatagram) {
        const std::size_t count = std::min<std::size_t>(kSamplesPerDatagram, samples.size() - at);
        std::vector<unsigned char> datagram(count * 2);
        for (std::size_t i = 0; i < count; ++i) {
            const auto v = std::uint16_t(samples[at + i]);
            datagram[2 * i] = std::uint8_t(v & 0xFF);
            datagram[2 * i + 1] = std::uint8_t(v >> 8);
        }
        ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
    ::close(fd);
}

} // namespace

TEST(SdrStream, AStreamedPictureIsDecodedInTheWindow) {
    FakeSdrProgram program;
    SdrWindow w([](App& a) {
        a.settings().transmit.prefsUnoPlugin = true;
        a.settings().receive.prefsAutoMode = true;
        a.settings().receive.prefsAutoReceive = true;
    });
    w.useTwoDevices();
    program.heard(2);
    engine::SstvEngineApi& engine = app().engine();
    const engine::SstvStatusClass& status = *w.receive().state().sstvStatus;
    const int mode = receive_test::modeRow(status, QStringLiteral("B/W 8"));
    ASSERT_GE(mode, 0);
    const int width = int(status.sstvModes[mode].pixelsPerLine);
    const int height = int(status.sstvModes[mode].numLines);

    // The program's audio: the picture as the engine sends it, after a second of silence.
    QImage sent(app().transmitBitmap().rect().size(), QImage::Format_ARGB32);
    sent.fill(Qt::black);
    const QImage original = greyPicture(width, height);
    {
        QPainter g(&sent);
        g.drawImage(0, 0, original);
    }
    app().transmitBitmap().store(sent);
    engine.ChangeSstvMode(mode);
    std::vector<std::int16_t> audio(std::size_t(kRate * 12), 0);
    const std::int64_t rendered =
        engine.SstvStartTransmit(audio.data() + kRate, std::int64_t(audio.size()) - kRate, 0);
    ASSERT_GT(rendered, kRate * 8);
    audio.resize(std::size_t(kRate + rendered + kRate / 2));
    engine.ChangeSstvMode(w.window().SstvModePopupMenu->currentIndex());

    program.reply("streamrate:44100", w);
    program.reply("vrxcount:2", w);
    w.chooseInput(QStringLiteral("Streaming 0"));
    EXPECT_THAT(program.heard(1), ElementsAre(command("00staud:1")));

    std::thread stream([&] { streamInRealTime(audio, sdrPorts().audio); });
    w.window().Timer1->start();
    QStringList texts;
    const bool finished = spinUntil(
        [&] {
            const QString text = w.window().SstvStatusLabel->text();
            if (texts.isEmpty() || texts.last() != text) {
                texts << text;
            }
            return text == QStringLiteral("Receive Finished");
        },
        40000);
    stream.join();
    w.window().Timer1->stop();
    ASSERT_TRUE(finished) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(w.window().SstvModePopupMenu->currentText(), QStringLiteral("B/W 8"));

    const QImage received = app().receiveBitmap().copy(QRect(0, 0, width, height));
    const double psnr = greyPsnr(original, received, width, height);
    RecordProperty("psnr_db", int(psnr));
    EXPECT_GE(psnr, 30.0);
}
