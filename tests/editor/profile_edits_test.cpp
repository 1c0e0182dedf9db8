// The hotspot editor's profile edits without a window: scaling from the snapshot, corner
// handles, wheel steps, the picture clamp, dragging, nudges, save and reset.
#include "editor/profile_edits.h"
#include "model/json_file.h"
#include "model/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace zorodiv {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> DPAD{"up", "down", "left", "right"};

// Gives each test its own temporary directory, settings and edits object. Tests change shapes
// through the settings or through the edits and compare with copies taken beforehand, so both
// paths must reach the same profile table.
class ProfileEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.load();
        edits.start_on_overlay_profile();
    }

    // Looks the record up anew on each call, because tests assign a whole new table to
    // settings.profiles and a reset replaces the record. A reference held across either could be
    // stale. The result of find() is dereferenced unchecked, so "genesis" must be in the table.
    Profile& genesis() { return *settings.profiles.find("genesis"); }
    // The lookup hands out const shapes; the cast lets a test set a size directly, without going
    // through an edit. The key must exist.
    Shape& shape(const std::string& key) { return const_cast<Shape&>(*genesis().shape(key)); }

    // A 1000 x 700 canvas with the edited profile fitted into it.
    EditorView view() { return {editor_transform_for(*edits.profile(), 1000, 700), 1000, 700, true}; }
    // Profile units to canvas pixels: with an origin of 20 and a scale of 0.5, x = 100 lands on
    // pixel 70. The drag test uses the inverse, (pixel - origin) / scale.
    std::pair<double, double> at(double x, double y) {
        const EditorTransform t = view().t;
        return {t.ox + x * t.s, t.oy + y * t.s};
    }

    // Selecting alone does not make scaling possible; the snapshot has to be taken as well. Tests
    // that call edits.select() directly do without it on purpose.
    void select(const std::string& key) {
        edits.select(key);
        ASSERT_TRUE(edits.take_snapshot());
    }

    // Members are built in the order they are declared: the settings need the directory's path and
    // the edits need the settings, so this order must stay.
    test::TempDir dir;
    Settings settings{dir.path()};
    ProfileEdits edits{settings};
};

TEST_F(ProfileEditsTest, ScalingStartsFromTheSnapshot) {
    struct Case {
        std::string selection;
        double factor;
    };
    for (const Case& c : {Case{"start", 2.2}, Case{"start", 0.25}, Case{DPAD_GROUP_ID, 0.4},
                          Case{DPAD_GROUP_ID, 3.0}, Case{BUTTONS_GROUP_ID, 1.5}}) {
        SCOPED_TRACE(c.selection + " x" + std::to_string(c.factor));
        settings.profiles = builtin_profiles();
        // A copy, not a reference, so it keeps the sizes from before the scaling.
        const Profile before = genesis();
        select(c.selection);
        const std::vector<std::string> members = edits.selection_members();
        const auto bounds = editor_group_bounds(before, members);
        ASSERT_TRUE(bounds);

        // Twice, so that the second scaling is seen to start from the snapshot again.
        edits.scale_selection(1.7);
        // If the second call scaled the current sizes, the first case would end at 1.7 x 2.2 =
        // 3.74 times the old width instead of 2.2.
        EXPECT_TRUE(edits.scale_selection(c.factor).shapes);
        for (const std::string& key : members) {
            const Shape& old = *before.shape(key);
            const Shape& now = *genesis().shape(key);
            // The size is rounded to hundredths first and raised to the minimum afterwards.
            EXPECT_DOUBLE_EQ(now.w, std::max(MIN_SHAPE_SIZE, round2(old.w * c.factor))) << key;
            EXPECT_DOUBLE_EQ(now.h, std::max(MIN_SHAPE_SIZE, round2(old.h * c.factor))) << key;
            if (members.size() == 1) {  // a single control keeps its place
                EXPECT_DOUBLE_EQ(now.x, old.x);
                EXPECT_DOUBLE_EQ(now.y, old.y);
            } else {  // a group's members move about the group's centre
                // With the centre at 100 and a member at 140, a factor of 0.4 gives 100 + 40 x 0.4
                // = 116. Rounding to hundredths shifts a value by at most 0.005, which the
                // tolerance covers.
                EXPECT_NEAR(now.x, bounds->centre_x() + (old.x - bounds->centre_x()) * c.factor, 0.011)
                    << key;
                EXPECT_NEAR(now.y, bounds->centre_y() + (old.y - bounds->centre_y()) * c.factor, 0.011)
                    << key;
            }
        }
        // Back to 100 % the snapshot's sizes return.
        edits.scale_selection(1.0);
        // Compared exactly. A size that was raised to the minimum could not be recovered from the
        // current shape, only from the snapshot.
        for (const std::string& key : members) EXPECT_EQ(genesis().shape(key)->w, before.shape(key)->w);
    }

    // Without a snapshot, scaling changes nothing.
    edits.forget_selection();
    // The plain select, not the fixture's helper, so no new snapshot replaces the forgotten one.
    edits.select("start");
    const Shape start = shape("start");
    EXPECT_FALSE(edits.scale_selection(2.0).shapes);
    EXPECT_EQ(shape("start"), start);
}

