// Commands to the SDR program: one datagram each, always to this machine.
#pragma once

#include <cstdint>

namespace sstv::audio {

// Sends `length` bytes as one datagram to 127.0.0.1:port. False for a null
// pointer, a length outside 1..65507, a port outside 1..65535 or a failed send.
bool sendUdpCommand(const char* bytes, std::int64_t length, std::int64_t port);

} // namespace sstv::audio
