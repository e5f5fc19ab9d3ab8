// Audio-file decoding against the scriptable test engine: what the File menu's two commands hand to
// the engine for WAV files, the automatic-start skip, the files that are not decoded, and the MP3
// path's temporary file.
#include "ReceiveTestSupport.h"
#include "WavBuilder.h"
#include "common/HelpDocument.h"
#include "receive/panel/OffsetSecondsForm.h"
#include "support/AnsweringReceiveDialogs.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <bit>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace receive_test;
using ::testing::ElementsAre;

namespace {

// The samples start at -3000 and rise by 7. From index 5110 on the sum passes 32767 and wraps
// (32770 becomes -32766), and since 7 is odd no value repeats within 65536 samples. A shifted,
// dropped or doubled sample therefore shows up when whole vectors are compared.
std::vector<std::int16_t> ramp(int count) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        samples[std::size_t(i)] = std::int16_t(i * 7 - 3000);
    }
    return samples;
}

// Joins the bytes low byte first, as WAV data stores them: 0x48, 0xF4 gives 0xF448, which is
// -3000. The halved size drops an odd last byte.
std::vector<std::int16_t> asSamples(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = std::int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return samples;
}

// Each test gets a fresh folder, station and set of dialog answers. A test picks its input by
// assigning chosen_, which the answering file dialog returns, runs a command, and then reads back
// what the scripted engine recorded.
class AudioFiles : public ::testing::Test {
protected:
    // The stored mode is set to 2 while the station is built, which gives the mode menu a row
    // other than its first, so a decode that reset the row would be noticed. The answering dialogs
    // are installed on the station's own context, so station_ has to exist before them.
    AudioFiles()
        : station_(addStandardModes, [](App& app) { app.settings().receive.prefsLastSstvMode = 2; }),
          answers_(test_support::AnsweringReceiveDialogs::install(station_.receive().context())),
          chosen_(answers_.audioFile), asked_(answers_.offsetsAsked) {}

    // Only forms the name and creates nothing, so it also serves for files that are meant to be
    // missing.
    QString path(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    // The file is closed when the local QFile goes out of scope, so its bytes are on disk before a
    // caller hands the returned full path to a decode.
    QString write(const QString& name, const std::vector<std::uint8_t>& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return file.fileName();
    }

    // The File menu's command on the chosen file, and its read run to its end on the worker: the
    // window's events run until the read reports that it has ended.
    bool decodeChosen() {
        // The result only says that the command was handled. It is true for refused files and a
        // cancelled dialog too, so tests judge a decode by the engine's calls.
        const bool handled = station_.receive().audioFiles()._FileDecodeAudioFile_Action();
        awaitRead();
        return handled;
    }
    // Goes past both the file dialog and the offset window: the skip comes straight from the app's
    // stored offset, and nothing is added to asked_.
    void autoStart(const QString& file) {
        station_.receive().audioFiles().DoAutoStartFIle(file, station_.app().openAutoStartOffsetSeconds);
        awaitRead();
    }
    void awaitRead() {
        // The minute's limit turns a read that never ends into a failed test instead of a hung
        // run.
        QDeadlineTimer deadline(60000);
        while (station_.receive().audioFiles().runningRead() != nullptr && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        // ASSERT_EQ needs a function returning void, which is why the wait stands apart from
        // decodeChosen. It leaves only this function, so the calling test goes on after the
        // failure is recorded.
        ASSERT_EQ(station_.receive().audioFiles().runningRead(), nullptr) << "the read never ended";
    }

    // The decodes the engine was asked to begin since the last clear, and the samples handed to
    // decode `n` of them, its blocks joined.
    std::vector<std::string> decodeCalls() { return station_.engine().callsTo("SstvDecodeBlockBegin"); }
    // Counts from zero: blocks are taken while the number of decodes begun equals n + 1, so with n
    // = 0 the joining stops at the second SstvDecodeBlockBegin.
    std::vector<std::int16_t> decodedSamples(std::size_t n = 0) {
        std::vector<std::int16_t> joined;
        std::size_t begun = 0;
        const std::vector<std::string> all = station_.engine().calls();
        // Walks the full call list rather than callsTo, because callData is looked up by a call's
        // position among all calls and the begin calls mark where each decode's blocks start.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].rfind("SstvDecodeBlockBegin(", 0) == 0) {
                ++begun;
            } else if (all[i].rfind("SstvDecodeNextBlock(", 0) == 0 && begun == n + 1) {
                const std::vector<std::int16_t> block = asSamples(station_.engine().callData(i));
                joined.insert(joined.end(), block.begin(), block.end());
            }
        }
        return joined;
    }

