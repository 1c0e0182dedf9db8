// vips (through glib) must come before Qt: Qt defines "signals" as a macro.
#include <vips/vips8>

#include "media/animated_media.h"

#include "media/picture.h"
#include "pictures/gui_app.h"
#include "support/test_support.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorodiv {
namespace {

using test::TempDir;
using vips::VImage;

// ---------------------------------------------------------------------------------------------
// Test files.

// Four-colour palette of the hand-written GIFs: red, green, blue, white.
constexpr std::array<std::array<int, 3>, 4> PALETTE{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                                     {255, 255, 255}}};

struct GifFrame {
    int colour = 0;                  // palette index filling the frame
    std::optional<int> delay_cs;     // graphic control block with this delay, or none
};

// A minimal GIF89a with a global four-colour palette and one full-size image per frame. The
// LZW stream sends a clear code after every two pixels, so every code stays three bits wide.
std::string make_gif(int width, int height, const std::vector<GifFrame>& frames) {
    std::string out = "GIF89a";
    const auto u16 = [&](int v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    u16(width);
    u16(height);
    out += '\x81';  // global table of 4 colours
    out += '\0';
    out += '\0';
    for (const auto& rgb : PALETTE) {
        for (const int c : rgb) out += static_cast<char>(c);
    }
    for (const GifFrame& frame : frames) {
        if (frame.delay_cs) {
            out += "\x21\xF9\x04";
            out += '\0';
            u16(*frame.delay_cs);
            out += '\0';
            out += '\0';
        }
        out += '\x2C';
        u16(0);
        u16(0);
        u16(width);
        u16(height);
        out += '\0';
        std::string codes;
        std::uint32_t bits = 0;
        int bit_count = 0;
        const auto put_code = [&](int code) {
            bits |= static_cast<std::uint32_t>(code) << bit_count;
            bit_count += 3;
            while (bit_count >= 8) {
                codes += static_cast<char>(bits & 0xFF);
                bits >>= 8;
                bit_count -= 8;
            }
        };
        constexpr int CLEAR = 4;
        constexpr int END = 5;
        put_code(CLEAR);
        for (int i = 0; i < width * height; ++i) {
            put_code(frame.colour);
            if (i % 2 == 1) put_code(CLEAR);
        }
        put_code(END);
        if (bit_count > 0) codes += static_cast<char>(bits & 0xFF);
        out += '\x02';  // LZW minimum code size
        for (std::size_t i = 0; i < codes.size(); i += 255) {
            const std::string block = codes.substr(i, 255);
            out += static_cast<char>(block.size());
            out += block;
        }
        out += '\0';
    }
    out += '\x3B';
    return out;
}

// A solid sRGB picture.
VImage solid(int width, int height, std::array<int, 3> rgb) {
    return (VImage::black(width, height, VImage::option()->set("bands", 3)) +
            std::vector<double>{double(rgb[0]), double(rgb[1]), double(rgb[2])})
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// An animated GIF written by libvips: one solid frame per colour with the given delays (ms).
void save_vips_gif(const std::filesystem::path& path, int width, int height,
                   const std::vector<std::array<int, 3>>& colours, const std::vector<int>& delays) {
    std::vector<VImage> pages;
    for (const auto& rgb : colours) pages.push_back(solid(width, height, rgb));
    VImage strip = VImage::arrayjoin(pages, VImage::option()->set("across", 1)).copy();
    strip.set("page-height", height);
    strip.set("delay", delays);
    strip.gifsave(path.string().c_str());
}

void save_jpeg(const std::filesystem::path& path, int width, int height) {
    solid(width, height, {200, 40, 40}).jpegsave(path.string().c_str());
}

std::array<int, 4> rgba_at(const QImage& image, int x, int y) {
    const uchar* p = image.constScanLine(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Pixels inside `opaque` are fully opaque, all others fully transparent.
void expect_opaque_only(const QImage& image, const QRect& opaque) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(rgba_at(image, x, y)[3], opaque.contains(x, y) ? 255 : 0)
                << "x " << x << " y " << y;
        }
    }
}

class MediaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::gui_app<QGuiApplication>();
        ensure_vips_started();
    }
    TempDir dir;
};

