/*
 * Turns frame delays into what to show at a given time. A stated duration first becomes a bounded
 * whole number of milliseconds. Lists of such delays then drive either a stateless loop computed
 * from the clock, or a play-once animation that moves on only when advance() is called.
 */
#include "media/media_timing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorodiv {

int media_frame_delay(std::optional<double> stated_ms, int minimum_ms) {
    const double stated = stated_ms.value_or(DEFAULT_MEDIA_DELAY_MS);
    // NaN and durations beyond int (a corrupt file) count as no duration and as the longest.
    if (std::isnan(stated)) {
        return std::max(DEFAULT_MEDIA_DELAY_MS, minimum_ms);
    }
    // The clamp comes before the cast because converting a double beyond int's range is undefined;
    // 33.9 becomes 33, and infinity the largest int.
    const double whole =
        std::trunc(std::clamp(stated, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
    return std::max(static_cast<int>(whole), minimum_ms);
}

std::optional<std::size_t> looping_frame_index(std::span<const int> delays, std::size_t frame_count,
                                               std::int64_t now_ms) {
    if (frame_count == 0) {
        return std::nullopt;
    }
    std::int64_t total = 0;
    for (const int delay : delays) {
        total += delay;
    }
    if (total <= 0) {
        return 0;
    }
    // A cursor in [0, total) also for a clock before the epoch.
    const std::int64_t cursor = ((now_ms % total) + total) % total;
    std::int64_t running = 0;
    const std::size_t count = std::min(delays.size(), frame_count);
    for (std::size_t i = 0; i < count; ++i) {
        running += delays[i];
        // With delays 100 and 50, cursor 99 gives frame 0 and cursor 100 gives frame 1; a zero
        // delay is passed over.
        if (running > cursor) {
            return i;
        }
    }
    // Reached when there are more delays than frames, as the surplus still counts in the total.
    return frame_count - 1;
}

void PreviewPlayback::play_preview_once(std::size_t frame_count, double now) {
    if (frame_count == 0) {
        return;
    }
    playing_ = true;
    frame_index_ = 0;
    frame_started_at_ = now;
}

void PreviewPlayback::reset_preview_playback() {
    playing_ = false;
    frame_index_ = 0;
    frame_started_at_ = 0.0;
}

void PreviewPlayback::advance(std::span<const int> delays, double now) {
    if (!playing_ || delays.empty()) {
        return;
    }
    if (frame_started_at_ == 0.0) {
        frame_started_at_ = now;
    }
    const int delay = delays[std::min(frame_index_, delays.size() - 1)];
    if ((now - frame_started_at_) * 1000.0 >= delay) {
        ++frame_index_;
        // Counting from now, not from the due time, means a late drawing prolongs a frame and
        // skips none.
        frame_started_at_ = now;
    }
    if (frame_index_ >= delays.size()) {
        reset_preview_playback();
    }
}

}  // namespace zorodiv
