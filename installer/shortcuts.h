#pragma once
// Launch shortcuts to the installed program. On Windows they are shell links written by
// PowerShell's WScript.Shell object; elsewhere freedesktop .desktop launchers carry the same
// target, working folder, icon and description. Both writers' texts are built on every platform,
// so each can be tested anywhere.
#include "installer/install_error.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorodiv::installer {

// A shortcut that could not be made; the message is meant for the user.
class ShortcutError : public InstallError {
public:
    using InstallError::InstallError;
};

struct Shortcut {
    std::filesystem::path folder;  // where the shortcut goes
    std::filesystem::path target;
    std::filesystem::path workdir;
    std::filesystem::path icon;
    std::string description;
};

class ShortcutWriter {
public:
    virtual ~ShortcutWriter() = default;
    // The shortcut's file name inside its folder ("Zorodiv.lnk", "Zorodiv.desktop").
    virtual std::string file_name() const = 0;
    // Creates the folder (with ancestors) and the shortcut in it; throws ShortcutError or
    // std::filesystem::filesystem_error.
    virtual void create(const Shortcut& shortcut) = 0;
};

// The writer of the platform the installer runs on.
std::unique_ptr<ShortcutWriter> make_platform_shortcut_writer();

// Makes a value safe inside a PowerShell single-quoted string: every character PowerShell
// reads as a single quote (U+0027, U+2018, U+2019, U+201A, U+201B) is doubled. UTF-8 in and out.
std::string powershell_escape(const std::string& value);

// The -Command text that writes one shell link; every path is escaped and single-quoted.
std::string powershell_shortcut_command(const std::filesystem::path& link, const Shortcut& shortcut);

// The text of a .desktop launcher for the shortcut. Exec quotes the target by the Desktop Entry
// rules, so any path launches; the icon is named by its absolute path.
std::string desktop_entry_text(const Shortcut& shortcut, const std::string& name);

// A Windows command line whose arguments the C runtime (and PowerShell) split back into args:
// each argument with a blank or a quote is double-quoted, backslashes doubled before a quote.
// UTF-8 in and out.
std::string windows_command_line(const std::vector<std::string>& args);

}  // namespace zorodiv::installer
