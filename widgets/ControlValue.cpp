#include "widgets/ControlValue.h"

#include "widgets/ControlEvents.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QtGlobal>

namespace {
void raiseOn(QObject* control, ControlEvent event) {
    if (ControlEvents* events = ControlEvents::find(control)) {
        events->raise(event);
    }
}
} // namespace

namespace ControlValue {

void setChecked(QCheckBox* box, bool checked) {
    if (box->isChecked() == checked) {
        raiseOn(box, ControlEvent::Action); // Qt stays silent when nothing changes
    } else {
        box->setChecked(checked); // toggled raises the Action
    }
}

void setValue(QAbstractSlider* slider, int value) {
    const int bounded = qBound(slider->minimum(), value, slider->maximum());
    if (slider->value() == bounded) {
        raiseOn(slider, ControlEvent::ValueChanged);
    } else {
        slider->setValue(bounded); // valueChanged raises the handler
    }
}

void setRow(QComboBox* menu, int row) {
    menu->setCurrentIndex(row); // signals only a real change of row
}

void setText(QLineEdit* field, const QString& text) {
    field->setText(text); // signals only a real change of text
}

void setDown(QToolButton* button, bool down) {
    if (button->isCheckable()) {
        button->setChecked(down); // toggled raises the Action on a real change
    } else if (button->isDown() != down) {
        button->setDown(down);
        raiseOn(button, ControlEvent::Action);
    }
}

void push(QAbstractButton* button) {
    button->click();
}

void addRow(QComboBox* menu, const QString& text) {
    // Qt selects the first row added to an empty menu by itself; the window's menus do not.
    const int selected = menu->currentIndex();
    const QSignalBlocker quiet(menu);
    menu->addItem(text);
    if (menu->currentIndex() != selected) {
        menu->setCurrentIndex(selected);
    }
}

void removeAllRows(QComboBox* menu) {
    menu->clear();
}

} // namespace ControlValue
