#pragma once
// The move trainer's knowledge of its games: the move library, token aliases and display
// forms, per-move presentation metadata, the game card data, version notes and cover art,
// and the lookups that read them for the current selection.
//
// Every table is a constant of the program, built once on first use from the literal rows in
// library_data.cpp and never changed afterwards.
#include "platform/translatable.h"
#include "trainer/trainer_colors.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorodiv {

using TokenList = std::vector<std::string>;

// A small map that keeps the order in which its entries were added; lookups are linear, which
// is the fastest choice for the handful of entries each level of the library holds.
template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    const V* find(std::string_view key) const {
        for (const auto& [name, value] : entries_) {
            if (name == key) return &value;
        }
        return nullptr;
    }
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // The entry under `key`, added at the end when missing.
    V& operator[](std::string_view key) {
        for (auto& [name, value] : entries_) {
            if (name == key) return value;
        }
        return entries_.emplace_back(std::string(key), V{}).second;
    }

    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& entry : entries_) out.push_back(entry.first);
        return out;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& front() const { return entries_.front(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

// Game -> character -> mode -> move -> tokens as listed (relative directions kept).
using MoveTable = OrderedMap<TokenList>;
using ModeTable = OrderedMap<MoveTable>;
using CharacterTable = OrderedMap<ModeTable>;
using TrainerLibrary = OrderedMap<CharacterTable>;

// TRAINER_LIBRARY: 10 games, 56 characters, 186 moves.
const TrainerLibrary& trainer_library();

// TOKEN_ALIASES: relative direction token -> the absolute token live input produces (the
// player always faces right). Returns the token itself when it has no alias.
std::string_view alias_token(std::string_view token);
const OrderedMap<std::string>& token_aliases();

// DISPLAY_TOKENS: token -> text shown to the user ("Down" -> "↓", "A" -> "LP").
const OrderedMap<std::string>& display_tokens();
// The display form of one token after aliasing; a token without one is shown in upper case.
std::string display_token(std::string_view token);
// Display text of a token list: the display forms joined by two spaces.
std::string format_display_sequence(const TokenList& sequence);

// A raw TRAINER_MOVE_META entry; a field the entry does not list is absent.
struct MoveMetaEntry {
    std::optional<std::string> accent;
    std::optional<std::string> accent_2;
    std::optional<std::string> verb;
    std::optional<std::string> media;
    std::optional<std::string> sound;
    std::optional<std::string> media_source;
    std::optional<std::string> sound_source;

    bool operator==(const MoveMetaEntry&) const = default;
};

// The complete metadata of a move, defaults filled in.
struct MoveMeta {
    std::string accent;
    std::string accent_2;
    std::string verb;
    std::optional<std::string> media;
    std::optional<std::string> sound;
    std::optional<std::string> media_source;
    std::optional<std::string> sound_source;

    bool operator==(const MoveMeta&) const = default;
};

inline constexpr const char* DEFAULT_MOVE_ACCENT = trainer_colors::DEFAULT_MOVE_ACCENT;
inline constexpr const char* DEFAULT_MOVE_ACCENT_2 = trainer_colors::DEFAULT_MOVE_ACCENT_2;
inline constexpr const char* DEFAULT_MOVE_VERB =
    ZORODIV_TR_NOOP("zorodiv::MoveMeta", "Lock in the motion and finish the input cleanly.");

// TRAINER_MOVE_META: the entry for (game, mode, move), else (game, move), else the plain move
// name, else nullptr. Keys compare exactly; the character plays no part.
const MoveMetaEntry* find_move_meta(std::string_view game, std::string_view mode, std::string_view move);

// GAME_INFO: the game card's data.
struct GameInfo {
    std::string title;
    std::string release;
    std::string genre;
    std::string rating;
    std::string platforms;
    std::string art_key;
};
const OrderedMap<GameInfo>& game_info();

// GAME_VERSION_NOTES, GAME_ART_FILES (file names in the "game-art" folder) and
// GAME_ART_FALLBACKS (art key -> further art keys to try, in order).
const OrderedMap<std::string>& game_version_notes();
const OrderedMap<std::string>& game_art_files();
const OrderedMap<std::vector<std::string>>& game_art_fallbacks();

// The trainer's current choice. Kept consistent by the selectors: the character exists in the
// game, the mode in the character and the move in the mode. Lookups that meet a selection
// outside the library answer with empty results rather than failing.
struct TrainerSelection {
    std::string game;       // a game of the library
    std::string character;  // one of the game's characters
    std::string mode;       // one of the character's modes
    std::string move;       // one of the mode's moves

    // The first game of the library, its first character, "Special Move" and that mode's
    // first move: "Street Fighter 2", "Ryu / Ken", "Special Move", "Hadouken".
    static TrainerSelection initial();

    bool operator==(const TrainerSelection&) const = default;
};

inline constexpr const char* INITIAL_TRAINER_MODE = "Special Move";

// Character names of the selected game, in library order.
std::vector<std::string> trainer_characters_for_game(const TrainerSelection& selection);
// Mode names of the selected character, in library order.
std::vector<std::string> trainer_modes_for_game(const TrainerSelection& selection);
// The move table (stored tokens, aliases not applied) of the selected game, character, mode.
const MoveTable& current_trainer_table(const TrainerSelection& selection);
// The selected move's tokens with TOKEN_ALIASES applied: the one form in which the trainer
// compares and shows a move. Points into a table built once, so it costs no allocation.
const TokenList& current_move_sequence(const TrainerSelection& selection);
// The raw metadata entry of `move_name` in the selected game and mode (empty when none).
MoveMetaEntry move_meta(const TrainerSelection& selection, std::string_view move_name);
// The selected move's metadata with defaults filled in.
MoveMeta current_move_meta(const TrainerSelection& selection);

// The selected game's cover art under data_dir/assets/game-art, or nullopt: the game's own
// file when it exists, else the first file whose stem matches art_key or one of its fallbacks
// (ignoring case) with a .png, .jpg, .jpeg or .webp extension.
std::optional<std::filesystem::path> trainer_game_art_path(const std::filesystem::path& data_dir,
                                                           const TrainerSelection& selection,
                                                           const std::optional<std::string>& art_key);

}  // namespace zorodiv
