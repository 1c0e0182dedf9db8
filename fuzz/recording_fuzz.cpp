// Any bytes as a recording file: reading never fails or hangs; what is read is sane (frames
// ascending, times in order, axes within -1..1, a hat that points somewhere or nowhere), writes
// back to lines that read the same, exports to CSV and plays as a replay device.
#include "fuzz/fuzz_support.h"
#include "record/csv_export.h"
#include "record/recording.h"
#include "record/replay_pad_source.h"

#include <algorithm>
#include <cmath>

namespace {

// With no device, state or event coming from here, the one device expected from the replay further
// down can only be the replay's own.
class NoPads : public zorodiv::platform::PadSource {
public:
    std::vector<zorodiv::platform::PadInfo> list_devices() override { return {}; }
    std::optional<zorodiv::platform::PadState> read_state(int) override { return std::nullopt; }
    std::vector<zorodiv::platform::PadEvent> take_device_events() override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorodiv;
    using namespace zorodiv::record;
    const auto& dir = fuzz::scratch();
    fuzz::write_bytes(dir / "take.jsonl", data, size);
    const RecordingRead read = read_recording(dir / "take.jsonl");
    // Exactly one of the two must be set. A recording with an empty problem compares true with
    // false and passes; a recording that also has a problem text compares true with true and
    // fails.
    if (read.recording.has_value() == !read.problem.empty()) fuzz::fail("neither a recording nor a problem, or both");
    if (!read.recording) return 0;
    const Recording& recording = *read.recording;

    const RecordedPoll* previous = nullptr;
    for (const RecordedPoll& poll : recording.polls) {
        // Frames must rise strictly while times may repeat: frame 5 after frame 5 fails, but 16 ms
        // after 16 ms passes.
        if (previous && (poll.frame <= previous->frame || poll.ms < previous->ms)) fuzz::fail("polls out of order");
        // Written as a negated "within range" so that NaN is caught too: a comparison with NaN is
        // false, and the negation turns that into a failure.
        if (!(std::abs(poll.x) <= 1.0 && std::abs(poll.y) <= 1.0)) fuzz::fail("an axis beyond -1..1");
        if (poll.hat >= 36000 && poll.hat != platform::JOY_POVCENTERED) fuzz::fail("a hat beyond a full turn");
        previous = &poll;
    }

    std::string again = header_line(recording.header);
    for (const RecordedPoll& poll : recording.polls) again += poll_line(poll);
    // A note is tolerated on the first read, whose input is arbitrary, but not here, where the
    // text comes from the writer.
    const RecordingRead reread = parse_recording(again);
    if (!reread.recording || !reread.note.empty()) fuzz::fail("what the writer writes does not read back");
    if (!(*reread.recording == recording)) fuzz::fail("the recording changed on its way through the writer");

    const std::string csv = export_csv(recording, std::nullopt);
    // One line beyond the polls is allowed, so three polls permit at most four newlines.
    if (static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')) > recording.polls.size() + 1)
        fuzz::fail("more CSV rows than polls");

    NoPads none;
    double now = 0.0;
    // The clock captures now by reference, so now must outlive the replay, and assigning to it in
    // the loop below is what moves the replay's time.
    ReplayPadSource replay(none, [&] { return now; });
    replay.play(recording, "fuzz", 0.5, true);
    const auto devices = replay.list_devices();
    if (devices.size() != 1 || !replay.device_id()) fuzz::fail("the replay is not listed");
    for (now = 0.0; now < 2.0; now += 0.25) {
        if (!replay.read_state(*replay.device_id())) fuzz::fail("the replay does not answer");
    }
    return 0;
}
