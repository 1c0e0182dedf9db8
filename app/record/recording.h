#pragma once
// Recordings of a pad: what the main loop read from the selected device, kept as JSON lines so
// that an attempt can be played back, compared and shared.
//
// The first line names the format and its version, the profile, the device, the mapping and the
// poll rate; every further line is one poll whose input differed from the poll before it:
//   {"format":"zorodiv-recording","version":1,"profile":"genesis","device":"Pad","mapping":{"a":0},"poll_ms":16}
//   {"frame":0,"ms":0,"axes":[0.0,0.0],"buttons":0,"hat":65535}
// The axes are the stick as the program reads it (-1..1, before drift correction).
#include "input/input_state.h"
#include "model/profile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorodiv::record {

inline constexpr std::string_view FORMAT_NAME = "zorodiv-recording";
inline constexpr int FORMAT_VERSION = 1;
inline constexpr std::string_view FILE_EXTENSION = ".jsonl";
// Where recordings go in the data folder unless the user names a file.
inline constexpr std::string_view RECORDINGS_DIR = "recordings";

// What the reader takes at most: larger files, longer lines and numbers beyond these are not
// ours (or not sane), and are refused before they cost memory or time.
inline constexpr std::uintmax_t MAX_FILE_BYTES = 32 * 1024 * 1024;
inline constexpr std::size_t MAX_LINE_BYTES = 4096;
inline constexpr std::int64_t MAX_FRAME = 1'000'000'000;
inline constexpr std::int64_t MAX_TIME_MS = 7LL * 24 * 3600 * 1000;  // a week
inline constexpr int MAX_POLL_MS = 1000;
inline constexpr std::size_t MAX_MAPPING_ENTRIES = 64;
inline constexpr std::size_t MAX_NAME_BYTES = 256;

struct RecordingHeader {
    std::string profile;  // the profile key
    std::string device;   // the device's name
    ButtonMap mapping;    // the effective mapping while recording
    int poll_ms = 16;
    bool operator==(const RecordingHeader&) const = default;
};

struct RecordedPoll {
    std::int64_t frame = 0;  // main-loop rounds since the recording started
    std::int64_t ms = 0;     // milliseconds since the recording started
    double x = 0.0;
    double y = 0.0;
    std::uint32_t buttons = 0;
    std::uint32_t hat = platform::JOY_POVCENTERED;

    InputState state() const;
    bool operator==(const RecordedPoll&) const = default;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedPoll> polls;  // frames and times ascending
    bool operator==(const Recording&) const = default;
};

// What reading a recording gave: the recording, or why there is none. A file cut off midway
// (a crash while recording) is read up to its last whole line, and `note` says so.
struct RecordingRead {
    std::optional<Recording> recording;
    Message problem;  // a phrase for a message: "not a recording of this program"
    Message note;     // "the recording is cut off after line 12; it was read up to there"
};

// The text of a recording file, never throwing; the rules are those of read_recording.
RecordingRead parse_recording(std::string_view text);
// Reads a recording: only a regular file (or a link to one) of at most MAX_FILE_BYTES is
// opened, so a named pipe or a device is refused without blocking.
RecordingRead read_recording(const std::filesystem::path& path);

// The lines of a file, as the writer writes them.
std::string header_line(const RecordingHeader& header);
std::string poll_line(const RecordedPoll& poll);

// "2026-12-15_00-30-12.jsonl" for the given local time.
std::string default_file_name(std::int64_t seconds_since_epoch);

// Writes one recording: the header at once, then a line for every poll that differs from the
// one before, flushed at least once a second (and when the writer ends), so a file cut off by
// a crash holds everything up to a second before it.
class RecordingWriter {
public:
    using Clock = std::function<double()>;  // seconds; only differences matter

    // Opens `path` for writing: a new file, or a recording of ours that it replaces. A named
    // pipe, a device, a folder, or a file that is not a recording is refused and left alone.
    // On failure returns nullptr with why in `problem`.
    static std::unique_ptr<RecordingWriter> open(const std::filesystem::path& path, const RecordingHeader& header,
                                                 Clock clock, Message& problem);
    // A new file named by the date and time in `folder` (made when missing).
    static std::unique_ptr<RecordingWriter> open_in(const std::filesystem::path& folder,
                                                    const RecordingHeader& header, Clock clock,
                                                    Message& problem);
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // One main-loop poll: nullopt when the device did not answer (nothing is written, the
    // frame still counts). Returns false once a write has failed (see problem()).
    bool take(const std::optional<InputState>& state);
    // Writes what is buffered; false when it could not.
    bool flush();

    const std::filesystem::path& path() const { return path_; }
    std::int64_t polls_written() const { return written_; }
    const Message& problem() const { return problem_; }

private:
    RecordingWriter(std::filesystem::path path, std::FILE* file, Clock clock);
    bool write(const std::string& line);

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    Clock clock_;
    std::optional<double> started_;
    double flushed_at_ = 0.0;
    std::int64_t frame_ = 0;
    std::int64_t written_ = 0;
    std::optional<RecordedPoll> last_;
    Message problem_;
};

}  // namespace zorodiv::record
