/*
 * Keeps the practice record: attempts, successes and frame counts for each move, read from a JSON
 * file and written back to it. The constructor loads the file; each recorded try goes through
 * touch(), which updates the move, the session totals and the session log together and marks the
 * record dirty. save_if_due() spaces the writes out, and the destructor writes what is left. The
 * document as read is kept, so members other than the moves survive a rewrite.
 */
#include "trainer/trainer_stats.h"

#include "model/json_file.h"
#include "model/kept_file.h"
#include "model/local_time.h"
#include "model/settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

namespace zorodiv {

namespace {

// A count or a frame number of the file: a whole number in 0..INT_MAX, else nullopt.
std::optional<int> whole_number(const Json* value) {
    // A null pointer is accepted, so the result of member() can be passed straight in.
    if (value == nullptr || !value->is_number()) return std::nullopt;
    const double number = value->get<double>();
    // The range test is written as a negation so that NaN fails it too, and it comes before the
    // cast because converting an out-of-range double to int is undefined. 12.0 passes as 12; 12.5,
    // -1 and 3e9 do not.
    if (!(number >= 0.0 && number <= INT_MAX) || std::floor(number) != number) return std::nullopt;
    return static_cast<int>(number);
}

// The result points into `object` and must not outlive it.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A non-empty text member, else nullopt.
std::optional<std::string> name_member(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_string() || value->get_ref<const std::string&>().empty())
        return std::nullopt;
    return value->get<std::string>();
}

// Whether text starts with a local date and time in the form local_iso_time writes.
bool is_iso_time(std::string_view text) {
    static constexpr std::string_view form = "0000-00-00T00:00:00";
    if (text.size() < form.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A '0' in the form stands for any digit; every other character must match exactly. Only
        // the shape counts, so a month of 99 passes, and so does text after the seconds.
        if (form[i] == '0' ? !digit : text[i] != form[i]) return false;
    }
    return true;
}

// Stops at INT_MAX instead of overflowing. Attempts and successes share the limit, so successes
// never exceed attempts, which read_entry() requires.
int add_one(int count) {
    return count < INT_MAX ? count + 1 : count;
}

// The median of the frames; of an even count, the mean of the middle two with a half rounded up.
std::optional<int> median_of(std::vector<int> frames) {
    // The vector is a copy, so sorting it leaves the caller's list in order of practice.
    if (frames.empty()) return std::nullopt;
    std::sort(frames.begin(), frames.end());
    const std::size_t mid = frames.size() / 2;
    if (frames.size() % 2 == 1) return frames[mid];
    // 10 and 13 give 24 / 2 = 12, the rounded-up 11.5; 10 and 12 give 23 / 2 = 11. The sum is
    // taken in long long because two large frame numbers could overflow an int.
    return static_cast<int>((static_cast<long long>(frames[mid - 1]) + frames[mid] + 1) / 2);
}

// One entry of the file, or nullopt when it cannot name a move or count its attempts. A frame
// number, time or list of the wrong kind is left out alone.
std::optional<std::pair<MoveKey, MoveStats>> read_entry(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    std::optional<std::string> game = name_member(entry, "game");
    std::optional<std::string> character = name_member(entry, "character");
    std::optional<std::string> mode = name_member(entry, "mode");
    std::optional<std::string> move = name_member(entry, "move");
    const std::optional<int> attempts = whole_number(member(entry, "attempts"));
    const std::optional<int> successes = whole_number(member(entry, "successes"));
    if (!game || !character || !mode || !move || !attempts || !successes || *successes > *attempts)
        return std::nullopt;

    MoveStats stats;
    stats.attempts = *attempts;
    stats.successes = *successes;
    if (const Json* recent = member(entry, "recent_frames"); recent && recent->is_array()) {
        for (const Json& frames : *recent) {
            if (std::optional<int> value = whole_number(&frames)) stats.recent_frames.push_back(*value);
        }
        // The newest successes are at the end, so a list that is too long loses its front: with
        // three too many, the first three go.
        const std::size_t extra = stats.recent_frames.size() > TrainerStats::RECENT_SUCCESSES
                                      ? stats.recent_frames.size() - TrainerStats::RECENT_SUCCESSES
                                      : 0;
        stats.recent_frames.erase(stats.recent_frames.begin(),
                                  stats.recent_frames.begin() + static_cast<std::ptrdiff_t>(extra));
    }
    stats.best_frames = whole_number(member(entry, "best_frames"));
    if (!stats.recent_frames.empty()) {
        const int fastest = *std::min_element(stats.recent_frames.begin(), stats.recent_frames.end());
        // The best can never be slower than a success still listed: a stored 9 with recent frames
        // 7 and 8 becomes 7, and a missing best becomes 7 too.
        stats.best_frames = std::min(stats.best_frames.value_or(fastest), fastest);
        stats.median_frames = median_of(stats.recent_frames);
    } else {
        // The stored median counts only when there are no recent frames to work it out from.
        stats.median_frames = whole_number(member(entry, "median_frames"));
    }
    if (const Json* last = member(entry, "last");
        last && last->is_string() && is_iso_time(last->get<std::string>()))
        stats.last = last->get<std::string>();
    return std::pair{MoveKey{std::move(*game), std::move(*character), std::move(*mode), std::move(*move)},
                     std::move(stats)};
}

// An absent number is written as null, which whole_number() reads back as absent.
Json optional_number(const std::optional<int>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace

TrainerStats::TrainerStats(std::filesystem::path file, Clock clock)
    : file_(std::move(file)), clock_(std::move(clock)) {
    load();
}

TrainerStats::~TrainerStats() {
    // Writes the remaining changes without regard to the save interval.
    if (dirty_) save();
}

std::string TrainerStats::local_iso_time(double seconds) {
    // Rounds down before the cast, which would otherwise cut towards zero and put times before
    // 1970 a second late.
    return local_time_text(static_cast<std::time_t>(std::floor(seconds)), "%Y-%m-%dT%H:%M:%S");
}

void TrainerStats::load() {
    const JsonRead read = read_json_file(file_);
    // A missing file is a normal first start and is not reported as a problem.
    if (!read.exists) return;
    const Json* moves = read.value && read.value->is_object() ? member(*read.value, "moves") : nullptr;
    // An object without "moves" is accepted as an empty record; a "moves" that is not an array
    // makes the whole file unreadable. The flag set here makes save() keep the old file before
    // replacing it.
    if (!read.value || !read.value->is_object() || (moves && !moves->is_array())) {
        file_unreadable_ = true;
        load_problem_ = read.value ? "not a list of moves" : read.problem.text();
        std::fprintf(stderr, "zorodiv: the practice record %s could not be read (%s); starting a new one\n",
                     path_utf8(file_).c_str(), load_problem_.c_str());
        return;
    }
    // The whole document is kept because to_json() starts from it.
    document_ = *read.value;
    if (!moves) return;
    for (const Json& entry : *moves) {
        std::optional<std::pair<MoveKey, MoveStats>> read_move = read_entry(entry);
        // A second entry of the same move is left out too: the first one counts.
        if (!read_move || !moves_.emplace(std::move(*read_move)).second) ++skipped_entries_;
    }
    if (skipped_entries_ > 0) {
        std::fprintf(stderr, "zorodiv: %d unusable entries of %s left out\n", skipped_entries_,
                     path_utf8(file_).c_str());
    }
    // A file from a larger library, or edited by hand: the oldest moves go at the next write.
    while (moves_.size() > MAX_MOVES) {
        drop_longest_unpractised();
        dirty_ = true;
    }
}

void TrainerStats::drop_longest_unpractised() {
    // The times compare as texts; a move never stamped counts as oldest.
    moves_.erase(std::min_element(moves_.begin(), moves_.end(), [](const auto& a, const auto& b) {
        return a.second.last < b.second.last;
    }));
}

MoveStats& TrainerStats::touch(const MoveKey& move, bool success) {
    // Read once, so the move's stamp and the log entry carry the same moment.
    const double now = clock_();
    auto it = moves_.find(move);
    if (it == moves_.end()) {
        // Makes room before the insert: a new entry has no time yet and would itself be picked as
        // the oldest.
        if (moves_.size() >= MAX_MOVES) drop_longest_unpractised();
        it = moves_.emplace(move, MoveStats{}).first;
    }
    MoveStats& stats = it->second;
    stats.attempts = add_one(stats.attempts);
    if (success) stats.successes = add_one(stats.successes);
    stats.last = local_iso_time(now);

    session_.attempts = add_one(session_.attempts);
    if (success) session_.successes = add_one(session_.successes);
    auto game = std::find(game_names_.begin(), game_names_.end(), move.game);
    // The log stores an index instead of the name. Names are only ever appended, so an index stays
    // valid: the first game practised is 0, the second 1.
    if (game == game_names_.end()) game = game_names_.insert(game_names_.end(), move.game);
    log_.push_back({now, static_cast<unsigned>(game - game_names_.begin()), success});
    // The oldest tries fall out of the log, so totals_since() can count no more than the capacity;
    // session_ keeps the full totals.
    if (log_.size() > SESSION_LOG_CAPACITY) log_.pop_front();
    dirty_ = true;
    return stats;
}

void TrainerStats::record_attempt(const MoveKey& move) {
    touch(move, /*success=*/false);
}

void TrainerStats::record_success(const MoveKey& move, int frames) {
    // A negative number would be refused by whole_number() at the next load, so it is raised to 0.
    frames = std::max(frames, 0);
    MoveStats& stats = touch(move, /*success=*/true);
    // A first success at 14 frames gives min(14, 14) = 14; a later one at 11 lowers it to 11.
    stats.best_frames = std::min(stats.best_frames.value_or(frames), frames);
    stats.recent_frames.push_back(frames);
    if (stats.recent_frames.size() > RECENT_SUCCESSES) stats.recent_frames.erase(stats.recent_frames.begin());
    stats.median_frames = median_of(stats.recent_frames);
}

MoveStats TrainerStats::stats(const MoveKey& move) const {
    const auto it = moves_.find(move);
    // An unknown move gives zero counts and is not added to the map.
    return it == moves_.end() ? MoveStats{} : it->second;
}

PracticeTotals TrainerStats::totals_since(double moment, std::string_view game) const {
    PracticeTotals totals;
    const auto name = std::find(game_names_.begin(), game_names_.end(), game);
    // An empty game name means all games; any other name that was not practised this session has
    // no entries to count.
    if (!game.empty() && name == game_names_.end()) return totals;
    const auto index = static_cast<unsigned>(name - game_names_.begin());
    // Walks back from the newest entry and stops at the first one before the moment, relying on
    // the log being in time order. With times 10, 20 and 30 and a moment of 20, the tries at 30
    // and 20 count.
    for (auto it = log_.rbegin(); it != log_.rend() && it->time >= moment; ++it) {
        if (!game.empty() && it->game != index) continue;
        ++totals.attempts;
        if (it->success) ++totals.successes;
    }
    return totals;
}

Json TrainerStats::to_json() const {
    Json moves = Json::array();
    for (const auto& [key, stats] : moves_) {
        Json entry = Json::object();
        entry["game"] = key.game;
        entry["character"] = key.character;
        entry["mode"] = key.mode;
        entry["move"] = key.move;
        entry["attempts"] = stats.attempts;
        entry["successes"] = stats.successes;
        entry["best_frames"] = optional_number(stats.best_frames);
        entry["median_frames"] = optional_number(stats.median_frames);
        entry["last"] = stats.last.empty() ? Json(nullptr) : Json(stats.last);
        // What the median is taken from, so it carries on across runs.
        entry["recent_frames"] = stats.recent_frames;
        moves.push_back(std::move(entry));
    }
    Json document = document_;
    // Replaces only the list of moves; the other members stay as they were read.
    document["moves"] = std::move(moves);
    return document;
}

bool TrainerStats::save_if_due() {
    if (!dirty_) return true;
    const double now = clock_();
    // A clock set back does not hold writes off.
    if (last_write_ && now >= *last_write_ && now - *last_write_ < SAVE_INTERVAL_SECONDS)
        return !save_failed_;
    return save();
}

bool TrainerStats::save() {
    if (!dirty_) return true;
    // Set before the outcome is known, so failed writes are spaced out like successful ones.
    last_write_ = clock_();
    Message problem;
    // An unreadable file is replaced only once it is kept: it may be the user's long record.
    if (file_unreadable_) problem = keep_unreadable_before_save(file_, kept_broken_file_);
    // Skipped when keeping the old file failed, which leaves that file untouched.
    if (problem.empty()) problem = write_json_file(file_, to_json());
    const bool written = problem.empty();
    // Once the old file is kept the flag goes even if the write then failed, so the next try does
    // not keep it again.
    if (written || !kept_broken_file_.empty()) file_unreadable_ = false;
    // After a failure the record stays dirty, and a later call or the destructor tries again.
    if (written) dirty_ = false;
    // save_failed_ still holds the previous outcome here, so a run of failures prints one message;
    // the flag must be updated after this check.
    if (!written && !save_failed_) {
        std::fprintf(stderr, "zorodiv: practice record not saved to %s: %s\n", path_utf8(file_).c_str(),
                     problem.text().c_str());
    }
    save_failed_ = !written;
    save_problem_text_ = written ? Message() : problem;
    return written;
}

}  // namespace zorodiv
