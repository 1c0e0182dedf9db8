#pragma once
// A recording as a table for a spreadsheet: one row per recorded change, with the direction in
// numpad notation (5 neutral, 2 down, 6 forward...) and the pressed buttons by the profile's
// labels, read by the same rules as the highlights and the input history.
#include "model/profile.h"
#include "record/recording.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zorodiv::record {

inline constexpr std::string_view CSV_HEADER = "frame,time_ms,direction,buttons";

// The profile a recording names: the data folder's profile file of that key when it reads,
// else the built-in one; nullopt when neither is there.
std::optional<Profile> recording_profile(const std::filesystem::path& data_dir, const std::string& key);

// The CSV text, lines ending in CR LF. Without the profile the buttons go by the recording's
// mapping, each named by its control key in capitals.
std::string export_csv(const Recording& recording, const std::optional<Profile>& profile);

struct CsvExport {
    bool ok = false;
    std::string message;  // what happened, in words for the user
};
// Reads `in`, writes `out` (replacing a regular file, never a pipe or device); the profile's
// labels come from `data_dir`.
CsvExport export_csv_file(const std::filesystem::path& in, const std::filesystem::path& out,
                          const std::filesystem::path& data_dir);

}  // namespace zorodiv::record
