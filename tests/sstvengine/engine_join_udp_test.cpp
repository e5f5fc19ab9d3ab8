// The SDR program's link through the exported entries: its audio stream
// decoded live, a file block that keeps the decoder to itself while the
// stream goes on, and the command datagrams.
#include "engine_join_library.h"
#include "modem/Modulator.h"
#include "signal/IndependentGenerator.h"

#include <arpa/inet.h>
#include <atomic>
#include <cmath>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace sstv::test {
namespace {

// A UDP socket on 127.0.0.1, the test's end of the link.
class LoopbackSocket {
public:
    LoopbackSocket() : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackSocket() { ::close(fd_); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    int port() const { return port_; }

    // The samples as one datagram of 16-bit little-endian PCM.
    void sendSamples(int port, const int16_t* samples, size_t count) const {
        std::vector<unsigned char> bytes(2 * count);
        for (size_t i = 0; i < count; ++i) {
            const auto v = static_cast<uint16_t>(samples[i]);
            bytes[2 * i] = static_cast<unsigned char>(v & 0xFF);
            bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                 sizeof address);
    }

    // One datagram, or empty after the timeout.
    std::vector<unsigned char> receive(int timeoutMs) const {
        pollfd watched{fd_, POLLIN, 0};
        if (::poll(&watched, 1, timeoutMs) != 1)
            return {};
        std::vector<unsigned char> datagram(70000);
        const ssize_t got = ::recv(fd_, datagram.data(), datagram.size(), 0);
        datagram.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return datagram;
    }

private:
    int fd_;
    int port_ = 0;
};

// Sends `audio` at `rate` in 10 ms datagrams, paced by the clock as the SDR
// program sends it; `each` runs between datagrams (from this thread).
void streamInRealTime(const LoopbackSocket& sender, int port, const std::vector<int16_t>& audio, int rate,
                      const std::function<void()>& each = {}, const std::atomic<bool>* stop = nullptr) {
    const size_t block = static_cast<size_t>(rate / 100);
    const auto start = std::chrono::steady_clock::now();
    for (size_t k = 0; k * block < audio.size(); ++k) {
        if (stop != nullptr && stop->load())
            return;
        std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * k));
        sender.sendSamples(port, audio.data() + k * block, std::min(block, audio.size() - k * block));
        if (each)
            each();
    }
}

class UdpJoin : public JoinedEngine {
protected:
    // The engine's listener on a port of 127.0.0.1 that was free a moment ago, taking the stream at
    // rate. Something else may take the port between the look and the engine's bind, so the listener
    // is proven by a short tone sent to it coming back as the input level, and another port tried
    // when it does not. The port, or 0 when no listener could be proven.
    static int listenOnAFreePort(const LoopbackSocket& sender, int rate) {
        std::vector<int16_t> tone(static_cast<size_t>(rate / 10)); // 100 ms at 1000 Hz, off every VIS tone
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] =
                static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * 1000.0 * double(i) / rate)));
        const auto level = entry<int64_t (*)()>("GetCurrentInputVolume");
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int port = LoopbackSocket().port();
            entry<void (*)(int64_t, int64_t)>("CreateUdpAudioListener")(port, 1);
            entry<void (*)(int64_t, int64_t)>("SetAudioStreamingStatus")(1, rate);
            sender.sendSamples(port, tone.data(), tone.size());
            if (waitUntil([&] { return level() > 1000; }, std::chrono::seconds(2))) {
                // Heard; once the level is back at 0 the tone is over.
                waitUntil([&] { return level() == 0; }, std::chrono::seconds(2));
                return port;
            }
        }
        return 0;
    }
};