    // The warnings the window shows, each as its text and its details, closed once read.
    QStringList takeWarnings() {
        QStringList shown;
        // findChildren returns a list of its own, so deleting a box inside the loop does not
        // disturb it. Deleting also takes the box from the window, so the next call finds only
        // newer warnings.
        for (QMessageBox* box : station_.window().findChildren<QMessageBox*>()) {
            shown << box->text() + QLatin1Char('|') + box->informativeText();
            delete box;
        }
        return shown;
    }

    // Declared before the station, so it is destroyed after it and the files outlast whatever may
    // still be reading them.
    QTemporaryDir folder_;
    TestStation station_;
    // The references below are bound to members of this object, so the declaration order here is
    // also the order the constructor depends on.
    test_support::AnsweringReceiveDialogs& answers_;
    QString& chosen_; // an empty path cancels the dialog
    // The file given to each offset window that was asked for, in order.
    QStringList& asked_;
};

} // namespace

TEST_F(AudioFiles, DecodeAudioFileHandsTheFirstChannelWithTheFilesRate) {
    const std::vector<std::int16_t> left = ramp(600);
    std::vector<std::int16_t> interleaved;
    for (std::int16_t s : left) {
        interleaved.push_back(s);
        // The second channel is the first one negated, so mixing the channels or taking the wrong
        // one cannot give the expected samples.
        interleaved.push_back(std::int16_t(-s));
    }
    chosen_ = write(QStringLiteral("stereo.wav"),
                    WavBuilder().fmt(1, 2, 11025, 16).data(le16(interleaved)).bytes());
    station_.engine().clearCalls();
    EXPECT_TRUE(decodeChosen());
    // Compares every call, not just the decodes. The count is per channel, 600 and not the 1200
    // interleaved values; the 0 marks a plain decode without automatic start, and the closing 1
    // marks the last block.
    EXPECT_EQ(station_.engine().calls(), std::vector<std::string>({"SstvDecodeBlockBegin(600, 0, 11025)",
                                                                   "SstvDecodeNextBlock(600, samples, 1)"}));
    EXPECT_EQ(decodedSamples(), left);
    const receive::ReceiveState& w = station_.state();
    EXPECT_EQ(w.audioNumChannels, 2);
    EXPECT_EQ(w.audioSampleRate, 11025);
    EXPECT_EQ(w.audioBitSize, 16);
}

TEST_F(AudioFiles, AHeaderClaimingFourGigabytesIsDecodedForWhatTheFileHolds) {
    const std::vector<std::int16_t> samples = ramp(700);
    // The data chunk claims 4,294,967,280 bytes but only 1400 follow, so the count must come from
    // what is there: 1400 / 2 = 700 samples.
    chosen_ = write(QStringLiteral("claims.wav"),
                    WavBuilder().fmt(1, 1, 11025, 16).data(le16(samples), 0xFFFFFFF0u).bytes());
    station_.engine().clearCalls();
    decodeChosen();
    EXPECT_EQ(decodeCalls(), std::vector<std::string>{"SstvDecodeBlockBegin(700, 0, 11025)"});
    EXPECT_EQ(decodedSamples(), samples);
    EXPECT_TRUE(takeWarnings().isEmpty());
}

