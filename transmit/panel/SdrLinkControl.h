// The Setup page's controls of the link to an SDR program: the "Use SDRuno Plugin" and "Loopback"
// boxes, which store the options and start the link's listening, and the SSTV frequency menu, which
// tunes the program. The link itself (transmit/SdrLink) is transmit's core, which the station owns.
#pragma once

#include "transmit/SdrLink.h"

class QCheckBox;
class QComboBox;
struct TransmitSettings;

namespace transmit {

struct TransmitControls;

class SdrLinkControl {
public:
    // settings: what the boxes show and change; link: the station's link to the SDR program, which
    // reads the same settings. Both outlive the control.
    SdrLinkControl(const TransmitControls& controls, TransmitSettings& settings, SdrLink& link);
    SdrLinkControl(const SdrLinkControl&) = delete;
    SdrLinkControl& operator=(const SdrLinkControl&) = delete;

    // ---- Handlers
    void CheckBoxUnoPlugin_Open();
    void CheckBoxUnoPlugin_Action();
    void PopupMenuSstvFreqs_Open();
    void PopupMenuSstvFreqs_Change();
    void CheckBoxLoopback_Open();
    void CheckBoxLoopback_Action();

private:
    QCheckBox* CheckBoxUnoPlugin_;
    QCheckBox* CheckBoxLoopback_;
    QComboBox* PopupMenuSstvFreqs_;
    TransmitSettings& settings_;
    SdrLink& link_;
};

} // namespace transmit
