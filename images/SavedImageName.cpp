/*
 * Builds the file name and the strip text of a saved picture from its time, mode and noise figure.
 * Both go through utcOf, so they agree on the time whatever zone the caller's value is in.
 * numberedFileName then varies a finished name when it is already taken.
 */
#include "images/SavedImageName.h"

#include "common/NumberFormat.h"

#include <cmath>

namespace images {

namespace {

QDateTime utcOf(const QDateTime& time) {
    return time.toUTC();
}

} // namespace

QString noiseSuffix(double figureOfMerit) {
    if (!std::isfinite(figureOfMerit)) {
        return QStringLiteral("000");
    }
    const QString digits = FormatNumber(figureOfMerit * 1000.0, u"000");
    // Keeping the last three digits drops whole units: 12.5 becomes "12500" and gives "500", just
    // as 0.5 does.
    return digits.right(3);
}

QString fileNameSafeModeName(const QString& modeName) {
    QString safe = modeName;
    for (QChar& c : safe) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control) {
            c = QLatin1Char('-');
        }
    }
    return safe;
}

QString savedImageFileName(const QDateTime& time, const QString& modeName, std::optional<double> noiseFigure,
                           bool png) {
    const QDateTime utc = utcOf(time);
    const QDate d = utc.date();
    const QTime t = utc.time();
    QString name = QString::asprintf("%04d%02d%02d-%02d%02d%02d-", d.year(), d.month(), d.day(), t.hour(),
                                     t.minute(), t.second());
    name += fileNameSafeModeName(modeName);
    if (noiseFigure) {
        name += QLatin1Char('-') + noiseSuffix(*noiseFigure);
    }
    name += png ? QStringLiteral(".png") : QStringLiteral(".jpg");
    // Done on the joined name, so the blanks in the mode name are caught as well: "Martin 1"
    // becomes "Martin-1".
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    return name;
}

QString informationText(const QDateTime& time, const QString& modeName, double figureOfMerit) {
    const QDateTime utc = utcOf(time);
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("%04d-%02d-%02d %02d%02d", d.year(), d.month(), d.day(), t.hour(), t.minute()) +
           QStringLiteral(" UTC  ") + modeName + QStringLiteral("  ") +
           FormatNumber(figureOfMerit, u"0.0000");
}

QString numberedFileName(const QString& name, int n) {
    if (n <= 1) {
        return name;
    }
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QLatin1Char('-') + QString::number(n);
    // Covers no dot (-1) and a leading dot (0), so ".png" with 2 gives ".png-2". Otherwise the
    // last dot counts: "a.b.png" with 3 gives "a.b-3.png".
    if (dot <= 0) {
        return name + suffix;
    }
    return name.left(dot) + suffix + name.mid(dot);
}

} // namespace images
