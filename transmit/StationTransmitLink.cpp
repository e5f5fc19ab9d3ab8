/*
 * Passes each keying request to the serial line with the DTR or RTS choice read at that moment, so
 * a changed setting applies from the next call.
 */
#include "transmit/StationTransmitLink.h"

#include "common/TransmitSettings.h"

namespace transmit {

StationTransmitLink::StationTransmitLink(TransmitNeighbours& neighbours, const TransmitSettings& settings,
                                         std::shared_ptr<const SerialPorts> ports)
    : neighbours_(neighbours), settings_(settings), line_(std::move(ports)) {}

void StationTransmitLink::SetPtt(bool on) {
    line_.key(on, settings_.prefsDtrRts);
}

} // namespace transmit
