// Pads the controller database knows start on their standard layout; a calibration still wins
// and unknown pads keep the profile's default buttons. Driven by SDL virtual pads whose raw
// button order differs from the standard one.
#include "input/input_interpreter.h"
#include "input/joystick_manager.h"
#include "input/standard_mapping.h"
#include "model/settings.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zorodiv {
namespace {

using test::VirtualPad;

// The raw layout of the known test pad: the face buttons in reverse (north is button 0), the
// shoulders on 4 and 5, back and start on 8 and 9, the d-pad on buttons 10..13, the right stick
// on axes 2 and 3 and the left trigger on axis 4.
constexpr const char* KNOWN_BINDS =
    "Zorodiv Known Pad,a:b3,b:b2,x:b1,y:b0,leftshoulder:b4,rightshoulder:b5,back:b8,start:b9,"
    "dpup:b10,dpdown:b11,dpleft:b12,dpright:b13,leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,"
    "righttrigger:b6,";
constexpr Sint16 FULL = 32767;

class StandardMappingTest : public ::testing::Test {
protected:
    StandardMappingTest() {
        settings.load();
        settings.set_start_mapping(known_pad_start_mapping(manager));
    }

    // Lists the devices and selects the one named `name`.
    void select(const std::string& name) {
        const std::vector<DeviceInfo> devices = manager.list_devices();
        const auto it = std::find_if(devices.begin(), devices.end(), [&](const DeviceInfo& d) { return d.name == name; });
        ASSERT_NE(it, devices.end()) << name;
        settings.set_device_id(it->id);
    }

    // The profile's controls lit by the pad as it stands now.
    std::vector<std::string> lit() {
        const std::optional<InputState> state = manager.poll(settings.device_id());
        EXPECT_TRUE(state);
        std::vector<std::string> controls;
        if (!state) return controls;
        const ButtonMap mapping = settings.effective_mapping();
        for (const auto& [control, shape] : settings.profile().shapes) {
            if (InputInterpreter::control_pressed(*state, control, mapping)) controls.push_back(control);
        }
        return controls;
    }

