/*
 * Tests the practice record, which counts attempts and successes per move, derives best and median
 * frame counts, and keeps them in a JSON file. Most tests give a TrainerStats a file in a fresh
 * folder and a clock they set by hand, record outcomes, then check the figures in memory, in the
 * file, or in a second TrainerStats loaded from it. Recording only changes memory; save,
 * save_if_due or the destructor writes. The later tests cover input that cannot be used: bad
 * entries, broken files, pipes and devices, and a process killed during a save.
 */
#include "trainer/trainer_stats.h"

#include "model/json_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace zorodiv {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// The fields are game, character, mode and move, and together they identify an entry. The first
// two differ only in the move, and the third is in another game for the per-game totals.
const MoveKey kHadouken{"Street Fighter II", "Ryu", "Special Move", "Hadouken"};
const MoveKey kShoryuken{"Street Fighter II", "Ryu", "Special Move", "Shoryuken"};
const MoveKey kSpear{"Mortal Kombat", "Scorpion", "Special Move", "Spear"};

constexpr double kNoon = 1797249600.0;  // 2026-12-14 12:00:00 UTC

// A record in a fresh folder with a clock the test moves.
struct Fixture {
    TempDir dir;
    double now = kNoon;
    fs::path file = dir / TrainerStats::FILE_NAME;
    // The lambda holds a pointer to this Fixture, so the Fixture must outlive each TrainerStats
    // using the clock. Declaring it first in a test ensures that, and also keeps the folder in
    // place for the write a destructor may do.
    TrainerStats::Clock clock() {
        return [this] { return now; };
    }
};

// Outcomes in the order they are recorded: nullopt a failed attempt, a number a success in
// that many frames.
using Outcomes = std::vector<std::optional<int>>;

// The clock is not moved in between, so one call puts all its outcomes at the same moment. Tests
// that care about time change now between calls.
void record(TrainerStats& stats, const MoveKey& move, const Outcomes& outcomes) {
    for (const std::optional<int>& outcome : outcomes) {
        if (outcome)
            stats.record_success(move, *outcome);
        else
            stats.record_attempt(move);
    }
}

