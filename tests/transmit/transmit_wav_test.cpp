// "Save Transmit WAVE File..." on the test engine: the file's header and length for the number of
// samples the engine renders, the modes it switches, cancelling, replacing a file, and a folder it
// cannot write into.
#include "TransmitTestSupport.h"
#include "transmit/TransmitWavExport.h"
#include "widgets/ControlValue.h"

#include <QComboBox>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace transmit_test;

namespace {

// The members are built in declaration order: the station first, then the references taken from
// it. The window is opened inside the last initializer, so test bodies can use w() and the menus
// at once.
class TransmitWavTest : public ::testing::Test {
protected:
    TransmitWavTest()
        : engine_(station_.engine()),
          answers_(AnsweringTransmitDialogs::install(station_.openWindow().station().transmitPanel())) {}

    Window1& w() { return station_.window(); }
    transmit::TransmitControl& transmitting() { return station_.transmit().transmitting(); }
    QString path(const QString& name) const { return QDir(station_.folder()).filePath(name); }

    // A file that is missing or cannot be opened reads as empty bytes, so the size or content
    // check after it fails with a clear message.
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TransmitStation station_;
    testengine::TestEngineControl& engine_;
    AnsweringTransmitDialogs& answers_; // an empty path cancels the save dialog
};

// The offset is not checked against the length, so callers must first make sure that the whole
// header is there.
std::uint32_t u32(const QByteArray& bytes, int at) {
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}
std::uint16_t u16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + at);
}

TEST_F(TransmitWavTest, TheFileIsAMono16BitHeaderAndTheRenderedSamples) {
    struct Case {
        int transmitRow;
        std::int64_t samples;
    };
    // What the engine reports it rendered; nothing beyond the buffer is ever written.
    const Case cases[] = {{0, 5'000'000}, {2, 1}, {4, 0}, {3, 60'000'000}};
    station_.app().settings().transmit.prefsSendCallAfterImage = true; // no CW in a file all the same
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transmitRow);
        ControlValue::setRow(w().SstvModeTransmitPopupMenu, c.transmitRow);
        // The test engine returns this number from the render call, so each row decides how many
        // samples the exporter believes it has.
        engine_.setResult("SstvStartTransmit", c.samples);
        // Cleared after the menu row is set, so the ChangeSstvMode call looked for below must come
        // from the saving itself.
        engine_.clearCalls();
        const QString file = path(QStringLiteral("out%1.wav").arg(c.transmitRow));
        answers_.waveFile = file;
        EXPECT_TRUE(station_.choose(QStringLiteral("FileSaveTransmitWAVEFile")));

        // The file holds the smaller of the reported count and the buffer's capacity. A count of 1
        // gives a 46-byte file, and a count of 0 a bare 44-byte header.
        const std::int64_t n = std::min<std::int64_t>(c.samples, transmit::kRenderBufferSamples);
        const QByteArray bytes = read(file);
        // An assertion rather than an expectation, because the reads at fixed offsets below need
        // all 44 header bytes.
        ASSERT_EQ(bytes.size(), 44 + 2 * n);
        EXPECT_EQ(bytes.left(4), QByteArray("RIFF"));
        // The RIFF size leaves out its own 8 leading bytes: 44 + 2n - 8 = 2n + 36, which is 38 for
        // a single sample.
        EXPECT_EQ(u32(bytes, 4), std::uint32_t(2 * n + 36));
        EXPECT_EQ(bytes.mid(8, 8), QByteArray("WAVEfmt "));
        EXPECT_EQ(u32(bytes, 16), 16u);
        EXPECT_EQ(u16(bytes, 20), 1u);
        EXPECT_EQ(u16(bytes, 22), 1u);
        EXPECT_EQ(u32(bytes, 24), 44100u);
        // Bytes per second follow from the format: 44100 samples of one channel at 2 bytes each
        // make 88200.
        EXPECT_EQ(u32(bytes, 28), 88200u);
        EXPECT_EQ(u16(bytes, 32), 2u);
        EXPECT_EQ(u16(bytes, 34), 16u);
        EXPECT_EQ(bytes.mid(36, 4), QByteArray("data"));
        EXPECT_EQ(u32(bytes, 40), std::uint32_t(2 * n));

        const std::vector<std::string> calls = engine_.calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().substr(0, 18), "SstvStartTransmit(");
        EXPECT_NE(calls.back().find(", 50000000, 0)"), std::string::npos) << calls.back();
        EXPECT_TRUE(engine_.callsTo("FillSoundOutputFromCW").empty());
        EXPECT_EQ(engine_.callsTo("ChangeSstvMode").back(),
                  "ChangeSstvMode(" + std::to_string(c.transmitRow) + ")");
        // The receive menu follows the transmit row, since the export switches the engine's mode,
        // which both sides share.
        EXPECT_EQ(w().SstvModePopupMenu->currentIndex(), c.transmitRow);
        EXPECT_FALSE(station_.station().transmitLink().inTransmitMode());
        EXPECT_TRUE(openMessageBoxes().isEmpty());
    }
}