TEST_F(AudioFiles, EightBitFilesAreWidenedAndWiderOnesConverted) {
    std::vector<std::uint8_t> bytes(1200);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // 37 is odd, so stepping by it modulo 256 passes through all 256 byte values well within
        // the 1200 bytes.
        bytes[i] = std::uint8_t(i * 37);
    }
    chosen_ = write(QStringLiteral("eight.wav"), WavBuilder().fmt(1, 1, 8000, 8).data(bytes).bytes());
    station_.engine().clearCalls();
    decodeChosen();
    const std::vector<std::int16_t> got = decodedSamples();
    ASSERT_EQ(got.size(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Eight-bit WAV samples are unsigned around 128. The factor is 255 and not 256, so 0
        // becomes -32640, 128 becomes 0 and 255 becomes 32385.
        ASSERT_EQ(got[i], (int(bytes[i]) - 128) * 255) << i;
    }

    std::vector<std::uint8_t> float32;
    const std::vector<std::int16_t> samples = ramp(300);
    for (std::int16_t s : samples) {
        // Dividing by a power of two is exact in a float for these values, so the conversion back
        // must return the very same integers and no tolerance is needed.
        const auto word = std::bit_cast<std::uint32_t>(float(s) / 32768.0f);
        for (int k = 0; k < 4; ++k) {
            float32.push_back(std::uint8_t(word >> (8 * k)));
        }
    }
    // Format tag 3 is IEEE floating point in a WAV header; the tag of 1 used elsewhere is PCM.
    chosen_ = write(QStringLiteral("float.wav"), WavBuilder().fmt(3, 1, 22050, 32).data(float32).bytes());
    station_.engine().clearCalls();
    decodeChosen();
    EXPECT_EQ(decodeCalls(), std::vector<std::string>{"SstvDecodeBlockBegin(300, 0, 22050)"});
    EXPECT_EQ(decodedSamples(), samples);
    // The state keeps the file's own sample width, although the engine was handed 16-bit samples.
    EXPECT_EQ(station_.state().audioBitSize, 32);
}

TEST_F(AudioFiles, SmallMissingRefusedAndCancelledFilesAreNotDecoded) {
    const std::vector<std::uint8_t> exactly1000 = canonical16(11025, ramp(478)); // 44 + 956 bytes
    ASSERT_EQ(exactly1000.size(), 1000u);
    // One byte below the limit: 999 bytes is too small to decode and 1000 is enough, counted over
    // the whole file with its header.
    const std::vector<std::uint8_t> only999(exactly1000.begin(), exactly1000.end() - 1);
    const QString small = write(QStringLiteral("999.wav"), only999);
    const QString enough = write(QStringLiteral("1000.wav"), exactly1000);
    const QString rateZero =
        write(QStringLiteral("rate0.wav"), WavBuilder().fmt(1, 1, 0, 16).data(le16(ramp(600))).bytes());
    const QString noFormat = write(QStringLiteral("nofmt.wav"), WavBuilder().data(le16(ramp(600))).bytes());
    QDir(folder_.path()).mkdir(QStringLiteral("folder.wav"));

    station_.engine().clearCalls();
    // The last entry is an empty path, which stands for a cancelled dialog. Each entry goes
    // through both commands.
    for (const QString& file : {small, rateZero, noFormat, path(QStringLiteral("missing.wav")),
                                path(QStringLiteral("folder.wav")), QString()}) {
        chosen_ = file;
        EXPECT_TRUE(decodeChosen());
        EXPECT_TRUE(station_.receive().audioFiles()._FileDecodeAudioFileWithAutoStart_Action());
    }
    EXPECT_TRUE(decodeCalls().empty());
    // Most of the refused files carry no usable rate, but the 999-byte one has 11025 in its
    // header, so a value still at 0 shows that the header is not stored before the file is
    // accepted.
    EXPECT_EQ(station_.state().audioSampleRate, 0) << "a refused file leaves the header values alone";
    // Six files were chosen and one of them was the cancelled dialog. The other five did ask, even
    // the missing file and the folder, so the offset is asked for before the file is judged.
    EXPECT_EQ(asked_.size(), 5) << "a cancelled dialog opens no offset window";

    chosen_ = enough;
    decodeChosen();
    EXPECT_EQ(decodeCalls(), std::vector<std::string>{"SstvDecodeBlockBegin(478, 0, 11025)"});
}