TEST_F(ProfileEditsTest, CornerHandleFactorIsTheDistanceRatioWithinLimits) {
    struct Case {
        double ratio;  // pointer distance from the centre over the press's
        int slider;
    };
    // The factor is held between 0.25 and 3.0 and reported as a percentage: a ratio of 0.1 becomes
    // 0.25 and shows 25, a ratio of 10 becomes 3.0 and shows 300.
    for (const Case& c : {Case{2.0, 200}, Case{0.5, 50}, Case{0.1, 25}, Case{10.0, 300}}) {
        SCOPED_TRACE(c.ratio);
        settings.profiles = builtin_profiles();
        const Profile before = genesis();
        // This test never calls take_snapshot() itself, so the press on the handle has to leave
        // the edits ready to scale.
        edits.select(DPAD_GROUP_ID);
        const EditorBounds b = *edits.selection_bounds();
        const auto [cx, cy] = at(b.centre_x(), b.centre_y());
        const auto [px, py] = at(b.right, b.bottom);

        EXPECT_EQ(edits.press(px, py, view(), "se").slider, 100);
        // The pointer stays on the line from the centre through the corner, so its distance grows
        // by exactly the ratio. A corner 60 right and 80 down is 100 away; at ratio 2 the pointer
        // is at 120 and 160, which is 200 away.
        const EditResult moved = edits.drag(cx + (px - cx) * c.ratio, cy + (py - cy) * c.ratio, view());
        EXPECT_TRUE(moved.shapes);
        EXPECT_EQ(moved.slider, c.slider);
        EXPECT_DOUBLE_EQ(shape("up").w,
                         std::max(MIN_SHAPE_SIZE, round2(before.shape("up")->w * c.slider / 100.0)));
        EXPECT_EQ(edits.release().slider, 100);
    }
}

TEST_F(ProfileEditsTest, WheelStepsAreClampedAndRounded) {
    struct Case {
        bool picture;
        double start;
        int delta;
        double expected;
    };
    for (const Case& c : {
             // A picture step is 0.04, held within 0.35 and 2.5: 2.48 + 0.04 = 2.52 becomes 2.5,
             // and 0.37 - 0.04 = 0.33 becomes 0.35. A shape step is 2 units with a floor of 8: 9 -
             // 2 = 7 becomes 8. A delta of 1 steps as far as one of 120.
             Case{true, 2.48, 120, 2.5},
             Case{true, 2.5, 120, 2.5},
             Case{true, 0.37, -5, 0.35},
             Case{true, 1.0, 1, 1.04},
             Case{true, 1.0, -120, 0.96},  // only the sign counts
             Case{false, 9, -120, 8},
             Case{false, 8, -120, 8},
             Case{false, 9.5, 120, 11.5},
             Case{true, 1.0, 0, 1.0},  // sideways scrolling is no step
             Case{false, 9.5, 0, 9.5},
         }) {
        SCOPED_TRACE(std::to_string(c.start) + (c.picture ? " picture" : " shape"));
        // The mode carries over from one case to the next, so it is toggled only when it differs.
        if (edits.image_mode() != c.picture) edits.toggle_image_mode();
        // Selected in picture mode too, so that a wheel step wrongly applied to shapes would show
        // up.
        edits.select("start");
        shape("start").w = shape("start").h = c.start;
        genesis().image_scale = c.start;
        const EditResult result = edits.wheel(c.delta);
        EXPECT_EQ(result.picture_scale, c.picture && c.delta != 0);
        EXPECT_EQ(result.shapes, !c.picture && c.delta != 0);
        if (c.picture) {
            EXPECT_DOUBLE_EQ(genesis().image_scale, c.expected);
            EXPECT_DOUBLE_EQ(shape("start").w, c.start);  // shapes are left alone
        } else {
            EXPECT_DOUBLE_EQ(shape("start").w, c.expected);
            EXPECT_DOUBLE_EQ(shape("start").h, c.expected);
        }
    }
    // Without a selection the wheel on shapes does nothing.
    edits.forget_selection();
    // The last case left the edits in shape mode, so it is the missing selection that stops this
    // step.
    EXPECT_FALSE(edits.wheel(120).shapes);
}

