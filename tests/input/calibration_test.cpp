// Calibration sessions against real settings in a temporary data folder.
#include "input/calibration.h"
#include "model/json_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zorodiv {
namespace {

// Plays whole calibration sessions by passing in button masks one reading at a time, then checks
// the texts each event returns and what lands in the settings file. The fixture gives each test
// its own temporary folder with device 0 chosen. A session opens with toggle_calibration(), takes
// one control per newly pressed button and writes its mapping only once the last question is
// answered. Other tests disturb a session on the way: cancelling it, losing or swapping the
// device, changing the profile, or blocking the file.
constexpr auto PROMPT = CalibrationTone::Prompt;
constexpr auto SUCCESS = CalibrationTone::Success;
constexpr auto ERROR_TONE = CalibrationTone::Error;

// The English of what a calibration event shows.
struct Shown {
    std::string status;
    std::string trainer_text;
    CalibrationTone trainer_tone = CalibrationTone::Prompt;

    bool operator==(const Shown&) const = default;
};

Shown texts(const std::string& status, const std::string& trainer, CalibrationTone tone) {
    return Shown{status, trainer, tone};
}

// An event that shows nothing stays nullopt, so comparing it with an expected Shown fails as a
// plain mismatch.
std::optional<Shown> english(const std::optional<CalibrationTexts>& texts) {
    if (!texts) return std::nullopt;
    return Shown{texts->status.text(), texts->trainer_text.text(), texts->trainer_tone};
}

class CalibrationTest : public ::testing::Test {
protected:
    // Choosing device 0 here is what makes the saved keys end in "::0", as in "genesis::0".
    CalibrationTest() {
        settings.load();
        settings.set_device_id(0);
    }

    // The mask is the full set of buttons held at this reading, not a list of new presses; a
    // button left out counts as released.
    std::optional<CalibrationTexts> feed(std::uint32_t mask) {
        InputState state;
        state.buttons_mask = mask;
        return calibration.process_calibration(state);
    }

    // Presses one button and releases it; returns what the press showed.
    std::optional<CalibrationTexts> press(int bit) {
        // Bit 3 becomes mask 8. The zero mask after it matters: without the release, a second
        // press of the same button would look like one long hold and answer nothing.
        std::optional<CalibrationTexts> shown = feed(1u << bit);
        EXPECT_FALSE(feed(0)) << "a release shows nothing";
        return shown;
    }

    // Reads the file afresh instead of asking settings, so it proves what was written. A missing
    // key comes back as a null Json, which the tests check with is_null().
    Json saved_on_disk(const std::string& key) const {
        const Json config = read_json(settings.config_path(), Json::object());
        const Json mappings = config.value("mappings", Json::object());
        return mappings.contains(key) ? mappings[key] : Json();
    }

