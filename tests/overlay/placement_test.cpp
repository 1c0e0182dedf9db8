// Window placement: docking, panel, slide, drag and the two ways of resizing.
#include "model/settings.h"
#include "overlay/window_placement.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zorodiv {
namespace {

// Stands in for the window toolkit: remembers the geometry it was given.
struct FakeWindow : WindowPlacement::Host {
    int width = 0, height = 0, x = 0, y = 0;
    bool panel_shown = true;
    int rebuilds = 0, saves = 0;
    int screen = 1920;
    int panel_height = 240;
    int panel_width = 282;
    std::vector<ScreenBox> desktop{{0, 0, 1920, 1080}};
    std::function<void()> on_rebuild;  // what the art's rebuild does to the placement

    int window_width() const override { return width; }
    int window_height() const override { return height; }
    int screen_width() const override { return screen; }
    std::vector<ScreenBox> screens() const override { return desktop; }
    int panel_requested_height() const override { return panel_height; }
    int panel_requested_width() const override { return panel_width; }
    void set_window_geometry(int w, int h, int new_x, int new_y) override {
        width = w, height = h, x = new_x, y = new_y;
    }
    void set_panel_shown(bool shown) override { panel_shown = shown; }
    void rebuild_art() override {
        ++rebuilds;
        if (on_rebuild) on_rebuild();
    }
};

class PlacementTest : public ::testing::Test {
protected:
    test::TempDir dir;
    Settings settings{dir.path()};
    FakeWindow window;
    WindowPlacement placement{settings, window};
    Settings::Subscription saves = settings.subscribe([this](Settings::Change change) {
        if (change == Settings::Change::saved) ++window.saves;
    });

    void SetUp() override {
        placement.set_display_size(385, 257);  // genesis at 0.82
        placement.position_window(true);
    }
};

TEST_F(PlacementTest, DocksAtTopRightWithoutSavedPosition) {
    EXPECT_EQ(window.width, 423);
    EXPECT_EQ(window.x, 1485);
    EXPECT_EQ(window.y, 12);
    EXPECT_EQ(window.height, 257 + 240 + 8);
    placement.collapse_menu();
    EXPECT_FALSE(window.panel_shown);
    EXPECT_EQ(window.height, 257);
    EXPECT_EQ(window.x, 1485) << "hiding the panel does not move the window sideways";
    placement.toggle_slide();
    EXPECT_TRUE(window.panel_shown);
    EXPECT_EQ(window.height, 505);
}

TEST_F(PlacementTest, ANarrowControllerWidensTheWindowToThePanel) {
    placement.set_display_size(180, 160);  // the Game Boy at the default scale
    placement.position_window(true);
    EXPECT_EQ(window.width, 282 + 38);
    EXPECT_EQ(window.x + window.width, 1920 - 12);
    placement.collapse_menu();
    EXPECT_EQ(window.width, 282 + 38) << "the controller does not jump sideways";
    EXPECT_EQ(window.height, 160);
}

TEST_F(PlacementTest, SavedPositionKeepsTopLeftCorner) {
    settings.set_position(100, 50);
    placement.set_display_size(500, 300);
    placement.position_window(true);
    EXPECT_EQ(window.x, 100);
    EXPECT_EQ(window.y, 50);
    EXPECT_EQ(window.width, 538);
}

TEST_F(PlacementTest, DragFollowsPointerButNotAboveTheScreen) {
    placement.start_drag(1600, 100);
    placement.on_drag(1300, 50);
    EXPECT_EQ(window.x, 1185);
    EXPECT_EQ(window.y, 0) << "12 - 50 stops at the top edge";
    EXPECT_EQ(settings.user_x(), 1185);
    EXPECT_EQ(settings.user_y(), 0);
    EXPECT_EQ(window.saves, 0);
    placement.end_drag();
    EXPECT_EQ(window.saves, 1);
    placement.on_drag(0, 0);  // no drag in progress: nothing moves
    EXPECT_EQ(window.x, 1185);
}

TEST_F(PlacementTest, SnapWhileCollapsedSlidesInCappedSteps) {
    placement.start_drag(0, 0);
    placement.on_drag(-300, 0);
    placement.end_drag();
    placement.collapse_menu();
    const int start_x = window.x;
    ASSERT_EQ(start_x, 1185);
    placement.snap_to_top_right();
    EXPECT_EQ(window.y, 0) << "the vertical move is immediate";
    EXPECT_EQ(window.x, start_x) << "the sideways move waits for the next collapse";
    placement.collapse_menu();
    ASSERT_DOUBLE_EQ(placement.target_x(), 1485);

    std::vector<int> xs;
    for (int round = 0; round < 100 && placement.sliding(); ++round) {
        placement.animate_slide();
        xs.push_back(window.x);
    }
    ASSERT_FALSE(placement.sliding());
    EXPECT_EQ(xs.back(), 1485);
    EXPECT_EQ(xs.front(), start_x + 38) << "28 % of 300 is 84, capped at 38";
    double remaining = 1485 - start_x;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const double step = std::min(38.0, remaining * 0.28);
        remaining -= step;
        EXPECT_NEAR(xs[i], static_cast<int>(1485 - remaining), 1) << "round " << i;
    }
}

