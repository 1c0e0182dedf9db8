/*
 * Reads and writes recordings as text with one JSON object a line: a header, then a poll for each
 * change of input. Reading checks a line before accepting it, so in a parsed Recording the frames
 * rise and the values lie in range. Writing goes through RecordingWriter: its open functions
 * obtain the file and put the header on it, and take is then called once per poll. Problems travel
 * as Message values, an empty one meaning success.
 */
#include "record/recording.h"

#include "model/json_file.h"
#include "model/local_time.h"
#include "platform/translatable.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorodiv::record {
namespace {

// A whole number within low..high, or nullopt (a real, text, or a number beyond the range).
std::optional<std::int64_t> whole(const Json& value, std::int64_t low, std::int64_t high) {
    std::int64_t number = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // Values from 2^63 up would turn negative in the cast below and could then pass the test
        // against high.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        number = static_cast<std::int64_t>(u);
    } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
    } else {
        return std::nullopt;
    }
    if (number < low || number > high) return std::nullopt;
    return number;
}

// The pointer leads into object and is valid only while that lives unchanged.
const Json* member(const Json& object, const char* name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// open_in compares a problem with this very message to tell a taken name from a real failure, so
// both sides must get it from here.
Message file_exists() {
    return ZORODIV_MESSAGE("zorodiv::Recording", "a file of that name exists");
}

// A failed write, with the system's words for it.
Message cannot_write(std::string system) {
    return ZORODIV_MESSAGE("zorodiv::Recording", "it cannot be written (%1)").arg(std::move(system));
}

// Why a header line is not one of ours, or empty when `header` was filled from it.
Message parse_header(std::string_view line, RecordingHeader& header) {
    const Message not_ours = ZORODIV_MESSAGE("zorodiv::Recording", "not a recording of this program");
    // Without exceptions, malformed text yields a discarded value, which is not an object, so the
    // next test covers both cases.
    const Json value = Json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object()) return not_ours;
    const Json* format = member(value, "format");
    if (!format || !format->is_string() || format->get<std::string>() != FORMAT_NAME) return not_ours;
    const Json* version = member(value, "version");
    // A version that is missing, not a whole number or below 1 ends in the same refusal.
    const std::optional<std::int64_t> number = version ? whole(*version, 1, 1'000'000) : std::nullopt;
    if (!number) return ZORODIV_MESSAGE("zorodiv::Recording", "a recording without a valid format version");
    if (*number > FORMAT_VERSION)
        return ZORODIV_MESSAGE("zorodiv::Recording",
                               "a recording of a newer format (version %1), which this version cannot read")
            .arg(*number);

    // A missing field is accepted and leaves out as it was; only a wrong type or too long a text
    // is refused.
    const auto text = [&](const char* name, std::string& out) {
        const Json* field = member(value, name);
        if (!field) return true;
        if (!field->is_string() || field->get_ref<const std::string&>().size() > MAX_NAME_BYTES) return false;
        out = field->get<std::string>();
        return true;
    };
    if (!text("profile", header.profile))
        return ZORODIV_MESSAGE("zorodiv::Recording", "the recording's profile is not a short text");
    if (!text("device", header.device))
        return ZORODIV_MESSAGE("zorodiv::Recording", "the recording's device name is not a short text");
    if (const Json* mapping = member(value, "mapping")) {
        if (!mapping->is_object() || mapping->size() > MAX_MAPPING_ENTRIES)
            return ZORODIV_MESSAGE("zorodiv::Recording",
                                   "the recording's mapping is not a list of controls and buttons");
        for (const auto& [control, button] : mapping->items()) {
            const std::optional<std::int64_t> bit = whole(button, 0, platform::MAX_PAD_BUTTONS - 1);
            // An empty or overlong control name gets the same message as a bad button, with at
            // most 40 bytes of the name shown.
            if (!bit || control.empty() || control.size() > MAX_NAME_BYTES)
                return ZORODIV_MESSAGE("zorodiv::Recording",
                                       "the recording maps \"%1\" to no button from 0 to 31")
                    .arg(control.substr(0, 40));
            header.mapping.emplace_back(control, static_cast<int>(*bit));
        }
    }
    if (const Json* poll = member(value, "poll_ms")) {
        const std::optional<std::int64_t> ms = whole(*poll, 1, MAX_POLL_MS);
        if (!ms)
            return ZORODIV_MESSAGE("zorodiv::Recording",
                                   "the recording's poll rate is not between 1 and 1000 ms");
        header.poll_ms = static_cast<int>(*ms);
    }
    return {};
}

