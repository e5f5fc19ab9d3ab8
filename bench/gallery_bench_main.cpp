// gallery-bench DIR: fills DIR with the benchmark's ten thousand pictures (once) and measures loads
// of the received gallery from it, one figure a line as "name: value unit":
//   first_screen    from the load's start until the main window's gallery view shows one screen of
//                   rows with their thumbnails
//   all             the whole folder into the main window's gallery, on the loader's decoding threads
//   all_one_thread  the same folder into a gallery list on one decoding thread
//   max_stall       the longest gap between ticks of a 10 ms main-thread timer from the end of the
//                   main window's opening through the load, two row syncs after it and one scroll
//                   through the list
//   memory          resident memory the 10,000 entries add to a gallery list
//   cpu             processor time of the window's load (the machine may be shared)
//   window_opening  how long the main window's opening, in which the load starts, holds the thread
//
// gallery-bench --big DIR: fills DIR with 3,000 such pictures, four of them 8192 x 8192 PNG files
// (grey and RGBA), and measures the peak resident memory of the process (VmHWM), each in a fresh
// process of its own:
//   grey_whole, rgba_whole          one big picture read whole, as the station opens a picture file
//   grey_thumbnail, rgba_thumbnail  its thumbnail made as the gallery makes it
//   folder                          the whole folder loaded into a gallery list on the loader's
//                                   decoding threads
//   baseline                        the same process reading nothing
// gallery-bench --peak whole|thumbnail|folder|none PATH: one of those figures.
//
// gallery-bench --preview DIR: the same folder as --big in the main window's gallery view, as the
// user steps through it once it has loaded: each of the four big pictures selected in turn, its
// preview awaited, then "Copy Image" on the last one until the clipboard holds it:
//   preview_N         from the selection until its preview is shown (each shown 200 ms)
//   preview_stall     the window thread's longest gap (GapMeter) while stepping through the four,
//                     and the most processor time it spent in one gap
//   preview_peak      the process's peak resident memory (VmHWM) when the four have been shown,
//   preview_resident  and its resident memory then
//   copy              from "Copy Image" until the clipboard holds the whole picture, the longest
//   copy_stall        gap meanwhile, and the peak after it (the clipboard then holds 256 MB)
//
// The main window opens offscreen as the program opens it, on the real engine, with a preferences
// file of its own in a temporary folder (DIR as the save folder, no version check, no status port).
#include "GalleryBenchFolder.h"
#include "GapMeter.h"
#include "ProcessMemory.h"
#include "StationBenchHome.h"
#include "app/App.h"
#include "common/PictureFiles.h"
#include "images/gallery/GalleryList.h"
#include "images/gallery/LoadGalleryPicsThread.h"
#include "images/panel/RxGalleryContainerControl.h"
#include "images/panel/RxGalleryRowsControl.h"
#include "ui/Window1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Rows of 148 points in the main window's 654-point gallery: five are on screen at once.
constexpr int kRowsOnScreen = 5;

