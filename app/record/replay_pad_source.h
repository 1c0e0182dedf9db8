#pragma once
// A recording played back as a pad: the system's devices as they are, plus one device named
// "Replay: NAME" whose state comes from the recording by the time since it started playing.
// The program reads it like any pad, so its highlights, input history, APM and trainer react
// as they did when it was recorded.
#include "platform/pad_source.h"
#include "record/recording.h"

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zorodiv::record {

class ReplayPadSource : public platform::PadSource {
public:
    using Clock = std::function<double()>;  // seconds; only differences matter
    // Replay devices' instances count up from here, far above any system's.
    // The operations may be called from the thread that polls the pads and from the one that
    // starts and stops replays.
    static constexpr std::uint32_t FIRST_INSTANCE = 0xF0000000u;
    // The replay device's raw axis range: wide enough that the stick reads back as recorded.
    static constexpr std::int64_t AXIS_HALF_RANGE = std::int64_t{1} << 52;
    inline static const std::string NAME_PREFIX = "Replay: ";

    // `inner` (the system's source) and `clock` must outlive this source.
    explicit ReplayPadSource(platform::PadSource& inner, Clock clock);

    // Plays `recording` as "Replay: NAME" (cut to a pad name's length), from the device's first
    // read on; `speed` 1 is as recorded, 0.5 half as fast. Once played through, a replay that
    // does not loop holds nothing pressed and is finished(). A replay already playing goes.
    void play(Recording recording, const std::string& name, double speed, bool loop);
    void stop();
    bool playing() const;
    bool finished() const;
    // The replay device's id in the last list, when it was listed.
    std::optional<int> device_id() const;
    std::string device_name() const;
    // The buttons a control had when recorded are pressed as the bits `mapping` gives the same
    // controls now (a recording made with another calibration lights the same controls).
    void set_target_mapping(const ButtonMap& mapping);

    std::vector<platform::PadInfo> list_devices() override;
    std::optional<platform::PadState> read_state(int id) override;
    std::vector<platform::PadEvent> take_device_events() override;
    // The replay device has none: it is read on a timer.
    std::string input_node(int id) override;

    // The state the recording holds `ms` milliseconds after its start (released before the
    // first poll); for tests and the reader's checks.
    static platform::PadState state_at(const Recording& recording, double ms);

private:
    std::uint32_t instance() const { return FIRST_INSTANCE + serial_; }
    std::uint32_t remap(std::uint32_t buttons) const;
    void stop_locked();
    // The replay device's state now (the lock held).
    platform::PadState replay_state();
    void remap_to(const ButtonMap& mapping);

    mutable std::mutex mutex_;

    platform::PadSource* inner_;
    Clock clock_;
    std::optional<Recording> recording_;
    std::string name_;
    double speed_ = 1.0;
    bool loop_ = false;
    bool finished_ = false;
    std::optional<double> started_;
    std::uint32_t serial_ = 0;
    std::optional<int> listed_id_;
    std::vector<platform::PadEvent> events_;
    // For each recorded button bit, the bits it presses now.
    std::array<std::uint32_t, platform::MAX_PAD_BUTTONS> remap_{};
};

}  // namespace zorodiv::record
