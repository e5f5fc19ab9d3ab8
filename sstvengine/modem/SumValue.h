// The 0..255 value of a pixel from the sum of its lag products
// z[n] conj(z[n-lag]) (FrequencyTrack): the sum's angle is the pixel's mean
// frequency. It is read about the middle of the picture tones, so a sum can
// wander half a turn either way before black and white change places.
#pragma once

#include "dsp/FastAtan2.h"
#include "modem/FmDemodulator.h"
#include "modem/ModeTable.h"

#include <cmath>
#include <complex>

namespace sstv {

class SumValue {
public:
    SumValue() = default;
    // Products of lag `lag` at `rate` track samples per second, of a signal
    // tuned `freqOffsetHz` away.
    SumValue(int lag, double rate, double freqOffsetHz) {
        const double midHz = (kBlackHz + kWhiteHz) / 2.0 + freqOffsetHz;
        const std::complex<double> turn =
            std::polar(1.0, -2.0 * M_PI * lag * (midHz - FmDemodulator::kCentreHz) / rate);
        turnRe_ = static_cast<float>(turn.real());
        turnIm_ = static_cast<float>(turn.imag());
        const double perHz = 255.0 / (kWhiteHz - kBlackHz);
        offset_ = static_cast<float>((midHz - kBlackHz - freqOffsetHz) * perHz);
        perRadian_ = static_cast<float>(rate / (2.0 * M_PI * lag) * perHz);
    }

    // out[i] for the sums (re[i], im[i]) of `blocks` whole blocks of
    // kBlock. The pointers must not overlap: the loop becomes vector code.
    static constexpr int kBlock = 8;
    void values(const float* __restrict re, const float* __restrict im, float* __restrict out,
                int blocks) const {
        const float turnRe = turnRe_, turnIm = turnIm_, offset = offset_, perRadian = perRadian_;
        for (int b = 0; b < blocks; ++b)
            for (int k = 0; k < kBlock; ++k) {
                const int i = b * kBlock + k;
                out[i] = value(re[i], im[i], turnRe, turnIm, offset, perRadian);
            }
    }

private:
    static float value(float re, float im, float turnRe, float turnIm, float offset, float perRadian) {
        const float tr = re * turnRe - im * turnIm, ti = re * turnIm + im * turnRe;
        return offset + perRadian * dsp::fastAtan2(ti, tr);
    }

    float turnRe_ = 1.0f, turnIm_ = 0.0f;
    float offset_ = 127.5f, perRadian_ = 1.0f;
};

} // namespace sstv
