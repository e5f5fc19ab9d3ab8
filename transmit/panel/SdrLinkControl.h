// The link to an SDR program through its plug-in, on the Setup page: the "Use SDRuno Plugin" and
// "Loopback" boxes and the SSTV frequency menu, the link object that hears the program's replies,
// and the commands that tune the program and switch its receivers' audio streams.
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

class QCheckBox;
class QComboBox;
struct TransmitSettings;

namespace transmit {

struct TransmitControls;

class SdrLinkControl final : public SdrDxReplies {
public:
    // settings: what the link's controls show and change; station: the engine that streams the SDR
    // program's audio. Both outlive the control.
    SdrLinkControl(const TransmitControls& controls, TransmitSettings& settings, TransmitNeighbours& station,
                   SdrDxPorts ports);
    ~SdrLinkControl() override;
    SdrLinkControl(const SdrLinkControl&) = delete;
    SdrLinkControl& operator=(const SdrLinkControl&) = delete;

    // The receive control's side of the link; the station connects it before the window opens.
    void useNeighbours(std::unique_ptr<SdrLinkNeighbours> neighbours) { neighbours_ = std::move(neighbours); }

    // ---- Handlers
    void CheckBoxUnoPlugin_Open();
    void CheckBoxUnoPlugin_Action();
    void PopupMenuSstvFreqs_Open();
    void PopupMenuSstvFreqs_Change();
    void CheckBoxLoopback_Open();
    void CheckBoxLoopback_Action();

    // ---- Methods of the main window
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

    QCheckBox* CheckBoxUnoPlugin_;
    QCheckBox* CheckBoxLoopback_;
    QComboBox* PopupMenuSstvFreqs_;
    SdrDxPorts ports_;
    TransmitSettings& settings_;
    TransmitNeighbours& station_;
    std::unique_ptr<SdrLinkNeighbours> neighbours_;
    std::unique_ptr<SdrDxUDPSocketClass> theSdrDxUDPSocket_;
};

} // namespace transmit
