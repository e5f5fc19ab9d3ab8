/*
 * Routes what the sound libraries print into syslog at debug level, by two ways. ALSA and JACK get
 * callbacks, installed once per process, that format each message and log it. For output written
 * straight to the standard error, a scoped object swaps that descriptor for a temporary file and,
 * when destroyed, puts it back and logs the file line by line.
 */
#include "audio/SoundLibraryMessages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <syslog.h>
#include <unistd.h>

#if STATION_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif
#if STATION_HAVE_JACK
#include <jack/jack.h>
#endif

namespace sstv::audio {

namespace {

void logLine(const char* library, const char* text) {
    syslog(LOG_DEBUG, "sound system (%s): %s", library, text);
}

#if STATION_HAVE_ALSA
void alsaMessage(const char* file, int line, const char* function, int error, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // Text beyond 511 characters is cut; the result is still null-terminated.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    char located[768];
    std::snprintf(located, sizeof located, "%s:%d (%s) %s%s%s", file != nullptr ? file : "?", line,
                  function != nullptr ? function : "?", text, error != 0 ? ": " : "",
                  error != 0 ? snd_strerror(error) : "");
    logLine("ALSA", located);
}
#endif

#if STATION_HAVE_JACK
void jackMessage(const char* text) {
    logLine("JACK", text != nullptr ? text : "");
}
#endif

} // namespace

void quietSoundLibraries() {
    static std::once_flag installed;
    std::call_once(installed, [] {
#if STATION_HAVE_ALSA
        snd_lib_error_set_handler(&alsaMessage);
#endif
#if STATION_HAVE_JACK
        jack_set_error_function(&jackMessage);
        jack_set_info_function(&jackMessage);
#endif
    });
}

// Each failure on the way leaves saved_ at -1, which tells the destructor that the standard error
// was not turned aside and there is nothing to restore or log.
PortAudioLinesToLog::PortAudioLinesToLog() {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        return; // the lines stay on the terminal
    }
    // The duplicate keeps the unnamed file open after fclose, so only file_ has to be managed from
    // here on.
    file_ = ::dup(::fileno(file));
    std::fclose(file); // removed once file_ is closed
    // Text buffered before this point must still reach the terminal, not the file.
    std::fflush(stderr);
    saved_ = file_ >= 0 ? ::dup(STDERR_FILENO) : -1;
    if (saved_ < 0 || ::dup2(file_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) {
            ::close(saved_);
            saved_ = -1;
        }
    }
}

PortAudioLinesToLog::~PortAudioLinesToLog() {
    if (saved_ >= 0) {
        // Flushed before the descriptor is put back, so that buffered text lands in the file. The
        // file offset is shared with the standard error and stands at the end of what was written,
        // hence the rewind before reading.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::string text;
        char buffer[4096];
        ::lseek(file_, 0, SEEK_SET);
        for (ssize_t got; (got = ::read(file_, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            // Empty lines are skipped; a last line without a newline is still logged.
            if (end > start) {
                logLine("PortAudio", text.substr(start, end - start).c_str());
            }
            start = end + 1;
        }
    }
    if (file_ >= 0) {
        ::close(file_);
    }
}

} // namespace sstv::audio
