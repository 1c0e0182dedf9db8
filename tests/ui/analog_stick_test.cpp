// The analog stick drawn live: the dot follows the corrected axes within the gate, scaled by
// the stick's learnt reach, with a trail of the last rounds; only profiles with a stick get one.
#include "input/analog_stick.h"
#include "input/input_state.h"
#include "model/profile.h"
#include "support/gui_app.h"
#include "ui/analog_stick_item.h"
#include "ui/controller_items.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorodiv {
namespace {

class AnalogStickTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::gui_app(); }

    AnalogStickTest() {
        canvas.set_size(500, 340);
        canvas.set_background(QColor("#203040"));
    }

    // Draws `key`'s controls at the overlay's default size; the stick's item, or nullptr.
    AnalogStickItem* draw(const std::string& key) {
        profile = *builtin_profiles().find(key);
        scale = profile.display_width * 0.82 / profile.width;
        items = draw_overlay_shapes(canvas, profile, scale);
        for (const auto& [control, record] : items) {
            if (record.stick != 0) return canvas.item_as<AnalogStickItem>(record.stick);
        }
        return nullptr;
    }

    void apply(double x_adj, double y_adj, double reach) {
        InputState state;
        state.x_adj = x_adj;
        state.y_adj = y_adj;
        state.stick_reach = reach;
        update_canvas_overlay_state(canvas, items, state, {});
    }

    Canvas canvas;
    Profile profile;
    double scale = 1.0;
    CanvasItemRegistry items;
};

TEST_F(AnalogStickTest, OnlyProfilesWithAStickDrawOne) {
    for (const Profile& p : builtin_profiles()) {
        EXPECT_EQ(analog_stick_gate(p).has_value(), p.key == "n64") << p.key;
    }
    Profile custom = *builtin_profiles().find("genesis");
    custom.shapes.emplace_back("stick", Shape{"oval", 500, 600, 120, 100, ""});
    EXPECT_EQ(analog_stick_gate(custom), (StickGate{500, 600, 50}));  // the smaller side's half
    EXPECT_EQ(draw("genesis"), nullptr);
}

TEST_F(AnalogStickTest, DotFollowsTheAxesAndTheLearntReach) {
    AnalogStickItem* stick = draw("n64");
    ASSERT_NE(stick, nullptr);
    const StickGate gate = *analog_stick_gate(profile);
    const QPointF centre(gate.x * scale, gate.y * scale);
    const double travel = gate.radius * scale - stick->dot_radius();
    ASSERT_GT(travel, 10.0);

    struct Case {
        double x, y, reach;
        double expected_x, expected_y;  // in shares of the travel
    };
    const Case cases[] = {
        {0.0, 0.0, 1.0, 0.0, 0.0},            // at rest: the centre
        {0.5, 0.0, 1.0, 0.5, 0.0},            // half right
        {0.0, -1.0, 1.0, 0.0, -1.0},          // full up touches the gate
        {0.34, 0.0, 0.68, 0.5, 0.0},          // half of a short stick's reach
        {0.0, 0.68, 0.68, 0.0, 1.0},          // a short stick's full deflection reaches the gate
        {0.6, 0.6, 0.68, M_SQRT1_2, M_SQRT1_2},  // an octagon's corner stays on the gate
        {0.5, 0.0, 0.0, 0.5, 0.0},            // no usable reach: the full range
    };
    for (const Case& c : cases) {
        apply(c.x, c.y, c.reach);
        const QPointF dot = stick->dot_centre();
        EXPECT_NEAR(dot.x(), centre.x() + c.expected_x * travel, 1e-9) << c.x << "," << c.y << " reach " << c.reach;
        EXPECT_NEAR(dot.y(), centre.y() + c.expected_y * travel, 1e-9) << c.x << "," << c.y << " reach " << c.reach;
    }
    // The dead zone ring: the direction threshold in the gate, larger for a short stick.
    apply(0, 0, 1.0);
    EXPECT_NEAR(stick->dead_zone_radius(), 0.52 * travel, 1e-9);
    apply(0, 0, 0.68);
    EXPECT_NEAR(stick->dead_zone_radius(), 0.52 / 0.68 * travel, 1e-9);
}

TEST_F(AnalogStickTest, TrailHoldsTheLastRoundsNewestFirst) {
    AnalogStickItem* stick = draw("n64");
    ASSERT_NE(stick, nullptr);
    for (int i = 1; i <= 12; ++i) apply(i / 12.0, 0.0, 1.0);
    ASSERT_EQ(stick->trail().size(), AnalogStickItem::TRAIL_LENGTH);
    EXPECT_DOUBLE_EQ(stick->trail().front().x, 1.0);
    EXPECT_DOUBLE_EQ(stick->trail().back().x, 5 / 12.0);
    // Held still, the trail gathers into the dot.
    for (std::size_t i = 0; i < AnalogStickItem::TRAIL_LENGTH; ++i) apply(0.25, 0.0, 1.0);
    for (const StickPoint& p : stick->trail()) EXPECT_DOUBLE_EQ(p.x, 0.25);
}

// Not a check: the N64 stick at rest, at half and at full deflection of a short-reach stick,
// to be looked at by eye.
TEST_F(AnalogStickTest, ShotsOfTheStick) {
    if (qEnvironmentVariableIsEmpty("ZORODIV_SHOT_DIR")) GTEST_SKIP() << "ZORODIV_SHOT_DIR not set";
    ASSERT_NE(draw("n64"), nullptr);
    const struct {
        const char* name;
        double x, y;
    } shots[] = {{"rest", 0, 0}, {"half", 0.24, -0.24}, {"full", 0.68, 0}};
    for (const auto& shot : shots) {
        for (int i = 0; i <= 8; ++i) apply(shot.x * i / 8, shot.y * i / 8, 0.68);
        test::save_shot(test::grab_image(canvas), QStringLiteral("stick-%1.png").arg(shot.name));
    }
}

}  // namespace
}  // namespace zorodiv
