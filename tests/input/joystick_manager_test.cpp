// The pad source and the manager without any device attached, and the conversions of name
// fields: the parts that need no virtual pad, so they also run on Windows (winmm).
#include "input/joystick_manager.h"
#include "platform/joystick_text.h"
#include "platform/pad_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zorodiv {
namespace {

TEST(JoystickPlatform, WithoutDevicesEveryIdFailsAndNothingIsListed) {
    JoystickManager manager;
    if (!manager.list_devices().empty()) GTEST_SKIP() << "a game controller is attached";
    // Windows keeps 16 joystick slots whether or not anything is plugged in; none answers.
    platform::PadSource& source = platform::system_pad_source();
    for (int id = 0; id <= 32; ++id) {
        EXPECT_FALSE(source.read_state(id)) << id;
        EXPECT_FALSE(manager.poll(id)) << id;
        EXPECT_EQ(manager.cached_device(id), nullptr) << id;
    }
    EXPECT_TRUE(source.take_device_events().empty());
}

TEST(JoystickManager, PollWithoutIdOrUnknownIdGivesNothing) {
    JoystickManager manager;
    EXPECT_FALSE(manager.poll(std::nullopt));
    EXPECT_FALSE(manager.poll(-1));
    EXPECT_FALSE(manager.poll(1000));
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
    char16_t field[platform::MAX_PAD_NAME_UNITS + 1];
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
        platform::utf8_to_utf16_field(c.utf8, field, platform::MAX_PAD_NAME_UNITS + 1);
        EXPECT_EQ(std::u16string(field), c.utf16) << c.utf8;
    }
    const char16_t name[] = u"Man\u00e9tte \U0001F3AE";
    EXPECT_EQ(platform::utf16_field_to_utf8(name, platform::MAX_PAD_NAME_UNITS + 1),
              "Man\xC3\xA9tte \xF0\x9F\x8E\xAE");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(platform::utf16_field_to_utf8(lone, 4),
              "a\xEF\xBF\xBD"
              "b");
    const char16_t unterminated[] = {u'a', u'b'};
    EXPECT_EQ(platform::utf16_field_to_utf8(unterminated, 2), "ab");
}

}  // namespace
}  // namespace zorodiv
