// PTT against the sound on the air, through a private PulseAudio sound server: the station keys the
// line for a picture, for CW and for the tone, and the sink's monitor, recorded on the same clock
// as the line's changes, shows when the sound came and went. A transmitter keyed for silence takes
// air time from others and counts against a radio's time-out timer; one released before the sound
// has gone out cuts its end off.
#include "TransmitTestSupport.h"
#include "sstvengine/audio_pulse_daemon.h"
#include "engine/SoundReport.h"
#include "widgets/ControlValue.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <cstdint>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace transmit_test;
using sstv::audio::test_support::PulseDaemon;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// A serial port list of one port whose line changes are kept with the time they were made.
class TimedPttPorts final : public transmit::SerialPorts {
public:
    struct Change {
        double at = 0.0; // steady clock, seconds
        bool on = false;
    };

    QList<transmit::SerialPortEntry> availablePorts() const override {
        return {{QStringLiteral("ttyPTT"), QStringLiteral("/dev/ttyPTT")}};
    }
    std::unique_ptr<transmit::SerialPort> makePort(const transmit::SerialPortEntry&) const override {
        return std::make_unique<Port>(changes_);
    }
    // RTS as it was set, in order.
    const std::vector<Change>& changes() const { return *changes_; }

private:
    class Port final : public transmit::SerialPort {
    public:
        explicit Port(std::shared_ptr<std::vector<Change>> changes) : changes_(std::move(changes)) {}
        bool open(std::int32_t) override { return open_ = true; }
        bool isOpen() const override { return open_; }
        bool setBaudRate(std::int32_t) override { return open_; }
        bool setDataTerminalReady(bool) override { return open_; }
        bool setRequestToSend(bool on) override {
            changes_->push_back({seconds(Clock::now()), on});
            return open_;
        }
        bool write(const QByteArray&) override { return open_; }
        QByteArray readAll() override { return {}; }
        void close() override { open_ = false; }
        QString errorString() const override { return {}; }

    private:
        std::shared_ptr<std::vector<Change>> changes_;
        bool open_ = false;
    };

    std::shared_ptr<std::vector<Change>> changes_ = std::make_shared<std::vector<Change>>();
};

// Records the null sink's monitor through the sound server's own recorder, asked for 10 ms
// fragments, and places each sample on the steady clock: a fragment arrives no earlier than its
// last sample was rendered, so the earliest arrival less the samples before it is when the first
// sample was.
class MonitorRecorder {
public:
    static constexpr double kRate = 44100.0;

    MonitorRecorder() {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> arguments = {"parec",          "--raw",          "--format=s16le",
                                              "--rate=44100",   "--channels=1",   "--latency-msec=10",
                                              "--device=sstv_loop.monitor"};
        std::vector<char*> argv;
        for (std::string& a : arguments) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (::posix_spawnp(&pid_, "parec", &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        fd_ = fds[0];
        reader_ = std::thread([this] { read(); });
    }
    ~MonitorRecorder() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (reader_.joinable()) {
            reader_.join();
        }
        ::close(fd_);
    }
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    bool running() const { return pid_ > 0; }
    std::size_t samples() const {
        std::lock_guard lock(mutex_);
        return samples_.size();
    }

    // The times (steady clock, seconds) of the first and last sample louder than `level` between
    // `from` and `to`, or nothing when none is.
    struct Span {
        double first = 0.0;
        double last = 0.0;
    };
    std::optional<Span> loudBetween(double from, double to, int level = 3000) const {
        std::lock_guard lock(mutex_);
        std::optional<Span> span;
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            const double at = start_ + static_cast<double>(i) / kRate;
            if (at < from || at > to || std::abs(static_cast<int>(samples_[i])) < level) {
                continue;
            }
            if (!span) {
                span = Span{at, at};
            }
            span->last = at;
        }
        return span;
    }

private:
    void read() {
        std::int16_t block[2048];
        std::size_t carried = 0; // a byte of a sample split between two reads
        unsigned char odd = 0;
        for (;;) {
            unsigned char bytes[sizeof block + 1];
            std::size_t have = 0;
            if (carried > 0) {
                bytes[0] = odd;
                have = 1;
            }
            const ssize_t got = ::read(fd_, bytes + have, sizeof block);
            const double arrived = seconds(Clock::now());
            if (got <= 0) {
                return;
            }
            have += static_cast<std::size_t>(got);
            const std::size_t whole = have / 2;
            carried = have % 2;
            odd = bytes[have - 1];
            std::memcpy(block, bytes, whole * 2);
            std::lock_guard lock(mutex_);
            samples_.insert(samples_.end(), block, block + whole);
            start_ = std::min(start_, arrived - static_cast<double>(samples_.size()) / kRate);
        }
    }

    pid_t pid_ = 0;
    int fd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    double start_ = 1e300;
};

// One keying: when PTT went on and off, and when the monitor first and last heard sound between.
struct Keying {
    double keyed = 0.0;
    double released = 0.0;
    std::optional<MonitorRecorder::Span> sound;
    std::string describe() const {
        std::ostringstream text;
        text.precision(3);
        text << std::fixed << "PTT on " << 0.0 << " s, off " << released - keyed << " s";
        if (sound) {
            text << "; sound from " << sound->first - keyed << " s to " << sound->last - keyed << " s";
        } else {
            text << "; no sound";
        }
        return text.str();
    }
};

} // namespace