TEST(TrainerStats, OutcomesGiveCountsBestMedianAndRate) {
    std::vector<int> one_to_25;
    // Descending order makes the cases distinct: the last 20 are 20..1, whose median 10.5 rounds
    // to 11. All 25 would give 13, and the first 20 would give 16.
    for (int frames = 25; frames >= 1; --frames) one_to_25.push_back(frames);  // slowest first
    Outcomes descending(one_to_25.begin(), one_to_25.end());
    struct Case {
        const char* what;
        Outcomes outcomes;
        int attempts, successes;
        std::optional<int> best, median;
        double rate;
    };
    // Worked medians: 14, 20, 30 gives 20; 15 and 20 give 17.5, so 18; 10, 12, 16, 30 gives (12 +
    // 16) / 2 = 14. In the negative case -5 is stored as 0, so the best is 0 and the median of 0
    // and 7 is 3.5, so 4.
    const std::vector<Case> cases = {
        {"never practised", {}, 0, 0, std::nullopt, std::nullopt, 0.0},
        {"only failures", {std::nullopt, std::nullopt, std::nullopt}, 3, 0, std::nullopt, std::nullopt, 0.0},
        {"one success", {18}, 1, 1, 18, 18, 1.0},
        {"odd count: the middle one", {std::nullopt, 20, 14, 30}, 4, 3, 14, 20, 0.75},
        {"even count: the mean of the middle two, a half rounded up", {20, 15}, 2, 2, 15, 18, 1.0},
        {"even count, whole mean", {12, std::nullopt, 16, 30, 10}, 5, 4, 10, 14, 0.8},
        {"a negative frame count is 0", {-5, 7}, 2, 2, 0, 4, 1.0},
        // The best of all time, the median of the last 20 (20..1: 25..21 have left the window).
        {"the median looks at the last 20 successes", descending, 25, 25, 1, 11, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        TrainerStats stats(f.file, f.clock());
        record(stats, kHadouken, c.outcomes);
        record(stats, kShoryuken, {std::nullopt});  // another move counts apart
        const MoveStats got = stats.stats(kHadouken);
        EXPECT_EQ(got.attempts, c.attempts);
        EXPECT_EQ(got.successes, c.successes);
        EXPECT_EQ(got.best_frames, c.best);
        EXPECT_EQ(got.median_frames, c.median);
        EXPECT_DOUBLE_EQ(got.success_rate(), c.rate);
        // The list of recent successes is what the median is computed from, and it is capped.
        // Counts and best are held separately, which is why they still cover all 25 successes.
        EXPECT_LE(got.recent_frames.size(), TrainerStats::RECENT_SUCCESSES);
        EXPECT_EQ(stats.stats(kShoryuken).attempts, 1);
    }
}

TEST(TrainerStats, LastPractisedIsTheLocalDateAndTime) {
    Fixture f;
    TrainerStats stats(f.file, f.clock());
    EXPECT_EQ(stats.stats(kHadouken).last, "");
    // The extra 0.75 s checks that fractions are cut off, not rounded up: the stored time must
    // equal that of noon exactly.
    f.now = kNoon + 0.75;
    stats.record_attempt(kHadouken);
    const std::string last = stats.stats(kHadouken).last;
    EXPECT_TRUE(std::regex_match(last, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"))) << last;
    EXPECT_EQ(last, TrainerStats::local_iso_time(kNoon));
    // Holds for offsets from UTC-12 up to, but not including, UTC+12, where noon UTC is already
    // midnight of the 15th.
    EXPECT_EQ(last.substr(0, 11), "2026-12-14T") << "noon UTC is the same day in nearly every zone";
}

TEST(TrainerStats, SessionTotalsCountSinceAMomentAndPerGame) {
    Fixture f;
    TrainerStats stats(f.file, f.clock());
    record(stats, kHadouken, {std::nullopt, 20});  // at noon
    f.now += 30;
    // The same moment at which the next outcomes are recorded, so the totals below also check that
    // the starting moment itself is included.
    const double session_start = f.now;
    record(stats, kShoryuken, {std::nullopt, std::nullopt, 25});
    f.now += 5;
    record(stats, kSpear, {12});

    EXPECT_EQ(stats.session_totals().attempts, 6);
    EXPECT_EQ(stats.session_totals().successes, 3);
    const PracticeTotals since = stats.totals_since(session_start);
    // Three Shoryuken outcomes and one Spear; the two at noon are 30 s too early. Of these 25 and
    // 12 are successes, so the rate is 2 / 4. Limited to the first game, the Spear drops out and 3
    // and 1 remain.
    EXPECT_EQ(since.attempts, 4);
    EXPECT_EQ(since.successes, 2);
    EXPECT_DOUBLE_EQ(since.success_rate(), 0.5);
    const PracticeTotals street_fighter = stats.totals_since(session_start, kHadouken.game);
    EXPECT_EQ(street_fighter.attempts, 3);
    EXPECT_EQ(street_fighter.successes, 1);
    EXPECT_EQ(stats.totals_since(kNoon, kSpear.game).attempts, 1);
    EXPECT_EQ(stats.totals_since(kNoon, "Killer Instinct").attempts, 0);
    EXPECT_EQ(stats.totals_since(f.now + 1).attempts, 0);
}

TEST(TrainerStats, RoundTripThroughTheFile) {
    Fixture f;
    {
        TrainerStats stats(f.file, f.clock());
        record(stats, kHadouken, {std::nullopt, 20, 14, 30});
        record(stats, kSpear, {std::nullopt});
        EXPECT_FALSE(fs::exists(f.file)) << "recording alone does not write";
        ASSERT_TRUE(stats.save());
        EXPECT_FALSE(stats.unsaved());
    }
    const std::string written = read_file(f.file);
    const Json file = Json::parse(written);
    ASSERT_EQ(file["moves"].size(), 2u);
    // Entries are written in sorted order, not in the order practised: Mortal Kombat comes first
    // although the Hadouken was recorded before the Spear.
    const Json& entry = file["moves"][0];
    std::vector<std::string> keys;
    // Json keeps members in the order they have in the file, so this compares the order of the
    // keys as well as their names.
    for (const auto& member : entry.items()) keys.push_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"game", "character", "mode", "move", "attempts", "successes",
                                              "best_frames", "median_frames", "last", "recent_frames"}));
    EXPECT_EQ(entry["game"], "Mortal Kombat");
    // A move without a success has no best or median. The keys are still written, with null, so
    // each entry has the same shape.
    EXPECT_EQ(entry["best_frames"], nullptr);
    EXPECT_EQ(entry["median_frames"], nullptr);
    EXPECT_EQ(file["moves"][1]["move"], "Hadouken");
    EXPECT_EQ(file["moves"][1]["best_frames"], 14);
    EXPECT_EQ(file["moves"][1]["median_frames"], 20);
    EXPECT_EQ(file["moves"][1]["last"], TrainerStats::local_iso_time(kNoon));
    EXPECT_EQ(written.substr(0, 3), "{\r\n") << "the settings' file form";

    TrainerStats again(f.file, f.clock());
    EXPECT_EQ(again.load_problem(), "");
    const MoveStats hadouken = again.stats(kHadouken);
    EXPECT_EQ(hadouken.attempts, 4);
    EXPECT_EQ(hadouken.successes, 3);
    EXPECT_EQ(hadouken.best_frames, 14);
    EXPECT_EQ(hadouken.median_frames, 20);
    EXPECT_EQ(hadouken.recent_frames, (std::vector<int>{20, 14, 30}));
    // The median carries on from the saved successes.
    again.record_success(kHadouken, 16);
    // With the loaded 20, 14 and 30 the list sorts to 14, 16, 20, 30, and the middle two give 18.
    // Had the recent frames been lost on loading, the median would be 16.
    EXPECT_EQ(again.stats(kHadouken).median_frames, 18);
    EXPECT_EQ(again.stats(kSpear).attempts, 1);
}

