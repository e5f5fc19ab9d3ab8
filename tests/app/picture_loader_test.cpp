// Pictures read off the window's thread: the result comes through the event loop, a newer request
// wins over an older one however far the older had got, a queue applies all in order, and a file
// whose header declares a picture beyond the limits is named too large before anything is decoded;
// a loader destroyed (the window closing) cuts the decoding in hand short.
#include "common/PictureCodecs.h"
#include "common/PictureFiles.h"
#include "common/PictureLoader.h"
#include "support/PictureLoads.h"
#include "support/TestCommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <stop_token>

namespace {

using pictures::LoadedPicture;
using pictures::PictureLoader;
using pictures::PictureSource;
using test_support::argc;
using test_support::argv;

// The height is always 4; the width serves as the picture's identity, by which the tests tell
// which request a result belongs to.
QImage filled(int width, QColor colour) {
    QImage picture(width, 4, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The width of each picture applied, in order, and the threads its preparation ran on.
struct Applied {
    QList<int> widths;
    QList<QThread*> preparedOn;
};

// The application object has to exist first, as results are delivered by its event loop. No events
// are processed between load and settle, so whatever is applied is applied inside settle.
TEST(PictureLoader, TheResultArrivesThroughTheEventLoopAfterAWorkerPreparedIt) {
    QCoreApplication app(argc(), argv());
    PictureLoader loader(PictureLoader::Newer::Supersedes);
    Applied applied;
    // Written on the worker and read here, hence atomic. The list of widths needs no such care, as
    // the apply step runs on this thread.
    std::atomic<QThread*> preparedOn{nullptr};
    loader.load(
        PictureSource::picture(filled(7, Qt::red)),
        [&](const QImage& picture) {
            preparedOn = QThread::currentThread();
            return std::optional<QImage>(picture);
        },
        [&](const LoadedPicture<QImage>& loaded) { applied.widths << loaded.ready->width(); });
    EXPECT_TRUE(applied.widths.isEmpty()) << "nothing is applied inside the call that asked";
    EXPECT_FALSE(loader.idle());
    ASSERT_TRUE(test_support::settle(loader));
    EXPECT_EQ(applied.widths, QList<int>{7});
    // The null check comes first because the starting value would pass the next comparison even if
    // the preparation had never run.
    EXPECT_NE(preparedOn.load(), nullptr);
    EXPECT_NE(preparedOn.load(), QThread::currentThread());
    EXPECT_TRUE(loader.idle());
}

// Three requests are made before any event is processed, and only the last may be applied. The two
// cases differ in how far the first has got by then: stuck in its preparation, or free to end with
// its result waiting for the event loop.
TEST(PictureLoader, ANewerRequestWinsOverOlderOnesHoweverFarTheyHadGot) {
    QCoreApplication app(argc(), argv());
    struct Case {
        const char* name;
        bool holdFirst; // the first is still being prepared when the second comes
    };
    for (const Case c : {Case{"first still being prepared", true}, Case{"first free to finish", false}}) {
        SCOPED_TRACE(c.name);
        PictureLoader loader(PictureLoader::Newer::Supersedes);
        QList<int> applied;
        // The gate holds the worker inside the first preparation for as long as the test wants. It
        // is a shared future so that the lambda can keep a copy of its own to wait on.
        std::promise<void> release;
        std::shared_future<void> gate = release.get_future().share();
        std::promise<void> started;
        loader.load(
            PictureSource::picture(filled(1, Qt::red)),
            [gate, hold = c.holdFirst, &started](const QImage& picture) {
                // A promise can be set only once, so a second run of this preparation would throw
                // here.
                started.set_value();
                if (hold) {
                    gate.wait();
                }
                return std::optional<QImage>(picture);
            },
            [&](const LoadedPicture<QImage>& loaded) { applied << loaded.ready->width(); });
        // Without this wait the second request might replace the first before the worker had taken
        // it up, and the case of a preparation under way would go untested.
        started.get_future().wait(); // the first is on the worker now
        loader.load(
            PictureSource::picture(filled(2, Qt::green)),
            [](const QImage& p) { return std::optional<QImage>(p); },
            [&](const LoadedPicture<QImage>& loaded) { applied << loaded.ready->width(); });
        // A third, asked while the second waits: the second never runs.
        loader.load(
            PictureSource::picture(filled(3, Qt::blue)),
            [](const QImage& p) { return std::optional<QImage>(p); },
            [&](const LoadedPicture<QImage>& loaded) { applied << loaded.ready->width(); });
        // The gate opens only after all three requests are in. When the first was not held, nobody
        // waits on it and opening it changes nothing.
        release.set_value();
        ASSERT_TRUE(test_support::settle(loader));
        EXPECT_EQ(applied, QList<int>{3});
    }
}

// The first block drops a result with no newer request to take its place; the second part shows
// the other mode, in which a newer request drops nothing.
TEST(PictureLoader, SupersedingDropsWhatIsOnItsWayAndAQueueAppliesAllInOrder) {
    QCoreApplication app(argc(), argv());
    {
        PictureLoader loader(PictureLoader::Newer::Supersedes);
        bool applied = false;
        loader.load(
            PictureSource::picture(filled(1, Qt::red)),
            [](const QImage& p) { return std::optional<QImage>(p); },
            [&](const LoadedPicture<QImage>&) { applied = true; });
        // The picture was replaced by other means before this one arrived.
        loader.supersede();
        // A dropped picture must still let the loader become idle: settle has to succeed although
        // the apply step never runs.
        ASSERT_TRUE(test_support::settle(loader));
        EXPECT_FALSE(applied);
    }
    PictureLoader queue(PictureLoader::Newer::Queues);
    QList<int> applied;
    // All five requests are made before the event loop runs once, so they pile up; a superseding
    // loader would apply only the width 5.
    for (int width = 1; width <= 5; ++width) {
        queue.load(
            PictureSource::picture(filled(width, Qt::red)),
            [](const QImage& p) { return std::optional<QImage>(p); },
            [&](const LoadedPicture<QImage>& loaded) { applied << loaded.ready->width(); });
    }
    ASSERT_TRUE(test_support::settle(queue));
    EXPECT_EQ(applied, (QList<int>{1, 2, 3, 4, 5}));
}

// Each file goes through one loader, and its result is compared with the width or the exact
// failure text expected. The name and the contents disagree in several cases, to show which of
// them FormatBy goes by.
TEST(PictureLoader, FilesAreReadWithTheirReasonsAndAPictureBeyondTheLimitsIsNamedTooLarge) {
    QCoreApplication app(argc(), argv());
    QTemporaryDir folder;
    // The file is closed when the lambda returns, so its bytes are on disk before the loader opens
    // it. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray huge = test_support::blankPng(20000, 20000);
    // The file stays under 100 KB while its header declares 400 million pixels, about 1.6 GB at
    // four bytes each. The size of the file therefore says nothing about the memory needed, and
    // the declared size has to be checked first.
    ASSERT_LT(huge.size(), 100 * 1024);
    ASSERT_EQ(pictures::declaredPictureSize(huge), QSize(20000, 20000));
    struct Case {
        QString path;
        pictures::FormatBy by;
        int width;       // of the picture read; 0 for none
        QString failure; // exactly, when there is none
    };
    // "fine.gif" holds a good PNG but is refused by its name; "words.png" has a good name but is
    // refused by its contents. A PNG's signature and header chunk take 33 bytes, so the 60 left of
    // "cut.png" still declare a size within the limits, and it is the decoding that fails.
    const Case cases[] = {
        {write("huge.png", huge), pictures::FormatBy::Extension, 0,
         QStringLiteral("The picture is too large: 20000 x 20000 pixels")},
        {write("huge-dropped", huge), pictures::FormatBy::Contents, 0,
         QStringLiteral("The picture is too large: 20000 x 20000 pixels")},
        // Within the limits, a blank PNG is read; by its contents the name does not matter.
        {write("fine.png", test_support::blankPng(640, 8)), pictures::FormatBy::Extension, 640, {}},
        {write("fine.dat", pictures::encodeJpeg(filled(48, Qt::red), 90)),
         pictures::FormatBy::Contents,
         48,
         {}},
        {write("fine.gif", test_support::blankPng(640, 8)), pictures::FormatBy::Extension, 0,
         QStringLiteral("Only JPEG files (.jpg, .jpeg) and PNG files (.png) can be read.")},
        {write("words.png", "no picture"), pictures::FormatBy::Contents, 0,
         QStringLiteral("It is neither a JPEG nor a PNG picture.")},
        {write("cut.png", test_support::blankPng(640, 8).left(60)), pictures::FormatBy::Extension, 0,
         QStringLiteral("It is not a readable PNG picture.")},
    };
    // The queue keeps the results in the order of the cases, which the comparison by index below
    // depends on.
    PictureLoader loader(PictureLoader::Newer::Queues);
    QList<LoadedPicture<QImage>> results;
    for (const Case& c : cases) {
        loader.load(
            PictureSource::file(c.path, c.by), [](const QImage& p) { return std::optional<QImage>(p); },
            [&](const LoadedPicture<QImage>& loaded) { results << loaded; });
    }
    ASSERT_TRUE(test_support::settle(loader));
    // Stops the test on a missing result, since the loop would otherwise match results with the
    // wrong cases.
    ASSERT_EQ(results.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(cases[i].path.toStdString());
        // A missing picture counts as width 0, so ready is tested before it is used. A picture
        // that was read must also come with an empty failure text.
        EXPECT_EQ(results[i].ready ? results[i].ready->width() : 0, cases[i].width);
        EXPECT_EQ(results[i].failure, cases[i].failure);
    }
}

} // namespace

// An exception leaving a thread's function would end the whole program, so the loader has to catch
// it and turn it into that request's failure. One loader takes all three requests, to show that
// the worker goes on after each throw.
TEST(PictureLoader, AnExceptionOfAnyTypeOnTheWorkerIsAFailureOfThatPictureAndTheLoaderGoesOn) {
    QCoreApplication app(argc(), argv());
    PictureLoader loader(PictureLoader::Newer::Queues);
    QStringList failures;
    QList<int> widths;
    const auto apply = [&](const LoadedPicture<QImage>& loaded) {
        if (loaded.ready) {
            widths << loaded.ready->width();
        } else {
            failures << loaded.failure;
        }
    };
    // An int carries no message, so the general text is expected, whereas the runtime_error below
    // passes on its own. The return type is spelled out because a lambda that only throws would
    // otherwise be deduced to return void.
    loader.load(
        PictureSource::picture(filled(3, Qt::red)), [](const QImage&) -> std::optional<QImage> { throw 42; },
        apply);
    loader.load(
        PictureSource::picture(filled(5, Qt::red)),
        [](const QImage&) -> std::optional<QImage> { throw std::runtime_error("no memory left"); }, apply);
    loader.load(
        PictureSource::picture(filled(9, Qt::red)),
        [](const QImage& picture) { return std::optional<QImage>(picture); }, apply);
    ASSERT_TRUE(test_support::settle(loader));
    EXPECT_EQ(failures, (QStringList{QStringLiteral("The picture could not be read: an unexpected failure."),
                                     QStringLiteral("no memory left")}));
    EXPECT_EQ(widths, QList<int>{9});
}

namespace {

// A picture of every colour at once: no file of it is small, none decodes in no time.
QImage noise(int width, int height, bool alpha) {
    QImage picture(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A fixed start makes the same picture in every run. The multiplication below wraps modulo
    // 2^32, which is well defined for an unsigned type.
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        // Both formats use 32 bits a pixel and Qt aligns each row to four bytes, so a row can be
        // written as whole words.
        auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // With alpha the top byte varies like the others. Format_RGB32 expects that byte to be
            // 0xff, so it is forced there.
            row[x] = alpha ? state : (state | 0xff000000u);
        }
    }
    return picture;
}

} // namespace

TEST(PictureLoader, TheDecodersGiveNothingOnceStopIsAskedFor) {
    struct Case {
        const char* name;
        pictures::PictureFormat format;
        QByteArray bytes;
    };
    // The alpha flag of noise decides which PNG reader gets the file, so each of the three
    // decoding paths has a case and each must obey the stop by itself.
    const Case cases[] = {
        {"opaque PNG (the fast reader)", pictures::PictureFormat::Png,
         pictures::encodePng(noise(64, 64, false))},
        {"PNG with alpha (libpng)", pictures::PictureFormat::Png, pictures::encodePng(noise(64, 64, true))},
        {"JPEG", pictures::PictureFormat::Jpeg, pictures::encodeJpeg(noise(64, 64, false), 90)},
    };
    std::stop_source stopped;
    // Stop is requested before any decoding starts, so the outcome does not depend on timing.
    stopped.request_stop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        // The same bytes are first decoded without a stop token. That proves them readable, so the
        // empty result further down can only come from the stop.
        const std::optional<QImage> whole = pictures::decodePicture(c.format, c.bytes);
        ASSERT_TRUE(whole.has_value());
        EXPECT_EQ(whole->size(), QSize(64, 64));
        EXPECT_FALSE(pictures::decodePicture(c.format, c.bytes, stopped.get_token()).has_value());

        // A stopped reading must give its own reason; otherwise a good file would be reported as
        // unreadable.
        const pictures::PictureReading reading =
            pictures::readPictureBytes(c.bytes, c.format, stopped.get_token());
        EXPECT_FALSE(reading.picture.has_value());
        EXPECT_EQ(reading.failure, QString::fromLatin1(pictures::kPictureReadingStopped));
    }
}

