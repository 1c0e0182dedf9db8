#include "installer/install_error.h"

#include "installer/install_paths.h"

namespace zorodiv::installer {

std::string file_failure_text(std::string_view subject, std::string_view action,
                              const std::filesystem::path& path, const std::error_code& ec) {
    const std::string where = utf8(path);
    const std::string system = " (" + ec.message() + ")";
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
        ec == std::errc::read_only_file_system)
        return std::string(subject) + " is read-only: " + where + system;
    if (ec == std::errc::no_space_on_device || ec == std::errc::file_too_large)
        return "There is not enough free space for the installation: " + where + system;
    if (ec == std::errc::filename_too_long)
        return "A path in the installation is too long for the file system: " + where + system;
    return "Could not " + std::string(action) + ": " + where + system;
}

}  // namespace zorodiv::installer
