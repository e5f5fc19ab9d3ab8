// Sends the sound libraries' own messages to the system's debug log instead
// of the terminal.
//
// While PortAudio lists the devices, ALSA reports every card and plugin it
// cannot find and the JACK client library every server it cannot reach:
// about seventy lines on each start of the station, none of them a fault of
// the station's, which bury whatever else the terminal says. They still
// help whoever debugs a device that will not open, so they go where the
// station's diagnostic lines go (the journal), at debug level.
//
// Call quietSoundLibraries() before PortAudio is initialised; later calls do
// nothing. Without ALSA or JACK (other platforms) it leaves them alone.
//
// PortAudio's own lines ("Expression ... failed in src/hostapi/alsa/...")
// go straight to the standard error, and this PortAudio has no hook for
// them. A device whose sound server has gone prints about ten of them each
// time it is opened, and a lost input is opened again every few seconds. So
// while a stream is opened, started or ended (PortAudioLinesToLog, on the
// control thread), the standard error goes to a file whose lines are then
// sent to the same log. Whatever another thread writes meanwhile, a few
// milliseconds, goes to the log with them rather than to the terminal.
#pragma once

namespace sstv::audio {

void quietSoundLibraries();

class PortAudioLinesToLog {
public:
    PortAudioLinesToLog();
    ~PortAudioLinesToLog();
    PortAudioLinesToLog(const PortAudioLinesToLog&) = delete;
    PortAudioLinesToLog& operator=(const PortAudioLinesToLog&) = delete;

private:
    int saved_ = -1; // the standard error while it is turned aside, or -1
    int file_ = -1;
};

} // namespace sstv::audio
