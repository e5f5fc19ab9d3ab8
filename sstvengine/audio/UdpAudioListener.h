// The SDR program's audio stream over UDP.
//
// Wire format: each datagram carries 16-bit signed little-endian mono PCM
// samples, nothing else, at the rate the engine is told with the streaming
// status. Datagrams that are empty, of odd length or longer than
// kMaxDatagramBytes are dropped whole. The socket thread hands every good
// datagram to a sink (an InputChain, whose ring buffers bursts for the
// decoder) while the listener is enabled, and drops them while it is not.
//
// The kernel holds what arrives while the socket thread waits for a
// processor, up to the socket's buffer (on Linux at most net.core.rmem_max,
// about a second of 44.1 kHz audio by default); beyond that it drops
// datagrams. It counts them (SO_RXQ_OVFL), and the listener tells the sink
// of each loss as the device's overrun would be, so a picture received with
// a hole in its sound says so.
#pragma once

#include "audio/AudioBackend.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace sstv::audio {

class UdpAudioListener {
public:
    static constexpr std::size_t kMaxDatagramBytes = 32768;

    // Binds UDP `port` (0: any free port, see port()) on 127.0.0.1 when
    // loopbackOnly, else on every interface, and starts the socket thread.
    // Null when the port is out of range or cannot be bound. sink must
    // outlive the listener.
    static std::unique_ptr<UdpAudioListener> create(int port, bool loopbackOnly, InputSink& sink);
    ~UdpAudioListener(); // stops the thread and closes the socket
    UdpAudioListener(const UdpAudioListener&) = delete;
    UdpAudioListener& operator=(const UdpAudioListener&) = delete;

    int port() const { return port_; }
    // When this returns, no datagram is being handed to the sink, so the
    // sink may be prepared anew before enabling again.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_.load(std::memory_order_acquire); }

    std::uint64_t acceptedDatagrams() const { return accepted_.load(); }
    std::uint64_t rejectedDatagrams() const { return rejected_.load(); }
    std::uint64_t ignoredDatagrams() const { return ignored_.load(); } // good, but arrived while disabled
    // Datagrams the kernel dropped for want of room while the listener was enabled, and the samples
    // they held (taken as long as the datagram that came after them).
    std::uint64_t lostDatagrams() const { return lostDatagrams_.load(); }
    std::uint64_t lostSamples() const { return lostSamples_.load(); }

private:
    UdpAudioListener(int socket, int wakeRead, int wakeWrite, int port, InputSink& sink);
    void run();

    int socket_;
    int wakeRead_;
    int wakeWrite_;
    int port_;
    InputSink& sink_;
    std::mutex deliveryMutex_; // held by the socket thread while it feeds the sink
    std::atomic<bool> enabled_{false};
    std::atomic<std::uint64_t> accepted_{0};
    std::atomic<std::uint64_t> rejected_{0};
    std::atomic<std::uint64_t> ignored_{0};
    std::atomic<std::uint64_t> lostDatagrams_{0};
    std::atomic<std::uint64_t> lostSamples_{0};
    std::thread thread_;
};

} // namespace sstv::audio
