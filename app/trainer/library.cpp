// Lookups over the trainer's tables for the current selection.
#include "trainer/library.h"

#include "model/settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

namespace zorodiv {
namespace {

// Returned by reference when a lookup fails, so these must live as long as the program.
const TokenList EMPTY_TOKENS;
const MoveTable EMPTY_MOVE_TABLE;

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // The size test has to come first, because this form of std::equal reads as many characters
    // from `b` as `a` has. The casts matter because tolower is undefined for negative char values
    // other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Null when the game or the character is unknown; otherwise the pointer leads into
// trainer_library() and the caller does not own it.
const ModeTable* find_modes(const TrainerSelection& selection) {
    const CharacterTable* characters = trainer_library().find(selection.game);
    return characters != nullptr ? characters->find(selection.character) : nullptr;
}

// The library with every sequence passed through the aliases, in the same shape; built once so
// that the recognition path reads sequences without allocating.
const TrainerLibrary& aliased_library() {
    // The static is built on the first call, and other threads calling meanwhile wait until it is
    // complete.
    static const TrainerLibrary library = [] {
        TrainerLibrary built;
        for (const auto& [game, characters] : trainer_library()) {
            for (const auto& [character, modes] : characters) {
                for (const auto& [mode, moves] : modes) {
                    for (const auto& [move, tokens] : moves) {
                        // Indexing creates the entry even when `tokens` is empty, so a move
                        // without tokens keeps its place.
                        TokenList& aliased = built[game][character][mode][move];
                        for (const auto& token : tokens) aliased.emplace_back(alias_token(token));
                    }
                }
            }
        }
        return built;
    }();
    return library;
}

// First entry of `folder` whose stem equals `stem` ignoring case and whose extension is an
// allowed picture type; listing order decides between several.
std::optional<std::filesystem::path> find_art_by_stem(const std::filesystem::path& folder,
                                                      std::string_view stem) {
    static constexpr std::array<std::string_view, 4> EXTENSIONS = {".png", ".jpg", ".jpeg", ".webp"};
    std::error_code ec;
    // An error on opening the folder or on stepping through it ends the loop and gives nullopt
    // instead of an exception.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        // UTF-8 of the names: a name outside the system code page must not end the search.
        const std::string extension = path_utf8(path.extension());
        if (!equals_ignoring_case(path_utf8(path.stem()), stem)) continue;
        if (std::any_of(EXTENSIONS.begin(), EXTENSIONS.end(),
                        [&](std::string_view allowed) { return equals_ignoring_case(extension, allowed); })) {
            return path;
        }
    }
    return std::nullopt;
}

}  // namespace

// Looks up once, so an alias of an alias is not followed. The result views either the alias table
// or the caller's own characters, and must not outlive the storage behind `token`.
std::string_view alias_token(std::string_view token) {
    const std::string* alias = token_aliases().find(token);
    return alias != nullptr ? std::string_view(*alias) : token;
}

std::string display_token(std::string_view token) {
    // The display table is searched by the aliased token, so the alias comes first. If "lp" had
    // neither an alias nor a display entry, it would be shown as "LP".
    const std::string_view absolute = alias_token(token);
    const std::string* shown = display_tokens().find(absolute);
    return shown != nullptr ? *shown : upper_ascii(absolute);
}

std::string format_display_sequence(const TokenList& sequence) {
    std::string text;
    for (const auto& token : sequence) {
        if (!text.empty()) text += "  ";
        text += display_token(token);
    }
    return text;
}

// front() needs at least one game, and that game at least one character. The mode is set even when
// this character lacks it; `move` is then left as constructed.
TrainerSelection TrainerSelection::initial() {
    TrainerSelection selection;
    const auto& [game, characters] = trainer_library().front();
    const auto& [character, modes] = characters.front();
    selection.game = game;
    selection.character = character;
    selection.mode = INITIAL_TRAINER_MODE;
    const MoveTable* moves = modes.find(selection.mode);
    if (moves != nullptr && !moves->empty()) selection.move = moves->front().first;
    return selection;
}

