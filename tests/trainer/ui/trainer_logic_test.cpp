// The trainer window's numbers and rules that need no window: the intro frames, the selector
// cascade and the game card's texts.
#include "trainer/ui/trainer_game_card.h"
#include "trainer/ui/trainer_intro.h"
#include "trainer/ui/trainer_selectors.h"

#include <gtest/gtest.h>

namespace zorodiv {
namespace {

TEST(TrainerIntroTest, FramesFadeInAndCloseUpThePadding) {
    struct Frame {
        int step;
        double eased;
        double opacity;
        int sides;
        int ends;
    };
    // The rows follow 1 - (1 - step/12)^2. Step 2 gives 1 - (10/12)^2 = 0.3056, an opacity of 0.15
    // + 0.85 * 0.3056, about 0.4097, and a side padding of 48 - 30 * 0.3056 = 38.8, cut to 38 and
    // not rounded to 39.
    const Frame frames[] = {
        {0, 0.0, 0.15, 48, 40},      {1, 0.1597, 0.2858, 43, 36}, {2, 0.3056, 0.4097, 38, 33},
        {3, 0.4375, 0.5219, 34, 30}, {4, 0.5556, 0.6222, 31, 27}, {6, 0.75, 0.7875, 25, 23},
        {9, 0.9375, 0.9469, 19, 19}, {12, 1.0, 1.0, 18, 18},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.step);
        const double eased = intro::eased(f.step, intro::TOTAL_STEPS);
        EXPECT_NEAR(eased, f.eased, 5e-5);
        EXPECT_NEAR(intro::opacity(eased), f.opacity, 5e-5);
        EXPECT_EQ(intro::outer_padding(eased), QMargins(f.sides, f.ends, f.sides, f.ends));
    }
    EXPECT_DOUBLE_EQ(intro::eased(20, 12), 1.0) << "progress stops at 1";
    EXPECT_DOUBLE_EQ(intro::eased(1, 0), 1.0) << "no division by zero";
}

TEST(TrainerIntroTest, PanelMarginsShrinkToZeroByStepTen) {
    std::vector<int> header_top;
    for (int step = 0; step <= intro::TOTAL_STEPS; ++step) {
        header_top.push_back(intro::panel_margins(TrainerPanelId::Header, intro::eased(step, 12)).top());
    }
    // The top margin is 28 * (1 - step/12)^2 with the fraction cut off: step 9 gives 1.75 and so
    // 1, step 10 gives 0.78 and so 0. As no start margin is above 28, the others are gone by step
    // 10 as well.
    EXPECT_EQ(header_top, (std::vector<int>{28, 23, 19, 15, 12, 9, 7, 4, 3, 1, 0, 0, 0}));

    // Start values: the listed margins of each panel, every other margin 0.
    EXPECT_EQ(intro::panel_margins(TrainerPanelId::Header, 0.0), QMargins(0, 28, 0, 14));
    // QMargins takes left, top, right, bottom, so the sidebar starts with 26 on its right.
    EXPECT_EQ(intro::panel_margins(TrainerPanelId::Sidebar, 0.0), QMargins(0, 0, 26, 0));
    EXPECT_EQ(intro::panel_margins(TrainerPanelId::Hero, 0.0), QMargins(0, 18, 0, 14));
    EXPECT_EQ(intro::panel_margins(TrainerPanelId::Preview, 0.0), QMargins(0, 0, 28, 0));
    EXPECT_EQ(intro::panel_margins(TrainerPanelId::Insights, 0.0), QMargins(0, 22, 28, 0));
    EXPECT_EQ(intro::panel_margins(TrainerPanelId::MoveList, 0.0), QMargins(22, 18, 0, 0));
    EXPECT_EQ(intro::panel_margins(TrainerPanelId::Details, 0.0), QMargins(0, 22, 0, 0));
    // Casting the counter to an id needs the ids to run from 0 without gaps; the loop then takes
    // in a panel added later.
    for (int id = 0; id < TRAINER_PANEL_COUNT; ++id) {
        for (int step = 10; step <= 12; ++step) {
            EXPECT_EQ(intro::panel_margins(static_cast<TrainerPanelId>(id), intro::eased(step, 12)),
                      QMargins())
                << "panel " << id << " step " << step;
        }
    }
}

// Runs the cascade top down, as the selectors do.
std::vector<std::string> cascade(TrainerSelection& selection) {
    // The order matters: the modes on offer depend on the character and the moves on both, so each
    // step must see the choice above it already corrected. The list returned holds the moves for
    // the final selection.
    correct_trainer_character(selection);
    correct_trainer_mode(selection);
    return correct_trainer_move(selection);
}

TEST(TrainerSelectorsTest, CascadeKeepsNamesThatExistBelowAndFallsBackToTheFirst) {
    TrainerSelection selection{"Mortal Kombat 2", "Scorpion", "Fatality", "Hellfire"};
    cascade(selection);
    EXPECT_EQ(selection, (TrainerSelection{"Mortal Kombat 2", "Scorpion", "Fatality", "Hellfire"}));

    // Only the game changes. Scorpion and Fatality exist there too and stay, while Hellfire does
    // not and gives way to the single move listed.
    selection.game = "Mortal Kombat 1";
    EXPECT_EQ(cascade(selection), std::vector<std::string>{"Toasty!"});
    EXPECT_EQ(selection, (TrainerSelection{"Mortal Kombat 1", "Scorpion", "Fatality", "Toasty!"}));

    selection.game = "Street Fighter 2";
    cascade(selection);
    EXPECT_EQ(selection, TrainerSelection::initial());

    selection = {"Ultimate Mortal Kombat 3", "Ermac", "Combos", "Lift Route"};
    EXPECT_EQ(correct_trainer_mode(selection),
              (std::vector<std::string>{"Special Move", "Fatality", "Brutalities", "Combos"}));
    EXPECT_EQ(trainer_game_names().size(), 10U);
}

TEST(TrainerGameCardTest, TextsFromTheGameInfoWithDefaults) {
    const GameCardTexts sf2 = game_card_texts("Street Fighter 2");
    EXPECT_EQ(sf2.title, "Street Fighter II");
    EXPECT_EQ(sf2.meta,
              "Release: 1992   |   Genre: Fighting   |   Rating: Arcade era / console ratings varied");
    EXPECT_EQ(sf2.body, "Platform focus: Arcade, SNES, Genesis\nSNES / Genesis-era console notation focus");
    EXPECT_EQ(sf2.art_key, "street_fighter_ii");

    // A game without an entry keeps its own name as title. Its body is one line, with no empty
    // second line where the note would be, and its missing art is nullopt and not an empty key.
    const GameCardTexts unknown = game_card_texts("Fatal Fury");
    EXPECT_EQ(unknown.title, "Fatal Fury");
    EXPECT_EQ(unknown.meta, "Release: Unknown   |   Genre: Fighting   |   Rating: Unknown");
    EXPECT_EQ(unknown.body, "Platform focus: Unknown");
    EXPECT_EQ(unknown.art_key, std::nullopt);
}

}  // namespace
}  // namespace zorodiv