TEST_F(PlacementTest, SnapWithPanelShownMovesAtOnce) {
    placement.start_drag(0, 0);
    placement.on_drag(-300, 40);
    placement.snap_to_top_right();
    EXPECT_EQ(window.x, 1485);
    EXPECT_EQ(window.y, 0);
    EXPECT_FALSE(placement.sliding());
}

TEST(ScaleSteps, WheelAndGripRoundAndClamp) {
    struct Case {
        double scale, step, expected;
    };
    const Case cases[] = {
        {0.82, 0.08, 0.9},        {0.9, 0.08, 0.98},          {0.98, 0.08, 1.06},  {2.18, 0.08, 2.25},
        {2.25, 0.08, 2.25},       {0.82, -0.08, 0.74},        {0.58, -0.08, 0.55}, {3.0, -0.08, 2.25},
        {0.82, 40 / 400.0, 0.92}, {0.82, -400 / 400.0, 0.55},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(WindowPlacement::stepped_scale(c.scale, c.step), c.expected)
            << c.scale << " + " << c.step;
    }
}

TEST_F(PlacementTest, WheelStepsFromDefaultScaleRebuildAndSave) {
    ASSERT_DOUBLE_EQ(settings.scale_factor(), 0.82);
    double expected = 0.82;
    for (int notch = 0; notch < 20; ++notch) {
        placement.on_mousewheel_resize(120);
        expected = std::min(2.25, round2(expected + 0.08));
        EXPECT_DOUBLE_EQ(settings.scale_factor(), expected);
    }
    EXPECT_DOUBLE_EQ(settings.scale_factor(), 2.25);
    placement.on_mousewheel_resize(0);  // a delta of 0 counts as a step down
    EXPECT_DOUBLE_EQ(settings.scale_factor(), 2.17);
    EXPECT_EQ(window.rebuilds, 21);
    EXPECT_EQ(window.saves, 21);
}

TEST_F(PlacementTest, GripCountsOnlyHorizontalMotionFromThePress) {
    ASSERT_DOUBLE_EQ(settings.scale_factor(), 0.82);
    placement.start_resize(500);
    placement.on_resize_drag(520);
    placement.on_resize_drag(540);
    EXPECT_DOUBLE_EQ(settings.scale_factor(), 0.92);
    EXPECT_EQ(window.saves, 0);
    placement.end_resize();
    EXPECT_EQ(window.saves, 1);
    placement.on_resize_drag(900);
    EXPECT_DOUBLE_EQ(settings.scale_factor(), 0.92) << "no grip drag in progress";
}

