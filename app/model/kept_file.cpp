#include "model/kept_file.h"

#include "model/json_file.h"
#include "model/settings.h"
#include "platform/translatable.h"

#include <cstdio>
#include <ctime>
#include <optional>
#include <system_error>

namespace zorodiv {

namespace fs = std::filesystem;

fs::path keep_unreadable_file(const fs::path& file) {
    std::error_code ec;
    fs::path kept = file;
    kept += ".broken";
    if (fs::exists(fs::symlink_status(kept, ec))) {
        const std::time_t now = std::time(nullptr);
        char stamp[32] = {};
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
        const fs::path stamped = fs::path(file) += std::string(".broken-") + stamp;
        kept = stamped;
        // A second broken file within the same second gets a name of its own.
        for (int n = 2; fs::exists(fs::symlink_status(kept, ec)) && n < 1000; ++n)
            kept = fs::path(stamped) += "-" + std::to_string(n);
    }
    // An existing file of that name is never replaced: the copy then fails. A signal may
    // interrupt the copy midway (the call is not restarted): the partial copy
    // goes and the copy runs again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        ec.clear();
        fs::copy_file(file, kept, fs::copy_options::none, ec);
        if (ec != std::errc::interrupted) break;
        std::error_code removed;
        fs::remove(kept, removed);
    }
    if (ec) {
        std::fprintf(stderr, "zorodiv: could not keep the unreadable %s: %s\n", path_utf8(file).c_str(),
                     ec.message().c_str());
        return {};
    }
    std::fprintf(stderr, "zorodiv: %s could not be read; kept as %s\n", path_utf8(file).c_str(),
                 path_utf8(kept).c_str());
    return kept;
}

Message keep_unreadable_before_save(const fs::path& file, fs::path& kept) {
    const std::string name = path_utf8(file.filename());
    // A folder, pipe or device in the file's place is named as what it is, and never opened.
    if (std::optional<Message> what = special_file_problem(file))
        return ZORODIV_MESSAGE("zorodiv::KeptFile", "%1 is %2").arg(name).arg(*what);
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    kept = keep_unreadable_file(file);
    if (!kept.empty()) return {};
    return ZORODIV_MESSAGE("zorodiv::KeptFile", "the unreadable %1 could not be kept aside").arg(name);
}

}  // namespace zorodiv