TEST_F(AudioFiles, AutomaticStartSkipsTheOffsetAndKeepsTheModeRow) {
    const std::vector<std::int16_t> samples = ramp(22050); // 2 s at 11,025 Hz
    const QString file = write(QStringLiteral("mono.wav"), canonical16(11025, samples));
    App& app = station_.app();
    QComboBox* menu = station_.window().SstvModePopupMenu;
    ASSERT_EQ(menu->currentIndex(), 2);

    struct Case {
        double seconds;
        std::size_t skipped;
    };
    // At 11025 Hz half a second is 5512.5 samples and skips 5512. A negative offset skips nothing,
    // and 7 s would be 77175 samples, so it is held to the 22050 the file has.
    for (const Case& c : {Case{0.5, 5512}, Case{1.0, 11025}, Case{-3.0, 0}, Case{0.0, 0}, Case{7.0, 22050}}) {
        app.openAutoStartOffsetSeconds = c.seconds;
        station_.engine().clearCalls();
        autoStart(file);
        const std::size_t count = samples.size() - c.skipped;
        // The second argument is 1 for an automatic start. With the 7 s offset the decode is still
        // begun, with a count of 0.
        EXPECT_EQ(decodeCalls(),
                  std::vector<std::string>{"SstvDecodeBlockBegin(" + std::to_string(count) + ", 1, 11025)"})
            << c.seconds;
        EXPECT_EQ(decodedSamples(),
                  std::vector<std::int16_t>(samples.begin() + std::ptrdiff_t(c.skipped), samples.end()))
            << c.seconds;
        // An automatic start must leave the user's chosen mode row as it was.
        EXPECT_EQ(menu->currentIndex(), 2);
    }

    // The plain command ignores the stored offset.
    app.openAutoStartOffsetSeconds = 1.0;
    chosen_ = file;
    station_.engine().clearCalls();
    decodeChosen();
    EXPECT_EQ(decodeCalls(), std::vector<std::string>{"SstvDecodeBlockBegin(22050, 0, 11025)"});

    // The auto-start command asks for the offset with the chosen file.
    station_.receive().audioFiles()._FileDecodeAudioFileWithAutoStart_Action();
    // The list holds this one file because the earlier autoStart calls bypassed the offset window
    // and the plain command does not open it.
    EXPECT_EQ(asked_, QStringList{file});
}

TEST_F(AudioFiles, TheOffsetFieldShowsAndTakesTheStoredOffset) {
    App& app = station_.app();
    QLineEdit field;
    receive::showStartOffset(field, app.openAutoStartOffsetSeconds);
    EXPECT_EQ(field.text(), QStringLiteral("0"));
    app.openAutoStartOffsetSeconds = 2.5;
    receive::showStartOffset(field, app.openAutoStartOffsetSeconds);
    EXPECT_EQ(field.text(), QStringLiteral("2.5"));

    // OK stores the offset; with no main window of the program's own nothing is decoded.
    const QString file = write(QStringLiteral("mono.wav"), canonical16(11025, ramp(2000)));
    // The number at the front is taken and the unit after it ignored, so this stores 10.0.
    field.setText(QStringLiteral("10 s"));
    station_.engine().clearCalls();
    receive::startOffsetAccepted(field, app.openAutoStartOffsetSeconds);
    EXPECT_EQ(app.openAutoStartOffsetSeconds, 10.0);
    EXPECT_TRUE(decodeCalls().empty());
    // Text with no number in it stores 0 and does not keep the earlier 10.
    field.setText(QStringLiteral("soon"));
    receive::startOffsetAccepted(field, app.openAutoStartOffsetSeconds);
    EXPECT_EQ(app.openAutoStartOffsetSeconds, 0.0);
}

