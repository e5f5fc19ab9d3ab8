// The scriptable test engine: the 49 engine entries over records that a test
// sets, recording every call with its arguments (see TestEngineExports.h).
#include "TestEngineExports.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One logged call. logCall builds the text; the data is either handed to logCall or filled in
// straight afterwards through calls.back(), while the entry still holds the lock.
struct Call {
    std::string text;
    std::vector<std::uint8_t> data;
};

// TestEngine_AddMode fills this by position, so the members must stay in the order of its
// arguments: swapping two of the integers would still compile.
struct Mode {
    std::uint32_t visCode;
    std::uint32_t numLines;
    double lineTimeMs;
    std::uint32_t pixelsPerLine;
    std::string name;
};

// Filled by position in TestEngine_AddDevice. Six neighbouring members share one type, so a change
// of order here must be made there too.
struct Device {
    std::uint32_t id;
    std::uint32_t numInputChannels;
    std::uint32_t numOutputChannels;
    std::uint32_t inputID;
    std::uint32_t outputID;
    std::uint32_t variableGain;
    std::string name;
};

// The engine's records and the call log. A deque keeps every logged text at
// its address while more calls arrive, so CallText's pointers stay valid.
struct State {
    // Not recursive: code that holds it must not call another exported entry. Helpers such as
    // logCall and resultOf take no lock themselves and rely on their caller's.
    std::mutex mutex;
    // Kept as raw bytes rather than as a struct, so that a test can write any field by its offset
    // and GetSstvStatus can copy the whole record out.
    std::array<std::uint8_t, SSTV_STATUS_BLOCK_BYTES> status{};
    std::array<std::uint8_t, SSTV_SOUND_REPORT_BLOCK_BYTES> soundReport{};
    std::vector<Mode> modes;
    std::vector<Device> devices;
    std::vector<double> spectrum;
    // A missing key means no override, so an override of 0 is distinct from none. std::less<> lets
    // resultOf look up a string_view without building a std::string.
    std::map<std::string, std::int64_t, std::less<>> results;
    std::deque<Call> calls;
    std::vector<std::int16_t> handedOut; // SstvDecodeBlockBuffer's block, until it is passed back
};

// The function-local static is built on the first call, even when several threads arrive at once,
// so control entries and engine entries share one state.
State& engineState() {
    static State instance;
    return instance;
}

// The entries that give a result, which TestEngine_SetResult may override.
constexpr std::array<std::string_view, 12> kEntriesWithResult = {
    "GetSstvModeInfo",     "GetCurrentInputVolume", "GetSstvSpectrum",       "BuildSoundDeviceList",
    "GetSoundDeviceInfo",  "SstvDecodeBlockBuffer", "SstvDecodeBlock",       "SstvDecodeBlockBegin",
    "SstvDecodeNextBlock", "LoadMp3ToBuffer",       "WriteSBFileToWaveFile", "SstvStartTransmit"};

constexpr std::uint8_t kFiller = 0xA5;

// Replaces only the number an entry returns, unless the entry itself branches on it. With two
// devices added, BuildSoundDeviceList gives 2 until its result is set to 5, then 5, and the
// devices stay as they are. The caller holds the lock.
std::int64_t resultOf(State& s, std::string_view entry, std::int64_t fallback) {
    const auto it = s.results.find(entry);
    return it == s.results.end() ? fallback : it->second;
}

// ---- Writing records ------------------------------------------------------

