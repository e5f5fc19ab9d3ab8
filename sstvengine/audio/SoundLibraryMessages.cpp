#include "audio/SoundLibraryMessages.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <syslog.h>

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

} // namespace sstv::audio
