// editor-stall-bench: the window's thread while the editor takes a large pasted picture and while it
// saves a composition holding a camera photo, on an offscreen editor canvas. Each step goes the way
// the editor's own handlers go: Paste Image takes what the clipboard offers (its PNG bytes) and hands
// it to a picture loader that decodes and prepares it on a worker, then adds it to the canvas, which
// repaints; Save takes a snapshot of the canvas and writes the objects file on the saver's worker.
// One figure a line as "name: value unit":
//   paste_12mp.max_gap    the longest gap between two ticks of a 5 ms timer on the window's thread,
//                         from the paste of a 4000 x 3000 photo until the canvas has shown it
//   paste_8192.max_gap    the same for an 8192 x 8192 picture
//   save_photo.max_gap    from Save of the composition holding the photo until the file is written
//   *.max_busy            the most processor time the window's thread itself spent between two
//                         ticks: the gap less the waits for a core, telling the editor's own work
//                         apart on a busy machine
//   *.seconds             how long the step took in all
//   close_8192.after_<n>ms_ms
//                         how long destroying the picture loader (the window closing) takes when
//                         it comes n ms into the paste of the 8192 x 8192 picture: the decoding is
//                         cut short, the step under way (an inflation, a preparation) is not
//   idle.max_gap          the same meter over 10 s of nothing done, first: what the machine's load
//                         alone costs the window's thread (a busy machine delays the timer too)
#include "GapMeter.h"
#include "NoisyPhoto.h"
#include "common/PictureCodecs.h"
#include "common/PictureLoader.h"
#include "editor/FileSaver.h"
#include "editor/ObjectsFile.h"
#include "editor/PicturePreparation.h"
#include "editor/panel/DragCanvas.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using bench::GapMeter;
using bench::noisyPhoto;
using bench::runUntil;

void print(const char* name, const char* figure, double value, const char* unit) {
    std::printf("%s.%s: %.1f %s\n", name, figure, value, unit);
    std::fflush(stdout);
}

// Paste Image of a picture the clipboard holds as PNG bytes, until the canvas has painted it.
void paste(const char* name, QSize size, DragCanvas& canvas, pictures::PictureLoader& loader) {
    {
        auto* offered = new QMimeData; // the clipboard owns it
        offered->setData(QStringLiteral("image/png"), pictures::encodePng(noisyPhoto(size)));
        QGuiApplication::clipboard()->setMimeData(offered);
    }
    const std::size_t before = canvas.model().mPics.size();
    QString failure;
    bool done = false;
    GapMeter meter;
    QTimer::singleShot(0, [&] {
        const std::optional<pictures::PictureSource> source =
            pictures::PictureSource::offered(QGuiApplication::clipboard()->mimeData());
        if (!source) {
            failure = QStringLiteral("the clipboard offers no picture");
            done = true;
            return;
        }
        loader.load(*source, editor::preparePicture,
                    [&](const pictures::LoadedPicture<editor::PreparedPicture>& loaded) {
                        if (loaded.ready) {
                            canvas.model().AddPreparedPicture(*loaded.ready, 160, 128);
                            canvas.repaint();
                        } else {
                            failure = loaded.failure;
                        }
                        done = true;
                    });
    });
    runUntil([&] { return done; });
    const double gap = meter.stop();
    if (!failure.isEmpty() || canvas.model().mPics.size() != before + 1) {
        std::printf("%s: failed: %s\n", name, qPrintable(failure));
    }
    print(name, "max_gap", gap, "ms");
    print(name, "max_busy", meter.longestBusy(), "ms");
    print(name, "seconds", meter.seconds(), "s");
}

// Save of the objects file, as the editor's Save button writes it, until it is written.
void save(const char* name, DragCanvas& canvas, editor::FileSaver& saver, const QString& path) {
    QString failure;
    bool done = false;
    const QMetaObject::Connection ended = QObject::connect(
        &saver, &editor::FileSaver::saved, [&](const QString&, const QString&, const QString& why) {
            failure = why;
            done = true;
        });
    GapMeter meter;
    QTimer::singleShot(0, [&] {
        saver.save(path, QStringLiteral("The objects could not be saved"),
                   [canvas = editor::snapshotOf(canvas.model()), path] {
                       QString why;
                       const std::optional<QByteArray> bytes =
                           editor::writeObjectsFile(editor::HeaderSettings{}, canvas, &why);
                       if (!bytes) {
                           return why;
                       }
                       QSaveFile file(path);
                       if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() ||
                           !file.commit()) {
                           return file.errorString();
                       }
                       return QString();
                   });
        canvas.repaint();
    });
    runUntil([&] { return done; });
    const double gap = meter.stop();
    QObject::disconnect(ended);
    if (!failure.isEmpty()) {
        std::printf("%s: failed: %s\n", name, qPrintable(failure));
    }
    print(name, "max_gap", gap, "ms");
    print(name, "max_busy", meter.longestBusy(), "ms");
    print(name, "seconds", meter.seconds(), "s");
}

// The window closing n ms into the paste of a picture: how long the loader's destructor takes.
void closeDuringPaste(const char* name, QSize size) {
    auto* offered = new QMimeData; // the clipboard owns it
    offered->setData(QStringLiteral("image/png"), pictures::encodePng(noisyPhoto(size)));
    QGuiApplication::clipboard()->setMimeData(offered);
    for (const int after : {300, 1000, 2000, 4000}) {
        auto loader = std::make_unique<pictures::PictureLoader>(pictures::PictureLoader::Newer::Queues);
        loader->load(*pictures::PictureSource::offered(QGuiApplication::clipboard()->mimeData()),
                     editor::preparePicture, [](const pictures::LoadedPicture<editor::PreparedPicture>&) {});
        QElapsedTimer waited;
        waited.start();
        runUntil([&] { return waited.elapsed() >= after || loader->idle(); });
        QElapsedTimer closing;
        closing.start();
        loader.reset();
        std::printf("%s.after_%dms: %.1f ms\n", name, after, double(closing.nsecsElapsed()) / 1e6);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QTemporaryDir folder;
    DragCanvas canvas;
    canvas.resize(320, 256);
    canvas.model().Open(QSize(320, 256));
    canvas.show();
    QCoreApplication::processEvents();
    pictures::PictureLoader loader(pictures::PictureLoader::Newer::Queues);
    editor::FileSaver saver;

    {
        GapMeter idle;
        runUntil([&] { return idle.seconds() >= 10.0; });
        print("idle", "max_gap", idle.stop(), "ms");
        print("idle", "max_busy", idle.longestBusy(), "ms");
    }
    paste("paste_12mp", QSize(4000, 3000), canvas, loader);
    save("save_photo", canvas, saver, folder.filePath(QStringLiteral("photo.obj")));
    paste("paste_8192", QSize(8192, 8192), canvas, loader);
    closeDuringPaste("close_8192", QSize(8192, 8192));
    return 0;
}
