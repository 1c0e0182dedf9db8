// `Zorodiv --export-csv IN OUT` as a user runs it: no display, no window; a message and 0 on
// success, a message and a non-zero status for a file that is not a recording.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace zorodiv {
namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

// The program with no display to open a window on; its stdout and stderr together.
ProgramRun run_program(const std::string& arguments) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" ZORODIV_PROGRAM "' " + arguments + " 2>&1";
    ProgramRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ExportCommand, ExportsWithoutADisplayAndRefusesBadFiles) {
    test::TempDir dir;
    test::write_file(dir / "take.jsonl",
                     R"({"format":"zorodiv-recording","version":1,"profile":"genesis","device":"Pad","mapping":{"a":0},"poll_ms":16})"
                     "\n"
                     R"({"frame":0,"ms":0,"axes":[0.0,1.0],"buttons":1,"hat":65535})"
                     "\n");
    const ProgramRun ok = run_program("--export-csv '" + (dir / "take.jsonl").string() + "' '" + (dir / "take.csv").string() + "'");
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_EQ(ok.output, "Exported 1 row to " + (dir / "take.csv").string() + ".\n");
    EXPECT_EQ(test::read_file(dir / "take.csv"), "frame,time_ms,direction,buttons\r\n0,0,2,A\r\n");

    test::write_file(dir / "notes.txt", "not a recording\n");
    const ProgramRun bad = run_program("--export-csv '" + (dir / "notes.txt").string() + "' '" + (dir / "out.csv").string() + "'");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.output, (dir / "notes.txt").string() + " cannot be exported: not a recording of this program.\n");

    const ProgramRun usage = run_program("--export-csv only-one-file");
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.output.starts_with("Zorodiv: --export-csv needs a recording and a CSV file.\nUsage:")) << usage.output;
}

}  // namespace
}  // namespace zorodiv
