// YCrCb as SSTV sends it: ITU-R BT.601 with studio swing (Y 16..235, the
// colour differences 16..240 centred on 128), the coefficients the Robot and
// PD families use. Values are 0..255 reals; results are not clamped.
#pragma once

namespace sstv {

struct Ycc {
    double y, cr, cb;
};
struct Rgb {
    double r, g, b;
};

inline Ycc rgbToYcc(double r, double g, double b) {
    return {16.0 + (65.738 * r + 129.057 * g + 25.064 * b) / 256.0,
            128.0 + (112.439 * r - 94.154 * g - 18.285 * b) / 256.0,
            128.0 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256.0};
}

inline Rgb yccToRgb(double y, double cr, double cb) {
    const double yy = 1.164383 * (y - 16.0);
    const double crr = cr - 128.0;
    const double cbb = cb - 128.0;
    return {yy + 1.596027 * crr, yy - 0.391762 * cbb - 0.812968 * crr, yy + 2.017232 * cbb};
}

} // namespace sstv
