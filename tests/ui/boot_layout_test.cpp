// The boot screen's geometry, easing, colour ramp and fading, number by number.
#include "ui/boot_screen.h"

#include <gtest/gtest.h>

#include <optional>

namespace zorodiv::boot {
namespace {

// One row per picture: the splash size and picture box it must give. Heights add up as 8 above the
// picture, the picture, then 132 of footer. 1536x1024 fitted to 960 wide would be 640 high; the
// cap of 560 narrows it to 840, so the left margin is (960 - 840) / 2 = 60.
struct LayoutCase {
    const char* name;
    std::optional<PictureSize> picture;
    int height;
    bool has_picture;
    double picture_left;
    int picture_top;
    int picture_width;
    int picture_height;
};

TEST(BootLayout, SplashSizeForEveryKindOfPicture) {
    const LayoutCase cases[] = {
        {"no picture", std::nullopt, 552, false, 0.0, 0, 960, 420},
        {"1920x1080", PictureSize{1920, 1080}, 680, true, 0.0, 8, 960, 540},
        {"1536x1024 capped", PictureSize{1536, 1024}, 700, true, 60.0, 8, 840, 560},
        {"square", PictureSize{800, 800}, 700, true, 200.0, 8, 560, 560},
        {"wide strip", PictureSize{4000, 100}, 164, true, 0.0, 8, 960, 24},
        // Drawn less than a pixel wide: treated like no picture instead of a 0-wide resize.
        {"hair-thin", PictureSize{1, 5000}, 552, false, 0.0, 0, 960, 420},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SplashLayout layout = splash_layout(c.picture);
        EXPECT_EQ(layout.width, 960);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_EQ(layout.has_picture, c.has_picture);
        EXPECT_DOUBLE_EQ(layout.picture_left, c.picture_left);
        EXPECT_EQ(layout.picture_top, c.picture_top);
        EXPECT_EQ(layout.picture_width, c.picture_width);
        EXPECT_EQ(layout.picture_height, c.picture_height);
        // The footer starts right under the picture: the 4000x100 strip is drawn 24 high, so 164 -
        // 132 = 32 = 8 + 24.
        EXPECT_EQ(layout.footer_top(), c.height - 132);
    }
}

TEST(BootLayout, SplashIsCentredOnTheScreen) {
    EXPECT_EQ(splash_position(1920, 1080, 960, 552), std::make_pair(480, 264));
    // (1080 - 701) / 2 is 189.5, and the half is dropped.
    EXPECT_EQ(splash_position(1920, 1080, 960, 701), std::make_pair(480, 189));
    // A screen smaller than the splash: truncated toward zero, not floored.
    EXPECT_EQ(splash_position(800, 600, 960, 701), std::make_pair(-80, -50));
}

TEST(BootLayout, LoadingBarFrameAndSegmentSlots) {
    // The frame is centred, as 86 + 874 = 960, and the segments keep 8 inside it, from 94 to 866.
    const LoadingBar bar = loading_bar(960, 552);
    EXPECT_DOUBLE_EQ(bar.left, 86);
    EXPECT_DOUBLE_EQ(bar.top, 508);
    EXPECT_DOUBLE_EQ(bar.right, 874);
    EXPECT_DOUBLE_EQ(bar.bottom, 536);
    EXPECT_DOUBLE_EQ(bar.segment_top, 515);
    EXPECT_DOUBLE_EQ(bar.segment_bottom, 529);
    ASSERT_EQ(bar.segment_slots.size(), 28u);
    // 772 between the outer segments less 27 gaps of 4 leaves 664 for 28 segments, about 23.71
    // each.
    const double width = 664.0 / 28.0;
    EXPECT_DOUBLE_EQ(bar.segment_slots[0].left, 94.0);
    EXPECT_DOUBLE_EQ(bar.segment_slots[0].right, 94.0 + width);
    EXPECT_DOUBLE_EQ(bar.segment_slots[1].left, 94.0 + width + 4.0);
    EXPECT_NEAR(bar.segment_slots[27].left, 842.29, 0.005);
    EXPECT_NEAR(bar.segment_slots[27].right, 866.0, 1e-9);
}

TEST(BootLayout, FillingStepsHaveAFloorOf80) {
    // 3800 / 28 = 135.7 is cut to 135, while 1000 / 28 gives only 35 and is lifted to 80.
    EXPECT_EQ(filling_steps(3800, 28), 135);
    EXPECT_EQ(filling_steps(7000, 28), 250);
    EXPECT_EQ(filling_steps(1000, 28), 80);
    EXPECT_EQ(filling_steps(3800, 0), 3800);  // a zero delay counts as 1 ms
}

TEST(BootLayout, EasedProgressFillsFastThenSlow) {
    // Halfway, at 68 of 135, about 22 of 28 segments are lit already. Progress past the last step
    // stays at 28.
    const struct {
        int progress;
        double lit;
    } cases[] = {{0, 0.0}, {1, 0.454}, {34, 13.21}, {68, 22.01}, {100, 26.56}, {135, 28.0}, {200, 28.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        EXPECT_NEAR(lit_segments(c.progress, 135), c.lit, 0.005);
    }
}

TEST(BootLayout, SegmentFractionIsClampedPerSegment) {
    // The fraction is the lit count less the index, held within 0 and 1: 13.21 - 12 is cut to 1,
    // 13.21 - 14 is raised to 0.
    EXPECT_DOUBLE_EQ(segment_fraction(13.21, 12), 1.0);
    EXPECT_NEAR(segment_fraction(13.21, 13), 0.21, 1e-9);
    EXPECT_DOUBLE_EQ(segment_fraction(13.21, 14), 0.0);
    EXPECT_DOUBLE_EQ(segment_fraction(28.0, 27), 1.0);
}

TEST(BootLayout, RampRunsFromBlueToMagenta) {
    // Each channel moves in 27 equal steps and is cut, not rounded: red at index 1 is 36 + 214 /
    // 27 = 43.9, so 43, or 2b.
    const struct {
        int index;
        const char* colour;
    } cases[] = {{0, "#2476ff"},  {1, "#2b73fd"},  {13, "#8b5ae7"},
                 {14, "#9257e6"}, {26, "#f23ed0"}, {27, "#fa3ccf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ramp_color(c.index), c.colour);
    }
}

TEST(BootLayout, FadeGoesFromOpaqueToClearInEighteenSteps) {
    EXPECT_DOUBLE_EQ(fade_opacity(0), 1.0);
    EXPECT_DOUBLE_EQ(fade_opacity(9), 0.5);
    // Step 17 must still show a little, 1/18, so that the splash turns clear only on the last
    // step.
    EXPECT_GT(fade_opacity(17), 0.0);
    EXPECT_DOUBLE_EQ(fade_opacity(18), 0.0);
    EXPECT_DOUBLE_EQ(fade_opacity(25), 0.0);
}

}  // namespace
}  // namespace zorodiv::boot
