/*
 * Vets the text of a path or alias without touching the disk or any player state, so
 * SdlSoundPlayer can call both checks before it takes its lock.
 */
#include "platform/sound_player.h"

#include "platform/unicode.h"

#include <algorithm>

namespace zorodiv::platform {

bool playable_path(const std::filesystem::path& file) {
    const auto u8 = file.u8string();
    const std::string_view text(reinterpret_cast<const char*>(u8.data()), u8.size());
    if (text.find('"') != std::string_view::npos) return false;
    // An empty path skips this loop and passes; open_locked then answers file_not_found. The loop
    // has no step of its own, so next_utf8 must advance pos.
    for (std::size_t pos = 0; pos < text.size();) {
        if (!next_utf8(text, pos)) return false;
    }
    return true;
}

bool valid_alias(std::string_view alias) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The size test comes first, keeping the indexing in range: "ALL" is refused, "all1" goes on.
    if (alias.size() == 3 && lower(alias[0]) == 'a' && lower(alias[1]) == 'l' && lower(alias[2]) == 'l')
        return false;
    // all_of is true for an empty range, hence the separate empty test.
    return !alias.empty() && std::all_of(alias.begin(), alias.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace zorodiv::platform
