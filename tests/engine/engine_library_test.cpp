// Loading the engine library and resolving its entries by name.
#include "engine/EngineLibrary.h"
#include "engine/SstvEngineApi.h"
#include "testengine/TestEngineControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <array>
#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using engine::EngineError;
using engine::EngineLibrary;
using engine::SstvEngineApi;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Resolves a path given relative to the directory two levels above this source file, so a build at
// /r/tests/engine/ gets /r/sstvengine/include/sstvengine.h. It relies on __FILE__, so the source
// tree must still be in place when the tests run.
QString sourceFile(const QString& relative) {
    return QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../") +
                           relative);
}

// The entry names as the engine's C header declares them.
QStringList entryNamesFromHeader() {
    // A fatal assertion cannot be used in a function that returns a value, so a header that fails
    // to open is only recorded as a failure. The text is then empty and so is the returned list,
    // which the callers must allow for.
    QFile header(sourceFile(QStringLiteral("sstvengine/include/sstvengine.h")));
    EXPECT_TRUE(header.open(QIODevice::ReadOnly)) << header.fileName().toStdString();
    const QString text = QString::fromUtf8(header.readAll());
    // Multiline mode lets ^ match at each line start, so only lines beginning with SSTV_API count.
    // The lazy class takes the return type, pointer stars and line breaks included, but no
    // parenthesis, so the captured word is the one right before the first "(". "SSTV_API int
    // Foo(int a)" yields Foo.
    static const QRegularExpression declaration(QStringLiteral(R"(^SSTV_API\s+[\w\s\*]*?\b(\w+)\s*\()"),
                                                QRegularExpression::MultilineOption);
    QStringList names;
    for (const auto& match : declaration.globalMatch(text)) {
        // Names are kept in header order and repeated ones stay in, which lets a caller detect a
        // name declared twice.
        names << match.captured(1);
    }
    return names;
}

QString realEnginePath() {
    return QStringLiteral(STATION_FRAMEWORKS_DIR "/libSstvEngine.so");
}

TEST(EngineLibrary, TheHeaderDeclaresTheFortyNineEntries) {
    QStringList names = entryNamesFromHeader();
    EXPECT_EQ(names.size(), 49);
    // removeDuplicates returns how many items it dropped, so 0 means the names are unique. It
    // alters the list, hence the size is checked first.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

TEST(EngineLibrary, EveryEntryResolvesFromTheBuiltEngineAndTheTestEngine) {
    const QStringList names = entryNamesFromHeader();
    // With an empty list the loops below would pass without resolving anything, so an unreadable
    // header has to stop the test here.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& path : {realEnginePath(), QStringLiteral(STATION_TEST_ENGINE_PATH)}) {
        EngineLibrary library(path);
        for (const QString& name : names) {
            // The temporary Latin-1 bytes live until the end of the full expression, so the
            // pointer stays valid for the whole resolve call.
            EXPECT_NO_THROW(library.resolve(name.toLatin1().constData()))
                << name.toStdString() << " in " << path.toStdString();
        }
    }
}

TEST(EngineLibrary, AMissingLibraryIsAnEngineErrorNamingIt) {
    const QString path = QStringLiteral(STATION_TEST_ENGINE_PATH ".absent");
    try {
        SstvEngineApi api(path);
        // FAIL records the failure and returns from the test without going through the handler
        // below. The handler therefore runs only for an EngineError from the constructor.
        FAIL() << "loading a missing library succeeded";
    } catch (const EngineError& e) {
        EXPECT_THAT(e.what(), HasSubstr(path.toStdString()));
    }
}

TEST(EngineLibrary, AFileThatIsNoLibraryIsAnEngineError) {
    // The header exists, so this differs from the missing-file case: the error has to come from
    // content that cannot be loaded as a library.
    EXPECT_THROW(SstvEngineApi(sourceFile(QStringLiteral("sstvengine/include/sstvengine.h"))), EngineError);
}