TEST_F(AudioFiles, Mp3NamesGoThroughTheEnginesConversionAndAFailedOneDecodesNothing) {
    QString problem;
    const QString temporary = HelpDocument::userTemporaryFolder(&problem);
    ASSERT_FALSE(temporary.isEmpty()) << problem.toStdString();
    // Every conversion uses this one name, so a file left by an earlier conversion could be
    // mistaken for the new one.
    const QString wave = QDir(temporary).filePath(QStringLiteral("SSTV.WAV"));
    // The engine's MP3 reader is scripted, so WAV bytes will do under an MP3 name. What matters is
    // that 44 + 4000 bytes is over the size limit, as a shorter file would never reach the
    // conversion.
    const std::vector<std::uint8_t> someWav = canonical16(11025, ramp(2000));

    // The three spellings check that the extension is matched without regard to case.
    for (const QString& name : {QStringLiteral("a.mp3"), QStringLiteral("b.Mp3"), QStringLiteral("c.MP3")}) {
        // An earlier conversion's file is there; the test engine writes no new one.
        ASSERT_TRUE(WavBuilder().fmt(1, 1, 11025, 16).data(le16(ramp(2000))).writeTo(wave));
        chosen_ = write(name, someWav);
        station_.engine().clearCalls();
        decodeChosen();
        EXPECT_THAT(station_.engine().callNames(), ElementsAre("LoadMp3ToBuffer", "WriteSBFileToWaveFile"))
            << name.toStdString() << ": the stale file is not decoded";
        EXPECT_EQ(station_.engine().calls().front(),
                  "LoadMp3ToBuffer(\"" + chosen_.toStdString() + "\", block)");
        EXPECT_EQ(station_.engine().calls().back(),
                  "WriteSBFileToWaveFile(block, \"" + wave.toStdString() + "\")");
        // The earlier file is gone even though no new one was written, so a failed conversion
        // cannot bring back the previous sound.
        EXPECT_FALSE(QFileInfo::exists(wave));
    }

    // Only the last extension decides which path a file takes.
    chosen_ = write(QStringLiteral("d.mp3.wav"), someWav);
    station_.engine().clearCalls();
    decodeChosen();
    EXPECT_THAT(station_.engine().callNames(), ElementsAre("SstvDecodeBlockBegin", "SstvDecodeNextBlock"))
        << "a .wav name is read directly";

    // A short MP3 file is not converted at all.
    EXPECT_TRUE(station_.receive()
                    .audioFiles()
                    .ConvertFromMp3ToWave(write(QStringLiteral("short.mp3"), {1, 2, 3}))
                    .isEmpty());

    // A converted file is decoded from the temporary WAV, which is removed once its samples are read.
    station_.engine().setResult("LoadMp3ToBuffer", 1);
    station_.engine().setResult("WriteSBFileToWaveFile", 1);
    chosen_ = write(QStringLiteral("e.mp3"), someWav);
    station_.engine().clearCalls();
    decodeChosen();
    // The 11025 samples differ from the 2000 stored in e.mp3, which shows that the converted file
    // was read and not the chosen one.
    EXPECT_EQ(decodeCalls(), std::vector<std::string>{"SstvDecodeBlockBegin(11025, 0, 11025)"});
    EXPECT_FALSE(QFileInfo::exists(wave)) << "the converted sound is left in the temporary folder";
}

