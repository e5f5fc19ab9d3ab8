// A picture of call signs in a bold sans font, the way stations caption
// their pictures, for measuring whether small text survives a channel:
// bands of lines with capitals 16, 12 and 9 pixels high, black on white or
// white on a saturated blue (where the colour differences change with the
// letters as much as the luminance does). Each line's text and place are
// kept, so a reader can be asked for it.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace bench {

struct TextLine {
    int capHeight; // pixels from the baseline to the top of a capital
    QRect box;     // where the line lies in the picture
    QString text;  // what it says
};

struct CallSignChart {
    QImage picture; // width x height, RGB32
    std::vector<TextLine> lines;
};

// Letters and digits that a reader cannot take for one another in a clean
// picture (no I, O, Q, 0 or 1): what it misreads is then the channel's
// doing, not the font's.
inline constexpr char kCallSignLetters[] = "ABCDEFGHJKLMNPRSTUVWXYZ";
inline constexpr char kCallSignDigits[] = "2345679";

// The cap heights measured.
inline constexpr int kCapHeights[] = {16, 12, 9};

// The letters' colour and the ground's.
struct LetterColours {
    QColor ink, ground;
};
inline const LetterColours kBlackOnWhite{QColor(0, 0, 0), QColor(255, 255, 255)};
inline const LetterColours kWhiteOnBlue{QColor(255, 255, 255), QColor(32, 64, 176)};

// Needs a QGuiApplication. The same width and height always give the same
// call signs, whatever the colours.
CallSignChart makeCallSignChart(int width, int height, const LetterColours& colours = kBlackOnWhite);

// How far the letters of one cap height stand out of their ground, in
// levels of luminance (0..255): the mean over the pixels the ink covers
// (three quarters or more) less the mean over the ground clear of the
// letters (no ink within two pixels). `sent` is the chart's own figure,
// `received` that of a picture of the chart as it came through.
struct StrokeContrast {
    double sent = 0.0, received = 0.0;
};
StrokeContrast strokeContrast(const CallSignChart& chart, const LetterColours& colours, const QImage& received,
                              int capHeight);

} // namespace bench
