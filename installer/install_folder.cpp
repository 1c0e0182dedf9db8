/*
 * Decides what a chosen install folder is and whether its location may be used at all.
 * inspect_install_folder goes from the plain cases (missing, link, not a folder, empty) to the
 * manifest and then to has_program_layout, so a folder is Foreign only when no other kind fits.
 * refused_location is independent of that: it compares resolved paths and does not look at what
 * the folder holds.
 */
#include "installer/install_folder.h"

#include "installer/install_error.h"
#include "installer/install_paths.h"
#include "installer/installer_constants.h"

#include <system_error>

namespace zorodiv::installer {

namespace fs = std::filesystem;

namespace {

// The path with links resolved where it exists, lexically normal, without a trailing separator.
fs::path comparable(const fs::path& path) {
    // weakly_canonical also accepts a path whose last parts do not exist yet, as with a folder
    // still to be created. If it fails, the path is compared as given.
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec) resolved = path;
    resolved = resolved.lexically_normal();
    // A trailing separator leaves an empty filename, so "/opt/app/" becomes "/opt/app". A bare
    // root has no relative path and stays as it is, which refused_location relies on to recognise
    // it.
    if (!resolved.has_filename() && resolved.has_relative_path()) resolved = resolved.parent_path();
    return resolved;
}

// True when inner is outer or lies below it.
bool is_within(const fs::path& inner, const fs::path& outer) {
    // Compares whole components, not characters: "/opt/app2" is not within "/opt/app", though its
    // text starts the same.
    auto in = inner.begin();
    for (auto out = outer.begin(); out != outer.end(); ++out, ++in)
        if (in == inner.end() || *in != *out) return false;
    return true;
}

}  // namespace

bool is_program_file(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to an executable is judged as a link and
    // turned down.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::is_regular_file(status)) return false;
#ifdef _WIN32
    return path.filename() == from_utf8(EXE_NAME);
#else
    constexpr fs::perms any_exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return (status.permissions() & any_exec) != fs::perms::none;
#endif
}

// One unknown entry at the top ends the scan with false, while a missing settings file or note
// does no harm. The contents of the assets folder are not examined. A folder that cannot be listed
// throws.
bool has_program_layout(const fs::path& dir) {
    bool has_program = false, has_assets = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = utf8(entry.path().filename());
        if (name == EXE_NAME && is_program_file(entry.path())) {
            has_program = true;
        } else if (name == "assets" && entry.is_directory() && !entry.is_symlink()) {
            has_assets = true;
        } else if ((is_settings_file(name) || name == SUPPORT_NOTE_NAME) && entry.is_regular_file() &&
                   !entry.is_symlink()) {
            // the program's settings and the note an earlier installer wrote
        } else {
            return false;
        }
    }
    return has_program && has_assets;
}

InstallFolder inspect_install_folder(const fs::path& dir) {
    // The overloads without an error code are used so that an unreadable folder throws instead of
    // passing for one of the kinds.
    const fs::file_status status = fs::symlink_status(dir);
    if (!fs::exists(status)) return {FolderKind::Missing, std::nullopt};
    // Tested before the folder check and on the link itself, so a link to a real installation is
    // still Link, and so is a link whose target is gone.
    if (fs::is_symlink(status)) return {FolderKind::Link, std::nullopt};
    if (!fs::is_directory(status)) return {FolderKind::NotAFolder, std::nullopt};
    if (fs::is_empty(dir)) return {FolderKind::Empty, std::nullopt};
    // A manifest that read_manifest turns down does not settle the matter; the folder still has to
    // pass or fail the layout test.
    if (auto manifest = read_manifest(dir)) return {FolderKind::Installation, std::move(manifest)};
    if (has_program_layout(dir)) return {FolderKind::EarlyLayout, std::nullopt};
    return {FolderKind::Foreign, std::nullopt};
}

std::optional<Message> refused_location(const fs::path& dir, const fs::path& home,
                                            const fs::path& installer_dir) {
    const fs::path target = comparable(dir);
    const std::string shown = utf8(dir);
    const std::string suggestion = utf8(dir / from_utf8(INSTALL_SUBDIR));
    if (!target.has_relative_path())
        return ZORODIV_MESSAGE("zorodiv::installer",
                               "The install folder cannot be the top folder of a drive: %1. Choose a folder "
                               "below it, such as %2.")
            .arg(shown)
            .arg(suggestion);
    // Both sides go through comparable, so a home folder reached by a link still matches. Folders
    // below it are not refused here.
    if (!home.empty() && target == comparable(home))
        return ZORODIV_MESSAGE("zorodiv::installer",
                               "The install folder cannot be your home folder: %1. Choose a folder inside "
                               "it, such as %2.")
            .arg(shown)
            .arg(suggestion);
    // The installer is the inner path: one started from "/media/disk/setup" rules out that folder
    // and "/media/disk", but not "/media/disk/setup/app".
    if (!installer_dir.empty() && is_within(comparable(installer_dir), target))
        return ZORODIV_MESSAGE("zorodiv::installer",
                               "The install folder cannot be the folder that holds this installer: %1. "
                               "Choose another folder.")
            .arg(shown);
    return std::nullopt;
}

}  // namespace zorodiv::installer
