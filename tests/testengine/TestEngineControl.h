// Test-side handle on the scriptable test engine: opens the same library the
// program under test loads (so both see one engine state) and wraps its
// control entries.
//
//   testengine::TestEngineControl engine;          // opens and resets it
//   engine.setStatusU32(SSTV_STATUS_DECODE_STATE, 5);       // offsets named in sstvengine.h
//   engine.addMode(60, 256, 428.22, 320, "Scottie 1");
//   ... run the code under test against engine.path() ...
//   EXPECT_THAT(engine.callNames(), ElementsAre("GetSstvStatus", ...));
//   EXPECT_THAT(engine.calls(), Contains("SetSstvSkew(1.0005)"));
//
// The call texts and what each entry does are described in TestEngineExports.h.
#pragma once

#include "TestEngineExports.h"

#include <cstdint>
#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testengine {

struct TestDevice {
    std::uint32_t id = 0;
    std::uint32_t numInputChannels = 0;
    std::uint32_t numOutputChannels = 0;
    std::uint32_t inputID = 0;
    std::uint32_t outputID = 0;
    std::uint32_t variableGain = 0;
    std::string name;
};

#ifdef STATION_TEST_ENGINE_PATH
inline constexpr const char* kTestEnginePath = STATION_TEST_ENGINE_PATH;
#endif
#ifdef STATION_TEST_ENGINE_WITHOUT_QUIT_PATH
// The same engine without the entry QuitSstvStuff.
inline constexpr const char* kTestEngineWithoutQuitPath = STATION_TEST_ENGINE_WITHOUT_QUIT_PATH;
#endif

class TestEngineControl {
public:
#ifdef STATION_TEST_ENGINE_PATH
    TestEngineControl() : TestEngineControl(kTestEnginePath) {}
#endif
    // Opens the test engine at path and resets it; throws when it cannot.
    explicit TestEngineControl(std::string path) : path_(std::move(path)) {
        handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = dlerror();
            throw std::runtime_error("cannot open test engine " + path_ + ": " + (why ? why : "unknown"));
        }
        reset();
    }
    ~TestEngineControl() {
        dlclose(handle_);
    }
    TestEngineControl(const TestEngineControl&) = delete;
    TestEngineControl& operator=(const TestEngineControl&) = delete;

    const std::string& path() const {
        return path_;
    }

    void reset() {
        fn<decltype(&TestEngine_Reset)>("TestEngine_Reset")();
    }
    void clearCalls() {
        fn<decltype(&TestEngine_ClearCalls)>("TestEngine_ClearCalls")();
    }

    void setStatusU32(int offset, std::uint32_t value) {
        fn<decltype(&TestEngine_SetStatusU32)>("TestEngine_SetStatusU32")(offset, value);
    }
    void setStatusDouble(int offset, double value) {
        fn<decltype(&TestEngine_SetStatusDouble)>("TestEngine_SetStatusDouble")(offset, value);
    }

    // The sound report GetSstvSoundReport gives: whether no output device plays (and why), and the
    // engine's running counts of breaks in the sound output and input.
    void setSoundReport(bool outputUnusable, std::uint32_t outputBreaks, std::uint32_t inputBreaks,
                        const std::string& outputProblem = {}) {
        fn<decltype(&TestEngine_SetSoundReport)>("TestEngine_SetSoundReport")(
            outputUnusable ? 1 : 0, outputBreaks, inputBreaks, outputProblem.c_str());
    }

    // Whether the sound report says a break may still be found in output sound that has played;
    // the other fields stay as set.
    void setSoundOutputJudging(bool judging) {
        fn<decltype(&TestEngine_SetSoundOutputJudging)>("TestEngine_SetSoundOutputJudging")(judging ? 1 : 0);
    }

    // Appends a mode (and sets numVisModes to the number of modes). The name's
    // bytes are taken raw: embedded NULs stay, and a name too long for the
    // block fills it without a terminating NUL.
    void addMode(std::uint32_t visCode, std::uint32_t numLines, double lineTimeMs,
                 std::uint32_t pixelsPerLine, std::string_view name) {
        fn<decltype(&TestEngine_AddMode)>("TestEngine_AddMode")(visCode, numLines, lineTimeMs, pixelsPerLine,
                                                                name.data(), std::int64_t(name.size()));
    }
    void addDevice(const TestDevice& d) {
        fn<decltype(&TestEngine_AddDevice)>("TestEngine_AddDevice")(
            d.id, d.numInputChannels, d.numOutputChannels, d.inputID, d.outputID, d.variableGain,
            d.name.data(), std::int64_t(d.name.size()));
    }
    void setSpectrum(const std::vector<double>& values) {
        fn<decltype(&TestEngine_SetSpectrum)>("TestEngine_SetSpectrum")(values.data(),
                                                                        std::int64_t(values.size()));
    }
    // Makes `entry` return `value`; throws when that entry gives no result.
    void setResult(const std::string& entry, std::int64_t value) {
        if (fn<decltype(&TestEngine_SetResult)>("TestEngine_SetResult")(entry.c_str(), value) == 0) {
            throw std::invalid_argument("the engine entry " + entry + " gives no result");
        }
    }

    std::size_t callCount() const {
        return std::size_t(fn<decltype(&TestEngine_CallCount)>("TestEngine_CallCount")());
    }
    // Every call so far, as "Entry(arguments)".
    std::vector<std::string> calls() const {
        std::vector<std::string> texts;
        const auto text = fn<decltype(&TestEngine_CallText)>("TestEngine_CallText");
        for (std::int64_t i = 0; const char* t = text(i); ++i) {
            texts.emplace_back(t);
        }
        return texts;
    }
    // The entry names of every call so far.
    std::vector<std::string> callNames() const {
        std::vector<std::string> names = calls();
        for (auto& n : names) {
            n.erase(n.find('('));
        }
        return names;
    }
    // The texts of the calls to one entry.
    std::vector<std::string> callsTo(std::string_view entry) const {
        std::vector<std::string> found;
        for (auto& t : calls()) {
            if (t.size() > entry.size() && t.compare(0, entry.size(), entry) == 0 && t[entry.size()] == '(') {
                found.push_back(std::move(t));
            }
        }
        return found;
    }
    // The bytes copied from call `index`'s block argument (empty when none).
    std::vector<std::uint8_t> callData(std::size_t index) const {
        std::int64_t length = 0;
        const void* data =
            fn<decltype(&TestEngine_CallData)>("TestEngine_CallData")(std::int64_t(index), &length);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        return data ? std::vector<std::uint8_t>(bytes, bytes + length) : std::vector<std::uint8_t>{};
    }

private:
    template <typename Fn> Fn fn(const char* name) const {
        void* symbol = dlsym(handle_, name);
        if (!symbol) {
            throw std::runtime_error(std::string("test engine ") + path_ + " lacks " + name);
        }
        return reinterpret_cast<Fn>(symbol);
    }

    std::string path_;
    void* handle_ = nullptr;
};

} // namespace testengine
