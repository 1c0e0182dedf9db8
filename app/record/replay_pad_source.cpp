/*
 * Adds one replayed recording to the device list, reads and events of an inner pad source. play()
 * queues an added event, list_devices() then gives the replay an id, and only from there on does
 * read_state() with that id reach the recording; the first such read starts its time. mutex_
 * guards the replay's state, and the inner source is called outside it, so a slow system read does
 * not hold up play() or stop().
 */
#include "record/replay_pad_source.h"

#include "platform/unicode.h"

#include <algorithm>
#include <cmath>

namespace zorodiv::record {
namespace {

// `text` cut to at most MAX_PAD_NAME_UNITS UTF-16 units, malformed bytes replaced.
std::string pad_name(std::string_view text) {
    std::string name;
    std::size_t units = 0;
    // next_utf8 moves `pos` on, as nothing else in the loop does. The units are counted before the
    // append, so a character above 0xFFFF, which takes two, is dropped whole when only one is
    // left.
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = platform::next_utf8(text, pos).value_or(platform::REPLACEMENT_CHARACTER);
        units += c > 0xFFFF ? 2 : 1;
        if (units > platform::MAX_PAD_NAME_UNITS) break;
        platform::append_utf8(name, c);
    }
    return name;
}

// The clamp keeps the product within 2^52 either way, where a double holds every whole number
// exactly; 0.5 becomes 2^51.
std::int64_t raw_axis(double value) {
    return std::llround(std::clamp(value, -1.0, 1.0) * static_cast<double>(ReplayPadSource::AXIS_HALF_RANGE));
}

}  // namespace

ReplayPadSource::ReplayPadSource(platform::PadSource& inner, Clock clock)
    : inner_(&inner), clock_(std::move(clock)) {
    remap_to({});
}

bool ReplayPadSource::playing() const {
    const std::lock_guard lock(mutex_);
    return recording_.has_value();
}

bool ReplayPadSource::finished() const {
    const std::lock_guard lock(mutex_);
    return finished_;
}

std::optional<int> ReplayPadSource::device_id() const {
    const std::lock_guard lock(mutex_);
    return listed_id_;
}

std::string ReplayPadSource::device_name() const {
    const std::lock_guard lock(mutex_);
    return name_;
}

void ReplayPadSource::play(Recording recording, const std::string& name, double speed, bool loop) {
    const std::lock_guard lock(mutex_);
    // The old replay's removal is queued before serial_ moves on, since stop_locked() takes the
    // instance from it: a second play() removes 0xF0000001 and adds 0xF0000002.
    if (recording_) stop_locked();
    ++serial_;
    recording_ = std::move(recording);
    name_ = pad_name(NAME_PREFIX + name);
    speed_ = speed > 0.0 ? speed : 1.0;
    loop_ = loop;
    finished_ = false;
    started_.reset();
    // This goes back to the recording's own mapping, so set_target_mapping() has to be called
    // after play() to affect this replay.
    remap_to(recording_->header.mapping);
    events_.push_back({platform::PadEvent::Change::added, instance(), name_});
}

void ReplayPadSource::stop() {
    const std::lock_guard lock(mutex_);
    stop_locked();
}

// Needs the lock held; play() calls this and not stop() because one thread cannot lock a
// std::mutex twice.
void ReplayPadSource::stop_locked() {
    if (!recording_) return;
    events_.push_back({platform::PadEvent::Change::removed, instance(), name_});
    recording_.reset();
    listed_id_.reset();
    finished_ = false;
}

void ReplayPadSource::set_target_mapping(const ButtonMap& mapping) {
    const std::lock_guard lock(mutex_);
    remap_to(mapping);
}

// Bits outside the recorded mapping keep pressing themselves. With {"a":0,"b":1} recorded and
// {"a":2} now, remap_[0] becomes 4 and remap_[1] becomes 0.
void ReplayPadSource::remap_to(const ButtonMap& mapping) {
    for (int bit = 0; bit < platform::MAX_PAD_BUTTONS; ++bit) remap_[bit] = 1u << bit;
    if (!recording_) return;
    const auto bit = [](int button) { return button >= 0 && button < platform::MAX_PAD_BUTTONS; };
    for (const auto& entry : recording_->header.mapping) {
        if (bit(entry.second)) remap_[entry.second] = 0;  // a control the mapping does not have presses nothing
    }
    // All clearing is done before this pass adds bits, so two controls recorded on one button both
    // contribute.
    for (const auto& [control, recorded] : recording_->header.mapping) {
        if (!bit(recorded)) continue;
        for (const auto& [now_control, now_button] : mapping) {
            if (now_control == control && bit(now_button))
                remap_[recorded] |= 1u << now_button;
        }
    }
}