// Entries that cannot be used are left out one by one; the rest of the file counts.
TEST(TrainerStats, UnusableEntriesAreSkippedNotFatal) {
    // Two levels of tolerance apply. A bad key or count, or counts that contradict each other,
    // drops the whole entry; a bad best, last or recent value drops only that value.
    Fixture f;
    write_file(f.file, R"({"note": "kept", "moves": [
      {"game": "Street Fighter II", "character": "Ryu", "mode": "Special Move", "move": "Hadouken",
       "attempts": 9, "successes": 4, "best_frames": "fast", "median_frames": 17, "last": 5, "extra": 1},
      {"game": "Street Fighter II", "character": "Ryu", "mode": "Special Move", "move": "Shoryuken",
       "attempts": "9", "successes": 4},
      {"game": "Street Fighter II", "character": "Ryu", "mode": "Special Move", "attempts": 3, "successes": 1},
      {"game": "Street Fighter II", "character": "Ryu", "mode": "Special Move", "move": "Tatsu",
       "attempts": 2, "successes": 3},
      {"game": "Street Fighter II", "character": "Ryu", "mode": "Special Move", "move": "Hadouken",
       "attempts": 1, "successes": 0},
      {"game": "Mortal Kombat", "character": "Scorpion", "mode": "Special Move", "move": "Spear",
       "attempts": 5.0, "successes": 2, "recent_frames": [40, "x", -3, 30.5, 20], "last": "2026-01-02T03:04:05"},
      "a text", null, 7]})");
    TrainerStats stats(f.file, f.clock());
    EXPECT_EQ(stats.load_problem(), "");
    EXPECT_EQ(stats.skipped_entries(), 7);  // wrong count, no move, more successes than attempts, a
                                            // second Hadouken, and three that are no objects
    const MoveStats hadouken = stats.stats(kHadouken);
    // The first of two entries for one move wins, so 9 attempts and not 1. With no recent frames
    // in the entry the stored median of 17 is used as it stands.
    EXPECT_EQ(hadouken.attempts, 9);
    EXPECT_EQ(hadouken.best_frames, std::nullopt);
    EXPECT_EQ(hadouken.median_frames, 17);
    EXPECT_EQ(hadouken.last, "");
    EXPECT_EQ(stats.stats(kShoryuken).attempts, 0);
    const MoveStats spear = stats.stats(kSpear);
    // 5.0 is accepted as a whole number although it is written as a floating-point value. In the
    // recent list 30.5, -3 and the text are dropped, and 20 and 40 remain.
    EXPECT_EQ(spear.attempts, 5);
    EXPECT_EQ(spear.recent_frames, (std::vector<int>{40, 20}));
    // The entry has no best or median, so both are worked out from the recent frames: the smaller
    // of 40 and 20, and their mean of 30.
    EXPECT_EQ(spear.best_frames, 20);
    EXPECT_EQ(spear.median_frames, 30);
    EXPECT_EQ(spear.last, "2026-01-02T03:04:05");

    stats.record_attempt(kSpear);
    ASSERT_TRUE(stats.save());
    const Json saved = Json::parse(read_file(f.file));
    // Members of the file that the record does not use survive a save, while the seven skipped
    // entries do not: only the Hadouken and the Spear are written back.
    EXPECT_EQ(saved["note"], "kept");
    EXPECT_EQ(saved["moves"].size(), 2u);
    EXPECT_FALSE(fs::exists(f.dir / "trainer-stats.json.broken")) << "a readable file is replaced plainly";
}