TEST_F(AudioFiles, AFileThatCannotBeDecodedGivesOneWarningNamingItAndChangesNothing) {
    // 35 characters repeated 60 times make 2100 bytes, enough to pass the size check, so the file
    // is refused for its content.
    const QByteArray text = QByteArray("This is a letter, not a recording.\n").repeated(60);
    const std::vector<std::uint8_t> textBytes(text.begin(), text.end());
    // Begins with an ID3 tag header, as many MP3 files do, but the filler after it has no 0xFF
    // byte and so no MPEG frame could start there.
    std::vector<std::uint8_t> damagedMp3 = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    damagedMp3.resize(3000, 0x5A);
    QDir(folder_.path()).mkdir(QStringLiteral("folder.wav"));
    struct Case {
        QString file;
        QString reason;               // the plain-words reason the warning gives
        std::int64_t mp3Loaded = 0;   // what the engine's MP3 reader answers
        std::int64_t decodeBegun = 0; // what the engine's decoder answers a decode's start (-1: refused)
    };
    // The short files show that size is judged before content: tiny.mp3 is called too small, not
    // damaged. The 844 bytes of short.wav are a 44-byte header and 400 samples of two bytes.
    const std::vector<Case> cases = {
        {write(QStringLiteral("empty.wav"), {}), QStringLiteral("The file is empty.")},
        {write(QStringLiteral("short.wav"), canonical16(11025, ramp(400))),
         QStringLiteral("The file holds only 844 bytes, too few for a picture.")},
        {write(QStringLiteral("letter.wav"), textBytes),
         QStringLiteral("It is not a WAV or MP3 sound file that can be read (not a RIFF WAVE file).")},
        {write(QStringLiteral("letter.mp3"), textBytes),
         QStringLiteral("It is not an MP3 sound file, or it is damaged.")},
        {write(QStringLiteral("damaged.mp3"), damagedMp3),
         QStringLiteral("It is not an MP3 sound file, or it is damaged.")},
        {write(QStringLiteral("tiny.mp3"), {1, 2, 3}),
         QStringLiteral("The file holds only 3 bytes, too few for a picture.")},
        {path(QStringLiteral("missing.wav")), QStringLiteral("There is no file by that name.")},
        {path(QStringLiteral("folder.wav")), QStringLiteral("It is a folder, not a file.")},
        {write(QStringLiteral("fast.wav"), canonical16(11025, ramp(600))),
         QStringLiteral("The decoder does not take its sample rate of 11025 Hz."), 0, -1},
        {write(QStringLiteral("3mhz.wav"), canonical16(3000000, ramp(600))),
         QStringLiteral("The decoder does not take its sample rate of 3000000 Hz.")},
        {write(QStringLiteral("nochannels.wav"),
               WavBuilder().fmt(1, 0, 11025, 16).data(le16(ramp(600))).bytes()),
         QStringLiteral("It is not a WAV or MP3 sound file that can be read (no channels).")},
    };
    for (const Case& c : cases) {
        const std::string name = QFileInfo(c.file).fileName().toStdString();
        // Scripted results outlast clearCalls, so both are set again for each case. Otherwise the
        // -1 for fast.wav would still be in force for 3mhz.wav and hide that its rate is refused
        // without asking the engine.
        station_.engine().setResult("LoadMp3ToBuffer", c.mp3Loaded);
        station_.engine().setResult("SstvDecodeBlockBegin", c.decodeBegun);
        station_.engine().clearCalls();
        chosen_ = c.file;
        EXPECT_TRUE(decodeChosen());
        // The same file goes through the automatic start as well, which is why two identical
        // warnings are expected below, one for each attempt.
        autoStart(c.file);
        // The bar matches the separator takeWarnings puts between text and details. The three
        // values are filled in by one arg call, so a percent sign in a path is not taken for a
        // placeholder.
        const QString warning =
            QStringLiteral("The audio file \u201C%1\u201D cannot be decoded.|%2\n%3")
                .arg(QFileInfo(c.file).fileName(), c.reason, QDir::toNativeSeparators(c.file));
        EXPECT_EQ(takeWarnings(), QStringList({warning, warning})) << name;
        // The one case answered with -1 is refused by the engine itself, so its begin call must be
        // there. In the others the file is turned down before the engine's decoder is called.
        if (c.decodeBegun >= 0) {
            EXPECT_TRUE(decodeCalls().empty()) << name << ": nothing reaches the decoder";
        }
        EXPECT_TRUE(station_.engine().callsTo("SstvDecodeNextBlock").empty())
            << name << ": judged before any of its samples are read";
        EXPECT_EQ(station_.neighbours().count(QStringLiteral("pictureFinished")), 0) << name;
    }
    EXPECT_EQ(station_.window().SstvModePopupMenu->currentIndex(), 2);

    // A cancelled dialog warns of nothing, and a good file decodes without a word.
    station_.engine().setResult("SstvDecodeBlockBegin", 2000);
    for (const QString& file :
         {QString(), write(QStringLiteral("good.wav"), canonical16(11025, ramp(2000)))}) {
        chosen_ = file;
        decodeChosen();
        EXPECT_TRUE(takeWarnings().isEmpty()) << file.toStdString();
    }
}

