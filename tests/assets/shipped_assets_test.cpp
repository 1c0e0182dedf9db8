// Every file the program reads from its data folder is shipped, under its exact name, and
// decodes with the program's own picture and audio code.
#include "media/picture.h"
#include "model/profile.h"
#include "model/settings.h"
#include "platform/sound_player.h"
#include "support/audio_support.h"
#include "support/test_support.h"
#include "trainer/library.h"
#include "trainer/trainer_audio.h"

#include <gtest/gtest.h>

#include <set>

namespace zorodiv {
namespace {

namespace fs = std::filesystem;

// Root of the shipped files, resolved from the source tree, so the checks run on the files as they
// are kept there. The installer's own picture lies outside this folder.
fs::path assets() {
    return test::source_dir() / "assets";
}

// Names of the move media and move sounds that the move metadata refers to.
std::pair<std::set<std::string>, std::set<std::string>> move_media_and_sounds() {
    // Sets, because several moves can name the same file; the sizes checked by the tests below
    // therefore count distinct names, not moves.
    std::set<std::string> media, sounds;
    for (const auto& [game, characters] : trainer_library()) {
        for (const auto& [character, modes] : characters) {
            for (const auto& [mode, moves] : modes) {
                for (const auto& [move, tokens] : moves) {
                    // The lookup takes game, mode and move but not the character, so characters
                    // sharing a move name reach the same entry. Moves without an entry are
                    // skipped, and an entry may name a picture, a sound, both or neither.
                    if (const MoveMetaEntry* meta = find_move_meta(game, mode, move)) {
                        if (meta->media) media.insert(*meta->media);
                        if (meta->sound) sounds.insert(*meta->sound);
                    }
                }
            }
        }
    }
    return {media, sounds};
}

// Ties each profile's stated frame size to the real picture, so replacing a picture with one of
// another size fails here until the profile's width and height are changed with it.
TEST(ShippedAssets, ControllerPicturesHaveAlphaAndTheProfileFrameSize) {
    for (const Profile& profile : builtin_profiles()) {
        SCOPED_TRACE(profile.image_name);
        const auto picture = decode_picture(assets() / profile.image_name);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width(), profile.width);
        EXPECT_EQ(picture->height(), profile.height);
        EXPECT_TRUE(picture->hasAlphaChannel());
        EXPECT_EQ(qAlpha(picture->pixel(0, 0)), 0) << "the background around the controller is transparent";
        const auto box = alpha_crop_box(*picture);
        // The box is empty when no crop can be found, so this must stop the test before the width
        // below is read.
        ASSERT_TRUE(box.has_value());
        EXPECT_GT(box->width(), profile.width / 2) << "a controller fills most of the frame";
    }
}

TEST(ShippedAssets, BootInstallerAndCoverPicturesDecode) {
    std::vector<fs::path> pictures = {assets() / "zorodiv-boot.png", assets() / "trainer-mode-boot.png",
                                      test::source_dir() / "installer" / "assets" / "installer-screen.png",
                                      assets() / GAME_ART_DIR / "mortal_kombat_ii.jpg"};
    // The cover added by name above is checked whether or not this table lists it; a repeat would
    // only be decoded twice.
    for (const auto& [key, file] : game_art_files()) pictures.push_back(assets() / GAME_ART_DIR / file);
    for (const auto& path : pictures) {
        SCOPED_TRACE(path.string());
        ASSERT_TRUE(fs::exists(path)) << "exact name, letter case included";
        EXPECT_TRUE(decode_picture(path).has_value());
    }
}

TEST(ShippedAssets, MoveMediaDecode) {
    const auto [media, sounds] = move_media_and_sounds();
    // Pins the number of distinct files, so a change to the move metadata that adds or drops one
    // must update this number too.
    EXPECT_EQ(media.size(), 9u);
    for (const auto& name : media) {
        SCOPED_TRACE(name);
        const fs::path path = assets() / TRAINER_MEDIA_DIR / name;
        ASSERT_TRUE(fs::exists(path));
        // The limit is 1 MiB for each file, and a file of exactly 1,048,576 bytes still passes.
        EXPECT_LE(fs::file_size(path), 1024u * 1024u);
        EXPECT_TRUE(decode_picture(path).has_value());
    }
}

TEST(ShippedAssets, EverySoundOpensInTheMixer) {
    test::DiskOutput::instance();
    // Fixed names, round sounds and move sounds are merged into one set, so a sound used in
    // several roles is opened once.
    std::set<std::string> names = {TRAINER_MUSIC_NAME,         COMBO_MUSIC_NAME,
                                   FATALITY_MUSIC_NAME,        BRUTALITY_MUSIC_NAME,
                                   MENU_CHOOSE_MODE_SOUND,     MENU_CHOOSE_COMBO_SOUND,
                                   MENU_CHOOSE_FATALITY_SOUND, TRAINING_ON_SOUND,
                                   TRAINING_OFF_SOUND,         FAIL_SOUND,
                                   SUCCESS_CHIME_SOUND};
    for (const char* round : ROUND_SOUNDS) names.insert(round);
    const auto [media, sounds] = move_media_and_sounds();
    EXPECT_EQ(sounds.size(), 7u);
    names.insert(sounds.begin(), sounds.end());
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const fs::path path = assets() / TRAINER_MEDIA_DIR / name;
        ASSERT_TRUE(fs::exists(path));
        platform::SoundPlayer& player = platform::system_sound_player();
        // An EXPECT, not an ASSERT, so the close below runs even after a failed open and the next
        // sound can reuse the same alias.
        EXPECT_EQ(player.open(path, "assetcheck"), platform::SoundResult::ok) << "decodes";
        player.close("assetcheck");
    }
}

TEST(ShippedAssets, StayWithinTheirBudget) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assets())) {
        // Directory entries are passed over and only file sizes are summed, subfolders included.
        // The total may reach exactly 12 MiB.
        if (entry.is_regular_file()) total += entry.file_size();
    }
    EXPECT_LE(total, 12u * 1024u * 1024u);
}

}  // namespace
}  // namespace zorodiv