// Why a poll line cannot follow `previous`, or empty when `poll` was filled from it.
Message parse_poll(std::string_view line, const RecordedPoll* previous, RecordedPoll& poll) {
    // The length is tested before parsing, so an oversized line costs no JSON work.
    if (line.size() > MAX_LINE_BYTES)
        return ZORODIV_MESSAGE("zorodiv::Recording", "longer than any line of a recording");
    const Json value = Json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object()) return ZORODIV_MESSAGE("zorodiv::Recording", "not a poll of the recording");
    const Json* frame = member(value, "frame");
    const Json* ms = member(value, "ms");
    const Json* axes = member(value, "axes");
    const Json* buttons = member(value, "buttons");
    const Json* hat = member(value, "hat");
    if (!frame || !ms || !axes || !buttons || !hat)
        return ZORODIV_MESSAGE("zorodiv::Recording", "a poll without its frame, time, axes, buttons or hat");
    const std::optional<std::int64_t> f = whole(*frame, 0, MAX_FRAME);
    const std::optional<std::int64_t> t = whole(*ms, 0, MAX_TIME_MS);
    if (!f) return ZORODIV_MESSAGE("zorodiv::Recording", "a frame number beyond 0..%1").arg(MAX_FRAME);
    if (!t) return ZORODIV_MESSAGE("zorodiv::Recording", "a time beyond a week");
    // Frames must rise strictly but may skip, since polls with unchanged input are not written: 10
    // followed by 14 is fine, 10 followed by 10 is not. Times may repeat, as two polls can round
    // to the same millisecond.
    if (previous && *f <= previous->frame)
        return ZORODIV_MESSAGE("zorodiv::Recording", "a frame number that does not follow the one before");
    if (previous && *t < previous->ms)
        return ZORODIV_MESSAGE("zorodiv::Recording", "a time earlier than the one before");
    if (!axes->is_array() || axes->size() < 2 || axes->size() > platform::MAX_PAD_AXES)
        return ZORODIV_MESSAGE("zorodiv::Recording", "axes that are not 2 to 6 numbers");
    // Each axis is checked, though only the first two are kept.
    for (const Json& axis : *axes) {
        if (!axis.is_number() || !std::isfinite(axis.get<double>()) || std::abs(axis.get<double>()) > 1.0)
            return ZORODIV_MESSAGE("zorodiv::Recording", "an axis beyond -1..1");
    }
    const std::optional<std::int64_t> mask = whole(*buttons, 0, std::numeric_limits<std::uint32_t>::max());
    if (!mask) return ZORODIV_MESSAGE("zorodiv::Recording", "a button mask beyond 32 buttons");
    const std::optional<std::int64_t> pov = whole(*hat, 0, platform::JOY_POVCENTERED);
    // Angles run from 0 to 35999, and 65535 means centred; 36000 to 65534 pass the range test
    // above and are refused here.
    if (!pov || (*pov >= 36000 && *pov != platform::JOY_POVCENTERED))
        return ZORODIV_MESSAGE("zorodiv::Recording", "a hat beyond a full turn");
    // poll is assigned only after every check has passed, so a refused line leaves it untouched.
    poll = RecordedPoll{*f, *t, (*axes)[0].get<double>(), (*axes)[1].get<double>(),
                        static_cast<std::uint32_t>(*mask), static_cast<std::uint32_t>(*pov)};
    return {};
}

// Lets a file with CR LF line ends read like one with plain LF.
std::string_view without_cr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Frame and time are left out, as they differ between polls anyway. The axes are compared exactly,
// so the slightest movement counts as a change.
bool same_input(const RecordedPoll& a, const RecordedPoll& b) {
    return a.x == b.x && a.y == b.y && a.buttons == b.buttons && a.hat == b.hat;
}

}  // namespace