std::uint32_t ReplayPadSource::remap(std::uint32_t buttons) const {
    std::uint32_t out = 0;
    for (int bit = 0; bit < platform::MAX_PAD_BUTTONS; ++bit) {
        if (buttons & (1u << bit)) out |= remap_[bit];
    }
    return out;
}

std::vector<platform::PadInfo> ReplayPadSource::list_devices() {
    std::vector<platform::PadInfo> devices = inner_->list_devices();
    const std::lock_guard lock(mutex_);
    listed_id_.reset();
    if (!recording_) return devices;
    platform::PadInfo replay;
    replay.id = devices.empty() ? 0 : devices.back().id + 1;
    replay.instance = instance();
    replay.name = name_;
    replay.buttons = platform::MAX_PAD_BUTTONS;
    replay.axes = 2;
    replay.hats = 1;
    replay.axis_ranges.fill({-AXIS_HALF_RANGE, AXIS_HALF_RANGE});
    listed_id_ = replay.id;
    devices.push_back(std::move(replay));
    return devices;
}

platform::PadState ReplayPadSource::state_at(const Recording& recording, double ms) {
    platform::PadState state;
    state.axes.fill(0);
    // The last poll at or before `ms`.
    const auto after = std::upper_bound(recording.polls.begin(), recording.polls.end(), ms,
                                        [](double t, const RecordedPoll& poll) { return t < static_cast<double>(poll.ms); });
    // `after` is the first poll later than `ms`: with polls at 0, 80 and 200, 80.5 finds the one
    // at 200 and so yields the state of 80.
    if (after == recording.polls.begin()) return state;
    const RecordedPoll& poll = *std::prev(after);
    state.axes[0] = raw_axis(poll.x);
    state.axes[1] = raw_axis(poll.y);
    state.buttons = poll.buttons;
    state.pov = poll.hat;
    return state;
}

std::optional<platform::PadState> ReplayPadSource::read_state(int id) {
    {
        const std::lock_guard lock(mutex_);
        if (recording_ && listed_id_ && id == *listed_id_) return replay_state();
    }
    return inner_->read_state(id);
}

std::string ReplayPadSource::input_node(int id) {
    {
        const std::lock_guard lock(mutex_);
        if (recording_ && listed_id_ && id == *listed_id_) return {};
    }
    return inner_->input_node(id);
}

platform::PadState ReplayPadSource::replay_state() {
    const double now = clock_();
    if (!started_) started_ = now;
    // Half a millisecond of slack for the clock's rounding: a poll recorded at 80 ms plays at 80.
    double ms = (now - *started_) * 1000.0 * speed_ + 0.5;
    const double length = recording_->polls.empty()
                              ? 0.0
                              : static_cast<double>(recording_->polls.back().ms + recording_->header.poll_ms);
    // A last poll at 200 and a poll_ms of 16 give a length of 216, so a loop reads 230.5 as 14.5.
    // An empty recording has length 0 and finishes at its first read even when looping, which also
    // keeps a zero divisor from fmod.
    if (loop_ && length > 0.0) {
        ms = std::fmod(ms, length);
    } else if (ms >= length) {
        finished_ = true;
        platform::PadState released;
        released.axes.fill(0);
        return released;
    }
    platform::PadState state = state_at(*recording_, ms);
    state.buttons = remap(state.buttons);
    return state;
}

std::vector<platform::PadEvent> ReplayPadSource::take_device_events() {
    std::vector<platform::PadEvent> events = inner_->take_device_events();
    const std::lock_guard lock(mutex_);
    events.insert(events.end(), events_.begin(), events_.end());
    events_.clear();
    return events;
}

}  // namespace zorodiv::record
