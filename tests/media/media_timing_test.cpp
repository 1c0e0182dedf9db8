/*
 * Pins down how animated media is timed. media_frame_delay turns an optional stated delay into
 * whole milliseconds, looping_frame_index picks a frame from a running clock without keeping
 * state, and PreviewPlayback keeps state to play a sequence once. Playback has to be started with
 * play_preview_once before advance has frames to step through; its clock is in seconds while the
 * delays are in milliseconds.
 */
#include "media/media_timing.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zorodiv {
namespace {

TEST(MediaFrameDelay, StatedOrDefaultTruncatedAndRaisedToTheMinimum) {
    struct Case {
        std::optional<double> stated;
        int minimum;
        int expected;
    };
    // A missing delay becomes 90, but a stated 0 counts as a value and is only raised to the
    // minimum, 60 or 20. Fractions are cut, not rounded, so 99.9 gives 99, and a value too large
    // for int stops at its maximum.
    const Case cases[] = {
        {std::nullopt, ROW_MEDIA_MIN_DELAY_MS, 90}, {std::nullopt, PREVIEW_MIN_DELAY_MS, 90},
        {0.0, ROW_MEDIA_MIN_DELAY_MS, 60},          {0.0, PREVIEW_MIN_DELAY_MS, 20},
        {50.0, ROW_MEDIA_MIN_DELAY_MS, 60},         {50.0, PREVIEW_MIN_DELAY_MS, 50},
        {99.9, PREVIEW_MIN_DELAY_MS, 99},           {430.0, ROW_MEDIA_MIN_DELAY_MS, 430},
        {-5.0, PREVIEW_MIN_DELAY_MS, 20},           {1e12, 20, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(media_frame_delay(c.stated, c.minimum), c.expected)
            << "stated " << c.stated.value_or(-1) << " minimum " << c.minimum;
    }
}

TEST(LoopingFrameIndex, FollowsTheClockThroughTheDelays) {
    const std::vector<int> delays{100, 100, 200};  // total 400
    struct Case {
        std::int64_t now_ms;
        std::size_t expected;
    };
    // The cursor is the clock modulo the total, and a frame ends just before its boundary: 1000
    // leaves 200, which already belongs to frame 2. Negative clocks wrap backwards, so -1 means
    // cursor 399, where a plain C++ remainder would stay at -1.
    const Case cases[] = {
        {0, 0},    {99, 0}, {100, 1},  {1250, 0}, {999, 1}, {1000, 2}, {1399, 1},  // cursor 199
        {1599, 2},                                                                 // cursor 399
        {1600, 0}, {-1, 2}, {-400, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(looping_frame_index(delays, 3, c.now_ms), c.expected) << "at " << c.now_ms;
    }
}

TEST(LoopingFrameIndex, EdgeCases) {
    EXPECT_EQ(looping_frame_index({}, 0, 500), std::nullopt);
    EXPECT_EQ(looping_frame_index(std::vector<int>{0, 0}, 2, 500), 0U);  // zero total
    // More delays than frames: the walk stops at the frames, then shows the last one.
    EXPECT_EQ(looping_frame_index(std::vector<int>{100, 100, 200}, 2, 250), 1U);
}

TEST(PreviewPlayback, PlaysEveryFrameForItsDelayThenStopsOnTheFirst) {
    const std::vector<int> delays{50, 20, 100};
    PreviewPlayback playback;
    playback.play_preview_once(delays.size(), 10.0);
    ASSERT_TRUE(playback.playing());
    EXPECT_EQ(playback.frame_index(), 0U);
    EXPECT_DOUBLE_EQ(playback.frame_started_at(), 10.0);

    struct Step {
        double now;
        bool playing;
        std::size_t index;
    };
    // Each frame is timed from the call that showed it, not from the moment it was due. Frame 2
    // appears at 10.075, so 10.170 is 95 ms in; counted from 10.070 it would already be about 100
    // ms.
    const Step steps[] = {
        {10.030, true, 0},   // 30 ms < 50
        {10.050, true, 1},   // 50 ms reached
        {10.060, true, 1},   // 10 ms < 20
        {10.075, true, 2},   // 25 ms >= 20
        {10.170, true, 2},   // 95 ms < 100
        {10.180, false, 0},  // past the last frame: stopped on the first
        {20.000, false, 0},  // stays stopped
    };
    for (const Step& s : steps) {
        playback.advance(delays, s.now);
        EXPECT_EQ(playback.playing(), s.playing) << "at " << s.now;
        EXPECT_EQ(playback.frame_index(), s.index) << "at " << s.now;
    }
    EXPECT_DOUBLE_EQ(playback.frame_started_at(), 0.0);
}

TEST(PreviewPlayback, StepsAtMostOneFramePerCallAndRestartsTheClock) {
    const std::vector<int> delays{20, 20, 20};
    PreviewPlayback playback;
    playback.play_preview_once(delays.size(), 5.0);
    playback.advance(delays, 9.0);  // four seconds late: still one frame only
    EXPECT_EQ(playback.frame_index(), 1U);
    EXPECT_DOUBLE_EQ(playback.frame_started_at(), 9.0);
}

TEST(PreviewPlayback, NoFramesNeverStartsAndResetStops) {
    PreviewPlayback playback;
    playback.play_preview_once(0, 5.0);
    EXPECT_FALSE(playback.playing());
    EXPECT_DOUBLE_EQ(playback.frame_started_at(), 0.0);

    playback.play_preview_once(3, 5.0);
    // Moves to frame 1 with start time 5.5, so the reset below has a non-zero index and a non-zero
    // start to clear.
    playback.advance(std::vector<int>{20, 20, 20}, 5.5);
    playback.reset_preview_playback();
    EXPECT_FALSE(playback.playing());
    EXPECT_EQ(playback.frame_index(), 0U);
    EXPECT_DOUBLE_EQ(playback.frame_started_at(), 0.0);
}

}  // namespace
}  // namespace zorodiv
