// The pad source on SDL2's joysticks, driven by SDL virtual pads: what a device says of itself,
// and word of devices coming and going. Reading states is tested through JoystickManager.
#include "platform/pad_source.h"
#include "support/virtual_pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorodiv::test {
namespace {

using platform::PadEvent;
using platform::PadInfo;

// Compares what the system's pad source reports with virtual pads whose shape, position and
// presence the tests set. A pad is looked up by name in a fresh device list; the id found there is
// used to read its state, and the instance ties the listed device to its events. Both tests use
// the same source, so waiting events have to be taken before new ones are counted.
platform::PadSource& source() {
    return platform::system_pad_source();
}

// Hands back a copy, since the list it searched ends with the call. No device of that name gives
// nullopt.
std::optional<PadInfo> find_pad(const std::string& name) {
    const auto devices = source().list_devices();
    const auto it =
        std::find_if(devices.begin(), devices.end(), [&](const PadInfo& d) { return d.name == name; });
    if (it == devices.end()) return std::nullopt;
    return *it;
}

TEST(SdlPadSource, DevicesTellTheirShapeAndIdentity) {
    VirtualPad pad("Zorodiv Shape Pad", 3, 16, 1);
    const std::optional<PadInfo> info = find_pad("Zorodiv Shape Pad");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->axes, 3);
    EXPECT_EQ(info->buttons, 16);
    EXPECT_EQ(info->hats, 1);
    for (const auto& range : info->axis_ranges) EXPECT_EQ(range, (platform::AxisRange{0, 65535}));
    EXPECT_EQ(info->identity.guid.size(), 32u) << "SDL's GUID as hex text";
    EXPECT_EQ(find_pad("Zorodiv Shape Pad")->instance, info->instance) << "the same device in a new list";

    // SDL's signed axis values are shifted up by 32768: -32768 reads as 0, and the untouched axis
    // 0 reads as 32768. Bit 15 is the last of the 16 buttons.
    pad.set_axis(2, -32768);
    pad.set_buttons(1u << 15);
    const auto state = source().read_state(info->id);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->axes[0], 32768) << "SDL's centre";
    EXPECT_EQ(state->axes[2], 0);
    EXPECT_EQ(state->axes[3], 32768) << "an axis the device lacks rests in the middle";
    EXPECT_EQ(state->buttons, 1u << 15);
    EXPECT_EQ(state->pov, platform::JOY_POVCENTERED);
    // An id that belongs to no device, too high or negative, gives no state at all rather than a
    // resting one.
    EXPECT_FALSE(source().read_state(1000));
    EXPECT_FALSE(source().read_state(-1));
    EXPECT_EQ(source().input_node(info->id), "") << "a virtual pad has no node to wait on";
    EXPECT_EQ(source().input_node(1000), "");
}

TEST(SdlPadSource, DeviceEventsTellWhatCameAndWent) {
    source().take_device_events();  // whatever is present already
    EXPECT_TRUE(source().take_device_events().empty());

    auto pad = std::make_unique<VirtualPad>("Zorodiv Event Pad");
    const auto added = source().take_device_events();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].change, PadEvent::Change::added);
    EXPECT_EQ(added[0].name, "Zorodiv Event Pad");
    const std::optional<PadInfo> listed = find_pad("Zorodiv Event Pad");
    ASSERT_TRUE(listed);
    // The instance is what lets a caller match an event to an entry in the list.
    EXPECT_EQ(listed->instance, added[0].instance);

    pad->detach();
    EXPECT_FALSE(source().read_state(listed->id)) << "a removed device must not answer";
    // The removal still carries the instance and name the pad was added with, although the device
    // can no longer be asked for them.
    EXPECT_EQ(source().take_device_events(),
              (std::vector<PadEvent>{{PadEvent::Change::removed, added[0].instance, "Zorodiv Event Pad"}}));
    EXPECT_TRUE(source().take_device_events().empty());
    pad.reset();
}

}  // namespace
}  // namespace zorodiv::test
