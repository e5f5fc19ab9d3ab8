// Keeps the JACK client library from freeing a thread it has just started.
//
// PortAudio asks JACK for a client while it lists the devices (its JACK host
// API, and ALSA's JACK device), even when no JACK server runs. Each time, the
// JACK library starts a message thread and waits about a second for it to
// run; when the thread has not been scheduled by then (a loaded machine), the
// library gives up, deletes the thread's object and returns, and the thread,
// once it runs, uses the freed object: the station crashes while listing or
// opening sound devices.
//
// guardJackThreadStarts() hands JACK a thread creator that returns only once
// the new thread runs, so that wait begins with the thread already started.
// Call it before PortAudio is initialised; later calls do nothing. Without
// the JACK library (other platforms) it does nothing.
#pragma once

namespace sstv::audio {

void guardJackThreadStarts();

} // namespace sstv::audio
