// vips (through glib) must come before Qt: Qt defines "signals" as a macro.
#include <vips/vips8>

#include "trainer/trainer_media.h"

#include "media/picture.h"
#include "support/gui_app.h"
#include "support/media_files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zorodiv {
namespace {

using test::TempDir;
using namespace test;

// Googletest builds a new fixture object for each test, so tests share the process-wide setup
// below but not files or caches.
class MediaTest : public ::testing::Test {
protected:
    // Runs once for the suite, before its first test. Qt needs its GUI application object before a
    // QPixmap can be made, and libvips has to be initialised before it decodes, so both come ahead
    // of any fixture.
    static void SetUpTestSuite() {
        test::gui_app();
        ensure_vips_started();
    }
    TempDir dir;
};

// ---------------------------------------------------------------------------------------------
// Caches and the preview.

// The trainer media folder of a test, with a clock the test sets.
class TrainerMediaTest : public MediaTest {
protected:
    // The clock is a lambda that reads now at each call, so a test moves time by assigning to the
    // member. Nothing here sleeps, and playback timing does not depend on how fast the machine is.
    TrainerMediaTest() : media(dir.path(), [this] { return now; }) {}

    // 48 x 32 is deliberate to rely on: it is smaller than the thumbnail and gallery boxes used
    // below, so fitted results keep that size while row and preview frames come out at the full
    // requested size. Each GifFrame gives a colour index and a delay in hundredths of a second,
    // which may be absent.
    void write_gif(const std::string& name, const std::vector<GifFrame>& frames) {
        test::write_file(dir / name, make_gif(48, 32, frames));
    }

    // Game and mode are fixed; only character and move vary. The move decides the file: Hadouken
    // leads to sf2-hadouken.gif and Shoryuken to sf2-shoryuken.gif, while Kikoken has no media
    // name.
    static TrainerSelection sf2(const std::string& character, const std::string& move) {
        return {"Street Fighter 2", character, "Special Move", move};
    }

    // Declared before media because members are initialised in declaration order, so the clock has
    // a value by the time media is constructed. Seconds, as the playback steps show.
    double now = 1000.0;
    TrainerMedia media;
};

// The path is only put together, not looked up: a.gif is never written here and still gets a path.
// An empty name and an absent name both mean no media.
TEST_F(TrainerMediaTest, MediaPathFromTheMediaName) {
    EXPECT_EQ(media.trainer_media_path(std::string("a.gif")), dir / "a.gif");
    EXPECT_EQ(media.trainer_media_path(std::string()), std::nullopt);
    EXPECT_EQ(media.trainer_media_path(std::nullopt), std::nullopt);
}

// Two kinds of "nothing" are told apart. A null pointer means there was no file to read, so a
// later call may succeed; a non-null record without frames means a decode was tried and failed,
// and that answer stays.
TEST_F(TrainerMediaTest, RowMediaDecodedOncePerSizeAndFailuresRemembered) {
    const TrainerSelection selection = sf2("Ryu / Ken", "Hadouken");
    // No file yet: absent, and nothing is remembered.
    EXPECT_EQ(media.animated_row_media(selection, "Hadouken"), nullptr);
    EXPECT_EQ(media.animated_row_media(selection, "Kikoken"), nullptr);  // no media at all
    EXPECT_EQ(media.decode_count(), 0U);

    // Rows raise short delays to 60 ms: the delay of 0 becomes 60, while 12 hundredths stays 120.
    // The preview treats the same 0 differently and gives 20.
    write_gif("sf2-hadouken.gif", {{0, 0}, {1, 12}});
    const AnimatedMedia* row = media.animated_row_media(selection, "Hadouken");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->frames.size(), 2U);
    EXPECT_EQ(row->delays, (std::vector<int>{60, 120}));
    EXPECT_EQ(row->frames[0].size(), ROW_MEDIA_SIZE);
    // Comparing pointers proves the cached record itself came back, and the unchanged count proves
    // the file was not decoded for it.
    EXPECT_EQ(media.animated_row_media(selection, "Hadouken"), row);
    EXPECT_EQ(media.decode_count(), 1U);
    // Another size is decoded on its own.
    const AnimatedMedia* larger = media.animated_row_media(selection, "Hadouken", {200, 120});
    ASSERT_NE(larger, nullptr);
    EXPECT_NE(larger, row);
    EXPECT_EQ(larger->frames.at(0).size(), QSize(200, 120));
    EXPECT_EQ(media.decode_count(), 2U);

