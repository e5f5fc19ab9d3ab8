// gallery-bench DIR: fills DIR with the benchmark's ten thousand pictures (once) and measures loads
// of the received gallery from it, one figure a line as "name: value unit":
//   first_screen    from the load's start until the rows of one screen have their thumbnails
//   all             the whole folder on the loader's decoding threads
//   all_one_thread  the same on one decoding thread
//   max_stall       the longest gap between ticks of a 10 ms main-thread timer during the load
//   memory          resident memory the 10,000 entries add
//   cpu             processor time of the load on its decoding threads (the machine may be shared)
#include "GalleryBenchFolder.h"
#include "images/gallery/GalleryList.h"
#include "images/gallery/LoadGalleryPicsThread.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Rows of 148 points in the main window's 654-point gallery: five are on screen at once.
constexpr int kRowsOnScreen = 5;

struct LoadFigures {
    double cpuSeconds = 0;
    double firstScreenMs = -1;
    double allSeconds = 0;
    double maxStallMs = 0;
    qsizetype pictures = 0;
};

// Processor time of this process so far, in seconds.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Resident memory of this process in MB (Linux), or -1.
double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return -1;
}

LoadFigures measureLoad(images::GalleryList& gallery, const QString& folder, int decodingThreads) {
    LoadFigures figures;
    QElapsedTimer clock;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    qint64 lastTick = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        figures.maxStallMs = std::max(figures.maxStallMs, double(now - lastTick) / 1e6);
        lastTick = now;
    });
    const QMetaObject::Connection firstScreen =
        QObject::connect(&gallery, &images::GalleryList::appended, [&] {
            if (figures.firstScreenMs < 0 && gallery.count() >= kRowsOnScreen) {
                for (int row = 0; row < kRowsOnScreen; ++row) {
                    gallery.thumbnail(row);
                }
                figures.firstScreenMs = double(clock.nsecsElapsed()) / 1e6;
            }
        });
    images::LoadGalleryPicsThread loader(gallery, folder, decodingThreads);
    QEventLoop waiting;
    QObject::connect(&loader, &images::LoadGalleryPicsThread::done, &waiting, &QEventLoop::quit);
    const double cpuBefore = processorSeconds();
    clock.start();
    ticker.start();
    loader.start();
    if (!loader.loadPicsThreadDone()) {
        waiting.exec();
    }
    figures.allSeconds = double(clock.nsecsElapsed()) / 1e9;
    figures.cpuSeconds = processorSeconds() - cpuBefore;
    ticker.stop();
    QObject::disconnect(firstScreen);
    figures.pictures = gallery.count();
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: gallery-bench DIR\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int pictures = gallerybench::preparePictureFolder(folder);
    if (pictures != gallerybench::kPictures) {
        std::fprintf(stderr, "gallery-bench: %s holds %d pictures, not %d\n", argv[1], pictures,
                     gallerybench::kPictures);
        return 1;
    }

    images::GalleryList gallery;
    const double residentBefore = residentMegabytes();
    const LoadFigures threaded = measureLoad(gallery, folder, images::LoadGalleryPicsThread::kDecodingThreads);
    const double residentAfter = residentMegabytes();
    const LoadFigures single = measureLoad(gallery, folder, 1);
    if (threaded.pictures != gallerybench::kPictures || single.pictures != gallerybench::kPictures) {
        std::fprintf(stderr, "gallery-bench: loaded %lld and %lld pictures\n", qlonglong(threaded.pictures),
                     qlonglong(single.pictures));
        return 1;
    }
    std::printf("first_screen: %.1f ms\n", threaded.firstScreenMs);
    std::printf("all: %.2f s\n", threaded.allSeconds);
    std::printf("all_one_thread: %.2f s\n", single.allSeconds);
    std::printf("max_stall: %.1f ms\n", threaded.maxStallMs);
    std::printf("memory: %.1f MB\n", residentAfter - residentBefore);
    std::printf("cpu: %.2f s\n", threaded.cpuSeconds);
    return 0;
}
