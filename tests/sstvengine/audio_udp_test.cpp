// The SDR program's link on loopback: the audio stream in, commands out.
#include "audio/AudioEngine.h"
#include "audio/InputChain.h"
#include "audio/NullAudioBackend.h"
#include "audio/UdpAudioListener.h"
#include "audio/UdpCommand.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sstv::audio {
namespace {

// A UDP socket on 127.0.0.1 for the test's side of the link.
class LoopbackSocket {
public:
    // The address is zeroed, so bind asks for port 0 and the kernel picks any free port;
    // getsockname then reads back which one it was. Tests therefore never depend on a fixed port
    // number being free.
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
    int port() const { return port_; }

    // A failed ASSERT leaves only this function, not the test that called it; the test then goes
    // on and fails later at its own wait or check.
    void sendTo(int port, const void* bytes, std::size_t length) const {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::sendto(fd_, bytes, length, 0, reinterpret_cast<sockaddr*>(&address), sizeof address),
                  static_cast<ssize_t>(length));
    }

    // One datagram, or empty after the timeout.
    std::vector<unsigned char> receive(int timeoutMs = 30000) const {
        // The wait has a limit, so a datagram that never comes fails the test instead of hanging
        // it. A poll error gives the same empty result as the timeout.
        pollfd watched{fd_, POLLIN, 0};
        if (::poll(&watched, 1, timeoutMs) != 1) {
            return {};
        }
        // Larger than the biggest UDP payload over IPv4 (65,507 bytes), so recv cannot cut a
        // datagram short and the size compared is the size sent.
        std::vector<unsigned char> datagram(70000);
        const ssize_t got = ::recv(fd_, datagram.data(), datagram.size(), 0);
        datagram.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return datagram;
    }

private:
    int fd_;
    int port_ = 0;
};

// Builds the wire format by arithmetic, so it does not depend on the host's byte order. Going
// through uint16_t keeps the shift free of the sign: -2 becomes 0xFFFE and is stored as FE, FF.
std::vector<unsigned char> littleEndian(const std::vector<std::int16_t>& samples) {
    std::vector<unsigned char> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto value = static_cast<std::uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<unsigned char>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(value >> 8);
    }
    return bytes;
}

// Polls every 2 ms for up to 10 s. The condition is evaluated once more after the loop, also when
// it has just come true, so it must still hold then, and one with side effects, such as sending or
// reading, runs an extra time.
template <typename Condition> bool waitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

TEST(UdpAudioListener, ABurstArrivesWholeAndInOrderWhileBadDatagramsAreDropped) {
    // Declared before the listener, so it is destroyed after it: the listener's thread must not
    // outlive the chain it delivers to.
    InputChain chain;
    chain.prepare(48000.0);
    auto listener = UdpAudioListener::create(0, true, chain);
    ASSERT_NE(listener, nullptr);
    listener->setEnabled(true);
    LoopbackSocket sdr;

    // 200 datagrams of 480 samples (10 s of 48 kHz would be 1,000) sent
    // back to back, with damaged ones between them.
    constexpr int kDatagrams = 200;
    // 480 samples are 960 bytes, or 10 ms at 48 kHz. The whole burst is 96,000 samples, which the
    // chain has to hold unread until the single read at the end.
    constexpr std::size_t kSamples = 480;
    std::vector<std::int16_t> expected;
    // Seven bytes cannot be whole 16-bit samples. The oversized one is a whole sample over the
    // limit.
    const std::vector<unsigned char> odd(7, 0x55);
    const std::vector<unsigned char> oversized(UdpAudioListener::kMaxDatagramBytes + 2, 0x55);
    for (int d = 0; d < kDatagrams; ++d) {
        std::vector<std::int16_t> samples(kSamples);
        for (std::size_t i = 0; i < kSamples; ++i) {
            // A running index times 37, wrapped to 16 bits: index 0 gives -30000, index 1000 gives
            // 7000, and index 2000 gives 44000, which wraps to -21536. As 37 is odd, a value
            // returns only after 65,536 samples, so a lost or swapped datagram shows in the
            // comparison.
            samples[i] = static_cast<std::int16_t>((d * kSamples + i) * 37 - 30000);
        }
        expected.insert(expected.end(), samples.begin(), samples.end());
        const auto bytes = littleEndian(samples);
        sdr.sendTo(listener->port(), bytes.data(), bytes.size());
        if (d == 10) {
            sdr.sendTo(listener->port(), "", 0);
        } else if (d == 20) {
            sdr.sendTo(listener->port(), odd.data(), odd.size());
        } else if (d == 30) {
            sdr.sendTo(listener->port(), oversized.data(), oversized.size());
        }
    }
    // The three rejected are the empty, the odd and the oversized datagram.
    ASSERT_TRUE(waitFor([&] {
        return chain.available() >= expected.size() && listener->rejectedDatagrams() == 3;
    })) << chain.available()
        << " samples, " << listener->rejectedDatagrams() << " rejected";
    // Ten places more than expected, so surplus samples would raise the count that read returns
    // instead of going unseen.
    std::vector<std::int16_t> received(expected.size() + 10);
    ASSERT_EQ(chain.read(received.data(), received.size()), expected.size());
    received.resize(expected.size());
    EXPECT_EQ(received, expected);
    EXPECT_EQ(listener->acceptedDatagrams(), static_cast<std::uint64_t>(kDatagrams));
}