// The worker is held inside its reading while the loader is destroyed on this thread. The stop
// then has to reach the worker, cut the decoding short and leave nothing to prepare or apply.
TEST(PictureLoader, ALoaderDestroyedWhileItDecodesCutsTheDecodingShortAndAppliesNothing) {
    QCoreApplication app(argc(), argv());
    const QByteArray png = pictures::encodePng(noise(256, 256, false));
    ASSERT_FALSE(png.isEmpty());
    std::promise<void> decoding;
    // What the worker's decoding came to: whether it was asked to stop, and whether it still gave
    // a picture.
    std::atomic<bool> stopSeen{false};
    std::atomic<bool> pictureGiven{false};
    int prepared = 0;
    int applied = 0;
    // Held by pointer so that the loader can be ended in mid-test, while the variables its lambdas
    // capture by reference are still alive.
    auto loader = std::make_unique<PictureLoader>(PictureLoader::Newer::Queues);
    loader->load(
        PictureSource::made([&](const std::stop_token& stop) {
            decoding.set_value();
            // Held here, mid-way, until the loader asks its worker to stop; the bound only keeps a
            // stop that never comes from hanging the test, which then fails below.
            std::mutex mutex;
            // The plain condition_variable has no wait that takes a stop token; this one is woken
            // by the stop request itself.
            std::condition_variable_any woken;
            std::unique_lock lock(mutex);
            // The predicate is never true, so the wait ends only by the stop or after 30 seconds.
            // In the second case stopSeen stays false.
            woken.wait_for(lock, stop, std::chrono::seconds(30), [] { return false; });
            stopSeen = stop.stop_requested();
            pictures::PictureReading reading =
                pictures::readPictureBytes(png, pictures::PictureFormat::Png, stop);
            pictureGiven = reading.picture.has_value();
            return reading;
        }),
        [&](const QImage& picture) {
            ++prepared;
            return std::optional<QImage>(picture);
        },
        [&](const LoadedPicture<QImage>&) { ++applied; });
    // Destroying the loader before the worker had begun could drop the request unread, and
    // stopSeen would be false for the wrong reason.
    decoding.get_future().wait();
    // The flags are read straight after this, so the checks hold only if the destruction waits for
    // the worker to finish.
    loader.reset();
    EXPECT_TRUE(stopSeen) << "the loader's end did not reach the decoding under way";
    EXPECT_FALSE(pictureGiven) << "the decoding ran on to the end";
    // Gives a result already posted its chance to arrive, so that a count of 0 means none was sent
    // and not merely that none was delivered yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(applied, 0);
}
