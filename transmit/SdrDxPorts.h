// The UDP ports of the conversation with the SDR program's plug-in. The program uses the plug-in's
// fixed numbers; tests give free ones, so no test meets a real SDR program or another test.
#pragma once

#include <cstdint>

namespace transmit {

struct SdrDxPorts {
    std::int64_t replies = 58283;  // the link listens here for the program's replies
    std::int64_t commands = 58284; // the program listens here for our commands
    std::int64_t audio = 58286;    // the engine listens here for the program's audio stream
    // The ports of a link without the plug-in, above 1023 when given by hand. Nothing gives them
    // yet, so without the plug-in there is no link.
    std::int64_t handReplies = 0;
    std::int64_t handCommands = 0;
};

} // namespace transmit
