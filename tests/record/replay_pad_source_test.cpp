// The replay device: listed after the system's pads, read from the recording by the time since
// it started, at full or half speed, once or looping; the recorded buttons follow the controls.
#include "record/replay_pad_source.h"

#include <gtest/gtest.h>

namespace zorodiv::record {
namespace {

// A system with one pad that always reads the same.
class OnePad : public platform::PadSource {
public:
    std::vector<platform::PadInfo> list_devices() override {
        platform::PadInfo info;
        info.id = 0;
        info.instance = 7;
        info.name = "Real Pad";
        return {info};
    }
    std::optional<platform::PadState> read_state(int id) override {
        if (id != 0) return std::nullopt;
        platform::PadState state;
        state.buttons = 0x80;
        return state;
    }
    std::vector<platform::PadEvent> take_device_events() override { return {}; }
};

// Released, then down at 32 ms, then down + "a" (bit 0) at 64 ms; 16 ms polls.
Recording three_steps() {
    return {{"genesis", "Pad", {{"a", 0}, {"b", 1}}, 16},
            {{0, 0, 0, 0, 0, 65535}, {2, 32, 0, 1, 0, 65535}, {4, 64, 0, 1, 1, 65535}}};
}

class ReplayTest : public ::testing::Test {
protected:
    // Reads the replay device at the given milliseconds after its first read.
    std::vector<std::uint32_t> buttons_at(const std::vector<double>& times) {
        std::vector<std::uint32_t> out;
        for (const double ms : times) {
            now = 50.0 + ms / 1000.0;
            out.push_back(source.read_state(*source.device_id())->buttons);
        }
        return out;
    }

    OnePad system;
    double now = 50.0;
    ReplayPadSource source{system, [this] { return now; }};
};

TEST_F(ReplayTest, ListsTheReplayAfterTheSystemsPadsAndTellsItComingAndGoing) {
    EXPECT_EQ(source.list_devices().size(), 1u);
    source.play(three_steps(), "a very long name for a recording file", 1.0, false);
    const auto devices = source.list_devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[1].id, 1);
    EXPECT_EQ(devices[1].name, "Replay: a very long name for a ");  // a pad name's 31 units
    EXPECT_EQ(source.device_id(), 1);
    EXPECT_EQ(source.read_state(0)->buttons, 0x80u) << "the system's pad reads as before";
    source.stop();
    EXPECT_EQ(source.list_devices().size(), 1u);
    const auto events = source.take_device_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].change, platform::PadEvent::Change::added);
    EXPECT_EQ(events[1].change, platform::PadEvent::Change::removed);
    EXPECT_EQ(events[0].instance, events[1].instance);
    EXPECT_GE(events[0].instance, ReplayPadSource::FIRST_INSTANCE);
}

TEST_F(ReplayTest, PlaysByTimeOnceOrLoopingAtFullOrHalfSpeed) {
    source.play(three_steps(), "t", 1.0, false);
    source.list_devices();
    // The stick reads back as recorded through the device's axis range.
    now = 50.0;
    const auto first = source.read_state(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->axes[1], 0);
    EXPECT_EQ(buttons_at({0, 16, 32, 63, 64, 79}), (std::vector<std::uint32_t>{0, 0, 0, 0, 1, 1}));
    now = 50.032;
    EXPECT_EQ(source.read_state(1)->axes[1], ReplayPadSource::AXIS_HALF_RANGE);
    EXPECT_FALSE(source.finished());
    // Past the last poll's frame nothing is held.
    EXPECT_EQ(buttons_at({80, 500}), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_TRUE(source.finished());

    source.play(three_steps(), "t", 0.5, false);
    source.list_devices();
    EXPECT_EQ(buttons_at({0, 64, 125, 128}), (std::vector<std::uint32_t>{0, 0, 0, 1}));

    source.play(three_steps(), "t", 1.0, true);
    source.list_devices();
    EXPECT_EQ(buttons_at({0, 64, 80, 144, 160 + 64}), (std::vector<std::uint32_t>{0, 1, 0, 1, 1}));
    EXPECT_FALSE(source.finished());
}

// Recorded with "a" on button 0; the replay device's mapping has "a" on button 4 and no "b".
TEST_F(ReplayTest, RecordedButtonsPressTheSameControlsUnderAnotherMapping) {
    Recording recording = three_steps();
    recording.polls.back().buttons = 0b1011;  // a, b and an unmapped button 3
    source.play(recording, "t", 1.0, false);
    source.list_devices();
    source.set_target_mapping({{"a", 4}, {"c", 1}});
    EXPECT_EQ(buttons_at({0, 64}), (std::vector<std::uint32_t>{0, (1u << 4) | (1u << 3)}));
}

}  // namespace
}  // namespace zorodiv::record
