// Decoding the engine's status, mode and device records.
#include "engine/RecordReader.h"
#include "engine/SoundDeviceClass.h"
#include "engine/SstvEngineApi.h"
#include "engine/SstvStatusClass.h"
#include "testengine/TestEngineControl.h"

#include <array>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::RecordReader;
using engine::SoundDeviceClass;
using engine::SstvEngineApi;
using engine::SstvStatusClass;

TEST(RecordReader, ReadsLittleEndianFieldsWithinTheBlockOnly) {
    // A 16-byte block inside a larger buffer whose bytes beyond it are not NUL:
    // a name running to the block's end must stop there.
    std::array<std::uint8_t, 32> buffer{};
    // The filler makes an overrun visible: a name read beyond byte 16 would simply go on
    // collecting x characters.
    buffer.fill('x');
    const std::array<std::uint8_t, 8> head = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF};
    std::copy(head.begin(), head.end(), buffer.begin());
    // The view covers 16 of the 32 bytes, so the limits checked below come from the span's size
    // and not from the memory behind it.
    const RecordReader block(std::span<const std::uint8_t>(buffer).first(16));

    // Bytes 01 02 03 04 read lowest first give 0x04030201; the opposite order would give
    // 0x01020304.
    EXPECT_EQ(block.u32(0), 0x04030201);
    // Four 0xFF bytes must read as the unsigned 4294967295 and not as -1.
    EXPECT_EQ(block.u32(4), 4294967295);
    EXPECT_EQ(block.name(8).toStdString(), "xxxxxxxx");
    // An offset equal to the block size is still accepted and gives an empty name; 17, one
    // further, throws.
    EXPECT_EQ(block.name(16).toStdString(), "");
    // A field must fit as a whole: 13 + 4 and, for the double below, 9 + 8 both end at 17, one
    // byte past the block.
    EXPECT_THROW(block.u32(13), std::out_of_range);
    EXPECT_THROW(block.f64(9), std::out_of_range);
    EXPECT_THROW(block.name(17), std::out_of_range);
}

TEST(RecordReader, DoublesAreExact) {
    // The values include negative zero, the smallest subnormal and the most negative finite
    // double, which a detour through text or a narrower type could easily change.
    for (const double value : {1.0004999999999999, -0.0, 5e-324, -1.7976931348623157e308, 428.22}) {
        std::array<std::uint8_t, 8> bytes{};
        const auto bits = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) {
            // Shifting out the low byte first lays the value down in little-endian order whatever
            // the byte order of the machine running the test.
            bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
        // Bit patterns are compared because -0.0 == 0.0 holds for doubles, so a lost sign would go
        // unnoticed.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(RecordReader(bytes).f64(0)), bits) << value;
    }
}

TEST(RecordReader, NamesEndAtTheFirstNulAndAreUtf8) {
    // The literal is split after \x9c because a hex escape takes in all hex digits that follow,
    // and "be" would be read as part of it. The explicit length of 10 (2 + 3 + 1 + 4) keeps the
    // NUL in the middle, where the plain constructor would stop.
    const std::string bytes("\xc3\x9c"
                            "ber\0rest",
                            10);
    const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(RecordReader(data).name(0), QStringLiteral("\u00dcber"));
    // This name has no NUL after it and ends with the data. Offset 5, in the next check, is the
    // NUL itself and gives an empty name.
    EXPECT_EQ(RecordReader(data).name(6), QStringLiteral("rest"));
    EXPECT_EQ(RecordReader(data).name(5), QString());
}

// Gives each test a fresh engine, facade and status object. The member order matters: the facade
// is loaded from the engine's path and the status object works through the facade, so each has to
// be built after the one it depends on.
class StatusRecord : public ::testing::Test {
protected:
    testengine::TestEngineControl engine;
    SstvEngineApi api{QString::fromStdString(engine.path())};
    SstvStatusClass status{api};
};

TEST_F(StatusRecord, ANewObjectHoldsZeros) {
    EXPECT_EQ(status.numLinesReceived, 0);
    EXPECT_EQ(status.skew, 0.0);
    EXPECT_EQ(status.figureOfMerit, 0.0);
    EXPECT_TRUE(status.sstvModes.isEmpty());
    // Neither building the object nor reading its fields may call the engine; the zeros are its
    // own defaults.
    EXPECT_EQ(engine.callCount(), 0u);
}

