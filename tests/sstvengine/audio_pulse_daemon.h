// A private PulseAudio daemon with a null sink, for tests that run sound
// through a real sound server without any sound card.
#pragma once

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sstv::audio::test_support {

// Keeps every ALSA plugin loaded for the rest of the process. ALSA loads its
// plugins (and through them codec and sound-server client libraries) while
// PortAudio lists the devices and unloads them again; some allocate in their
// initialisers and keep it for the process. Pinned, that memory stays
// reachable, so the leak check needs no suppression for it (tools/lsan.supp).
inline void pinAlsaPlugins() {
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu/alsa-lib", "/usr/lib/aarch64-linux-gnu/alsa-lib",
                               "/usr/lib64/alsa-lib", "/usr/lib/alsa-lib"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() == ".so") {
                ::dlopen(entry.path().c_str(), RTLD_NOW | RTLD_NODELETE);
            }
        }
    }
}

// A PulseAudio daemon with one null sink, private to the test: its own
// runtime, state and home folders and its own socket, ended by the test.
// It logs at debug level with the time since its start, so a test that
// fails can show what the server saw (its streams' underruns) beside its own
// figures.
class PulseDaemon {
public:
    PulseDaemon() {
        std::string pattern = (std::filesystem::temp_directory_path() / "audio_pulse_XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        socket_ = (dir_ / "native").string();
    }
    ~PulseDaemon() {
        stop();
        ::unsetenv("PULSE_SERVER");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // Ends the daemon as an operator's restart would; start() brings it back on the same socket.
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (::waitpid(pid_, &status, WNOHANG) == 0) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            }
            pid_ = 0;
        }
    }

    // Starts the daemon and waits for its socket; on failure, why.
    std::string start() {
        if (std::system("command -v pulseaudio > /dev/null 2>&1") != 0) {
            return "pulseaudio is not installed";
        }
        std::filesystem::create_directories(dir_ / "runtime");
        std::filesystem::create_directories(dir_ / "state");
        const std::string log = (dir_ / "daemon.log").string();
        std::vector<std::string> arguments = {"pulseaudio",
                                              "-n",
                                              "--daemonize=no",
                                              "--exit-idle-time=-1",
                                              "--use-pid-file=no",
                                              "--disable-shm=yes",
                                              "--system=false",
                                              "--log-target=file:" + log,
                                              "--log-level=debug",
                                              "--log-time=true",
                                              "--load=module-native-protocol-unix socket=" + socket_ +
                                                  " auth-anonymous=1",
                                              "--load=module-null-sink sink_name=sstv_loop"};
        std::vector<std::string> environment = {
            "HOME=" + dir_.string(), "PULSE_RUNTIME_PATH=" + (dir_ / "runtime").string(),
            "PULSE_STATE_PATH=" + (dir_ / "state").string(), "PATH=/usr/bin:/bin"};
        std::vector<char*> argv;
        for (std::string& a : arguments) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : environment) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        started_ = std::chrono::steady_clock::now();
        if (::posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = 0;
            return "pulseaudio could not be started";
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return "pulseaudio exited at start: " + logTail(log);
            }
            if (connectable()) {
                ::setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "pulseaudio did not open its socket within 10 s: " + logTail(log);
    }

    // Seconds from the daemon's start to `when`, as its log's timestamps count them (to a few
    // milliseconds: the start is taken just before it is spawned).
    double logSeconds(std::chrono::steady_clock::time_point when) const {
        return std::chrono::duration<double>(when - started_).count();
    }

    // The lines of the daemon's log that hold any of `words` (case-insensitive), oldest first.
    std::vector<std::string> logLines(const std::vector<std::string>& words) const {
        std::vector<std::string> found;
        std::ifstream in(dir_ / "daemon.log");
        for (std::string line; std::getline(in, line);) {
            std::string lower = line;
            for (char& c : lower) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            for (const std::string& word : words) {
                if (lower.find(word) != std::string::npos) {
                    found.push_back(line);
                    break;
                }
            }
        }
        return found;
    }

    // The log's word on its streams' timing: the latency each was given, its underruns and what it
    // could not queue, as one text of at most the last `most` lines.
    std::string streamTimingLog(std::size_t most = 60) const {
        const std::vector<std::string> lines =
            logLines({"underrun", "overrun", "overflow", "failed to push", "final latency"});
        std::string text =
            std::to_string(lines.size()) + " line(s) of the sound server's log on its streams' timing";
        for (std::size_t i = lines.size() - std::min(lines.size(), most); i < lines.size(); ++i) {
            text += "\n  " + lines[i];
        }
        return text;
    }

private:
    bool connectable() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_.c_str());
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return ok;
    }
    static std::string logTail(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        return all.size() > 600 ? all.substr(all.size() - 600) : all;
    }

    std::filesystem::path dir_;
    std::string socket_;
    pid_t pid_ = 0;
    std::chrono::steady_clock::time_point started_;
};

} // namespace sstv::audio::test_support
