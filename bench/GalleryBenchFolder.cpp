#include "GalleryBenchFolder.h"

#include "common/PictureCodecs.h"

#include <QBuffer>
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

// An 8192 x 8192 picture that compresses to almost nothing, as a hostile or careless sender makes
// one: grey shading along each row, every row alike (some 65 KB as 8-bit grey), or the same in
// colour with transparency growing along the row (some 260 KB as RGBA).
QByteArray bigPicture(bool colour) {
    constexpr int kSide = 8192;
    if (!colour) {
        QImage grey(kSide, kSide, QImage::Format_Grayscale8);
        for (int y = 0; y < kSide; ++y) {
            uchar* row = grey.scanLine(y);
            for (int x = 0; x < kSide; ++x) {
                row[x] = uchar(x * 256 / kSide);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        grey.save(&buffer, "PNG"); // Qt's writer keeps 8-bit grey; the station's writes RGB only
        return bytes;
    }
    QImage rgba(kSide, kSide, QImage::Format_ARGB32);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<QRgb*>(rgba.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            row[x] = qRgba(x * 256 / kSide, 128, 255 - x * 256 / kSide, x * 256 / kSide);
        }
    }
    return pictures::encodePng(rgba);
}

} // namespace

QByteArray bigGreyPng() {
    return bigPicture(false);
}

QByteArray bigRgbaPng() {
    return bigPicture(true);
}

int preparePictureFolder(const QString& folder, int count, const std::vector<int>& bigAt) {
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        std::fprintf(stderr, "gallery-bench: cannot make %s\n", qPrintable(folder));
        return -1;
    }
    const QStringList filters = {QStringLiteral("*.jpg"), QStringLiteral("*.png")};
    if (dir.entryList(filters, QDir::Files).size() == count) {
        return count;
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
    // The big ones take turns, grey first.
    std::array<QByteArray, 2> big;
    if (!bigAt.empty()) {
        big = {bigGreyPng(), bigRgbaPng()};
    }
    QDateTime time(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    static const char* const modes[] = {"Martin-M1", "Scottie-1", "PD120", "Robot-36"};
    for (int i = 0; i < count; ++i) {
        const int k = kindAt(i);
        const auto bigIndex = std::find(bigAt.begin(), bigAt.end(), i);
        const bool isBig = bigIndex != bigAt.end();
        const bool png = isBig || kinds[std::size_t(k)].png;
        const QString name = time.toString(QStringLiteral("yyyyMMdd-HHmmss-")) + QString::fromLatin1(modes[i % 4]) +
                             (png ? QStringLiteral(".png") : QStringLiteral(".jpg"));
        const QByteArray& bytes = isBig ? big[std::size_t(bigIndex - bigAt.begin()) % 2]
                                        : variants[std::size_t(k)][std::size_t(i % kVariants)];
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0) {
            std::fprintf(stderr, "gallery-bench: cannot write %s\n", qPrintable(file.fileName()));
            return -1;
        }
        time = time.addSecs(97 + (i * 37) % 600);
    }
    return int(dir.entryList(filters, QDir::Files).size());
}

} // namespace gallerybench
