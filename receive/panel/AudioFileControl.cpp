/*
 * Takes an audio file from the user's choice to the end of its read, with at most one current
 * reader. The plain menu action decodes the chosen file at once, while the other one hands it to
 * the offset dialog; DoAutoStartFIle accepts a file together with its offset. Both ways lead to
 * DecodeAudioFile, which creates the reader, connects its signals and only then starts it. The
 * signal handlers keep the file's name, layout and title in the shared receive state, and
 * readEnded clears the title and gives up the reader.
 */
#include "receive/panel/AudioFileControl.h"

#include "common/DiagnosticLog.h"
#include "common/HelpDocument.h"
#include "common/ReceiveSettings.h"
#include "receive/panel/ReceiveContext.h"
#include "widgets/ControlValue.h"
#include "widgets/WarningBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace receive {
namespace {

// For text shown to the user or logged: on Windows "C:/rec/a.wav" becomes "C:\rec\a.wav".
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

AudioFileControl::AudioFileControl(ReceiveContext& context) : context_(context) {}

AudioFileControl::~AudioFileControl() = default;

bool AudioFileControl::_FileDecodeAudioFile_Action() {
    if (const std::optional<QString> file = context_.dialogs().chooseAudioFile()) {
        DecodeAudioFile(*file, kNormalStart);
    }
    return true;
}

bool AudioFileControl::_FileDecodeAudioFileWithAutoStart_Action() {
    if (const std::optional<QString> file = context_.dialogs().chooseAudioFile()) {
        context_.dialogs().askStartOffset(*file);
    }
    return true;
}

void AudioFileControl::DoAutoStartFIle(const QString& file, double startOffsetSeconds) {
    QComboBox* menu = context_.controls.SstvModePopupMenu;
    // Read before the decode starts and set again after it, which undoes a change of row made
    // during the DecodeAudioFile call.
    const int row = menu->currentIndex();
    DecodeAudioFile(file, kAutoStart, startOffsetSeconds);
    ControlValue::setRow(menu, row);
}

void AudioFileControl::DecodeAudioFile(const QString& file, std::int64_t mode, double startOffsetSeconds) {
    // This test comes before the reset below, so an empty path leaves a running read alone.
    if (file.isEmpty()) {
        return;
    }
    // A newer file replaces a read still running: it stops, and hands nothing to the engine.
    reader_.reset();
    // The offset counts for an automatic start only: 12.5 seconds stays 12.5 with mode 1 and
    // becomes 0.0 with mode 0.
    reader_ = context_.reception().readAudioFile(
        AudioFileReader::Request{file, mode, mode == kAutoStart ? startOffsetSeconds : 0.0});
    const QString name = QFileInfo(file).fileName();
    // The reader is both the sender and the context object of the connections below. They end when
    // it is destroyed, so a replaced reader cannot run its handlers later.
    AudioFileReader* reader = reader_.get();
    QObject::connect(reader, &AudioFileReader::converting, reader,
                     [this, name] { showProgress(QStringLiteral("SSTV converting audio file ") + name); });
    QObject::connect(reader, &AudioFileReader::layoutRead, reader, [this, name, reader] {
        const WavLayout layout = reader->layout();
        context_.state.audioNumChannels = layout.channels;
        context_.state.audioSampleRate = layout.sampleRate;
        context_.state.audioBitSize = layout.bitsPerSample;
        context_.state.audioFileName = name;
        // While this flag stays false, a failed read clears the file name again in readEnded.
        context_.state.audioFilePicture = false;
    });
    // From here the poll's title shows the engine's progress through the file.
    QObject::connect(reader, &AudioFileReader::decoding, reader,
                     [this] { context_.state.audioFileReadTitle.clear(); });
    QObject::connect(reader, &AudioFileReader::finished, reader,
                     [this, file](const QString& problem) { readEnded(file, problem); });
    // Shown before the start, so that it cannot overwrite a title set by one of the reader's own
    // signals.
    showProgress(QStringLiteral("SSTV reading audio file ") + name);
    reader->start();
}

void AudioFileControl::showProgress(const QString& title) {
    context_.state.audioFileReadTitle = title;
    context_.window.setWindowTitle(title);
}

void AudioFileControl::readEnded(const QString& file, const QString& problem) {
    context_.state.audioFileReadTitle.clear();
    // Released after this handler returns: the reader is the sender of the signal that runs it.
    reader_.release()->deleteLater();
    // An empty problem means that the read ended well; all that follows is for failures.
    if (problem.isEmpty()) {
        return;
    }
    // The state holds the bare name, so "/rec/a.wav" is compared as "a.wav". A different name in
    // the state, or a set picture flag, keeps the name as it is.
    if (context_.state.audioFileName == QFileInfo(file).fileName() && !context_.state.audioFilePicture) {
        context_.state.audioFileName.clear(); // a refused block names no file on the status lines
    }
    WriteToSyslogWindow(native(file) + QStringLiteral(" is not decoded: ") + problem);
    openWarningBox(
        &context_.window,
        QStringLiteral("The audio file \u201C%1\u201D cannot be decoded.").arg(QFileInfo(file).fileName()),
        problem + QStringLiteral("\n") + native(file));
}

QString AudioFileControl::ConvertFromMp3ToWave(const QString& file, QString* problem) {
    const Mp3Conversion converted = context_.reception().convertMp3ToWave(file);
    // The text is written after a success too, so a message left in the caller's string does not
    // survive the call.
    if (problem != nullptr) {
        *problem = converted.problem;
    }
    return converted.wave;
}

} // namespace receive
