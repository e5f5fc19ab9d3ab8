#include "receive/panel/AudioFileControl.h"

#include "app/App.h"
#include "app/core/DiagnosticLog.h"
#include "app/core/HelpDocument.h"
#include "engine/SstvEngineApi.h"
#include "receive/WavFile.h"
#include "receive/panel/ReceiveContext.h"
#include "widgets/ControlValue.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <cstring>
#include <span>
#include <vector>

namespace receive {
namespace {

// Files below this size hold no picture worth decoding.
constexpr qint64 kMinimumFileBytes = 1000;
constexpr char kTemporaryWaveName[] = "SSTV.WAV";

// Why the file cannot be decoded, in plain words; empty when it is a file of a usable size.
QString unusableReason(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) {
        return QStringLiteral("There is no file by that name.");
    }
    if (!info.isFile()) {
        return QStringLiteral("It is a folder, not a file.");
    }
    if (info.size() == 0) {
        return QStringLiteral("The file is empty.");
    }
    if (info.size() < kMinimumFileBytes) {
        return QStringLiteral("The file holds only %1 bytes, too few for a picture.").arg(info.size());
    }
    return {};
}

bool isMp3Name(const QString& file) {
    return QFileInfo(file).fileName().right(4).toUpper() == QStringLiteral(".MP3");
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

std::uint32_t descriptorValue(const std::vector<std::uint8_t>& descriptor, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | descriptor[offset + std::size_t(i)];
    }
    return value;
}

} // namespace

AudioFileControl::AudioFileControl(ReceiveContext& context) : context_(context) {
    chooseAudioFile = [this] { return QFileDialog::getOpenFileName(&context_.window); };
}

bool AudioFileControl::_FileDecodeAudioFile_Action() {
    const QString file = chooseAudioFile();
    if (!file.isEmpty()) {
        DecodeAudioFile(file, kNormalStart);
    }
    return true;
}

bool AudioFileControl::_FileDecodeAudioFileWithAutoStart_Action() {
    const QString file = chooseAudioFile();
    if (!file.isEmpty() && askStartOffset) {
        askStartOffset(file);
    }
    return true;
}

void AudioFileControl::DoAutoStartFIle(const QString& file) {
    QComboBox* menu = context_.controls.SstvModePopupMenu;
    const int row = menu->currentIndex();
    DecodeAudioFile(file, kAutoStart);
    ControlValue::setRow(menu, row);
}

void AudioFileControl::DecodeAudioFile(const QString& file, std::int64_t mode) {
    if (file.isEmpty()) {
        return;
    }
    const QString problem = decode(file, mode);
    if (problem.isEmpty()) {
        return;
    }
    WriteToSyslogWindow(native(file) + QStringLiteral(" is not decoded: ") + problem);
    // Modal to the main window but without a loop of its own, like every other warning of the window.
    auto* box = new QMessageBox(
        QMessageBox::Warning, QString(),
        QStringLiteral("The audio file \u201C%1\u201D cannot be decoded.").arg(QFileInfo(file).fileName()),
        QMessageBox::Ok, &context_.window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(problem + QStringLiteral("\n") + native(file));
    box->open();
}

QString AudioFileControl::decode(const QString& chosen, std::int64_t mode) {
    QString file = chosen;
    if (QString problem = unusableReason(file); !problem.isEmpty()) {
        return problem;
    }
    if (isMp3Name(file)) {
        QString problem;
        file = ConvertFromMp3ToWave(file, &problem);
        if (file.isEmpty()) {
            return problem;
        }
        if (problem = unusableReason(file); !problem.isEmpty()) {
            return QStringLiteral("Its converted sound is unusable: ") + problem;
        }
        WriteToSyslogWindow(QStringLiteral("converted ") + native(file));
    }

    QFile stream(file);
    if (!stream.open(QIODevice::ReadOnly)) {
        return QStringLiteral("It cannot be read: ") + stream.errorString();
    }
    // The file is mapped rather than copied: only the 16-bit samples made from it take memory.
    QByteArray copy;
    const uchar* bytes = stream.map(0, stream.size());
    std::span<const std::uint8_t> contents;
    if (bytes != nullptr) {
        contents = {bytes, std::size_t(stream.size())};
    } else {
        copy = stream.readAll();
        contents = {reinterpret_cast<const std::uint8_t*>(copy.constData()), std::size_t(copy.size())};
    }

    const WavReadResult read = readWavLayout(contents);
    if (!read.layout) {
        return QStringLiteral("It is not a WAV or MP3 sound file that can be read (%1).").arg(read.problem);
    }
    const WavLayout& layout = *read.layout;
    context_.state.audioNumChannels = layout.channels;
    context_.state.audioSampleRate = layout.sampleRate;
    context_.state.audioBitSize = layout.bitsPerSample;

    const std::size_t skip =
        mode == kAutoStart ? autoStartSkipFrames(context_.app().openAutoStartOffsetSeconds, layout) : 0;
    const std::vector<std::int16_t> samples = monoSamples(contents, layout, skip);
    const std::int64_t taken = context_.engine().SstvDecodeBlock(std::int64_t(samples.size()), samples.data(),
                                                                 mode, layout.sampleRate);
    if (taken < 0) {
        return QStringLiteral("The decoder does not take its sample rate of %1 Hz.").arg(layout.sampleRate);
    }
    context_.state.audioFileName = QFileInfo(chosen).fileName();
    context_.state.audioFilePicture = false;
    return {};
}

QString AudioFileControl::ConvertFromMp3ToWave(const QString& file, QString* problem) {
    QString reason = unusableReason(file);
    const auto fail = [&](const QString& why) {
        WriteToSyslogWindow(native(file) + QStringLiteral(" is not converted: ") + why);
        if (problem != nullptr) {
            *problem = why;
        }
        return QString();
    };
    if (!reason.isEmpty()) {
        return fail(reason);
    }
    const QString folder = HelpDocument::userTemporaryFolder(&reason);
    if (folder.isEmpty()) {
        return fail(QStringLiteral("There is no temporary folder for its conversion: ") + reason);
    }
    const QString wave = QDir(folder).filePath(QString::fromLatin1(kTemporaryWaveName));
    // An earlier conversion's file must not pass for this one's when the engine writes none.
    QFile::remove(wave);
    if (QFileInfo::exists(wave)) {
        return fail(QStringLiteral("The temporary file %1 cannot be replaced.").arg(native(wave)));
    }

    std::vector<std::uint8_t> descriptor(SSTV_MP3_DESCRIPTOR_BYTES, 0);
    engine::SstvEngineApi& engine = context_.engine();
    const bool loaded =
        engine.LoadMp3ToBuffer(QFile::encodeName(native(file)).constData(), descriptor.data()) == 1;
    const bool written =
        engine.WriteSBFileToWaveFile(descriptor.data(), QFile::encodeName(native(wave)).constData()) == 1;

    WriteToSyslogWindow(native(file));
    WriteToSyslogWindow(native(wave));
    QString values;
    for (std::size_t offset : {8, 12, 16}) {
        values += QString::number(descriptorValue(descriptor, offset)) + QLatin1Char(' ');
    }
    WriteToSyslogWindow(values);
    if (!loaded) {
        return fail(QStringLiteral("It is not an MP3 sound file, or it is damaged."));
    }
    if (!written || !QFileInfo(wave).isFile()) {
        return fail(QStringLiteral("Its sound could not be written to %1.").arg(native(wave)));
    }
    return wave;
}

} // namespace receive