// A sink whose consumer stops on command, as a socket thread kept from a processor does.
class GatedSink final : public InputSink {
public:
    void prepare(double, double) override {}
    // Runs on the listener's thread and blocks it while the gate is shut. The delivery is counted
    // before the wait, so a test can tell that the thread is held inside; the wait releases the
    // mutex, which lets setOpen get in.
    void consumeInput(const std::int16_t*, std::size_t n) override {
        std::unique_lock lock(mutex_);
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        samples_ += n;
    }
    // Atomic, as the test's thread reads the count without taking the mutex.
    void noteOverrun() override { breaks_.fetch_add(1); }
    void setOpen(bool open) {
        std::lock_guard lock(mutex_);
        open_ = open;
        changed_.notify_all();
    }
    // Waits until the consumer has entered `count` deliveries in all.
    bool waitForDeliveries(std::uint64_t count) {
        std::unique_lock lock(mutex_);
        // The count is a running total, so a delivery that entered before this call satisfies it
        // too.
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return entered_ >= count; });
    }
    std::uint64_t breaks() const { return breaks_.load(); }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    std::uint64_t entered_ = 0;
    std::uint64_t samples_ = 0;
    std::atomic<std::uint64_t> breaks_{0};
};

TEST(UdpAudioListener, DatagramsTheKernelDroppedWhileTheThreadWasStoppedAreCountedAsABreak) {
    GatedSink sink;
    auto listener = UdpAudioListener::create(0, true, sink);
    ASSERT_NE(listener, nullptr);
    listener->setEnabled(true);
    LoopbackSocket sdr;
    const auto bytes = littleEndian(std::vector<std::int16_t>(480, 1000));

    // The thread stops inside its first delivery while the stream goes on: far more than any socket
    // buffer holds (a few MB at the most the kernel grants).
    sink.setOpen(false);
    sdr.sendTo(listener->port(), bytes.data(), bytes.size());
    // The flood may start only once the thread is held; until then it would still be emptying the
    // socket.
    ASSERT_TRUE(sink.waitForDeliveries(1));
    // 20,000 datagrams of 960 bytes are 19.2 MB of samples.
    constexpr std::uint64_t kSent = 20'000;
    for (std::uint64_t d = 1; d < kSent; ++d) {
        sdr.sendTo(listener->port(), bytes.data(), bytes.size());
    }
    EXPECT_EQ(listener->lostDatagrams(), 0u) << "nothing is known lost before the thread reads again";
    sink.setOpen(true);
    // What the kernel kept was queued before the loss: the stream's next datagram to find room tells
    // of it.
    std::uint64_t sent = kSent;
    // Each evaluation sends a datagram, including the extra one after success, so the count is
    // raised inside the condition to stay equal to what really went out.
    ASSERT_TRUE(waitFor([&] {
        sdr.sendTo(listener->port(), bytes.data(), bytes.size());
        ++sent;
        return listener->lostDatagrams() > 0;
    })) << "the loss was never reported";
    // Every datagram sent must end up either taken or known lost. The sum reaches the total only
    // when the thread has worked through what was still queued.
    ASSERT_TRUE(waitFor([&] { return listener->acceptedDatagrams() + listener->lostDatagrams() == sent; }))
        << listener->acceptedDatagrams() << " datagrams taken and " << listener->lostDatagrams()
        << " known lost of " << sent;
    EXPECT_GT(listener->lostDatagrams(), 0u);
    // Holds because all datagrams in this test carry 480 samples.
    EXPECT_EQ(listener->lostSamples(), listener->lostDatagrams() * 480);
    EXPECT_EQ(sink.breaks(), 1u) << "one hole in the stream";
}

