// End to end with the real signal engine: a picture rendered by the engine, saved as a stereo WAV
// file and as an MP3 file, decoded through the File menu's "Decode Audio File..." with the main
// window polling and automatic mode on. Each time the picture stands in the receive bitmap, the
// statistics count it once, and the title shows the progress and returns to the program's name. A
// recording of nearly an hour is decoded in pieces, its picture near the end found and saved.
#include "EndToEndPictures.h"
#include "ReceiveTestSupport.h"
#include "WavBuilder.h"
#include "app/StationNeighbours.h"
#include "images/ReceivedPicture.h"
#include "images/SavedImageName.h"
#include "support/AnsweringReceiveDialogs.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace receive_test;

namespace {

// The process's resident memory in bytes, as the kernel counts it now.
std::uint64_t residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stoull(line.substr(6)) * 1024;
        }
    }
    return 0;
}

bool spinUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

class AudioFileEndToEnd : public ::testing::Test {
protected:
    AudioFileEndToEnd()
        : station_(kRealEnginePath, [](App& app) {
              app.engine().CreateSstvBackgroundThread();
              app.settings().receive.prefsAutoMode = true;
              app.settings().receive.prefsAutoReceive = true;
              app.settings().receive.prefsLastSstvMode = 0;
          }) {}

    // Renders the picture in the mode, with a second of silence before it, at 44,100 Hz.
    std::vector<std::int16_t> render(int row) {
        App& app = station_.app();
        const engine::SstvModeClass mode = station_.status().sstvModes[row];
        QImage sent(app.transmitBitmap().rect().size(), QImage::Format_ARGB32);
        paintTestPicture(sent, int(mode.pixelsPerLine), int(mode.numLines));
        app.transmitBitmap().store(sent);
        original_ = sent.copy(0, 0, int(mode.pixelsPerLine), int(mode.numLines));
        app.engine().ChangeSstvMode(row);
        std::vector<std::int16_t> audio(std::size_t(44100 * (3 + mode.lineTime * mode.numLines / 1000.0)));
        const std::int64_t rendered =
            app.engine().SstvStartTransmit(audio.data(), std::int64_t(audio.size()), 0);
        app.engine().ChangeSstvMode(station_.window().SstvModePopupMenu->currentIndex());
        audio.resize(std::size_t(std::max<std::int64_t>(rendered, 0)));
        audio.insert(audio.begin(), 44100, 0);
        return audio;
    }

    // Decodes the file through the menu command while the window polls; the titles of every tick.
    QStringList decodeThroughTheMenu(const QString& file) {
        Window1& w = station_.window();
        QStringList titles;
        QStringList states;
        const QMetaObject::Connection noting = QObject::connect(w.Timer1, &QTimer::timeout, &w, [&] {
            titles << w.windowTitle();
            states << w.SstvStatusLabel->text();
        });
        test_support::AnsweringReceiveDialogs::install(station_.receive().context()).audioFile = file;
        EXPECT_TRUE(
            w.station().receivePanel().audioFiles()._FileDecodeAudioFile_Action()); // the File menu's item
        // The file is read on a worker that hands the engine a piece whenever it has room: until the
        // last piece has gone the engine is surely still decoding, so polls while the read runs show
        // its progress however slowly this thread is scheduled (one poll after the read ended saw the
        // engine finished already on a busy machine).
        // A poll every 20 ms, as the window's own timer would: the title changes with every sample
        // count, and noting each spin's would grow the lists by megabytes over a long file.
        QElapsedTimer sincePoll;
        const auto poll = [&] {
            if (sincePoll.isValid() && sincePoll.elapsed() < 20) {
                return;
            }
            sincePoll.start();
            station_.receive().status().UpdateStatus();
            titles << w.windowTitle();
            states << w.SstvStatusLabel->text(); // a short picture may start and end between polls
        };
        EXPECT_TRUE(spinUntil(
            [&] {
                poll();
                return station_.receive().audioFiles().runningRead() == nullptr;
            },
            60000));
        // The last poll after the read, whenever it came.
        sincePoll.invalidate();
        poll();
        const bool finished = spinUntil(
            [&] {
                const qsizetype end = states.indexOf(QStringLiteral("Receive Finished"));
                return end >= 0 && titles.size() > end + 2 && titles.back() == QStringLiteral("Velmora SSTV");
            },
            180000);
        QObject::disconnect(noting);
        EXPECT_TRUE(finished) << states.join(QStringLiteral(" | ")).toStdString();
        return titles;
    }

