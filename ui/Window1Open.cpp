// The main window's opening: its layout tidied, the station's subsystems opened (the station knows
// their order), then what belongs to the window itself: its appearance, its frame and the notice
// about a damaged preferences file.
#include "Window1.h"
#include "DarkAppearance.h"

#include <QMessageBox>

namespace {

// A control moved into another container keeps its place in the window.
void moveInto(QWidget* control, QWidget* container) {
    const QPoint inWindow = control->mapTo(control->window(), QPoint(0, 0));
    const bool visible = !control->isHidden();
    control->setParent(container);
    control->move(container->mapFrom(container->window(), inWindow));
    control->setVisible(visible);
}

} // namespace

void Window1::Event_Open() {
    tidyLayout();
    parts_->open();
    // The stored frame is kept, never applied: the window stays where the platform put it.
    if (services_->darkMode) {
        appearance::whitenLabels(*this);
    }
    if (const QString notice = services_->takePrefsNotice ? services_->takePrefsNotice() : QString();
        !notice.isEmpty()) {
        // Once, in a box that stays until it is closed: a status line would lose it to the next
        // picture before anyone read which settings went back to their defaults. Window modal, so
        // the station starts and receives meanwhile.
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Settings"), notice, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void Window1::tidyLayout() {
    // The CI-V radio panel stays hidden: no radio object is ever made. Its baud menu keeps its
    // design row "9600", the PTT port's speed.
    for (QWidget* control : std::initializer_list<QWidget*>{CheckBoxEnableCiV,
                                                            Label24,
                                                            Label25,
                                                            Label26,
                                                            Label27,
                                                            Label28,
                                                            Label29,
                                                            Label30,
                                                            Label31,
                                                            Label32,
                                                            PopupMenuSerialBaud,
                                                            TextFieldRadioIDHex,
                                                            TextFieldOurIDHex,
                                                            PopupFreqBytes,
                                                            TextFieldFreq,
                                                            PopupMenuRadioMode,
                                                            PushButtonSetFreq,
                                                            PopupMenuFilter,
                                                            PushButtonClearCiv,
                                                            ListboxCiv}) {
        control->hide();
    }
    // The plain rectangles' controls move into the group boxes around them, then the rectangles go.
    for (QWidget* control : std::initializer_list<QWidget*>{VolumeProgressBar, InputGainSlider}) {
        moveInto(control, GroupBox1);
    }
    Rectangle1->hide();
    for (QWidget* control : std::initializer_list<QWidget*>{
             Label2, Label3, Label4, ThresholdLabel, ThresholdSlider, SkewLabel, SkewSlider, OffsetLabel,
             OffsetSlider, HalfOffsetBevelButton, x20SkewBevelButton, ResetOffsetPushButton,
             ResetSkewPushButton, ResetThresholdPushButton, AutoSkewCheckBox, AutoOffsetCheckBox}) {
        moveInto(control, GroupBox2);
    }
    Rectangle2->hide();
    for (QWidget* control : std::initializer_list<QWidget*>{OutputVolumeProgressBar, OutputVolumeSlider}) {
        moveInto(control, GroupBox3);
    }
    Rectangle3->hide();
}