TEST_F(AudioFiles, AFileThatEndsWithoutAPictureSaysSoAndOneWithAPictureDoesNot) {
    const QString file = write(QStringLiteral("quiet.wav"), canonical16(11025, ramp(2000)));
    station_.receive().status().UpdateStatus();
    station_.window().IgnoredVisLabel->clear();
    for (const bool picture : {false, true}) {
        chosen_ = file;
        decodeChosen();
        // A block length above zero makes the engine look busy with the file, and setting it to 0
        // below makes the decode look finished. The message may appear only after that change.
        station_.engine().setStatusU32(SSTV_STATUS_DECODE_BLOCK_LENGTH, 2000);
        station_.tickInState(picture ? 1 : 0);
        EXPECT_TRUE(station_.window().IgnoredVisLabel->text().isEmpty())
            << picture << ": not while it is decoded";
        station_.engine().setStatusU32(SSTV_STATUS_DECODE_BLOCK_LENGTH, 0);
        station_.tickInState(2);
        EXPECT_EQ(station_.window().IgnoredVisLabel->text(),
                  picture ? QString() : QStringLiteral("No SSTV picture found in quiet.wav"));
        EXPECT_EQ(station_.window().windowTitle(), QStringLiteral("Velmora SSTV"));
        EXPECT_EQ(station_.neighbours().count(QStringLiteral("pictureFinished")), 0);
        // The first round leaves its message in the label, and the second round begins by checking
        // that the label is empty.
        station_.window().IgnoredVisLabel->clear();
    }
}

TEST_F(AudioFiles, ALongFileGoesToTheEngineInPiecesWithItsProgressInTheTitle) {
    // 6,000,000 samples, 12 MB: handed over in pieces of a quarter of what the engine holds.
    std::vector<std::int16_t> samples(6000000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The pattern repeats every 20011 samples, which does not divide the piece size, so a
        // piece that is repeated, lost or out of order changes the joined samples.
        samples[i] = std::int16_t(i % 20011 - 10000);
    }
    chosen_ = write(QStringLiteral("long.wav"), canonical16(11025, samples));
    station_.engine().clearCalls();

    // Calls the command directly and not through decodeChosen, which would wait for the end and
    // leave no chance to look at the window during the read.
    EXPECT_TRUE(station_.receive().audioFiles()._FileDecodeAudioFile_Action());
    // The command has returned with the read still under way: the window's thread was not held.
    EXPECT_NE(station_.receive().audioFiles().runningRead(), nullptr);
    EXPECT_EQ(station_.window().windowTitle(), QStringLiteral("SSTV reading audio file long.wav"))
        << "the title tells of the read from its start";
    awaitRead();

    ASSERT_EQ(decodeCalls(), std::vector<std::string>{"SstvDecodeBlockBegin(6000000, 0, 11025)"});
    EXPECT_EQ(decodedSamples(), samples);
    const std::vector<std::string> blocks = station_.engine().callsTo("SstvDecodeNextBlock");
    // Eleven full pieces of 524288 make 5,767,168 samples, and the remaining 232,832 form the
    // twelfth.
    ASSERT_EQ(blocks.size(), 12u);
    // Writing the bound as i + 1 leaves out the last piece, whose size and end mark differ,
    // without subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i], "SstvDecodeNextBlock(524288, samples, 0)") << i;
    }
    EXPECT_EQ(blocks.back(), "SstvDecodeNextBlock(232832, samples, 1)") << "the last piece says so";
    EXPECT_EQ(station_.state().audioSampleRate, 11025);
    // With the engine decoding, the poll's title is the engine's progress.
    station_.engine().setStatusU32(SSTV_STATUS_DECODE_BLOCK_LENGTH, 6000000);
    station_.engine().setStatusU32(SSTV_STATUS_DECODE_BLOCK_IN_PTR, 1000);
    station_.receive().status().UpdateStatus();
    EXPECT_EQ(station_.window().windowTitle(),
              QStringLiteral("SSTV decoding audio file sample 1000 of 6000000  11025 Hz 16 bits 1 channels"));
    EXPECT_TRUE(takeWarnings().isEmpty());
}

