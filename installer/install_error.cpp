/*
 * Turns the error code of a failed file operation into one translatable sentence. Refused writes
 * name the subject, a full disk and an overlong path have texts of their own, and the remaining
 * codes fall through to a sentence built from the action. The system's own description fills the
 * last placeholder in each case.
 */
#include "installer/install_error.h"

#include "installer/install_paths.h"

namespace zorodiv::installer {

Message file_failure_text(const char* subject, const char* action, const std::filesystem::path& path,
                          const std::error_code& ec) {
    const std::string where = utf8(path);
    const std::string system = ec.message();
    // Comparing with std::errc conditions instead of raw numbers lets the same test match both
    // POSIX and Windows codes.
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
        ec == std::errc::read_only_file_system)
        return ZORODIV_MESSAGE("zorodiv::installer", "%1 is read-only: %2 (%3)")
            .arg(phrase(subject))
            .arg(where)
            .arg(system);
    if (ec == std::errc::no_space_on_device || ec == std::errc::file_too_large)
        return ZORODIV_MESSAGE("zorodiv::installer",
                               "There is not enough free space for the installation: %1 (%2)")
            .arg(where)
            .arg(system);
    if (ec == std::errc::filename_too_long)
        return ZORODIV_MESSAGE("zorodiv::installer",
                               "A path in the installation is too long for the file system: %1 (%2)")
            .arg(where)
            .arg(system);
    return ZORODIV_MESSAGE("zorodiv::installer", "Could not %1: %2 (%3)")
        .arg(phrase(action))
        .arg(where)
        .arg(system);
}

}  // namespace zorodiv::installer
