#include "receive/panel/OffsetSecondsForm.h"

#include "app/App.h"
#include "app/core/NumberFormat.h"
#include "widgets/ControlValue.h"

#include <QLineEdit>
#include <QLocale>

namespace receive {

void showStartOffset(QLineEdit& field) {
    ControlValue::setText(&field, QString::number(App::instance()->openAutoStartOffsetSeconds, 'g',
                                                  QLocale::FloatingPointShortest));
}

void startOffsetAccepted(const QLineEdit& field) {
    App::instance()->openAutoStartOffsetSeconds = TextToNumber(field.text());
}

} // namespace receive
