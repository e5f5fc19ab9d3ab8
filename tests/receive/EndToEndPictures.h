// What the end-to-end tests with the real signal engine share: where the engine is, the picture they
// send, how far the received picture may stand from it, and the mode menu row of a mode's name.
#pragma once

#include "engine/SstvStatusClass.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>
#include <string>

namespace receive_test {

inline const std::string kRealEnginePath = STATION_FRAMEWORKS_DIR "/libSstvEngine.so";

// Colour bars over a grey ramp: easy to recognise and to compare after a noisy round trip.
inline void paintTestPicture(QImage& target, int width, int height) {
    QPainter g(&target);
    g.fillRect(0, 0, target.width(), target.height(), Qt::black);
    const QColor bars[] = {Qt::white,   Qt::yellow, Qt::cyan, Qt::green,
                           Qt::magenta, Qt::red,    Qt::blue, Qt::black};
    for (int i = 0; i < 8; ++i) {
        g.fillRect(i * width / 8, 0, width / 8, height * 2 / 3, bars[i]);
    }
    for (int x = 0; x < width; ++x) {
        const int level = 255 * x / (width - 1);
        g.fillRect(x, height * 2 / 3, 1, height - height * 2 / 3, QColor(level, level, level));
    }
}

// Mean absolute difference per colour channel over the picture's area.
inline double meanDifference(const QImage& a, const QImage& b, int width, int height) {
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            sum +=
                std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    }
    return sum / (3.0 * width * height);
}

// The mode menu row of the mode with this name, -1 when the engine lists none.
inline int modeRow(const engine::SstvStatusClass& status, const QString& name) {
    for (qsizetype i = 0; i < status.sstvModes.size(); ++i) {
        if (status.sstvModes[i].name == name) {
            return int(i);
        }
    }
    return -1;
}

} // namespace receive_test
