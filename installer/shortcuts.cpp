#include "installer/shortcuts.h"

#include "installer/install_paths.h"
#include "installer/installer_constants.h"

#include <fstream>

#ifdef _WIN32
#include <windows.h>
#include <QProcess>
#include <QStringList>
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
            const std::string quote = value.substr(i, 3);
            out += quote + quote;
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

std::string powershell_shortcut_command(const fs::path& link, const Shortcut& shortcut) {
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
class PowerShellShortcutWriter final : public ShortcutWriter {
public:
    std::string file_name() const override { return std::string(APP_NAME) + ".lnk"; }

    void create(const Shortcut& shortcut) override {
        fs::create_directories(shortcut.folder);
        const fs::path link = shortcut.folder / from_utf8(file_name());
        QProcess process;
        process.setCreateProcessArgumentsModifier(
            [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
        process.start(QStringLiteral("powershell"),
                      {QStringLiteral("-NoProfile"), QStringLiteral("-ExecutionPolicy"),
                       QStringLiteral("Bypass"), QStringLiteral("-Command"),
                       QString::fromStdString(powershell_shortcut_command(link, shortcut))});
        if (!process.waitForStarted())
            throw ShortcutError("Could not start PowerShell to create " + utf8(link));
        process.waitForFinished(-1);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw ShortcutError("Creating the shortcut " + utf8(link) + " failed (PowerShell exit status " +
                                std::to_string(process.exitCode()) + ").");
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
            out.close();
            if (!out) throw ShortcutError("Could not write the shortcut " + utf8(file));
        }
        // Desktop environments start only launchers marked executable.
        fs::permissions(file, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
    }
};
#endif

}  // namespace

std::string desktop_entry_text(const Shortcut& shortcut, const std::string& name) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           entry_string(name) +
           "\n"
           "Comment=" +
           entry_string(shortcut.description) +
           "\n"
           "Exec=" +
           exec_argument(utf8(shortcut.target)) +
           "\n"
           "Path=" +
           entry_string(utf8(shortcut.workdir)) +
           "\n"
           "Icon=" +
           entry_string(utf8(shortcut.icon)) +
           "\n"
           "Terminal=false\n";
}

std::unique_ptr<ShortcutWriter> make_platform_shortcut_writer() {
#ifdef _WIN32
    return std::make_unique<PowerShellShortcutWriter>();
#else
    return std::make_unique<DesktopEntryWriter>();
#endif
}

}  // namespace zorodiv::installer