    QImage receivedPicture(const engine::SstvModeClass& mode) {
        return station_.app().receiveBitmap().copy(QRect(0, 0, int(mode.pixelsPerLine), int(mode.numLines)));
    }

    void clearReceivedPicture() { station_.app().receiveBitmap().fill(0xFF000000u); }

    QTemporaryDir folder_;
    OpenStation station_;
    QImage original_;
};

bool showsProgress(const QStringList& titles, const QString& tail) {
    for (const QString& t : titles) {
        if (t.startsWith(QStringLiteral("SSTV decoding audio file sample ")) && t.endsWith(tail)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(AudioFileEndToEnd, AStereoWavAndAnMp3OfARenderedPictureAreDecodedThroughTheMenu) {
    Window1& w = station_.window();
    const int row = modeRow(station_.status(), QStringLiteral("Scottie S1"));
    ASSERT_GT(row, 0);
    const engine::SstvModeClass mode = station_.status().sstvModes[row];
    const std::vector<std::int16_t> audio = render(row);
    ASSERT_GT(audio.size(), std::size_t(44100 * 100));

    // The WAV: 22,050 Hz stereo, the picture on the left, its negative on the right, so that a mix of
    // the two channels would cancel out.
    std::vector<std::int16_t> stereo;
    for (std::size_t i = 0; i < audio.size(); i += 2) {
        stereo.push_back(audio[i]);
        stereo.push_back(std::int16_t(-std::max<int>(audio[i], -32767)));
    }
    const QString wav = QDir(folder_.path()).filePath(QStringLiteral("scottie.wav"));
    ASSERT_TRUE(WavBuilder()
                    .fmt(1, 2, 22050, 16)
                    .data(le16(stereo))
                    .chunk("LIST", std::vector<std::uint8_t>(4000, 0x55))
                    .writeTo(wav));

    w.show();
    w.Timer1->start();
    const QStringList wavTitles = decodeThroughTheMenu(wav);
    EXPECT_TRUE(showsProgress(wavTitles, QStringLiteral("  22050 Hz 16 bits 2 channels")))
        << wavTitles.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmora SSTV"));
    EXPECT_EQ(w.SstvModePopupMenu->currentText(), QStringLiteral("Scottie S1"));
    EXPECT_EQ(station_.app().settings().receive.receivedModesDict, (QMap<qint64, qint64>{{mode.visCode, 1}}));
    EXPECT_LT(meanDifference(receivedPicture(mode), original_, int(mode.pixelsPerLine), int(mode.numLines)),
              20.0);

    // The MP3: made by the encoder from the 44,100 Hz mono sound, converted by the engine.
    if (QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty()) {
        GTEST_SKIP() << "no MP3 encoder: lame is not installed (tools/install-deps.sh installs it)";
    }
    const QString raw = QDir(folder_.path()).filePath(QStringLiteral("scottie.raw"));
    const QString mp3 = QDir(folder_.path()).filePath(QStringLiteral("scottie.MP3"));
    {
        QFile out(raw);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const std::vector<std::uint8_t> bytes = le16(audio);
        out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    QProcess lame;
    lame.start(QStringLiteral("lame"), {"--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed",
                                        "--little-endian", "-m", "m", "-b", "128", raw, mp3});
    ASSERT_TRUE(lame.waitForFinished(120000));
    ASSERT_EQ(lame.exitCode(), 0) << lame.readAllStandardError().toStdString();

    clearReceivedPicture();
    ControlValue::setRow(w.SstvModePopupMenu, 0);
    const QStringList mp3Titles = decodeThroughTheMenu(mp3);
    EXPECT_TRUE(showsProgress(mp3Titles, QStringLiteral("  44100 Hz 16 bits 1 channels")))
        << mp3Titles.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmora SSTV"));
    EXPECT_EQ(w.SstvModePopupMenu->currentText(), QStringLiteral("Scottie S1"));
    EXPECT_EQ(station_.app().settings().receive.receivedModesDict, (QMap<qint64, qint64>{{mode.visCode, 2}}));
    EXPECT_LT(meanDifference(receivedPicture(mode), original_, int(mode.pixelsPerLine), int(mode.numLines)),
              20.0);
}

// Short pictures decoded from files start and end between two polls. With automatic saving on, each
// is saved under its own mode's name and size, with its own mode in the information strip, and the
// status messages tell its start before its end; each file follows a picture of another mode, so a
// picture named or cut after the mode before it shows.
TEST_F(AudioFileEndToEnd, ShortPicturesAreSavedUnderTheirOwnModeWithTheStartReportedFirst) {
    Window1& w = station_.window();
    App& app = station_.app();
    app.settings().images.prefsAutoSave = true;
    app.settings().receive.prefsMaxNoiseToSave = 1.0;
    app.settings().images.prefsSaveFormat = 1; // PNG: the strip is compared pixel for pixel
    app.settings().images.prefsAddInfoUnderSavedImage = true;
    app.settings().receive.prefsAppendNoiseToFilename = false;
    RecordingNeighbours& n = station_.neighbours();
    double noiseAtSave = 0.0;
    // The received-images side's own rules decide the save, as the station passes the end on.
    n.onPictureFinished = [&] {
        noiseAtSave = station_.status().figureOfMerit;
        station_.images().pictureFinished();
    };
    const QDir saved(app.settings().images.prefsSaveDirectory);
    w.show();
    w.Timer1->start();

    struct Case {
        QString mode;
        QString fileNamePart;
    };
    const std::vector<Case> cases{{QStringLiteral("Robot 36"), QStringLiteral("Robot-36")},
                                  {QStringLiteral("B/W 8"), QStringLiteral("B-W-8")},
                                  {QStringLiteral("Martin M1"), QStringLiteral("Martin-M1")},
                                  {QStringLiteral("Robot 36"), QStringLiteral("Robot-36")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        const int row = modeRow(station_.status(), c.mode);
        ASSERT_GE(row, 0);
        const engine::SstvModeClass mode = station_.status().sstvModes[row];
        const QString wav = QDir(folder_.path()).filePath(c.fileNamePart + QStringLiteral(".wav"));
        ASSERT_TRUE(WavBuilder().fmt(1, 1, 44100, 16).data(le16(render(row))).writeTo(wav));
        for (const QString& old : saved.entryList({QStringLiteral("*.png")}, QDir::Files)) {
            ASSERT_TRUE(QFile::remove(saved.filePath(old)));
        }
        n.clear();

        decodeThroughTheMenu(wav);

        const QStringList files = saved.entryList({QStringLiteral("*.png")}, QDir::Files);
        ASSERT_EQ(files.size(), 1) << files.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(files[0].endsWith(QStringLiteral("-") + c.fileNamePart + QStringLiteral(".png")))
            << files[0].toStdString();
        const QImage picture(saved.filePath(files[0]));
        ASSERT_EQ(picture.size(),
                  QSize(int(mode.pixelsPerLine), int(mode.numLines) + images::kInformationStripHeight));

        // The strip, drawn again from the saved picture with this mode's text, matches to the pixel.
        const QDateTime start(QDate::fromString(files[0].left(8), QStringLiteral("yyyyMMdd")),
                              QTime::fromString(files[0].mid(9, 6), QStringLiteral("HHmmss")), Qt::UTC);
        const QSize size(int(mode.pixelsPerLine), int(mode.numLines));
        const QRect strip(0, size.height(), size.width(), images::kInformationStripHeight);
        const QImage expected =
            images::renderReceivedPicture(picture, size, images::informationText(start, c.mode, noiseAtSave));
        int stripDifferences = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            for (int x = strip.left(); x <= strip.right(); ++x) {
                stripDifferences += picture.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(stripDifferences, 0);

        const qsizetype started = n.udp.indexOf(QStringLiteral("RXSTART ") + c.mode);
        const qsizetype stopped = n.udp.indexOf(QStringLiteral("RXSTOP"));
        EXPECT_GE(started, 0) << n.udp.join(QStringLiteral(" | ")).toStdString();
        EXPECT_GT(stopped, started) << n.udp.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(w.SstvModePopupMenu->currentText(), c.mode);
    }
}

// The same short picture with the station's own status messages on a real receiver on 127.0.0.1: the
// start goes out before the end, and the save's message last, each its own datagram.
TEST_F(AudioFileEndToEnd, AShortPictureIsAnnouncedStartFirstOnALoopbackReceiver) {
    Window1& w = station_.window();
    App& app = station_.app();
    test_support::LoopbackUdpReceiver receiver;
    app.settings().images.prefsAutoSave = true;
    app.settings().receive.prefsMaxNoiseToSave = 1.0;
    app.settings().net.prefsUdpStatusPort = receiver.port();
    // The station's own services in place of the recorder: the real sender and the real save.
    station_.receive().context().useNeighbours(
        std::make_unique<station::ReceiveNeighbours>(station_.station()));
    w.show();
    w.Timer1->start();
    const int row = modeRow(station_.status(), QStringLiteral("Robot 36"));
    ASSERT_GE(row, 0);
    const QString wav = QDir(folder_.path()).filePath(QStringLiteral("Robot-36.wav"));
    ASSERT_TRUE(WavBuilder().fmt(1, 1, 44100, 16).data(le16(render(row))).writeTo(wav));

    decodeThroughTheMenu(wav);

    QStringList heard;
    while (heard.isEmpty() || !heard.back().startsWith(QStringLiteral("SAVEIMAGE "))) {
        const std::optional<QString> text = receiver.nextText();
        ASSERT_TRUE(text) << heard.join(QStringLiteral(" | ")).toStdString();
        heard << *text;
    }
    const qsizetype started = heard.indexOf(QStringLiteral("RXSTART Robot 36"));
    const qsizetype stopped = heard.indexOf(QStringLiteral("RXSTOP"));
    EXPECT_GE(started, 1) << heard.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(heard.value(started - 1).startsWith(QStringLiteral("FREQOFFSET ")));
    EXPECT_GT(stopped, started) << heard.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(stopped, heard.size() - 2) << "the save is announced right after the end";
}

// A recording longer than the program once decoded at all (54 minutes at 11,025 Hz, 72 MB of samples,
// where 64 MB was the most), silent but for a Robot 36 picture a minute before its end. The silence
// is a hole in the file, which takes no disk. It goes to the engine a piece at a time: the picture is
// found and saved, the title counts the whole file's samples, and the resident memory stays well
// under the sound's size while the window polls.
TEST_F(AudioFileEndToEnd, ARecordingLongerThanTheOldLimitIsDecodedInPiecesAndItsPictureSaved) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "AddressSanitizer keeps freed blocks in its quarantine: resident memory says nothing here";
#elif defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's shadow memory grows with every byte the threads touch, and its "
                    "decode of 54 minutes outruns the read's deadline; the pieces' hand-over is "
                    "checked by the shorter files";
#endif
    Window1& w = station_.window();
    App& app = station_.app();
    app.settings().images.prefsAutoSave = true;
    app.settings().receive.prefsMaxNoiseToSave = 1.0;
    RecordingNeighbours& n = station_.neighbours();
    n.onPictureFinished = [&] { station_.images().pictureFinished(); };
    const QDir saved(app.settings().images.prefsSaveDirectory);
    for (const QString& old :
         saved.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png")}, QDir::Files)) {
        ASSERT_TRUE(QFile::remove(saved.filePath(old)));
    }

    const int row = modeRow(station_.status(), QStringLiteral("Robot 36"));
    ASSERT_GE(row, 0);
    const engine::SstvModeClass mode = station_.status().sstvModes[row];
    // Rendered at 44,100 Hz and brought to 11,025 Hz by the mean of every four samples.
    const std::vector<std::int16_t> rendered = render(row);
    std::vector<std::int16_t> picture(rendered.size() / 4);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        int sum = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            sum += rendered[4 * i + k];
        }
        picture[i] = std::int16_t(sum / 4);
    }
    constexpr std::uint32_t kRate = 11025;
    constexpr std::uint32_t kFrames = 36000000;
    const std::uint32_t pictureAt = kFrames - kRate * 60 - std::uint32_t(picture.size());
    const QString wav = QDir(folder_.path()).filePath(QStringLiteral("evening.wav"));
    {
        std::vector<std::uint8_t> header = canonical16(kRate, {0});
        header.resize(44);
        for (int i = 0; i < 4; ++i) {
            header[std::size_t(40 + i)] = std::uint8_t((kFrames * 2) >> (8 * i));
            header[std::size_t(4 + i)] = std::uint8_t((kFrames * 2 + 36) >> (8 * i));
        }
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(header.data()), qint64(header.size()));
        ASSERT_TRUE(file.resize(44 + qint64(kFrames) * 2));
        ASSERT_TRUE(file.seek(44 + qint64(pictureAt) * 2));
        const std::vector<std::uint8_t> bytes = le16(picture);
        ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())),
                  qint64(bytes.size()));
    }

    w.show();
    w.Timer1->start();
    const std::uint64_t before = residentBytes();
    std::uint64_t peak = before;
    QTimer sampling;
    QObject::connect(&sampling, &QTimer::timeout, &sampling, [&] { peak = std::max(peak, residentBytes()); });
    sampling.start(20);
    const QStringList titles = decodeThroughTheMenu(wav);
    sampling.stop();

    EXPECT_TRUE(showsProgress(titles, QStringLiteral(" of 36000000  11025 Hz 16 bits 1 channels")))
        << titles.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmora SSTV"));
    EXPECT_EQ(w.SstvModePopupMenu->currentText(), QStringLiteral("Robot 36"));
    EXPECT_EQ(app.settings().receive.receivedModesDict, (QMap<qint64, qint64>{{mode.visCode, 1}}));
    const QStringList files =
        saved.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(files[0].contains(QStringLiteral("Robot-36"))) << files[0].toStdString();
    EXPECT_LT(meanDifference(receivedPicture(mode), original_, int(mode.pixelsPerLine), int(mode.numLines)),
              25.0);
    // The sound is 72 MB: what the decode added is the pieces in flight and the engine's share.
    EXPECT_LT(peak - before, std::uint64_t(32) << 20)
        << "peak " << (peak >> 20) << " MB, before " << (before >> 20);
}