TEST_F(StatusRecord, UpdateCopiesEveryFieldFromItsOffset) {
    struct IntegerField {
        int offset;
        std::uint32_t value;
        // The members are 64 bits wide, so a 32-bit field with its top bit set stays positive:
        // 0xFFFFFFFF must arrive as 4294967295.
        std::int64_t SstvStatusClass::*member;
    };
    // Most values differ from one another, so a field read from a neighbour's offset gives the
    // wrong number. The on/off style fields share the value 1 and are told apart less sharply.
    const IntegerField integers[] = {
        {SSTV_STATUS_NUM_LINES_RECEIVED, 0xFFFFFFFF, &SstvStatusClass::numLinesReceived},
        {SSTV_STATUS_VIS_CODE, 0x80000000, &SstvStatusClass::visCode},
        {SSTV_STATUS_MODE_INDEX, 3, &SstvStatusClass::sstvModeIndex},
        {SSTV_STATUS_DECODE_STATE, 5, &SstvStatusClass::sstvDecodeState},
        {SSTV_STATUS_REQUIRED_THRESHOLD, 2100, &SstvStatusClass::requiredThreshold},
        {SSTV_STATUS_MIN_DETECTED_STD_DEV, 2201, &SstvStatusClass::minDetectedStdDev},
        {SSTV_STATUS_MIN_DISPLAY_STD, 2302, &SstvStatusClass::minDisplayStd},
        {SSTV_STATUS_SOUND_INPUT_BREAKS, 0xFFFFFFFD, &SstvStatusClass::soundInputBreaks},
        {SSTV_STATUS_AUTO_SKEW_ON, 1, &SstvStatusClass::autoSkewOn},
        {SSTV_STATUS_NUM_VIS_MODES, 17, &SstvStatusClass::numVisModes},
        {SSTV_STATUS_START_NEW_IMAGE, 2, &SstvStatusClass::startNewImage},
        {SSTV_STATUS_DID_IGNORE_VIS_MODE, 61, &SstvStatusClass::didIgnoreVisMode},
        {SSTV_STATUS_DECODE_BLOCK_LENGTH, 3000000, &SstvStatusClass::decodeBlockLength},
        {SSTV_STATUS_DECODE_BLOCK_IN_PTR, 1234567, &SstvStatusClass::decodeBlockInPtr},
        {SSTV_STATUS_SOUND_OUTPUT_INDEX_SINCE_IMAGE_START, 0xFFFFFFFE,
         &SstvStatusClass::soundOutputIndexSinceImageStart},
        {SSTV_STATUS_SOUND_OUTPUT_IS_DONE, 1, &SstvStatusClass::soundOutputIsDone},
        {SSTV_STATUS_AUTO_OFFSET_ON, 1, &SstvStatusClass::autoOffsetOn},
    };
    struct RealField {
        int offset;
        double value;
        double SstvStatusClass::*member;
    };
    // Several values need the full precision of a double and would change if they passed through a
    // float; they are compared exactly below.
    const RealField reals[] = {
        {SSTV_STATUS_SKEW, 1.0004999999999999, &SstvStatusClass::skew},
        {SSTV_STATUS_OFFSET_MS, -2.75, &SstvStatusClass::offset},
        {SSTV_STATUS_USED_FREQ_OFFSET, -23.400000000000002, &SstvStatusClass::usedFreqOffset},
        {SSTV_STATUS_AUTO_SKEW_VALUE, 0.99937500000000001, &SstvStatusClass::autoSkewValue},
        {SSTV_STATUS_AUTO_OFFSET_VALUE, 12.345678901234567, &SstvStatusClass::autoOffsetValue},
        {SSTV_STATUS_FIGURE_OF_MERIT, 0.042300000000000004, &SstvStatusClass::figureOfMerit},
    };
    for (const auto& f : integers) {
        engine.setStatusU32(f.offset, f.value);
    }
    for (const auto& f : reals) {
        engine.setStatusDouble(f.offset, f.value);
    }
    // The unread gap holds all ones: nothing may leak from it.
    engine.setStatusU32(SSTV_STATUS_START_NEW_IMAGE + 4, 0xFFFFFFFF);

    status.update();

    for (const auto& f : integers) {
        // f.member is looked up first and .* then applies that member pointer to status. The
        // offset in the message tells which row failed.
        EXPECT_EQ(status.*f.member, std::int64_t{f.value}) << "offset " << f.offset;
    }
    for (const auto& f : reals) {
        EXPECT_EQ(status.*f.member, f.value) << "offset " << f.offset;
    }
    // One block read has to serve all the fields, so they come from the same moment of the
    // engine's state.
    EXPECT_THAT(engine.calls(), ::testing::ElementsAre("GetSstvStatus(block)"));
}

