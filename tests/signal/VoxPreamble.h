// The tones some senders put before the header to key a transmitter's VOX:
// eight tones of 100 ms (1900, 1500, 1900, 1500, 2300, 1500, 2300,
// 1500 Hz), then 50 ms of 1900 Hz and a short pause, as a real capture had
// them before its leader.
#pragma once

#include <cstdint>
#include <vector>

namespace sstv::test {

// The preamble at `rate` and `amplitude` of full scale: 90 ms of silence,
// the tones (phase-continuous), 80 ms of silence, so that a header sent
// right after it has its leader 1.02 s from the start.
std::vector<int16_t> voxPreamble(int rate, double amplitude);

// `transmission` (starting at its leader) with the preamble before it.
std::vector<int16_t> withVoxPreamble(const std::vector<int16_t>& transmission, int rate, double amplitude);

} // namespace sstv::test
