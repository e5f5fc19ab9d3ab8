/*
 * Carries stored preferences into the main window's controls through a numbered table of small
 * functions. applyRows selects a range of numbers and runs the matching rows; a typical row
 * converts its value to text, a slider position or a pop-up row and sets one control, and a few
 * also call the receive tuning directly. The table is built once and holds neither window nor
 * application, since both are passed to each row. The pop-up and text helpers raise the change
 * handler even when the control already shows the stored value, so dependent controls follow at
 * each opening.
 */
#include "StoredSettings.h"

#include "Window1.h"
#include "app/App.h"
#include "app/Station.h"
#include "app/core/NumberFormat.h"
#include "menus/MainMenuBar.h"
#include "receive/panel/ReceivePanel.h"
#include "widgets/ControlEvents.h"
#include "widgets/ControlValue.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

namespace stored_settings {

QString realAsText(double value) {
    // The shortest digits that read back as the same double, so 0.1 gives 0.1 and not a long
    // expansion. The 'g' format may use an exponent for very large or very small values.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString limitAsText(double value) {
    // The comparison is exact: a tiny limit such as 0.001 is still shown, and only zero leaves the
    // field empty.
    return value == 0.0 ? QString() : realAsText(value);
}

QString integerAsText(std::int64_t value) {
    return QString::number(value);
}

int outputVolumeSliderValue(double volume) {
    // 0.75 gives 750. There is no range check here, so a stored 1.2 gives 1200.
    return int(TruncateToInteger(volume * 1000.0));
}

int callDelaySliderValue(double seconds) {
    // 0.5 seconds gives 5 - 1 = 4 and 0.1 seconds gives 0, so position n stands for (n + 1) / 10
    // seconds. A stored 0 gives -1, as nothing here limits the result.
    return int(TruncateToInteger(seconds * 10.0 - 1.0));
}

int popupRow(std::int64_t stored, int rowCount) {
    if (rowCount <= 0) {
        return -1;
    }
    // The range is tested on the 64-bit value before it is narrowed, so a huge stored number
    // cannot wrap round into a valid row. With 4 rows, 3 stays 3, while 4 and -1 both become 0.
    return stored >= 0 && stored < rowCount ? int(stored) : 0;
}

namespace {

using ControlValue::setChecked;
using ControlValue::setValue;

// Pop-up menus and text fields raise their change handler only on a real change; the opening
// raises it also when the stored value is what the control already shows (a fixed pop-up on its
// design row, a limit field left empty), so that every setting passes through its handler and the
// controls that depend on it follow.
void raise(QObject* control, ControlEvent event) {
    // A control for which no ControlEvents is found is passed over without an error.
    if (ControlEvents* events = ControlEvents::find(control)) {
        events->raise(event);
    }
}

void setStoredRow(QComboBox* menu, std::int64_t stored) {
    const int row = popupRow(stored, menu->count());
    // An empty menu gives row -1, and its currentIndex is -1 too; the row >= 0 test keeps that
    // match from raising a change for a row that does not exist.
    if (row >= 0 && menu->currentIndex() == row) {
        raise(menu, ControlEvent::Change);
    } else {
        // A different row is a real change, for which setRow raises the handler itself; raising it
        // here as well would run the handler twice.
        ControlValue::setRow(menu, row);
    }
}

void setText(QLineEdit* field, const QString& text) {
    // Same split as for pop-ups: equal text needs the event raised by hand, different text raises
    // it through setText. A stored limit of 0 meeting an empty field takes the first branch.
    if (field->text() == text) {
        raise(field, ControlEvent::TextChange);
    } else {
        ControlValue::setText(field, text);
    }
}

// Keep the rows in ascending number order: applyRows walks the table as it stands and does not
// sort it. The functions capture nothing, so the table can outlive any window. The setting name is
// a label that no code here looks up.
std::vector<Row> buildRows() {
    return {
        {1, "prefsResetSkewNewImage",
         [](Window1& w, App& a) { setChecked(w.CheckBoxResetSkewNewImage, a.prefsResetSkewNewImage); }},
        {2, "prefsAutoSkew",
         [](Window1& w, App& a) {
             setChecked(w.AutoSkewCheckBox, a.prefsAutoSkew);
             // Called besides setting the box, so the tuning receives the value without depending
             // on the box's handler. Row 3 does the same for the automatic offset.
             w.station().receive().tuning().SetAutoSkew(a.prefsAutoSkew);
         }},
        {3, "prefsAutoOffset",
         [](Window1& w, App& a) {
             setChecked(w.AutoOffsetCheckBox, a.prefsAutoOffset);
             w.station().receive().tuning().SetAutoOffset(a.prefsAutoOffset);
         }},
        {4, "prefsAutoSave", [](Window1& w, App& a) { setChecked(w.AutoSaveCheckBox, a.prefsAutoSave); }},
        {5, "prefsDefaultThreshold",
         [](Window1& w, App& a) {
             const double threshold = double(a.prefsDefaultThreshold);
             // The value and its slider are set by separate calls with the same number, the value
             // first; rows 6 and 7 follow this order for skew and offset.
             w.station().receive().tuning().SetThreshold(threshold);
             w.station().receive().tuning().SetThresholdSlider(threshold);
         }},
        {6, "prefsDefaultSkew",
         [](Window1& w, App& a) {
             const double skew = a.prefsDefaultSkew;
             w.station().receive().tuning().SetSkew(skew);
             w.station().receive().tuning().SetSkewSlider(skew);
         }},
        {7, "prefsDefaultOffset",
         [](Window1& w, App& a) {
             const double offset = a.prefsDefaultOffset;
             w.station().receive().tuning().SetOffset(offset);
             w.station().receive().tuning().SetOffsetSlider(offset);
         }},
        {8, "prefsSaveFormat",
         [](Window1& w, App& a) { setStoredRow(w.SaveFormatPopupMenu, a.prefsSaveFormat); }},
        {9, "prefsJpegQuality",
         [](Window1& w, App& a) { setText(w.JpegQualityTextField, integerAsText(a.prefsJpegQuality)); }},
        {10, "prefsLastSstvMode",
         [](Window1& w, App& a) { setStoredRow(w.SstvModePopupMenu, a.prefsLastSstvMode); }},
        {11, "prefsLastSstvTransmitMode",
         [](Window1& w, App& a) { setStoredRow(w.SstvModeTransmitPopupMenu, a.prefsLastSstvTransmitMode); }},
        {12, "prefsAutoMode", [](Window1& w, App& a) { setChecked(w.AutoModeCheckBox, a.prefsAutoMode); }},
        {13, "prefsAutoReceive",
         [](Window1& w, App& a) { setChecked(w.AutoReceiveCheckBox, a.prefsAutoReceive); }},
        {14, "prefsTxPPM", [](Window1& w, App& a) { setText(w.TextFieldTxPPM, realAsText(a.prefsTxPPM)); }},
        {15, "sstvModesToNotDetect", [](Window1& w, App&) { w.station().receive().modes().SetDontDecodeModes(); }},
        {16, "prefsOutputVolume",
         [](Window1& w, App& a) {
             setValue(w.OutputVolumeSlider, outputVolumeSliderValue(a.prefsOutputVolume));
         }},
        {17, "prefsCallSign", [](Window1& w, App& a) { setText(w.CallsignTextField, a.prefsCallSign); }},
        {18, "prefsSendCallAfterImage",
         [](Window1& w, App& a) { setChecked(w.CheckBoxSendCallAfterImage, a.prefsSendCallAfterImage); }},
        {19, "prefsCwWPM", [](Window1& w, App& a) { setText(w.TextFieldWPM, integerAsText(a.prefsCwWPM)); }},
        {20, "prefsInvertScrollWheelPolarity",
         [](Window1& w, App& a) {
             setChecked(w.InvertScrollWheelPolarityCheckBox, a.prefsInvertScrollWheelPolarity);
         }},
        {21, "callsignDelay",
         [](Window1& w, App& a) { setValue(w.SliderCallDelay, callDelaySliderValue(a.callsignDelay)); }},
        {22, "prefsDtrRts", [](Window1& w, App& a) { setStoredRow(w.DtrRtsPopupMenu, a.prefsDtrRts); }},
        {23, "prefsUdpStatusPort",
         [](Window1& w, App& a) { setText(w.TextFieldUdpStatusPort, integerAsText(a.prefsUdpStatusPort)); }},
        {24, "prefsMaximumAutoSkew",
         [](Window1& w, App& a) { setText(w.TextFieldMaxAutoSkew, limitAsText(a.prefsMaximumAutoSkew)); }},
        {25, "prefsMinimumAutoSkew",
         [](Window1& w, App& a) { setText(w.TextFieldMinAutoSkew, limitAsText(a.prefsMinimumAutoSkew)); }},
        {26, "prefsMaximumAutoOffset",
         [](Window1& w, App& a) {
             setText(w.TextFieldMaxAutoOffset, limitAsText(a.prefsMaximumAutoOffset));
         }},
        {27, "prefsMinimumAutoOffset",
         [](Window1& w, App& a) {
             setText(w.TextFieldMinAutoOffset, limitAsText(a.prefsMinimumAutoOffset));
         }},
        {28, "prefsMaxNoiseToSave",
         [](Window1& w, App& a) { setText(w.TextFieldMaxNoiseToSave, realAsText(a.prefsMaxNoiseToSave)); }},
        {29, "prefsNoiseToAbort",
         [](Window1& w, App& a) { setText(w.TextFieldNoiseToAbort, realAsText(a.prefsNoiseToAbort)); }},
        {30, "prefsPercentToCheck",
         [](Window1& w, App& a) { setText(w.TextFieldPercentToCheck, realAsText(a.prefsPercentToCheck)); }},
        {31, "prefsNoiseThreshold",
         [](Window1& w, App& a) {
             setText(w.TextFieldNoiseThreshold, integerAsText(a.prefsNoiseThreshold));
         }},
        {32, "prefsAppendNoiseToFilename",
         [](Window1& w, App& a) {
             setChecked(w.CheckBoxAppendNoiseToSavedFilename, a.prefsAppendNoiseToFilename);
         }},
        {33, "prefsAdaptiveFilter",
         [](Window1& w, App& a) {
             // Only the value 1 switches adaptive filtering on; any other leaves the button up and
             // sends nothing.
             if (a.prefsAdaptiveFilter == 1) {
                 ControlValue::setDown(w.AdaptiveFilterBevelButton, true);
             }
         }},
        {34, "prefsAutoSwitchGalleryReceive",
         [](Window1&, App& a) {
             // A check mark set from code raises nothing.
             a.mainMenuBar()
                 .item(QStringLiteral("EditAutoSwitchToFromGallery"))
                 ->setChecked(a.prefsAutoSwitchGalleryReceive);
         }},
        {35, "prefsFtpMode", [](Window1& w, App& a) { setStoredRow(w.PopupMenuFtpUpload, a.prefsFtpMode); }},
        {36, "prefsFtpN",
         [](Window1& w, App& a) { setText(w.TextFieldFtpUploadN, integerAsText(a.prefsFtpN)); }},
        {37, "prefsFtpUsername",
         [](Window1& w, App& a) { setText(w.TextFieldFtpUsername, a.prefsFtpUsername); }},
        {38, "prefsFtpPassword",
         [](Window1& w, App& a) { setText(w.TextFieldFtpPassword, a.prefsFtpPassword); }},
        {39, "prefsFtpUrl", [](Window1& w, App& a) { setText(w.TextFieldFtpUrl, a.prefsFtpUrl); }},
        {40, "prefsftpSftp", [](Window1& w, App& a) { setChecked(w.CheckBoxSFTP, a.prefsftpSftp); }},
    };
}

} // namespace

const std::vector<Row>& rows() {
    // Built at the first call and shared from then on, so the returned reference may be kept until
    // the program ends.
    static const std::vector<Row> table = buildRows();
    return table;
}

void applyRows(Window1& window, App& app, int first, int last) {
    for (const Row& row : rows()) {
        // Compares row numbers, not positions in the table: first 5 and last 7 apply threshold,
        // skew and offset. A first above last applies nothing. Nothing is caught here, so an
        // exception from one row leaves the later rows unapplied.
        if (row.number >= first && row.number <= last) {
            row.apply(window, app);
        }
    }
}

} // namespace stored_settings