TEST_F(StatusRecord, UpdateLeavesTheModeListAlone) {
    engine.addMode(60, 256, 428.22, 320, "Scottie 1");
    status.getVisModes();
    // Overrides the count that adding a mode gave, so the number and the list disagree: after
    // update the number is 0 while the mode read earlier remains.
    engine.setStatusU32(SSTV_STATUS_NUM_VIS_MODES, 0);
    status.update();
    EXPECT_EQ(status.numVisModes, 0);
    ASSERT_EQ(status.sstvModes.size(), 1);
    EXPECT_EQ(status.sstvModes[0].name, QStringLiteral("Scottie 1"));
}

TEST_F(StatusRecord, GetVisModesDecodesEachModeInEngineOrder) {
    engine.addMode(60, 256, 428.22, 320, "Scottie 1");
    // The explicit length keeps the leading NUL and the text behind it, which must not show up in
    // the name. 0.1 + 0.2 is not the same double as 0.3, so a rounded line time would fail too.
    engine.addMode(0xFFFFFFFF, 496, 0.1 + 0.2, 640, std::string("\0hidden", 7));
    engine.addMode(44, 240, 446.446, 320, "Martin 1");

    status.getVisModes();

    EXPECT_EQ(status.numVisModes, 3);
    ASSERT_EQ(status.sstvModes.size(), 3);
    const auto& scottie = status.sstvModes[0];
    EXPECT_EQ(scottie.visCode, 60);
    EXPECT_EQ(scottie.numLines, 256);
    EXPECT_EQ(scottie.pixelsPerLine, 320);
    EXPECT_EQ(scottie.lineTime, 428.22);
    EXPECT_EQ(scottie.name, QStringLiteral("Scottie 1"));
    EXPECT_EQ(status.sstvModes[1].visCode, 4294967295);
    EXPECT_EQ(status.sstvModes[1].lineTime, 0.1 + 0.2);
    EXPECT_EQ(status.sstvModes[1].name, QString()); // a name beginning with NUL is empty
    EXPECT_EQ(status.sstvModes[2].name, QStringLiteral("Martin 1"));
    // The status block comes first because it carries the mode count; the modes are then asked for
    // by index from 0 to 2.
    EXPECT_THAT(engine.calls(),
                ::testing::ElementsAre("GetSstvStatus(block)", "GetSstvModeInfo(0, block)",
                                       "GetSstvModeInfo(1, block)", "GetSstvModeInfo(2, block)"));
}

TEST_F(StatusRecord, AModeNameWithoutNulStopsAtTheEndOfItsBlock) {
    engine.addMode(1, 2, 3.0, 4, std::string(3000, 'N'));
    status.getVisModes();
    ASSERT_EQ(status.sstvModes.size(), 1);
    // The 3000 characters overrun the room for the name, which runs from SSTV_MODE_NAME to the
    // block's end, so the expected length is the difference of the two.
    EXPECT_EQ(status.sstvModes[0].name, QString(SSTV_MODE_BLOCK_BYTES - SSTV_MODE_NAME, u'N'));
}

TEST_F(StatusRecord, GetVisModesAppendsAndNeverEmptiesFirst) {
    status.getVisModes(); // no modes
    EXPECT_TRUE(status.sstvModes.isEmpty());
    engine.addMode(60, 256, 428.22, 320, "Scottie 1");
    status.getVisModes();
    status.getVisModes();
    // The list grows by one with each of the last two calls, 0 + 1 + 1, and holds the same mode
    // twice. Code that wants a fresh list has to clear it before calling.
    ASSERT_EQ(status.sstvModes.size(), 2);
    EXPECT_EQ(status.sstvModes[1].name, QStringLiteral("Scottie 1"));
}

