// Long pictures decoded from a file through the exported entries, as the
// program does it: picture content must never pass for a VIS header (no
// ignored header reported, no second picture started), while a genuine new
// transmission that cuts a picture short still starts a picture of its own.
#include "engine_join_library.h"

#include <algorithm>
#include <string>
#include <vector>

namespace sstv::test {
namespace {

constexpr int64_t kRenderedHeaderStart = 22050;  // of a synchronous render
constexpr int64_t kRenderedPictureStart = 62181; // of a synchronous render
constexpr int kP7 = 115;
constexpr int kPd290 = 94;
constexpr int kMartin1 = 44;

const ModeSpec& modeOf(int vis) {
    return modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
}

// Bands of light grey and black, 32 rows each. Light grey for the length of
// two colour scans followed by black lines forms the shape of a header at a
// tuning offset (a "leader" and low "bits").
Picture bands(int width, int height) {
    Picture picture;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels[static_cast<size_t>(y) * kBitmapWidth + static_cast<size_t>(x)] =
                (y / 32) % 2 == 0 ? 0xFFCFCFCFu : 0xFF000000u;
    return picture;
}

class FalseVisJoin : public JoinedEngine {
protected:
    // The synchronous render of `picture` in mode `vis`, lead-in included.
    std::vector<int16_t> render(int vis, Picture& picture) {
        const ModeSpec& mode = modeOf(vis);
        entry<void (*)(const void*, int64_t, int64_t)>("SetSstvTransmitBitmap")(picture.pixels.data(),
                                                                                kBitmapWidth * 4, 4);
        entry<void (*)(int64_t)>("ChangeSstvMode")(modeIndexForVis(vis));
        std::vector<int16_t> audio(static_cast<size_t>((mode.pictureMs() / 1000.0 + 3.0) * 44100.0));
        const int64_t made = entry<int64_t (*)(int16_t*, int64_t, double)>("SstvStartTransmit")(
            audio.data(), static_cast<int64_t>(audio.size()), 0.0);
        EXPECT_GT(made, kRenderedPictureStart);
        audio.resize(static_cast<size_t>(std::max<int64_t>(made, 0)));
        return audio;
    }

    void setDontDecode(const std::vector<int32_t>& codes) {
        entry<void (*)(int64_t, const int32_t*)>("SetSstvDontDecodeModes")(static_cast<int64_t>(codes.size()),
                                                                           codes.data());
    }