// ---------------------------------------------------------------------------------------------
// Fitting and composing.

TEST(FitMediaSize, KeepsAspectWithTheCloserRoundingAndNeverEnlarges) {
    struct Case {
        QSize picture;
        QSize box;
        QSize expected;
    };
    const Case cases[] = {
        {{200, 100}, {164, 92}, {164, 82}},   // the width limits
        {{384, 256}, {164, 92}, {138, 92}},   // the height limits
        {{384, 256}, {388, 158}, {237, 158}},
        {{384, 256}, {116, 102}, {116, 77}},  // 77.33: the floor is closer
        {{300, 200}, {100, 100}, {100, 67}},  // 66.67: the ceiling is closer
        {{300, 200}, {100, 5}, {7, 5}},       // 7.5: a tie takes the floor
        {{1000, 1}, {10, 10}, {10, 1}},       // at least 1
        {{100, 50}, {164, 92}, {100, 50}},    // already fits: kept
        {{164, 92}, {164, 92}, {164, 92}},
        {{0, 10}, {164, 92}, {}},
        {{10, 10}, {0, 92}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_media_size(c.picture, c.box), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " in " << c.box.width() << "x"
            << c.box.height();
    }
}

TEST(ComposeMediaFrame, CentresOnATransparentCanvasWithTruncatedOffsets) {
    QImage frame(5, 4, QImage::Format_RGBA8888_Premultiplied);
    frame.fill(QColor(10, 20, 30, 255));
    const QImage canvas = compose_media_frame(frame, {10, 9});
    ASSERT_EQ(canvas.size(), QSize(10, 9));
    // x = (10 - 5) / 2 = 2, y = (9 - 4) / 2 = 2.
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 7 && y >= 2 && y < 6;
            const auto expected = inside ? std::array<int, 4>{10, 20, 30, 255}
                                         : std::array<int, 4>{0, 0, 0, 0};
            EXPECT_EQ(rgba_at(canvas, x, y), expected) << x << "," << y;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Decoding: frames, delays, sizes, failures.

TEST(GifStatedDelays, TellsAMissingDelayFromAStatedZero) {
    const std::string gif = make_gif(4, 3, {{0, 0}, {1, 5}, {2, std::nullopt}});
    EXPECT_EQ(gif_stated_delays(gif),
              (std::vector<std::optional<int>>{0, 50, std::nullopt}));
    EXPECT_EQ(gif_stated_delays("not a gif"), std::nullopt);
    EXPECT_EQ(gif_stated_delays(gif.substr(0, gif.size() / 2)), std::nullopt);  // cut mid-block
}

TEST_F(MediaTest, EveryGifFrameInOrderWithItsOwnDelay) {
    // Stated 0, stated 50 ms and no delay at all, in each place's minimum.
    test::write_file(dir / "hand.gif", make_gif(40, 20, {{0, 0}, {1, 5}, {2, std::nullopt}}));
    struct Case {
        int minimum;
        std::vector<int> delays;
    };
    const Case cases[] = {{ROW_MEDIA_MIN_DELAY_MS, {60, 60, 90}},
                          {PREVIEW_MIN_DELAY_MS, {20, 50, 90}}};
    for (const Case& c : cases) {
        const MediaImages media =
            decode_media_images(dir / "hand.gif", ROW_MEDIA_SIZE, c.minimum, MediaLayout::Composed);
        ASSERT_EQ(media.frames.size(), 3U);
        EXPECT_EQ(media.delays, c.delays);
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(media.frames[i].size(), ROW_MEDIA_SIZE);
            const auto& rgb = PALETTE[i];
            EXPECT_EQ(rgba_at(media.frames[i], 82, 46), (std::array<int, 4>{rgb[0], rgb[1], rgb[2], 255}))
                << "frame " << i;
        }
    }
}

TEST_F(MediaTest, GifWrittenByVipsKeepsItsDelays) {
    save_vips_gif(dir / "vips.gif", 60, 30, {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}}, {0, 50, 120});
    const MediaImages media = decode_media_images(dir / "vips.gif", DEFAULT_PREVIEW_MEDIA_SIZE,
                                                  PREVIEW_MIN_DELAY_MS, MediaLayout::Composed);
    ASSERT_EQ(media.frames.size(), 3U);
    EXPECT_EQ(media.delays, (std::vector<int>{20, 50, 120}));
    // 60 x 30 fits into 240 x 180: kept at its size, centred at (90, 75).
    expect_opaque_only(media.frames[0], QRect(90, 75, 60, 30));
    EXPECT_EQ(rgba_at(media.frames[1], 90, 75), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(MediaTest, StillIsOneFrameWithTheDefaultDelay) {
    save_jpeg(dir / "still.jpg", 200, 100);
    const MediaImages row = decode_media_images(dir / "still.jpg", ROW_MEDIA_SIZE,
                                                ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Composed);
    ASSERT_EQ(row.frames.size(), 1U);
    EXPECT_EQ(row.delays, std::vector<int>{90});
    // 200 x 100 in the 164 x 92 row box: 164 x 82 at y = 5.
    ASSERT_EQ(row.frames[0].size(), ROW_MEDIA_SIZE);
    expect_opaque_only(row.frames[0], QRect(0, 5, 164, 82));

    const MediaImages gallery = decode_media_images(dir / "still.jpg", {116, 102},
                                                    ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Fitted);
    ASSERT_EQ(gallery.frames.size(), 1U);
    EXPECT_EQ(gallery.frames[0].size(), QSize(116, 58));
}

TEST_F(MediaTest, PictureSmallerThanTheBoxIsCentredNotEnlarged) {
    test::write_file(dir / "small.gif", make_gif(100, 50, {{3, 10}}));
    const MediaImages row = decode_media_images(dir / "small.gif", ROW_MEDIA_SIZE,
                                                ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Composed);
    ASSERT_EQ(row.frames.size(), 1U);
    // At x = 32, y = 21: the 100 x 50 picture unscaled.
    expect_opaque_only(row.frames[0], QRect(32, 21, 100, 50));
    EXPECT_EQ(rgba_at(row.frames[0], 32, 21), (std::array<int, 4>{255, 255, 255, 255}));

    const MediaImages fitted = decode_media_images(dir / "small.gif", ROW_MEDIA_SIZE,
                                                   ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Fitted);
    EXPECT_EQ(fitted.frames.at(0).size(), QSize(100, 50));
}

TEST_F(MediaTest, UnreadableFilesGiveNoFrames) {
    const std::string gif = make_gif(40, 20, {{0, 5}, {1, 5}});
    test::write_file(dir / "garbage.gif", "GIF89a this is not a picture at all");
    test::write_file(dir / "empty.gif", "");
    test::write_file(dir / "text.jpg", "plain text");
    for (const char* name : {"garbage.gif", "empty.gif", "text.jpg", "missing.gif"}) {
        const MediaImages media = decode_media_images(dir / name, ROW_MEDIA_SIZE,
                                                      ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Composed);
        EXPECT_TRUE(media.empty()) << name;
        EXPECT_TRUE(media.delays.empty()) << name;
    }
    test::write_file(dir / "good.gif", gif);
    EXPECT_TRUE(decode_media_images(dir / "good.gif", {0, 0}, 60, MediaLayout::Composed).empty());
    EXPECT_TRUE(decode_media_images(dir.path(), ROW_MEDIA_SIZE, 60, MediaLayout::Composed).empty());
}

TEST_F(MediaTest, ShippedMediaDecodeInEveryPlace) {
    const auto media_dir = test::source_dir() / "assets" / "trainer-media";
    const AnimatedMedia still = decode_animated_media(media_dir / "mk2-subzero-ice-ball.jpg",
                                                      ROW_MEDIA_SIZE, ROW_MEDIA_MIN_DELAY_MS,
                                                      MediaLayout::Composed);
    ASSERT_EQ(still.frames.size(), 1U);
    EXPECT_EQ(still.delays, std::vector<int>{90});
    EXPECT_EQ(still.frames[0].size(), ROW_MEDIA_SIZE);

    const AnimatedMedia gif = decode_animated_media(media_dir / "mk2-subzero-fatality.gif",
                                                    {388, 158}, PREVIEW_MIN_DELAY_MS,
                                                    MediaLayout::Composed);
    ASSERT_EQ(gif.frames.size(), 36U);
    ASSERT_EQ(gif.delays.size(), 36U);
    EXPECT_EQ(gif.delays.front(), 80);
    EXPECT_EQ(gif.delays.back(), 200);
    EXPECT_EQ(gif.frames[0].size(), QSize(388, 158));
}

// ---------------------------------------------------------------------------------------------
// Looping frames.

TEST_F(MediaTest, AnimatedMediaFrameFollowsTheClock) {
    std::vector<QPixmap> frames(3, QPixmap(2, 2));
    const std::vector<int> delays{100, 100, 200};
    EXPECT_EQ(animated_media_frame(frames, delays, 1250), &frames[0]);
    EXPECT_EQ(animated_media_frame(frames, delays, 999), &frames[1]);
    EXPECT_EQ(animated_media_frame(frames, delays, 1000), &frames[2]);
    EXPECT_EQ(animated_media_frame(frames, delays, 1599), &frames[2]);  // cursor 399
    EXPECT_EQ(animated_media_frame(frames, delays, 1399), &frames[1]);  // cursor 199
    EXPECT_EQ(animated_media_frame({}, {}, 1399), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Caches and the preview.

// The trainer media folder of a test, with a clock the test sets.
class TrainerMediaTest : public MediaTest {
protected:
    TrainerMediaTest() : media(dir.path(), [this] { return now; }) {}

    void write_gif(const std::string& name, const std::vector<GifFrame>& frames) {
        test::write_file(dir / name, make_gif(48, 32, frames));
    }

    static TrainerSelection sf2(const std::string& character, const std::string& move) {
        return {"Street Fighter 2", character, "Special Move", move};
    }

    double now = 1000.0;
    TrainerMedia media;
};

TEST_F(TrainerMediaTest, MediaPathFromTheMediaName) {
    EXPECT_EQ(media.trainer_media_path(std::string("a.gif")), dir / "a.gif");
    EXPECT_EQ(media.trainer_media_path(std::string()), std::nullopt);
    EXPECT_EQ(media.trainer_media_path(std::nullopt), std::nullopt);
}

TEST_F(TrainerMediaTest, RowMediaDecodedOncePerSizeAndFailuresRemembered) {
    const TrainerSelection selection = sf2("Ryu / Ken", "Hadouken");
    // No file yet: absent, and nothing is remembered.
    EXPECT_EQ(media.animated_row_media(selection, "Hadouken"), nullptr);
    EXPECT_EQ(media.animated_row_media(selection, "Kikoken"), nullptr);  // no media at all
    EXPECT_EQ(media.decode_count(), 0U);

    write_gif("sf2-hadouken.gif", {{0, 0}, {1, 12}});
    const AnimatedMedia* row = media.animated_row_media(selection, "Hadouken");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->frames.size(), 2U);
    EXPECT_EQ(row->delays, (std::vector<int>{60, 120}));
    EXPECT_EQ(row->frames[0].size(), ROW_MEDIA_SIZE);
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
    EXPECT_EQ(media.decode_count(), 3U);
}

TEST_F(TrainerMediaTest, GalleryFramesAreFittedNotPaddedAndCachedApartFromRows) {
    test::write_file(dir / "sf2-hadouken.gif", make_gif(300, 200, {{2, 0}}));
    const AnimatedMedia* tile = media.gallery_media("sf2-hadouken.gif", {116, 102});
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->frames.at(0).size(), QSize(116, 77));
    EXPECT_EQ(tile->delays, std::vector<int>{60});
    EXPECT_EQ(media.gallery_media("sf2-hadouken.gif", {116, 102}), tile);
    EXPECT_EQ(media.gallery_media("missing.gif", {116, 102}), nullptr);
    // The row of the same file and size is its own entry.
    const AnimatedMedia* row = media.animated_row_media(sf2("Ryu / Ken", "Hadouken"), "Hadouken",
                                                        {116, 102});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->frames.at(0).size(), QSize(116, 102));
    EXPECT_EQ(media.decode_count(), 2U);
}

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
    EXPECT_EQ(rgba_at(to_premultiplied_rgba(thumb->toImage()), 10, 10),
              (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(media.move_thumb_image(selection, "Hadouken")->cacheKey(), thumb->cacheKey());
    EXPECT_EQ(media.decode_count(), 3U);
}

TEST_F(TrainerMediaTest, ThumbnailOfALargePictureFitsTheThumbnailBox) {
    save_jpeg(dir / "mk-liu-kang-fireball.jpg", 384, 256);
    const auto thumb =
        media.move_thumb_image({"Mortal Kombat 1", "Liu Kang", "Special Move", "Fireball"},
                               "Fireball");
    ASSERT_TRUE(thumb.has_value());
    EXPECT_EQ(thumb->size(), QSize(96, 64));
}

TEST_F(TrainerMediaTest, PreviewLoadsOncePerKeyAndKeepsAFailureUntilTheKeyChanges) {
    write_gif("sf2-hadouken.gif", {{0, 0}, {1, 5}, {2, std::nullopt}});
    const TrainerSelection hadouken = sf2("Ryu / Ken", "Hadouken");
    media.ensure_preview_media(hadouken);
    ASSERT_TRUE(media.preview_media_key().has_value());
    EXPECT_EQ(*media.preview_media_key(),
              (PreviewMediaKey{"Street Fighter 2", "Hadouken", "sf2-hadouken.gif", 240, 180}));
    ASSERT_EQ(media.preview_media_frames().size(), 3U);
    EXPECT_EQ(media.preview_media_delays(), (std::vector<int>{20, 50, 90}));
    EXPECT_EQ(media.preview_media_frames()[0].size(), QSize(240, 180));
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
    const Step steps[] = {
        {1000.010, 0, true},  {1000.021, 1, true},  {1000.061, 1, true},   // 20 ms, then 50
        {1000.072, 2, true},  {1000.152, 2, true},  {1000.163, 0, false},  // 90 ms, then stop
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
    now += 0.05;
    media.advance_preview_playback();
    EXPECT_EQ(media.preview_frame_index(), 1U);
    media.ensure_preview_media(sf2("Ryu / Ken", "Hadouken"), QSize(300, 150));
    EXPECT_FALSE(media.preview_playing());
    EXPECT_EQ(media.preview_frame_index(), 0U);
    EXPECT_DOUBLE_EQ(media.preview_frame_started_at(), 0.0);
}

TEST_F(TrainerMediaTest, SuccessOnAMoveWithoutMediaLeavesThePreviewStopped) {
    media.ensure_preview_media(sf2("Chun-Li", "Kikoken"));
    media.play_preview_once();
    EXPECT_FALSE(media.preview_playing());
    EXPECT_DOUBLE_EQ(media.preview_frame_started_at(), 0.0);
    EXPECT_EQ(media.preview_frame(), nullptr);
}

}  // namespace
}  // namespace zorodiv
