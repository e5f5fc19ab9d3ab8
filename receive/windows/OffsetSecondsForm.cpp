/*
 * Carries the automatic start offset between the App object and a text field, then has the main
 * window decode the chosen file.
 */
#include "receive/windows/OffsetSecondsForm.h"

#include "app/App.h"
#include "app/core/DiagnosticLog.h"
#include "app/core/NumberFormat.h"
#include "ui/ControlValue.h"
#include "ui/Window1.h"
#include "ui/handlers/ReceiveHandlers.h"

#include <QLineEdit>
#include <QLocale>

namespace receive {

void showStartOffset(QLineEdit& field) {
    // Shortest form that reads back as the same number: 0.1 shows as 0.1.
    ControlValue::setText(&field, QString::number(App::instance()->openAutoStartOffsetSeconds, 'g',
                                                  QLocale::FloatingPointShortest));
}

void startOffsetAccepted(const QLineEdit& field, const QString& file) {
    App& app = *App::instance();
    // Stored before the window check, so it is kept even when nothing is decoded.
    app.openAutoStartOffsetSeconds = TextToNumber(field.text());
    Window1* window = app.mainWindow();
    if (window == nullptr) {
        WriteToSyslogWindow(QStringLiteral("no main window to decode ") + file);
        return;
    }
    window->receiveHandlers().DoAutoStartFIle(file);
}

} // namespace receive
