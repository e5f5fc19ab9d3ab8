// objects-file-memory-bench: what loading an objects file costs in memory and time, the way the
// editor's Load does it (read and decoded on the reader's worker, then handed to a canvas, which
// renders its text objects and composes the picture). Run it under /usr/bin/time -v for the whole
// process's peak; it prints its own figures too.
//
//   objects-file-memory-bench write DIR   writes DIR/bomb-4.obj and DIR/bomb-12.obj (four and twelve
//                                         valid PNG pictures of 8192 x 8192, a few kilobytes each) and
//                                         DIR/normal.obj (a 1024 x 768 background, four received
//                                         pictures and two texts) and DIR/photos-9.obj (nine camera
//                                         photos of 4000 x 3000, one more than a composition holds)
//   objects-file-memory-bench FILE        loads FILE
//   objects-file-memory-bench save FILE N saves a composition of N camera photos of 4000 x 3000 on a
//                                         canvas-sized background into FILE, as the editor's Save
//                                         writes it (a snapshot of the canvas into a QSaveFile)
//   objects-file-memory-bench resave IN OUT  loads IN and saves what it holds into OUT
#include "NoisyPhoto.h"
#include "ProcessMemory.h"
#include "editor/DragCanvasModel.h"
#include "editor/ObjectsFile.h"
#include "editor/ObjectsFileReader.h"
#include "tests/support/BlankPng.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QByteArray le32(quint32 v) {
    char raw[4];
    qToLittleEndian(v, raw);
    return QByteArray(raw, 4);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An empty header and no background, then `pictures` pictures of 8192 x 8192 as picture objects
// with their masks: what the editor would be handed by a hostile file.
QByteArray bombFile(int pictures) {
    const QByteArray png = test_support::blankPng(8192, 8192);
    const QByteArray record = le32(quint32(png.size())) + png;
    QByteArray bytes(1 + 12 + 1 + 1 + 12 + 12, '\0');
    bytes += le32(0); // no background picture
    bytes += le32(quint32(pictures / 2));
    for (int i = 0; i < pictures / 2; ++i) {
        bytes += record + record + QByteArray(46 - 8, '\0');
    }
    return bytes;
}

QImage noise(int w, int h, quint32 seed) {
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = qRgb(x * 255 / w, y * 255 / h, int(seed >> 24));
        }
    }
    return picture;
}

// Nine photos of 4000 x 3000 as picture objects with their masks, as the editor writes them (the same
// photo each time): beyond what a composition holds, so Load refuses the file.
QByteArray photosFile(int photos) {
    const QImage photo = bench::noisyPhoto(QSize(4000, 3000));
    QImage mask(photo.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    const QByteArray picture = pictures::encodePng(photo);
    const QByteArray maskPng = pictures::encodePng(mask);
    QByteArray bytes(1 + 12 + 1 + 1 + 12 + 12, '\0');
    bytes += le32(0); // no background picture
    bytes += le32(quint32(photos));
    for (int i = 0; i < photos; ++i) {
        bytes += le32(quint32(picture.size())) + picture + le32(quint32(maskPng.size())) + maskPng;
        bytes += QByteArray(46 - 8, '\0');
    }
    return bytes;
}

int writeFixtures(const QString& folder) {
    editor::DragCanvasModel canvas;
    canvas.Open(QSize(1024, 768));
    canvas.SetBackgroundPicture(noise(1024, 768, 1), false);
    for (int i = 0; i < 4; ++i) {
        canvas.AddPictureFrom(noise(320, 256, quint32(i + 2)), 100 + 150 * i, 200);
    }
    canvas.AddText(300, 40, QStringLiteral("CQ CQ de AB1CDE"));
    canvas.AddText(300, 700, QStringLiteral("73 and thanks for the picture"));
    QString why;
    const std::optional<QByteArray> normal = editor::writeObjectsFile(editor::HeaderSettings{}, canvas, &why);
    if (!normal) {
        std::fprintf(stderr, "normal.obj: %s\n", qUtf8Printable(why));
        return 1;
    }
    const QDir dir(folder);
    const bool written = writeFile(dir.filePath(QStringLiteral("normal.obj")), *normal) &&
                         writeFile(dir.filePath(QStringLiteral("bomb-4.obj")), bombFile(4)) &&
                         writeFile(dir.filePath(QStringLiteral("bomb-12.obj")), bombFile(12)) &&
                         writeFile(dir.filePath(QStringLiteral("photos-9.obj")), photosFile(9));
    if (!written) {
        std::fprintf(stderr, "cannot write into %s\n", qUtf8Printable(folder));
        return 1;
    }
    return 0;
}

// The editor's Save of what the canvas holds, timed from the snapshot to the file's commit.
int saveCanvas(const editor::DragCanvasModel& canvas, const QString& path) {
    const long idle = bench::statusKilobytes("VmRSS");
    QElapsedTimer clock;
    clock.start();
    QString why;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !editor::writeObjectsFile(file, editor::HeaderSettings{}, editor::snapshotOf(canvas), &why) ||
        !file.commit()) {
        std::printf("refused: %s\n", qUtf8Printable(why.isEmpty() ? file.errorString() : why));
        return 1;
    }
    std::printf("saved:               %8lld ms\n", static_cast<long long>(clock.elapsed()));
    std::printf("file:                %8.1f MB\n", double(QFileInfo(path).size()) / (1024.0 * 1024.0));
    std::printf("canvas held:         %8.1f MB\n", bench::megabytes(idle));
    std::printf("peak:                %8.1f MB\n", bench::megabytes(bench::statusKilobytes("VmHWM")));
    return 0;
}