TEST_F(ProfileEditsTest, PictureStaysAtLeastAFifthOnTheCanvas) {
    const EditorView v = view();
    const double rendered_w = genesis().width * v.t.s;
    const double rendered_h = genesis().height * v.t.s;
    struct Case {
        double offset_x, offset_y;
        double left, top;  // where the picture's corner ends up on the canvas
    };
    // The offset 10.004 is within the limits but is still rounded to 10.0; the tolerance of a
    // hundredth of a unit, in pixels, allows for that.
    const double inside_left = v.t.ox + 10.004 * v.t.s;
    // For a picture rendered 800 pixels wide on the 1000-pixel canvas, the left edge may run from
    // -640 to 840; at either end 160 pixels, a fifth, remain visible. Height follows the same rule
    // against 700.
    for (const Case& c : {
             Case{10.004, -3, inside_left, v.t.oy - 3 * v.t.s},
             Case{1e6, 1e6, 1000 - 0.2 * rendered_w, 700 - 0.2 * rendered_h},
             Case{-1e6, -1e6, -0.8 * rendered_w, -0.8 * rendered_h},
         }) {
        SCOPED_TRACE(c.offset_x);
        genesis().image_offset_x = c.offset_x;
        genesis().image_offset_y = c.offset_y;
        clamp_editor_image_offsets(genesis(), v);
        EXPECT_NEAR(v.t.ox + genesis().image_offset_x * v.t.s, c.left, v.t.s / 100);
        EXPECT_NEAR(v.t.oy + genesis().image_offset_y * v.t.s, c.top, v.t.s / 100);
        EXPECT_DOUBLE_EQ(genesis().image_offset_x, round2(genesis().image_offset_x));  // hundredths
    }
    // Without a canvas the offsets are left as they are.
    genesis().image_offset_x = 1e6;
    clamp_editor_image_offsets(genesis(), EditorView{});
    EXPECT_EQ(genesis().image_offset_x, 1e6);
}

TEST_F(ProfileEditsTest, PictureDragFollowsThePointerAndStopsAtTheLimit) {
    edits.toggle_image_mode();
    const EditorView v = view();
    // A picture drag is measured from an earlier pointer position, so without a press there is
    // nothing to move by.
    EXPECT_FALSE(edits.drag(300, 300, v).picture_offset);  // no press yet
    edits.press(300, 300, v, std::nullopt);
    EXPECT_TRUE(edits.drag(330, 290, v).picture_offset);
    // The loaded offsets are zero, so the result is just the pointer's travel, 330 - 300 and 290 -
    // 300, divided by the scale.
    EXPECT_DOUBLE_EQ(genesis().image_offset_x, round2(30 / v.t.s));
    EXPECT_DOUBLE_EQ(genesis().image_offset_y, round2(-10 / v.t.s));

    // Far beyond the right limit, then back: the picture follows at once on the way back.
    edits.drag(5000, 290, v);
    const double limit = genesis().image_offset_x;
    // This pointer position is still far beyond the limit. If the overshoot were stored, the
    // picture would not move until the pointer had come all the way back.
    edits.drag(4990, 290, v);
    EXPECT_NEAR(genesis().image_offset_x, limit - 10 / v.t.s, 0.011);
}

TEST_F(ProfileEditsTest, DraggingKeepsTheGrabbedPointUnderThePointer) {
    const Profile before = genesis();
    const EditorView v = view();
    const auto [ux, uy] = at(before.shape("up")->x, before.shape("up")->y);
    // Pressed 3 and 2 pixels off the centre of "up", so a drag that centred the shape on the
    // pointer would miss the expected distance. The hit selects the whole group, not the one
    // control.
    EXPECT_TRUE(edits.press(ux + 3, uy + 2, v, std::nullopt).selection);
    EXPECT_EQ(edits.selection(), std::string(DPAD_GROUP_ID));
    EXPECT_TRUE(edits.drag(ux + 3 + 40, uy + 2 + 20, v).shapes);
    for (const std::string& key : DPAD) {
        EXPECT_NEAR(shape(key).x - before.shape(key)->x, 40 / v.t.s, 0.02) << key;
        EXPECT_NEAR(shape(key).y - before.shape(key)->y, 20 / v.t.s, 0.02) << key;
        EXPECT_EQ(shape(key).w, before.shape(key)->w) << key;
        // The drag has to clear this flag on every member, since the new coordinates are in
        // hundredths.
        EXPECT_FALSE(shape(key).whole_numbers) << key;
    }

    // After the release no press offset is left: a drag puts the selection's centre under the
    // pointer.
    edits.release();
    edits.select("start");
    // Unlike a picture drag, a shape drag works without a press. An offset left from the earlier
    // press would put "start" 3 and 2 pixels away from the pointer.
    edits.drag(500, 400, v);
    EXPECT_DOUBLE_EQ(shape("start").x, round2((500 - v.t.ox) / v.t.s));
    EXPECT_DOUBLE_EQ(shape("start").y, round2((400 - v.t.oy) / v.t.s));

    // A press on nothing changes nothing.
    EXPECT_FALSE(edits.press(1, 1, v, std::nullopt).selection);
    EXPECT_EQ(edits.selection(), "start");
}

