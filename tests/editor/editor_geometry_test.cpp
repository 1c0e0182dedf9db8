// Control groups, list entries, bounds and the canvas fit of the hotspot editor.
#include "editor/editor_geometry.h"

#include <gtest/gtest.h>

namespace zorodiv {
namespace {

// Keeps the order of the entries, so comparing the result checks the order of the list as well as
// its grouping.
std::vector<std::string> labels(const Profile& profile) {
    std::vector<std::string> out;
    for (const std::string& entry : editor_list_entries(profile)) out.push_back(editor_group_label(entry));
    return out;
}

// Spells out the whole list for each profile: the two groups come first, then the remaining
// controls one by one, in an order that differs between profiles, such as l2, r2, l1, r1 for ps1.
TEST(EditorGeometry, ListEntriesOfTheBuiltInProfiles) {
    const ProfileTable table = builtin_profiles();
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"genesis", {"dpad", "buttons", "start"}},
        {"snes", {"dpad", "buttons", "l", "r", "select", "start"}},
        {"n64", {"dpad", "buttons", "start", "z"}},
        {"ps1", {"dpad", "buttons", "l2", "r2", "l1", "r1", "select", "start"}},
        {"gameboy", {"dpad", "buttons", "select", "start"}},
        {"gamegear", {"dpad", "buttons", "start"}},
        {"saturn", {"dpad", "buttons", "l", "r", "start"}},
    };
    for (const auto& [key, expected] : cases) {
        ASSERT_NE(table.find(key), nullptr) << key;
        EXPECT_EQ(labels(*table.find(key)), expected) << key;
    }
    const auto groups = editor_control_groups(*table.find("snes"));
    ASSERT_EQ(groups.size(), 2u);
    // Member order is part of the check: the vectors are compared element by element, so x, y, b,
    // a in another order would fail.
    EXPECT_EQ(groups[0].members, (std::vector<std::string>{"up", "down", "left", "right"}));
    EXPECT_EQ(groups[1].members, (std::vector<std::string>{"x", "y", "b", "a"}));
}

TEST(EditorGeometry, GroupsNeedTheirMembers) {
    Profile gameboy = *builtin_profiles().find("gameboy");
    // Edits a copy of the profile. Removing "left" breaks up the direction group, and removing "b"
    // leaves "a" as the single face button, too few for a group.
    std::erase_if(gameboy.shapes,
                  [](const auto& entry) { return entry.first == "b" || entry.first == "left"; });
    // Without all four directions and with one face button there are no groups at all.
    EXPECT_TRUE(editor_control_groups(gameboy).empty());
    EXPECT_EQ(labels(gameboy), (std::vector<std::string>{"up", "down", "right", "a", "select", "start"}));
    // An id that forms no group here comes back as its own only member, not as an empty list.
    EXPECT_EQ(editor_group_members(gameboy, DPAD_GROUP_ID), std::vector<std::string>{DPAD_GROUP_ID});

    Profile custom = *builtin_profiles().find("genesis");
    custom.key = "my-pad";  // a key outside the candidate table has no face-button group
    EXPECT_EQ(labels(custom), (std::vector<std::string>{"dpad", "x", "y", "z", "a", "b", "c", "start"}));
}

// Shape positions are centres: "a" spans 90 to 110 by 45 to 55 and "b" spans 135 to 145 by 65 to
// 95, so their union is 90, 45, 145, 95. Names without a shape are ignored, and there is no result
// when none is left.
TEST(EditorGeometry, BoundsCoverThePresentControls) {
    Profile profile;
    profile.shapes = {{"a", Shape{"oval", 100, 50, 20, 10, "", false}},
                      {"b", Shape{"rect", 140, 80, 10, 30, "", false}}};
    const auto bounds = editor_group_bounds(profile, {"a", "b", "missing"});
    ASSERT_TRUE(bounds);
    EXPECT_DOUBLE_EQ(bounds->left, 90);
    EXPECT_DOUBLE_EQ(bounds->top, 45);
    EXPECT_DOUBLE_EQ(bounds->right, 145);
    EXPECT_DOUBLE_EQ(bounds->bottom, 95);
    EXPECT_FALSE(editor_group_bounds(profile, {"missing"}));
}

TEST(EditorGeometry, TransformFitsTheFrameWithAMargin) {
    Profile genesis = *builtin_profiles().find("genesis");
    EditorTransform t = editor_transform_for(genesis, 1000, 700);
    // A margin of 20 on each side leaves 960 of the 1000 pixels for the 1535 wide frame. Width is
    // the tighter side here, so the left offset is exactly the margin, while the spare height is
    // split evenly above and below.
    EXPECT_DOUBLE_EQ(t.s, 960.0 / 1535.0);
    EXPECT_NEAR(t.ox, 20.0, 1e-9);
    EXPECT_NEAR(t.oy, 29.79, 0.01);

    // A tiny picture scale is fitted like 0.2; a tiny canvas like 100 x 100.
    genesis.image_scale = 0.1;
    const EditorTransform small = editor_transform_for(genesis, 1000, 700);
    EXPECT_DOUBLE_EQ(small.s, 960.0 / 1535.0 * 0.2);
    // The picture scale is still 0.1, so both lower limits apply at once: the canvas counts as 100
    // wide, less two margins of 20 gives 60, and the fit is multiplied by 0.2.
    t = editor_transform_for(genesis, 10, 10);
    EXPECT_DOUBLE_EQ(t.s, 60.0 / 1535.0 * 0.2);
}

}  // namespace
}  // namespace zorodiv
