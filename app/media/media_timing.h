#pragma once
// Timing of the trainer's move media, free of any GUI type: the display time of a frame, the
// frame of a looping animation at a moment of the wall clock, and the preview's play-once
// state.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zorodiv {

// Display time of a frame whose file states none.
inline constexpr int DEFAULT_MEDIA_DELAY_MS = 90;
// Shortest display time of a frame in the move rows and the gallery tiles.
inline constexpr int ROW_MEDIA_MIN_DELAY_MS = 60;
// Shortest display time of a frame in the preview's play-once animation.
inline constexpr int PREVIEW_MIN_DELAY_MS = 20;

// The display time of one frame in whole milliseconds: the stated duration (DEFAULT_MEDIA_DELAY_MS
// when none is stated), truncated toward zero and raised to minimum_ms.
int media_frame_delay(std::optional<double> stated_ms, int minimum_ms);

// Index of the frame that a looping animation shows at now_ms, a function of the clock alone:
// the cursor now_ms modulo the sum of the delays falls into the first frame whose running sum
// of delays exceeds it (the last frame when none does). The first frame when the delays sum to
// 0 or less; nullopt when frame_count is 0. Never an index at or past frame_count.
std::optional<std::size_t> looping_frame_index(std::span<const int> delays, std::size_t frame_count,
                                               std::int64_t now_ms);

// The preview's play-once animation: either stopped on the first frame, or playing through its
// frames once, each for its own delay, and then stopped on the first frame again.
class PreviewPlayback {
public:
    bool playing() const { return playing_; }
    std::size_t frame_index() const { return frame_index_; }
    // Wall-clock seconds at which the shown frame began; 0.0 before the first step.
    double frame_started_at() const { return frame_started_at_; }

    // Starts from the first frame at `now`; does nothing when there are no frames.
    void play_preview_once(std::size_t frame_count, double now);
    // Stops and returns to the first frame.
    void reset_preview_playback();

    // One step of a running animation, taken at each drawing of the preview (at most one frame
    // per call): a start time of 0.0 becomes `now`; once the shown frame's delay (the last
    // delay when the index has run past the list) has passed, the next frame starts at `now`;
    // passing the last frame stops the animation on the first frame. Nothing while stopped or
    // without delays.
    void advance(std::span<const int> delays, double now);

private:
    bool playing_ = false;
    std::size_t frame_index_ = 0;
    double frame_started_at_ = 0.0;
};

}  // namespace zorodiv