// One second of silence as a canonical WAV file: 16-bit mono at 11025 Hz.
void writeSilentWave(const char* path) {
    constexpr std::uint32_t kRate = 11025;
    constexpr std::uint32_t kDataBytes = kRate * 2;
    // The 44 header bytes are followed by 22050 data bytes. Zero is silence in signed 16-bit
    // samples, so only the header still has to be written.
    std::vector<std::uint8_t> file(44 + kDataBytes, 0);
    const auto put = [&](std::size_t offset, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // Lowest byte first, as WAV requires on any host: the rate 11025 (0x2B11) is stored as
            // 11 2B 00 00.
            file[offset + std::size_t(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    std::memcpy(file.data(), "RIFF", 4);
    // The RIFF size counts what follows this field: 36 + 22050 = 22086, which is the file's 22094
    // bytes less the first 8.
    put(4, 36 + kDataBytes, 4);
    // Two identifiers in one copy: the form type WAVE, then the chunk name, whose trailing space
    // is its fourth character.
    std::memcpy(file.data() + 8, "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2); // PCM
    put(22, 1, 2); // mono
    put(24, kRate, 4);
    // Bytes per second: 11025 samples of 2 bytes. The next field is the size of one sample frame,
    // 2 bytes for mono.
    put(28, kRate * 2, 4);
    put(32, 2, 2);
    put(34, 16, 2);
    std::memcpy(file.data() + 36, "data", 4);
    put(40, kDataBytes, 4);
    // A path that cannot be opened leaves no file and no error; the entry's result stays what the
    // test set.
    if (std::FILE* out = std::fopen(path, "wb")) {
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
    }
}

// Writing byte by byte makes the layout independent of the host's byte order and of the offset's
// alignment. There is no bounds check here: the offset must leave four bytes inside the block.
void putU32(std::uint8_t* block, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        block[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void putF64(std::uint8_t* block, std::size_t offset, double value) {
    std::uint64_t bits = 0;
    // Copying the bits gives the IEEE pattern without reading a double through an integer pointer.
    // For 1.0 the pattern is 0x3FF0000000000000, so the byte at offset + 7 becomes 0x3F.
    std::memcpy(&bits, &value, sizeof bits);
    for (std::size_t i = 0; i < 8; ++i) {
        block[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

// The name's raw bytes, then a NUL when the block has room for one.
void putName(std::uint8_t* block, std::size_t blockSize, std::size_t offset, const std::string& name) {
    // The offset must not exceed blockSize, since the unsigned difference would wrap to a huge
    // room. With 10 bytes of room, a 4-byte name gets a NUL as its fifth byte, while a 10-byte
    // name gets none.
    const std::size_t room = blockSize - offset;
    const std::size_t n = std::min(room, name.size());
    std::memcpy(block + offset, name.data(), n);
    if (n < room) {
        block[offset + n] = 0;
    }
}

std::string nameFrom(const char* name, std::int64_t length) {
    if (!name) {
        return {};
    }
    // A negative length means an ordinary C string, read up to its NUL. Otherwise exactly that
    // many bytes are taken, embedded NULs included.
    return length < 0 ? std::string(name) : std::string(name, static_cast<std::size_t>(length));
}

// ---- Formatting arguments for the call log --------------------------------

struct Block {
    // Tested only for null. The address never reaches the log, so the text is the same from run to
    // run.
    const void* p;
};
// For pointers whose value matters to a test, such as a bitmap's first row; the memory behind it
// is not read.
struct Address {
    const void* p;
};
struct Text {
    const char* p;
};
// Read by its length, not up to a NUL, so a terminator that the caller counts in shows in the log.
struct Bytes {
    const char* p;
    std::int64_t n;
};
struct VisCodes {
    const std::int32_t* p;
    std::int64_t n;
};
// Formatting never reads the samples; the entry that logs them copies them into the call's data
// separately.
struct Samples {
    const std::int16_t* p;
    bool engineBlock; // the block SstvDecodeBlockBuffer handed out
};

// The append overloads are chosen by argument type. A raw pointer matches none of them, so an
// entry has to wrap it in one of the structs above and thereby choose how it is shown.
void append(std::string& out, std::integral auto value) {
    out += std::to_string(value);
}

void append(std::string& out, double value) {
    char buffer[64];
    // Gives the shortest digits that read back to the same value, whatever the locale. Expected
    // texts must follow that form: 1.0 is logged as 1, and 100000.0 as 1e+05.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no NUL, so the end comes from result.ptr.
    out.append(buffer, result.ptr);
}

void append(std::string& out, Block b) {
    out += b.p ? "block" : "NULL";
}

void append(std::string& out, Samples s) {
    // Null is tested first, so a null pointer shows as NULL whatever the flag says.
    out += !s.p ? "NULL" : s.engineBlock ? "engine block" : "samples";
}

void append(std::string& out, Address a) {
    if (!a.p) {
        out += "NULL";
        return;
    }
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, reinterpret_cast<std::uintptr_t>(a.p), 16);
    out += "0x";
    out.append(buffer, result.ptr);
}

void appendQuoted(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // char may be signed. Without the cast, bytes from 0x80 up would be negative, pass the
        // control-character test and index kHex out of range. As it is, UTF-8 text goes through
        // unchanged.
        const auto u = static_cast<unsigned char>(c);
        // Must come before the control-character test, which would also match a NUL and write it
        // as \x00.
        if (c == '\0') {
            out += "\\0";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            // High half first, then low half: a newline, 0x0A, becomes \x0a.
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

void append(std::string& out, Text t) {
    if (t.p) {
        appendQuoted(out, t.p);
    } else {
        out += "NULL";
    }
}

void append(std::string& out, Bytes b) {
    // A negative length also shows as NULL, whereas a valid pointer with length 0 shows as an
    // empty pair of quotes.
    if (b.p && b.n >= 0) {
        appendQuoted(out, std::string_view(b.p, static_cast<std::size_t>(b.n)));
    } else {
        out += "NULL";
    }
}

void append(std::string& out, VisCodes v) {
    if (!v.p) {
        out += "NULL";
        return;
    }
    out += '[';
    // A count of zero or less with a valid pointer gives [].
    for (std::int64_t i = 0; i < v.n; ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += std::to_string(v.p[i]);
    }
    out += ']';
}

// Each argument goes through the append overload for its type, in the order given, because a fold
// over the comma operator runs left to right.
template <typename... Args>
void logCall(State& s, const char* entry, std::vector<std::uint8_t> data, Args... args) {
    std::string text = entry;
    // The parenthesis is written even without arguments, as in StopSoundInput().
    // TestEngineControl's callNames and callsTo find the end of the entry's name by it.
    text += '(';
    bool first = true;
    ((text += first ? "" : ", ", first = false, append(text, args)), ...);
    text += ')';
    s.calls.push_back(Call{std::move(text), std::move(data)});
}

// The count is in elements, not bytes: three 16-bit samples give six bytes, in the host's byte
// order. The caller's memory must really hold that many elements.
template <typename T> std::vector<std::uint8_t> copyOf(const T* p, std::int64_t count) {
    if (!p || count <= 0) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
    return std::vector<std::uint8_t>(bytes, bytes + static_cast<std::size_t>(count) * sizeof(T));
}

// Every entry takes the lock for its whole call and logs itself first.
#define ENTRY(name, ...)                                                                                     \
    State& s = engineState();                                                                                \
    std::lock_guard lock(s.mutex);                                                                           \
    logCall(s, #name, {} __VA_OPT__(, ) __VA_ARGS__)

} // namespace

extern "C" {

// ---- Control entries --------------------------------------------------------

void TestEngine_Reset(void) {
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    s.status.fill(0);
    s.soundReport.fill(0);
    s.modes.clear();
    s.devices.clear();
    s.spectrum.clear();
    s.results.clear();
    s.calls.clear();
    // clear() would keep the allocation and its address, so a block pointer from before the reset
    // could still compare equal to handedOut.data(). Swapping with a temporary frees it.
    std::vector<std::int16_t>().swap(s.handedOut);
}

void TestEngine_ClearCalls(void) {
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
}

void TestEngine_SetStatusU32(int64_t offset, uint32_t value) {
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    // The last accepted offset is 2044, whose field ends exactly at byte 2048; 2045 is ignored.
    if (offset >= 0 && offset <= SSTV_STATUS_BLOCK_BYTES - 4) {
        putU32(s.status.data(), static_cast<std::size_t>(offset), value);
    }
}

void TestEngine_SetStatusDouble(int64_t offset, double value) {
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    // Eight bytes are needed here, so the last accepted offset is 2040.
    if (offset >= 0 && offset <= SSTV_STATUS_BLOCK_BYTES - 8) {
        putF64(s.status.data(), static_cast<std::size_t>(offset), value);
    }
}

void TestEngine_SetSoundReport(uint32_t outputUnusable, uint32_t outputBreaks, uint32_t inputBreaks,
                               const char* outputProblem) {
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    // Also wipes the judging flag and the rest of a longer earlier text, so a test that wants
    // judging on must call TestEngine_SetSoundOutputJudging after this.
    s.soundReport.fill(0);
    putU32(s.soundReport.data(), SSTV_SOUND_OUTPUT_UNUSABLE, outputUnusable);
    putU32(s.soundReport.data(), SSTV_SOUND_OUTPUT_BREAKS, outputBreaks);
    putU32(s.soundReport.data(), SSTV_SOUND_INPUT_BREAKS, inputBreaks);
    // The size is given one byte short, so the last byte keeps the 0 from the fill and a cut text
    // still ends in a NUL, unlike a mode's name.
    putName(s.soundReport.data(), s.soundReport.size() - 1, SSTV_SOUND_OUTPUT_PROBLEM,
            outputProblem ? std::string(outputProblem) : std::string());
}

void TestEngine_SetSoundOutputJudging(uint32_t judging) {
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    putU32(s.soundReport.data(), SSTV_SOUND_OUTPUT_JUDGING, judging);
}

void TestEngine_AddMode(uint32_t visCode, uint32_t numLines, double lineTimeMs, uint32_t pixelsPerLine,
                        const char* name, int64_t nameLength) {
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    s.modes.push_back(Mode{visCode, numLines, lineTimeMs, pixelsPerLine, nameFrom(name, nameLength)});
    // Keeps the count in the status record equal to the valid indexes of GetSstvModeInfo. It
    // replaces whatever a test wrote to that field before.
    putU32(s.status.data(), SSTV_STATUS_NUM_VIS_MODES, static_cast<std::uint32_t>(s.modes.size()));
}

void TestEngine_AddDevice(uint32_t id, uint32_t numInputChannels, uint32_t numOutputChannels,
                          uint32_t inputID, uint32_t outputID, uint32_t variableGain, const char* name,
                          int64_t nameLength) {
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    s.devices.push_back(Device{id, numInputChannels, numOutputChannels, inputID, outputID, variableGain,
                               nameFrom(name, nameLength)});
}

void TestEngine_SetSpectrum(const double* values, int64_t count) {
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    // A null pointer or a count of zero or less assigns an empty range, after which
    // GetSstvSpectrum reports minDb in every column.
    s.spectrum.assign(values, values + (values && count > 0 ? count : 0));
}

int64_t TestEngine_SetResult(const char* entry, int64_t value) {
    if (!entry) {
        return 0;
    }
    const std::string_view name(entry);
    // Names are matched exactly, case included. An entry that newly consults resultOf must also be
    // added to the table, or its result cannot be set.
    for (const auto known : kEntriesWithResult) {
        if (known == name) {
            State& s = engineState();
            std::lock_guard lock(s.mutex);
            // A later value replaces an earlier one and holds for each call until
            // TestEngine_Reset.
            s.results[std::string(name)] = value;
            return 1;
        }
    }
    return 0;
}

int64_t TestEngine_CallCount(void) {
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    // Control entries do not log themselves, so asking for the count leaves it unchanged.
    return static_cast<int64_t>(s.calls.size());
}

const char* TestEngine_CallText(int64_t index) {
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    // The null past the end is what stops the loop in TestEngineControl::calls(), which asks for
    // texts from 0 upwards without a count.
    if (index < 0 || index >= static_cast<int64_t>(s.calls.size())) {
        return nullptr;
    }
    return s.calls[static_cast<std::size_t>(index)].text.c_str();
}

const void* TestEngine_CallData(int64_t index, int64_t* length) {
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    if (length) {
        *length = 0;
    }
    if (index < 0 || index >= static_cast<int64_t>(s.calls.size())) {
        return nullptr;
    }
    const auto& data = s.calls[static_cast<std::size_t>(index)].data;
    // An empty vector's data() may or may not be null, so the promised null is returned
    // explicitly.
    if (data.empty()) {
        return nullptr;
    }
    if (length) {
        *length = static_cast<int64_t>(data.size());
    }
    return data.data();
}

// ---- Lifecycle -----------------------------------------------------------

void CreateSstvBackgroundThread(void) {
    // ENTRY declares `s` and the lock in the function's own scope: the body may use `s`, and the
    // lock is held until the return. It logs the call with empty data.
    ENTRY(CreateSstvBackgroundThread);
}

// The variant built without this entry serves the tests of a missing entry.
#ifndef TESTENGINE_WITHOUT_QUIT
void QuitSstvStuff(void) {
    // Only logged: no state is torn down, so the log can still be read and other entries still
    // answer.
    ENTRY(QuitSstvStuff);
}
#endif

// ---- Records -------------------------------------------------------------

void GetSstvStatus(void* statusBlock) {
    ENTRY(GetSstvStatus, Block{statusBlock});
    if (statusBlock) {
        // Copies the whole record, so the caller's block must have room for
        // SSTV_STATUS_BLOCK_BYTES.
        std::memcpy(statusBlock, s.status.data(), s.status.size());
    }
}

int64_t GetSstvModeInfo(int32_t index, void* modeBlock) {
    ENTRY(GetSstvModeInfo, index, Block{modeBlock});
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (!modeBlock || index < 0 || static_cast<std::size_t>(index) >= s.modes.size()) {
        return resultOf(s, "GetSstvModeInfo", 0);
    }
    const Mode& mode = s.modes[static_cast<std::size_t>(index)];
    auto* block = static_cast<std::uint8_t*>(modeBlock);
    // The filler has to go in before the fields, or it would overwrite them.
    std::memset(block, kFiller, SSTV_MODE_BLOCK_BYTES);
    putU32(block, SSTV_MODE_VIS_CODE, mode.visCode);
    putU32(block, SSTV_MODE_NUM_LINES, mode.numLines);
    putF64(block, SSTV_MODE_LINE_TIME_MS, mode.lineTimeMs);
    putU32(block, SSTV_MODE_PIXELS_PER_LINE, mode.pixelsPerLine);
    putName(block, SSTV_MODE_BLOCK_BYTES, SSTV_MODE_NAME, mode.name);
    // A result set to 0 changes only the return value here; the block has been filled by then.
    return resultOf(s, "GetSstvModeInfo", 1);
}

void ResetStartNewImage(void) {
    ENTRY(ResetStartNewImage);
    putU32(s.status.data(), SSTV_STATUS_START_NEW_IMAGE, 0);
}

// ---- Level and spectrum --------------------------------------------------

int64_t GetCurrentInputVolume(void) {
    ENTRY(GetCurrentInputVolume);
    return resultOf(s, "GetCurrentInputVolume", 0);
}

int64_t GetSstvSpectrum(int64_t columns, int64_t lowHz, int64_t highHz, int64_t minDb, int64_t maxDb,
                        double* out) {
    ENTRY(GetSstvSpectrum, columns, lowHz, highHz, minDb, maxDb, Block{out});
    int64_t written = 0;
    if (out && columns > 0) {
        // The caller's array must hold this many doubles. The two frequencies and maxDb are only
        // logged.
        written = std::min<int64_t>(columns, SSTV_SPECTRUM_MAX_COLUMNS);
        for (int64_t i = 0; i < written; ++i) {
            const auto column = static_cast<std::size_t>(i);
            // With 600 columns asked and 200 values set, columns 0 to 199 get the set values and
            // 200 to 599 get minDb.
            out[i] = column < s.spectrum.size() ? s.spectrum[column] : static_cast<double>(minDb);
        }
    }
    return resultOf(s, "GetSstvSpectrum", written);
}

// ---- Sound devices -------------------------------------------------------

int64_t BuildSoundDeviceList(void) {
    ENTRY(BuildSoundDeviceList);
    // Nothing is built, so GetSoundDeviceInfo answers the same whether or not this was called
    // first.
    return resultOf(s, "BuildSoundDeviceList", static_cast<int64_t>(s.devices.size()));
}

int64_t GetSoundDeviceInfo(int64_t index, void* deviceBlock, void* nameBlock) {
    ENTRY(GetSoundDeviceInfo, index, Block{deviceBlock}, Block{nameBlock});
    // Both blocks are required; if either is null, neither is written.
    if (!deviceBlock || !nameBlock || index < 0 || static_cast<std::size_t>(index) >= s.devices.size()) {
        return resultOf(s, "GetSoundDeviceInfo", 0);
    }
    const Device& device = s.devices[static_cast<std::size_t>(index)];
    auto* info = static_cast<std::uint8_t*>(deviceBlock);
    auto* name = static_cast<std::uint8_t*>(nameBlock);
    std::memset(info, kFiller, SSTV_DEVICE_BLOCK_BYTES);
    std::memset(name, kFiller, SSTV_DEVICE_NAME_BYTES);
    putU32(info, SSTV_DEVICE_ID, device.id);
    putU32(info, SSTV_DEVICE_NUM_INPUT_CHANNELS, device.numInputChannels);
    putU32(info, SSTV_DEVICE_NUM_OUTPUT_CHANNELS, device.numOutputChannels);
    putU32(info, SSTV_DEVICE_INPUT_ID, device.inputID);
    putU32(info, SSTV_DEVICE_OUTPUT_ID, device.outputID);
    putU32(info, SSTV_DEVICE_VARIABLE_GAIN, device.variableGain);
    putName(name, SSTV_DEVICE_NAME_BYTES, 0, device.name);
    return resultOf(s, "GetSoundDeviceInfo", 1);
}

void StartSoundInput(int64_t inputRow) {
    // Starting, stopping and adjusting sound only leaves a line in the log. The sound report
    // changes through the control entries alone.
    ENTRY(StartSoundInput, inputRow);
}
void StopSoundInput(void) {
    ENTRY(StopSoundInput);
}
void SetAudioStreamingStatus(int64_t receiverPlusOne, int64_t rate) {
    ENTRY(SetAudioStreamingStatus, receiverPlusOne, rate);
}
void SetInputGain(int64_t inputRow, double gain) {
    ENTRY(SetInputGain, inputRow, gain);
}
void StartSoundOutput(int64_t outputRow, double volume) {
    ENTRY(StartSoundOutput, outputRow, volume);
}
void StopSoundOutput(void) {
    ENTRY(StopSoundOutput);
}
void setSoundOutputVolume(double volume) {
    ENTRY(setSoundOutputVolume, volume);
}
void GetSstvSoundReport(void* reportBlock) {
    ENTRY(GetSstvSoundReport, Block{reportBlock});
    if (reportBlock) {
        std::memcpy(reportBlock, s.soundReport.data(), s.soundReport.size());
    }
}

// ---- Decode control --------------------------------------------------------

void StartSstvDecode(int64_t mode) {
    // The status record is left alone: a test that needs a certain decode state after a start or
    // stop sets it itself.
    ENTRY(StartSstvDecode, mode);
}
void StopSstvDecode(void) {
    ENTRY(StopSstvDecode);
}
void ChangeSstvMode(int64_t mode) {
    ENTRY(ChangeSstvMode, mode);
}
void SetSstvDecodeState(int64_t state) {
    ENTRY(SetSstvDecodeState, state);
    // Keeps the low 32 bits, so a state of -1 reads back as 0xFFFFFFFF.
    putU32(s.status.data(), SSTV_STATUS_DECODE_STATE, static_cast<std::uint32_t>(state));
}
void SstvAutoMode(int64_t on) {
    ENTRY(SstvAutoMode, on);
}
void SstvAutoReceive(int64_t on) {
    ENTRY(SstvAutoReceive, on);
}
void SstvDecodingMode(int64_t on) {
    ENTRY(SstvDecodingMode, on);
}

// ---- Tuning --------------------------------------------------------------

void SetSstvSkew(double skew) {
    ENTRY(SetSstvSkew, skew);
}
void SetSstvOffset(double offsetMs) {
    ENTRY(SetSstvOffset, offsetMs);
}
void SetSstvThreshold(int64_t threshold) {
    ENTRY(SetSstvThreshold, threshold);
}
void SetSstvAutoSkew(int64_t on) {
    ENTRY(SetSstvAutoSkew, on);
}
void SetSstvAutoOffset(int64_t on) {
    ENTRY(SetSstvAutoOffset, on);
}

// ---- Noise and filtering ---------------------------------------------------

void SstvSetAdaptiveFiltering(int64_t on) {
    ENTRY(SstvSetAdaptiveFiltering, on);
}
void SetSstvGreyscale(int64_t on) {
    ENTRY(SetSstvGreyscale, on);
}
void SstvSetNoiseRejectionInfo(double noiseToAbort, double percentToCheck, int64_t noiseThreshold) {
    ENTRY(SstvSetNoiseRejectionInfo, noiseToAbort, percentToCheck, noiseThreshold);
}
void SetSstvDontDecodeModes(int64_t count, const int32_t* visCodes) {
    ENTRY(SetSstvDontDecodeModes, count, VisCodes{visCodes, count});
    // The lock is still held, so the last call is the one just logged. Each code takes four bytes:
    // two codes give eight.
    s.calls.back().data = copyOf(visCodes, count);
}

// ---- Audio files -----------------------------------------------------------

int16_t* SstvDecodeBlockBuffer(int64_t count) {
    ENTRY(SstvDecodeBlockBuffer, count);
    // Comes before the checks, so the earlier block is gone even when this request then gives
    // NULL.
    std::vector<std::int16_t>().swap(s.handedOut);
    // The fallback 1 merely stands for no override and is never returned. Only an override of 0
    // matters; with any other value a block is still handed out.
    if (count <= 0 || resultOf(s, "SstvDecodeBlockBuffer", 1) == 0) {
        return nullptr;
    }
    s.handedOut.resize(static_cast<std::size_t>(count));
    return s.handedOut.data();
}
int64_t SstvDecodeBlock(int64_t count, const int16_t* samples, int64_t startKind, int64_t rate) {
    // Written out instead of using ENTRY, because whose block this is must be known before the
    // call is logged.
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    // Like the engine, it takes its own block back, whatever the result.
    std::vector<std::int16_t> engineBlock;
    // The null test matters because an empty vector's data() may be null too. The swap keeps the
    // samples at their address, so they can still be copied below; they are freed on return, and
    // the caller must not use the block afterwards.
    if (samples != nullptr && samples == s.handedOut.data()) {
        engineBlock.swap(s.handedOut);
    }
    const bool ownBlock = !engineBlock.empty();
    // For the engine's own block, copying stops at its real size: with 1000 samples handed out and
    // a count of 1500, 1000 are copied, while the log and the default result still say 1500. For a
    // caller's block the count is taken as given.
    const std::int64_t readable =
        ownBlock ? std::min(count, static_cast<std::int64_t>(engineBlock.size())) : count;
    logCall(s, "SstvDecodeBlock", copyOf(samples, readable), count, Samples{samples, ownBlock}, startKind,
            rate);
    return resultOf(s, "SstvDecodeBlock", count);
}
int64_t SstvDecodeBlockBegin(int64_t total, int64_t startKind, int64_t rate) {
    ENTRY(SstvDecodeBlockBegin, total, startKind, rate);
    return resultOf(s, "SstvDecodeBlockBegin", total);
}
int64_t SstvDecodeNextBlock(int64_t count, const int16_t* samples, int64_t last) {
    State& s = engineState();
    std::lock_guard lock(s.mutex);
    // Always shown as plain samples. A block from SstvDecodeBlockBuffer is neither recognised nor
    // taken back here.
    logCall(s, "SstvDecodeNextBlock", copyOf(samples, count), count, Samples{samples, false}, last);
    return resultOf(s, "SstvDecodeNextBlock", count);
}
int64_t LoadMp3ToBuffer(const char* path, void* descriptor) {
    ENTRY(LoadMp3ToBuffer, Text{path}, Block{descriptor});
    // The file is not opened and the descriptor is not written, even when the result is set to
    // another value.
    return resultOf(s, "LoadMp3ToBuffer", 0);
}
int64_t WriteSBFileToWaveFile(void* descriptor, const char* path) {
    ENTRY(WriteSBFileToWaveFile, Block{descriptor}, Text{path});
    const std::int64_t result = resultOf(s, "WriteSBFileToWaveFile", 0);
    // Only exactly 1 writes the file; any other override is just returned.
    if (result == 1 && path != nullptr) {
        writeSilentWave(path);
    }
    return result;
}

// ---- Bitmaps -------------------------------------------------------------

void SetSstvBitmap(void* row0, int64_t bytesPerRow, int64_t bytesPerPixel) {
    // The address is logged but not kept, and no pixel is written through it.
    ENTRY(SetSstvBitmap, Address{row0}, bytesPerRow, bytesPerPixel);
}
void SetSstvTransmitBitmap(const void* row0, int64_t bytesPerRow, int64_t bytesPerPixel) {
    ENTRY(SetSstvTransmitBitmap, Address{row0}, bytesPerRow, bytesPerPixel);
}

// ---- Transmit ------------------------------------------------------------

int64_t SstvStartTransmit(int16_t* buffer, int64_t capacity, double pauseSeconds) {
    ENTRY(SstvStartTransmit, Block{buffer}, capacity, pauseSeconds);
    // The buffer stays untouched, whatever the result is set to.
    return resultOf(s, "SstvStartTransmit", 0);
}
void SstvStopTransmit(void) {
    ENTRY(SstvStopTransmit);
}
void FillSoundOutputFromCW(int64_t toneHz, int64_t wpm, int64_t length, const char* text) {
    // The text is read up to its NUL, not by the length, which is logged beside it as its own
    // argument.
    ENTRY(FillSoundOutputFromCW, toneHz, wpm, length, Text{text});
}
void SstvOutputToneFrequency(double hz) {
    ENTRY(SstvOutputToneFrequency, hz);
}
void SetTransmitPPM(double ppm) {
    ENTRY(SetTransmitPPM, ppm);
}

// ---- SDR program link ------------------------------------------------------

void CreateUdpAudioListener(int64_t port, int64_t loopback) {
    // No socket is opened; the port and the loopback flag only go into the log.
    ENTRY(CreateUdpAudioListener, port, loopback);
}
void CloseUdpAudioListener(void) {
    ENTRY(CloseUdpAudioListener);
}
void SendUdpCommand(const char* bytes, int64_t length, int64_t port) {
    ENTRY(SendUdpCommand, Bytes{bytes, length}, length, port);
    // The raw bytes are kept beside the escaped text, so a test can compare them directly. Nothing
    // is sent.
    s.calls.back().data = copyOf(bytes, length);
}

} // extern "C"
