// transmit-gallery-bench DIR: the transmit gallery reading large folders into its grid, the picture a
// gallery entry hands on, and a very large transmit picture loaded through the File menu's action, on
// an offscreen window. One figure a line as "name: value unit":
//   <folder>.pictures    pictures the grid holds once the reading has ended
//   <folder>.seconds     from the first tick until the reading has ended
//   <folder>.max_gap     the longest gap between two ticks of a 5 ms timer on the window's thread,
//                        through the reading and a scroll through the whole grid (what the user
//                        feels as a stall; the timer's own 5 ms are part of it)
//   <folder>.peak_rss    the process's peak resident memory while it ran (VmHWM, reset first)
//   <folder>.added_peak  that peak less the resident memory before the grid was made
//   handon.*             "Make transmit image" on a camera photo until the transmit view shows it
//   large.*              Load Transmit Image of an 8192 x 8192 PNG until the view has shown it
// The folders, made in DIR once: "small", 3,000 JPEG files of 320 x 256, and "photos", 200 JPEG files
// of 4000 x 3000 (camera size, about 4 MB each); copies of one noisy picture each, so every copy
// costs the same to decode. Files are read from the page cache after the first run.
#include "EngineHandle.h"
#include "GapMeter.h"
#include "NoisyPhoto.h"
#include "common/ImagesSettings.h"
#include "common/PictureCodecs.h"
#include "images/TransmitGalleryNeighbours.h"
#include "images/panel/TXGalleryContainerControl.h"
#include "transmit/TransmitDialogs.h"
#include "transmit/panel/TransmitImageControl.h"
#include "widgets/Canvas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

double megabytes(long kilobytes) {
    return double(kilobytes) / 1024.0;
}

// Makes the kernel start the process's peak resident memory (VmHWM) afresh from now.
void resetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) {
        refs.write("5");
    }
}

using bench::GapMeter;
using bench::noisyPhoto;
using bench::runUntil;

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The folder with count copies of one picture of that size, made unless it is complete.
bool prepareFolder(const QString& folder, int count, QSize size) {
    QDir dir(folder);
    if (dir.exists() && dir.entryList(QDir::Files).size() == count) {
        return true;
    }
    if (!QDir().mkpath(folder)) {
        return false;
    }
    const QByteArray bytes = pictures::encodeJpeg(noisyPhoto(size), 85);
    for (int i = 0; i < count; ++i) {
        if (!writeFile(dir.filePath(QStringLiteral("p%1.jpg").arg(i, 4, 10, QLatin1Char('0'))), bytes)) {
            return false;
        }
    }
    return true;
}

// The load dialog answering with one file.
struct ChosenPicture final : transmit::TransmitDialogs {
    QString file;
    std::optional<QString> choosePictureFile() override { return file; }
    std::optional<QString> chooseWaveFile() override { return std::nullopt; }
};

// The transmit view alone: its canvas and the paste button its control wires.
struct TransmitView {
    TransmitView() {
        canvas.resize(640, 512);
        canvas.show();
        controls.TransmitImageCanvas = &canvas;
        controls.PushButtonPasteImage = &paste;
        control = std::make_unique<transmit::TransmitImageControl>(controls, dialogs, picture);
        control->TransmitImageCanvas_Open();
    }
    Canvas canvas;
    QPushButton paste;
    transmit::TransmitControls controls;
    std::unique_ptr<transmit::TransmitDialogs> dialogs = std::make_unique<ChosenPicture>();
    transmit::TransmitImage picture;
    std::unique_ptr<transmit::TransmitImageControl> control;
};

// The gallery's pictures go to the transmit view, as the station connects them.
class ToTransmitView : public images::TransmitGalleryNeighbours {
public:
    explicit ToTransmitView(TransmitView& view) : view_(view) {}
    void loadImageToTransmit(const QString& path) override { view_.picture.loadImageToTransmit(path); }
    void loadEditorBackground(const QString&) override {}

private:
    TransmitView& view_;
};