// Gives the poll the form the interpreter takes; fields not set here keep the defaults of
// InputState.
InputState RecordedPoll::state() const {
    InputState state;
    state.buttons_mask = buttons;
    state.pov = hat;
    state.x = x;
    state.y = y;
    return state;
}

// Builds the recording in a local and hands it over only at the end, so the result holds either a
// recording, perhaps with a note, or a problem.
RecordingRead parse_recording(std::string_view text) {
    RecordingRead read;
    const std::size_t first_end = text.find('\n');
    // Without any newline first_end is npos and substr takes the whole text: a header alone is a
    // valid recording with no polls.
    const std::string_view first = without_cr(text.substr(0, first_end));
    // The header may be 16 times as long as a poll line, which leaves room for the mapping.
    if (first.size() > MAX_LINE_BYTES * 16) {
        read.problem = ZORODIV_MESSAGE("zorodiv::Recording", "not a recording of this program");
        return read;
    }
    Recording recording;
    if (Message problem = parse_header(first, recording.header); !problem.empty()) {
        read.problem = std::move(problem);
        return read;
    }
    std::size_t at = first_end == std::string_view::npos ? text.size() : first_end + 1;
    int line_number = 1;
    while (at < text.size()) {
        ++line_number;
        const std::size_t end = text.find('\n', at);
        const bool whole_line = end != std::string_view::npos;
        const std::string_view line = without_cr(text.substr(at, whole_line ? end - at : std::string_view::npos));
        at = whole_line ? end + 1 : text.size();
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        RecordedPoll poll;
        const Message problem =
            parse_poll(line, recording.polls.empty() ? nullptr : &recording.polls.back(), poll);
        if (problem.empty()) {
            recording.polls.push_back(poll);
            continue;
        }
        if (!whole_line) {
            // What a crash leaves: the last line half written.
            read.note = ZORODIV_MESSAGE("zorodiv::Recording",
                                        "the recording is cut off after line %1; it was read up to there")
                            .arg(line_number - 1);
            break;
        }
        read.problem =
            ZORODIV_MESSAGE("zorodiv::Recording", "line %1 holds %2").arg(line_number).arg(problem);
        return read;
    }
    read.recording = std::move(recording);
    return read;
}

RecordingRead read_recording(const std::filesystem::path& path) {
    RecordingRead read;
    std::error_code ec;
    // symlink_status does not follow links, so a link leading nowhere counts as present and is
    // left to read_regular_file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        read.problem = ZORODIV_MESSAGE("zorodiv::Recording", "there is no such file");
        return read;
    }
    const std::optional<std::string> text = read_regular_file(path, MAX_FILE_BYTES, read.problem);
    if (!text) return read;
    return parse_recording(*text);
}

std::string header_line(const RecordingHeader& header) {
    Json mapping = Json::object();
    // A control listed twice keeps its last button, since object keys are unique.
    for (const auto& [control, button] : header.mapping) mapping[control] = button;
    Json value = {{"format", FORMAT_NAME},    {"version", FORMAT_VERSION}, {"profile", header.profile},
                  {"device", header.device}, {"mapping", mapping},        {"poll_ms", header.poll_ms}};
    // Indent -1 keeps the object on one line, as the format needs. Bytes that are not valid UTF-8
    // become U+FFFD; the default handler would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string poll_line(const RecordedPoll& poll) {
    const Json value = {{"frame", poll.frame},     {"ms", poll.ms}, {"axes", {poll.x, poll.y}},
                        {"buttons", poll.buttons}, {"hat", poll.hat}};
    return value.dump() + "\n";
}

// The name uses local time to the second, with hyphens in the time because Windows refuses colons
// in file names.
std::string default_file_name(std::int64_t seconds_since_epoch) {
    return local_time_text(static_cast<std::time_t>(seconds_since_epoch), "%Y-%m-%d_%H-%M-%S") +
           std::string(FILE_EXTENSION);
}

// --- Writing ---

