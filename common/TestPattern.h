// The built-in colour-bar test picture, the first image to transmit and a
// known picture to check a transmit chain with.
#pragma once

#include <QImage>

// Draws the picture: eight full-level bars (white, yellow, cyan, green,
// magenta, red, blue, black) over the top three quarters, and eight grey
// steps from black to white below them; 640 x 480 pixels.
QImage DrawTestPatternBars();

// Keeps the picture once drawn, so every use shares one image.
class TestPatternCache {
public:
    QImage test_pattern_bars();

private:
    QImage picture_;
};