TEST_F(TransmitWavTest, CancelChangesNothingAndAnExistingFileIsReplaced) {
    // The two menus start on different rows, so a mode switch made before the cancel would show in
    // the checks below.
    ControlValue::setRow(w().SstvModePopupMenu, 1);
    ControlValue::setRow(w().SstvModeTransmitPopupMenu, 3);
    engine_.clearCalls();
    answers_.waveFile = QString();
    EXPECT_TRUE(station_.choose(QStringLiteral("FileSaveTransmitWAVEFile")));
    EXPECT_EQ(engine_.callCount(), 0u);
    EXPECT_EQ(w().SstvModePopupMenu->currentIndex(), 1);
    EXPECT_EQ(w().SstvModeTransmitPopupMenu->currentIndex(), 3);
    EXPECT_TRUE(
        QDir(station_.folder()).entryList({QStringLiteral("*.WAV"), QStringLiteral("*.wav")}).isEmpty());

    const QString file = path(QStringLiteral("Untitled.WAV"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is far longer than the new one of 44 + 2 * 10 = 64 bytes, so a tail left over
    // from it would show in the size.
    old.write(QByteArray(100000, 'x'));
    old.close();
    engine_.setResult("SstvStartTransmit", 10);
    answers_.waveFile = file;
    EXPECT_TRUE(station_.choose(QStringLiteral("FileSaveTransmitWAVEFile")));
    EXPECT_EQ(read(file).size(), 64);
    EXPECT_EQ(w().SstvModePopupMenu->currentIndex(), 3);
}

TEST_F(TransmitWavTest, AFolderThatCannotBeWrittenIsReportedAndKeepsTheEarlierFile) {
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("pass.wav"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    // Everyone may read the folder and the file, nobody but root may write.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The folder loses its write permission too, because a read-only file can still be replaced by
    // renaming a new one over it when its folder is writable.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The unprivileged user must be able to pass through the station's folder, or the save would
    // fail there and not at the locked folder.
    QFile::setPermissions(station_.folder(), QFile::permissions(station_.folder()) | QFileDevice::ExeOther |
                                                 QFileDevice::ReadOther);
    engine_.setResult("SstvStartTransmit", 1000);
    answers_.waveFile = file;
    // Root ignores permission bits, so under root the save would succeed. Only the effective user
    // is changed, which lets the process take root back afterwards.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(seteuid(65534), 0); // as an unprivileged user, for whom the permissions hold
    }
    // The result is only kept here and is checked once the identity is restored, so the file and
    // the message boxes are examined as the original user.
    const bool handled = station_.choose(QStringLiteral("FileSaveTransmitWAVEFile"));
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
    EXPECT_TRUE(handled);
    EXPECT_EQ(read(file), QByteArray("earlier"));
    const QStringList boxes = openMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("The WAVE file could not be saved | ")));
    EXPECT_TRUE(boxes[0].contains(QDir::toNativeSeparators(file)));
    closeMessageBoxes();
    // Without write permission on the folder, an ordinary user could not delete the file inside
    // it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