TEST(UdpAudioListener, SamplesAreSignedLittleEndian) {
    InputChain chain;
    chain.prepare(48000.0);
    auto listener = UdpAudioListener::create(0, true, chain);
    ASSERT_NE(listener, nullptr);
    listener->setEnabled(true);
    LoopbackSocket sdr;
    // Four samples, low byte first: 34 12 is 0x1234, FF FF is -1, 00 80 is 0x8000 or -32768, and
    // FF 7F is 32767. The last two are the ends of the range, where a wrong sign or byte order
    // shows.
    const unsigned char bytes[] = {0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F};
    sdr.sendTo(listener->port(), bytes, sizeof bytes);
    ASSERT_TRUE(waitFor([&] { return chain.available() == 4; }));
    std::int16_t samples[4];
    chain.read(samples, 4);
    EXPECT_EQ(samples[0], 0x1234);
    EXPECT_EQ(samples[1], -1);
    EXPECT_EQ(samples[2], -32768);
    EXPECT_EQ(samples[3], 32767);
}

TEST(UdpAudioListener, DropsTheStreamWhileDisabledAndClosesCleanly) {
    InputChain chain;
    chain.prepare(48000.0);
    auto listener = UdpAudioListener::create(0, true, chain);
    ASSERT_NE(listener, nullptr);
    const int port = listener->port();
    LoopbackSocket sdr;
    const auto bytes = littleEndian(std::vector<std::int16_t>(100, 5));
    sdr.sendTo(port, bytes.data(), bytes.size());
    // Enabling has to wait for this count: a datagram still unread in the socket could otherwise
    // be taken after the switch and spoil the count of 100 below.
    ASSERT_TRUE(waitFor([&] { return listener->ignoredDatagrams() == 1; }));
    EXPECT_EQ(chain.available(), 0u) << "the datagram sent while disabled was dropped";
    listener->setEnabled(true);
    sdr.sendTo(port, bytes.data(), bytes.size());
    ASSERT_TRUE(waitFor([&] { return chain.available() == 100; }));

    listener.reset();
    // The port is free again at once.
    auto again = UdpAudioListener::create(port, true, chain);
    EXPECT_NE(again, nullptr);
}

TEST(UdpAudioListener, RefusesPortsOutOfRangeOrTaken) {
    InputChain chain;
    // The values just outside the 16-bit port range. Port 0 is not among them, as it asks for any
    // free port.
    EXPECT_EQ(UdpAudioListener::create(-1, true, chain), nullptr);
    EXPECT_EQ(UdpAudioListener::create(65536, true, chain), nullptr);
    LoopbackSocket taken;
    EXPECT_EQ(UdpAudioListener::create(taken.port(), true, chain), nullptr);
}

TEST(UdpCommand, SendsExactlyTheBytesGivenAsOneDatagram) {
    LoopbackSocket sdr;
    const char command[] = "03staud:1"; // sent with its NUL, as the program does
    // sizeof counts the closing NUL, so 10 bytes go out for 9 characters.
    ASSERT_TRUE(sendUdpCommand(command, sizeof command, sdr.port()));
    const std::vector<unsigned char> datagram = sdr.receive();
    ASSERT_EQ(datagram.size(), sizeof command);
    EXPECT_EQ(std::memcmp(datagram.data(), command, sizeof command), 0);

    // Bytes beyond the text, a NUL inside: all go as they are.
    const char binary[] = {'o', 'f', 'r', 'e', 'q', ':', 0, '\xFF', 1};
    ASSERT_TRUE(sendUdpCommand(binary, sizeof binary, sdr.port()));
    const std::vector<unsigned char> second = sdr.receive();
    ASSERT_EQ(second.size(), sizeof binary);
    // Compared as raw bytes, since a string comparison would stop at the NUL in the middle.
    EXPECT_EQ(std::memcmp(second.data(), binary, sizeof binary), 0);
}