TEST(EngineLibrary, AMissingEntryFailsAtThatCallOnly) {
    testengine::TestEngineControl engine(testengine::kTestEngineWithoutQuitPath);
    SstvEngineApi api(QString::fromStdString(engine.path()));

    // Getting this far already shows that construction succeeds although one entry is absent. The
    // error is expected from the call that needs the entry, not from loading the library.
    api.CreateSstvBackgroundThread();
    try {
        api.QuitSstvStuff();
        FAIL() << "calling a missing entry succeeded";
    } catch (const EngineError& e) {
        EXPECT_THAT(e.what(), HasSubstr("QuitSstvStuff"));
        EXPECT_THAT(e.what(), HasSubstr(engine.path()));
    }
    // Asked again, it fails again: nothing is remembered between calls.
    EXPECT_THROW(api.QuitSstvStuff(), EngineError);
    // The library stays usable: the entries it has still work.
    api.SstvAutoMode(1);
    // The list is exact, so neither failed QuitSstvStuff call left a trace in the engine, and the
    // call made after the failures did arrive.
    EXPECT_THAT(engine.calls(), ElementsAre("CreateSstvBackgroundThread()", "SstvAutoMode(1)"));
}

// Each facade method must reach its own entry with its arguments unchanged.
TEST(SstvEngineApi, EveryMethodCallsItsEntryWithItsArguments) {
    // The control must exist before the facade, which is loaded from the path it reports. Being
    // declared first, it is also destroyed last.
    testengine::TestEngineControl engine;
    SstvEngineApi api(QString::fromStdString(engine.path()));
    EXPECT_EQ(api.libraryPath().toStdString(), engine.path());

    // This buffer is handed to each entry below that takes a record block, and the call log shows
    // it simply as "block". Its contents are not checked here, only that the pointer went to the
    // right parameter.
    std::array<std::uint8_t, 2048> block{};
    // It holds eight values because the spectrum call below asks for eight.
    std::array<double, 8> spectrum{};
    std::array<std::uint32_t, 16> bitmap{};
    const std::array<std::int32_t, 2> vis{44, 40};
    const std::array<std::int16_t, 3> samples{1, -2, 3};
    // Seven characters plus the terminating NUL make sizeof udp 8. The expected text shows that
    // NUL as an escaped \0, so the length passed must cover the whole array and not stop at the
    // string's end.
    const char udp[] = "staud:1";
    // The log writes this pointer as a hexadecimal address, which changes from run to run, so the
    // expected text is built from the real one. A null bitmap is logged as NULL instead.
    const QString bitmapAddress =
        QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(bitmap.data()), 0, 16);

    // Each row pairs a call with the exact log text it must produce, so swapped or narrowed
    // arguments show up as a text difference. For example, 3000000000 is above 2147483647 and
    // would come out negative if it passed through a signed 32-bit integer. The lambdas capture by
    // reference, so the buffers above must outlive the loop.
    const std::vector<std::pair<std::function<void()>, QString>> table = {
        {[&] { api.CreateSstvBackgroundThread(); }, "CreateSstvBackgroundThread()"},
        {[&] { api.QuitSstvStuff(); }, "QuitSstvStuff()"},
        {[&] { api.GetSstvStatus(block.data()); }, "GetSstvStatus(block)"},
        {[&] { api.GetSstvModeInfo(7, block.data()); }, "GetSstvModeInfo(7, block)"},
        {[&] { api.ResetStartNewImage(); }, "ResetStartNewImage()"},
        {[&] { api.GetCurrentInputVolume(); }, "GetCurrentInputVolume()"},
        {[&] { api.GetSstvSpectrum(8, 800, 2600, -120, 0, spectrum.data()); },
         "GetSstvSpectrum(8, 800, 2600, -120, 0, block)"},
        {[&] { api.BuildSoundDeviceList(); }, "BuildSoundDeviceList()"},
        {[&] { api.GetSoundDeviceInfo(3, block.data(), nullptr); }, "GetSoundDeviceInfo(3, block, NULL)"},
        {[&] { api.StartSoundInput(2); }, "StartSoundInput(2)"},
        {[&] { api.StopSoundInput(); }, "StopSoundInput()"},
        {[&] { api.SetAudioStreamingStatus(4, 48000); }, "SetAudioStreamingStatus(4, 48000)"},
        {[&] { api.SetInputGain(1, 0.25); }, "SetInputGain(1, 0.25)"},
        {[&] { api.StartSoundOutput(5, 0.75); }, "StartSoundOutput(5, 0.75)"},
        {[&] { api.StopSoundOutput(); }, "StopSoundOutput()"},
        {[&] { api.setSoundOutputVolume(0.5); }, "setSoundOutputVolume(0.5)"},
        {[&] { api.GetSstvSoundReport(block.data()); }, "GetSstvSoundReport(block)"},
        {[&] { api.StartSstvDecode(9); }, "StartSstvDecode(9)"},
        {[&] { api.StopSstvDecode(); }, "StopSstvDecode()"},
        {[&] { api.ChangeSstvMode(11); }, "ChangeSstvMode(11)"},
        {[&] { api.SetSstvDecodeState(2); }, "SetSstvDecodeState(2)"},
        {[&] { api.SstvAutoMode(1); }, "SstvAutoMode(1)"},
        {[&] { api.SstvAutoReceive(0); }, "SstvAutoReceive(0)"},
        {[&] { api.SstvDecodingMode(1); }, "SstvDecodingMode(1)"},
        {[&] { api.SetSstvSkew(1.0005); }, "SetSstvSkew(1.0005)"},
        {[&] { api.SetSstvOffset(-2.5); }, "SetSstvOffset(-2.5)"},
        {[&] { api.SetSstvThreshold(2100); }, "SetSstvThreshold(2100)"},
        {[&] { api.SetSstvAutoSkew(1); }, "SetSstvAutoSkew(1)"},
        {[&] { api.SetSstvAutoOffset(0); }, "SetSstvAutoOffset(0)"},
        {[&] { api.SstvSetAdaptiveFiltering(1); }, "SstvSetAdaptiveFiltering(1)"},
        {[&] { api.SetSstvGreyscale(0); }, "SetSstvGreyscale(0)"},
        {[&] { api.SstvSetNoiseRejectionInfo(1.5, 30, 64); }, "SstvSetNoiseRejectionInfo(1.5, 30, 64)"},
        {[&] { api.SetSstvDontDecodeModes(2, vis.data()); }, "SetSstvDontDecodeModes(2, [44, 40])"},
        {[&] { api.SstvDecodeBlockBuffer(3); }, "SstvDecodeBlockBuffer(3)"},
        {[&] { api.SstvDecodeBlock(3, samples.data(), 1, 11025); }, "SstvDecodeBlock(3, samples, 1, 11025)"},
        {[&] { api.SstvDecodeBlockBegin(3000000000, 1, 11025); },
         "SstvDecodeBlockBegin(3000000000, 1, 11025)"},
        {[&] { api.SstvDecodeNextBlock(3, samples.data(), 1); }, "SstvDecodeNextBlock(3, samples, 1)"},
        {[&] { api.LoadMp3ToBuffer("/tmp/a b.mp3", block.data()); },
         R"(LoadMp3ToBuffer("/tmp/a b.mp3", block))"},
        {[&] { api.WriteSBFileToWaveFile(block.data(), "/tmp/x.wav"); },
         R"(WriteSBFileToWaveFile(block, "/tmp/x.wav"))"},
        {[&] { api.SetSstvBitmap(bitmap.data(), 4096, 4); }, "SetSstvBitmap(" + bitmapAddress + ", 4096, 4)"},
        {[&] { api.SetSstvTransmitBitmap(nullptr, 4096, 4); }, "SetSstvTransmitBitmap(NULL, 4096, 4)"},
        {[&] { api.SstvStartTransmit(nullptr, 0, 0.5); }, "SstvStartTransmit(NULL, 0, 0.5)"},
        {[&] { api.SstvStopTransmit(); }, "SstvStopTransmit()"},
        {[&] { api.FillSoundOutputFromCW(800, 20, 5, "DL1AB"); },
         R"(FillSoundOutputFromCW(800, 20, 5, "DL1AB"))"},
        {[&] { api.SstvOutputToneFrequency(1750); }, "SstvOutputToneFrequency(1750)"},
        {[&] { api.SetTransmitPPM(-12.5); }, "SetTransmitPPM(-12.5)"},
        {[&] { api.CreateUdpAudioListener(58286, 1); }, "CreateUdpAudioListener(58286, 1)"},
        {[&] { api.CloseUdpAudioListener(); }, "CloseUdpAudioListener()"},
        {[&] { api.SendUdpCommand(udp, sizeof udp, 58284); }, R"(SendUdpCommand("staud:1\0", 8, 58284))"},
    };

    QStringList called;
    for (const auto& [call, expected] : table) {
        // Clearing before each row makes entry 0 of the log belong to the current call.
        engine.clearCalls();
        call();
        const auto calls = engine.calls();
        // This check is fatal because the next lines index the log at 0. It also catches a method
        // that reaches the engine more than once.
        ASSERT_EQ(calls.size(), 1u) << expected.toStdString();
        EXPECT_EQ(calls[0], expected.toStdString());
        called << QString::fromStdString(engine.callNames()[0]);
    }
    // The table covers every entry of the header.
    QStringList declared = entryNamesFromHeader();
    // The rows need not follow the header's order, so both lists are sorted before comparing.
    // Duplicates are kept, so a row entered twice fails just as a missing one does.
    declared.sort();
    called.sort();
    EXPECT_EQ(called.join(u' ').toStdString(), declared.join(u' ').toStdString());
}