TEST_F(AudioFiles, ADecodeTheEngineEndsEndsTheReadWithoutAWord) {
    // Stop, or another decode begun, leaves the engine with no decode to take the pieces.
    chosen_ = write(QStringLiteral("long.wav"), canonical16(11025, std::vector<std::int16_t>(3000000, 77)));
    // A negative answer means that the decode is gone, unlike the 0 of a full engine, after which
    // the same piece is offered again.
    station_.engine().setResult("SstvDecodeNextBlock", -1);
    station_.engine().clearCalls();
    decodeChosen();
    // The 3,000,000 samples would fill six pieces, so a single call shows that the read stopped at
    // the first refusal. No closing empty block follows, as there is no decode left to end.
    EXPECT_EQ(station_.engine().callsTo("SstvDecodeNextBlock"),
              std::vector<std::string>{"SstvDecodeNextBlock(524288, samples, 0)"})
        << "nothing more is read or offered";
    EXPECT_TRUE(takeWarnings().isEmpty());
}

TEST_F(AudioFiles, ClosingTheWindowWhileTheEngineIsFullStopsTheReadAndEndsTheDecode) {
    chosen_ = write(QStringLiteral("long.wav"), canonical16(11025, std::vector<std::int16_t>(3000000, 1234)));
    // The engine holds all it takes: the piece waits, and is offered again.
    station_.engine().setResult("SstvDecodeNextBlock", 0);
    station_.engine().clearCalls();
    // Not decodeChosen: the engine never accepts the piece, so waiting for the read to end would
    // run into the time limit.
    station_.receive().audioFiles()._FileDecodeAudioFile_Action();
    QDeadlineTimer deadline(60000);
    // Three offers prove that the piece is being retried before the window is closed. If the
    // deadline passes first, the count check below fails.
    while (station_.engine().callsTo("SstvDecodeNextBlock").size() < 3 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    station_.reopenWindow(); // the old window's read stops and its worker is joined
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(); // nothing of the old read may arrive now
    }
    std::vector<std::string> blocks = station_.engine().callsTo("SstvDecodeNextBlock");
    // At least the three offers awaited above and the closing call.
    ASSERT_GE(blocks.size(), 4u);
    // An empty block with the last-piece mark ends the decode without adding samples, so the
    // engine is not left waiting for the rest.
    EXPECT_EQ(blocks.back(), "SstvDecodeNextBlock(0, NULL, 1)")
        << "the engine's decode ends where the read stopped";
    // Takes the closing call off this copy of the list, so that all the remaining entries can be
    // held to the same text.
    blocks.pop_back();
    for (const std::string& block : blocks) {
        EXPECT_EQ(block, "SstvDecodeNextBlock(524288, samples, 0)") << "the first piece, offered again";
    }
    EXPECT_EQ(station_.receive().audioFiles().runningRead(), nullptr);
    // The reading title set by the old window's command must not carry over into the new window.
    EXPECT_EQ(station_.window().windowTitle(), QStringLiteral("Velmora SSTV"));
    EXPECT_TRUE(takeWarnings().isEmpty());
}
