#pragma once
// Keeping a file that could not be read before a save replaces it, so what it held (the user's
// calibrations, shapes or practice records) can still be recovered by hand.
#include "platform/message.h"

#include <filesystem>
#include <string>

namespace zorodiv {

// Copies `file` beside itself as "{name}.broken", or "{name}.broken-YYYYMMDD-HHMMSS" (with
// "-2", "-3"... within one second) when that name is taken; an existing file is never
// replaced. Returns where it was kept, or an empty path when the copy failed (said on stderr).
std::filesystem::path keep_unreadable_file(const std::filesystem::path& file);

// Before a save replaces `file`, which exists but could not be read when it was loaded: keeps
// it with keep_unreadable_file and puts where in `kept`. Returns why the save must not go
// ahead ("config.json is a named pipe, not a file", "the unreadable config.json could not be
// kept aside"), or an empty text. A link that leads nowhere holds nothing to keep.
Message keep_unreadable_before_save(const std::filesystem::path& file, std::filesystem::path& kept);

}  // namespace zorodiv
