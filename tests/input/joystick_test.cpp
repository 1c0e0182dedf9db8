// Joystick access through the pad source, driven by SDL virtual pads.
#include "input/joystick_manager.h"
#include "support/virtual_pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zorodiv {
namespace {

using test::VirtualPad;

// Runs JoystickManager against virtual pads that SDL presents as attached devices. Each test plugs
// in a pad, finds its id by name in the manager's list, sets axes, buttons or hat on the pad, and
// compares what poll returns. The last test skips the manager's listing on purpose, to read a
// device that is not in its cache.
std::optional<DeviceInfo> find_device(const std::vector<DeviceInfo>& devices, const std::string& name) {
    const auto it =
        std::find_if(devices.begin(), devices.end(), [&](const DeviceInfo& d) { return d.name == name; });
    if (it == devices.end()) return std::nullopt;
    // Returned as a copy, so callers may pass the list as a temporary, as the poll and hat tests
    // do.
    return *it;
}

TEST(JoystickManager, ListsAttachedPadsAndForgetsDetachedOnes) {
    JoystickManager manager;
    // Counts are compared with this one, so controllers already attached do not upset the test.
    const std::size_t before = manager.list_devices().size();
    // Declared outside the block because the id is still needed after the pad is gone.
    std::optional<DeviceInfo> first;
    {
        VirtualPad pad("Zorodiv Test Pad");
        const std::vector<DeviceInfo> devices = manager.list_devices();
        ASSERT_EQ(devices.size(), before + 1);
        EXPECT_TRUE(std::is_sorted(devices.begin(), devices.end(),
                                   [](const auto& a, const auto& b) { return a.id < b.id; }));
        first = find_device(devices, "Zorodiv Test Pad");
        ASSERT_TRUE(first);
        EXPECT_EQ(first->label(), std::to_string(first->id) + ": Zorodiv Test Pad");
        const platform::PadInfo* cached = manager.cached_device(first->id);
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(cached->axis_ranges[0].low, 0);
        EXPECT_EQ(cached->axis_ranges[0].high, 65535);
        EXPECT_EQ(cached->axis_ranges[1].high, 65535);
        EXPECT_EQ(cached->buttons, 12);
        EXPECT_TRUE(manager.poll(first->id));

        pad.detach();
        EXPECT_FALSE(manager.poll(first->id)) << "a removed device must not answer";
    }
    EXPECT_EQ(manager.list_devices().size(), before);
    EXPECT_NE(manager.cached_device(first->id), nullptr) << "the device cache never loses entries";
}

TEST(JoystickManager, NamesLongNamesTruncatedAndEmptyNamesByNumber) {
    JoystickManager manager;
    const std::string long_name = "A Very Long Virtual Game Pad Name For Testing";
    VirtualPad named(long_name);
    VirtualPad unnamed("");
    const std::vector<DeviceInfo> devices = manager.list_devices();
    // Names are cut to 31 characters; the one used here is longer.
    EXPECT_TRUE(find_device(devices, long_name.substr(0, 31)));
    // The fallback name contains the device's own id, so each entry is compared with the name
    // built from its id.
    const auto it = std::find_if(devices.begin(), devices.end(), [](const DeviceInfo& d) {
        return d.name == "Joystick " + std::to_string(d.id);
    });
    EXPECT_NE(it, devices.end());
}

TEST(JoystickManager, PollReadsAxesButtonsAndHat) {
    JoystickManager manager;
    VirtualPad pad("Zorodiv Poll Pad");
    const std::optional<DeviceInfo> device = find_device(manager.list_devices(), "Zorodiv Poll Pad");
    ASSERT_TRUE(device);

    // SDL's -32768..32767 arrives as 0..65535 and is then scaled to -1..1, so both ends come out
    // exact.
    pad.set_axis(0, 32767);
    pad.set_axis(1, -32768);
    // The first and the last of the pad's 12 buttons, to check both ends of the mask.
    pad.set_buttons((1u << 0) | (1u << 11));
    pad.set_hat(SDL_HAT_RIGHTUP);
    std::optional<InputState> state = manager.poll(device->id);
    ASSERT_TRUE(state);
    EXPECT_DOUBLE_EQ(state->x, 1.0);
    EXPECT_DOUBLE_EQ(state->y, -1.0);
    EXPECT_EQ(state->buttons_mask, (1u << 0) | (1u << 11));
    EXPECT_EQ(state->pov, 4500u);
    // Polling leaves the correction empty; filling it is the job of
    // InputInterpreter::prepare_state.
    EXPECT_FALSE(state->x_adj);

    pad.set_axis(0, 0);  // SDL's centre is 32768 of 0..65535: just right of the middle
    // Arrives as 49152, and (49152 - 32767.5) / 32767.5 is about 0.50002, hence the tolerance.
    pad.set_axis(1, 16384);
    pad.set_buttons(0);
    pad.set_hat(SDL_HAT_CENTERED);
    state = manager.poll(device->id);
    ASSERT_TRUE(state);
    EXPECT_NEAR(state->x, 0.0000153, 1e-7);
    EXPECT_NEAR(state->y, 0.5, 1e-4);
    EXPECT_EQ(state->buttons_mask, 0u);
    EXPECT_EQ(state->pov, platform::JOY_POVCENTERED);
}

TEST(JoystickManager, HatAnglesInHundredthsOfADegree) {
    JoystickManager manager;
    VirtualPad pad("Zorodiv Hat Pad");
    const std::optional<DeviceInfo> device = find_device(manager.list_devices(), "Zorodiv Hat Pad");
    ASSERT_TRUE(device);
    // Angles run clockwise from up in steps of 4500; the centred hat has 65535, which lies outside
    // the circle.
    const std::vector<std::pair<Uint8, std::uint32_t>> cases = {
        {SDL_HAT_UP, 0},           {SDL_HAT_RIGHTUP, 4500},
        {SDL_HAT_RIGHT, 9000},     {SDL_HAT_RIGHTDOWN, 13500},
        {SDL_HAT_DOWN, 18000},     {SDL_HAT_LEFTDOWN, 22500},
        {SDL_HAT_LEFT, 27000},     {SDL_HAT_LEFTUP, 31500},
        {SDL_HAT_CENTERED, 65535},
    };
    for (const auto& [hat, pov] : cases) {
        pad.set_hat(hat);
        const std::optional<InputState> state = manager.poll(device->id);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->pov, pov) << "SDL hat " << int(hat);
    }
}

TEST(JoystickManager, UnlistedDeviceIsReadWithTheFullRange) {
    VirtualPad pad("Zorodiv Unlisted Pad");
    // Listed through the source, not through a manager, so that no manager has cached the pad.
    // Using count - 1 as the id assumes that ids run from 0 without gaps and that the new pad
    // comes last.
    const auto count = static_cast<int>(platform::system_pad_source().list_devices().size());
    JoystickManager manager;  // fresh: its device cache is empty
    pad.set_axis(0, -32768);
    pad.set_axis(1, 32767);
    const std::optional<InputState> state = manager.poll(count - 1);
    ASSERT_TRUE(state);
    // Exact ends show that an uncached device is scaled over 0..65535.
    EXPECT_DOUBLE_EQ(state->x, -1.0);
    EXPECT_DOUBLE_EQ(state->y, 1.0);
}

}  // namespace
}  // namespace zorodiv