    // The declaration order matters: settings is built from the folder's path and calibration from
    // settings, and they are destroyed in reverse.
    test::TempDir dir;
    Settings settings{dir.path()};
    Calibration calibration{settings};
};

TEST_F(CalibrationTest, GenesisSequenceIsSavedInAnswerOrder) {
    EXPECT_EQ(calibration.overlay_caption(), std::string("Calibrate"));
    EXPECT_EQ(english(calibration.toggle_calibration()), texts("Calibration started. Press the physical A button now.",
                                                      "Calibration started. Press A now.", PROMPT));
    EXPECT_EQ(calibration.overlay_caption(), std::string("Cancel"));

    // Buttons are answered out of numeric order on purpose, 3, 0, 1, 4, 5, 2, 9, so that a mapping
    // built from the step number instead of the button would fail.
    EXPECT_EQ(english(press(3)), texts("Saved A to button 3. Press B next.", "Saved A. Press B next.", PROMPT));
    EXPECT_EQ(press(0)->status.text(), "Saved B to button 0. Press C next.");
    for (int bit : {1, 4, 5}) press(bit);
    EXPECT_EQ(press(2)->status.text(), "Saved Z to button 2. Press START next.");
    EXPECT_EQ(english(press(9)), texts("Calibration saved for this controller and profile.",
                              "Calibration saved for this controller and profile.", SUCCESS));

    EXPECT_FALSE(calibration.running());
    EXPECT_EQ(calibration.overlay_caption(), std::string("Calibrate"));
    const Json expected = Json::parse(R"({"a":3,"b":0,"c":1,"x":4,"y":5,"z":2,"start":9})");
    // Compared as text, so a difference in key order would show as well as one in the numbers.
    EXPECT_EQ(saved_on_disk("genesis::0").dump(), expected.dump());
    const ButtonMap effective = settings.effective_mapping();
    EXPECT_EQ(effective,
              (ButtonMap{{"a", 3}, {"b", 0}, {"c", 1}, {"x", 4}, {"y", 5}, {"z", 2}, {"start", 9}}));
}

TEST_F(CalibrationTest, CompletionReplacesTheWholeSavedEntry) {
    // "turbo" is no control the Genesis session asks for, so it could survive only if the result
    // were merged into the old entry. "a" goes from 7 to 0 because button 0 is pressed first.
    settings.save_mapping(Json{{"turbo", 11}, {"a", 7}});
    calibration.toggle_calibration();
    for (int bit : {0, 1, 2, 3, 4, 5, 6}) press(bit);
    const Json saved = saved_on_disk("genesis::0");
    EXPECT_FALSE(saved.contains("turbo"));
    EXPECT_EQ(saved["a"], 0);
}

TEST_F(CalibrationTest, OnlyRisingButtonsAnswerAndOnlyTheLowest) {
    calibration.toggle_calibration();
    // Bits 2 and 5 rise in the same reading. The lower one answers A, and bit 5 now counts as
    // held, so it needs a release before it can answer B.
    EXPECT_EQ(feed((1u << 2) | (1u << 5))->status.text(), "Saved A to button 2. Press B next.");
    EXPECT_FALSE(feed(1u << 5)) << "bit 5 rose with bit 2 and is not used";
    EXPECT_FALSE(feed(1u << 5)) << "a held button answers once";
    EXPECT_FALSE(feed(0));
    EXPECT_EQ(feed(1u << 5)->status.text(), "Saved B to button 5. Press C next.");
    EXPECT_FALSE(feed(1u << 5));
    EXPECT_FALSE(feed(0));
    EXPECT_EQ(feed(1u << 5)->status.text(), "Saved C to button 5. Press X next.")
        << "the same button again after a release answers the next control";
    // Three answers are in, so step 3 points at the fourth control, X. B and C both keep button 5:
    // a button already used is accepted again.
    EXPECT_EQ(calibration.session()->step, 3u);
    EXPECT_EQ(calibration.session()->mapping.dump(), R"({"a":2,"b":5,"c":5})");
}

TEST_F(CalibrationTest, ButtonHeldAtStartAnswersTheFirstControl) {
    feed(1u << 7);  // no calibration yet: ignored
    calibration.toggle_calibration();
    // The mask is the same as in the reading before the start, yet it answers A. What was held
    // before a session does not count as held within it.
    EXPECT_EQ(feed(1u << 7)->status.text(), "Saved A to button 7. Press B next.");
}

TEST_F(CalibrationTest, CancelKeepsTheEarlierSavedMapping) {
    settings.save_mapping(Json{{"a", 4}});
    // Taken after the save, so the later comparison covers the complete text of the file and not
    // just the mapping.
    const std::string before = test::read_file(settings.config_path());
    calibration.toggle_calibration();
    // These three answers live only in the session, and cancelling drops them.
    for (int bit : {1, 2, 3}) press(bit);
    EXPECT_EQ(english(calibration.toggle_calibration()),
              texts("Calibration cancelled.", "Calibration cancelled.", ERROR_TONE));
    EXPECT_FALSE(calibration.running());
    EXPECT_EQ(test::read_file(settings.config_path()), before);
    EXPECT_FALSE(press(5)) << "nothing is asked any more";
}

TEST_F(CalibrationTest, N64PromptsUseCapitals) {
    settings.set_profile_key("n64");
    EXPECT_EQ(calibration.toggle_calibration()->status.text(),
              "Calibration started. Press the physical A button now.");
    press(0);
    const std::optional<CalibrationTexts> second = press(1);
    EXPECT_EQ(second->status.text(), "Saved B to button 1. Press CLEFT next.");
    EXPECT_EQ(second->trainer_text.text(), "Saved B. Press CLEFT next.");
}

// The N64's buttons are followed by the stick's sweep; its largest deflection on either axis is
// saved as the reach beside the mapping, and a sweep that hardly moved keeps the earlier reach.
TEST_F(CalibrationTest, N64EndsWithTheStickSweepAndSavesItsReach) {
    settings.set_profile_key("n64");
    EXPECT_DOUBLE_EQ(settings.stick_reach(), 1.0) << "a file without the key reads as full reach";
    const auto sweep = [&](std::initializer_list<std::pair<double, double>> positions) {
        for (const auto& [x, y] : positions) {
            InputState state;
            state.x_adj = x;
            state.y_adj = y;
            EXPECT_FALSE(calibration.process_calibration(state)) << "moving the stick shows nothing";
        }
    };

    calibration.toggle_calibration();
    // Seven presses answer all but the last of the eight N64 controls; START is left for the next
    // line.
    for (int bit : {0, 1, 2, 3, 4, 5, 6}) press(bit);
    EXPECT_EQ(english(press(9)), texts("Saved START to button 9. Now roll the stick along its edge, then press any button.",
                              "Saved START. Roll the stick along its edge, then press a button.", PROMPT));
    EXPECT_TRUE(calibration.running());
    EXPECT_TRUE(saved_on_disk("n64::0").is_null()) << "nothing is saved before the sweep ends";
    // The peak is 0.674 on x, ahead of 0.66 on y, and is saved as 0.67. Measured from the centre,
    // the same position would be about 0.68, so the result shows that the axes are taken
    // separately. Ending at the centre shows that the largest value counts, not the last.
    sweep({{0.3, 0.0}, {0.674, -0.1}, {0.4, 0.45}, {-0.2, -0.66}, {0.0, 0.0}});
    // Button 3 only ends the sweep here.
    EXPECT_EQ(press(3)->status.text(), "Calibration saved for this controller and profile. The stick reaches 67% of its range.");
    EXPECT_FALSE(calibration.running());
    EXPECT_EQ(saved_on_disk("n64::0")["start"], 9);
    const Json config = read_json(settings.config_path(), Json::object());
    EXPECT_EQ(config["stick_reach"].dump(), R"({"n64::0":0.67})");
    EXPECT_DOUBLE_EQ(settings.stick_reach(), 0.67);

    // Again, with the stick left alone: the buttons are saved, the reach stays.
    calibration.toggle_calibration();
    // START moves from button 9 to 8 so that the check below can tell the second save from the
    // first.
    for (int bit : {0, 1, 2, 3, 4, 5, 6, 8}) press(bit);
    // A peak of 0.1 is too small to count as a sweep, so the closing text leaves out the
    // percentage.
    sweep({{0.05, 0.1}});
    EXPECT_EQ(press(0)->status.text(), "Calibration saved for this controller and profile.");
    EXPECT_EQ(saved_on_disk("n64::0")["start"], 8);
    EXPECT_DOUBLE_EQ(settings.stick_reach(), 0.67);

    settings.set_device_id(1);  // another device has learnt nothing
    EXPECT_DOUBLE_EQ(settings.stick_reach(), 1.0);
}

TEST_F(CalibrationTest, NoDeviceStartsNothing) {
    settings.set_device_id(std::nullopt);
    EXPECT_EQ(english(calibration.toggle_calibration()),
              texts("Connect a controller before calibrating.", "Connect a controller before calibrating.",
                    ERROR_TONE));
    EXPECT_FALSE(calibration.running());
    EXPECT_EQ(calibration.overlay_caption(), std::string("Calibrate"));
}

TEST_F(CalibrationTest, LosingTheDeviceDoesNotCancel) {
    calibration.toggle_calibration();
    press(3);
    settings.set_device_id(std::nullopt);
    // With no device, the toggle gives the same refusal as at a start and leaves the running
    // session alone, where it would otherwise cancel it.
    EXPECT_EQ(calibration.toggle_calibration()->status.text(), "Connect a controller before calibrating.");
    EXPECT_TRUE(calibration.running());
    EXPECT_EQ(calibration.overlay_caption(), std::string("Cancel"));

    settings.set_device_id(1);  // another device: same step, saved under its key
    EXPECT_EQ(press(0)->status.text(), "Saved B to button 0. Press C next.");
    for (int bit : {1, 4, 5, 2, 9}) press(bit);
    // A was answered on device 0 but is saved under device 1: the key comes from the device chosen
    // when the session completes.
    EXPECT_EQ(saved_on_disk("genesis::1")["a"], 3);
    EXPECT_TRUE(saved_on_disk("genesis::0").is_null());
}

TEST_F(CalibrationTest, ProfileWithoutButtonsRefusesToStart) {
    Profile blank;
    blank.key = "blank";
    blank.label = "Blank";
    // The profile has to be in the table before its key is selected below.
    settings.profiles.put(blank);
    settings.set_profile_key("blank");
    EXPECT_EQ(english(calibration.toggle_calibration()),
              texts("This profile has no buttons to calibrate.", "This profile has no buttons to calibrate.",
                    ERROR_TONE));
    EXPECT_FALSE(calibration.running());
}

TEST_F(CalibrationTest, ProfileChangedUnderARunningCalibration) {
    calibration.toggle_calibration();
    press(0);
    settings.set_profile_key("snes");  // asked from the new profile at the same step
    // One answer is in, so the session is at step 1. For SNES that control is A and the one after
    // it is Y.
    EXPECT_EQ(press(1)->status.text(), "Saved A to button 1. Press Y next.");
    press(2);
    press(3);

    settings.set_profile_key("gamegear");  // only three controls: step 4 is past its end
    // A reading without a new button does not end the session even though the step is past the
    // last control; the next press does.
    EXPECT_FALSE(feed(0));
    EXPECT_EQ(english(feed(1u << 6)),
              texts("Calibration ended: this profile has no more buttons to map.",
                    "Calibration ended: this profile has no more buttons to map.", ERROR_TONE));
    EXPECT_FALSE(calibration.running());
    // The answers were given under two profiles and none of them is saved, under any of the three
    // keys.
    EXPECT_TRUE(saved_on_disk("gamegear::0").is_null());
    EXPECT_TRUE(saved_on_disk("snes::0").is_null());
    EXPECT_TRUE(saved_on_disk("genesis::0").is_null());
}

TEST_F(CalibrationTest, UnwritableSettingsAreNotReportedAsSaved) {
    std::filesystem::remove(settings.config_path());  // written when the fixture chose the device
    // A directory in the file's place makes the write fail even for a user whom file permissions
    // would not stop.
    std::filesystem::create_directory(settings.config_path());  // config.json cannot be written
    calibration.toggle_calibration();
    std::optional<CalibrationTexts> last;
    // Keeps only the seventh press's event, the one that reports the outcome of the save.
    for (int bit : {3, 0, 1, 4, 5, 2, 9}) last = press(bit);
    EXPECT_EQ(english(last), texts("Calibration applied, but the settings file could not be written.",
                          "Calibration applied, but the settings file could not be written.", ERROR_TONE));
    EXPECT_FALSE(calibration.running());
    EXPECT_EQ(settings.effective_mapping().front(), (std::pair<std::string, int>{"a", 3}))
        << "the result still applies while the program runs";
}

}  // namespace
}  // namespace zorodiv
