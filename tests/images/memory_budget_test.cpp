// The reading budget the gallery's decoding threads share: what fits beside what is held is granted
// at once, a large request waits until it fits or runs alone, and threads asking for more than the
// budget each hold it one at a time; and what a picture file is counted for covers what its decoding
// takes, for every file the decoder reads.
#include "bench/JpegFile.h"
#include "common/MemoryBudget.h"
#include "images/gallery/ImageFiles.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

namespace {

using pictures::MemoryBudget;

TEST(MemoryBudget, GrantsWhatFitsBesideWhatIsHeldOrAloneWhenNothingIs) {
    MemoryBudget budget(100);
    {
        std::optional<MemoryBudget::Grant> first = budget.tryAcquire(60);
        ASSERT_TRUE(first);
        EXPECT_FALSE(budget.tryAcquire(50)) << "60 + 50 is over 100";
        std::optional<MemoryBudget::Grant> second = budget.tryAcquire(40);
        ASSERT_TRUE(second);
        EXPECT_EQ(budget.held(), 100);
        EXPECT_FALSE(budget.tryAcquire(1));
        EXPECT_FALSE(budget.tryAcquire(500)) << "larger than the budget, while something is held";
        first.reset();
        EXPECT_EQ(budget.held(), 40);
        EXPECT_TRUE(budget.tryAcquire(60));
    }
    EXPECT_EQ(budget.held(), 0);
    // More than the whole budget runs alone, and then nothing else does.
    std::optional<MemoryBudget::Grant> huge = budget.tryAcquire(500);
    ASSERT_TRUE(huge);
    EXPECT_FALSE(budget.tryAcquire(1));
    // A grant moved keeps its bytes held once.
    MemoryBudget::Grant moved = std::move(*huge);
    huge.reset();
    EXPECT_EQ(budget.held(), 500);
    EXPECT_EQ(moved.bytes(), 500);
}

TEST(MemoryBudget, ThreadsAskingForMoreThanTheBudgetHoldItOneAtATime) {
    MemoryBudget budget(100);
    std::atomic<int> holding{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> small{0};
    const auto work = [&](qint64 bytes, int rounds) {
        for (int i = 0; i < rounds; ++i) {
            const MemoryBudget::Grant grant = budget.acquire(bytes);
            if (bytes > 100) {
                const int now = holding.fetch_add(1) + 1;
                int seen = mostAtOnce.load();
                while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::yield();
                holding.fetch_sub(1);
            } else {
                small.fetch_add(1);
            }
        }
    };
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 3; ++t) {
            threads.emplace_back(work, 150 + t, 200);
        }
        threads.emplace_back(work, 10, 200);
    }
    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_EQ(small.load(), 200);
    EXPECT_EQ(budget.held(), 0);
}

} // namespace

namespace {

// A JPEG file of a w x h colour ramp in the layout.
QByteArray jpegFile(int w, int h, const bench::JpegLayout& layout) {
    QImage ramp(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* row = ramp.scanLine(y);
        for (int x = 0; x < w; ++x) {
            row[x * 3] = uchar(x & 255);
            row[x * 3 + 1] = uchar(y & 255);
            row[x * 3 + 2] = uchar((x ^ y) & 255);
        }
    }
    return bench::jpegFileOf(ramp, layout);
}

// The file with an application segment of n bytes (at most 65,533) after its start marker.
QByteArray withSegment(const QByteArray& jpeg, int n) {
    QByteArray segment("\xff\xef", 2);
    segment += char((n + 2) >> 8);
    segment += char((n + 2) & 255);
    segment += QByteArray(n, 'x');
    return QByteArray(jpeg).insert(2, segment);
}

} // namespace

TEST(MemoryBudget, APictureFileIsCountedForWhatItsThumbnailsDecodingTakes) {
    // libjpeg holds a progressive file's coefficients whole until its last scan: 64 of 2 bytes a block
    // of 8 x 8 samples of each component, 6 bytes a pixel in 4:4:4 and 3 in 4:2:0 (measured by
    // jpeg-memory-bench: 97.0 MB for 4096 x 4096 in 4:4:4, 49.0 in 4:2:0). A baseline file read at an
    // eighth takes that eighth's picture and a few rows (1.0 MB for 4096 x 4096).
    constexpr int kSide = 2048;
    constexpr qint64 kPixels = qint64(kSide) * kSide;
    constexpr qint64 kEighth = 4 * (kSide / 8) * (kSide / 8);
    const QByteArray full = jpegFile(kSide, kSide, {true, 1, 1});
    struct Row {
        const char* name;
        QByteArray bytes;
        bool decodes;
        qint64 least; // besides the file's bytes
        qint64 most;
    };
    const Row rows[] = {
        {"progressive 4:4:4", full, true, 6 * kPixels, 6 * kPixels + kEighth + (1 << 20)},
        // libjpeg skips a stray byte before a marker; the size check reads it as libjpeg does.
        {"progressive 4:4:4 with a stray byte after its start marker", QByteArray(full).insert(2, '\0'), true,
         6 * kPixels, 6 * kPixels + kEighth + (1 << 20)},
        {"progressive 4:4:4 whose header lies past its first 64 KB",
         withSegment(withSegment(full, 65533), 65533), true, 6 * kPixels, 6 * kPixels + kEighth + (1 << 20)},
        {"progressive 4:2:0", jpegFile(kSide, kSide, {true, 2, 2}), true, 3 * kPixels,
         3 * kPixels + kEighth + (1 << 20)},
        {"baseline 4:2:0", jpegFile(kSide, kSide, {false, 2, 2}), true, kEighth, kEighth + (1 << 20)},
        {"no start marker", QByteArray(full).replace(0, 1, "\0"), false, 0, 0},
    };
    const QTemporaryDir folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = folder.filePath(QStringLiteral("picture.jpg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(row.bytes), row.bytes.size());
        file.close();
        const QFileInfo info(path);
        const qint64 counted = images::thumbnailReadingBytes(info) - row.bytes.size();
        EXPECT_GE(counted, row.least);
        EXPECT_LE(counted, row.most);
        const std::optional<pictures::ScaledPicture> thumbnail = images::openImageFileForThumbnail(info);
        EXPECT_EQ(thumbnail.has_value(), row.decodes);
        if (thumbnail) {
            EXPECT_EQ(thumbnail->fullSize, QSize(kSide, kSide));
        }
    }
}
