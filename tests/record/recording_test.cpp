// Recording files: what the writer writes reads back the same; a cut-off file is read up to its
// last whole line; files that are not ours, absurd or huge, and special files are refused; the
// CSV export of a known recording.
#include "model/json_file.h"
#include "record/csv_export.h"
#include "record/recording.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace zorodiv::record {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

const std::string HEADER =
    R"({"format":"zorodiv-recording","version":1,"profile":"genesis","device":"Pad","mapping":{"a":0,"b":1,"c":5},"poll_ms":16})"
    "\n";

InputState pad(double x, double y, std::uint32_t buttons = 0, std::uint32_t hat = platform::JOY_POVCENTERED) {
    InputState state;
    state.x = x;
    state.y = y;
    state.buttons_mask = buttons;
    state.pov = hat;
    return state;
}

RecordingHeader genesis_header() {
    return {"genesis", "Pad", {{"a", 0}, {"b", 1}, {"c", 5}}, 16};
}

// Polls taken a frame apart: only changes are written, a silent device counts its frames, and
// the file is flushed while recording (readable before the writer ends) and reads back whole.
TEST(RecordingFile, WriterKeepsChangesAndReadsBack) {
    TempDir dir;
    double now = 100.0;
    Message problem;
    auto writer = RecordingWriter::open(dir / "take.jsonl", genesis_header(), [&] { return now; }, problem);
    ASSERT_TRUE(writer) << problem.text();
    const std::vector<std::optional<InputState>> polls = {
        pad(0, 0), pad(0, 0), pad(0, 1), std::nullopt, pad(1, 1), pad(1, 0, 1), pad(1, 0, 1), pad(0, 0, 0, 9000)};
    for (const auto& state : polls) {
        ASSERT_TRUE(writer->take(state));
        now += 0.016;
    }
    now += 1.0;
    writer->take(pad(0, 0, 0, 9000));
    // Flushed within a second, with the writer still open.
    const RecordingRead live = read_recording(dir / "take.jsonl");
    ASSERT_TRUE(live.recording) << live.problem.text();
    EXPECT_EQ(live.recording->polls.size(), 5u);
    writer.reset();

    const RecordingRead read = read_recording(dir / "take.jsonl");
    ASSERT_TRUE(read.recording) << read.problem.text();
    EXPECT_TRUE(read.note.empty());
    EXPECT_EQ(read.recording->header, genesis_header());
    const std::vector<RecordedPoll> expected = {{0, 0, 0, 0, 0, 65535},   {2, 32, 0, 1, 0, 65535},
                                                {4, 64, 1, 1, 0, 65535},  {5, 80, 1, 0, 1, 65535},
                                                {7, 112, 0, 0, 0, 9000}};
    EXPECT_EQ(read.recording->polls, expected);
}

// A crash leaves the last line half written: everything before it is read, and said so.
TEST(RecordingFile, CutOffFileReadsUpToItsLastWholeLine) {
    TempDir dir;
    const std::string whole = HEADER + R"({"frame":0,"ms":0,"axes":[0.0,0.0],"buttons":0,"hat":65535})" "\n" +
                              R"({"frame":3,"ms":48,"axes":[0.0,1.0],"buttons":1,"hat":65535})" "\n";
    write_file(dir / "cut.jsonl", whole + R"({"frame":4,"ms":6)");
    const RecordingRead read = read_recording(dir / "cut.jsonl");
    ASSERT_TRUE(read.recording) << read.problem.text();
    EXPECT_EQ(read.recording->polls.size(), 2u);
    EXPECT_EQ(read.note.text(), "the recording is cut off after line 3; it was read up to there");

    write_file(dir / "header-only.jsonl", HEADER.substr(0, HEADER.size() - 1));
    const RecordingRead empty = read_recording(dir / "header-only.jsonl");
    ASSERT_TRUE(empty.recording) << empty.problem.text();
    EXPECT_TRUE(empty.recording->polls.empty());
}

struct HostileCase {
    const char* name;
    std::string text;
    const char* problem;
};

