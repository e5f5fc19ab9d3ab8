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
#pragma once

namespace sstv::audio {

void quietSoundLibraries();

} // namespace sstv::audio
