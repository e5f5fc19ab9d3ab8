// A receiver's audio hard-limited, as a reference for what the tones say
// whatever their levels: band-passed to the SSTV tones, then only the phase
// of its analytic signal, at one amplitude. A tone's frequency passes
// unchanged; how loud it arrived is gone. The band's edges are gentle: a
// sharp one rings across the tones' steps. Its noise beyond the band must
// stay out of it, or a receiver whose response rises away from the tones
// fills the limiter with noise there and the tones lose it.
#pragma once

#include <cstdint>
#include <vector>

namespace sstv::test {

// `audio` at `rate` band-passed from lowHz to highHz (edges 200 Hz wide,
// zero phase), every sample at `amplitude` of full scale with its analytic
// signal's phase. Samples where the band holds nothing stay 0.
std::vector<int16_t> hardLimit(const std::vector<int16_t>& audio, int rate, double amplitude = 0.3,
                               double lowHz = 1000.0, double highHz = 2600.0);

} // namespace sstv::test
