// The whole program with a pad the controller database knows, and the N64 stick drawn with the
// reach its calibration learnt.
#include "overlay/ui/overlay_app.h"
#include "support/gui_app.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"
#include "ui/analog_stick_item.h"
#include "ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorodiv {
namespace {

// Runs the whole program against a virtual pad and checks what its canvas shows. Each test
// attaches its pad first, then calls start, which writes a settings file into the temporary
// folder, builds the program on it and runs one pass with the pad at rest. After that, a test
// changes the pad's state and calls tick before looking, because the canvas follows the pad only
// through a pass.
class KnownPadTest : public ::testing::Test {
protected:
    void SetUp() override { test::gui_app(); }
    void TearDown() override {
        // The program goes before the pad it reads, and both before the temporary folder.
        app.reset();
        pad.reset();
    }

    void start(const char* profile) {
        test::write_file(dir / "config.json", std::string(R"({"profile": ")") + profile + R"("})");
        app = std::make_unique<OverlayApp>(OverlayApp::Options{dir.path(), false});
        app->tick();  // the first sample at rest becomes the stick's resting position
    }

    bool lit(const std::string& control) {
        for (const auto& [name, drawn] : app->canvas_items()) {
            if (name == control) return !app->canvas().is_hidden(drawn.glow);
        }
        // An unknown control fails the test here; the false alone would satisfy an EXPECT_FALSE.
        ADD_FAILURE() << "no items for " << control;
        return false;
    }

    AnalogStickItem* stick() {
        for (const auto& [name, drawn] : app->canvas_items()) {
            if (drawn.stick != 0) return app->canvas().item_as<AnalogStickItem>(drawn.stick);
        }
        return nullptr;
    }

    test::TempDir dir;
    std::unique_ptr<test::VirtualPad> pad;
    std::unique_ptr<OverlayApp> app;
};

TEST_F(KnownPadTest, ListedByTheDatabaseNameAndLitWithoutCalibration) {
    pad = std::make_unique<test::VirtualPad>("Raw Driver Name", 6, 16, 1, 0x2e8a, 0x0301);
    // Added before start, so the name and the buttons are already known when the program first
    // lists the pad.
    ASSERT_TRUE(pad->add_controller_mapping("Zorodiv Program Pad,a:b3,b:b2,x:b1,y:b0,leftshoulder:b4,"
                                            "rightshoulder:b5,start:b9,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,"
                                            "dpright:h0.2,leftx:a0,lefty:a1,"));
    start("genesis");
    EXPECT_TRUE(app->device_text().endsWith(": Zorodiv Program Pad")) << app->device_text().toStdString();

    pad->set_buttons(1u << 3);  // south
    app->tick();
    EXPECT_TRUE(lit("a"));
    EXPECT_FALSE(lit("y")) << "button 3 is the default's y";
    // The mask replaces all buttons, so this also releases button 3 and "a" goes dark.
    pad->set_buttons(1u << 5);  // right shoulder
    app->tick();
    EXPECT_TRUE(lit("c"));
    EXPECT_FALSE(lit("a"));
}

TEST_F(KnownPadTest, TheN64StickFollowsTheAxesWithTheLearntReach) {
    pad = std::make_unique<test::VirtualPad>("Zorodiv Adapter", 2, 16, 1);
    start("n64");
    AnalogStickItem* dot = stick();
    ASSERT_NE(dot, nullptr);
    const QPointF centre = dot->dot_centre();
    const QRectF gate(QPointF(768 - 78, 611 - 78) * app->scale(), QPointF(768 + 78, 611 + 78) * app->scale());
    EXPECT_NEAR(centre.x(), gate.center().x(), 1e-6) << "at rest in the middle of the gate";
    // The dot touches the gate with its edge, so its centre travels half the gate's width less its
    // own radius.
    const double travel = gate.width() / 2 - dot->dot_radius();

    // An adapter that reaches 68 % of the range: full deflection falls short of the gate until
    // the reach is known, then touches it.
    const Sint16 full = static_cast<Sint16>(std::lround(0.68 * 32767));
    pad->set_axis(0, full);
    app->tick();
    EXPECT_NEAR(dot->dot_centre().x() - centre.x(), 0.68 * travel, 0.01);
    // The mapping stays empty; only the reach is saved, and the next pass uses it without a
    // restart.
    ASSERT_TRUE(app->settings().save_mapping(Json::object(), 0.68));
    app->tick();
    EXPECT_NEAR(dot->dot_centre().x() - centre.x(), travel, 0.01);
    pad->set_axis(0, 0);
    // Half of the learnt reach: -22282 / 2 = -11141, about -0.34 of the range, and 0.34 / 0.68
    // gives half the travel, upwards.
    pad->set_axis(1, static_cast<Sint16>(-full / 2));
    app->tick();
    EXPECT_NEAR(dot->dot_centre().x(), centre.x(), 0.01);
    EXPECT_NEAR(dot->dot_centre().y() - centre.y(), -0.5 * travel, 0.01);
}

}  // namespace
}  // namespace zorodiv