struct LoadFigures {
    double cpuSeconds = 0;
    double firstScreenMs = -1;
    double allSeconds = 0;
    double maxStallMs = 0;
    double openingMs = 0;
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

// The program's paths inside a temporary folder, with a preferences file that loads folder.
App::Paths benchPaths(const QTemporaryDir& home, const QString& folder) {
    AppSettings settings;
    settings.images.prefsSaveDirectory = QDir::toNativeSeparators(folder);
    return bench::stationBenchPaths(home, settings);
}

// Opens the main window, whose opening loads the save folder into its gallery view, and measures
// the load through the view, then two row syncs and a scroll through the whole list.
LoadFigures measureWindow(App& app) {
    LoadFigures figures;
    images::GalleryList& gallery = app.imageGallery();
    QElapsedTimer clock;
    clock.start();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    qint64 lastTick = -1; // none before the window's opening has returned
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastTick >= 0) {
            figures.maxStallMs = std::max(figures.maxStallMs, double(now - lastTick) / 1e6);
        }
        lastTick = now;
    });
    qint64 loadStart = -1;
    QObject::connect(&gallery, &images::GalleryList::cleared, [&] {
        if (loadStart < 0) {
            loadStart = clock.nsecsElapsed();
        }
    });
    const double cpuBefore = processorSeconds();
    app.Event_Open(); // the load starts during the window's opening, which holds the thread itself
    figures.openingMs = double(clock.nsecsElapsed()) / 1e6;
    lastTick = clock.nsecsElapsed();
    ticker.start();
    Window1* window = app.mainWindow();
    if (window == nullptr || loadStart < 0 || gallery.runningLoad() == nullptr) {
        std::fprintf(stderr, "gallery-bench: the main window did not open or load the folder\n");
        return figures;
    }
    window->TabPanel1->setCurrentIndex(4); // "Rx Gallery": its rows are painted
    RxGalleryContainerControl* view = window->RxGalleryContainerControl1;
    QListView* list = view->Listbox1;

    // One screen: the view has its rows and has painted them, thumbnails and all.
    QEventLoop waiting;
    const auto screenShown = [&] {
        if (figures.firstScreenMs < 0 && list->model()->rowCount() >= kRowsOnScreen) {
            list->viewport()->repaint();
            figures.firstScreenMs = double(clock.nsecsElapsed() - loadStart) / 1e6;
        }
    };
    const QMetaObject::Connection rowsAdded =
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, &waiting, screenShown);
    screenShown();
    images::LoadGalleryPicsThread* load = gallery.runningLoad();
    QObject::connect(load, &images::LoadGalleryPicsThread::done, &waiting, &QEventLoop::quit);
    if (!load->loadPicsThreadDone()) {
        waiting.exec();
    }
    QObject::disconnect(rowsAdded);
    figures.allSeconds = double(clock.nsecsElapsed() - loadStart) / 1e9;
    figures.cpuSeconds = processorSeconds() - cpuBefore;

    // Two row syncs of the view after the load.
    int syncs = 0;
    QEventLoop syncing;
    QObject::connect(view->Timer1, &QTimer::timeout, &syncing, [&] {
        if (++syncs == 2) {
            syncing.quit();
        }
    });
    syncing.exec();

    // A scroll through the whole list, a screen at a time, each one painted.
    QScrollBar* bar = list->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
        bar->setValue(value);
        list->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    figures.pictures = list->model()->rowCount();
    ticker.stop();
    return figures;
}

// One peak figure of --big, in this process: what is read, then VmHWM in megabytes.
int measurePeak(int argc, char** argv, const QString& what, const QString& path) {
    QApplication app(argc, argv);
    if (what == QLatin1String("whole")) {
        if (!pictures::readPictureFile(path).picture) {
            std::fprintf(stderr, "gallery-bench: cannot read %s\n", qPrintable(path));
            return 1;
        }
    } else if (what == QLatin1String("thumbnail")) {
        const std::optional<pictures::ScaledPicture> picture =
            images::LoadGalleryPicsThread::TryToOpenImageFile(QFileInfo(path));
        if (!picture || !images::LoadGalleryPicsThread::CreateThumbnail(*picture, path)) {
            std::fprintf(stderr, "gallery-bench: no thumbnail of %s\n", qPrintable(path));
            return 1;
        }
    } else if (what == QLatin1String("folder")) {
        images::GalleryList gallery;
        const LoadFigures figures = measureLoad(gallery, path, images::LoadGalleryPicsThread::kDecodingThreads);
        if (figures.pictures != gallerybench::kBigFolderPictures) {
            std::fprintf(stderr, "gallery-bench: loaded %lld pictures\n", qlonglong(figures.pictures));
            return 1;
        }
    } else if (what != QLatin1String("none")) {
        return 2;
    }
    std::printf("%.1f\n", bench::megabytes(bench::statusKilobytes("VmHWM")));
    return 0;
}