TEST_F(ProfileEditsTest, NudgeMovesEveryMemberByWholeUnits) {
    const Profile before = genesis();
    // Starting on the overlay's profile selects nothing by itself.
    EXPECT_FALSE(edits.nudge(1, 0).shapes);  // nothing selected
    edits.select(DPAD_GROUP_ID);
    EXPECT_TRUE(edits.nudge(1, -1).shapes);
    for (const std::string& key : DPAD) {
        EXPECT_DOUBLE_EQ(shape(key).x, before.shape(key)->x + 1) << key;
        EXPECT_DOUBLE_EQ(shape(key).y, before.shape(key)->y - 1) << key;
    }
    EXPECT_EQ(*genesis().shape("start"), *before.shape("start"));
}

TEST_F(ProfileEditsTest, NudgeAndWheelTakeANewSnapshot) {
    const Shape before = shape("start");
    select("start");
    EXPECT_EQ(edits.nudge(1, 0).slider, 100);
    EXPECT_EQ(edits.wheel(120).slider, 100);
    // With the snapshot from before the nudge, this call would put the old position and width
    // back.
    edits.scale_selection(1.0);  // the slider back at 100 keeps both edits
    EXPECT_DOUBLE_EQ(shape("start").x, before.x + 1);
    EXPECT_DOUBLE_EQ(shape("start").w, before.w + 2);
}

TEST_F(ProfileEditsTest, ResetReturnsToTheLastSave) {
    const fs::path file = settings.profile_dir() / "genesis.json";
    edits.select("start");
    edits.nudge(2, 0);
    // Copied before the save, to show that the save makes exactly this state the new default and
    // that the later nudge by 5 is undone.
    const Profile saved = genesis();
    ASSERT_TRUE(edits.save()->written);
    EXPECT_EQ(read_json(file).value(), profile_to_dict(saved));

    edits.nudge(5, 5);
    ASSERT_TRUE(edits.reset()->written);
    EXPECT_EQ(genesis(), saved);

    // A profile known only from its file has no default: nothing happens.
    Profile custom = genesis();
    // Only the key differs from "genesis", so the missing default is the one reason for the reset
    // to do nothing.
    custom.key = "custom";
    settings.profiles.put(custom);
    ASSERT_TRUE(edits.choose_profile(settings.profiles.index_of("custom")));
    edits.select("start");
    edits.nudge(3, 0);
    const Profile edited = *settings.profiles.find("custom");
    // An empty result means there was nothing to reset to. A reset that was tried but could not be
    // written returns a result with written false and an error.
    EXPECT_FALSE(edits.reset());
    EXPECT_EQ(*settings.profiles.find("custom"), edited);
    EXPECT_FALSE(fs::exists(settings.profile_dir() / "custom.json"));
}

TEST_F(ProfileEditsTest, FailedWritesSayWhy) {
    const fs::path folder = settings.profile_dir();
    struct Case {
        std::string name;
        std::function<void()> block;  // makes the write fail
        std::string reason_end;
    };
    // The lambdas hold the folder by reference and run inside the loop, after the folder has been
    // removed. The first puts a non-empty folder where the file belongs; the second puts a file
    // where the profile folder belongs.
    const std::vector<Case> cases{
        {"file taken by a folder", [&] { fs::create_directories(folder / "genesis.json" / "taken"); },
         "genesis.json is a folder"},
        {"folder taken by a file", [&] { test::write_file(folder, "not a folder"); }, "could not be created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.profiles = builtin_profiles();
        ProfileEdits edits{settings};  // a fresh default table each time
        edits.start_on_overlay_profile();
        // Must come before the block: neither obstacle can be put in place while the profile file
        // or folder is still there.
        fs::remove_all(folder);
        c.block();
        edits.select("start");
        edits.nudge(4, 0);
        const Profile edited = genesis();

        const auto saved = edits.save();
        ASSERT_TRUE(saved);
        EXPECT_FALSE(saved->written);
        // Only the end of the message is compared, as the text before it can differ from run to
        // run.
        EXPECT_TRUE(saved->error.text().ends_with(c.reason_end)) << saved->error.text();
        // A failed save leaves the edit in memory, so the user can try again.
        EXPECT_EQ(genesis(), edited);

        // The failed save did not become the default, and a reset replaces the record anyway.
        const auto reset = edits.reset();
        ASSERT_TRUE(reset);
        EXPECT_FALSE(reset->written);
        EXPECT_TRUE(reset->error.text().ends_with(c.reason_end)) << reset->error.text();
        // Had the failed save become the default, the nudge by 4 would still be here.
        EXPECT_EQ(genesis(), *builtin_profiles().find("genesis"));
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace zorodiv
