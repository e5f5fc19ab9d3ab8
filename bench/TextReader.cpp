#include "TextReader.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

bool textReaderAvailable() {
    return !QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty();
}

namespace {

int medianLevel(const QImage& grey) {
    std::vector<int> count(256, 0);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            ++count[grey.constScanLine(y)[x]];
    const int half = grey.width() * grey.height() / 2;
    int level = 0;
    for (int seen = 0; level < 255 && (seen += count[static_cast<size_t>(level)]) <= half;)
        ++level;
    return level;
}

} // namespace

QString readLine(const QImage& picture, const QRect& box, const QString& alphabet, const QString& scratch,
                 bool lightOnDark) {
    // Capitals some 35 pixels high, where the reader does best.
    const int kScale = std::clamp(static_cast<int>(std::lround(64.0 / std::max(1, box.height()))), 2, 4);
    constexpr int kBorder = 30;
    QImage line = picture.copy(box).convertToFormat(QImage::Format_Grayscale8);
    if (lightOnDark)
        line.invertPixels();
    const QImage big = line.scaled(line.width() * kScale, line.height() * kScale, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
    QImage framed(big.width() + 2 * kBorder, big.height() + 2 * kBorder, QImage::Format_Grayscale8);
    // Turned over, a coloured ground is grey, not white: a white frame
    // around it would be read as the edge of a box. It is framed in its own
    // level (the line's median: the ground covers most of it).
    framed.fill(lightOnDark ? medianLevel(line) : 255);
    for (int y = 0; y < big.height(); ++y)
        std::copy_n(big.constScanLine(y), big.width(), framed.scanLine(y + kBorder) + kBorder);
    if (!framed.save(scratch, "PNG"))
        return {};
    QProcess p;
    // One thread: the benchmark reads several lines at once, and the
    // reader's own threads would only fight over the cores.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("tesseract"),
            {scratch, QStringLiteral("stdout"), QStringLiteral("--psm"), QStringLiteral("7"),
             QStringLiteral("-c"),
             QStringLiteral("tessedit_char_whitelist=") + alphabet + ' '});
    if (!p.waitForFinished(300000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

double characterAccuracy(const QString& truth, const QString& read) {
    auto squeeze = [](const QString& s) {
        QString out;
        for (const QChar c : s)
            if (!c.isSpace())
                out += c;
        return out;
    };
    const QString a = squeeze(truth), b = squeeze(read);
    if (a.isEmpty())
        return 1.0;
    // Levenshtein distance, one row at a time.
    std::vector<int> row(static_cast<size_t>(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = static_cast<int>(j);
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int up = row[static_cast<size_t>(j)];
            row[static_cast<size_t>(j)] =
                std::min({up + 1, row[static_cast<size_t>(j - 1)] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return std::max(0.0, 1.0 - static_cast<double>(row.back()) / a.size());
}

} // namespace bench
