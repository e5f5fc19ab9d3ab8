// The sound output's thread at the highest priority the system grants without
// asking for privileges: real-time scheduling when the process may have it
// (its real-time limit, or the right to set any), otherwise the lowest nice
// value it may take, otherwise as it was. A busy machine then still feeds the
// device in time. Nothing is said when neither is granted: that is the common
// case for a desktop user, and the larger output buffer covers it.
#pragma once

namespace sstv::audio {

// Raises the calling thread. Returns true when it runs real-time afterwards.
bool raiseCurrentThreadPriority();

} // namespace sstv::audio
