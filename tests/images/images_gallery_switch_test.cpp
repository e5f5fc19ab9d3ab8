// The automatic switch between the "Receive" and "Rx Gallery" pages, without a window: the
// "Receive" page once per wait for a VIS code, the countdown of 12 poll ticks after a reception
// ends, and the setting's part in both.
#include "common/ImagesSettings.h"
#include "images/GallerySwitch.h"

#include <gtest/gtest.h>

namespace {

using Page = images::GallerySwitch::Page;

class GallerySwitchTest : public ::testing::Test {
protected:
    GallerySwitchTest() { settings.prefsAutoSwitchGalleryReceive = true; }

    // The tick on which "Rx Gallery" is named, counting from 1; 0 when none within 20.
    int ticksUntilGallery() {
        for (int tick = 1; tick <= 20; ++tick) {
            if (pages.tick() == Page::RxGallery) {
                return tick;
            }
        }
        return 0;
    }

    ImagesSettings settings;
    images::GallerySwitch pages{settings};
};

TEST_F(GallerySwitchTest, TheReceivePageComesOnceWhenLinesFollowAWaitForAVisCode) {
    EXPECT_EQ(pages.receivingLines(), Page::None) << "no wait before these lines";
    pages.waitingForVis();
    pages.waitingForVis(); // each tick of the wait says so
    EXPECT_TRUE(pages.autoSwitchGalleryReceiveFlag());
    EXPECT_EQ(pages.receivingLines(), Page::Receive);
    EXPECT_FALSE(pages.autoSwitchGalleryReceiveFlag());
    EXPECT_EQ(pages.receivingLines(), Page::None) << "once per wait";
    pages.waitingForVis();
    EXPECT_EQ(pages.receivingLines(), Page::Receive) << "the next wait, the next picture";
}

TEST_F(GallerySwitchTest, TheGalleryComesTwelveTicksAfterAReceptionEndsAndASecondEndRestartsTheCount) {
    EXPECT_EQ(ticksUntilGallery(), 0) << "nothing armed";
    pages.receptionEnded();
    EXPECT_EQ(pages.autoSwitchGalleryReceiveTimer(), 12);
    EXPECT_EQ(ticksUntilGallery(), 12);
    EXPECT_EQ(pages.autoSwitchGalleryReceiveTimer(), 0);
    EXPECT_EQ(ticksUntilGallery(), 0) << "once per end";

    pages.receptionEnded();
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(pages.tick(), Page::None);
    }
    pages.receptionEnded();
    EXPECT_EQ(ticksUntilGallery(), 12);
}

TEST_F(GallerySwitchTest, WithTheSettingOffNothingSwitchesButAWaitIsKeptAndACountdownRunsOut) {
    settings.prefsAutoSwitchGalleryReceive = false;
    pages.waitingForVis();
    EXPECT_EQ(pages.receivingLines(), Page::None);
    EXPECT_TRUE(pages.autoSwitchGalleryReceiveFlag()) << "the wait is noted whatever the setting";
    pages.receptionEnded();
    EXPECT_EQ(pages.autoSwitchGalleryReceiveTimer(), 0);
    EXPECT_EQ(ticksUntilGallery(), 0);

    // Turned on between the wait and the lines, the lines still bring "Receive" forward.
    settings.prefsAutoSwitchGalleryReceive = true;
    EXPECT_EQ(pages.receivingLines(), Page::Receive);

    // A countdown armed while on runs out after the setting was turned off.
    pages.receptionEnded();
    settings.prefsAutoSwitchGalleryReceive = false;
    EXPECT_EQ(ticksUntilGallery(), 12);
}

TEST_F(GallerySwitchTest, OnlyKindsOneAndTwoDoAnything) {
    pages.waitingForVis();
    pages.AutoSwitchGalleryReceive(2);
    for (const std::int64_t kind : {0, 3, -1, 42}) {
        EXPECT_EQ(pages.AutoSwitchGalleryReceive(kind), Page::None) << kind;
    }
    EXPECT_TRUE(pages.autoSwitchGalleryReceiveFlag());
    EXPECT_EQ(pages.autoSwitchGalleryReceiveTimer(), 12);
    EXPECT_EQ(pages.AutoSwitchGalleryReceive(1), Page::Receive);
}

} // namespace