TEST(UdpCommand, RefusesWhatCannotBeOneDatagramToThisMachine) {
    LoopbackSocket sdr;
    const char text[] = "vrxct:0";
    EXPECT_FALSE(sendUdpCommand(nullptr, 8, sdr.port()));
    EXPECT_FALSE(sendUdpCommand(text, 0, sdr.port()));
    EXPECT_FALSE(sendUdpCommand(text, -1, sdr.port()));
    // One byte over the largest UDP payload over IPv4, 65,507. The text holds only 8 bytes, so
    // this must be refused by the length alone, before anything is read.
    EXPECT_FALSE(sendUdpCommand(text, 65508, sdr.port()));
    EXPECT_FALSE(sendUdpCommand(text, sizeof text, 0));
    EXPECT_FALSE(sendUdpCommand(text, sizeof text, 65536));
    // A command sent next arrives first: none of the refused ones went out before it.
    ASSERT_TRUE(sendUdpCommand(text, sizeof text, sdr.port()));
    EXPECT_EQ(sdr.receive().size(), sizeof text) << "nothing was sent before it";
}

TEST(AudioEngineStream, TheDecoderGetsTheStreamOnlyWhileStreamingIsOn) {
    AudioEngine engine(std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::Manual));
    ASSERT_TRUE(engine.createUdpAudioListener(0, 1));
    const int port = engine.udpListenerPort();
    ASSERT_GT(port, 0);
    LoopbackSocket sdr;
    // A constant level, so the input volume reads exactly 12000 once the datagram has been
    // processed. It merely happens to equal the sample rate set below.
    const auto bytes = littleEndian(std::vector<std::int16_t>(960, 12000));
    std::vector<std::int16_t> out(10000);
    double rate = 0.0;

    sdr.sendTo(port, bytes.data(), bytes.size()); // streaming is off: dropped
    ASSERT_TRUE(waitFor([&] { return engine.udpListener()->ignoredDatagrams() == 1; }));
    EXPECT_EQ(engine.readInput(out.data(), out.size(), rate), 0u);

    engine.setStreamingStatus(3, 12000);
    sdr.sendTo(port, bytes.data(), bytes.size());
    ASSERT_TRUE(waitFor([&] { return engine.currentInputVolume() == 12000; }));
    std::size_t got = 0;
    // The samples may come in several parts, so each read continues where the last one ended. The
    // extra evaluation reads again after the 960th sample, so the exact count below also shows
    // that nothing from the dropped datagram followed.
    ASSERT_TRUE(waitFor([&] {
        got += engine.readInput(out.data() + got, out.size() - got, rate);
        return got >= 960;
    }));
    EXPECT_EQ(got, 960u);
    EXPECT_EQ(rate, 12000.0);

    // A rate outside 8,000..192,000 keeps the last good one.
    engine.setStreamingStatus(1, 0);
    sdr.sendTo(port, bytes.data(), bytes.size());
    got = 0;
    ASSERT_TRUE(waitFor([&] {
        got += engine.readInput(out.data() + got, out.size() - got, rate);
        return got >= 960;
    }));
    EXPECT_EQ(rate, 12000.0);

    // A second listener replaces the first; closing twice is harmless.
    ASSERT_TRUE(engine.createUdpAudioListener(port, 1));
    // The same port is asked for while the first listener still has it, and the replacement must
    // get it with the number unchanged.
    EXPECT_EQ(engine.udpListenerPort(), port);
    engine.closeUdpAudioListener();
    engine.closeUdpAudioListener();
    // Port 0 stands for no listener.
    EXPECT_EQ(engine.udpListenerPort(), 0);
}

} // namespace
} // namespace sstv::audio
