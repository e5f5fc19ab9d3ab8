/*
 * Converts the start offset between a number and its field's text, using the shortest text that
 * reads back as the same double, so 1.5 shows as "1.5".
 */
#include "receive/panel/OffsetSecondsForm.h"

#include "common/NumberFormat.h"
#include "widgets/ControlValue.h"

#include <QLineEdit>
#include <QLocale>

namespace receive {

void showStartOffset(QLineEdit& field, double storedSeconds) {
    ControlValue::setText(&field, QString::number(storedSeconds, 'g', QLocale::FloatingPointShortest));
}

void startOffsetAccepted(const QLineEdit& field, double& storedSeconds) {
    storedSeconds = TextToNumber(field.text());
}

} // namespace receive