TEST(RecordingFile, RefusesFilesThatAreNotOursOrHoldAbsurdNumbers) {
    const auto poll = [](const std::string& fields) { return HEADER + "{" + fields + "}\n"; };
    const std::string ok_poll = R"("frame":0,"ms":0,"axes":[0,0],"buttons":0,"hat":65535)";
    const std::vector<HostileCase> cases = {
        {"text", "root:x:0:0:root:/root:/bin/bash\n", "not a recording of this program"},
        {"other JSON", R"({"format":"something","version":1})" "\n", "not a recording of this program"},
        {"empty", "", "not a recording of this program"},
        {"newer", R"({"format":"zorodiv-recording","version":7})" "\n",
         "a recording of a newer format (version 7), which this version cannot read"},
        {"no version", R"({"format":"zorodiv-recording"})" "\n", "a recording without a valid format version"},
        {"poll rate", R"({"format":"zorodiv-recording","version":1,"poll_ms":0})" "\n",
         "the recording's poll rate is not between 1 and 1000 ms"},
        {"mapping", R"({"format":"zorodiv-recording","version":1,"mapping":{"a":99}})" "\n",
         "the recording maps \"a\" to no button from 0 to 31"},
        {"frame", poll(R"("frame":1e300,"ms":0,"axes":[0,0],"buttons":0,"hat":65535)"),
         "line 2 holds a frame number beyond 0..1000000000"},
        {"huge frame", poll(R"("frame":99999999999999999999,"ms":0,"axes":[0,0],"buttons":0,"hat":65535)"),
         "line 2 holds a frame number beyond 0..1000000000"},
        {"time", poll(R"("frame":0,"ms":-5,"axes":[0,0],"buttons":0,"hat":65535)"), "line 2 holds a time beyond a week"},
        {"axis", poll(R"("frame":0,"ms":0,"axes":[7,0],"buttons":0,"hat":65535)"), "line 2 holds an axis beyond -1..1"},
        {"buttons", poll(R"("frame":0,"ms":0,"axes":[0,0],"buttons":4294967296,"hat":65535)"),
         "line 2 holds a button mask beyond 32 buttons"},
        {"hat", poll(R"("frame":0,"ms":0,"axes":[0,0],"buttons":0,"hat":40000)"), "line 2 holds a hat beyond a full turn"},
        {"backwards", poll(ok_poll) + "{" + ok_poll + "}\n",
         "line 3 holds a frame number that does not follow the one before"},
        {"garbage", HEADER + "nonsense\n{" + ok_poll + "}\n", "line 2 holds not a poll of the recording"},
        {"long line", HEADER + std::string(5000, ' ') + "{" + ok_poll + "}\n",
         "line 2 holds longer than any line of a recording"},
    };
    for (const HostileCase& c : cases) {
        const RecordingRead read = parse_recording(c.text);
        EXPECT_FALSE(read.recording) << c.name;
        EXPECT_EQ(read.problem.text(), c.problem) << c.name;
    }
}

TEST(RecordingFile, RefusesHugeAndSpecialFilesWithoutOpeningThem) {
    TempDir dir;
    write_file(dir / "huge.jsonl", HEADER);
    std::filesystem::resize_file(dir / "huge.jsonl", MAX_FILE_BYTES + 1);  // sparse: costs no disk
    EXPECT_EQ(read_recording(dir / "huge.jsonl").problem.text(), "larger than 32 MB");

    ASSERT_EQ(::mkfifo((dir / "pipe.jsonl").c_str(), 0600), 0);
    EXPECT_EQ(read_recording(dir / "pipe.jsonl").problem.text(), "a named pipe, not a file");
    std::filesystem::create_symlink(dir / "pipe.jsonl", dir / "link.jsonl");
    EXPECT_EQ(read_recording(dir / "link.jsonl").problem.text(), "a named pipe, not a file");
    EXPECT_EQ(read_recording("/dev/zero").problem.text(), "a device, not a file");
    EXPECT_EQ(read_recording(dir.path()).problem.text(), "a folder, not a file");
    EXPECT_EQ(read_recording(dir / "missing.jsonl").problem.text(), "there is no such file");

    // The writer neither opens a pipe nor replaces a file that is not a recording.
    Message problem;
    EXPECT_FALSE(RecordingWriter::open(dir / "link.jsonl", genesis_header(), [] { return 0.0; }, problem));
    EXPECT_EQ(problem.text(), "a named pipe, not a file");
    write_file(dir / "notes.txt", "my notes\n");
    EXPECT_FALSE(RecordingWriter::open(dir / "notes.txt", genesis_header(), [] { return 0.0; }, problem));
    EXPECT_EQ(problem.text(), "it holds something other than a recording, which is kept");
    EXPECT_EQ(read_file(dir / "notes.txt"), "my notes\n");
    // An older recording of ours is replaced.
    write_file(dir / "old.jsonl", HEADER + R"({"frame":0,"ms":0,"axes":[0,0],"buttons":3,"hat":65535})" "\n");
    EXPECT_TRUE(RecordingWriter::open(dir / "old.jsonl", genesis_header(), [] { return 0.0; }, problem)) << problem.text();
    EXPECT_EQ(read_file(dir / "old.jsonl"), header_line(genesis_header()));
}