    // A broken file is stored as an empty record and not read again, even once repaired.
    test::write_file(dir / "sf2-shoryuken.gif", "GIF89a broken");
    const AnimatedMedia* broken = media.animated_row_media(selection, "Shoryuken");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->empty());
    write_gif("sf2-shoryuken.gif", {{0, 5}});
    EXPECT_EQ(media.animated_row_media(selection, "Shoryuken"), broken);
    EXPECT_TRUE(broken->empty());
    // Two successful decodes of the Hadouken, one per size, plus the single failed one. Failures
    // count as decodes, which is what lets this line show that the repaired file was not read.
    EXPECT_EQ(media.decode_count(), 3U);
}

// A gallery tile keeps the picture's proportions and takes the size that results, while a row has
// exactly the size asked for. The two shapes differ for one file and box, so they cannot share a
// cache entry.
TEST_F(TrainerMediaTest, GalleryFramesAreFittedNotPaddedAndCachedApartFromRows) {
    test::write_file(dir / "sf2-hadouken.gif", make_gif(300, 200, {{2, 0}}));
    const AnimatedMedia* tile = media.gallery_media("sf2-hadouken.gif", {116, 102});
    ASSERT_NE(tile, nullptr);
    // The width limits the scale: 116 / 300 is about 0.387, against 102 / 200 = 0.51. The height
    // is then 200 * 116 / 300 = 77.3, giving 77.
    EXPECT_EQ(tile->frames.at(0).size(), QSize(116, 77));
    EXPECT_EQ(tile->delays, std::vector<int>{60});
    EXPECT_EQ(media.gallery_media("sf2-hadouken.gif", {116, 102}), tile);
    EXPECT_EQ(media.gallery_media("missing.gif", {116, 102}), nullptr);
    // The row of the same file and size is its own entry.
    const AnimatedMedia* row = media.animated_row_media(sf2("Ryu / Ken", "Hadouken"), "Hadouken", {116, 102});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->frames.at(0).size(), QSize(116, 102));
    EXPECT_EQ(media.decode_count(), 2U);
}

// Unlike rows, a thumbnail that failed to decode leaves no entry behind, so each call tries the
// file again until it succeeds. A missing file is noticed before decoding and does not raise the
// count.
TEST_F(TrainerMediaTest, ThumbnailsKeepSuccessesOnlyAndRetryFailures) {
    const TrainerSelection selection = sf2("Ryu / Ken", "Hadouken");
    EXPECT_EQ(media.move_thumb_image(selection, "Kikoken"), std::nullopt);
    EXPECT_EQ(media.move_thumb_image(selection, "Hadouken"), std::nullopt);  // no file
    EXPECT_EQ(media.decode_count(), 0U);

    test::write_file(dir / "sf2-hadouken.gif", "GIF89a broken");
    EXPECT_EQ(media.move_thumb_image(selection, "Hadouken"), std::nullopt);
    EXPECT_EQ(media.move_thumb_image(selection, "Hadouken"), std::nullopt);
    EXPECT_EQ(media.decode_count(), 2U);  // tried again

    // First frame only, fitted without a canvas: 48 x 32 already fits 108 x 64.
    write_gif("sf2-hadouken.gif", {{1, 5}, {2, 5}});
    const auto thumb = media.move_thumb_image(selection, "Hadouken");
    ASSERT_TRUE(thumb.has_value());
    EXPECT_EQ(thumb->size(), QSize(48, 32));
    // Colour index 1 is opaque green. The second frame uses index 2, so a green pixel shows that
    // the first frame was taken.
    EXPECT_EQ(rgba_at(to_premultiplied_rgba(thumb->toImage()), 10, 10), (std::array<int, 4>{0, 255, 0, 255}));
    // Thumbnails are returned by value, so pointers cannot be compared. Copies of a QPixmap share
    // their cacheKey while a new decode would get another, so equal keys mean the cached picture
    // was used.
    EXPECT_EQ(media.move_thumb_image(selection, "Hadouken")->cacheKey(), thumb->cacheKey());
    EXPECT_EQ(media.decode_count(), 3U);
}

TEST_F(TrainerMediaTest, ThumbnailOfALargePictureFitsTheThumbnailBox) {
    save_jpeg(dir / "mk-liu-kang-fireball.jpg", 384, 256);
    const auto thumb =
        media.move_thumb_image({"Mortal Kombat 1", "Liu Kang", "Special Move", "Fireball"}, "Fireball");
    ASSERT_TRUE(thumb.has_value());
    // The height limits here: 64 / 256 = 0.25 is below 108 / 384 = 0.28, so the result is 384 *
    // 0.25 = 96 by 64.
    EXPECT_EQ(thumb->size(), QSize(96, 64));
}

