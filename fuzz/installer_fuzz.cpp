// Any bytes as the installer's payload archive, installed twice into a scratch home (the second
// time over the first, as a reinstall): the entry checks and the extraction never fail badly,
// nothing is written outside the install folder and the launcher folders, no link in the
// installation points out of it, no device, pipe, socket or set-user-id file comes out, and the
// staging folder is gone afterwards.
#include "fuzz/fuzz_support.h"
#include "installer/install_folder.h"
#include "installer/install_worker.h"
#include "installer/installer_constants.h"

#include <archive.h>
#include <archive_entry.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zorodiv;
using namespace zorodiv::installer;

// Whether path lies inside dir, compared lexically (both absolute and normal).
bool is_inside(const fs::path& path, const fs::path& dir) {
    const fs::path relative = path.lexically_normal().lexically_relative(dir);
    return !relative.empty() && *relative.begin() != "..";
}

// The entry names and link targets the archive holds, read independently of the installer.
std::vector<std::string> archive_names(const fs::path& archive_path) {
    std::vector<std::string> names;
    archive* reader = archive_read_new();
    archive_read_support_format_zip(reader);
    if (archive_read_open_filename(reader, archive_path.c_str(), 4096) == ARCHIVE_OK) {
        archive_entry* entry = nullptr;
        int status;
        while ((status = archive_read_next_header(reader, &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
            for (const char* name :
                 {archive_entry_pathname(entry), archive_entry_hardlink(entry), archive_entry_symlink(entry)})
                if (name != nullptr && *name != '\0') names.emplace_back(name);
        }
    }
    archive_read_free(reader);
    return names;
}

// The places outside the scratch folder that an entry names, lexically, and that do not exist
// before the installation: none of them may exist after it.
std::vector<fs::path> outside_places(const std::vector<std::string>& names, const fs::path& base,
                                     const fs::path& scratch) {
    std::vector<fs::path> places;
    for (const std::string& name : names) {
        const fs::path place = (base / name).lexically_normal();
        std::error_code ec;
        if (!is_inside(place, scratch) && !fs::exists(fs::symlink_status(place, ec))) places.push_back(place);
    }
    return places;
}

void check_tree(const fs::path& scratch, const fs::path& install_dir, const std::set<fs::path>& allowed) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(scratch, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        const fs::file_status status = it->symlink_status(ec);
        if (fs::is_block_file(status) || fs::is_character_file(status) || fs::is_fifo(status) ||
            fs::is_socket(status))
            fuzz::fail("a device, pipe or socket came out of the payload");
        constexpr fs::perms special = fs::perms::set_uid | fs::perms::set_gid | fs::perms::sticky_bit;
        if (!fs::is_symlink(status) && (status.permissions() & special) != fs::perms::none)
            fuzz::fail("a file came out set-user-id, set-group-id or sticky");
        if (is_inside(path, install_dir)) {
            if (it->is_symlink(ec)) {
                const fs::path target = fs::read_symlink(path, ec);
                if (target.is_absolute() || !is_inside(path.parent_path() / target, install_dir))
                    fuzz::fail("a link in the installation points out of it");
            }
            continue;
        }
        if (path.filename().string().starts_with(".zorodiv-install-"))
            fuzz::fail("the staging folder was left behind");
        if (!allowed.contains(path)) fuzz::fail("a file was written outside the install folder");
        if (it->is_symlink(ec)) it.disable_recursion_pending();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    const fs::path scratch = fuzz::scratch();
    const fs::path payload = scratch / std::string(PAYLOAD_NAME);
    fuzz::write_bytes(payload, data, size);

    const fs::path home = scratch / "home";
    const fs::path programs = home / "Programs";
    InstallPaths paths;
    paths.install_dir = programs / std::string(INSTALL_SUBDIR);
    paths.exe_path = exe_path_in(paths.install_dir);
    paths.icon_path = icon_path_in(paths.install_dir);
    paths.start_menu_dir = home / "menu";
    paths.desktop_dir = home / "Desktop";
    fs::create_directories(programs);

    // Where each entry would land if the checks let it through: below the staging folder
    // (beside the install folder) or below the install folder itself.
    const std::vector<std::string> names = archive_names(payload);
    std::vector<fs::path> watched = outside_places(names, programs / "stage" / "Zorodiv", scratch);
    for (const fs::path& place : outside_places(names, paths.install_dir, scratch)) watched.push_back(place);

    const std::set<fs::path> allowed = {payload,
                                        home,
                                        programs,
                                        paths.start_menu_dir,
                                        paths.desktop_dir,
                                        paths.start_menu_dir / "Zorodiv.desktop",
                                        paths.desktop_dir / "Zorodiv.desktop"};
    for (int round = 0; round < 2; ++round) {
        MessageQueue queue;
        InstallWorker worker(paths, payload, ProtectedFolders{home, scratch / "installer"}, queue);
        worker.run();
        const std::vector<InstallMessage> messages = queue.take_all();
        if (messages.empty() || messages.back().kind == InstallMessage::Kind::Progress)
            fuzz::fail("the installation ended without a last word");
        check_tree(scratch, paths.install_dir, allowed);
        for (const fs::path& place : watched) {
            std::error_code ec;
            if (fs::exists(fs::symlink_status(place, ec)))
                fuzz::fail("an entry was written outside the scratch folder");
        }
        if (messages.back().kind != InstallMessage::Kind::Done) break;
        if (!is_program_file(paths.exe_path)) fuzz::fail("installed without the program");
    }
    return 0;
}
