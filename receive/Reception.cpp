/*
 * Passes receive commands on to the engine and keeps the stored settings and the selected mode row
 * in step with them. The accessor given at construction is called anew for each engine call.
 * BuildSstvModesList has to run before a row can be selected, because rows are checked against the
 * names it took from the status snapshot. Rows reported by the engine go through selectModeRow
 * too, so the engine's mode, the stored row and the signal change together.
 */
#include "receive/Reception.h"

#include "common/DiagnosticLog.h"
#include "common/ReceiveSettings.h"
#include "engine/SstvEngineApi.h"
#include "engine/SstvStatusClass.h"
#include "receive/ModesToDetect.h"
#include "receive/ReceiveState.h"
#include "receive/SpectrumView.h"
#include "receive/TuningScale.h"

#include <algorithm>

namespace receive {

// The state and the settings are held by reference and must outlive this object; the neighbours
// are owned.
Reception::Reception(ReceiveState& state, ReceiveSettings& settings, EngineAccess engine,
                     std::unique_ptr<ReceiveNeighbours> neighbours)
    : state_(state), settings_(settings), engine_(std::move(engine)), neighbours_(std::move(neighbours)) {}

Reception::~Reception() = default;

// The previous neighbours are destroyed here, so a reference obtained earlier from neighbours() is
// no longer valid.
void Reception::useNeighbours(std::unique_ptr<ReceiveNeighbours> neighbours) {
    neighbours_ = std::move(neighbours);
}

const QStringList& Reception::BuildSstvModesList() {
    WriteToSyslogWindow(QStringLiteral("BuildSstvModesList"));
    engine::SstvStatusClass& status = state_.status();
    status.getVisModes();
    // An emptied list has no row; the row given up is stored as the last mode, as any change is.
    if (modeRow_ != -1) {
        // Set directly instead of through selectModeRow, which would emit modeRowChanged for the
        // list's own emptying.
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
    // Until the list is built there are no names, so any row counts as none.
    const int selected = row >= 0 && row < modeNames_.size() ? int(row) : -1;
    // Selecting the current row again ends here, so a listener that answers modeRowChanged by
    // selecting the same row causes no loop.
    if (selected == modeRow_) {
        return;
    }
    modeRow_ = selected;
    // The engine and the settings are updated before the signal, so listeners already find the new
    // mode in place. For -1 the engine keeps its former mode, while -1 is still stored.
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

void Reception::SetThreshold(double value) {
    // Two separate conversions of the slider's value: the engine's scale must not end up in the
    // settings.
    engine().SetSstvThreshold(engineThreshold(value));
    settings_.prefsDefaultThreshold = storedThreshold(value);
}

void Reception::SetSkew(double skew) {
    engine().SetSstvSkew(skew);
    settings_.prefsDefaultSkew = skew;
}

void Reception::SetOffset(double milliseconds) {
    engine().SetSstvOffset(milliseconds);
    settings_.prefsDefaultOffset = milliseconds;
}

void Reception::SetAutoSkew(bool on) {
    engine().SetSstvAutoSkew(on ? 1 : 0);
}

void Reception::SetAutoOffset(bool on) {
    engine().SetSstvAutoOffset(on ? 1 : 0);
}

void Reception::SetNoiseRejectionInfo(double noiseToAbort, double percentToCheck, std::int64_t noiseThreshold) {
    engine().SstvSetNoiseRejectionInfo(noiseToAbort, percentToCheck, noiseThreshold);
}

void Reception::SetAdaptiveFiltering(bool on) {
    engine().SstvSetAdaptiveFiltering(on ? 1 : 0);
}

void Reception::SetGreyscale(bool on) {
    engine().SetSstvGreyscale(on ? 1 : 0);
}

// The list is read from the settings at this moment, so a later change to it reaches the engine
// only through another call.
void Reception::SetDontDecodeModes() {
    sendModesNotToDetect(engine(), settings_.sstvModesToNotDetect);
}

std::int64_t Reception::inputLevel() const {
    // Readings outside the range are pinned to its ends: -5 gives 0 and 40000 gives 32767.
    return std::clamp<std::int64_t>(engine().GetCurrentInputVolume(), 0, 32767);
}

void Reception::fetchSpectrum(std::int64_t columns) {
    std::vector<double>& levels = state_.spectrumDbBuf;
    if (levels.empty()) {
        return;
    }
    // The engine writes straight into the buffer, so the count is capped at its size: 5,000
    // columns asked of 4,096 levels fetch 4,096.
    engine().GetSstvSpectrum(std::min<std::int64_t>(columns, std::int64_t(levels.size())), kSpectrumLowHz,
                             kSpectrumHighHz, kSpectrumMinDb, kSpectrumMaxDb, levels.data());
}

std::unique_ptr<AudioFileReader> Reception::readAudioFile(AudioFileReader::Request request) {
    return std::make_unique<AudioFileReader>(engine(), std::move(request));
}

Mp3Conversion Reception::convertMp3ToWave(const QString& file) {
    // The namespace is needed: the plain name would find this member function instead of the free
    // one that takes the engine.
    return receive::convertMp3ToWave(engine(), file);
}

void Reception::close() {
    WriteToSyslogWindow(QStringLiteral("CloseUdpAudioListener"));
    engine().CloseUdpAudioListener();
    sound_.close();
}

} // namespace receive