// The --big folder, made in a child process so that making the pictures weighs on no figure.
bool prepareBigFolder(const QString& folder) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(gallerybench::preparePictureFolder(folder, gallerybench::kBigFolderPictures,
                                                 gallerybench::kBigPictureIndexes) ==
                      gallerybench::kBigFolderPictures
                  ? 0
                  : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "gallery-bench: cannot prepare %s\n", qPrintable(folder));
        return false;
    }
    return true;
}

// --big DIR: prepares the folder, then measures each figure in a fresh process.
int measureBigPictures(const QString& folder) {
    if (!prepareBigFolder(folder)) {
        return 1;
    }
    QStringList names = QDir(folder).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png")}, QDir::Files,
                                               QDir::Name);
    const QString grey = QDir(folder).filePath(names.value(gallerybench::kBigPictureIndexes[0]));
    const QString rgba = QDir(folder).filePath(names.value(gallerybench::kBigPictureIndexes[1]));
    const struct {
        const char* name;
        const char* what;
        QString path;
    } figures[] = {{"baseline", "none", grey},          {"grey_whole", "whole", grey},
                   {"rgba_whole", "whole", rgba},       {"grey_thumbnail", "thumbnail", grey},
                   {"rgba_thumbnail", "thumbnail", rgba}, {"folder", "folder", folder}};
    for (const auto& figure : figures) {
        QProcess run;
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--peak"), QString::fromLatin1(figure.what), figure.path});
        if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
            std::fprintf(stderr, "gallery-bench: %s failed: %s\n", figure.name,
                         run.readAllStandardError().constData());
            return 1;
        }
        std::printf("%s: %s MB\n", figure.name, run.readAllStandardOutput().trimmed().constData());
        std::fflush(stdout);
    }
    return 0;
}

