// The diagnostic log: a few lines for whoever debugs the station, written to
// the system's debug log (through Qt's logging, which reaches the journal or
// the console), never shown to the user and never kept in a file of our own.
#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcDiagnostic)

void WriteToSyslogWindow(const QString& line);