// Recordings without a name go into the folder named by the date and time, never over another.
TEST(RecordingFile, DefaultFilesAreNamedByTimeAndNeverReplaced) {
    TempDir dir;
    Message problem;
    auto first = RecordingWriter::open_in(dir / "recordings", genesis_header(), [] { return 0.0; }, problem);
    auto second = RecordingWriter::open_in(dir / "recordings", genesis_header(), [] { return 0.0; }, problem);
    ASSERT_TRUE(first && second) << problem.text();
    EXPECT_NE(first->path(), second->path());
    EXPECT_EQ(first->path().parent_path(), dir / "recordings");
    EXPECT_EQ(first->path().extension(), ".jsonl");
    EXPECT_EQ(first->path().stem().string().size(), std::string("2026-12-15_00-30-12").size());
}

// Down, down-forward, forward + A, then up-forward on the hat with A and B: one row per change
// of what is held, directions in numpad notation, buttons by the genesis pad's labels. Small
// stick wobble that changes nothing held gives no row.
TEST(CsvExport, KnownRecordingGivesNumpadDirectionsAndLabels) {
    TempDir dir;
    write_file(dir / "take.jsonl",
               HEADER + R"({"frame":0,"ms":0,"axes":[0.0,0.0],"buttons":0,"hat":65535})" "\n" +
                   R"({"frame":1,"ms":16,"axes":[0.01,0.0],"buttons":0,"hat":65535})" "\n" +
                   R"({"frame":3,"ms":48,"axes":[0.0,1.0],"buttons":0,"hat":65535})" "\n" +
                   R"({"frame":4,"ms":64,"axes":[1.0,1.0],"buttons":0,"hat":65535})" "\n" +
                   R"({"frame":5,"ms":80,"axes":[1.0,0.0],"buttons":1,"hat":65535})" "\n" +
                   R"({"frame":6,"ms":96,"axes":[0.0,0.0],"buttons":3,"hat":4500})" "\n" +
                   R"({"frame":9,"ms":144,"axes":[-1.0,0.0],"buttons":32,"hat":65535})" "\n");
    const CsvExport result = export_csv_file(dir / "take.jsonl", dir / "take.csv", dir.path());
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.message, "Exported 6 rows to " + (dir / "take.csv").string() + ".");
    EXPECT_EQ(read_file(dir / "take.csv"),
              "frame,time_ms,direction,buttons\r\n"
              "0,0,5,\r\n"
              "3,48,2,\r\n"
              "4,64,3,\r\n"
              "5,80,6,A\r\n"
              "6,96,9,A B\r\n"
              "9,144,4,C\r\n");

    // A bad recording is refused and nothing is written.
    write_file(dir / "bad.jsonl", "not a recording\n");
    const CsvExport refused = export_csv_file(dir / "bad.jsonl", dir / "bad.csv", dir.path());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, (dir / "bad.jsonl").string() + " cannot be exported: not a recording of this program.");
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.csv"));

    // Naming the recording as the CSV would lose it: refused, the recording kept.
    const std::string before = read_file(dir / "take.jsonl");
    EXPECT_FALSE(export_csv_file(dir / "take.jsonl", dir / "take.jsonl", dir.path()).ok);
    EXPECT_EQ(read_file(dir / "take.jsonl"), before);
}

// Labels that would start a formula, or hold a separator, reach the spreadsheet as text.
TEST(CsvExport, LabelsAreQuotedAndNeverFormulas) {
    Profile profile;
    profile.key = "odd";
    Shape plus;
    plus.label = "=SUM(A1)";
    Shape comma;
    comma.label = "L,R";
    profile.shapes = {{"a", plus}, {"b", comma}};
    Recording recording{{"odd", "", {{"a", 0}, {"b", 1}}, 16}, {{0, 0, 0, 0, 3, 65535}}};
    EXPECT_EQ(export_csv(recording, profile), "frame,time_ms,direction,buttons\r\n0,0,5,\"'=SUM(A1) L,R\"\r\n");
}

}  // namespace
}  // namespace zorodiv::record