    test::TempDir dir;
    Settings settings{dir.path()};
    JoystickManager manager;
};

using Lit = std::vector<std::string>;

TEST_F(StandardMappingTest, KnownPadLightsTheStandardControlsWithoutCalibration) {
    VirtualPad pad("Raw Pad Name", 6, 16, 1, 0x2e8a, 0x0101);
    ASSERT_TRUE(pad.add_controller_mapping(KNOWN_BINDS)) << SDL_GetError();
    select("Zorodiv Known Pad");  // the database's name, not the driver's
    const platform::PadInfo* info = manager.cached_device(*settings.device_id());
    ASSERT_TRUE(info && info->standard);
    EXPECT_EQ(info->standard->name, "Zorodiv Known Pad");
    using platform::PadBinding;
    using platform::StandardAxis;
    using platform::StandardButton;
    const platform::StandardLayout& layout = *info->standard;
    EXPECT_EQ(layout[StandardButton::south], (PadBinding{PadBinding::Kind::button, 3, 0}));
    EXPECT_EQ(layout[StandardButton::dpad_up], (PadBinding{PadBinding::Kind::button, 10, 0}));
    EXPECT_EQ(layout[StandardAxis::left_trigger], (PadBinding{PadBinding::Kind::axis, 4, 0}));
    EXPECT_EQ(layout[StandardButton::guide].kind, PadBinding::Kind::none) << "not in the mapping";

    struct Case {
        const char* profile;
        unsigned buttons;
        std::vector<std::pair<int, Sint16>> axes;
        Lit expected;
    };
    const Case cases[] = {
        {"genesis", 1u << 3, {}, {"a"}},               // south
        {"genesis", 1u << 0, {}, {"y"}},               // north
        {"genesis", 1u << 5, {}, {"c"}},               // right shoulder, the default's z
        {"genesis", 1u << 4, {}, {"z"}},               // left shoulder
        {"genesis", 1u << 9, {}, {"start"}},
        {"genesis", 1u << 10, {}, {"up"}},             // the d-pad on buttons lights the directions
        {"genesis", (1u << 11) | (1u << 13), {}, {"down", "right"}},
        {"snes", 1u << 3, {}, {"b"}},                   // SNES B sits at the bottom
        {"snes", 1u << 2, {}, {"a"}},
        {"snes", 1u << 8, {}, {"select"}},
        {"ps1", 1u << 6, {}, {"r2"}},                   // a trigger given as a button
        {"ps1", 0, {{4, FULL}}, {"l2"}},                // a trigger on an axis
        {"n64", 0, {{2, -FULL}}, {"cLeft"}},            // C buttons on the right stick
        {"n64", 0, {{3, FULL}}, {"cDown"}},
        {"n64", 0, {{3, -10000}}, {}},                  // a small push is no press
        {"n64", 0, {{4, FULL}}, {"z"}},
        {"n64", 1u << 1, {}, {"b"}},                    // west
        {"gamegear", 1u << 2, {}, {"2"}},
        {"saturn", 0, {{4, FULL}}, {"l"}},
    };
    for (const Case& c : cases) {
        settings.set_profile_key(c.profile);
        pad.set_buttons(c.buttons);
        for (int axis = 2; axis < 6; ++axis) pad.set_axis(axis, axis == 4 ? -32768 : 0);  // trigger at rest
        for (const auto& [axis, value] : c.axes) pad.set_axis(axis, value);
        EXPECT_EQ(lit(), c.expected) << c.profile << " buttons " << c.buttons;
    }
}

TEST_F(StandardMappingTest, CalibrationWinsOverTheStandardLayout) {
    VirtualPad pad("Raw Pad Name", 6, 16, 1, 0x2e8a, 0x0102);
    ASSERT_TRUE(pad.add_controller_mapping(KNOWN_BINDS)) << SDL_GetError();
    select("Zorodiv Known Pad");
    settings.set_profile_key("genesis");
    ASSERT_TRUE(settings.save_mapping(Json{{"a", 7}, {"c", 3}}));

    pad.set_buttons(1u << 7);
    EXPECT_EQ(lit(), Lit{"a"});
    pad.set_buttons(1u << 3);  // south now answers the calibrated C
    EXPECT_EQ(lit(), Lit{"c"});
    pad.set_buttons(1u << 2);  // controls left out of the calibration keep the standard layout
    EXPECT_EQ(lit(), Lit{"b"});

    settings.set_profile_key("snes");  // the calibration is the genesis profile's only
    pad.set_buttons(1u << 3);
    EXPECT_EQ(lit(), Lit{"b"});
}

TEST_F(StandardMappingTest, UnknownPadKeepsTheDefaultButtons) {
    VirtualPad pad("Zorodiv Unknown Pad", 6, 16, 1, 0x2e8a, 0x0199);
    select("Zorodiv Unknown Pad");
    EXPECT_FALSE(manager.cached_device(*settings.device_id())->standard);
    settings.set_profile_key("genesis");
    Profile genesis = settings.profile();
    ButtonMap defaults;
    for (const auto& [control, button] : genesis.default_mapping.items()) defaults.emplace_back(control, button.get<int>());
    EXPECT_EQ(settings.effective_mapping(), defaults);

    pad.set_buttons(1u << 5);
    EXPECT_EQ(lit(), Lit{"c"});
    pad.set_buttons(1u << 10);  // no d-pad is made up from buttons
    EXPECT_EQ(lit(), Lit{});
    pad.set_buttons(0);
    pad.set_hat(SDL_HAT_UP);
    EXPECT_EQ(lit(), Lit{"up"});
}

// The mapping numbers of inputs other than buttons, on hand-made states.
TEST(BoundInputs, HatDirectionsAndAxisEnds) {
    InputState state;
    state.pov = 4500;  // up-right
    EXPECT_TRUE(bound_input_pressed(state, hat_input(1)));
    EXPECT_TRUE(bound_input_pressed(state, hat_input(2)));
    EXPECT_FALSE(bound_input_pressed(state, hat_input(4)));
    state.axes[5] = 0.41;
    EXPECT_TRUE(bound_input_pressed(state, axis_input(5, true)));
    EXPECT_FALSE(bound_input_pressed(state, axis_input(5, false)));
    state.axes[5] = 0.4;
    EXPECT_FALSE(bound_input_pressed(state, axis_input(5, true))) << "the threshold itself is no press";
    EXPECT_FALSE(bound_input_pressed(state, -5)) << "between the hat's and the axes' numbers";
    EXPECT_FALSE(bound_input_pressed(state, axis_input(6, false))) << "beyond the last axis";
    EXPECT_NE(axis_input(0, false), hat_input(8));
}

TEST(StandardTable, CoversEveryBuiltInProfileButtonControl) {
    for (const Profile& profile : builtin_profiles()) {
        for (const std::string& control : profile.calibration_order) {
            const auto& table = standard_table();
            const bool listed = std::any_of(table.begin(), table.end(), [&](const StandardRow& row) {
                return row.profile == profile.key && row.control == control;
            });
            EXPECT_TRUE(listed) << profile.key << " " << control;
        }
    }
}

}  // namespace
}  // namespace zorodiv
