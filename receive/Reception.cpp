#include "receive/Reception.h"

#include "common/DiagnosticLog.h"
#include "common/ReceiveSettings.h"
#include "engine/SstvEngineApi.h"
#include "engine/SstvStatusClass.h"
#include "receive/ReceiveState.h"

namespace receive {

Reception::Reception(ReceiveState& state, ReceiveSettings& settings, EngineAccess engine,
                     std::unique_ptr<ReceiveNeighbours> neighbours)
    : state_(state), settings_(settings), engine_(std::move(engine)), neighbours_(std::move(neighbours)) {}

Reception::~Reception() = default;

void Reception::useNeighbours(std::unique_ptr<ReceiveNeighbours> neighbours) {
    neighbours_ = std::move(neighbours);
}

const QStringList& Reception::BuildSstvModesList() {
    WriteToSyslogWindow(QStringLiteral("BuildSstvModesList"));
    engine::SstvStatusClass& status = state_.status();
    status.getVisModes();
    // An emptied list has no row; the row given up is stored as the last mode, as any change is.
    if (modeRow_ != -1) {
        modeRow_ = -1;
        settings_.prefsLastSstvMode = -1;
    }
    modeNames_ = status.modeNames();
    return modeNames_;
}

QString Reception::modeName() const {
    return modeRow_ >= 0 && modeRow_ < modeNames_.size() ? modeNames_[modeRow_] : QString();
}

void Reception::selectModeRow(std::int64_t row) {
    const int selected = row >= 0 && row < modeNames_.size() ? int(row) : -1;
    if (selected == modeRow_) {
        return;
    }
    modeRow_ = selected;
    SetSstvMode(selected);
    settings_.prefsLastSstvMode = selected;
    emit modeRowChanged(selected);
}

void Reception::selectEngineMode(std::int64_t modeIndex) {
    if (modeIndex >= 0 && modeIndex < modeNames_.size()) {
        selectModeRow(modeIndex);
    }
}

void Reception::SetSstvMode(std::int64_t row) {
    if (row >= 0) {
        engine().ChangeSstvMode(row);
    }
}

void Reception::StartDecode() {
    if (modeRow_ < 0) {
        return;
    }
    engine().StartSstvDecode(modeRow_);
    neighbours_->SendUdpStatusMessage(QStringLiteral("MANUALRXSTART"));
}

void Reception::StopDecode() {
    engine().StopSstvDecode();
    neighbours_->SendUdpStatusMessage(QStringLiteral("MANUALRXSTOP"));
}

void Reception::SetSstvState(std::int64_t state) {
    engine().SetSstvDecodeState(state);
}

void Reception::setAutoMode(bool on) {
    autoMode_ = on;
    settings_.prefsAutoMode = on;
    engine().SstvAutoMode(on ? 1 : 0);
}

void Reception::setAutoReceive(bool on) {
    autoReceive_ = on;
    settings_.prefsAutoReceive = on;
    engine().SstvAutoReceive(on ? 1 : 0);
}

void Reception::SetDecodingOnOff(bool on) {
    engine().SstvDecodingMode(on ? 1 : 0);
}

} // namespace receive
