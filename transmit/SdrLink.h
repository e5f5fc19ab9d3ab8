// The link to an SDR program through its plug-in: the link object that hears the program's replies,
// the commands that tune the program and switch its receivers' audio streams, and the engine's
// listener for the program's audio. It needs no window: the station opens and closes it, the receive
// side's port sends through it, and the Setup page's boxes (SdrLinkControl) switch it on and tune.
//
// Commands go out only while the plug-in option is on. Switching it off leaves the link as it is:
// replies are still handled and the audio listener stays, but nothing more is sent.
#pragma once

#include "transmit/SdrDxPorts.h"
#include "transmit/SdrDxUDPSocketClass.h"
#include "transmit/SdrLinkNeighbours.h"
#include "transmit/TransmitNeighbours.h"

#include <QString>
#include <memory>

struct TransmitSettings;

namespace transmit {

class SdrLink final : public SdrDxReplies {
public:
    // station: the engine that sends the commands and streams the program's audio; settings: whether
    // the plug-in and its loopback are on, read at each step; neighbours: the receive side's sound
    // input menu and stream. station and settings outlive the link.
    SdrLink(TransmitNeighbours& station, const TransmitSettings& settings, SdrDxPorts ports,
            std::unique_ptr<SdrLinkNeighbours> neighbours);
    ~SdrLink() override;
    SdrLink(const SdrLink&) = delete;
    SdrLink& operator=(const SdrLink&) = delete;

    // Makes the link object (theSdrDxUDPSocket), not listening yet.
    void CreateSdrDxLink();
    // Closes the link's receive socket and, with the plug-in option on, listens again and greets the
    // program ("vrxct:0"); nothing before the link object exists.
    void InitSdrDxInterface();
    // With the plug-in option on, has the engine listen for the program's audio stream.
    void InitAudioUDPInterface();
    // Closes the link's receive socket, when there is a link.
    void CloseSdrDxLink();
    // One command to the program, with its NUL; nothing while the plug-in option is off.
    void SendSdrDxMessage(const QString& text);
    // Tunes the program to a frequency row ("14230 USB"): the frequency, then the sideband.
    void SetSstvFreq(const QString& rowText);

    // ---- What the program's replies change
    void NumberVRX(std::int64_t count) override;
    void setAudioStreamRate(std::int64_t rate) override;

    SdrDxUDPSocketClass* theSdrDxUDPSocket() { return theSdrDxUDPSocket_.get(); }

private:
    QString prefix() const;

    TransmitNeighbours& station_;
    const TransmitSettings& settings_;
    SdrDxPorts ports_;
    std::unique_ptr<SdrLinkNeighbours> neighbours_;
    std::unique_ptr<SdrDxUDPSocketClass> theSdrDxUDPSocket_;
};

} // namespace transmit