TEST(TrainerStats, WhatIsKeptIsBounded) {
    Fixture f;
    TrainerStats stats(f.file, f.clock());
    // The loop runs to MAX_MOVES inclusive, one move more than fits. Each is practised a second
    // after the one before, so which is the oldest is never a tie, and Move 0 has to give way.
    for (std::size_t i = 0; i <= TrainerStats::MAX_MOVES; ++i) {
        f.now += 1;
        stats.record_success({"Game", "Someone", "Special Move", "Move " + std::to_string(i)}, 10);
    }
    EXPECT_EQ(stats.stats({"Game", "Someone", "Special Move", "Move 0"}).attempts, 0)
        << "practised longest ago";
    EXPECT_EQ(stats.stats({"Game", "Someone", "Special Move", "Move 1"}).attempts, 1);
    // A long run on a single move must not grow the file: 500 successes still leave
    // RECENT_SUCCESSES frames after reloading. This further move also needs a place, yet the total
    // stays at MAX_MOVES.
    for (int i = 0; i < 500; ++i) stats.record_success(kHadouken, 10 + i % 7);
    ASSERT_TRUE(stats.save());
    const Json saved = Json::parse(read_file(f.file));
    EXPECT_EQ(saved["moves"].size(), TrainerStats::MAX_MOVES);
    EXPECT_LT(fs::file_size(f.file), 1024u * 1024u) << "well below what the reader accepts";
    TrainerStats again(f.file, f.clock());
    EXPECT_EQ(again.load_problem(), "");
    EXPECT_EQ(again.stats(kHadouken).recent_frames.size(), TrainerStats::RECENT_SUCCESSES);
}

TEST(TrainerStats, WritesAtMostOnceASecondAndAtTheEnd) {
    Fixture f;
    {
        TrainerStats stats(f.file, f.clock());
        // True means that nothing went wrong, not that a write took place. Callers that need to
        // know whether something is still waiting ask unsaved.
        EXPECT_TRUE(stats.save_if_due());
        EXPECT_FALSE(fs::exists(f.file)) << "nothing practised, nothing written";
        stats.record_attempt(kHadouken);
        EXPECT_TRUE(stats.save_if_due());
        EXPECT_EQ(Json::parse(read_file(f.file))["moves"][0]["attempts"], 1);
        stats.record_attempt(kHadouken);
        // Half a second after the first write nothing is written and the file still says 1. The
        // next half makes exactly one second, which is enough. Both steps are exact in a double,
        // so the limit is met without rounding trouble.
        f.now += 0.5;
        EXPECT_TRUE(stats.save_if_due());
        EXPECT_TRUE(stats.unsaved());
        EXPECT_EQ(Json::parse(read_file(f.file))["moves"][0]["attempts"], 1);
        f.now += 0.5;
        EXPECT_TRUE(stats.save_if_due());
        EXPECT_EQ(Json::parse(read_file(f.file))["moves"][0]["attempts"], 2);
        stats.record_success(kHadouken, 9);
        // The time since the last write is now negative. Compared plainly with one second it would
        // block writes for an hour, so a clock that runs backwards has to count as due.
        f.now -= 3600;  // the clock set back does not hold the writes off
        EXPECT_TRUE(stats.save_if_due());
        EXPECT_EQ(Json::parse(read_file(f.file))["moves"][0]["attempts"], 3);
        // Left unsaved on purpose: the closing brace below destroys stats, and the destructor has
        // to write this fourth attempt.
        stats.record_attempt(kHadouken);
    }
    EXPECT_EQ(Json::parse(read_file(f.file))["moves"][0]["attempts"], 4) << "written when it goes";
}