// N photos as Load Image adds them, saved.
int saveComposition(const QString& path, int photos) {
    editor::DragCanvasModel canvas;
    canvas.Open(QSize(1024, 768));
    for (int i = 0; i < photos; ++i) {
        canvas.AddPictureFrom(bench::noisyPhoto(QSize(4000, 3000)), 10 * i, 20 * i);
    }
    return saveCanvas(canvas, path);
}

// A file loaded as the editor loads it and saved again.
int resave(const QString& from, const QString& to) {
    editor::ObjectsFileReading reading = editor::readObjectsFileAt(from);
    if (!reading.contents) {
        std::printf("refused: %s\n", qUtf8Printable(reading.failure));
        return 1;
    }
    editor::DragCanvasModel canvas;
    canvas.Open(QSize(1024, 768));
    canvas.ReplaceContents(std::move(reading.contents->canvas));
    std::printf("loaded:              %8.1f MB\n", double(QFileInfo(from).size()) / (1024.0 * 1024.0));
    return saveCanvas(canvas, to);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "write") {
        return writeFixtures(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 4 && std::string(argv[1]) == "save") {
        return saveComposition(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    if (argc == 4 && std::string(argv[1]) == "resave") {
        return resave(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: objects-file-memory-bench write DIR | save FILE N | resave IN OUT | FILE\n");
        return 2;
    }
    const long idle = bench::statusKilobytes("VmRSS");
    QElapsedTimer clock;
    clock.start();
    editor::ObjectsFileReader reader(QString::fromLocal8Bit(argv[1]));
    QEventLoop waiting;
    QObject::connect(&reader, &editor::ObjectsFileReader::finished, &waiting, &QEventLoop::quit);
    reader.start();
    waiting.exec();
    editor::ObjectsFileReading reading = reader.takeReading();
    const qint64 readMs = clock.elapsed();
    editor::DragCanvasModel canvas;
    canvas.Open(QSize(1024, 768));
    if (reading.contents) {
        canvas.ReplaceContents(std::move(reading.contents->canvas));
        canvas.Paint();
        std::printf("accepted: %zu objects\n", canvas.mPics.size());
    } else {
        std::printf("refused: %s\n", qUtf8Printable(reading.failure));
    }
    std::printf("read:                %8lld ms\n", static_cast<long long>(readMs));
    std::printf("read and applied:    %8lld ms\n", static_cast<long long>(clock.elapsed()));
    std::printf("idle:                %8.1f MB\n", bench::megabytes(idle));
    std::printf("peak:                %8.1f MB\n", bench::megabytes(bench::statusKilobytes("VmHWM")));
    std::printf("resident afterwards: %8.1f MB\n", bench::megabytes(bench::statusKilobytes("VmRSS")));
    return 0;
}
