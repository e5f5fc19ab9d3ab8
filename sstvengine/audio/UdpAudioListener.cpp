#include "audio/UdpAudioListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace sstv::audio {

namespace {

void closeQuietly(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

// The kernel's running count of datagrams it dropped on the socket before this one, when it says.
bool droppedBefore(msghdr& message, std::uint32_t& count) {
#ifdef SO_RXQ_OVFL
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_RXQ_OVFL &&
            c->cmsg_len >= CMSG_LEN(sizeof count)) {
            std::memcpy(&count, CMSG_DATA(c), sizeof count);
            return true;
        }
    }
#endif
    (void)message;
    (void)count;
    return false;
}

} // namespace

std::unique_ptr<UdpAudioListener> UdpAudioListener::create(int port, bool loopbackOnly, InputSink& sink) {
    if (port < 0 || port > 65535) {
        return nullptr;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        return nullptr;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Room for a few seconds of stream in the kernel while the thread is
    // descheduled; the system may grant less.
    const int receiveBuffer = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
#ifdef SO_RXQ_OVFL
    // Each datagram then carries the count of those dropped before it.
    const int countDrops = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_RXQ_OVFL, &countDrops, sizeof countDrops);
#endif

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closeQuietly(fd);
        return nullptr;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);

    int wake[2];
    if (::pipe(wake) != 0) {
        closeQuietly(fd);
        return nullptr;
    }
    ::fcntl(wake[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(wake[1], F_SETFD, FD_CLOEXEC);
    std::unique_ptr<UdpAudioListener> listener(
        new UdpAudioListener(fd, wake[0], wake[1], ntohs(address.sin_port), sink));
    listener->thread_ = std::thread([raw = listener.get()] { raw->run(); });
    return listener;
}

UdpAudioListener::UdpAudioListener(int socket, int wakeRead, int wakeWrite, int port, InputSink& sink)
    : socket_(socket), wakeRead_(wakeRead), wakeWrite_(wakeWrite), port_(port), sink_(sink) {}

UdpAudioListener::~UdpAudioListener() {
    const char stop = 1;
    while (::write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    closeQuietly(socket_);
    closeQuietly(wakeRead_);
    closeQuietly(wakeWrite_);
}

void UdpAudioListener::setEnabled(bool enabled) {
    std::lock_guard lock(deliveryMutex_);
    enabled_.store(enabled, std::memory_order_release);
}

void UdpAudioListener::run() {
    // One byte more than the largest datagram taken, so that a longer one is
    // seen as truncated and dropped.
    std::vector<unsigned char> datagram(kMaxDatagramBytes + 1);
    std::vector<std::int16_t> samples(kMaxDatagramBytes / 2);
    pollfd watched[2] = {{socket_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(std::uint32_t))];
    std::uint32_t dropsSeen = 0;
    std::uint64_t lost = 0; // dropped since the last datagram handed on
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (watched[1].revents != 0) {
            return;
        }
        if ((watched[0].revents & POLLIN) == 0) {
            continue;
        }
        iovec part{datagram.data(), datagram.size()};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t received = ::recvmsg(socket_, &message, MSG_DONTWAIT);
        if (received < 0) {
            continue; // EAGAIN, EINTR, or an ICMP error reported on the socket
        }
        const auto bytes = static_cast<std::size_t>(received);
        if (std::uint32_t drops = dropsSeen; droppedBefore(message, drops)) {
            lost += drops - dropsSeen; // the count wraps, and the difference with it
            dropsSeen = drops;
        }
        if (bytes == 0 || bytes % 2 != 0 || bytes > kMaxDatagramBytes ||
            (message.msg_flags & MSG_TRUNC) != 0) {
            rejected_.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        std::lock_guard lock(deliveryMutex_);
        if (!enabled_.load(std::memory_order_acquire)) {
            ignored_.fetch_add(1, std::memory_order_relaxed);
            lost = 0; // nobody listened to what was lost
            continue;
        }
        if (lost > 0) {
            // A hole in the stream before this datagram: one break, however many were dropped.
            lostDatagrams_.fetch_add(lost, std::memory_order_relaxed);
            lostSamples_.fetch_add(lost * (bytes / 2), std::memory_order_relaxed);
            sink_.noteOverrun();
            lost = 0;
        }
        const std::size_t count = bytes / 2;
        for (std::size_t i = 0; i < count; ++i) {
            samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(datagram[2 * i]) |
                                                   (static_cast<std::uint16_t>(datagram[2 * i + 1]) << 8));
        }
        sink_.consumeInput(samples.data(), count);
        accepted_.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace sstv::audio