// The preview holds one set of frames at a time, identified by game, move, media name and size.
// Equal keys make the call do nothing, even after a failure; any changed part makes it load again.
TEST_F(TrainerMediaTest, PreviewLoadsOncePerKeyAndKeepsAFailureUntilTheKeyChanges) {
    write_gif("sf2-hadouken.gif", {{0, 0}, {1, 5}, {2, std::nullopt}});
    const TrainerSelection hadouken = sf2("Ryu / Ken", "Hadouken");
    media.ensure_preview_media(hadouken);
    ASSERT_TRUE(media.preview_media_key().has_value());
    EXPECT_EQ(*media.preview_media_key(),
              (PreviewMediaKey{"Street Fighter 2", "Hadouken", "sf2-hadouken.gif", 240, 180}));
    ASSERT_EQ(media.preview_media_frames().size(), 3U);
    // Preview delays follow other rules than rows: 0 becomes 20 ms, 5 hundredths is 50 ms, and a
    // frame without a delay gets 90 ms.
    EXPECT_EQ(media.preview_media_delays(), (std::vector<int>{20, 50, 90}));
    EXPECT_EQ(media.preview_media_frames()[0].size(), QSize(240, 180));
    // Passing the default size by name gives the same 240 x 180 key as leaving it out, so no
    // second decode happens.
    media.ensure_preview_media(hadouken, DEFAULT_PREVIEW_MEDIA_SIZE);
    EXPECT_EQ(media.decode_count(), 1U);

    // A broken file: no frames, and no new attempt while the key stays.
    test::write_file(dir / "sf2-shoryuken.gif", "GIF89a broken");
    const TrainerSelection shoryuken = sf2("Ryu / Ken", "Shoryuken");
    media.ensure_preview_media(shoryuken, QSize(388, 158));
    EXPECT_TRUE(media.preview_media_frames().empty());
    EXPECT_TRUE(media.preview_media_delays().empty());
    write_gif("sf2-shoryuken.gif", {{0, 5}});
    media.ensure_preview_media(shoryuken, QSize(388, 158));
    EXPECT_TRUE(media.preview_media_frames().empty());
    EXPECT_EQ(media.decode_count(), 2U);
    // A new size is a new key: tried again.
    media.ensure_preview_media(shoryuken, QSize(300, 150));
    EXPECT_EQ(media.preview_media_frames().size(), 1U);
    EXPECT_EQ(media.decode_count(), 3U);

    // A move without media: a key with no media name and no frames.
    media.ensure_preview_media(sf2("Chun-Li", "Kikoken"));
    EXPECT_EQ(media.preview_media_key()->media, std::nullopt);
    EXPECT_TRUE(media.preview_media_frames().empty());

    media.ensure_preview_media(hadouken);
    media.clear_preview_media();
    EXPECT_FALSE(media.preview_media_key().has_value());
    EXPECT_TRUE(media.preview_media_frames().empty());
    EXPECT_TRUE(media.preview_media_delays().empty());
}

// Playback moves only when advance_preview_playback is called, which compares the clock with the
// start of the current frame. After the last frame it stops and shows frame 0 again instead of
// looping.
TEST_F(TrainerMediaTest, PlayOnceShowsEachFrameForItsDelayThenTheFirstAgain) {
    write_gif("sf2-hadouken.gif", {{0, 0}, {1, 5}, {2, std::nullopt}});  // 20, 50, 90 ms
    media.ensure_preview_media(sf2("Ryu / Ken", "Hadouken"), QSize(388, 158));
    const auto& frames = media.preview_media_frames();
    ASSERT_EQ(frames.size(), 3U);
    EXPECT_EQ(media.preview_frame(), &frames[0]);
    EXPECT_FALSE(media.preview_playing());

    media.play_preview_once();
    EXPECT_TRUE(media.preview_playing());
    EXPECT_DOUBLE_EQ(media.preview_frame_started_at(), 1000.0);
    struct Step {
        double now;
        std::size_t shown;
        bool playing;
    };
    // At 1000.021 frame 0 has had 21 of its 20 ms, so frame 1 appears; 40 ms later it is still
    // inside its 50. 1000.072 is 51 ms after the change and brings frame 2, and 1000.163 is 91 ms
    // after that, past its 90.
    const Step steps[] = {
        {1000.010, 0, true},  {1000.021, 1, true}, {1000.061, 1, true},   // 20 ms, then 50
        {1000.072, 2, true},  {1000.152, 2, true}, {1000.163, 0, false},  // 90 ms, then stop
        {1001.000, 0, false},
    };
    for (const Step& s : steps) {
        now = s.now;
        media.advance_preview_playback();
        EXPECT_EQ(media.preview_frame(), &frames[s.shown]) << "at " << s.now;
        EXPECT_EQ(media.preview_playing(), s.playing) << "at " << s.now;
    }

    // Loading other media stops a running animation.
    media.play_preview_once();
    // The loop left the clock at 1001.0, so this is 50 ms into the new run: past frame 0 (20 ms)
    // but short of frame 2, which is due after 70.
    now += 0.05;
    media.advance_preview_playback();
    EXPECT_EQ(media.preview_frame_index(), 1U);
    media.ensure_preview_media(sf2("Ryu / Ken", "Hadouken"), QSize(300, 150));
    EXPECT_FALSE(media.preview_playing());
    EXPECT_EQ(media.preview_frame_index(), 0U);
    // A changed key resets the start time along with the index, so no timing of the old animation
    // carries over to the new frames.
    EXPECT_DOUBLE_EQ(media.preview_frame_started_at(), 0.0);
}

