/*
 * Turns a recording into CSV text by replaying its polls through the input interpreter and the
 * input history, with a row wherever the history reports a change. export_csv_file is the outer
 * path: it reads the recording, finds the profile for the labels, builds the text, writes it and
 * words the outcome for the user.
 */
#include "record/csv_export.h"

#include "input/input_history.h"
#include "input/input_interpreter.h"
#include "model/json_file.h"
#include "model/settings.h"

#include <algorithm>
#include <cctype>

namespace zorodiv::record {
namespace {

// A label as a spreadsheet takes it: quoted when it holds a separator or a quote, and never
// starting like a formula.
std::string csv_field(const std::string& text) {
    std::string field = text;
    // The apostrophe makes a spreadsheet take the cell as text: =A1 becomes '=A1. It goes in
    // before the quoting test, so it ends up inside any quotes.
    if (!field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos)
        field.insert(field.begin(), '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string control_label(const Profile& profile, const std::string& control) {
    if (const Shape* shape = profile.shape(control); shape && !shape->label.empty()) return shape->label;
    std::string upper = control;
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace

std::optional<Profile> recording_profile(const std::filesystem::path& data_dir, const std::string& key) {
    // The key becomes part of a path, so separators, dots and colons are refused: a key like ../x
    // cannot lead out of the profile folder.
    if (key.empty() || key.find_first_of("/\\.:") != std::string::npos) return std::nullopt;
    const std::filesystem::path file = data_dir / "assets" / PROFILE_DIR / (key + ".json");
    // A file whose own key differs from the one asked for is passed over in favour of the built-in
    // table.
    if (ProfileFileRead read = read_profile_file(file, key); read.profile && read.profile->key == key)
        return std::move(read.profile);
    const ProfileTable builtin = builtin_profiles();
    if (const Profile* profile = builtin.find(key)) return *profile;
    return std::nullopt;
}

std::string export_csv(const Recording& recording, const std::optional<Profile>& profile) {
    Profile named;
    if (profile) {
        named = *profile;
    } else {
        // An empty Shape has no label, so control_label falls back to the key in capitals.
        for (const auto& [control, button] : recording.header.mapping) named.shapes.emplace_back(control, Shape{});
    }
    // Drift correction learns from the recording's own times, as it did from the live clock.
    double now = 0.0;
    // The lambda reads now by reference, so now must be set before each prepare_state call.
    InputInterpreter interpreter([&] { return now; });
    InputHistory history;
    std::string out = std::string(CSV_HEADER) + "\r\n";
    for (const RecordedPoll& poll : recording.polls) {
        now = static_cast<double>(poll.ms) / 1000.0;
        const InputState prepared = interpreter.prepare_state(poll.state(), 0);
        // A row where what is held changes, as the input history lists it.
        if (!history.record(prepared, named, recording.header.mapping, now)) continue;
        const HistoryEntry& entry = *history.newest();
        std::string buttons;
        for (const std::string& control : entry.controls) {
            if (!buttons.empty()) buttons += ' ';
            buttons += control_label(named, control);
        }
        out += std::to_string(poll.frame) + "," + std::to_string(poll.ms) + "," + std::to_string(entry.direction) +
               "," + csv_field(buttons) + "\r\n";
    }
    return out;
}

CsvExport export_csv_file(const std::filesystem::path& in, const std::filesystem::path& out,
                          const std::filesystem::path& data_dir) {
    std::error_code ec;
    // This compares the files themselves, not their spelling, so a link to the recording is caught
    // too. For an output that does not exist yet it gives false and the export goes on.
    if (std::filesystem::equivalent(in, out, ec))
        return {false, path_utf8(out) + " is the recording itself; the CSV would replace it. Name another file."};
    const RecordingRead read = read_recording(in);
    if (!read.recording) return {false, path_utf8(in) + " cannot be exported: " + read.problem.text() + "."};
    const Recording& recording = *read.recording;
    const std::optional<Profile> profile = recording_profile(data_dir, recording.header.profile);
    const std::string csv = export_csv(recording, profile);
    const auto rows = std::count(csv.begin(), csv.end(), '\n') - 1;
    if (const Message problem = write_text_file(out, csv); !problem.empty())
        return {false, path_utf8(out) + " cannot be written: " + problem.text() + "."};
    std::string message = "Exported " + (rows == 1 ? std::string("1 row") : std::to_string(rows) + " rows") + " to " +
                          path_utf8(out) + ".";
    if (!read.note.empty()) message += " Note: " + read.note.text() + ".";
    if (!profile)
        message += " The profile \"" + recording.header.profile + "\" is not here; buttons are named by their keys.";
    return {true, message};
}

}  // namespace zorodiv::record
