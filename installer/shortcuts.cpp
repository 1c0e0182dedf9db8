/*
 * Turns a Shortcut into a launcher through one of two writers, chosen at compile time: on Windows
 * a PowerShell child process saves a .lnk, elsewhere the text of a .desktop entry goes straight to
 * disk. The text builders touch no files; the two create methods make the folder, do the writing
 * and turn failures into exceptions. Values pass through nested layers of quoting, innermost
 * first: powershell_escape and then windows_command_line on Windows, the Exec quoting and then
 * entry_string in a desktop entry. Skipping or swapping a layer changes what the program at the
 * far end reads.
 */
#include "installer/shortcuts.h"

#include "installer/install_paths.h"
#include "installer/installer_constants.h"

#include <fstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zorodiv::installer {

namespace fs = std::filesystem;

std::string powershell_escape(const std::string& value) {
    // U+2018..U+201B are E2 80 98..9B in UTF-8.
    std::string out;
    out.reserve(value.size() + 8);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '\'') {
            out += "''";
        } else if (c == 0xE2 && i + 2 < value.size() && static_cast<unsigned char>(value[i + 1]) == 0x80 &&
                   static_cast<unsigned char>(value[i + 2]) >= 0x98 &&
                   static_cast<unsigned char>(value[i + 2]) <= 0x9B) {
            // The three bytes are copied as a unit: E2 80 99 becomes E2 80 99 E2 80 99, where
            // doubling single bytes would break the UTF-8.
            const std::string quote = value.substr(i, 3);
            out += quote + quote;
            // The loop's own ++i passes the first byte of the quote, this the other two.
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

std::string powershell_shortcut_command(const fs::path& link, const Shortcut& shortcut) {
    // The single quotes around each value stand in the text below, so a folder C:\It's arrives as
    // 'C:\It''s', and PowerShell expands no $ inside it.
    auto quoted = [](const fs::path& p) { return powershell_escape(utf8(p)); };
    return "$shell = New-Object -ComObject WScript.Shell; $shortcut = $shell.CreateShortcut('" +
           quoted(link) + "'); $shortcut.TargetPath = '" + quoted(shortcut.target) +
           "'; $shortcut.WorkingDirectory = '" + quoted(shortcut.workdir) + "'; $shortcut.IconLocation = '" +
           quoted(shortcut.icon) + "'; $shortcut.Description = '" + powershell_escape(shortcut.description) +
           "'; $shortcut.Save();";
}

namespace {

// A string value of a desktop entry: backslash and control characters escaped.
std::string entry_string(const std::string& value) {
    // Going byte by byte is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above, so none of them matches a case.
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One argument of the Exec key: double-quoted with ", `, $ and \ escaped, % doubled, then
// escaped once more as a string value.
std::string exec_argument(const std::string& value) {
    // The value a$b%c first becomes "a\$b%%c", and entry_string then doubles the backslash:
    // "a\\$b%%c". A backslash in the value itself ends up as four.
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return entry_string(quoted);
}

#ifdef _WIN32
std::wstring wide(const std::string& text) {
    return from_utf8(text).wstring();
}

class PowerShellShortcutWriter final : public ShortcutWriter {
public:
    std::string file_name() const override { return std::string(APP_NAME) + ".lnk"; }

    // Blocks the calling thread until PowerShell has ended; a start that fails and a non-zero exit
    // status are both thrown as ShortcutError.
    void create(const Shortcut& shortcut) override {
        fs::create_directories(shortcut.folder);
        const fs::path link = shortcut.folder / from_utf8(file_name());
        // CreateProcessW may write into its command line, so the text is held in a string of its
        // own that can be changed.
        std::wstring command_line =
            wide(windows_command_line({"powershell", "-NoProfile", "-ExecutionPolicy", "Bypass", "-Command",
                                       powershell_shortcut_command(link, shortcut)}));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                            nullptr, &startup, &process))
            throw ShortcutError(
                ZORODIV_MESSAGE("zorodiv::installer",
                                "Could not start PowerShell to create the shortcut %1 (Windows error %2).")
                    .arg(utf8(link))
                    .arg(static_cast<unsigned long>(GetLastError())));
        WaitForSingleObject(process.hProcess, INFINITE);
        // Starts as a failure, so an exit code that cannot be read is not taken for success.
        DWORD exit_code = 1;
        GetExitCodeProcess(process.hProcess, &exit_code);
        // Both handles are closed before the exit code is judged, so the throw below leaks
        // neither.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        if (exit_code != 0)
            throw ShortcutError(
                ZORODIV_MESSAGE("zorodiv::installer",
                                "Creating the shortcut %1 failed (PowerShell exit status %2).")
                    .arg(utf8(link))
                    .arg(static_cast<unsigned long>(exit_code)));
    }
};
#else
class DesktopEntryWriter final : public ShortcutWriter {
public:
    std::string file_name() const override { return std::string(APP_NAME) + ".desktop"; }

    void create(const Shortcut& shortcut) override {
        fs::create_directories(shortcut.folder);
        const fs::path file = shortcut.folder / from_utf8(file_name());
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << desktop_entry_text(shortcut, std::string(APP_NAME));
            // Closing flushes the buffer, so a full disk shows in the stream state tested next;
            // the destructor would drop that error silently.
            out.close();
            if (!out)
                throw ShortcutError(
                    ZORODIV_MESSAGE("zorodiv::installer", "Could not write the shortcut %1").arg(utf8(file)));
        }
        // Desktop environments start only launchers marked executable.
        fs::permissions(file, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
    }
};
#endif

}  // namespace

std::string desktop_entry_text(const Shortcut& shortcut, const std::string& name) {
    const std::string target = utf8(shortcut.target);
    // GLib looks the program up before it turns "%%" back into "%", so a program path with a
    // percent sign is found only behind env.
    const std::string exec =
        target.find('%') == std::string::npos ? exec_argument(target) : "env " + exec_argument(target);
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + entry_string(name) + "\n";
    // With its line breaks escaped, a description of several lines stays on this one line and
    // cannot begin a key of its own.
    text += "Comment=" + entry_string(shortcut.description) + "\n";
    text += "Exec=" + exec + "\n";
    text += "Path=" + entry_string(utf8(shortcut.workdir)) + "\n";
    text += "Icon=" + entry_string(utf8(shortcut.icon)) + "\n";
    text += "Terminal=false\n";
    text += "Categories=Game;\n";
    return text;
}

std::string windows_command_line(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty()) line += ' ';
        // An empty argument needs its quotes, or it would vanish from the line and shift those
        // after it.
        if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
            line += arg;
            continue;
        }
        line += '"';
        // Counts the run of backslashes not yet written, as their number depends on what follows.
        // In a\"b the quote finds one waiting and writes 2 * 1 + 1 = 3 before itself, which gives
        // a\\\"b.
        std::size_t backslashes = 0;
        for (char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            // Backslashes are literal unless a quote follows them.
            line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, '\\');
        line += '"';
    }
    return line;
}

std::unique_ptr<ShortcutWriter> make_platform_shortcut_writer() {
#ifdef _WIN32
    return std::make_unique<PowerShellShortcutWriter>();
#else
    return std::make_unique<DesktopEntryWriter>();
#endif
}

}  // namespace zorodiv::installer