// A recording cut to its transmission, its first sample the leader's first (as encoders write their
// files), decoded through the File menu and saved: the saved picture is the one the same sound gives
// after a second of silence.
TEST_F(AudioFileEndToEnd, AFileThatStartsAtItsLeaderIsSavedAsAfterSilence) {
    Window1& w = station_.window();
    App& app = station_.app();
    app.settings().images.prefsAutoSave = true;
    app.settings().receive.prefsMaxNoiseToSave = 1.0;
    app.settings().images.prefsSaveFormat = 1; // PNG: compared pixel for pixel
    app.settings().images.prefsAddInfoUnderSavedImage = false;
    RecordingNeighbours& n = station_.neighbours();
    n.onPictureFinished = [&] { station_.images().pictureFinished(); };
    const QDir saved(app.settings().images.prefsSaveDirectory);
    w.show();
    w.Timer1->start();
    const int row = modeRow(station_.status(), QStringLiteral("Robot 36"));
    ASSERT_GE(row, 0);
    const engine::SstvModeClass mode = station_.status().sstvModes[row];
    const std::vector<std::int16_t> afterSilence = render(row);
    const auto leader = std::find_if(afterSilence.begin(), afterSilence.end(), [](std::int16_t v) { return v != 0; });
    ASSERT_GT(leader - afterSilence.begin(), 44100 - 1);
    const std::vector<std::int16_t> fromLeader(leader, afterSilence.end());

    // PSNR over the mode's picture against the picture sent.
    auto psnrOf = [&](const QImage& got) {
        double sum = 0.0;
        for (int y = 0; y < int(mode.numLines); ++y) {
            for (int x = 0; x < int(mode.pixelsPerLine); ++x) {
                const QColor p = got.pixelColor(x, y), q = original_.pixelColor(x, y);
                for (const int d : {p.red() - q.red(), p.green() - q.green(), p.blue() - q.blue()})
                    sum += double(d) * d;
            }
        }
        const double mse = sum / (3.0 * mode.numLines * mode.pixelsPerLine);
        return mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
    };
    std::vector<double> db;
    for (const auto* audio : {&afterSilence, &fromLeader}) {
        for (const QString& old : saved.entryList({QStringLiteral("*.png")}, QDir::Files)) {
            ASSERT_TRUE(QFile::remove(saved.filePath(old)));
        }
        clearReceivedPicture();
        const QString wav = QDir(folder_.path()).filePath(QStringLiteral("Robot-36.wav"));
        ASSERT_TRUE(WavBuilder().fmt(1, 1, 44100, 16).data(le16(*audio)).writeTo(wav));
        decodeThroughTheMenu(wav);
        const QStringList files = saved.entryList({QStringLiteral("*.png")}, QDir::Files);
        ASSERT_EQ(files.size(), 1) << (audio == &fromLeader ? "from the leader" : "after silence");
        db.push_back(psnrOf(QImage(saved.filePath(files[0]))));
    }
    std::printf("Robot 36 saved: after silence %.2f dB, from the leader %.2f dB\n", db[0], db[1]);
    EXPECT_GT(db[0], 25.0);
    EXPECT_GE(db[1], db[0] - 0.5);
}