// --preview DIR: the station's window on the --big folder, stepping through its big pictures.
int measurePreview(int argc, char** argv, const QString& folder) {
    if (!prepareBigFolder(folder)) {
        return 1;
    }
    QTemporaryDir home;
    App app(argc, argv, benchPaths(home, QDir(folder).absolutePath()));
    app.Event_Open();
    Window1* window = app.mainWindow();
    images::GalleryList& gallery = app.imageGallery();
    if (window == nullptr || gallery.runningLoad() == nullptr) {
        std::fprintf(stderr, "gallery-bench: the main window did not open or load the folder\n");
        return 1;
    }
    window->TabPanel1->setCurrentIndex(4); // "Rx Gallery"
    RxGalleryContainerControl* view = window->RxGalleryContainerControl1;
    bench::runUntil([&] { return gallery.runningLoad() == nullptr; });
    view->Timer1_Action(); // every row is there
    if (gallery.count() != gallerybench::kBigFolderPictures) {
        std::fprintf(stderr, "gallery-bench: loaded %lld pictures\n", qlonglong(gallery.count()));
        return 1;
    }
    const auto shown = [&](int row) {
        return view->imageToDisplay && view->imageFileToDisplay &&
               view->imageFileToDisplay->filePath() == gallery.imageFile(row).filePath();
    };
    {
        bench::GapMeter meter;
        for (std::size_t i = 0; i < gallerybench::kBigPictureIndexes.size(); ++i) {
            const int row = gallerybench::kBigPictureIndexes[i];
            const double start = meter.seconds();
            view->selectRow(row);
            bench::runUntil([&] { return shown(row); });
            view->Canvas1->repaint();
            std::printf("preview_%zu: %.0f ms\n", i + 1, (meter.seconds() - start) * 1000);
            // The user looks at it a moment before the next; the meter ticks meanwhile.
            const double shownAt = meter.seconds();
            bench::runUntil([&] { return meter.seconds() - shownAt > 0.2; });
        }
        const double stall = meter.stop();
        std::printf("preview_stall: %.1f ms (busy %.1f ms)\n", stall, meter.longestBusy());
    }
    std::printf("preview_peak: %.1f MB\n", bench::megabytes(bench::statusKilobytes("VmHWM")));
    std::printf("preview_resident: %.1f MB\n", bench::megabytes(bench::statusKilobytes("VmRSS")));
    std::fflush(stdout);

    // "Copy Image" from the context menu of the last big picture's row.
    const int last = gallerybench::kBigPictureIndexes.back();
    const QRect rowRect = view->Listbox1->visualRect(view->Listbox1->model()->index(last, 0));
    QMenu menu;
    if (!view->rowsControl().Listbox1_ConstructContextualMenu(menu, rowRect.center().x(), rowRect.center().y()) ||
        view->contextualRow() != last || menu.actions().isEmpty()) {
        std::fprintf(stderr, "gallery-bench: no context menu on row %d\n", last);
        return 1;
    }
    QGuiApplication::clipboard()->clear();
    bench::GapMeter meter;
    bench::runUntil([&] { return meter.seconds() > 0.05; }); // the meter's first ticks
    view->rowsControl().Listbox1_ContextualMenuAction(*menu.actions().first()); // "Copy Image"
    bench::runUntil([] { return QGuiApplication::clipboard()->image().size() == QSize(8192, 8192); });
    const double copySeconds = meter.seconds();
    const double stall = meter.stop();
    std::printf("copy: %.0f ms\n", copySeconds * 1000);
    std::printf("copy_stall: %.1f ms (busy %.1f ms)\n", stall, meter.longestBusy());
    std::printf("copy_peak: %.1f MB\n", bench::megabytes(bench::statusKilobytes("VmHWM")));
    app.Event_CancelClose();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) {
        int appArgc = 1;
        return measurePeak(appArgc, argv, QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc == 3 && std::strcmp(argv[1], "--preview") == 0) {
        int appArgc = 1;
        return measurePreview(appArgc, argv, QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && std::strcmp(argv[1], "--big") == 0) {
        QCoreApplication app(argc, argv);
        return measureBigPictures(QString::fromLocal8Bit(argv[2]));
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: gallery-bench DIR | --big DIR | --preview DIR | --peak whole|thumbnail|folder|none PATH\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir home;
    int appArgc = 1;
    App app(appArgc, argv, benchPaths(home, QDir(folder).absolutePath()));
    const int pictures = gallerybench::preparePictureFolder(folder);
    if (pictures != gallerybench::kPictures) {
        std::fprintf(stderr, "gallery-bench: %s holds %d pictures, not %d\n", argv[1], pictures,
                     gallerybench::kPictures);
        return 1;
    }

    double memory = 0;
    LoadFigures single;
    {
        images::GalleryList gallery;
        const double residentBefore = residentMegabytes();
        measureLoad(gallery, folder, images::LoadGalleryPicsThread::kDecodingThreads);
        memory = residentMegabytes() - residentBefore;
        single = measureLoad(gallery, folder, 1);
    }
    const LoadFigures window = measureWindow(app);
    app.Event_CancelClose();
    if (window.pictures != gallerybench::kPictures || single.pictures != gallerybench::kPictures) {
        std::fprintf(stderr, "gallery-bench: loaded %lld and %lld pictures\n", qlonglong(window.pictures),
                     qlonglong(single.pictures));
        return 1;
    }
    std::printf("first_screen: %.1f ms\n", window.firstScreenMs);
    std::printf("all: %.2f s\n", window.allSeconds);
    std::printf("all_one_thread: %.2f s\n", single.allSeconds);
    std::printf("max_stall: %.1f ms\n", window.maxStallMs);
    std::printf("memory: %.1f MB\n", memory);
    std::printf("cpu: %.2f s\n", window.cpuSeconds);
    std::printf("window_opening: %.1f ms\n", window.openingMs);
    return 0;
}
