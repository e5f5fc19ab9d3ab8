// The smoothing of a measured shape: slopes and curves pass unchanged, the
// scatter from one point to the next falls, and the ends stay put.
#include "dsp/QuadraticSmooth.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace sstv::dsp {
namespace {

TEST(QuadraticSmooth, AParabolaComesOutUnchangedToItsEnds) {
    std::vector<double> y;
    for (int i = 0; i < 30; ++i)
        y.push_back(0.05 * i * i - 1.3 * i + 4.0);
    for (const int half : {1, 3, 5}) {
        const std::vector<double> out = quadraticSmooth(y, half);
        ASSERT_EQ(out.size(), y.size());
        for (size_t i = 0; i < y.size(); ++i)
            EXPECT_NEAR(out[i], y[i], 1e-9) << "half " << half << ", point " << i;
    }
}

TEST(QuadraticSmooth, ScatterFromPointToPointFalls) {
    // Seven points pass a quarter of the fastest ripple (5/21 of it).
    std::vector<double> y;
    for (int i = 0; i < 40; ++i)
        y.push_back(i % 2 == 0 ? 1.0 : -1.0);
    const std::vector<double> out = quadraticSmooth(y, 3);
    EXPECT_EQ(out.front(), y.front());
    EXPECT_EQ(out.back(), y.back());
    for (size_t i = 3; i + 3 < y.size(); ++i)
        EXPECT_NEAR(std::fabs(out[i]), 5.0 / 21.0, 1e-9) << "point " << i;
}

TEST(QuadraticSmooth, FewerPointsThanTheWindowAreKept) {
    const std::vector<double> y{2.0, -1.0};
    EXPECT_EQ(quadraticSmooth(y, 3), y);
    EXPECT_TRUE(quadraticSmooth({}, 3).empty());
}

} // namespace
} // namespace sstv::dsp
