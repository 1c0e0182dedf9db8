// Joystick access through the platform calls, driven by SDL virtual pads.
#include "input/joystick_manager.h"
#include "platform/joystick_text.h"
#include "platform/winmm_joystick.h"
#include "support/virtual_pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zorodiv {
namespace {

using test::VirtualPad;

std::optional<DeviceInfo> find_device(const std::vector<DeviceInfo>& devices, const std::string& name) {
    const auto it =
        std::find_if(devices.begin(), devices.end(), [&](const DeviceInfo& d) { return d.name == name; });
    if (it == devices.end()) return std::nullopt;
    return *it;
}

TEST(JoystickManager, ListsAttachedPadsAndForgetsDetachedOnes) {
    JoystickManager manager;
    const std::size_t before = manager.list_devices().size();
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
        const platform::JOYCAPSW* caps = manager.cached_caps(first->id);
        ASSERT_NE(caps, nullptr);
        EXPECT_EQ(caps->wXmin, 0u);
        EXPECT_EQ(caps->wXmax, 65535u);
        EXPECT_EQ(caps->wYmax, 65535u);
        EXPECT_EQ(caps->wNumButtons, 12u);
        EXPECT_TRUE(manager.poll(first->id));

        pad.detach();
        EXPECT_FALSE(manager.poll(first->id)) << "a removed device must not answer";
    }
    EXPECT_EQ(manager.list_devices().size(), before);
    EXPECT_NE(manager.cached_caps(first->id), nullptr) << "the caps cache never loses entries";
}

TEST(JoystickManager, NamesLongNamesTruncatedAndEmptyNamesByNumber) {
    JoystickManager manager;
    const std::string long_name = "A Very Long Virtual Game Pad Name For Testing";
    VirtualPad named(long_name);
    VirtualPad unnamed("");
    const std::vector<DeviceInfo> devices = manager.list_devices();
    EXPECT_TRUE(find_device(devices, long_name.substr(0, 31)));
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

    pad.set_axis(0, 32767);
    pad.set_axis(1, -32768);
    pad.set_buttons((1u << 0) | (1u << 11));
    pad.set_hat(SDL_HAT_RIGHTUP);
    std::optional<InputState> state = manager.poll(device->id);
    ASSERT_TRUE(state);
    EXPECT_DOUBLE_EQ(state->x, 1.0);
    EXPECT_DOUBLE_EQ(state->y, -1.0);
    EXPECT_EQ(state->buttons_mask, (1u << 0) | (1u << 11));
    EXPECT_EQ(state->pov, 4500u);
    EXPECT_FALSE(state->x_adj);

    pad.set_axis(0, 0);  // SDL's centre is 32768 of 0..65535: just right of the middle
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

TEST(JoystickManager, PollWithoutIdOrUnknownIdGivesNothing) {
    JoystickManager manager;
    EXPECT_FALSE(manager.poll(std::nullopt));
    EXPECT_FALSE(manager.poll(-1));
    EXPECT_FALSE(manager.poll(1000));
}

TEST(JoystickManager, UnlistedDeviceIsReadWithTheFullRange) {
    VirtualPad pad("Zorodiv Unlisted Pad");
    const auto count = static_cast<int>(platform::joyGetNumDevs());
    JoystickManager manager;  // fresh: its caps cache is empty
    pad.set_axis(0, -32768);
    pad.set_axis(1, 32767);
    const std::optional<InputState> state = manager.poll(count - 1);
    ASSERT_TRUE(state);
    EXPECT_DOUBLE_EQ(state->x, -1.0);
    EXPECT_DOUBLE_EQ(state->y, 1.0);
}

TEST(JoystickPlatform, RejectsWrongStructureSizes) {
    VirtualPad pad("Zorodiv Size Pad");
    const std::uint32_t id = platform::joyGetNumDevs() - 1;
    platform::JOYCAPSW caps{};
    EXPECT_NE(platform::joyGetDevCapsW(id, &caps, 100), platform::JOYERR_NOERROR);
    EXPECT_EQ(platform::joyGetDevCapsW(id, &caps, sizeof caps), platform::JOYERR_NOERROR);
    platform::JOYINFOEX info{};
    info.dwSize = 40;
    EXPECT_NE(platform::joyGetPosEx(id, &info), platform::JOYERR_NOERROR);
    info.dwSize = sizeof info;
    info.dwFlags = platform::JOY_RETURNALL;
    EXPECT_EQ(platform::joyGetPosEx(id, &info), platform::JOYERR_NOERROR);
}

TEST(JoystickManager, NormalizeAxis) {
    struct Case {
        std::int64_t value, low, high;
        double expected;
    };
    const Case cases[] = {
        {0, 0, 65535, -1.0},
        {65535, 0, 65535, 1.0},
        {32767, 0, 65535, -0.5 / 32767.5},
        {32768, 0, 65535, 0.5 / 32767.5},
        {-100, 0, 65535, -1.0},  // below the range
        {70000, 0, 65535, 1.0},  // above the range
        {5, 5, 5, -1.0},         // empty range: span 1
        {6, 5, 5, 1.0},
        {100, 100, 50, -1.0},  // reversed range: span 1
        {101, 100, 50, 1.0},
        {4294967295, 0, 4294967295, 1.0},  // no unsigned wrap-around
        {0, 4294967295, 0, -1.0},
        {2147483648, 0, 4294967295, 0.5 / 2147483647.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(JoystickManager::_normalize_axis(c.value, c.low, c.high), c.expected)
            << c.value << " in " << c.low << ".." << c.high;
    }
}

TEST(JoystickText, NameFieldConversions) {
    char16_t field[platform::MAXPNAMELEN];
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"Pad", u"Pad"},
        {"Man\xC3\xA9tte \xE2\x98\x85", u"Man\u00e9tte \u2605"},
        {"\xF0\x9F\x8E\xAE pad", u"\U0001F3AE pad"},
        {"bad \xFF byte", u"bad \uFFFD byte"},
        {std::string(40, 'x'), std::u16string(31, u'x')},
        // 30 units, then a character needing a surrogate pair that would not fit whole.
        {std::string(30, 'x') + "\xF0\x9F\x8E\xAE", std::u16string(30, u'x')},
    };
    for (const Case& c : cases) {
        platform::utf8_to_utf16_field(c.utf8, field, platform::MAXPNAMELEN);
        EXPECT_EQ(std::u16string(field), c.utf16) << c.utf8;
    }
    const char16_t name[] = u"Man\u00e9tte \U0001F3AE";
    EXPECT_EQ(platform::utf16_field_to_utf8(name, platform::MAXPNAMELEN), "Man\xC3\xA9tte \xF0\x9F\x8E\xAE");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(platform::utf16_field_to_utf8(lone, 4),
              "a\xEF\xBF\xBD"
              "b");
    const char16_t unterminated[] = {u'a', u'b'};
    EXPECT_EQ(platform::utf16_field_to_utf8(unterminated, 2), "ab");
}

}  // namespace
}  // namespace zorodiv
