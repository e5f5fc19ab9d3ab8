// Numbers in texts: pattern-based formatting and reading the number a text
// begins with. Both ignore the user's locale: the point is always ".", and no
// thousands separators are written or read, so texts shown, stored and sent
// to other programs look the same everywhere.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

// Formats value by a pattern of digit places:
//   "#"  a digit shown only when significant (no leading zeros; an integer
//        part of 0 shows no digit at all),
//   "0"  a digit always shown (leading or trailing zeros pad to it),
//   "."  the decimal point; the number of places after it is the number of
//        decimals, rounded to; a pattern without a point gives the nearest
//        whole number,
//   "-"  (first) marks where the minus sign of a negative value goes,
//   "+"  (first) shows "+" before a value that is not negative.
// A value that rounds to zero shows no minus sign. Halves round away from
// zero. A negative value shows its minus sign even when the pattern has no
// "-", and digits never drop off: "00" of 123 is "123".
//   FormatNumber(0, "-###") == ""            FormatNumber(-23.4, "-###") == "-23"
//   FormatNumber(0.999375, "#.00000000") == ".99937500"
//   FormatNumber(7, "00") == "07"            FormatNumber(0.04236, "0.0000") == "0.0424"
// Throws std::invalid_argument for any other character in the pattern.
QString FormatNumber(double value, QStringView pattern);

// The number the text begins with: leading blanks skipped, an optional sign,
// digits with an optional decimal fraction and an optional exponent ("1e-05",
// as numbers are written in their plain form). 0 when the text does not
// begin with a number: "12abc" is 12, "-3.5 ms" is -3.5, ".5" is 0.5, "" and
// "abc" are 0. Too large a number gives infinity with its sign.
double TextToNumber(QStringView text);

// TextToNumber truncated toward zero to an integer ("3.9" is 3, "-2.7" is -2),
// saturating at the limits of the type; infinities saturate, NaN gives 0.
std::int64_t TextToInteger(QStringView text);

// A real truncated toward zero, saturating like TextToInteger.
std::int64_t TruncateToInteger(double value);
