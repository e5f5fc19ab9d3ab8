/*
 * Assembles the receive panel from its parts and offers their commands to the menu. All parts work
 * on one shared context, and through it on the same controls, settings and reception. The status
 * part is also given the tuning part, and the poll is given the status part, whose update ends
 * each tick.
 */
#include "receive/panel/ReceivePanel.h"

#include "common/ReceiveSettings.h"
#include "receive/ReceivedModes.h"
#include "widgets/EventWiring.h"

// Members are initialised in the order the class declares them, whatever the order written here.
// The context must come before the parts, since the decode part already reads its controls while
// it is being constructed.
ReceivePanel::ReceivePanel(const receive::ReceiveControls& controls, QWidget& window,
                           receive::Reception& reception, const StationSettings& stationSettings,
                           std::unique_ptr<receive::ReceiveDialogs> dialogs)
    : context_(window, controls, reception, stationSettings, std::move(dialogs)),
      tuning_(context_), decode_(context_), sound_(context_), status_(context_, tuning_),
      spectrum_(context_), poll_(context_, status_), setup_(context_), modes_(context_),
      audioFiles_(context_) {
    wire(controls.ClearReceivedModesStatisticsPushButton)
        .action(*this, &ReceivePanel::ClearReceivedModesStatisticsPushButton_Action);
}

ReceivePanel::~ReceivePanel() = default;

MenuHandlers ReceivePanel::menuHandlers() {
    using receive::AudioFileControl;
    using receive::DecodeControl;
    using receive::ModesToDetectControl;
    // The handlers refer to parts that are members of this panel, so they must not be called once
    // the panel is gone.
    return {
        menuItem("FileDecodeAudioFile", audioFiles_, &AudioFileControl::_FileDecodeAudioFile_Action),
        menuItem("FileDecodeAudioFileWithAutoStart", audioFiles_,
                 &AudioFileControl::_FileDecodeAudioFileWithAutoStart_Action),
        menuItem("EditStartImageReceive", decode_, &DecodeControl::_EditStartImageReceive_Action),
        menuItem("EditAbortImageReceive", decode_, &DecodeControl::_EditAbortImageReceive_Action),
        menuItem("EditPreviousMode", modes_, &ModesToDetectControl::_EditPreviousMode_Action),
        menuItem("EditNextMode", modes_, &ModesToDetectControl::_EditNextMode_Action),
        menuItem("EditPreviousModeAll", modes_, &ModesToDetectControl::_EditPreviousModeAll_Action),
        menuItem("EditNextModeAll", modes_, &ModesToDetectControl::_EditNextModeAll_Action),
    };
}

void ReceivePanel::ClearReceivedModesStatisticsPushButton_Action() {
    // Empties the same dictionary in the settings that UpdateReceivedModesStatistics counts into.
    context_.settings().receivedModesDict.clear();
}

void ReceivePanel::UpdateReceivedModesStatistics(std::int64_t visCode) {
    receive::countReceivedImage(context_.settings().receivedModesDict, visCode);
}