TEST(SstvEngineApi, ResultsAndBlocksPassThrough) {
    testengine::TestEngineControl engine;
    SstvEngineApi api(QString::fromStdString(engine.path()));
    engine.setResult("GetCurrentInputVolume", 32767);
    // The value needs more than 32 bits: cut to its low 32 bits it would read 3197704724, so the
    // comparison below proves that the full 64-bit result comes through.
    engine.setResult("SstvStartTransmit", 123456789012LL);
    engine.setSpectrum({-10.5, -20.25});
    EXPECT_EQ(api.GetCurrentInputVolume(), 32767);
    EXPECT_EQ(api.SstvStartTransmit(nullptr, 0, 0), 123456789012LL);

    std::array<double, 4> spectrum{};
    EXPECT_EQ(api.GetSstvSpectrum(4, 800, 2600, -120, 0, spectrum.data()), 4);
    // Only two levels were set but four were asked for. The remaining two hold -120, the fourth
    // argument, and since the array began as zeros the engine must have written them.
    EXPECT_THAT(spectrum, ElementsAre(-10.5, -20.25, -120.0, -120.0));

    const std::array<std::int16_t, 3> samples{1, -2, 32767};
    EXPECT_EQ(api.SstvDecodeBlock(3, samples.data(), 0, 44100), 3);
    // The index of the latest call picks out the sample bytes the engine received, here 3 samples
    // of 2 bytes each, 6 in total.
    const auto data = engine.callData(engine.callCount() - 1);
    // The size check is fatal so that memcmp cannot read past a shorter copy.
    ASSERT_EQ(data.size(), sizeof samples);
    EXPECT_EQ(std::memcmp(data.data(), samples.data(), sizeof samples), 0);
}

TEST(SstvEngineApi, TheBuiltEngineAnswersHonestly) {
    // Whatever the modem can do, its status record and mode list agree.
    SstvEngineApi api(realEnginePath());
    std::array<std::uint8_t, SSTV_STATUS_BLOCK_BYTES> block{};
    api.GetSstvStatus(block.data());
    // Assembles the mode count from four bytes, lowest first: 17, 0, 0, 0 gives 17. The top byte
    // is widened to unsigned before the shift, because as a promoted int a value of 128 or more
    // would reach the sign bit.
    const std::uint32_t modes = block[60] | block[61] << 8 | block[62] << 16 | std::uint32_t(block[63]) << 24;
    for (std::uint32_t i = 0; i < modes; ++i) {
        EXPECT_EQ(api.GetSstvModeInfo(std::int32_t(i), block.data()), 1) << i;
    }
    // Valid indexes run from 0 to modes - 1, so the count itself is the first one that must be
    // refused. With no modes the loop is skipped and index 0 must return 0.
    EXPECT_EQ(api.GetSstvModeInfo(std::int32_t(modes), block.data()), 0);
}

} // namespace
