/*
 * Writes each line at debug level under one logging category, without quotes.
 */
#include "common/DiagnosticLog.h"

Q_LOGGING_CATEGORY(lcDiagnostic, "velmora.diagnostic")

void WriteToSyslogWindow(const QString& line) {
    qCDebug(lcDiagnostic).noquote() << line;
}