TEST_F(UdpJoin, StreamFromTheSdrProgramIsDecodedLive) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(2))]; // B/W 8, about 9 s
    Picture sent = makeTestChart(mode.width, mode.height);
    GeneratorOptions options; // another generator, at the SDR program's 48 kHz
    options.silenceBefore = 0.3;
    options.noiseAfter = 0.3;
    const std::vector<int16_t> audio = generateIndependently(mode.visCode, sent.pixels, options);

    LoopbackSocket sender;
    const int port = listenOnAFreePort(sender, options.rate);
    ASSERT_NE(port, 0) << "the engine's listener never heard the test";
    listen();

    // The program's poll: level and spectrum every 250 ms.
    int64_t loudest = 0;
    int64_t spectrumWritten = -1;
    double strongest = -1000.0;
    std::vector<double> spectrum(SSTV_SPECTRUM_MAX_COLUMNS + 8, 99.0);
    int sinceLastPoll = 0;
    streamInRealTime(sender, port, audio, options.rate, [&] {
        if (++sinceLastPoll < 25)
            return;
        sinceLastPoll = 0;
        loudest = std::max(loudest, entry<int64_t (*)()>("GetCurrentInputVolume")());
        spectrumWritten = entry<int64_t (*)(int64_t, int64_t, int64_t, int64_t, int64_t, double*)>(
            "GetSstvSpectrum")(246, 800, 2600, -120, 0, spectrum.data());
        for (int i = 0; i < 246; ++i)
            strongest = std::max(strongest, spectrum[static_cast<size_t>(i)]);
    });
    ASSERT_TRUE(waitUntil([] { return state() == SSTV_DECODE_FINISHED; }, std::chrono::seconds(5)))
        << "state " << state() << ", lines " << status().u32(SSTV_STATUS_NUM_LINES_RECEIVED);

    const Status s = status();
    EXPECT_EQ(s.u32(SSTV_STATUS_VIS_CODE), 2u) << "VIS code";
    EXPECT_EQ(s.u32(SSTV_STATUS_NUM_LINES_RECEIVED), static_cast<uint32_t>(mode.height));
    const double db = psnr(modeView(mode, sent), received, mode.width, mode.height);
    std::printf("UDP stream, B/W 8 at 48 kHz: %.2f dB\n", db);
    EXPECT_GE(db, 30.0);

    // The stream's level (the generator sends at 30 % of full scale) and its
    // spectrum, as the program shows them.
    EXPECT_GT(loudest, 5000);
    EXPECT_LE(loudest, 32767);
    EXPECT_EQ(spectrumWritten, 246);
    EXPECT_GT(strongest, -40.0);
    EXPECT_EQ(spectrum[246], 99.0) << "nothing written beyond the columns asked for";
}

// The program's stream whose header comes in its first datagrams (the
// stream's rate changes, so the decoder starts a stream of its own at the
// leader's first sample): the picture of the same sound after a second of
// silence.
TEST_F(UdpJoin, AStreamThatStartsAtItsLeaderGivesItsPicture) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(2))]; // B/W 8, about 9 s
    Picture sent = makeTestChart(mode.width, mode.height);
    GeneratorOptions options; // at the SDR program's 48 kHz
    options.silenceBefore = 0.0;
    options.noiseLevel = 0.0;
    options.noiseAfter = 0.3;
    const std::vector<int16_t> audio = generateIndependently(mode.visCode, sent.pixels, options);
    std::vector<int16_t> afterSilence(static_cast<size_t>(options.rate), 0);
    afterSilence.insert(afterSilence.end(), audio.begin(), audio.end());
    const double reference =
        psnr(modeView(mode, sent), decodeSamples(afterSilence, options.rate).picture, mode.width, mode.height);

    LoopbackSocket sender;
    const int port = listenOnAFreePort(sender, 44100);
    ASSERT_NE(port, 0) << "the engine's listener never heard the test";
    listen();
    entry<void (*)(int64_t, int64_t)>("SetAudioStreamingStatus")(1, options.rate);
    streamInRealTime(sender, port, audio, options.rate);
    ASSERT_TRUE(waitUntil([] { return state() == SSTV_DECODE_FINISHED; }, std::chrono::seconds(5)))
        << "state " << state() << ", lines " << status().u32(SSTV_STATUS_NUM_LINES_RECEIVED);
    EXPECT_EQ(status().u32(SSTV_STATUS_VIS_CODE), 2u) << "VIS code";
    EXPECT_EQ(status().u32(SSTV_STATUS_NUM_LINES_RECEIVED), static_cast<uint32_t>(mode.height));
    const double db = psnr(modeView(mode, sent), received, mode.width, mode.height);
    std::printf("UDP stream from the leader, B/W 8 at 48 kHz: %.2f dB, after silence %.2f dB\n", db, reference);
    EXPECT_GE(db, reference - 0.5);
}

