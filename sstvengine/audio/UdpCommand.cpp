/*
 * Checks the arguments, then opens a socket for this one datagram, sends it over loopback and
 * closes the socket, so nothing is kept between calls.
 */
#include "audio/UdpCommand.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sstv::audio {

namespace {
// The IPv4 limit: 65535 less 20 bytes of IP header and 8 of UDP header.
constexpr std::int64_t kMaxUdpPayload = 65507;
}

bool sendUdpCommand(const char* bytes, std::int64_t length, std::int64_t port) {
    if (bytes == nullptr || length < 1 || length > kMaxUdpPayload || port < 1 || port > 65535) {
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const ssize_t sent = ::sendto(fd, bytes, static_cast<std::size_t>(length), 0,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    // A failed send gives -1, which no accepted length equals.
    return sent == length;
}

} // namespace sstv::audio
