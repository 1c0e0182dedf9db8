// The numbers behind the trainer's stage, feed strip, window shake and heads-up panel.
#include "trainer/stage_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorodiv {
namespace {

using stage::PREVIEW_SIZE;

// The position is 24 plus the whole part of 412 times the fraction of the crossing. Step 1 gives
// 3.43, so 27; step 119 gives 408.57, so 432. At step 120 it starts again from the left margin.
TEST(StageGeometryTest, SweepCrossesTheStageEvery120Steps) {
    struct Case {
        std::int64_t tick;
        int x;
    };
    // The negative step checks the wrap: -60 has to count as 60 and give 230. A plain C++
    // remainder would stay negative and put the line left of the stage.
    for (const Case c : {Case{0, 24}, Case{1, 27}, Case{60, 230}, Case{119, 24 + 408}, Case{120, 24},
                         Case{180, 230}, Case{-60, 230}}) {
        EXPECT_EQ(stage::sweep_x(PREVIEW_SIZE.width, c.tick), c.x) << "tick " << c.tick;
    }
}

// The conversion to int cuts toward zero. At step 63 the product is -38.85, which becomes -38 and
// gives 36, just below the strip; rounding down instead would show the line one step early.
TEST(StageGeometryTest, FeedLineRisesThroughTheStripOnlyLateInEachCrossing) {
    const int h = stage::FEED_SIZE.height;
    struct Case {
        std::int64_t tick;
        int y;
    };
    // 74 + int(-74 * sweep): below the 36-pixel strip up to step 63, then rising from 35 to 1.
    for (const Case c : {Case{0, 74}, Case{63, 36}, Case{64, 35}, Case{119, 1}, Case{120, 74}}) {
        EXPECT_EQ(stage::feed_line_y(h, c.tick), c.y) << "tick " << c.tick;
    }
}

TEST(StageGeometryTest, ProgressBarLength) {
    struct Case {
        std::size_t progress;
        std::size_t tokens;
        int length;
    };
    // The full bar is 412 pixels, so 1 of 3 gives 137.33, cut to 137. Zero tokens count as one to
    // avoid dividing by zero, and the ratio is not capped: 2 of 0 gives 2 and a bar of 824.
    for (const Case c : {Case{0, 4, 0}, Case{3, 4, 309}, Case{4, 4, 412}, Case{1, 3, 137}, Case{2, 0, 824}}) {
        EXPECT_EQ(stage::progress_length(PREVIEW_SIZE.width, stage::progress_ratio(c.progress, c.tokens)),
                  c.length)
            << c.progress << "/" << c.tokens;
    }
}

TEST(StageGeometryTest, PreviewBoxesOnTheNominalStage) {
    // The animation stays inside the frame box's outline and above its caption.
    EXPECT_EQ(stage::preview_media_box(PREVIEW_SIZE), (stage::Size{388, 146}));
    EXPECT_EQ(stage::preview_media_box({200, 100}), (stage::Size{220, 140})) << "never below 220 x 140";
    EXPECT_EQ(stage::preview_frame_box(PREVIEW_SIZE), (stage::Rect{24, 44, 436, 216}));
    // The frame box runs from 44 to 216 and has its middle at 130. The picture's centre is 10
    // pixels higher, which leaves room for the caption underneath.
    EXPECT_EQ(stage::preview_frame_centre(PREVIEW_SIZE), (stage::Point{230, 120}));
    const stage::Rect box = stage::preview_frame_box(PREVIEW_SIZE);
    // The picture is placed by its centre, so its top is 120 minus half of 146, which is 47. It
    // then ends at 193, within the limits of 46 and 196 checked below.
    const int top =
        stage::preview_frame_centre(PREVIEW_SIZE).y - stage::preview_media_box(PREVIEW_SIZE).height / 2;
    EXPECT_GE(top, box.y1 + 2);
    EXPECT_LE(top + stage::preview_media_box(PREVIEW_SIZE).height, box.y2 - 20) << "clear of the caption";
}

TEST(StageGeometryTest, GallerySlots) {
    const auto slots = stage::gallery_slots(PREVIEW_SIZE.width);
    // Tiles are 126 wide with gaps of 16, so three tiles and two gaps take 410 pixels, from 25 to
    // 435.
    EXPECT_EQ(slots[0], (stage::Rect{25, 48, 151, 176}));
    EXPECT_EQ(slots[1], (stage::Rect{167, 48, 293, 176}));
    EXPECT_EQ(slots[2], (stage::Rect{309, 48, 435, 176}));
    EXPECT_EQ(stage::gallery_media_box(slots[0]), (stage::Size{116, 102}));
    // Across, this is the tile's middle, (25 + 151) / 2 = 88. Down, it is 10 above the middle of
    // 112.
    EXPECT_EQ(stage::gallery_media_centre(slots[0]), (stage::Point{88, 102}));
    EXPECT_EQ(stage::gallery_media_centre(slots[2]), (stage::Point{372, 102}));
    // A narrow stage keeps tiles of at least 92 pixels and centres them (overhanging evenly).
    const auto narrow = stage::gallery_slots(200);
    // Three tiles of 92 and two gaps of 16 need 308 pixels. On a stage of 200 the left edge is
    // (200 - 308) / 2 = -54, and the right side overhangs by the same 54.
    EXPECT_EQ(narrow[0], (stage::Rect{-54, 48, 38, 176}));
    EXPECT_EQ(narrow[2].x2 - narrow[2].x1, 92);
}

TEST(StageGeometryTest, BorderPulseLightsAbout44PercentOfACycle) {
    EXPECT_FALSE(stage::border_lit(0)) << "sin 0 gives pulse 0.5";
    EXPECT_TRUE(stage::border_lit(44)) << "near the crest (44 / 28 ~ pi / 2)";
    EXPECT_FALSE(stage::border_lit(132)) << "near the trough";
    int lit = 0;
    constexpr int cycle = 176;  // ~ 2 pi x 28
    // The true period is about 175.93 steps, not a whole number, so the share is taken over ten
    // cycles and compared with a tolerance. A share of 0.436 matches a pulse above about 0.6, that
    // is, a sine above 0.2.
    for (int tick = 0; tick < cycle * 10; ++tick) lit += stage::border_lit(tick) ? 1 : 0;
    EXPECT_NEAR(lit / (cycle * 10.0), 0.436, 0.01);
}

// Across, the window moves 4 pixels right on even ticks and left on odd ones. Down, it moves by +2
// on ticks 0, 3 and 6 and by -2 on 1 and 2, so the two directions do not repeat in step.
TEST(StageGeometryTest, ShakeAroundTheBaseUntilTheShakeEnds) {
    const stage::Point base{100, 50};
    struct Case {
        std::int64_t tick;
        double now;
        stage::Point at;
    };
    // The shake ends at 2.0, and that moment already counts as over: tick 7 at exactly 2.0 gives
    // the base position back, so the window does not stay displaced.
    for (const Case c :
         {Case{0, 1.0, {104, 52}}, Case{1, 1.0, {96, 48}}, Case{2, 1.0, {104, 48}}, Case{3, 1.0, {96, 52}},
          Case{6, 1.0, {104, 52}}, Case{7, 2.0, {100, 50}}, Case{8, 3.0, {100, 50}}}) {
        EXPECT_EQ(stage::held_window_position(base, c.tick, c.now, 2.0), c.at) << "tick " << c.tick;
    }
}

TEST(HudGeometryTest, HeadsUpWindowBesideTheTrainerWindow) {
    struct Case {
        int x, y, width;
        hud::Geometry geometry;
    };
    // The left edge is x + width - 588 and the top is y + 118, both held at zero or more. For 40,
    // 30 and 1220 that gives 672 and 148; a width of 500 would give -88 and becomes 0.
    for (const Case c : {Case{0, 0, 1920, {560, 250, 1332, 118}}, Case{40, 30, 1220, {560, 250, 672, 148}},
                         Case{0, 0, 500, {560, 250, 0, 118}}, Case{-10, -200, 700, {560, 250, 102, 0}}}) {
        EXPECT_EQ(hud::trainer_hud_geometry(c.x, c.y, c.width), c.geometry) << c.x << "," << c.y;
    }
    EXPECT_EQ(hud::panel_canvas_size(), (stage::Size{536, 226}));
}

TEST(HudGeometryTest, PanelLayoutFitsTheCroppedProfile) {
    // Genesis frame 1535 x 1024, no crop, on the 560 x 250 panel.
    const auto full = hud::controller_panel_layout({560, 250}, {0, 0, 1535, 1024}, 1.0);
    // The height is the tighter limit: (250 - 42) * 0.84 / 1024 = 0.170625, against about 0.293
    // across. The smaller factor is used so that the picture fits both ways.
    EXPECT_DOUBLE_EQ(full.scale, 0.170625);
    // The scaled width of 261.9 is cut to a whole pixel, while the offsets below are worked out
    // from the uncut size.
    EXPECT_EQ(full.picture_width, 261);
    EXPECT_EQ(full.picture_height, 174);
    EXPECT_NEAR(full.offset_x, 149.0453125, 1e-9);
    EXPECT_NEAR(full.offset_y, 44.64, 1e-9);

    // image_scale below 0.2 counts as 0.2.
    EXPECT_EQ(hud::controller_panel_layout({560, 250}, {0, 0, 1535, 1024}, 0.1),
              hud::controller_panel_layout({560, 250}, {0, 0, 1535, 1024}, 0.2));

    // A crop box keeps its corner for the mapping and fits its own size.
    const auto cropped = hud::controller_panel_layout({536, 226}, {100, 200, 1100, 700}, 1.0);
    EXPECT_DOUBLE_EQ(cropped.crop_left, 100);
    EXPECT_DOUBLE_EQ(cropped.crop_top, 200);
    EXPECT_DOUBLE_EQ(cropped.scale, std::min(512 * 0.84 / 1000, 184 * 0.84 / 500));
    // The tolerance is needed because picture_width has lost its fraction, which can move the
    // computed centre by up to half a pixel.
    EXPECT_NEAR(cropped.offset_x + cropped.picture_width / 2.0, 268, 0.5) << "centred across";

    // An empty crop box counts as one pixel rather than dividing by zero.
    const auto empty = hud::controller_panel_layout({536, 226}, {5, 5, 5, 5}, 1.0);
    EXPECT_TRUE(std::isfinite(empty.scale));
}

TEST(HudGeometryTest, CropBoxFollowsThePictureIntoTheProfileFrame) {
    const hud::FrameBox box{10, 20, 310, 220};
    EXPECT_EQ(hud::crop_box_in_frame(box, 1535, 1024, 1535, 1024), box) << "same size: unchanged";
    // The picture is half the profile's size in both directions, so each edge of the box doubles.
    // With a picture width of 0 there is no factor to compute and the box is returned unchanged.
    EXPECT_EQ(hud::crop_box_in_frame(box, 768, 512, 1536, 1024), (hud::FrameBox{20, 40, 620, 440}));
    EXPECT_EQ(hud::crop_box_in_frame(box, 0, 512, 1536, 1024), box) << "unknown picture size";
}

TEST(HudGeometryTest, DeviceRingPulses) {
    struct Case {
        std::int64_t tick;
        double radius;
        int width;
    };
    // pulse 0.5 at tick 0; ~1 near 8 pi / 2 ~ 12.57; ~0 near 37.7.
    for (const Case c : {Case{0, 12.0, 3}, Case{13, 14.0, 4}, Case{38, 10.0, 2}}) {
        EXPECT_NEAR(hud::ring_radius(c.tick), c.radius, 0.01) << c.tick;
        EXPECT_EQ(hud::ring_outline_width(c.tick), c.width) << c.tick;
    }
    // One pulse lasts 16 pi, about 50 ticks, so 200 ticks cover nearly four of them and check the
    // limits between the sampled points too.
    for (int tick = 0; tick < 200; ++tick) {
        EXPECT_GE(hud::ring_outline_width(tick), 2);
        EXPECT_LE(hud::ring_outline_width(tick), 5);
    }
}

}  // namespace
}  // namespace zorodiv