// Positions saved on a screen that is gone, or off every screen: the window comes back so that
// its controller, panel and handle strip show; a position whose controller shows stays.
TEST_F(PlacementTest, BringsAWindowOffEveryScreenBack) {
    struct Case {
        const char* what;
        int x, y;
        int expected_x, expected_y;
    };
    // The window is 423 x 505; its painted part starts 12 pixels in from its left edge.
    const Case cases[] = {
        {"right of the screen", 5000, 50, 1920 - 423, 50},
        {"left of the screen", -3000, 50, -12, 50},
        {"below the screen", 100, 2000, 100, 1080 - 505},
        {"half off the right edge", 1700, 50, 1920 - 423, 50},
        {"controller on screen, handle strip off the right edge", 1510, 50, 1510, 50},
        {"controller on screen, left margin off the left edge", -12, 0, -12, 0},
    };
    for (const auto& c : cases) {
        settings.set_position(c.x, c.y);
        placement.position_window(true);
        placement.bring_on_screen();
        EXPECT_EQ(window.x, c.expected_x) << c.what;
        EXPECT_EQ(window.y, c.expected_y) << c.what;
        EXPECT_EQ(settings.user_x(), c.expected_x) << c.what << ": the position that shows is the user's now";
        EXPECT_EQ(settings.user_y(), c.expected_y) << c.what;
    }
}

TEST_F(PlacementTest, BringsAWindowBackToTheScreenItIsNearest) {
    // A second screen left of the first; the window was on a third one further right.
    window.desktop = {{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}};
    settings.set_position(-700, 900);
    placement.position_window(true);
    placement.bring_on_screen();
    EXPECT_EQ(window.x, -700) << "on the left screen, which holds most of it";
    EXPECT_EQ(window.y, 1024 - 505);
    settings.set_position(-100, 10);  // across both screens
    placement.position_window(true);
    placement.bring_on_screen();
    EXPECT_EQ(window.x, -12) << "onto the screen that holds most of it";
    settings.set_position(1500, 10);  // whole on the right screen: stays
    placement.position_window(true);
    placement.bring_on_screen();
    EXPECT_EQ(window.x, 1500);
}

// The wheel and the grip let the window grow right and down from its corner; where that would
// take the panel, the close button or the grip past the screen's right or bottom edge, the
// window grows toward the screen instead.
TEST_F(PlacementTest, GrowingNearAnEdgeGrowsTowardTheScreen) {
    window.on_rebuild = [this] {
        const double grown = settings.scale_factor() / 0.82;
        placement.set_display_size(static_cast<int>(385 * grown), static_cast<int>(257 * grown));
        placement.position_window(true);
    };
    settings.set_scale_factor(0.82);
    settings.set_position(1920 - 423, 1080 - 505);  // against the right and bottom edges
    placement.position_window(true);
    const int saves = window.saves;
    placement.on_mousewheel_resize(120);
    EXPECT_EQ(window.x + window.width, 1920) << "right edge stays at the screen's";
    EXPECT_EQ(window.y + window.height, 1080) << "bottom edge stays at the screen's";
    EXPECT_EQ(settings.user_x(), window.x);
    EXPECT_EQ(window.saves, saves + 1) << "one save for the new scale and position";

    placement.start_resize(500);
    placement.on_resize_drag(800);
    EXPECT_EQ(window.x + window.width, 1920);
    EXPECT_EQ(window.y + window.height, 1080);
    const int x = window.x;
    const int y = window.y;
    placement.on_resize_drag(400);  // back smaller: keeps its top-left corner
    EXPECT_EQ(window.x, x);
    EXPECT_EQ(window.y, y);
    placement.end_resize();

    // Away from the edges the corner stays where it is.
    settings.set_position(100, 100);
    placement.position_window(true);
    placement.on_mousewheel_resize(120);
    EXPECT_EQ(window.x, 100);
    EXPECT_EQ(window.y, 100);

    // A window the user left half off the right edge keeps what was off, off; it grows leftward.
    settings.set_scale_factor(0.82);
    settings.set_position(1800, 100);
    placement.position_window(true);
    const int overhang = window.x + window.width - 1920;
    placement.on_mousewheel_resize(120);
    EXPECT_EQ(window.x + window.width - 1920, overhang);
}

}  // namespace
}  // namespace zorodiv
