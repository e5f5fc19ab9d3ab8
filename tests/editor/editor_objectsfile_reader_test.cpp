// The objects file read on its own worker: the reading arrives on the thread that made the reader,
// and a reader destroyed while it reads cuts the read short, joins its worker and delivers nothing
// (these tests also run under the sanitizers, ThreadSanitizer included).
#include "EditorTestSupport.h"
#include "editor/ObjectsFile.h"
#include "editor/ObjectsFileReader.h"

#include <QCoreApplication>
#include <QEventLoop>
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
#include <stop_token>

namespace {

// A composition of a 1024 x 768 background and some picture objects, written to a file.
QString writtenComposition(const QTemporaryDir& folder, int objects) {
    editortest::OpenCanvas open;
    open.canvas.backgroundPic = editortest::filledPicture(1024, 768, QColor(10, 20, 30));
    for (int i = 0; i < objects; ++i) {
        open.canvas.AddPic(
            editortest::pictureObject(editortest::filledPicture(64, 48, QColor(i, 0, 0)), i, i));
    }
    open.canvas.AddText(5, 5, QStringLiteral("CQ"));
    const std::optional<QByteArray> bytes =
        editor::writeObjectsFile(editor::HeaderSettings{}, open.canvas, nullptr);
    const QString path = folder.filePath(QStringLiteral("composition.obj"));
    QFile file(path);
    if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
        return {};
    }
    return path;
}

} // namespace

TEST(ObjectsFileReader, TheReadingArrivesOnTheThreadThatMadeTheReader) {
    QTemporaryDir folder;
    const QString path = writtenComposition(folder, 20);
    ASSERT_FALSE(path.isEmpty());
    editor::ObjectsFileReader reader(path);
    QEventLoop waiting;
    QThread* deliveredOn = nullptr;
    QObject::connect(&reader, &editor::ObjectsFileReader::finished, &waiting, [&] {
        deliveredOn = QThread::currentThread();
        waiting.quit();
    });
    reader.start();
    EXPECT_TRUE(reader.running());
    waiting.exec();
    EXPECT_FALSE(reader.running());
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    editor::ObjectsFileReading reading = reader.takeReading();
    ASSERT_TRUE(reading.contents.has_value()) << reading.failure.toStdString();
    EXPECT_EQ(reading.contents->canvas.pics.size(), 21u);
    EXPECT_EQ(reading.contents->canvas.backgroundPic.size(), QSize(1024, 768));

    editor::ObjectsFileReader missing(folder.filePath(QStringLiteral("gone.obj")));
    QObject::connect(&missing, &editor::ObjectsFileReader::finished, &waiting, &QEventLoop::quit);
    missing.start();
    waiting.exec();
    EXPECT_EQ(missing.takeReading().fault, editor::ObjectsFileFault::Unreadable);
}

TEST(ObjectsFileReader, AReaderDestroyedWhileItReadsStopsAndDeliversNothing) {
    QTemporaryDir folder;
    const QString path = writtenComposition(folder, 500);
    ASSERT_FALSE(path.isEmpty());
    int delivered = 0;
    QObject receiver;
    for (int round = 0; round < 5; ++round) {
        auto reader = std::make_unique<editor::ObjectsFileReader>(path);
        QObject::connect(reader.get(), &editor::ObjectsFileReader::finished, &receiver, [&] { ++delivered; });
        reader->start();
        reader.reset(); // stops before the next object and joins
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(delivered, 0);
}

TEST(ObjectsFileReader, AReaderDestroyedMidReadCutsItsReadShort) {
    QTemporaryDir folder;
    const int objects = 200;
    const QString path = writtenComposition(folder, objects);
    ASSERT_FALSE(path.isEmpty());
    // The background, the picture objects and the text object, each counted once decoded.
    const qint64 pictures = 1 + objects + 1;
    qint64 whole = 0;
    ASSERT_TRUE(editor::readObjectsFileAt(path, {}, [&](qint64 decoded) { whole = decoded; }).contents);
    ASSERT_EQ(whole, pictures);

    std::promise<void> firstDecoded;
    std::atomic<qint64> decodedInTheEnd{-1};
    std::atomic<editor::ObjectsFileFault> fault{editor::ObjectsFileFault::None};
    auto reader = std::make_unique<editor::ObjectsFileReader>(
        path, [&](const QString& at, const std::stop_token& stop) {
            qint64 last = 0;
            editor::ObjectsFileReading reading = editor::readObjectsFileAt(at, stop, [&](qint64 decoded) {
                last = decoded;
                if (decoded == 1) {
                    firstDecoded.set_value();
                    // Held here, mid-way, until the reader asks its read to stop; the bound only
                    // keeps a stop that never comes from hanging the test, which then fails below.
                    std::mutex mutex;
                    std::condition_variable_any woken;
                    std::unique_lock lock(mutex);
                    woken.wait_for(lock, stop, std::chrono::seconds(30), [] { return false; });
                }
            });
            decodedInTheEnd = last;
            fault = reading.fault;
            return reading;
        });
    reader->start();
    firstDecoded.get_future().wait();
    reader.reset();
    EXPECT_EQ(decodedInTheEnd.load(), 1) << "the read went on after its reader was destroyed";
    EXPECT_EQ(fault.load(), editor::ObjectsFileFault::Stopped);
}