// A file that cannot be read gives an empty record; it is replaced only by a record with
// something in it, and only after it was kept beside itself.
TEST(TrainerStats, BrokenFileIsKeptAside) {
    // The samples fail at different stages: JSON cut off in the middle, a valid document that is
    // not an object, moves that are not a list, and a byte order mark before otherwise valid JSON.
    const std::vector<std::string> texts = {R"({"moves": [{"game": "Street)", "[1, 2]", R"({"moves": 5})",
                                            "\xEF\xBB\xBF{\"moves\": []}", ""};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Fixture f;
        write_file(f.file, text);
        {
            // Lives in its own scope so that its destructor runs before the check below. With
            // nothing recorded it has nothing to write, and the unreadable file must come through
            // byte for byte.
            TrainerStats untouched(f.file, f.clock());
            EXPECT_NE(untouched.load_problem(), "");
            EXPECT_EQ(untouched.stats(kHadouken).attempts, 0);
        }
        EXPECT_EQ(read_file(f.file), text) << "nothing practised: the file stays as it was";
        EXPECT_FALSE(fs::exists(f.dir / "trainer-stats.json.broken"));

        TrainerStats stats(f.file, f.clock());
        stats.record_success(kHadouken, 12);
        ASSERT_TRUE(stats.save());
        EXPECT_EQ(read_file(f.dir / "trainer-stats.json.broken"), text);
        EXPECT_EQ(stats.kept_broken_file(), f.dir / "trainer-stats.json.broken");
        // The temporary loads what was just saved. It records nothing, so its destructor does not
        // write over the file that stats is still using.
        EXPECT_EQ(TrainerStats(f.file, f.clock()).stats(kHadouken).best_frames, 12);
        // By now the file on disk is a good one. Setting it aside again would replace the user's
        // old text with a copy of the new record.
        stats.record_attempt(kHadouken);
        ASSERT_TRUE(stats.save());
        EXPECT_EQ(read_file(f.dir / "trainer-stats.json.broken"), text) << "kept once";
    }
}

TEST(TrainerStats, ASecondBrokenFileDoesNotReplaceTheFirstKeptOne) {
    Fixture f;
    write_file(f.dir / "trainer-stats.json.broken", "older");
    write_file(f.file, "{\"moves\": [");
    TrainerStats stats(f.file, f.clock());
    stats.record_attempt(kHadouken);
    ASSERT_TRUE(stats.save());
    EXPECT_EQ(read_file(f.dir / "trainer-stats.json.broken"), "older");
    const std::string kept = stats.kept_broken_file().filename().string();
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The rest of the name is left open, since all that matters is that it differs from the one
    // taken.
    EXPECT_EQ(kept.rfind("trainer-stats.json.broken-", 0), 0u) << kept;
    EXPECT_EQ(read_file(stats.kept_broken_file()), "{\"moves\": [");
}

