// The names and texts of a saved received picture: the timestamped file name, the information strip's
// text and the numbered variants that keep a second save in the same second from overwriting the first.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace images {

// The last three characters of the noise figure x 1000, rounded and written with at least three
// digits: 0.0234 gives "023", 0.0004 "000", 0.5 "500", 1.2346 "235" (of "1235"). A figure that is
// not a number gives "000".
QString noiseSuffix(double figureOfMerit);

// The mode name as it may stand in a file name: "/" and control characters (which a folder cannot
// hold, or which no one could type back) become "-". Blanks are kept here; the whole name turns
// them into "-".
QString fileNameSafeModeName(const QString& modeName);

// YYYYMMDD-HHMMSS-<mode>[-<noise>].jpg|.png from the UTC reading of time (a local time is converted
// first, by its true offset), every blank turned into "-". The noise suffix is there only when
// noiseFigure is given; png chooses ".png" over ".jpg".
QString savedImageFileName(const QDateTime& time, const QString& modeName, std::optional<double> noiseFigure,
                           bool png);

// The strip's text: "YYYY-MM-DD HHMM UTC  <mode>  <noise 0.0000>", from the UTC reading of time; the
// mode name keeps its blanks.
QString informationText(const QDateTime& time, const QString& modeName, double figureOfMerit);

// The n-th candidate for a file name: the name itself for n <= 1, else "-n" before the extension
// ("a.png", 2 gives "a-2.png"; a name without an extension takes "-n" at its end).
QString numberedFileName(const QString& name, int n);

} // namespace images