// With no frames there is nothing to time, so starting playback must be a no-op: the start time
// stays 0 and the current frame is a null pointer rather than an index into an empty list.
TEST_F(TrainerMediaTest, SuccessOnAMoveWithoutMediaLeavesThePreviewStopped) {
    media.ensure_preview_media(sf2("Chun-Li", "Kikoken"));
    media.play_preview_once();
    EXPECT_FALSE(media.preview_playing());
    EXPECT_DOUBLE_EQ(media.preview_frame_started_at(), 0.0);
    EXPECT_EQ(media.preview_frame(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Lookups that never wait: a worker decodes, the caller collects.

TEST_F(TrainerMediaTest, RequestsAnswerLoadingUntilCollectedThenShareTheWaitingCache) {
    // The order matters in each request test: request, wait_for_media so that the worker is done,
    // then collect_finished_media to take the results in. Until that last call the lookup goes on
    // answering Loading.
    const TrainerSelection selection = sf2("Ryu / Ken", "Hadouken");
    write_gif("sf2-hadouken.gif", {{0, 0}, {1, 12}});
    EXPECT_EQ(media.request_row_media(selection, "Kikoken").state, MediaState::None);    // no media at all
    EXPECT_EQ(media.request_row_media(selection, "Shoryuken").state, MediaState::None);  // no file

    EXPECT_EQ(media.request_row_media(selection, "Hadouken").state, MediaState::Loading);
    // Asked again before the frames were taken in: still loading, and no second decode.
    EXPECT_EQ(media.request_row_media(selection, "Hadouken").state, MediaState::Loading);
    EXPECT_EQ(media.decode_count(), 1U);
    media.wait_for_media();
    EXPECT_TRUE(media.collect_finished_media());
    EXPECT_EQ(media.media_in_flight(), 0U);

    const AnimationLookup row = media.request_row_media(selection, "Hadouken");
    ASSERT_EQ(row.state, MediaState::Ready);
    ASSERT_EQ(row.media->frames.size(), 2U);
    EXPECT_EQ(row.media->delays, (std::vector<int>{60, 120}));
    EXPECT_EQ(row.media->frames[0].size(), ROW_MEDIA_SIZE);
    // The waiting lookup finds the same record.
    EXPECT_EQ(media.animated_row_media(selection, "Hadouken"), row.media);
    EXPECT_EQ(media.decode_count(), 1U);

    EXPECT_EQ(media.request_gallery_media("sf2-hadouken.gif", {116, 102}).state, MediaState::Loading);
    media.wait_for_media();
    EXPECT_TRUE(media.collect_finished_media());
    const AnimationLookup tile = media.request_gallery_media("sf2-hadouken.gif", {116, 102});
    ASSERT_EQ(tile.state, MediaState::Ready);
    EXPECT_EQ(tile.media->frames.at(0).size(), QSize(48, 32));  // fitted, not padded or enlarged
}

// Row and thumbnail of one file are separate decodes, hence a count of 2 for a single broken GIF.
// A remembered row failure is reported here as None, where the waiting lookup returns an empty
// record.
TEST_F(TrainerMediaTest, RequestFailuresAreRememberedExceptForThumbnails) {
    const TrainerSelection selection = sf2("Ryu / Ken", "Hadouken");
    test::write_file(dir / "sf2-hadouken.gif", "GIF89a broken");
    EXPECT_EQ(media.request_row_media(selection, "Hadouken").state, MediaState::Loading);
    EXPECT_EQ(media.request_move_thumb(selection, "Hadouken").state, MediaState::Loading);
    media.wait_for_media();
    EXPECT_TRUE(media.collect_finished_media());
    EXPECT_EQ(media.decode_count(), 2U);

    write_gif("sf2-hadouken.gif", {{0, 5}});  // repaired: rows keep the failure, thumbnails retry
    EXPECT_EQ(media.request_row_media(selection, "Hadouken").state, MediaState::None);
    EXPECT_EQ(media.request_move_thumb(selection, "Hadouken").state, MediaState::Loading);
    media.wait_for_media();
    EXPECT_TRUE(media.collect_finished_media());
    const PictureLookup thumb = media.request_move_thumb(selection, "Hadouken");
    ASSERT_EQ(thumb.state, MediaState::Ready);
    EXPECT_EQ(thumb.picture->size(), QSize(48, 32));
    EXPECT_EQ(media.decode_count(), 3U);
}

// The 400 x 200 picture is scaled by 180 / 400 = 0.45 to 180 x 90. The 60 x 40 one would need a
// factor above 1 to fill the box, so it keeps its size.
TEST_F(TrainerMediaTest, FittedPicturesShrinkToTheBoxAndAreNeverEnlarged) {
    save_jpeg(dir / "wide.jpg", 400, 200);
    save_jpeg(dir / "small.jpg", 60, 40);
    test::write_file(dir / "broken.png", "not a picture");
    struct Case {
        const char* name;
        MediaState state;
        QSize size;
    };
    const Case cases[] = {
        {"wide.jpg", MediaState::Ready, {180, 90}},
        {"small.jpg", MediaState::Ready, {60, 40}},
        {"broken.png", MediaState::None, {}},
        {"missing.png", MediaState::None, {}},
    };
    // Even the missing file answers Loading at first, unlike a row request, which answers None at
    // once. Its absence only shows after collection.
    for (const Case& c : cases)
        EXPECT_EQ(media.request_fitted_picture(dir / c.name, {180, 126}).state, MediaState::Loading);
    media.wait_for_media();
    EXPECT_TRUE(media.collect_finished_media());
    for (const Case& c : cases) {
        const PictureLookup art = media.request_fitted_picture(dir / c.name, {180, 126});
        EXPECT_EQ(art.state, c.state) << c.name;
        if (art.state == MediaState::Ready) {
            EXPECT_EQ(art.picture->size(), c.size) << c.name;
        }
    }
}

// Results are matched against the key current at collection time. Without that, a slow decode of
// the first move could overwrite the frames of the one picked after it.
TEST_F(TrainerMediaTest, PreviewFramesOfAReplacedKeyAreNeverShown) {
    write_gif("sf2-hadouken.gif", {{0, 5}});
    write_gif("sf2-shoryuken.gif", {{1, 5}, {2, 5}});
    media.request_preview_media(sf2("Ryu / Ken", "Hadouken"), QSize(388, 158));
    EXPECT_TRUE(media.preview_media_loading());
    EXPECT_TRUE(media.preview_media_frames().empty());
    // The user picks another move before the first decode was collected.
    media.request_preview_media(sf2("Ryu / Ken", "Shoryuken"), QSize(388, 158));
    media.wait_for_media();
    EXPECT_TRUE(media.collect_finished_media());
    EXPECT_FALSE(media.preview_media_loading());
    EXPECT_EQ(media.preview_media_key()->move, "Shoryuken");
    ASSERT_EQ(media.preview_media_frames().size(), 2U);
    // 194, 79 is the centre of the 388 x 158 frame, so it falls on the picture and not on any
    // padding. Green is index 1, the first Shoryuken frame; the dropped Hadouken frame has index
    // 0.
    EXPECT_EQ(rgba_at(to_premultiplied_rgba(media.preview_media_frames()[0].toImage()), 194, 79),
              (std::array<int, 4>{0, 255, 0, 255}));

    // Closing the window forgets a decode still on its way, and a move without media has none.
    media.request_preview_media(sf2("Ryu / Ken", "Hadouken"), QSize(388, 158));
    media.clear_preview_media();
    media.wait_for_media();
    // Collecting still returns true because a finished decode was taken in, although its frames
    // are discarded. The result therefore does not say that the preview changed.
    EXPECT_TRUE(media.collect_finished_media());
    EXPECT_FALSE(media.preview_media_key().has_value());
    EXPECT_TRUE(media.preview_media_frames().empty());
    media.request_preview_media(sf2("Chun-Li", "Kikoken"));
    EXPECT_FALSE(media.preview_media_loading());
}

}  // namespace
}  // namespace zorodiv
