// The CI-V group of the Setup page: the enable box, the two addresses, the frequency with its byte
// count and "Set", the mode and filter menus, and the log list with "Clear".
//
// The station makes no radio object, so civRadio stays empty and the group hidden: every handler
// but "Clear" then does nothing. A test, or a later station, attaches a radio with attachRadio.
#pragma once

#include "transmit/CivClass.h"

#include <QString>
#include <memory>

namespace transmit {

struct TransmitControls;

class CivControl final : public CivLog {
public:
    explicit CivControl(const TransmitControls& controls);
    ~CivControl() override;
    CivControl(const CivControl&) = delete;
    CivControl& operator=(const CivControl&) = delete;

    // The radio object, logging into the list; none in the station.
    std::unique_ptr<CivClass> civRadio;
    // Makes the radio object. It has no port and no addresses until the serial choice or an address
    // field gives them.
    CivClass& attachRadio();

    // ---- Handlers
    void CheckBoxEnableCiV_Action();
    void TextFieldRadioIDHex_TextChange();
    void TextFieldOurIDHex_TextChange();
    // Return or line feed sends the frequency; the key always reaches the field.
    bool TextFieldFreq_KeyDown(const QString& key);
    void PushButtonSetFreq_Action();
    void PopupMenuRadioMode_Change();
    void PopupMenuFilter_Change();
    void PushButtonClearCiv_Action();

    // ---- What the poll and the serial port choices call
    // Every poll tick: the radio's own tick.
    void CheckSerial();
    // The serial choice opened a port (the PTT port), or none: the radio writes and reads there,
    // with the addresses of the two fields. The baud choice hands the addresses again.
    void serialPortOpened(std::weak_ptr<SerialPort> port);
    void baudApplied();

    void addRow(const QString& row) override;

private:
    void SetIDs();
    void SetFreq();
    void SetMode();

    const TransmitControls& controls_;
};

} // namespace transmit