namespace {

#ifndef _WIN32
// Opens a file to write a recording into: created when missing (or only created, with
// `exclusive`), else replaced when it is a recording of ours. A special file is never opened
// for writing, a link leading to one neither.
std::FILE* open_for_recording(const std::filesystem::path& path, bool exclusive, Message& problem) {
    // The path is looked at before opening, since merely opening a special file can have effects.
    // The fstat below checks again on the file actually opened, in case the name changed hands in
    // between.
    if (std::optional<Message> special = special_file_problem(path)) {
        problem = *special;
        return nullptr;
    }
    // There is no O_TRUNC, because the old content must be read before it may go; that is also why
    // the file is opened for reading. O_EXCL makes the open fail with EEXIST when the name is
    // taken, even by a link.
    const int flags = O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (exclusive ? O_EXCL : 0);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        problem = errno == EEXIST ? file_exists() : cannot_write(std::generic_category().message(errno));
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem = ZORODIV_MESSAGE("zorodiv::Recording", "not a regular file");
        return nullptr;
    }
    if (info.st_size > 0) {
        // Only a recording is replaced: whatever else the name holds stays as it was.
        std::string first(MAX_LINE_BYTES * 16, '\0');
        // pread leaves the file position at 0, so the new recording starts at the beginning after
        // the truncation.
        const ssize_t got = ::pread(fd, first.data(), first.size(), 0);
        first.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        RecordingHeader ignored;
        // Only the header decides, so a recording with damaged polls may be replaced. A failed
        // read leaves an empty text, which is no header, and the file is kept.
        if (!parse_header(without_cr(std::string_view(first).substr(0, first.find('\n'))), ignored).empty()) {
            ::close(fd);
            problem = ZORODIV_MESSAGE("zorodiv::Recording",
                                      "it holds something other than a recording, which is kept");
            return nullptr;
        }
        if (::ftruncate(fd, 0) != 0) {
            problem = cannot_write(std::generic_category().message(errno));
            ::close(fd);
            return nullptr;
        }
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor, and fclose closes both. Mode "w" does not
    // truncate here; ftruncate has done that.
    std::FILE* file = ::fdopen(fd, "w");
    if (!file) {
        ::close(fd);
        problem = ZORODIV_MESSAGE("zorodiv::Recording", "it cannot be written");
    }
    return file;
}
#else
// Does the same job by path. Opening with "wb" empties the file at once, so every check has to
// come before it.
std::FILE* open_for_recording(const std::filesystem::path& path, bool exclusive, Message& problem) {
    if (std::optional<Message> special = special_file_problem(path)) {
        problem = *special;
        return nullptr;
    }
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        if (exclusive) {
            problem = file_exists();
            return nullptr;
        }
        const RecordingRead existing = read_recording(path);
        // Here the whole file is read, so a bad line in the middle also keeps it from being
        // replaced. One that is merely cut off still counts as a recording, and an empty file may
        // be overwritten.
        if (!existing.recording && existing.note.empty() && std::filesystem::file_size(path, ec) > 0) {
            problem = ZORODIV_MESSAGE("zorodiv::Recording",
                                      "it holds something other than a recording, which is kept");
            return nullptr;
        }
    }
    std::FILE* file = ::_wfopen(path.c_str(), L"wb");
    if (!file) problem = ZORODIV_MESSAGE("zorodiv::Recording", "it cannot be written");
    return file;
}
#endif

}  // namespace

// Takes ownership of file, which the destructor closes. The clock must count in seconds, as take
// multiplies by 1000 to get milliseconds.
RecordingWriter::RecordingWriter(std::filesystem::path path, std::FILE* file, Clock clock)
    : path_(std::move(path)), file_(file), clock_(std::move(clock)) {}

RecordingWriter::~RecordingWriter() {
    // fclose also writes out the lines buffered since the last flush.
    if (file_) std::fclose(file_);
}

std::unique_ptr<RecordingWriter> RecordingWriter::open(const std::filesystem::path& path,
                                                       const RecordingHeader& header, Clock clock,
                                                       Message& problem) {
    std::FILE* file = open_for_recording(path, false, problem);
    if (!file) return nullptr;
    std::unique_ptr<RecordingWriter> writer(new RecordingWriter(path, file, std::move(clock)));
    // Flushing the header at once brings a full disk to light here rather than in the middle of a
    // recording. On failure the writer closes the file as it goes, but the file stays on disk.
    if (!writer->write(header_line(header)) || !writer->flush()) {
        problem = writer->problem();
        return nullptr;
    }
    return writer;
}