std::vector<std::string> trainer_characters_for_game(const TrainerSelection& selection) {
    const CharacterTable* characters = trainer_library().find(selection.game);
    return characters != nullptr ? characters->keys() : std::vector<std::string>{};
}

// The modes are those of the selected character, so both the game and the character must be known,
// or the list is empty.
std::vector<std::string> trainer_modes_for_game(const TrainerSelection& selection) {
    const ModeTable* modes = find_modes(selection);
    return modes != nullptr ? modes->keys() : std::vector<std::string>{};
}

// The sequences here are as the library holds them, before aliasing; current_move_sequence() gives
// the aliased ones.
const MoveTable& current_trainer_table(const TrainerSelection& selection) {
    const ModeTable* modes = find_modes(selection);
    const MoveTable* moves = modes != nullptr ? modes->find(selection.mode) : nullptr;
    return moves != nullptr ? *moves : EMPTY_MOVE_TABLE;
}

// A miss at any level, such as a move left over from another mode, gives the empty list. The
// reference stays valid because the aliased library does not change once built.
const TokenList& current_move_sequence(const TrainerSelection& selection) {
    const CharacterTable* characters = aliased_library().find(selection.game);
    const ModeTable* modes = characters != nullptr ? characters->find(selection.character) : nullptr;
    const MoveTable* moves = modes != nullptr ? modes->find(selection.mode) : nullptr;
    const TokenList* sequence = moves != nullptr ? moves->find(selection.move) : nullptr;
    return sequence != nullptr ? *sequence : EMPTY_TOKENS;
}

// The character takes no part in the lookup, so moves of the same name in one game and mode share
// an entry. Unset fields stay unset here, while current_move_meta() fills in defaults.
MoveMetaEntry move_meta(const TrainerSelection& selection, std::string_view move_name) {
    const MoveMetaEntry* entry = find_move_meta(selection.game, selection.mode, move_name);
    return entry != nullptr ? *entry : MoveMetaEntry{};
}

MoveMeta current_move_meta(const TrainerSelection& selection) {
    static const MoveMetaEntry EMPTY_ENTRY;
    const MoveMetaEntry* found = find_move_meta(selection.game, selection.mode, selection.move);
    const MoveMetaEntry& entry = found != nullptr ? *found : EMPTY_ENTRY;
    // Only the two accents and the verb have defaults; the media, the sound and their sources are
    // passed on as found.
    return {entry.accent.value_or(DEFAULT_MOVE_ACCENT),
            entry.accent_2.value_or(DEFAULT_MOVE_ACCENT_2),
            entry.verb.value_or(DEFAULT_MOVE_VERB),
            entry.media,
            entry.sound,
            entry.media_source,
            entry.sound_source};
}

std::optional<std::filesystem::path> trainer_game_art_path(const std::filesystem::path& data_dir,
                                                           const TrainerSelection& selection,
                                                           const std::optional<std::string>& art_key) {
    const std::filesystem::path folder = resource_path(data_dir, {"assets", GAME_ART_DIR});
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;

    // A listed file that is not on disk does not end the search; the art key is tried next.
    if (const std::string* file = game_art_files().find(selection.game)) {
        const std::filesystem::path exact = folder / *file;
        if (std::filesystem::exists(exact, ec)) return exact;
    }
    if (!art_key || art_key->empty()) return std::nullopt;

    std::vector<std::string> candidates{*art_key};
    if (const auto* fallbacks = game_art_fallbacks().find(*art_key)) {
        candidates.insert(candidates.end(), fallbacks->begin(), fallbacks->end());
    }
    // The folder is scanned afresh for each candidate, so a picture for the key itself wins over a
    // fallback's even when the folder lists it later.
    for (const auto& candidate : candidates) {
        if (auto found = find_art_by_stem(folder, candidate)) return found;
    }
    return std::nullopt;
}

}  // namespace zorodiv
