// The move library's tables and the lookups for a selection.
#include "trainer/library.h"

#include "model/settings.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace zorodiv {
namespace {

// The fields are given by position, so the order here has to match TrainerSelection: game,
// character, mode, move. The move defaults to an empty string for lookups that stop at an earlier
// level.
TrainerSelection select(std::string game, std::string character, std::string mode, std::string move = {}) {
    return {std::move(game), std::move(character), std::move(mode), std::move(move)};
}

// Walks every level of the library once, adding up characters and moves and collecting the
// distinct modes and tokens. Adding a game, character or move to the library means updating the
// totals below.
TEST(TrainerLibrary, HoldsTenGamesFiftySixCharactersAndOneHundredEightySixMoves) {
    std::size_t characters = 0;
    std::size_t moves = 0;
    std::set<std::string> modes;
    std::set<std::string> tokens;
    // The nesting goes from game to character to mode to move, and the innermost value is the
    // move's token sequence.
    for (const auto& [game, by_character] : trainer_library()) {
        characters += by_character.size();
        for (const auto& [character, by_mode] : by_character) {
            for (const auto& [mode, by_move] : by_mode) {
                modes.insert(mode);
                moves += by_move.size();
                for (const auto& [move, sequence] : by_move) {
                    // An empty sequence would add nothing to the token set and would still count
                    // as a move, so it has to be checked separately here.
                    EXPECT_FALSE(sequence.empty()) << game << " / " << move;
                    tokens.insert(sequence.begin(), sequence.end());
                }
            }
        }
    }
    EXPECT_EQ(trainer_library().size(), 10u);
    EXPECT_EQ(characters, 56u);
    EXPECT_EQ(moves, 186u);
    // The sets are compared for equality, so a mode that is misspelt in one place fails as an
    // extra element, and a mode that has vanished fails as a missing one.
    EXPECT_EQ(modes, (std::set<std::string>{"Special Move", "Fatality", "Brutalities", "Combos"}));
    // These are the tokens as stored. Spellings such as Down-Forward are accepted by alias_token
    // but do not occur in the library itself.
    EXPECT_EQ(tokens, (std::set<std::string>{"Up", "Down", "Left", "Right", "Down-Right", "Down-Left",
                                             "Forward", "Back", "A", "B"}));
    // keys() is compared as a vector, so the order of the games counts as well as their names.
    EXPECT_EQ(trainer_library().keys(),
              (std::vector<std::string>{"Street Fighter 2", "Super Street Fighter 2",
                                        "Street Fighter 2 Turbo", "Super Street Fighter 2 Turbo",
                                        "Mortal Kombat 1", "Mortal Kombat 2", "Mortal Kombat 3",
                                        "Ultimate Mortal Kombat 3", "Killer Instinct", "Art of Fighting"}));
}

// Samples stored sequences through current_trainer_table, which gives the tokens as written,
// before aliases. That is why Forward and Back appear in some rows and Right and Left in others.
TEST(TrainerLibrary, SpellsNamesAndStoredTokensAsListed) {
    struct Case {
        TrainerSelection at;
        TokenList stored;
    };
    const Case cases[] = {
        {select("Street Fighter 2", "Ryu / Ken", "Special Move", "Hurricane Kick"),
         {"Down", "Down-Left", "Left", "B"}},
        {select("Super Street Fighter 2", "T. Hawk", "Combos", "Dive Followup"),
         {"A", "B", "Down", "Down-Left", "Left", "B"}},
        {select("Super Street Fighter 2 Turbo", "Akuma", "Special Move", "Tatsumaki Zankukyaku"),
         {"Down", "Down-Left", "Left", "B"}},
        {select("Mortal Kombat 1", "Scorpion", "Fatality", "Toasty!"), {"Right", "Down", "Right", "A"}},
        {select("Mortal Kombat 2", "Raiden", "Special Move", "Torpedo"),
         {"Back", "Back", "Forward", "Forward", "B"}},
        {select("Mortal Kombat 3", "Stryker", "Combos", "Grenade Route"),
         {"A", "B", "Back", "Down", "Forward", "A"}},
        {select("Ultimate Mortal Kombat 3", "Noob Saibot", "Fatality", "Make A Wish"),
         {"Forward", "Forward", "Down", "A"}},
        {select("Ultimate Mortal Kombat 3", "Sub-Zero", "Brutalities", "Freeze Brutality"),
         {"A", "A", "Back", "Down", "Back", "A"}},
        {select("Killer Instinct", "Jago", "Combos", "Auto Double"), {"Right", "A", "A", "A", "B"}},
        {select("Art of Fighting", "Robert", "Special Move", "Kyokugenryuu Ranbu Kyaku"),
         {"Right", "A", "A", "A"}},
        {select("Art of Fighting", "Takuma", "Special Move", "Haoh Shokoken"),
         {"Forward", "Back", "Forward", "A"}},
    };
    for (const auto& c : cases) {
        // find returns a pointer that is null for an unknown move. It is used after this statement
        // ends, so the test relies on the table living on in the library and not being a
        // temporary.
        const TokenList* stored = current_trainer_table(c.at).find(c.at.move);
        // An ASSERT and not an EXPECT, because the next line dereferences the pointer. A missing
        // move therefore ends the test and the later rows are not checked.
        ASSERT_NE(stored, nullptr) << c.at.game << " / " << c.at.character << " / " << c.at.move;
        EXPECT_EQ(*stored, c.stored) << c.at.move;
    }
}

// Each lookup uses only the leading part of the selection that it needs, so the tests leave the
// remaining fields empty. Results are compared as vectors because their order is part of the
// expectation.
TEST(TrainerLibrary, ListsCharactersModesAndMovesInLibraryOrder) {
    EXPECT_EQ(TrainerSelection::initial(),
              select("Street Fighter 2", "Ryu / Ken", "Special Move", "Hadouken"));

    EXPECT_EQ(trainer_characters_for_game(select("Killer Instinct", "", "")),
              (std::vector<std::string>{"Jago", "Cinder", "Orchid", "Fulgore"}));
    // Modes depend on the character as well as the game, so both are filled in here. Special Move
    // comes first and Combos last, with the finishers between them where a character has them.
    EXPECT_EQ(trainer_modes_for_game(select("Ultimate Mortal Kombat 3", "Scorpion", "")),
              (std::vector<std::string>{"Special Move", "Fatality", "Brutalities", "Combos"}));
    EXPECT_EQ(trainer_modes_for_game(select("Super Street Fighter 2", "Cammy", "")),
              (std::vector<std::string>{"Special Move", "Combos"}));
    EXPECT_EQ(current_trainer_table(select("Killer Instinct", "Jago", "Combos")).keys(),
              (std::vector<std::string>{"Basic Opener", "Auto Double", "Ender Route"}));

    // A selection outside the library reads as empty rather than failing.
    EXPECT_TRUE(trainer_characters_for_game(select("Tekken", "", "")).empty());
    // The game and character exist here but that character has no Fatality mode, so the lookup
    // fails at the third level and still gives an empty table.
    EXPECT_TRUE(current_trainer_table(select("Street Fighter 2", "Ryu / Ken", "Fatality")).empty());
    EXPECT_TRUE(
        current_move_sequence(select("Street Fighter 2", "Ryu / Ken", "Special Move", "Nope")).empty());
}

// Two views of one move are kept apart: current_move_sequence resolves aliases, while the table
// keeps the original spelling. Code that compares tokens has to know which of the two it holds.
TEST(TrainerLibrary, MoveSequenceAppliesAliasesButTheTableKeepsTheListedTokens) {
    const auto slide = select("Mortal Kombat 1", "Sub-Zero", "Special Move", "Slide");
    // The stored Back, Down, Forward, B becomes Left, Down, Right, B: Back maps to Left and
    // Forward to Right, while Down and B pass through unchanged.
    EXPECT_EQ(current_move_sequence(slide), (TokenList{"Left", "Down", "Right", "B"}));
    EXPECT_EQ(*current_trainer_table(slide).find("Slide"), (TokenList{"Back", "Down", "Forward", "B"}));

    const auto mk1_spear = select("Mortal Kombat 1", "Scorpion", "Special Move", "Spear");
    const auto umk3_spear = select("Ultimate Mortal Kombat 3", "Scorpion", "Special Move", "Spear");
    // The two games are compared with each other and not with a literal, so this holds for any
    // shared spelling but fails as soon as one game's resolved sequence differs from the other's.
    EXPECT_EQ(current_move_sequence(mk1_spear), current_move_sequence(umk3_spear));
    EXPECT_EQ(current_move_meta(mk1_spear), current_move_meta(umk3_spear));

    // Diagonals have aliases of their own, so Down-Forward is resolved as one token and not split
    // at the hyphen. A token without an alias, like Up, comes back as it was.
    EXPECT_EQ(alias_token("Down-Forward"), "Down-Right");
    EXPECT_EQ(alias_token("Down-Back"), "Down-Left");
    EXPECT_EQ(alias_token("Up"), "Up");
}

// Each token is replaced by an arrow or label and the results are joined with two spaces, with
// none before the first or after the last. An empty list gives an empty string.
TEST(TrainerLibrary, FormatsDisplaySequences) {
    struct Case {
        TokenList tokens;
        std::string shown;
    };
    // A, B, X and Y become LP, LK, HP and HK. Down-Forward gets the same arrow as Down-Right, and
    // tokens with no symbol of their own are shown in capitals, so l1 becomes L1 and C-Up becomes
    // C-UP.
    const Case cases[] = {
        {{"Down", "Down-Right", "Right", "A"}, "\u2193  \u2198  \u2192  LP"},
        {{"Back", "Back", "A"}, "\u2190  \u2190  LP"},
        {{"Up", "Up-Left", "Up-Right", "Down-Left", "Down-Forward"},
         "\u2191  \u2196  \u2197  \u2199  \u2198"},
        {{"B", "X", "Y", "Start", "Select"}, "LK  HP  HK  START  SELECT"},
        {{"l1", "C-Up", "z"}, "L1  C-UP  Z"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(format_display_sequence(c.tokens), c.shown);
}

// A triple is game, mode and move, and a pair is game and move. The most specific entry has to
// win, or a general entry would hide the text written for one game.
TEST(TrainerLibrary, FindsMetadataByTripleThenPairThenPlainName) {
    struct Case {
        TrainerSelection at;
        const char* accent;
        const char* verb;
        // Optional, so that a move without a picture or sound is told apart from one with an empty
        // file name. An empty brace in a row below means the field must be absent.
        std::optional<std::string> media;
        std::optional<std::string> sound;
    };
    const Case cases[] = {
        // No entry: defaults only.
        {select("Street Fighter 2", "Chun-Li", "Special Move", "Kikoken"),
         "#72d2ff",
         "Lock in the motion and finish the input cleanly.",
         {},
         {}},
        // Pair in Street Fighter 2; the plain name serves the other editions with the same content.
        {select("Street Fighter 2", "Ryu / Ken", "Special Move", "Shoryuken"), "#ff765a",
         "Drive forward and explode upward.", "sf2-shoryuken.gif", "shoryuken.mp3"},
        {select("Street Fighter 2 Turbo", "Ryu / Ken", "Special Move", "Hurricane Kick"), "#c76bff",
         "Sweep through the spin cleanly.", "sf2-hurricane-kick.gif", "hurricane-kick.mp3"},
        {select("Super Street Fighter 2 Turbo", "Ryu / Ken", "Special Move", "Hadouken"), "#38c8ff",
         "Charge the motion, release the fireball.", "sf2-hadouken.gif", "hadouken.mp3"},
        // Triple beats the plain name; other games fall back to the plain "Fireball".
        {select("Mortal Kombat 1", "Liu Kang", "Special Move", "Fireball"),
         "#ff7b41",
         "Double tap forward into the strike.",
         "mk-liu-kang-fireball.jpg",
         {}},
        {select("Mortal Kombat 3", "Sindel", "Special Move", "Fireball"),
         "#ff7b41",
         "Release the projectile cleanly.",
         "mk-liu-kang-fireball.jpg",
         {}},
        {select("Killer Instinct", "Jago", "Special Move", "Fireball"),
         "#ff7b41",
         "Release the projectile cleanly.",
         "mk-liu-kang-fireball.jpg",
         {}},
        // Triples need the mode too.
        {select("Ultimate Mortal Kombat 3", "Scorpion", "Special Move", "Spear"),
         "#ffb21f",
         "Fire the spear straight and snap the pull.",
         {},
         "get-over-here.mp3"},
        {select("Mortal Kombat 2", "Sub-Zero", "Fatality", "Ice Shatter"), "#63dcff",
         "Lock the finisher and freeze the stage cleanly.", "mk2-subzero-fatality.gif", "fatality.mp3"},
        {select("Mortal Kombat 3", "Liu Kang", "Special Move", "Flying Kick"), "#ff7b41",
         "Drive through the kick with fast commitment.", "mk-liu-kang-flying-kick.gif", "liu-kang-kick.mp3"},
        {select("Mortal Kombat 2", "Liu Kang", "Special Move", "Bicycle Kick"), "#ff7b41",
         "Spin through the rush kick with clean timing.", "mk2-liu-kang-kick.gif", "bicycle-kick.mp3"},
        {select("Mortal Kombat 2", "Sub-Zero", "Special Move", "Ground Freeze"),
         "#63dcff",
         "Set the ice trap low and hold the floor.",
         "mk2-subzero-ice-floor.gif",
         {}},
    };
    for (const auto& c : cases) {
        // current_move_meta fills in defaults where no entry exists, so accent and verb have a
        // value even for the first row. The raw lookup, move_meta, is checked after the loop.
        const MoveMeta meta = current_move_meta(c.at);
        // The expectations below do not print the row themselves, so the trace adds game and move
        // to a failure message.
        SCOPED_TRACE(c.at.game + " / " + c.at.move);
        EXPECT_EQ(meta.accent, c.accent);
        EXPECT_EQ(meta.verb, c.verb);
        EXPECT_EQ(meta.media, c.media);
        EXPECT_EQ(meta.sound, c.sound);
        // Neither source field is set for any row, whether its picture and sound are present or
        // not.
        EXPECT_FALSE(meta.media_source);
        EXPECT_FALSE(meta.sound_source);
    }
    // The second accent is checked apart from the table because the rows have no field for it.
    EXPECT_EQ(current_move_meta(select("Street Fighter 2", "Guile", "Special Move", "Sonic Boom")).accent_2,
              "#ff86df");
    EXPECT_EQ(current_move_meta(select("Mortal Kombat 2", "Sub-Zero", "Special Move", "Ice Blast")).accent_2,
              "#bfdfff");

    // The raw entry keeps absent fields absent; the character plays no part.
    const auto mk2_fatality = select("Mortal Kombat 2", "Kitana", "Fatality");
    // move_meta takes the move as its own argument, so the selection's move stays empty. With the
    // mode set to Fatality the triples do not match, no broader entry exists, and the result
    // equals a default entry.
    EXPECT_EQ(move_meta(mk2_fatality, "Spear"), MoveMetaEntry{});  // the Spear triples are Special Move
    // No triple applies in this mode, so the search goes on to the plain name. The verb is
    // therefore the general one and not the one a triple gives in the first game of that series.
    EXPECT_EQ(move_meta(mk2_fatality, "Fireball").verb, "Release the projectile cleanly.");
    EXPECT_FALSE(move_meta(mk2_fatality, "Fireball").sound);
    // The entry is found although the selection names a different character from the row above,
    // which shows that the character is not part of the key.
    EXPECT_EQ(move_meta(mk2_fatality, "Ice Shatter").sound, "fatality.mp3");
    EXPECT_EQ(move_meta(mk2_fatality, "hadouken"), MoveMetaEntry{});  // keys compare exactly
}

TEST(TrainerLibrary, GameTablesCoverEveryGame) {
    const auto games = trainer_library().keys();
    for (const auto& game : games) {
        EXPECT_TRUE(game_info().contains(game)) << game;
        EXPECT_TRUE(game_version_notes().contains(game)) << game;
        EXPECT_TRUE(game_art_files().contains(game)) << game;
        EXPECT_EQ(game_info().find(game)->genre, "Fighting");
    }
    // Comparing the whole key list adds what the loop cannot see: game_info has no extra games and
    // keeps the library's order.
    EXPECT_EQ(game_info().keys(), games);
    const GameInfo& sssf2t = *game_info().find("Super Street Fighter 2 Turbo");
    EXPECT_EQ(sssf2t.title, "Super Street Fighter II Turbo");
    EXPECT_EQ(sssf2t.release, "1994");
    EXPECT_EQ(sssf2t.rating, "Arcade era / console ratings varied");
    EXPECT_EQ(sssf2t.platforms, "Arcade, Saturn, PlayStation");
    EXPECT_EQ(sssf2t.art_key, "super_street_fighter_ii_turbo");
    EXPECT_EQ(*game_version_notes().find("Mortal Kombat 1"),
              "Genesis / SNES / 32X home-version move set focus");
    EXPECT_EQ(*game_art_files().find("Mortal Kombat 3"), "mortal_kombat_3.JPG");
    // Fallbacks are looked up by art key, not by game name, and list other art keys in order of
    // preference. The CoverArt tests below depend on that order.
    EXPECT_EQ(*game_art_fallbacks().find("ultimate_mortal_kombat_3"),
              (std::vector<std::string>{"mortal_kombat_3", "mortal_kombat_ii"}));
    // An art key with no fallbacks has no entry at all, so callers get null and not an empty list.
    EXPECT_EQ(game_art_fallbacks().find("mortal_kombat"), nullptr);
}

// Gives each test a fresh temporary data folder, so pictures added in one test are not seen by
// another. Tests add files by name and then ask which path is chosen for a game.
class CoverArt : public ::testing::Test {
protected:
    std::filesystem::path art_dir() const { return data.path() / "assets" / "game-art"; }
    // The content is a single letter, not an image, so the choice has to rest on file names alone;
    // a lookup that decoded the picture would find nothing here.
    void add(const std::string& name) { test::write_file(art_dir() / name, "x"); }
    // The game has to be present in game_info, because the pointer from find is dereferenced
    // without a check.
    std::optional<std::filesystem::path> lookup(const std::string& game) const {
        const auto at = select(game, "", "");
        return trainer_game_art_path(data.path(), at, game_info().find(game)->art_key);
    }
    test::TempDir data;
};

TEST_F(CoverArt, NoFolderMeansNoArtForAnyGame) {
    // The art folder has not been created, so this also checks that searching a missing folder
    // gives no result instead of throwing.
    for (const auto& game : trainer_library().keys()) EXPECT_FALSE(lookup(game)) << game;
}

TEST_F(CoverArt, TakesTheGamesOwnFileFirst) {
    // Two files share a stem and differ only in extension, so the expectation below shows which
    // one is preferred: the png.
    add("mortal_kombat_ii.jpg");
    add("mortal_kombat_ii.png");
    add("street_fighter_ii_turbo.jpg");
    EXPECT_EQ(lookup("Mortal Kombat 2"), art_dir() / "mortal_kombat_ii.png");
    // The file found does not carry this game's art key, super_street_fighter_ii_turbo, so its
    // picture is reached under another name.
    EXPECT_EQ(lookup("Super Street Fighter 2 Turbo"), art_dir() / "street_fighter_ii_turbo.jpg");
    // Killer Instinct's own file is missing: its fallback key finds the Turbo picture.
    EXPECT_EQ(lookup("Killer Instinct"), art_dir() / "street_fighter_ii_turbo.jpg");
    // Mortal Kombat 1 has no fallback and no file.
    EXPECT_FALSE(lookup("Mortal Kombat 1"));
    // Without an art key only the game's own file counts.
    EXPECT_EQ(trainer_game_art_path(data.path(), select("Mortal Kombat 2", "", ""), std::nullopt),
              art_dir() / "mortal_kombat_ii.png");
    // The Turbo picture was found for this game above by way of its art key. With an empty key
    // there is no fallback to follow, so the result is the same as for a missing key.
    EXPECT_FALSE(trainer_game_art_path(data.path(), select("Killer Instinct", "", ""), std::string()));
}

// Files are added one at a time and each new one must win over those already there, so the steps
// run from the weakest match to the strongest and cannot be reordered.
TEST_F(CoverArt, FallsBackByStemIgnoringCaseWithPictureExtensionsOnly) {
    // The stem is exactly right but gif is not an accepted extension, so this file must stay
    // ignored throughout. The webp, the second fallback, is chosen first, despite its capitals.
    add("ultimate_mortal_kombat_3.gif");
    add("Mortal_Kombat_II.WEBP");
    EXPECT_EQ(lookup("Ultimate Mortal Kombat 3"), art_dir() / "Mortal_Kombat_II.WEBP");
    // mortal_kombat_3 stands before mortal_kombat_ii in the fallback list, so it takes over
    // although the webp is still in the folder.
    add("MORTAL_KOMBAT_3.jpeg");
    EXPECT_EQ(lookup("Ultimate Mortal Kombat 3"), art_dir() / "MORTAL_KOMBAT_3.jpeg");
    // The game's own art key is tried before its fallbacks, again without regard to case.
    add("Ultimate_Mortal_Kombat_3.PNG");
    EXPECT_EQ(lookup("Ultimate Mortal Kombat 3"), art_dir() / "Ultimate_Mortal_Kombat_3.PNG");
    // The jpg now beats a PNG with the same stem, while in the previous test a png beat a jpg, so
    // the preference does not follow the extension alone.
    add("ultimate_mortal_kombat_3.jpg");
    EXPECT_EQ(lookup("Ultimate Mortal Kombat 3"), art_dir() / "ultimate_mortal_kombat_3.jpg");
}

TEST_F(CoverArt, NamesOutsideTheSystemCodePageDoNotStopTheSearch) {
    // Listed before or after the match depending on the file system; either way it is skipped.
    test::write_file(art_dir() / utf8_path("\xe3\x82\xb9\xe3\x83\x88\xe2\x85\xa1.png"), "x");
    // Both odd names end in accepted picture extensions, so they are not dropped by that filter.
    // utf8_path is needed because on Windows a plain narrow string would be read in the system
    // code page.
    test::write_file(art_dir() / utf8_path("\xc3\x9cltimate \xf0\x9f\x8e\xae.jpg"), "x");
    add("mortal_kombat_3.png");
    // Only a fallback matches, so the folder has to be searched by stem; an exception while
    // converting either odd name would fail the test here.
    EXPECT_EQ(lookup("Ultimate Mortal Kombat 3"), art_dir() / "mortal_kombat_3.png");
}

}  // namespace
}  // namespace zorodiv
