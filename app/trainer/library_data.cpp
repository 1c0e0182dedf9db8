// The trainer's constant tables, each listed once as literal rows and built into its ordered
// structure on first use. The order of the rows is the order the trainer presents them in.
#include "platform/translatable.h"
#include "trainer/library.h"
#include "trainer/trainer_colors.h"

#include <map>
#include <tuple>

namespace zorodiv {
namespace {

// ---------------------------------------------------------------------------------------------
// TRAINER_LIBRARY: one row per move, in presentation order. Tokens are comma separated.

struct MoveRow {
    // The game name is the join key between the tables: META_KEY_ROWS, GAME_VERSION_NOTE_ROWS,
    // GAME_INFO_ROWS and GAME_ART_FILE_ROWS repeat it, and keys compare exactly. Renaming a game
    // here alone would leave its move table in place but cut it off from its card, notes, art and
    // game-specific metadata.
    const char* game;
    // One selectable entry, taken whole: "Ryu / Ken" is a single key and is not split at the
    // slash. The same name under two games gives two separate entries, since characters are stored
    // inside their game.
    const char* character;
    // Also part of the metadata key, so "Special Move" and "Fatality" must be spelled as in
    // META_KEY_ROWS. INITIAL_TRAINER_MODE names "Special Move" as well, so the first character of
    // the first game needs that mode.
    const char* mode;
    // Has to be unique only within one game, character and mode. "Teleport Punch", for example, is
    // listed for both Scorpion and Ermac in Ultimate Mortal Kombat 3 without either replacing the
    // other.
    const char* move;
    // The input in order, cut by split_tokens() at each comma. Relative directions such as "Back"
    // may be used here and are stored as written; TOKEN_ALIASES maps them to absolute ones later.
    const char* tokens;
};

// trainer_library() walks these rows from top to bottom, and each game, character, mode and move
// takes its place where it first appears. A row added later for a known game joins that game's
// existing entry instead of opening a second one. Two rows with the same four names leave one
// move, at the first row's position but with the last row's tokens. The first row also decides the
// initial game and character.
constexpr MoveRow MOVE_ROWS[] = {
    // Street Fighter 2
    {"Street Fighter 2", "Ryu / Ken", "Special Move", "Hadouken", "Down, Down-Right, Right, A"},
    {"Street Fighter 2", "Ryu / Ken", "Special Move", "Shoryuken", "Right, Down, Down-Right, A"},
    {"Street Fighter 2", "Ryu / Ken", "Special Move", "Hurricane Kick", "Down, Down-Left, Left, B"},
    {"Street Fighter 2", "Chun-Li", "Special Move", "Kikoken", "Left, Right, A"},
    {"Street Fighter 2", "Chun-Li", "Special Move", "Spinning Bird Kick", "Down, Up, B"},
    {"Street Fighter 2", "Guile", "Special Move", "Sonic Boom", "Left, Right, A"},
    {"Street Fighter 2", "Guile", "Special Move", "Flash Kick", "Down, Up, B"},
    // Super Street Fighter 2
    {"Super Street Fighter 2", "Cammy", "Special Move", "Spiral Arrow", "Down, Down-Right, Right, A"},
    {"Super Street Fighter 2", "Cammy", "Special Move", "Cannon Spike", "Right, Down, Down-Right, B"},
    {"Super Street Fighter 2", "Cammy", "Combos", "Arrow Chain", "A, B, Down, Down-Right, Right, A"},
    {"Super Street Fighter 2", "Fei Long", "Special Move", "Rekka Ken", "Down, Down-Right, Right, A"},
    {"Super Street Fighter 2", "Fei Long", "Special Move", "Flame Kick", "Left, Down, Down-Left, B"},
    {"Super Street Fighter 2", "Fei Long", "Combos", "Rekka Route", "A, A, Down, Down-Right, Right, A"},
    {"Super Street Fighter 2", "Dee Jay", "Special Move", "Air Slasher", "Left, Right, A"},
    {"Super Street Fighter 2", "Dee Jay", "Special Move", "Jackknife Maximum", "Down, Up, B"},
    {"Super Street Fighter 2", "Dee Jay", "Combos", "Kick Confirm", "A, B, Down, Up, B"},
    {"Super Street Fighter 2", "T. Hawk", "Special Move", "Tomahawk Buster", "Right, Down, Down-Right, A"},
    {"Super Street Fighter 2", "T. Hawk", "Special Move", "Condor Dive", "Down, Down-Left, Left, B"},
    {"Super Street Fighter 2", "T. Hawk", "Combos", "Dive Followup", "A, B, Down, Down-Left, Left, B"},
    // Street Fighter 2 Turbo
    {"Street Fighter 2 Turbo", "Ryu / Ken", "Special Move", "Hadouken", "Down, Down-Right, Right, A"},
    {"Street Fighter 2 Turbo", "Ryu / Ken", "Special Move", "Shoryuken", "Right, Down, Down-Right, A"},
    {"Street Fighter 2 Turbo", "Ryu / Ken", "Special Move", "Hurricane Kick", "Down, Down-Left, Left, B"},
    {"Street Fighter 2 Turbo", "Chun-Li", "Special Move", "Kikoken", "Left, Right, A"},
    {"Street Fighter 2 Turbo", "Chun-Li", "Special Move", "Spinning Bird Kick", "Down, Up, B"},
    {"Street Fighter 2 Turbo", "Guile", "Special Move", "Sonic Boom", "Left, Right, A"},
    {"Street Fighter 2 Turbo", "Guile", "Special Move", "Flash Kick", "Down, Up, B"},
    // Super Street Fighter 2 Turbo
    {"Super Street Fighter 2 Turbo", "Ryu / Ken", "Special Move", "Hadouken", "Down, Down-Right, Right, A"},
    {"Super Street Fighter 2 Turbo", "Ryu / Ken", "Special Move", "Shoryuken", "Right, Down, Down-Right, A"},
    {"Super Street Fighter 2 Turbo", "Ryu / Ken", "Special Move", "Hurricane Kick",
     "Down, Down-Left, Left, B"},
    {"Super Street Fighter 2 Turbo", "Akuma", "Special Move", "Gou Hadoken", "Down, Down-Right, Right, A"},
    {"Super Street Fighter 2 Turbo", "Akuma", "Special Move", "Gou Shoryuken", "Right, Down, Down-Right, A"},
    {"Super Street Fighter 2 Turbo", "Akuma", "Special Move", "Tatsumaki Zankukyaku",
     "Down, Down-Left, Left, B"},
    {"Super Street Fighter 2 Turbo", "Cammy", "Special Move", "Spiral Arrow", "Down, Down-Right, Right, A"},
    {"Super Street Fighter 2 Turbo", "Cammy", "Special Move", "Cannon Spike", "Right, Down, Down-Right, B"},
    {"Super Street Fighter 2 Turbo", "Fei Long", "Special Move", "Rekka Ken", "Down, Down-Right, Right, A"},
    {"Super Street Fighter 2 Turbo", "Fei Long", "Special Move", "Flame Kick", "Left, Down, Down-Left, B"},
    // Mortal Kombat 1
    {"Mortal Kombat 1", "Scorpion", "Special Move", "Spear", "Left, Left, A"},
    {"Mortal Kombat 1", "Scorpion", "Special Move", "Teleport Punch", "Down, Up, B"},
    {"Mortal Kombat 1", "Scorpion", "Fatality", "Toasty!", "Right, Down, Right, A"},
    {"Mortal Kombat 1", "Sub-Zero", "Special Move", "Freeze", "Down, Right, A"},
    {"Mortal Kombat 1", "Sub-Zero", "Special Move", "Slide", "Back, Down, Forward, B"},
    {"Mortal Kombat 1", "Sub-Zero", "Fatality", "Head Rip", "Forward, Down, Forward, A"},
    {"Mortal Kombat 1", "Liu Kang", "Special Move", "Fireball", "Right, Right, A"},
    {"Mortal Kombat 1", "Liu Kang", "Special Move", "Flying Kick", "Forward, Forward, B"},
    {"Mortal Kombat 1", "Liu Kang", "Fatality", "Dragon Bite", "Forward, Back, Forward, A"},
    {"Mortal Kombat 1", "Raiden", "Special Move", "Torpedo", "Left, Right, Left, Right, B"},
    {"Mortal Kombat 1", "Raiden", "Special Move", "Lightning", "Down, Forward, A"},
    {"Mortal Kombat 1", "Raiden", "Fatality", "Electrocution", "Down, Up, Down, A"},
    {"Mortal Kombat 1", "Johnny Cage", "Special Move", "Green Bolt", "Left, Right, A"},
    {"Mortal Kombat 1", "Johnny Cage", "Special Move", "Shadow Kick", "Back, Forward, B"},
    {"Mortal Kombat 1", "Johnny Cage", "Fatality", "Decapitation", "Right, Right, Left, A"},
    {"Mortal Kombat 1", "Sonya", "Special Move", "Ring Toss", "Back, Back, A"},
    {"Mortal Kombat 1", "Sonya", "Special Move", "Square Wave Punch", "Down, Back, B"},
    {"Mortal Kombat 1", "Sonya", "Fatality", "Kiss of Death", "Forward, Forward, Down, A"},
    {"Mortal Kombat 1", "Kano", "Special Move", "Knife Toss", "Back, Back, A"},
    {"Mortal Kombat 1", "Kano", "Special Move", "Cannonball", "Back, Down, Forward, B"},
    {"Mortal Kombat 1", "Kano", "Fatality", "Heart Rip", "Forward, Down, Back, A"},
    // Mortal Kombat 2
    {"Mortal Kombat 2", "Scorpion", "Special Move", "Spear", "Left, Left, A"},
    {"Mortal Kombat 2", "Scorpion", "Special Move", "Teleport Punch", "Down, Up, B"},
    {"Mortal Kombat 2", "Scorpion", "Fatality", "Hellfire", "Down, Down, A"},
    {"Mortal Kombat 2", "Sub-Zero", "Special Move", "Ice Blast", "Down, Forward, A"},
    {"Mortal Kombat 2", "Sub-Zero", "Special Move", "Ground Freeze", "Down, Back, A"},
    {"Mortal Kombat 2", "Sub-Zero", "Fatality", "Ice Shatter", "Forward, Down, Forward, A"},
    {"Mortal Kombat 2", "Kitana", "Special Move", "Fan Toss", "Forward, Forward, A"},
    {"Mortal Kombat 2", "Kitana", "Special Move", "Fan Lift", "Down, Down, A"},
    {"Mortal Kombat 2", "Kitana", "Fatality", "Kiss of Death", "Forward, Forward, A"},
    {"Mortal Kombat 2", "Liu Kang", "Special Move", "Fireball", "Right, Right, A"},
    {"Mortal Kombat 2", "Liu Kang", "Special Move", "Bicycle Kick", "Left, Left, B"},
    {"Mortal Kombat 2", "Liu Kang", "Fatality", "Arcade Cabinet", "Down, Forward, Back, A"},
    {"Mortal Kombat 2", "Raiden", "Special Move", "Torpedo", "Back, Back, Forward, Forward, B"},
    {"Mortal Kombat 2", "Raiden", "Special Move", "Lightning", "Down, Forward, A"},
    {"Mortal Kombat 2", "Raiden", "Fatality", "Electrocution", "Down, Up, Down, A"},
    {"Mortal Kombat 2", "Kung Lao", "Special Move", "Hat Toss", "Back, Forward, A"},
    {"Mortal Kombat 2", "Kung Lao", "Special Move", "Teleport", "Down, Up, B"},
    {"Mortal Kombat 2", "Kung Lao", "Fatality", "Buzz Saw", "Forward, Back, Forward, A"},
    {"Mortal Kombat 2", "Reptile", "Special Move", "Force Ball", "Back, Back, A"},
    {"Mortal Kombat 2", "Reptile", "Special Move", "Slide", "Back, Down, Forward, B"},
    {"Mortal Kombat 2", "Reptile", "Fatality", "Devour", "Down, Forward, Down, A"},
    {"Mortal Kombat 2", "Baraka", "Special Move", "Blade Spark", "Back, Back, A"},
    {"Mortal Kombat 2", "Baraka", "Special Move", "Blade Spin", "Back, Down, Forward, B"},
    {"Mortal Kombat 2", "Baraka", "Fatality", "Decap Attack", "Forward, Forward, Down, A"},
    {"Mortal Kombat 2", "Mileena", "Special Move", "Sai Toss", "Back, Back, A"},
    {"Mortal Kombat 2", "Mileena", "Special Move", "Teleport Kick", "Down, Forward, B"},
    {"Mortal Kombat 2", "Mileena", "Fatality", "Man Eater", "Down, Down, Forward, A"},
    {"Mortal Kombat 2", "Jax", "Special Move", "Ground Pound", "Down, Up, A"},
    {"Mortal Kombat 2", "Jax", "Special Move", "Gotcha Grab", "Forward, Forward, A"},
    {"Mortal Kombat 2", "Jax", "Fatality", "Head Clap", "Forward, Down, Down, A"},
    // Mortal Kombat 3
    {"Mortal Kombat 3", "Sub-Zero", "Special Move", "Ice Blast", "Down, Forward, A"},
    {"Mortal Kombat 3", "Sub-Zero", "Special Move", "Slide", "Back, Down, Forward, B"},
    {"Mortal Kombat 3", "Sub-Zero", "Fatality", "Spine Rip", "Forward, Down, Forward, A"},
    {"Mortal Kombat 3", "Sub-Zero", "Combos", "Ice Dash", "A, A, Down, Forward, A"},
    {"Mortal Kombat 3", "Sektor", "Special Move", "Missile", "Down, Forward, B"},
    {"Mortal Kombat 3", "Sektor", "Special Move", "Teleport Punch", "Down, Back, A"},
    {"Mortal Kombat 3", "Sektor", "Fatality", "Compactor", "Back, Forward, Back, A"},
    {"Mortal Kombat 3", "Sektor", "Combos", "Missile Route", "A, B, Down, Forward, B"},
    {"Mortal Kombat 3", "Cyrax", "Special Move", "Net", "Back, Back, A"},
    {"Mortal Kombat 3", "Cyrax", "Special Move", "Bomb", "Down, Back, B"},
    {"Mortal Kombat 3", "Cyrax", "Fatality", "Helicopter", "Down, Forward, Forward, A"},
    {"Mortal Kombat 3", "Cyrax", "Combos", "Net Confirm", "A, A, Back, Back, A"},
    {"Mortal Kombat 3", "Kabal", "Special Move", "Buzzsaw", "Back, Forward, A"},
    {"Mortal Kombat 3", "Kabal", "Special Move", "Nomad Dash", "Forward, Forward, B"},
    {"Mortal Kombat 3", "Kabal", "Fatality", "Hook Slice", "Down, Back, Forward, A"},
    {"Mortal Kombat 3", "Kabal", "Combos", "Dash Route", "A, B, Forward, Forward, B"},
    {"Mortal Kombat 3", "Liu Kang", "Special Move", "High Fireball", "Forward, Forward, A"},
    {"Mortal Kombat 3", "Liu Kang", "Special Move", "Flying Kick", "Forward, Forward, B"},
    {"Mortal Kombat 3", "Liu Kang", "Fatality", "Dragon", "Forward, Forward, Down, A"},
    {"Mortal Kombat 3", "Liu Kang", "Combos", "Bicycle String", "A, A, Forward, Forward, B"},
    {"Mortal Kombat 3", "Nightwolf", "Special Move", "Shoulder", "Back, Forward, A"},
    {"Mortal Kombat 3", "Nightwolf", "Special Move", "Arrow", "Down, Forward, B"},
    {"Mortal Kombat 3", "Nightwolf", "Fatality", "Annihilator", "Forward, Forward, Down, A"},
    {"Mortal Kombat 3", "Nightwolf", "Combos", "Shoulder Route", "A, B, Back, Forward, A"},
    {"Mortal Kombat 3", "Sindel", "Special Move", "Fireball", "Back, Forward, A"},
    {"Mortal Kombat 3", "Sindel", "Special Move", "Scream", "Down, Down, B"},
    {"Mortal Kombat 3", "Sindel", "Fatality", "Hair Spin", "Back, Back, Down, A"},
    {"Mortal Kombat 3", "Sindel", "Combos", "Scream Route", "A, A, Down, Down, B"},
    {"Mortal Kombat 3", "Stryker", "Special Move", "Grenade", "Back, Down, Forward, A"},
    {"Mortal Kombat 3", "Stryker", "Special Move", "Gun Shot", "Back, Forward, B"},
    {"Mortal Kombat 3", "Stryker", "Fatality", "Tase", "Forward, Forward, Down, A"},
    {"Mortal Kombat 3", "Stryker", "Combos", "Grenade Route", "A, B, Back, Down, Forward, A"},
    // Ultimate Mortal Kombat 3
    {"Ultimate Mortal Kombat 3", "Scorpion", "Special Move", "Spear", "Back, Back, A"},
    {"Ultimate Mortal Kombat 3", "Scorpion", "Special Move", "Teleport Punch", "Down, Up, B"},
    {"Ultimate Mortal Kombat 3", "Scorpion", "Fatality", "Toast", "Back, Down, Down, A"},
    {"Ultimate Mortal Kombat 3", "Scorpion", "Brutalities", "Spear Brutality", "A, A, Back, Back, A"},
    {"Ultimate Mortal Kombat 3", "Scorpion", "Combos", "Spear Route", "A, A, Back, Back, A"},
    {"Ultimate Mortal Kombat 3", "Ermac", "Special Move", "Teleport Punch", "Down, Up, B"},
    {"Ultimate Mortal Kombat 3", "Ermac", "Special Move", "Force Lift", "Back, Forward, A"},
    {"Ultimate Mortal Kombat 3", "Ermac", "Fatality", "Inner Workings", "Forward, Down, Down, A"},
    {"Ultimate Mortal Kombat 3", "Ermac", "Brutalities", "Lift Brutality", "A, A, Back, Forward, A"},
    {"Ultimate Mortal Kombat 3", "Ermac", "Combos", "Lift Route", "A, A, Back, Forward, A"},
    {"Ultimate Mortal Kombat 3", "Smoke", "Special Move", "Harpoon", "Back, Back, A"},
    {"Ultimate Mortal Kombat 3", "Smoke", "Special Move", "Smoke Cloud", "Down, Down, A"},
    {"Ultimate Mortal Kombat 3", "Smoke", "Fatality", "Armageddon", "Down, Forward, Down, A"},
    {"Ultimate Mortal Kombat 3", "Smoke", "Brutalities", "Cloud Brutality", "A, B, Down, Down, A"},
    {"Ultimate Mortal Kombat 3", "Smoke", "Combos", "Cloud Route", "A, B, Down, Down, A"},
    {"Ultimate Mortal Kombat 3", "Reptile", "Special Move", "Force Ball", "Back, Back, A"},
    {"Ultimate Mortal Kombat 3", "Reptile", "Special Move", "Slide", "Back, Down, Forward, B"},
    {"Ultimate Mortal Kombat 3", "Reptile", "Fatality", "Acid Spit", "Back, Back, Down, A"},
    {"Ultimate Mortal Kombat 3", "Reptile", "Brutalities", "Acid Brutality", "A, A, Back, Back, A"},
    {"Ultimate Mortal Kombat 3", "Reptile", "Combos", "Ball Route", "A, A, Back, Back, A"},
    {"Ultimate Mortal Kombat 3", "Sub-Zero", "Special Move", "Ice Clone", "Back, Down, Back, A"},
    {"Ultimate Mortal Kombat 3", "Sub-Zero", "Special Move", "Slide", "Back, Down, Forward, B"},
    {"Ultimate Mortal Kombat 3", "Sub-Zero", "Fatality", "Spine Rip", "Forward, Down, Forward, A"},
    {"Ultimate Mortal Kombat 3", "Sub-Zero", "Brutalities", "Freeze Brutality", "A, A, Back, Down, Back, A"},
    {"Ultimate Mortal Kombat 3", "Sub-Zero", "Combos", "Freeze Route", "A, A, Back, Down, Back, A"},
    {"Ultimate Mortal Kombat 3", "Kitana", "Special Move", "Fan Toss", "Forward, Forward, A"},
    {"Ultimate Mortal Kombat 3", "Kitana", "Special Move", "Fan Lift", "Down, Down, A"},
    {"Ultimate Mortal Kombat 3", "Kitana", "Fatality", "Kiss of Death", "Forward, Forward, Down, A"},
    {"Ultimate Mortal Kombat 3", "Kitana", "Brutalities", "Fan Brutality", "A, A, Forward, Forward, A"},
    {"Ultimate Mortal Kombat 3", "Kitana", "Combos", "Fan Route", "A, A, Forward, Forward, A"},
    {"Ultimate Mortal Kombat 3", "Jade", "Special Move", "Boomerang", "Back, Forward, A"},
    {"Ultimate Mortal Kombat 3", "Jade", "Special Move", "Shadow Kick", "Back, Forward, B"},
    {"Ultimate Mortal Kombat 3", "Jade", "Fatality", "Impaled", "Forward, Down, Down, A"},
    {"Ultimate Mortal Kombat 3", "Jade", "Brutalities", "Boomerang Brutality", "A, B, Back, Forward, A"},
    {"Ultimate Mortal Kombat 3", "Jade", "Combos", "Boomerang Route", "A, B, Back, Forward, A"},
    {"Ultimate Mortal Kombat 3", "Mileena", "Special Move", "Sai Toss", "Back, Back, A"},
    {"Ultimate Mortal Kombat 3", "Mileena", "Special Move", "Roll", "Back, Down, Forward, B"},
    {"Ultimate Mortal Kombat 3", "Mileena", "Fatality", "Man Eater", "Down, Down, Forward, A"},
    {"Ultimate Mortal Kombat 3", "Mileena", "Brutalities", "Roll Brutality", "A, A, Back, Down, Forward, B"},
    {"Ultimate Mortal Kombat 3", "Mileena", "Combos", "Roll Route", "A, A, Back, Down, Forward, B"},
    {"Ultimate Mortal Kombat 3", "Noob Saibot", "Special Move", "Teleport Slam", "Down, Up, A"},
    {"Ultimate Mortal Kombat 3", "Noob Saibot", "Special Move", "Shadow Tackle", "Back, Forward, B"},
    {"Ultimate Mortal Kombat 3", "Noob Saibot", "Fatality", "Make A Wish", "Forward, Forward, Down, A"},
    {"Ultimate Mortal Kombat 3", "Noob Saibot", "Brutalities", "Shadow Brutality", "A, A, Back, Forward, B"},
    {"Ultimate Mortal Kombat 3", "Noob Saibot", "Combos", "Shadow Route", "A, A, Back, Forward, B"},
    // Killer Instinct
    {"Killer Instinct", "Jago", "Special Move", "Wind Kick", "Left, Right, B"},
    {"Killer Instinct", "Jago", "Special Move", "Fireball", "Down, Down-Right, Right, A"},
    {"Killer Instinct", "Jago", "Combos", "Basic Opener", "Right, A, A, B"},
    {"Killer Instinct", "Jago", "Combos", "Auto Double", "Right, A, A, A, B"},
    {"Killer Instinct", "Jago", "Combos", "Ender Route", "Down, Down-Right, Right, A, B"},
    {"Killer Instinct", "Cinder", "Special Move", "Trailblazer", "Down, Right, A"},
    {"Killer Instinct", "Cinder", "Special Move", "Fire Flash", "Right, Down, Down-Right, B"},
    {"Killer Instinct", "Cinder", "Combos", "Juggle Route", "Down, Right, A, A, B"},
    {"Killer Instinct", "Orchid", "Special Move", "Ichi Ni San", "Left, Right, A"},
    {"Killer Instinct", "Orchid", "Special Move", "Air Buster", "Down, Up, B"},
    {"Killer Instinct", "Fulgore", "Special Move", "Eye Laser", "Down, Down-Right, Right, A"},
    {"Killer Instinct", "Fulgore", "Special Move", "Plasma Slice", "Right, Down, Down-Right, B"},
    // Art of Fighting
    {"Art of Fighting", "Ryo", "Special Move", "Ko-Ou Ken", "Down, Down-Right, Right, A"},
    {"Art of Fighting", "Ryo", "Special Move", "Hien Shippu Kyaku", "Down, Up, B"},
    {"Art of Fighting", "Ryo", "Special Move", "Zanretsuken", "Right, A, A, A"},
    {"Art of Fighting", "Robert", "Special Move", "Ryuugeki Ken", "Down, Down-Right, Right, A"},
    {"Art of Fighting", "Robert", "Special Move", "Hien Senpuu Kyaku", "Down, Up, B"},
    {"Art of Fighting", "Robert", "Special Move", "Kyokugenryuu Ranbu Kyaku", "Right, A, A, A"},
    {"Art of Fighting", "Yuri", "Special Move", "Saiha", "Down, Down-Right, Right, A"},
    {"Art of Fighting", "Yuri", "Special Move", "Hyakuretsu Binta", "Right, A, A, A"},
    {"Art of Fighting", "Takuma", "Special Move", "Ko-Ou Ken", "Down, Down-Right, Right, A"},
    {"Art of Fighting", "Takuma", "Special Move", "Haoh Shokoken", "Forward, Back, Forward, A"},
};

// ---------------------------------------------------------------------------------------------
// TOKEN_ALIASES and DISPLAY_TOKENS.

struct TextPair {
    // Unique in the tables that go through text_map(), where a repeated key would overwrite the
    // earlier value. GAME_ART_FALLBACK_ROWS repeats keys on purpose, because game_art_fallbacks()
    // appends each value to a list.
    const char* key;
    const char* value;
};

// Turns directions relative to the player into absolute ones for a player facing right: "Back,
// Down, Forward, B" becomes "Left, Down, Right, B". No value is itself a key, so one lookup per
// token is enough and applying the aliases twice changes nothing. A new row should keep that
// property, or the result would depend on how often the aliases are applied.
constexpr TextPair TOKEN_ALIAS_ROWS[] = {
    {"Forward", "Right"},
    {"Back", "Left"},
    {"Down-Forward", "Down-Right"},
    {"Down-Back", "Down-Left"},
};

// Keyed by absolute tokens only, so a relative token has to go through TOKEN_ALIAS_ROWS first:
// "Back" has no row here, but its alias "Left" does. The tokens "Down, Down-Right, Right, A" thus
// map to a down arrow, a down-right arrow, a right arrow and "LP".
constexpr TextPair DISPLAY_TOKEN_ROWS[] = {
    {"Up", "\u2191"},
    {"Down", "\u2193"},
    {"Left", "\u2190"},
    {"Right", "\u2192"},
    {"Up-Right", "\u2197"},
    {"Up-Left", "\u2196"},
    {"Down-Right", "\u2198"},
    {"Down-Left", "\u2199"},
    {"A", "LP"},
    {"B", "LK"},
    {"X", "HP"},
    {"Y", "HK"},
    {"Start", "START"},
    {"Select", "SELECT"},
};

// ---------------------------------------------------------------------------------------------
// TRAINER_MOVE_META: each content is listed once; the key rows point at it. A key with a game
// and a mode is a (game, mode, move) triple, one with a game only a (game, move) pair, one
// with neither a plain move name. nullptr marks an absent field.

struct MetaContent {
    // The order of these fields matches MoveMetaEntry, and meta_entry() copies them across one by
    // one. All are plain text pointers, so two values swapped in a content below would still
    // compile and only show up as wrong data.
    const char* accent;
    const char* accent_2;
    // Marked with ZORODIV_TR_NOOP under the context "zorodiv::MoveMeta", the same one
    // DEFAULT_MOVE_VERB uses. A new sentence needs the same context so that all verbs are found
    // under one heading.
    const char* verb;
    // A file name without a folder, or nullptr when the move has no picture, as with META_SPEAR.
    const char* media;
    // A file name without a folder, or nullptr when the move has no sound, as with META_ICE_BLAST.
    const char* sound;
    // The two source fields come last and default to nullptr, so a content that lists only the
    // five values above leaves both absent in the resulting MoveMetaEntry.
    const char* media_source = nullptr;
    const char* sound_source = nullptr;
};

// Reached through the plain name "Hadouken" as well as the Street Fighter 2 pair, so an edit here
// also changes the move in Street Fighter 2 Turbo and Super Street Fighter 2 Turbo. Akuma's "Gou
// Hadoken" is a different key and does not pick it up.
constexpr MetaContent META_HADOUKEN{
    trainer_colors::HADOUKEN_ACCENT, trainer_colors::HADOUKEN_ACCENT_2,
    ZORODIV_TR_NOOP("zorodiv::MoveMeta", "Charge the motion, release the fireball."), "sf2-hadouken.gif",
    "hadouken.mp3"};
constexpr MetaContent META_SHORYUKEN{
    trainer_colors::SHORYUKEN_ACCENT, trainer_colors::SHORYUKEN_ACCENT_2,
    ZORODIV_TR_NOOP("zorodiv::MoveMeta", "Drive forward and explode upward."), "sf2-shoryuken.gif",
    "shoryuken.mp3"};
constexpr MetaContent META_HURRICANE_KICK{
    trainer_colors::HURRICANE_KICK_ACCENT, trainer_colors::HURRICANE_KICK_ACCENT_2,
    ZORODIV_TR_NOOP("zorodiv::MoveMeta", "Sweep through the spin cleanly."), "sf2-hurricane-kick.gif",
    "hurricane-kick.mp3"};
// Shared by three Mortal Kombat games through triple keys. The nullptr holds the place of the
// media field; leaving it out would shift the sound file name into media.
constexpr MetaContent META_SPEAR{
    trainer_colors::SPEAR_ACCENT, trainer_colors::SPEAR_ACCENT_2,
    ZORODIV_TR_NOOP("zorodiv::MoveMeta", "Fire the spear straight and snap the pull."), nullptr,
    "get-over-here.mp3"};
constexpr MetaContent META_ICE_SHATTER{
    trainer_colors::ICE_ACCENT, trainer_colors::ICE_ACCENT_2,
    ZORODIV_TR_NOOP("zorodiv::MoveMeta", "Lock the finisher and freeze the stage cleanly."),
    "mk2-subzero-fatality.gif", "fatality.mp3"};
// Uses the same colour pair as the other two ice contents, so changing trainer_colors::ICE_ACCENT
// recolours all three moves. The final nullptr means no sound of its own.
constexpr MetaContent META_ICE_BLAST{
    trainer_colors::ICE_ACCENT, trainer_colors::ICE_ACCENT_2,
    ZORODIV_TR_NOOP("zorodiv::MoveMeta", "Freeze the lane with a fast release."), "mk2-subzero-ice-ball.jpg",
    nullptr};
constexpr MetaContent META_GROUND_FREEZE{
    trainer_colors::ICE_ACCENT, trainer_colors::ICE_ACCENT_2,
    ZORODIV_TR_NOOP("zorodiv::MoveMeta", "Set the ice trap low and hold the floor."),
    "mk2-subzero-ice-floor.gif", nullptr};
// Serves "Flying Kick" in both Mortal Kombat 1 and Mortal Kombat 3, which have a triple key each
// in META_KEY_ROWS.
constexpr MetaContent META_FLYING_KICK{
    trainer_colors::FIRE_KICK_ACCENT, trainer_colors::FIRE_KICK_ACCENT_2,
    ZORODIV_TR_NOOP("zorodiv::MoveMeta", "Drive through the kick with fast commitment."),
    "mk-liu-kang-flying-kick.gif", "liu-kang-kick.mp3"};
// The game-specific form of "Fireball", listed for Mortal Kombat 1 and 2. It shows the same
// picture as META_FIREBALL below but has a different verb, so the two contents cannot be merged
// without changing the text.
constexpr MetaContent META_LIU_KANG_FIREBALL{
    trainer_colors::FIRE_KICK_ACCENT, trainer_colors::FIRE_KICK_ACCENT_2,
    ZORODIV_TR_NOOP("zorodiv::MoveMeta", "Double tap forward into the strike."), "mk-liu-kang-fireball.jpg",
    nullptr};
constexpr MetaContent META_BICYCLE_KICK{
    trainer_colors::FIRE_KICK_ACCENT, trainer_colors::FIRE_KICK_ACCENT_2,
    ZORODIV_TR_NOOP("zorodiv::MoveMeta", "Spin through the rush kick with clean timing."),
    "mk2-liu-kang-kick.gif", "bicycle-kick.mp3"};
// The general "Fireball", used by any game without a closer key. Jago's in Killer Instinct and
// Sindel's in Mortal Kombat 3 both end up here.
constexpr MetaContent META_FIREBALL{trainer_colors::FIRE_KICK_ACCENT, trainer_colors::FIRE_KICK_ACCENT_2,
                                    ZORODIV_TR_NOOP("zorodiv::MoveMeta", "Release the projectile cleanly."),
                                    "mk-liu-kang-fireball.jpg", nullptr};

// Ties one key form to a content. Which of game and mode are set decides the map that
// MoveMetaTable files the row in, so nullptr in those fields means "applies to any" rather than
// "unknown".
struct MetaKeyRow {
    const char* game;
    // Has an effect only together with a game: a row with a mode but no game would be filed under
    // its plain move name and the mode dropped.
    const char* mode;
    const char* move;
    // Must not be null, because the MoveMetaTable constructor dereferences it without a check. It
    // points at one of the constants above; these have static storage, which is what allows their
    // addresses inside a constexpr table.
    const MetaContent* content;
};

// The order of rows with different keys has no effect on which entry wins: find_move_meta() tries
// the more specific form first wherever it is listed. Order counts only when two rows carry the
// same key, since the constructor then keeps the first and ignores the later one.
constexpr MetaKeyRow META_KEY_ROWS[] = {
    {"Street Fighter 2", nullptr, "Hadouken", &META_HADOUKEN},
    {nullptr, nullptr, "Hadouken", &META_HADOUKEN},
    {"Street Fighter 2", nullptr, "Shoryuken", &META_SHORYUKEN},
    {nullptr, nullptr, "Shoryuken", &META_SHORYUKEN},
    {"Street Fighter 2", nullptr, "Hurricane Kick", &META_HURRICANE_KICK},
    {nullptr, nullptr, "Hurricane Kick", &META_HURRICANE_KICK},
    {"Mortal Kombat 1", "Special Move", "Spear", &META_SPEAR},
    {"Mortal Kombat 2", "Special Move", "Spear", &META_SPEAR},
    {"Ultimate Mortal Kombat 3", "Special Move", "Spear", &META_SPEAR},
    {"Mortal Kombat 2", "Fatality", "Ice Shatter", &META_ICE_SHATTER},
    {"Mortal Kombat 2", "Special Move", "Ice Blast", &META_ICE_BLAST},
    {"Mortal Kombat 2", "Special Move", "Ground Freeze", &META_GROUND_FREEZE},
    {"Mortal Kombat 1", "Special Move", "Flying Kick", &META_FLYING_KICK},
    {"Mortal Kombat 3", "Special Move", "Flying Kick", &META_FLYING_KICK},
    {"Mortal Kombat 1", "Special Move", "Fireball", &META_LIU_KANG_FIREBALL},
    {"Mortal Kombat 2", "Special Move", "Fireball", &META_LIU_KANG_FIREBALL},
    {"Mortal Kombat 2", "Special Move", "Bicycle Kick", &META_BICYCLE_KICK},
    {nullptr, nullptr, "Fireball", &META_FIREBALL},
};

// ---------------------------------------------------------------------------------------------
// Per-game tables: GAME_VERSION_NOTES, GAME_INFO and GAME_ART_FILES.

constexpr TextPair GAME_VERSION_NOTE_ROWS[] = {
    {"Mortal Kombat 1", "Genesis / SNES / 32X home-version move set focus"},
    {"Mortal Kombat 2", "Genesis / SNES home-version move set focus"},
    {"Mortal Kombat 3", "Genesis / SNES home-version move set focus"},
    {"Ultimate Mortal Kombat 3", "Genesis / PS1 home-version move set focus"},
    {"Street Fighter 2", "SNES / Genesis-era console notation focus"},
    {"Super Street Fighter 2", "SNES / Genesis-era console notation focus"},
    {"Street Fighter 2 Turbo", "SNES console notation focus"},
    {"Super Street Fighter 2 Turbo", "Arcade / Saturn / PS1-era notation focus"},
    {"Killer Instinct", "SNES / arcade-era notation focus"},
    {"Art of Fighting", "SNES / Genesis-era notation focus"},
};

// Shared by all game cards, which is why GameInfoRow has no genre column; game_info() fills it in.
// A game of another genre would need a column of its own in the rows.
constexpr const char* GAME_GENRE = "Fighting";

// A flat form of GameInfo plus the library's game name. The columns follow the order of GameInfo
// with the genre left out, so a change to either struct has to be carried over to the initializer
// in game_info().
struct GameInfoRow {
    // The library's name for the game, used as the lookup key. The title beside it is the text for
    // the card and may differ: "Mortal Kombat 2" is shown as "Mortal Kombat II".
    const char* game;
    const char* title;
    const char* release;
    const char* rating;
    const char* platforms;
    // Links the card to its cover art: it is compared with file stems and is the key into
    // GAME_ART_FALLBACK_ROWS. It must be spelled as in that table's first column, or the fallbacks
    // for the game will not be found.
    const char* art_key;
};

// One row per game in MOVE_ROWS. A game added there without a row here has no entry in
// game_info(), and find() on that map then returns nullptr.
constexpr GameInfoRow GAME_INFO_ROWS[] = {
    {"Street Fighter 2", "Street Fighter II", "1992", "Arcade era / console ratings varied",
     "Arcade, SNES, Genesis", "street_fighter_ii"},
    {"Super Street Fighter 2", "Super Street Fighter II", "1993", "Arcade era / console ratings varied",
     "Arcade, SNES, Genesis", "super_street_fighter_ii"},
    {"Street Fighter 2 Turbo", "Street Fighter II Turbo", "1992", "Arcade era / console ratings varied",
     "Arcade, SNES", "street_fighter_ii_turbo"},
    {"Super Street Fighter 2 Turbo", "Super Street Fighter II Turbo", "1994",
     "Arcade era / console ratings varied", "Arcade, Saturn, PlayStation", "super_street_fighter_ii_turbo"},
    {"Mortal Kombat 1", "Mortal Kombat", "1992", "Home ratings varied by platform", "Genesis, SNES, 32X",
     "mortal_kombat"},
    {"Mortal Kombat 2", "Mortal Kombat II", "1993", "Home ratings varied by platform", "Genesis, SNES",
     "mortal_kombat_ii"},
    {"Mortal Kombat 3", "Mortal Kombat 3", "1995", "Home ratings varied by platform", "Genesis, SNES",
     "mortal_kombat_3"},
    {"Ultimate Mortal Kombat 3", "Ultimate Mortal Kombat 3", "1995", "Home ratings varied by platform",
     "Genesis, Saturn, PlayStation", "ultimate_mortal_kombat_3"},
    {"Killer Instinct", "Killer Instinct", "1994", "Home ratings varied by platform", "Arcade, SNES",
     "killer_instinct"},
    {"Art of Fighting", "Art of Fighting", "1992", "Arcade era / console ratings varied",
     "Neo Geo, SNES, Genesis", "art_of_fighting"},
};

// These names include the extension and are spelled exactly as on disk, so "mortal_kombat.JPG"
// keeps its capitals for file systems that tell case apart. Two games may share a file: Super
// Street Fighter 2 Turbo uses the picture of Street Fighter 2 Turbo.
constexpr TextPair GAME_ART_FILE_ROWS[] = {
    {"Street Fighter 2", "street_fighter_ii.jpg"},
    {"Super Street Fighter 2", "super_street_fighter_ii.jpg"},
    {"Street Fighter 2 Turbo", "street_fighter_ii_turbo.jpg"},
    {"Super Street Fighter 2 Turbo", "street_fighter_ii_turbo.jpg"},
    {"Mortal Kombat 1", "mortal_kombat.JPG"},
    {"Mortal Kombat 2", "mortal_kombat_ii.png"},
    {"Mortal Kombat 3", "mortal_kombat_3.JPG"},
    {"Ultimate Mortal Kombat 3", "ultimate_mortal_kombat_3.jpg"},
    {"Killer Instinct", "killer_instinct.jpg"},
    {"Art of Fighting", "art_of_fighting.jpg"},
};

// GAME_ART_FALLBACKS: one row per (art key, fallback key), fallbacks in order of trial.
constexpr TextPair GAME_ART_FALLBACK_ROWS[] = {
    {"street_fighter_ii", "street_fighter_ii_turbo"},
    {"super_street_fighter_ii", "street_fighter_ii_turbo"},
    {"super_street_fighter_ii_turbo", "street_fighter_ii_turbo"},
    {"ultimate_mortal_kombat_3", "mortal_kombat_3"},
    {"ultimate_mortal_kombat_3", "mortal_kombat_ii"},
    {"killer_instinct", "street_fighter_ii_turbo"},
    {"art_of_fighting", "street_fighter_ii_turbo"},
};

// ---------------------------------------------------------------------------------------------
// Building the structures.

TokenList split_tokens(std::string_view text) {
    // Each pass cuts one token off the front of the view, so the text itself is never copied or
    // changed. Empty text skips the loop and gives an empty list.
    TokenList tokens;
    while (!text.empty()) {
        // For "Down, Right, A" the first pass finds the comma at 4, takes "Down" and leaves "
        // Right, A"; the next pass drops the leading space and takes "Right". The last pass finds
        // no comma.
        const auto comma = text.find(',');
        // With no comma left, the length is npos and substr() returns the whole rest, so the last
        // token needs no special case.
        std::string_view token = text.substr(0, comma);
        while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
        // Only leading spaces are removed, so a space before a comma would stay in the token and
        // stop it from matching. Two commas in a row give an empty token, while a single comma at
        // the very end adds nothing.
        tokens.emplace_back(token);
        // Has to come before the step below: npos + 1 wraps around to 0, so nothing would be
        // removed and the loop would add the last token forever.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return tokens;
}

// Takes the array by reference so that its length N is deduced and the loop covers exactly the
// rows listed; passed as a pointer, the table would need a separate count.
template <std::size_t N>
OrderedMap<std::string> text_map(const TextPair (&rows)[N]) {
    OrderedMap<std::string> map;
    // A repeated key keeps its first position but takes the last value, because operator[] finds
    // the existing entry and the assignment overwrites it.
    for (const auto& row : rows) map[row.key] = row.value;
    return map;
}

// One text map per row table, built on first use.
template <const auto& Rows>
const OrderedMap<std::string>& cached_text_map() {
    // The table itself is the template argument, so each one gets its own instantiation and its
    // own static map. With the rows as an ordinary parameter, all tables of the same size would
    // share one static, and whichever came first would be returned for them all. Initialization
    // runs once even when several threads make the first call together.
    static const auto map = text_map(Rows);
    return map;
}

// Keeps "absent" apart from "present but empty", which a bare string could not do. The null check
// must come first, since building a std::string from a null pointer is undefined.
std::optional<std::string> optional_text(const char* text) {
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

// Fills MoveMetaEntry by position. All seven members have the same type, so a reordered struct
// would still compile here and put values in the wrong fields.
MoveMetaEntry meta_entry(const MetaContent& content) {
    return {optional_text(content.accent),      optional_text(content.accent_2),
            optional_text(content.verb),        optional_text(content.media),
            optional_text(content.sound),       optional_text(content.media_source),
            optional_text(content.sound_source)};
}

// The three key forms, each in its own exact-match map.
struct MoveMetaTable {
    using Key = std::tuple<std::string, std::string, std::string>;
    // Keyed by game, mode and move, the most specific form. "Spear" in Mortal Kombat 1 is found
    // here only for "Special Move"; the same name in another mode would not match.
    std::map<Key, MoveMetaEntry, std::less<>> by_triple;
    // Keyed by game and move, for entries that hold in every mode of one game.
    std::map<std::pair<std::string, std::string>, MoveMetaEntry, std::less<>> by_pair;
    // Keyed by the move name alone, as the last resort for any game. The transparent comparator
    // std::less<> lets find() take a string_view directly, without building a string first.
    std::map<std::string, MoveMetaEntry, std::less<>> by_name;

    // Sorts every row into exactly one of the three maps. The maps are not changed after this,
    // which is what lets find_move_meta() hand out pointers into them.
    MoveMetaTable() {
        for (const auto& row : META_KEY_ROWS) {
            // A fresh copy for each row, so rows that share a content get separate entries, and
            // moving this one into a map below leaves the others untouched.
            MoveMetaEntry entry = meta_entry(*row.content);
            if (row.game != nullptr && row.mode != nullptr) {
                // emplace() does nothing when the key is already there, so the first of two equal
                // rows wins. This is the opposite of text_map(), where the last one does.
                by_triple.emplace(Key{row.game, row.mode, row.move}, std::move(entry));
            } else if (row.game != nullptr) {
                by_pair.emplace(std::pair<std::string, std::string>{row.game, row.move}, std::move(entry));
            } else {
                // Reached when the row has no game. The plain name acts as a default for every
                // game that has no closer entry for the move.
                by_name.emplace(row.move, std::move(entry));
            }
        }
    }
};

// Built on the first metadata lookup. Its input is constexpr, so the call also works during the
// start-up of other static objects, whatever their order.
const MoveMetaTable& move_meta_table() {
    static const MoveMetaTable table;
    return table;
}

}  // namespace

// Returns the same object on every call, so references and pointers into it stay usable while the
// program runs. Callers can keep a pointer to a mode's move table instead of copying it.
const TrainerLibrary& trainer_library() {
    // Filling the library inside a lambda that is called at once lets the static itself be const,
    // so nothing can add entries after the first use.
    static const TrainerLibrary library = [] {
        TrainerLibrary built;
        for (const auto& row : MOVE_ROWS) {
            // Each operator[] opens its level when the name is new, so the very first row creates
            // a game, a character, a mode and a move in one statement. The references are used at
            // once and not kept between rows, which matters because a later insertion may move a
            // level's entries in memory and leave an old reference dangling.
            built[row.game][row.character][row.mode][row.move] = split_tokens(row.tokens);
        }
        return built;
    }();
    return library;
}

// Absolute tokens such as "Down" or "A" have no entry, so find() returns nullptr for them; that
// means the token stands for itself, not that it is invalid.
const OrderedMap<std::string>& token_aliases() {
    return cached_text_map<TOKEN_ALIAS_ROWS>();
}

// Expects tokens that are already aliased. A missing entry is normal too, and display_token()
// covers it by showing the token in upper case.
const OrderedMap<std::string>& display_tokens() {
    return cached_text_map<DISPLAY_TOKEN_ROWS>();
}

// Goes from the narrowest key to the widest and stops at the first hit; fields are not merged
// between levels. In Mortal Kombat 1, "Fireball" as a "Special Move" matches the triple; in Killer
// Instinct it falls through to the plain name. "Ice Blast" in Mortal Kombat 3 gives nullptr, since
// only Mortal Kombat 2 lists it and there is no general entry.
const MoveMetaEntry* find_move_meta(std::string_view game, std::string_view mode, std::string_view move) {
    const auto& table = move_meta_table();
    // The maps are small and looked up only on selection changes, so building keys is fine.
    if (auto it = table.by_triple.find(MoveMetaTable::Key{game, mode, move}); it != table.by_triple.end()) {
        // Points into the static table, so the caller must not free it and may keep it: the table
        // is const, and map entries keep their address.
        return &it->second;
    }
    // The mode is left out here, so a pair entry applies to the move in whichever mode of the game
    // it is listed.
    if (auto it = table.by_pair.find(std::pair<std::string, std::string>{game, move});
        it != table.by_pair.end()) {
        return &it->second;
    }
    if (auto it = table.by_name.find(move); it != table.by_name.end()) return &it->second;
    // An ordinary outcome, as many moves have no entry at all. Callers need to check for it before
    // reading a field; the defaults are filled in elsewhere.
    return nullptr;
}

// Keyed by the library's game name, not by the title on the card, so a lookup with "Street Fighter
// II" finds nothing while "Street Fighter 2" does.
const OrderedMap<GameInfo>& game_info() {
    static const auto map = [] {
        OrderedMap<GameInfo> built;
        for (const auto& row : GAME_INFO_ROWS) {
            // GameInfo is filled by position, with GAME_GENRE placed third between release and
            // rating. All members are strings, so a wrong order would compile without complaint.
            built[row.game] =
                GameInfo{row.title, row.release, GAME_GENRE, row.rating, row.platforms, row.art_key};
        }
        return built;
    }();
    return map;
}

// Keyed by the library's game name, like game_info(), so the current selection's game can be used
// for the lookup as it is.
const OrderedMap<std::string>& game_version_notes() {
    return cached_text_map<GAME_VERSION_NOTE_ROWS>();
}

// Gives the name of the preferred file only; whether it exists has to be tested by the caller, who
// also adds the folder. The art keys and fallbacks come into play when it does not.
const OrderedMap<std::string>& game_art_files() {
    return cached_text_map<GAME_ART_FILE_ROWS>();
}

// Maps art keys, not game names, so the lookup needs the art_key from the game's card. A key
// without rows, such as "mortal_kombat", has no entry at all rather than an empty list, and find()
// returns nullptr for it.
const OrderedMap<std::vector<std::string>>& game_art_fallbacks() {
    static const auto map = [] {
        OrderedMap<std::vector<std::string>> built;
        // The first row for a key creates an empty list and every row appends to it, so the order
        // of rows is the order of trial: "ultimate_mortal_kombat_3" gives "mortal_kombat_3", then
        // "mortal_kombat_ii". The lists are not followed further, so each must name all the keys
        // to try.
        for (const auto& row : GAME_ART_FALLBACK_ROWS) built[row.key].emplace_back(row.value);
        return built;
    }();
    return map;
}

}  // namespace zorodiv
