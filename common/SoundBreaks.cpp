/*
 * Turns two readings of the engine's running break count into a verdict on one sound. start()
 * keeps the first reading and finish() compares the second with it, while end() and settle() only
 * decide when finish() runs.
 */
#include "common/SoundBreaks.h"

#include "common/DiagnosticLog.h"
#include "engine/SoundReport.h"

void SoundBreaks::start(std::int64_t engineCount, Carrying carrying) {
    if (awaiting_) {
        // Must precede the assignments below, since finish() needs the old sound's baseline and
        // wording. Its report is cleared right after, so only the log line survives.
        finish(engineCount);
    }
    atStart_ = engineCount;
    carrying_ = carrying;
    report_.clear();
}

std::int64_t SoundBreaks::end(std::int64_t engineCount, bool judging) {
    if (judging) {
        awaiting_ = true;
        // Here 0 means undecided, not unbroken; awaiting() tells them apart.
        return 0;
    }
    return finish(engineCount);
}

std::int64_t SoundBreaks::settle(std::int64_t engineCount, bool judging) {
    // Without the awaiting_ test, a later poll would run finish() again and could clear the
    // report.
    return awaiting_ && !judging ? finish(engineCount) : 0;
}

std::int64_t SoundBreaks::finish(std::int64_t engineCount) {
    awaiting_ = false;
    const std::int64_t breaks = engine::breaksSince(atStart_, engineCount);
    atStart_ = engineCount;
    if (breaks <= 0) {
        report_.clear();
        return 0;
    }
    const QString count =
        QString::number(breaks) + (breaks == 1 ? QStringLiteral(" break") : QStringLiteral(" breaks"));
    // carrying_ matters only for output; input always gets the picture wording.
    if (side_ == Side::Output && carrying_ == Carrying::Cw) {
        report_ = QStringLiteral("Sent with ") + count +
                  QStringLiteral(" in the sound output: the CW may be garbled");
        WriteToSyslogWindow(QStringLiteral("CW ended with ") + count +
                            QStringLiteral(" in the sound output"));
    } else if (side_ == Side::Output) {
        report_ = QStringLiteral("Sent with ") + count +
                  QStringLiteral(" in the sound output: the picture may be damaged");
        WriteToSyslogWindow(QStringLiteral("Transmission ended with ") + count +
                            QStringLiteral(" in the sound output"));
    } else {
        report_ = QStringLiteral("Received with ") + count +
                  QStringLiteral(" in the sound input: the picture may be damaged");
        WriteToSyslogWindow(QStringLiteral("Picture received with ") + count +
                            QStringLiteral(" in the sound input"));
    }
    return breaks;
}