TEST_F(StatusRecord, AModeTheEngineRefusesEndsTheList) {
    // The engine claims three modes but lists two: a third entry would be
    // made of the stale bytes of the second.
    engine.addMode(60, 256, 428.22, 320, "Scottie 1");
    engine.addMode(44, 240, 446.446, 320, "Martin 1");
    engine.setStatusU32(SSTV_STATUS_NUM_VIS_MODES, 3);
    status.getVisModes();
    // The number keeps the engine's claim of 3 while the list holds 2, so a loop over the modes
    // must be bounded by the list's size and not by numVisModes.
    EXPECT_EQ(status.numVisModes, 3);
    ASSERT_EQ(status.sstvModes.size(), 2);
    EXPECT_EQ(status.sstvModes[1].name, QStringLiteral("Martin 1"));
}

TEST_F(StatusRecord, ResetStartNewImageAsksTheEngineAndChangesNothingUntilTheNextUpdate) {
    engine.setStatusU32(SSTV_STATUS_START_NEW_IMAGE, 1);
    status.update();
    status.ResetStartNewImage();
    // The object is a snapshot: the reset reaches the engine at once, but the field keeps its old
    // 1 until update reads the block again.
    EXPECT_EQ(status.startNewImage, 1);
    status.update();
    EXPECT_EQ(status.startNewImage, 0);
    EXPECT_THAT(engine.callNames(),
                ::testing::ElementsAre("GetSstvStatus", "ResetStartNewImage", "GetSstvStatus"));
}

TEST(DeviceRecord, DecodesBothBlocks) {
    testengine::TestEngineControl engine;
    SstvEngineApi api(QString::fromStdString(engine.path()));
    engine.addDevice({.id = 7,
                      .numInputChannels = 2,
                      .numOutputChannels = 0xFFFFFFFF,
                      .inputID = 11,
                      .outputID = 12,
                      .variableGain = 1,
                      .name = "USB Audio CODEC: Line (hw:2,0)"});
    // Fields left out of the initializer keep their defaults, and the checks below expect both
    // channel counts of this device to be 0.
    engine.addDevice({.id = 8, .name = "Silent"});
    engine.addDevice({.id = 9, .numInputChannels = 1, .name = std::string("\0x", 2)});
    engine.addDevice({.id = 10, .numOutputChannels = 2, .name = std::string(2000, 'D')});
    // Building the list comes before any lookup, and its result is the number of devices. The
    // lookups go by position 0 to 3, which is separate from the ids 7 to 10.
    ASSERT_EQ(api.BuildSoundDeviceList(), 4);

    std::vector<std::uint8_t> info(SSTV_DEVICE_BLOCK_BYTES), name(SSTV_DEVICE_NAME_BYTES);
    std::vector<SoundDeviceClass> devices;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(api.GetSoundDeviceInfo(i, info.data(), name.data()), 1);
        // The two buffers are reused for each device and the results are checked only after the
        // loop, so each object must own its decoded values and not refer back to the buffers.
        devices.push_back(SoundDeviceClass::fromRecords(info, name));
    }

    EXPECT_EQ(devices[0].id, 7);
    EXPECT_EQ(devices[0].numInputChannels, 2);
    EXPECT_EQ(devices[0].numOutputChannels, 4294967295);
    EXPECT_EQ(devices[0].inputID, 11);
    EXPECT_EQ(devices[0].outputID, 12);
    EXPECT_EQ(devices[0].variableGain, 1);
    EXPECT_EQ(devices[0].name, QStringLiteral("USB Audio CODEC: Line (hw:2,0)"));
    // A device with neither inputs nor outputs is still a device.
    EXPECT_EQ(devices[1].id, 8);
    EXPECT_EQ(devices[1].numInputChannels, 0);
    EXPECT_EQ(devices[1].numOutputChannels, 0);
    EXPECT_EQ(devices[1].name, QStringLiteral("Silent"));
    EXPECT_EQ(devices[2].name, QString());
    // The 2000 characters leave no NUL in the name buffer, so the name has to end at the buffer's
    // size.
    EXPECT_EQ(devices[3].name, QString(SSTV_DEVICE_NAME_BYTES, u'D'));
}

} // namespace