    struct Watched {
        uint32_t ignored = 0;   // the largest didIgnoreVisMode seen
        uint32_t newImages = 0; // startNewImage at the end
        std::vector<uint32_t> completeVis;
        std::vector<uint32_t> completeLines;
    };
    // Decodes `audio` as a file and polls as the program polls, taking each
    // complete picture (back to idle) as it arrives.
    Watched decode(const std::vector<int16_t>& audio) {
        // Another mode is current while receiving, as after the last picture.
        entry<void (*)(int64_t)>("ChangeSstvMode")(0);
        entry<void (*)()>("ResetStartNewImage")();
        const auto count = static_cast<int64_t>(audio.size());
        EXPECT_EQ(entry<int64_t (*)(int64_t, const int16_t*, int64_t, int64_t)>("SstvDecodeBlock")(
                      count, audio.data(), 0, 44100),
                  count);
        Watched w;
        const bool blockDone = waitUntil(
            [&] {
                const Status s = status();
                w.ignored = std::max(w.ignored, s.u32(SSTV_STATUS_DID_IGNORE_VIS_MODE));
                if (s.u32(SSTV_STATUS_DECODE_STATE) == SSTV_DECODE_FINISHED) {
                    w.completeVis.push_back(s.u32(SSTV_STATUS_VIS_CODE));
                    w.completeLines.push_back(s.u32(SSTV_STATUS_NUM_LINES_RECEIVED));
                    entry<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
                }
                return s.u32(SSTV_STATUS_DECODE_BLOCK_LENGTH) == 0;
            },
            std::chrono::seconds(120));
        EXPECT_TRUE(blockDone) << "state " << state();
        const Status s = status();
        w.ignored = std::max(w.ignored, s.u32(SSTV_STATUS_DID_IGNORE_VIS_MODE));
        w.newImages = s.u32(SSTV_STATUS_START_NEW_IMAGE);
        return w;
    }
};

TEST_F(FalseVisJoin, LongPicturesGiveOnePictureAndNoIgnoredHeader) {
    listen();
    for (const int vis : {kP7, kPd290}) {
        SCOPED_TRACE("VIS " + std::to_string(vis));
        // Every other mode is not to be decoded, so a false header naming
        // any of them would show as ignored.
        std::vector<int32_t> others;
        for (const ModeSpec& mode : modeTable())
            if (mode.visCode != vis)
                others.push_back(mode.visCode);
        setDontDecode(others);
        const ModeSpec& mode = modeOf(vis);
        Picture sent = bands(mode.width, mode.height);
        const Watched w = decode(render(vis, sent));
        EXPECT_EQ(w.ignored, 0u) << "a header was reported as ignored";
        EXPECT_EQ(w.newImages, 1u);
        EXPECT_EQ(w.completeVis, std::vector<uint32_t>{static_cast<uint32_t>(vis)});
        EXPECT_EQ(w.completeLines, std::vector<uint32_t>{static_cast<uint32_t>(mode.height)});
    }
}

TEST_F(FalseVisJoin, AHeaderInsideAPictureWhoseSyncGoesOnIsContent) {
    // A Martin M1 header laid into the P7 picture between two of its sync
    // pulses: content that forms a known mode's header, the picture's line
    // sync going on around it. Neither reported nor started, whether the
    // mode is to be decoded or not.
    listen();
    const ModeSpec& p7 = modeOf(kP7);
    Picture sent = makeTestChart(p7.width, p7.height);
    std::vector<int16_t> audio = render(kP7, sent);
    Picture m1Chart = makeTestChart(320, 256);
    const std::vector<int16_t> m1 = render(kMartin1, m1Chart);
    // The header's last 660 ms: its second leader, start bit, bits and stop bit.
    const auto headerFrom = static_cast<ptrdiff_t>(kRenderedPictureStart - 660 * 441 / 10);
    const auto syncAt = static_cast<ptrdiff_t>(kRenderedPictureStart + 200 * p7.unitMs * 44.1);
    std::copy(m1.begin() + headerFrom, m1.begin() + kRenderedPictureStart, audio.begin() + syncAt + 30 * 441 / 10);
    ASSERT_LT(30 + 660, p7.unitMs - p7.syncMs()) << "the header fits between two sync pulses";

    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "Martin M1 not to be decoded" : "every mode decoded");
        setDontDecode(listed ? std::vector<int32_t>{kMartin1} : std::vector<int32_t>{});
        const Watched w = decode(audio);
        EXPECT_EQ(w.ignored, 0u);
        EXPECT_EQ(w.newImages, 1u);
        EXPECT_EQ(w.completeVis, std::vector<uint32_t>{static_cast<uint32_t>(kP7)});
    }
}

TEST_F(FalseVisJoin, ANewTransmissionCuttingAPictureShortStartsItsOwnPicture) {
    listen();
    setDontDecode({});
    const ModeSpec& p7 = modeOf(kP7);
    Picture sent = makeTestChart(p7.width, p7.height);
    std::vector<int16_t> audio = render(kP7, sent);
    audio.resize(static_cast<size_t>(kRenderedPictureStart + 100.5 * p7.unitMs * 44.1));
    const ModeSpec& m1 = modeOf(kMartin1);
    Picture next = makeTestChart(m1.width, m1.height);
    const std::vector<int16_t> second = render(kMartin1, next);
    // No gap: the new header's leader follows the cut at once.
    audio.insert(audio.end(), second.begin() + kRenderedHeaderStart, second.end());

    const Watched w = decode(audio);
    EXPECT_EQ(w.ignored, 0u);
    EXPECT_EQ(w.newImages, 2u);
    EXPECT_EQ(w.completeVis, std::vector<uint32_t>{static_cast<uint32_t>(kMartin1)})
        << "the cut picture is replaced by the new one";
    EXPECT_EQ(w.completeLines, std::vector<uint32_t>{static_cast<uint32_t>(m1.height)});
    EXPECT_GT(psnr(modeView(m1, next), received, m1.width, m1.height), 30.0);
}

} // namespace
} // namespace sstv::test