void print(const char* name, const char* figure, double value, const char* unit,
           const char* format = "%.1f") {
    std::printf("%s.%s: ", name, figure);
    std::printf(format, value);
    std::printf(" %s\n", unit);
}

void measureGallery(const char* name, const QString& folder, TransmitView& view) {
    ImagesSettings settings;
    settings.prefsTransmitImageDirectory = folder;
    ToTransmitView neighbours(view);
    const long before = bench::statusKilobytes("VmRSS");
    resetPeakMemory();
    auto grid = std::make_unique<TXGalleryContainerControl>();
    grid->Timer1->stop();
    grid->resize(960, 714);
    grid->show();
    grid->attach(settings, neighbours);
    QCoreApplication::processEvents();

    GapMeter meter;
    grid->Timer1_Action();
    runUntil([&] { return !grid->scanning(); });
    const double seconds = meter.seconds();
    QScrollBar* bar = grid->Listbox1->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
        bar->setValue(value);
        grid->Listbox1->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    const double gap = meter.stop();
    print(name, "pictures", double(grid->pictures().count()), "", "%.0f");
    print(name, "seconds", seconds, "s", "%.2f");
    print(name, "max_gap", gap, "ms");
    print(name, "peak_rss", megabytes(bench::statusKilobytes("VmHWM")), "MB");
    print(name, "added_peak", megabytes(bench::statusKilobytes("VmHWM") - before), "MB");

    if (grid->pictures().count() > 0) {
        // "Make transmit image" on the first picture, until the view has shown it.
        grid->Listbox1_CellClick(0, 0);
        QAction make(QStringLiteral("Make transmit image"));
        make.setData(3);
        const qint64 shownBefore = view.picture.imageToTransmit().cacheKey();
        GapMeter handOn;
        grid->Listbox1_ContextualMenuAction(make);
        runUntil([&] { return view.picture.imageToTransmit().cacheKey() != shownBefore; });
        view.canvas.repaint();
        QCoreApplication::processEvents();
        const double handOnGap = handOn.stop();
        const QByteArray handon = QByteArray(name) + ".handon";
        print(handon.constData(), "seconds", handOn.seconds(), "s", "%.2f");
        print(handon.constData(), "max_gap", handOnGap, "ms");
    }
    std::fflush(stdout);
}

void measureLargeLoad(const QString& file, TransmitView& view) {
    view.picture.setImageToTransmit(QImage());
    const long before = bench::statusKilobytes("VmRSS");
    resetPeakMemory();
    static_cast<ChosenPicture&>(*view.dialogs).file = file;
    GapMeter meter;
    // The menu's action, as the window's event loop runs it.
    QTimer::singleShot(0, [&view] { view.control->_FileLoadTransmitImage_Action(); });
    runUntil([&] { return !view.picture.imageToTransmit().isNull(); });
    view.canvas.repaint();
    QCoreApplication::processEvents();
    const double gap = meter.stop();
    print("large", "size", double(view.picture.imageToTransmit().width()), "pixels wide", "%.0f");
    print("large", "seconds", meter.seconds(), "s", "%.2f");
    print("large", "max_gap", gap, "ms");
    print("large", "added_peak", megabytes(bench::statusKilobytes("VmHWM") - before), "MB");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: transmit-gallery-bench DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QString small = dir.filePath(QStringLiteral("small"));
    const QString photos = dir.filePath(QStringLiteral("photos"));
    const QString large = dir.filePath(QStringLiteral("large-8192.png"));
    if (!QDir().mkpath(dir.path()) || !prepareFolder(small, 3000, QSize(320, 256)) ||
        !prepareFolder(photos, 200, QSize(4000, 3000)) ||
        (!QFile::exists(large) && !writeFile(large, pictures::encodePng(noisyPhoto(QSize(8192, 8192)))))) {
        std::fprintf(stderr, "transmit-gallery-bench: cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    TransmitView view;
    measureGallery("small", small, view);
    measureGallery("photos", photos, view);
    measureLargeLoad(large, view);
    return 0;
}
