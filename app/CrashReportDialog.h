// The dialog of the crash report.
#pragma once

#include <QString>

enum class CrashChoice { SendReport, Quit, Continue };

namespace crash {
inline constexpr char kDialogTitle[] = "Velmora SSTV has encountered a problem";
inline constexpr char kDialogMessage[] =
    "Velmora SSTV has encountered a problem.  To help us find the problem, please send a crash report. "
    "You can also continue running the program without sending a crash report, or quit.";
inline constexpr char kSendReportButton[] = "Send Report";
inline constexpr char kQuitButton[] = "Quit";
inline constexpr char kContinueButton[] = "Continue";
inline constexpr char kMailSubject[] = "Velmora SSTV Crash Report";
} // namespace crash

// Shows the modal crash dialog and returns the button pressed. "Send Report"
// is the default button, "Quit" the cancel button (Escape) and "Continue" the
// alternate one.
CrashChoice askAboutCrash();