TEST_F(UdpJoin, AFileBlockHasTheDecoderToItselfWhileTheStreamGoesOn) {
    // The stream carries a picture in another mode, over and over.
    const ModeSpec& live = modeTable()[static_cast<size_t>(modeIndexForVis(2))];
    Picture other = makeTestChart(live.width, live.height);
    std::fill(other.pixels.begin(), other.pixels.end(), 0xFFFFFFFFu);
    GeneratorOptions options;
    options.silenceBefore = 0.0;
    options.noiseAfter = 0.0;
    std::vector<int16_t> stream = generateIndependently(live.visCode, other.pixels, options);

    LoopbackSocket sender;
    const int port = listenOnAFreePort(sender, options.rate);
    ASSERT_NE(port, 0) << "the engine's listener never heard the test";
    listen();
    std::atomic<bool> stop{false};
    std::thread streaming([&] { streamInRealTime(sender, port, stream, options.rate, {}, &stop); });
    // The stream's header has been heard: its picture is arriving.
    ASSERT_TRUE(waitUntil([] { return state() == SSTV_DECODE_RECEIVING && status().u32(4) == 2; },
                          std::chrono::seconds(10)))
        << "the stream's picture never started";

    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(8))]; // Robot 36
    Picture sent = makeTestChart(mode.width, mode.height);
    const std::vector<int16_t> file = renderWithModulator(mode, sent, 0.5);
    const auto decode = entry<int64_t (*)(int64_t, const int16_t*, int64_t, int64_t)>("SstvDecodeBlock");
    ASSERT_EQ(decode(static_cast<int64_t>(file.size()), file.data(), 0, 44100),
              static_cast<int64_t>(file.size()));
    // Answered as the program answers it: the stream's picture, cut short
    // by the file, is taken (state 5 back to 2) so the file's can follow.
    const bool finished = waitUntil(
        [] {
            const Status s = status();
            if (s.u32(SSTV_STATUS_DECODE_STATE) == SSTV_DECODE_FINISHED && s.u32(SSTV_STATUS_VIS_CODE) == 8)
                return true;
            if (s.u32(SSTV_STATUS_DECODE_STATE) == SSTV_DECODE_FINISHED ||
                s.u32(SSTV_STATUS_DECODE_STATE) == SSTV_DECODE_NOISE_ABORT)
                entry<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
            return false;
        },
        std::chrono::seconds(20));
    stop = true;
    streaming.join();
    ASSERT_TRUE(finished) << "state " << state() << ", VIS " << status().u32(SSTV_STATUS_VIS_CODE)
                          << ", block " << status().u32(SSTV_STATUS_DECODE_BLOCK_IN_PTR) << " of "
                          << status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH);
    EXPECT_EQ(status().u32(SSTV_STATUS_NUM_LINES_RECEIVED), static_cast<uint32_t>(mode.height));
    // As good as the file decoded on its own: nothing of the stream got in.
    const double alone =
        psnr(modeView(mode, sent), decodeSamples(file, 44100).picture, mode.width, mode.height);
    const double db = psnr(modeView(mode, sent), received, mode.width, mode.height);
    std::printf("file block beside a live stream: %.2f dB, alone %.2f dB\n", db, alone);
    EXPECT_GE(db, alone - 0.5) << "live sound mixed into the file's picture";
}

TEST_F(UdpJoin, CommandsGoToTheSdrProgramByteForByte) {
    LoopbackSocket sdr;
    const auto send = entry<void (*)(const char*, int64_t, int64_t)>("SendUdpCommand");
    const char command[] = "07staud:1";
    send(command, sizeof command, sdr.port());
    const std::vector<unsigned char> got = sdr.receive(2000);
    ASSERT_EQ(got.size(), sizeof command);
    EXPECT_EQ(std::memcmp(got.data(), command, sizeof command), 0) << "the text and its NUL";

    // A length beyond the text's NUL sends the text and its NUL only.
    send("freq:14230000", 4000, sdr.port());
    const std::vector<unsigned char> bounded = sdr.receive(2000);
    ASSERT_EQ(bounded.size(), 14u);
    EXPECT_EQ(std::memcmp(bounded.data(), "freq:14230000", 14), 0);

    // Nothing goes out for an empty or missing text or a port out of range.
    send(nullptr, 5, sdr.port());
    send(command, 0, sdr.port());
    send(command, -3, sdr.port());
    send(command, sizeof command, 0);
    send(command, sizeof command, 70000 + sdr.port());
    EXPECT_TRUE(sdr.receive(200).empty());
}

} // namespace
} // namespace sstv::test