#ifndef _WIN32
// A pipe in the file's place would block a reader for ever, and a link to a device would have
// a save write into it: neither is opened nor replaced.
TEST(TrainerStats, PipesAndDevicesAreRefused) {
    struct Kind {
        const char* what;
        std::string problem;
        // Returns void because googletest's ASSERT macros need that. A failed ASSERT leaves only
        // the lambda, not the test around it.
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Kind> kinds = {
        {"a pipe", "a named pipe, not a file",
         [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        {"a link to a device", "a device, not a file",
         [](const fs::path& file) {
             // Root could replace /dev/null itself; a private null device puts nothing at stake.
             fs::path device = "/dev/null";
             // Creating a device node needs root rights, so only root takes this branch. On Linux,
             // major 1 and minor 3 is the null device, the same as /dev/null.
             if (::geteuid() == 0) {
                 device = file.parent_path() / "null";
                 ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0644, makedev(1, 3)), 0);
             }
             fs::create_symlink(device, file);
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        Fixture f;
        kind.make(f.file);
        // status follows symbolic links, so for the link this is the type of the device behind it.
        // Taken before the load, it is compared after the save to show that no regular file was
        // put in its place.
        const fs::file_type type = fs::status(f.file).type();
        TrainerStats stats(f.file, f.clock());
        EXPECT_EQ(stats.load_problem(), kind.problem);
        stats.record_success(kHadouken, 12);
        // The refusal holds for saving as well as loading. A broken regular file is set aside and
        // replaced, but here the save fails, reports why, and keeps the outcome in memory.
        EXPECT_FALSE(stats.save());
        EXPECT_TRUE(stats.save_failed());
        EXPECT_EQ(stats.save_problem_text().text(), "trainer-stats.json is " + kind.problem);
        EXPECT_EQ(fs::status(f.file).type(), type) << "left as it was";
        EXPECT_FALSE(fs::exists(f.dir / "trainer-stats.json.broken"));
        EXPECT_EQ(stats.stats(kHadouken).successes, 1) << "the record stays in memory";
    }
}

// A child process practises one move and saves after each outcome, and is killed at random
// moments: each time the file holds the record of some whole number of outcomes.
TEST(TrainerStats, KilledMidSaveLeavesAWholeRecord) {
    Fixture f;
    // The outcome of the move's n-th attempt (from 1): every third fails.
    const auto outcome = [](int n) -> std::optional<int> {
        return n % 3 == 0 ? std::nullopt : std::optional<int>(5 + n * 37 % 60);
    };
    std::optional<TrainerStats> child_stats;  // made in each child, from what the last one left
    const auto save = [&](int n) {
        // On the first save of a child the record is loaded from disk, so next carries on from the
        // last completed save and not from 1. Outcomes lost in a kill are simply recorded again.
        if (n == 0) child_stats.emplace(f.file, f.clock());
        const int next = child_stats->stats(kHadouken).attempts + 1;
        record(*child_stats, kHadouken, {outcome(next)});
        child_stats->save();
    };
    // The same outcomes recorded in memory, as far as the file has got.
    TrainerStats replay(f.dir / "replay.json", f.clock());
    int attempts = 0;
    test::kill_during_save_loop(save, [&](int kill) {
        // A kill before the very first save was complete leaves no file, which is a valid state
        // with nothing to compare.
        if (!fs::exists(f.file)) return;
        TrainerStats left(f.file, f.clock());
        ASSERT_EQ(left.load_problem(), "") << "after kill " << kill;
        ASSERT_EQ(left.skipped_entries(), 0) << "after kill " << kill;
        const MoveStats got = left.stats(kHadouken);
        // A kill may lose the save in progress but never an earlier one, so the saved count must
        // not go down from one kill to the next.
        ASSERT_GE(got.attempts, attempts) << "after kill " << kill;
        // Brings replay up to the count in the file. From 4 to 6 it records outcomes 5 and 6 and
        // ends with attempts at 7, so the next line sets it back to 6; with no progress the loop
        // body does not run.
        for (++attempts; attempts <= got.attempts; ++attempts) record(replay, kHadouken, {outcome(attempts)});
        attempts = got.attempts;
        const MoveStats want = replay.stats(kHadouken);
        EXPECT_EQ(got.successes, want.successes) << "after kill " << kill;
        EXPECT_EQ(got.best_frames, want.best_frames) << "after kill " << kill;
        EXPECT_EQ(got.median_frames, want.median_frames) << "after kill " << kill;
        EXPECT_EQ(got.recent_frames, want.recent_frames) << "after kill " << kill;
    });
    // Makes sure the checks above were reached at all; if each kill had come before a first save,
    // they would have been skipped without a failure.
    EXPECT_GT(attempts, 0);
    EXPECT_FALSE(fs::exists(f.dir / "trainer-stats.json.broken")) << "no kill left a broken file";
}
#endif

}  // namespace
}  // namespace zorodiv
