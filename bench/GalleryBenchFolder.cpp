#include "GalleryBenchFolder.h"

#include "common/PictureCodecs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSize>
#include <algorithm>
#include <array>
#include <cstdio>
#include <thread>
#include <vector>

namespace gallerybench {

namespace {

// Distinct pictures of each kind; the files cycle through them. Decoding costs the same for every
// copy, and writing ten thousand distinct noisy PNG files would take longer than the measurement.
constexpr int kVariants = 40;

struct Kind {
    QSize size;
    bool png;
};

// A received photograph: smooth shading, some structure and grain of +/-12 levels over every
// pixel, as a fair reception gives.
QImage noisyPhoto(QSize size, unsigned seed) {
    QImage picture(size, QImage::Format_RGB32);
    const int w = size.width();
    const int h = size.height();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int((seed >> 24) % 25) - 12;
            const int shape = ((x / 40 + y / 30 + int(seed % 3 == 0)) % 2) * 30;
            row[x] = qRgb(std::clamp(x * 200 / w + shape + noise, 0, 255),
                          std::clamp(y * 220 / h + noise, 0, 255),
                          std::clamp(90 + shape + (x + y) * 60 / (w + h) + noise, 0, 255));
        }
    }
    return picture;
}

// The position's kind in a cycle of ten: four small JPEG, four large JPEG, one PNG of each size.
int kindAt(int index) {
    static constexpr std::array<int, 10> cycle = {0, 1, 0, 1, 2, 0, 1, 0, 1, 3};
    return cycle[std::size_t(index % 10)];
}

} // namespace

int preparePictureFolder(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        std::fprintf(stderr, "gallery-bench: cannot make %s\n", qPrintable(folder));
        return -1;
    }
    const QStringList filters = {QStringLiteral("*.jpg"), QStringLiteral("*.png")};
    if (dir.entryList(filters, QDir::Files).size() == kPictures) {
        return kPictures;
    }
    const std::array<Kind, 4> kinds = {{{{320, 256}, false}, {{640, 496}, false}, {{320, 256}, true}, {{640, 496}, true}}};
    // The encoded variants, made on all cores.
    std::vector<std::vector<QByteArray>> variants(kinds.size(), std::vector<QByteArray>(kVariants));
    {
        std::vector<std::jthread> workers;
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            for (int part = 0; part < 2; ++part) {
                workers.emplace_back([&, k, part] {
                    for (int v = part; v < kVariants; v += 2) {
                        const QImage picture = noisyPhoto(kinds[k].size, unsigned(k * 1000 + v + 1));
                        variants[k][std::size_t(v)] =
                            kinds[k].png ? pictures::encodePng(picture) : pictures::encodeJpeg(picture, 85);
                    }
                });
            }
        }
    }
    QDateTime time(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    static const char* const modes[] = {"Martin-M1", "Scottie-1", "PD120", "Robot-36"};
    for (int i = 0; i < kPictures; ++i) {
        const int k = kindAt(i);
        const QString name = time.toString(QStringLiteral("yyyyMMdd-HHmmss-")) + QString::fromLatin1(modes[i % 4]) +
                             (kinds[std::size_t(k)].png ? QStringLiteral(".png") : QStringLiteral(".jpg"));
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(variants[std::size_t(k)][std::size_t(i % kVariants)]) < 0) {
            std::fprintf(stderr, "gallery-bench: cannot write %s\n", qPrintable(file.fileName()));
            return -1;
        }
        time = time.addSecs(97 + (i * 37) % 600);
    }
    return int(dir.entryList(filters, QDir::Files).size());
}

} // namespace gallerybench
