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
#include <cstring>
#include <span>
#include <vector>

namespace receive {
namespace {

// Files below this size hold no picture worth decoding.
constexpr qint64 kMinimumFileBytes = 1000;
constexpr char kTemporaryWaveName[] = "SSTV.WAV";

bool isUsableFile(const QString& file) {
    if (file.isEmpty()) {
        return false;
    }
    const QFileInfo info(file);
    return info.isFile() && info.size() >= kMinimumFileBytes;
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

void AudioFileControl::DecodeAudioFile(const QString& chosen, std::int64_t mode) {
    QString file = chosen;
    if (!isUsableFile(file)) {
        return;
    }
    if (isMp3Name(file)) {
        file = ConvertFromMp3ToWave(file);
        if (!isUsableFile(file)) {
            return;
        }
        WriteToSyslogWindow(QStringLiteral("converted ") + native(file));
    }

    QFile stream(file);
    if (!stream.open(QIODevice::ReadOnly)) {
        WriteToSyslogWindow(native(file) + QStringLiteral(" cannot be read: ") + stream.errorString());
        return;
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
        WriteToSyslogWindow(native(file) + QStringLiteral(" is not decoded: ") + read.problem);
        return;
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
        WriteToSyslogWindow(native(file) + QStringLiteral(" was refused by the engine at ") +
                            QString::number(layout.sampleRate) + QStringLiteral(" Hz"));
    }
}

QString AudioFileControl::ConvertFromMp3ToWave(const QString& file) {
    if (!isUsableFile(file)) {
        return {};
    }
    QString problem;
    const QString folder = HelpDocument::userTemporaryFolder(&problem);
    if (folder.isEmpty()) {
        WriteToSyslogWindow(QStringLiteral("no temporary folder for the MP3 conversion: ") + problem);
        return {};
    }
    const QString wave = QDir(folder).filePath(QString::fromLatin1(kTemporaryWaveName));
    // An earlier conversion's file must not pass for this one's when the engine writes none.
    QFile::remove(wave);
    if (QFileInfo::exists(wave)) {
        WriteToSyslogWindow(native(wave) + QStringLiteral(" cannot be replaced"));
        return {};
    }

    std::vector<std::uint8_t> descriptor(SSTV_MP3_DESCRIPTOR_BYTES, 0);
    engine::SstvEngineApi& engine = context_.engine();
    engine.LoadMp3ToBuffer(QFile::encodeName(native(file)).constData(), descriptor.data());
    engine.WriteSBFileToWaveFile(descriptor.data(), QFile::encodeName(native(wave)).constData());

    WriteToSyslogWindow(native(file));
    WriteToSyslogWindow(native(wave));
    QString values;
    for (std::size_t offset : {8, 12, 16}) {
        values += QString::number(descriptorValue(descriptor, offset)) + QLatin1Char(' ');
    }
    WriteToSyslogWindow(values);
    return wave;
}

} // namespace receive