std::unique_ptr<RecordingWriter> RecordingWriter::open_in(const std::filesystem::path& folder,
                                                          const RecordingHeader& header, Clock clock,
                                                          Message& problem) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error of create_directories is not looked at; what counts is whether a folder is there
    // afterwards, made now or earlier.
    if (!std::filesystem::is_directory(folder, ec)) {
        problem = ZORODIV_MESSAGE("zorodiv::Recording", "the folder %1 cannot be made").arg(folder.string());
        return nullptr;
    }
    const std::string name = default_file_name(static_cast<std::int64_t>(std::time(nullptr)));
    const std::string stem = name.substr(0, name.size() - FILE_EXTENSION.size());
    // The first try is the plain name, then the stem with -2, -3 and so on up to -100.
    for (int n = 1; n <= 100; ++n) {
        const std::filesystem::path path =
            folder / (n == 1 ? name : stem + "-" + std::to_string(n) + std::string(FILE_EXTENSION));
        if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) continue;
        std::FILE* file = open_for_recording(path, true, problem);
        if (!file) {
            // Something else may have taken the name since the test above; that calls for the next
            // number, while any other failure ends the search.
            if (problem == file_exists()) continue;
            return nullptr;
        }
        // Moving the clock inside the loop is sound because both ways on from here return, so no
        // later round finds it empty.
        std::unique_ptr<RecordingWriter> writer(new RecordingWriter(path, file, std::move(clock)));
        if (!writer->write(header_line(header)) || !writer->flush()) {
            problem = writer->problem();
            return nullptr;
        }
        return writer;
    }
    problem = ZORODIV_MESSAGE("zorodiv::Recording", "every name for this second is taken");
    return nullptr;
}

bool RecordingWriter::write(const std::string& line) {
    // The first problem sticks: from then on write and flush do nothing, so no line can follow a
    // gap in the file.
    if (!problem_.empty()) return false;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) {
        problem_ = errno == ENOSPC ? ZORODIV_MESSAGE("zorodiv::Recording", "the disk is full")
                                   : ZORODIV_MESSAGE("zorodiv::Recording", "the file cannot be written");
        return false;
    }
    return true;
}

bool RecordingWriter::flush() {
    if (!problem_.empty()) return false;
    // Lines gather in the stream's buffer, so a full disk may show only here and not in write.
    if (std::fflush(file_) != 0) {
        problem_ = errno == ENOSPC ? ZORODIV_MESSAGE("zorodiv::Recording", "the disk is full")
                                   : ZORODIV_MESSAGE("zorodiv::Recording", "the file cannot be written");
        return false;
    }
    return true;
}

// Call once per poll, with nullopt when there is no state to record. The first call sets time
// zero.
bool RecordingWriter::take(const std::optional<InputState>& state) {
    const double now = clock_();
    if (!started_) {
        started_ = now;
        flushed_at_ = now;
    }
    // The number goes up on every call, even when nothing is written, so frames in the file count
    // polls and not lines.
    const std::int64_t frame = frame_++;
    if (state) {
        // With a start at 5.0 s and now at 5.0166 s, the 16.6 ms between them round to 17.
        const RecordedPoll poll{frame, std::llround((now - *started_) * 1000.0), state->x, state->y,
                                state->buttons_mask, state->pov};
        // last_ outlives calls without a state, so the same input after such a pause adds no line.
        if (!last_ || !same_input(*last_, poll)) {
            last_ = poll;
            // Counts poll lines handed to the stream without error; the header is not among them.
            if (write(poll_line(poll))) ++written_;
        }
    }
    // Half a second between flushes keeps a crash from taking more than a second.
    if (now - flushed_at_ >= 0.5) {
        flushed_at_ = now;
        flush();
    }
    // Once a problem is set, every later call returns false too.
    return problem_.empty();
}

}  // namespace zorodiv::record
