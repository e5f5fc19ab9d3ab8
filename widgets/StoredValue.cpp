/*
 * Converts stored settings into control values and sets them so that the handler runs even when
 * the control already shows the value.
 */
#include "widgets/StoredValue.h"

#include "widgets/ControlEvents.h"
#include "widgets/ControlValue.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

namespace stored_value {
namespace {

void raise(QObject* control, ControlEvent event) {
    if (ControlEvents* events = ControlEvents::find(control)) {
        events->raise(event);
    }
}

} // namespace

void setStoredRow(QComboBox* menu, std::int64_t stored) {
    const int row = popupRow(stored, menu->count());
    // An empty menu gives row -1, which equals its current index; the first test keeps Change from
    // being raised there.
    if (row >= 0 && menu->currentIndex() == row) {
        raise(menu, ControlEvent::Change);
    } else {
        ControlValue::setRow(menu, row);
    }
}

void setStoredText(QLineEdit* field, const QString& text) {
    if (field->text() == text) {
        raise(field, ControlEvent::TextChange);
    } else {
        ControlValue::setText(field, text);
    }
}

QString realAsText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString limitAsText(double value) {
    return value == 0.0 ? QString() : realAsText(value);
}

QString integerAsText(std::int64_t value) {
    return QString::number(value);
}

int popupRow(std::int64_t stored, int rowCount) {
    if (rowCount <= 0) {
        return -1;
    }
    // The range is checked on the 64-bit value before the cast: with 5 rows, 4 stays 4, while 5
    // and -1 give 0.
    return stored >= 0 && stored < rowCount ? int(stored) : 0;
}

} // namespace stored_value
