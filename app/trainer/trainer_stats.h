#pragma once
// The practice record that outlives a session: per move of the library, how often it was tried
// and landed, how fast a landed one was and when it was last practised, kept in
// trainer-stats.json beside config.json. Also counts the outcomes of the current run so a view
// can show a session's totals.
#include "model/profile.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace zorodiv {

// One move of the library, as the selectors name it.
struct MoveKey {
    std::string game;
    std::string character;
    std::string mode;
    std::string move;

    friend bool operator==(const MoveKey&, const MoveKey&) = default;
    friend bool operator<(const MoveKey& a, const MoveKey& b) {
        return std::tie(a.game, a.character, a.mode, a.move) < std::tie(b.game, b.character, b.mode, b.move);
    }
};

// What is known of one move.
struct MoveStats {
    int attempts = 0;                  // every recorded outcome, failed or landed
    int successes = 0;                 // the landed ones
    std::optional<int> best_frames;    // the fastest success ever, in frames at 60 per second
    std::optional<int> median_frames;  // the median of the last successes (TrainerStats::RECENT_SUCCESSES)
    std::string last;                // when last practised, local time "2026-12-14T21:05:09"; empty if never
    std::vector<int> recent_frames;  // the frames of the last successes, oldest first

    // successes / attempts, 0 without attempts.
    double success_rate() const { return attempts > 0 ? static_cast<double>(successes) / attempts : 0.0; }
};

// Outcomes counted over a stretch of time.
struct PracticeTotals {
    int attempts = 0;
    int successes = 0;

    double success_rate() const { return attempts > 0 ? static_cast<double>(successes) / attempts : 0.0; }
};

// The practice record of every move, read from its file when made and written back to it.
//
// Recording changes only memory. Writing is the owner's call: save_if_due() on each main-loop
// round writes what changed at most once a second, save() writes at once, and the destructor
// writes what is still unsaved. A write is a whole atomic replacement of the file with its
// fsync, too slow to run for every failed input on the loop's thread, and a crash costs at most
// the last second of practice.
//
// A file that exists but cannot be read (not JSON, not an object with a "moves" list, too
// large, a pipe or a device) gives an empty record; before the first write replaces it, it is
// kept beside itself as "trainer-stats.json.broken", and when it cannot be kept (or is no
// regular file) it is not replaced at all. Entries of a readable file that cannot be used are
// skipped one by one.
class TrainerStats {
public:
    using Clock = std::function<double()>;  // wall-clock seconds, as the training session's

    static constexpr const char* FILE_NAME = "trainer-stats.json";
    // Successes per move whose frames are kept for the median.
    static constexpr std::size_t RECENT_SUCCESSES = 20;
    // Moves kept in the file; beyond, the one practised longest ago is dropped.
    static constexpr std::size_t MAX_MOVES = 1000;
    // Outcomes of the current run kept for totals_since; older ones no longer count there.
    static constexpr std::size_t SESSION_LOG_CAPACITY = 100000;
    static constexpr double SAVE_INTERVAL_SECONDS = 1.0;

    // Reads `file` (usually data folder / FILE_NAME).
    TrainerStats(std::filesystem::path file, Clock clock);
    ~TrainerStats();
    TrainerStats(const TrainerStats&) = delete;
    TrainerStats& operator=(const TrainerStats&) = delete;

    // A failed attempt at the move.
    void record_attempt(const MoveKey& move);
    // A landed attempt that took `frames` from its first input to its last (negative counts as 0).
    void record_success(const MoveKey& move, int frames);

    // The move's record; all zero and empty when it was never practised.
    MoveStats stats(const MoveKey& move) const;
    // Outcomes recorded since this object was made.
    PracticeTotals session_totals() const { return session_; }
    // Outcomes recorded at or after `moment` (wall-clock seconds), of one game when `game` is
    // not empty.
    PracticeTotals totals_since(double moment, std::string_view game = {}) const;

    // Writes when something changed and the last write was at least SAVE_INTERVAL_SECONDS ago.
    // Returns whether the file holds the record (also true when nothing was due).
    bool save_if_due();
    // Writes now when something changed; false when the write failed (the old file stays whole).
    bool save();
    bool unsaved() const { return dirty_; }

    const std::filesystem::path& file() const { return file_; }
    // Why the file could not be read ("not valid JSON", "a named pipe, not a file"); empty when
    // it was read or did not exist.
    const std::string& load_problem() const { return load_problem_; }
    // Entries of the file that were left out for wrong or missing values.
    int skipped_entries() const { return skipped_entries_; }
    // Whether the last write failed, and why, in words for the user.
    bool save_failed() const { return save_failed_; }
    const Message& save_problem_text() const { return save_problem_text_; }
    // Where the unreadable file was kept, once it was.
    const std::filesystem::path& kept_broken_file() const { return kept_broken_file_; }

    // "2026-12-14T21:05:09": the local date and time of a wall-clock second.
    static std::string local_iso_time(double seconds);

private:
    struct Outcome {
        double time;
        unsigned game;  // index in game_names_
        bool success;
    };

    void load();
    // The record of `move`, made (and room made for it) when missing; stamps it and the session.
    MoveStats& touch(const MoveKey& move, bool success);
    void drop_longest_unpractised();
    Json to_json() const;

    std::filesystem::path file_;
    Clock clock_;
    Json document_ = Json::object();  // the file's top level: members other than "moves" are kept
    std::map<MoveKey, MoveStats> moves_;

    PracticeTotals session_;
    std::deque<Outcome> log_;
    std::vector<std::string> game_names_;

    bool dirty_ = false;
    bool file_unreadable_ = false;  // something is at the path but could not be read
    std::optional<double> last_write_;
    std::string load_problem_;
    int skipped_entries_ = 0;
    bool save_failed_ = false;
    Message save_problem_text_;
    std::filesystem::path kept_broken_file_;
};

}  // namespace zorodiv
