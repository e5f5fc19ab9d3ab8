// station-file-decode-bench: the whole station decoding a long recording as a user does it: the main
// window opened as the program opens it (preferences in a temporary folder: no version check, no
// status port, Auto Save on into a temporary save folder), File > "Decode Audio File..." chosen and
// the file picked in the real open-file dialog. One figure a line as "name: value unit":
//   decode.seconds      from the file's choice until the title is the program's name again
//   decode.max_gap      the longest gap between two ticks of a 5 ms timer on the window's thread
//                       from the first title of the engine's progress to the end, the file dialog
//                       gone (a busy machine delays the timer too; max_busy is the thread's own
//                       processor time in the longest busy gap); choice.max_gap the same from the
//                       menu's choice, with the dialog's opening and closing
//   decode.peak_above_idle   resident memory at its peak during the decode, less before the choice
//   saved               pictures saved in the save folder
// With --stop-after S (or --close-after S) the Stop button is pressed (the main window closed) S
// seconds into the decode, and stop.seconds (close.seconds) says how long until the title was the
// program's name again (the window had closed).
//
//   station-file-decode-bench FILE [--stop-after S | --close-after S]
//   Run it on a display (Xvfb), or it runs offscreen.
#include "GapMeter.h"
#include "ProcessMemory.h"
#include "StationBenchHome.h"
#include "app/App.h"
#include "ui/Window1.h"
#include "ui/menus/MainMenuBar.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

App::Paths benchPaths(const QTemporaryDir& home) {
    AppSettings settings;
    settings.images.prefsSaveDirectory = QDir::toNativeSeparators(home.filePath(QStringLiteral("saved")));
    settings.images.prefsAutoSave = true;
    settings.receive.prefsMaxNoiseToSave = 1.0;
    settings.receive.prefsAutoMode = true;
    settings.receive.prefsAutoReceive = true;
    QDir().mkpath(home.filePath(QStringLiteral("saved")));
    return bench::stationBenchPaths(home, settings);
}

// Picks `file` in the next modal file dialog that opens.
void answerNextFileDialog(const QString& file) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        poll->deleteLater();
    });
    poll->start();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: station-file-decode-bench FILE [--stop-after S | --close-after S]\n");
        return 2;
    }
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const std::string interrupt = argc == 4 ? argv[2] : "";
    const double interruptAfter = argc == 4 ? std::atof(argv[3]) : 0.0;
    QTemporaryDir home;
    int appArgc = 1;
    App app(appArgc, argv, benchPaths(home));
    app.Event_Open();
    QPointer<Window1> window = app.mainWindow();
    if (window == nullptr) {
        std::fprintf(stderr, "station-file-decode-bench: the main window did not open\n");
        return 1;
    }
    window->show();
    bench::runUntil([&] { return window->isVisible(); });
    // The menu's item goes to the active window, as the user's choice does.
    QElapsedTimer activating;
    activating.start();
    window->activateWindow();
    bench::runUntil([&] { return QApplication::activeWindow() == window || activating.elapsed() > 5000; });
    const QString programTitle = window->windowTitle();

    const long idle = bench::statusKilobytes("VmRSS");
    long peak = idle;
    QTimer sampling;
    QObject::connect(&sampling, &QTimer::timeout,
                     [&] { peak = std::max(peak, bench::statusKilobytes("VmRSS")); });
    sampling.start(20);

    bench::GapMeter gaps;
    answerNextFileDialog(file);
    const bool viaMenu = app.mainMenuBar().choose(QStringLiteral("FileDecodeAudioFile"));
    if (!viaMenu) {
        std::fprintf(stderr, "station-file-decode-bench: the File menu's item was not taken\n");
        return 1;
    }
    bool decoding = false;
    std::optional<bench::GapMeter> decodeGaps;
    double interruptedAt = -1.0;
    double closeTook = -1.0;
    bench::runUntil([&] {
        if (window == nullptr) {
            return true;
        }
        const QString title = window->windowTitle();
        decoding = decoding || title.startsWith(QStringLiteral("SSTV decoding audio file"));
        if (decoding && !decodeGaps) {
            decodeGaps.emplace();
        }
        if (decoding && interruptedAt < 0 && !interrupt.empty() && gaps.seconds() >= interruptAfter) {
            interruptedAt = gaps.seconds();
            if (interrupt == "--stop-after") {
                window->StopDecodePushButton->click();
            } else {
                QElapsedTimer closing;
                closing.start();
                window->close();
                closeTook = double(closing.nsecsElapsed()) / 1e6;
                return true;
            }
        }
        return decoding && title == programTitle;
    });
    const double seconds = gaps.seconds();
    const double maxGap = gaps.stop();
    const double decodeMaxGap = decodeGaps ? decodeGaps->stop() : -1.0;
    sampling.stop();

    const int saved = int(QDir(home.filePath(QStringLiteral("saved")))
                              .entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png")}, QDir::Files)
                              .size());
    std::printf("decode.seconds: %.1f s\n", seconds);
    std::printf("decode.max_gap: %.1f ms\n", decodeMaxGap);
    std::printf("decode.max_busy: %.1f ms\n", decodeGaps ? decodeGaps->longestBusy() : -1.0);
    std::printf("choice.max_gap: %.1f ms\n", maxGap);
    std::printf("choice.max_busy: %.1f ms\n", gaps.longestBusy());
    std::printf("idle: %.1f MB\n", bench::megabytes(idle));
    std::printf("decode.peak_above_idle: %.1f MB\n", bench::megabytes(peak - idle));
    std::printf("saved: %d\n", saved);
    if (interrupt == "--stop-after") {
        std::printf("stop.seconds: %.3f s (pressed at %.1f s)\n", seconds - interruptedAt, interruptedAt);
    } else if (interrupt == "--close-after") {
        std::printf("close.seconds: %.3f s (closed at %.1f s)\n", closeTook / 1000.0, interruptedAt);
    }
    app.Event_CancelClose();
    return 0;
}