// Run alone (the suite's SERIAL filter): a machine too busy to feed the sound server drops samples.
TEST(TransmitPulseLoop, PttIsKeyedOnlyWhileThePictureTheCwAndTheToneSound) {
    auto daemon = std::make_unique<PulseDaemon>();
    if (const std::string why = daemon->start(); !why.empty()) {
        GTEST_SKIP() << "no PulseAudio sound server for the loop: " << why;
    }
    {
        auto ports = std::make_shared<TimedPttPorts>();
        TransmitStation s(TransmitStation::Engine::Real, ports);
        App& app = s.app();
        app.settings().transmit.prefsSerialPort = QStringLiteral("ttyPTT");
        app.settings().transmit.prefsDtrRts = 1;
        app.settings().transmit.prefsSendCallAfterImage = false;
        app.settings().transmit.prefsCwWPM = 20;
        app.engine().CreateSstvBackgroundThread();
        Window1& w = s.openWindow();
        const int output = w.SoundOutputPopupMenu->findText(QStringLiteral("pulse"));
        ASSERT_GE(output, 0) << "the ALSA PulseAudio plugin (libasound2-plugins) lists a \"pulse\" device";
        ControlValue::setRow(w.SoundOutputPopupMenu, output);
        w.OutputVolumeSlider->setValue(w.OutputVolumeSlider->maximum());
        const int mode = w.SstvModeTransmitPopupMenu->findText(QStringLiteral("B/W 8"));
        ASSERT_GE(mode, 0);
        ControlValue::setRow(w.SstvModeTransmitPopupMenu, mode);
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(qRgb(128, 128, 128));
        s.station().transmitImage().setImageToTransmit(picture);
        w.Timer1->start();

        MonitorRecorder monitor;
        ASSERT_TRUE(monitor.running()) << "parec (pulseaudio-utils) records the sink's monitor";
        ASSERT_TRUE(spinUntil([&] { return monitor.samples() > 44100; }, 10000)) << "the monitor records";

        // Each row keys PTT its own way and waits for its end; the output sleeps between rows as
        // it would between an operator's clicks, or is still up from the row before.
        // From the VIS header's leader to the last line; "TEST" at 20 words per minute.
        constexpr double kPictureSeconds = 0.91 + 8.0 - 0.05;
        constexpr double kCwSeconds = 1.26 - 0.05;
        struct Case {
            const char* what;
            std::function<void()> send;
            double heard; // seconds of it the monitor hears at least: none of it lost
        };
        const std::vector<Case> cases{
            {"picture",
             [&] {
                 ControlValue::push(w.TransmitPushButton);
                 ASSERT_TRUE(spinUntil([&] { return !s.station().transmitLink().inTransmitMode(); }, 60000));
             },
             kPictureSeconds},
            {"CW",
             [&] {
                 ControlValue::setText(w.cwSendTextField, QStringLiteral("TEST"));
                 ControlValue::push(w.SendCwPushButton);
                 ASSERT_TRUE(spinUntil([&] { return !s.station().transmitLink().didSendCw(); }, 60000));
             },
             kCwSeconds},
            {"tone",
             [&] {
                 w.BevelButton1750->click();
                 spinUntil([] { return false; }, 2000);
                 w.BevelButton1750->click();
             },
             1.5}, // two seconds keyed, less the fresh stream's settling silence
            {"picture after the tone", [&] {
                 ControlValue::push(w.TransmitPushButton);
                 ASSERT_TRUE(spinUntil([&] { return !s.station().transmitLink().inTransmitMode(); }, 60000));
             },
             kPictureSeconds},
        };
        std::vector<Keying> keyings;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::size_t before = ports->changes().size();
            c.send();
            ASSERT_EQ(ports->changes().size(), before + 2) << "keyed once and released once";
            Keying k;
            k.keyed = ports->changes()[before].at;
            k.released = ports->changes()[before + 1].at;
            ASSERT_TRUE(ports->changes()[before].on && !ports->changes()[before + 1].on);
            if (c.heard == kPictureSeconds) {
                // The verdict on the picture's sound waits for the engine's judging: 6 s after the
                // end reached the air, seen when the device next asks for sound (every half second
                // through the server) and at the next poll. The README says about seven seconds
                // after PTT drops.
                ASSERT_TRUE(spinUntil(
                    [&] { return !engine::SoundReport::fetch(app.engine()).outputJudging; }, 20000));
                const double judged = seconds(Clock::now()) - k.released;
                std::printf("%s: judged %.3f s after PTT off\n", c.what, judged);
                EXPECT_LE(judged, 7.5);
            }
            // Whatever still sounds after the release has reached the monitor two seconds later,
            // before the next row keys.
            spinUntil([] { return false; }, 2000);
            k.sound = monitor.loudBetween(k.keyed - 0.3, k.released + 2.0);
            ASSERT_TRUE(k.sound.has_value()) << k.describe();
            RecordProperty(std::string(c.what), k.describe());
            std::printf("%s: %s\n", c.what, k.describe().c_str());
            EXPECT_GE(k.sound->last - k.sound->first, c.heard) << k.describe();
            // Nothing of it was on the air before the key.
            EXPECT_GE(k.sound->first, k.keyed) << k.describe();
            // The picture's half second of lead-in, and a device's start.
            EXPECT_LE(k.sound->first - k.keyed, 1.25) << k.describe();
            if (std::string(c.what) == "tone") {
                // Released by hand: the tone stops with the click, as Abort stops a picture.
                EXPECT_LE(k.sound->last - k.released, 0.15) << k.describe();
            } else {
                // Released by the status poll (every 250 ms) once the last sound has gone out: not
                // before, and not long after.
                EXPECT_GE(k.released - k.sound->last, -0.05) << k.describe();
                EXPECT_LE(k.released - k.sound->last, 0.5) << k.describe();
            }
            keyings.push_back(k);
        }
        w.Timer1->stop();
    }
    daemon.reset();
}
