// Launcher texts for both platforms, and real Linux launchers checked by the desktop's own tools:
// desktop-file-validate accepts them and gio launch starts the program from an install path
// full of characters that need quoting.
#include "installer/shortcuts.h"
#include "installer/install_worker.h"
#include "installer/installer_constants.h"
#include "support/installer_env.h"
#include "support/test_support.h"
#include "support/zip_writer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace zorodiv::installer {
namespace {

namespace fs = std::filesystem;

TEST(ShortcutTextTest, PowerShellQuotesAreDoubled) {
    EXPECT_EQ(powershell_escape("C:\\Users\\O'Neil"), "C:\\Users\\O''Neil");
    EXPECT_EQ(powershell_escape("a\u2018b\u2019c\u201Ad\u201Be"),
              "a\u2018\u2018b\u2019\u2019c\u201A\u201Ad\u201B\u201Be");
    EXPECT_EQ(powershell_escape("$(calc) \"x\" `y`"), "$(calc) \"x\" `y`");

    const Shortcut shortcut{"/d", "/u/O'Neil/Zorodiv.exe", "/u/O'Neil", "/u/O'Neil/Zorodiv.exe",
                            "Zorodiv by Vidave"};
    EXPECT_EQ(powershell_shortcut_command("/d/Zorodiv.lnk", shortcut),
              "$shell = New-Object -ComObject WScript.Shell; $shortcut = "
              "$shell.CreateShortcut('/d/Zorodiv.lnk'); $shortcut.TargetPath = "
              "'/u/O''Neil/Zorodiv.exe'; $shortcut.WorkingDirectory = '/u/O''Neil'; "
              "$shortcut.IconLocation = '/u/O''Neil/Zorodiv.exe'; $shortcut.Description = "
              "'Zorodiv by Vidave'; $shortcut.Save();");
}

// The PowerShell command travels on a Windows command line; each argument must come back whole.
TEST(ShortcutTextTest, WindowsCommandLineQuoting) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"powershell", "-NoProfile"}, "powershell -NoProfile"},
        {{"a b"}, "\"a b\""},
        {{""}, "\"\""},
        {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
        {{"C:\\Program Files\\"}, "\"C:\\Program Files\\\\\""},
        {{"C:\\a\\b"}, "C:\\a\\b"},
        {{"x\\\"y z"}, "\"x\\\\\\\"y z\""},
        {{"$s = 'O''Neil'; $s.Save();"}, "\"$s = 'O''Neil'; $s.Save();\""},
    };
    for (const auto& [args, line] : cases) EXPECT_EQ(windows_command_line(args), line) << line;
}

TEST(ShortcutTextTest, DesktopEntryQuotesTheTarget) {
    const Shortcut shortcut{"/d", "/home/a b/$HOME/`x`/\"q\"/Zorodiv", "/home/a b", "/i\\x.png",
                            "Zorodiv by Vidave"};
    const std::string text = desktop_entry_text(shortcut, "Zorodiv");
    EXPECT_NE(text.find("Exec=\"/home/a b/\\\\$HOME/\\\\`x\\\\`/\\\\\"q\\\\\"/Zorodiv\"\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Path=/home/a b\n"), std::string::npos);
    EXPECT_NE(text.find("Icon=/i\\\\x.png\n"), std::string::npos);
    EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
    // GLib checks the program before it reads "%%" as "%": such a path goes behind env.
    const Shortcut percent{"/d", "/home/100%/Zorodiv", "/home/100%", "/i.png", "Zorodiv by Vidave"};
    EXPECT_NE(desktop_entry_text(percent, "Zorodiv").find("Exec=env \"/home/100%%/Zorodiv\"\n"),
              std::string::npos);
}

struct ToolResult {
    int status = -1;
    std::string output;
};

// Runs a program found on PATH with extra environment variables; its output and exit status.
ToolResult run_tool(const std::vector<std::string>& args, const std::vector<std::string>& extra_env = {}) {
    std::vector<std::string> env_strings(extra_env);
    for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
    std::vector<char*> envp, argv;
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> arg_strings(args);
    for (std::string& s : arg_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    ToolResult result;
    char block[4096];
    ssize_t got;
    while (spawned == 0 && (got = ::read(fds[0], block, sizeof block)) > 0) result.output.append(block, got);
    ::close(fds[0]);
    if (spawned != 0) return {-1, "cannot start " + args[0]};
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool on_path(const std::string& tool) {
    return run_tool({"sh", "-c", "command -v \"$0\" >/dev/null", tool}).status == 0;
}

// The real worker installs a stand-in program (a shell script that writes its working folder
// and its own path to a mark file) into a folder whose name holds a space, an apostrophe, a
// percent sign, a dollar, a backtick, a double quote and non-ASCII letters; the desktop's own
// tools then check and start each launcher.
TEST(DesktopLauncherTest, ValidatesAndLaunchesFromAnAwkwardPath) {
    ASSERT_TRUE(on_path("desktop-file-validate")) << "desktop-file-utils is not installed";
    ASSERT_TRUE(on_path("gio")) << "libglib2.0-bin is not installed";
    test::TempDir temp;
    test::ScopedUserFolders env(temp.path());
    const fs::path home = temp / "home";
    const fs::path mark = temp / "launched.txt";

    auto entries = test::program_entries();
    entries[0].content = "#!/bin/sh\nprintf '%s\\n%s\\n' \"$PWD\" \"$0\" > \"$ZORODIV_LAUNCH_MARK\"\n";
    test::write_zip(temp / "payload.zip", entries);

    InstallPaths paths = derive_install_paths(process_environment(), home);
    paths.install_dir = home / "Jeux d'été 100% $HOME `x` \"q\"" / "Zorodiv";
    paths.exe_path = exe_path_in(paths.install_dir);
    paths.icon_path = icon_path_in(paths.install_dir);
    MessageQueue queue;
    InstallWorker(paths, temp / "payload.zip", {home, temp / "installer"}, queue).run();
    const auto messages = queue.take_all();
    ASSERT_EQ(messages.back().kind, InstallMessage::Kind::Done) << messages.back().error.text();

    const fs::path launchers[] = {temp / "data" / "applications" / "Zorodiv.desktop",
                                  home / "Desktop" / "Zorodiv.desktop"};
    for (const fs::path& launcher : launchers) {
        SCOPED_TRACE(launcher.string());
        ASSERT_TRUE(fs::is_regular_file(launcher));
        const ToolResult validated = run_tool({"desktop-file-validate", launcher.string()});
        EXPECT_EQ(validated.status, 0) << validated.output;
        EXPECT_EQ(validated.output, "");

        fs::remove(mark);
        const ToolResult launched =
            run_tool({"gio", "launch", launcher.string()}, {"ZORODIV_LAUNCH_MARK=" + mark.string()});
        EXPECT_EQ(launched.status, 0) << launched.output;
        for (int wait = 0; wait < 100 && !fs::exists(mark); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(test::read_file(mark), paths.install_dir.string() + "\n" + paths.exe_path.string() + "\n");
    }
}

}  // namespace
}  // namespace zorodiv::installer
