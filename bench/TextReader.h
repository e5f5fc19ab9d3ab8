// Reads lines of text back from a picture with Debian's tesseract-ocr (a
// program the benchmark runs; nothing in the station needs it), and scores
// the reading against what was written.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace bench {

// Whether the reader is installed.
bool textReaderAvailable();

// The text of the single line inside `box` of `picture`, enlarged (to capitals
// some 35 pixels high) and framed in white first (the reader is made for print, not
// 9-pixel captions); only the characters of `alphabet` are looked for. Light
// letters on a dark ground (`lightOnDark`) are turned to dark on light first,
// as the reader expects them. `scratch` names a file to work in.
QString readLine(const QImage& picture, const QRect& box, const QString& alphabet, const QString& scratch,
                 bool lightOnDark = false);

// Character accuracy: 1 less the edit distance between the two texts (spaces
// left out) over the length of the true one; 0 at worst.
double characterAccuracy(const QString& truth, const QString& read);

} // namespace bench
