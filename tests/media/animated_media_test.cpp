// vips (through glib) must come before Qt: Qt defines "signals" as a macro.
#include <vips/vips8>

#include "media/animated_media.h"

#include "media/picture.h"
#include "support/gui_app.h"
#include "support/media_files.h"
#include "support/test_support.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Readable sizes in failure messages.
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}

namespace zorodiv {
namespace {

using test::TempDir;
using vips::VImage;
using namespace test;

// ---------------------------------------------------------------------------------------------
// Test files.

// Pixels inside `opaque` are fully opaque, all others fully transparent.
void expect_opaque_only(const QImage& image, const QRect& opaque) {
    // Only alpha is compared here, so colours need checks of their own. A failed ASSERT leaves
    // this helper alone; the calling test carries on.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(rgba_at(image, x, y)[3], opaque.contains(x, y) ? 255 : 0) << "x " << x << " y " << y;
        }
    }
}

// For tests that decode files or hold pixmaps. The size and composing tests do without it, as they
// work on plain numbers and QImage.
class MediaTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. QPixmap needs a living QGuiApplication, and
    // the decoding tests need vips started.
    static void SetUpTestSuite() {
        test::gui_app();
        ensure_vips_started();
    }
    // GoogleTest builds a new fixture object for each test, so each starts with its own directory
    // and file names may repeat between tests.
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
    // The smaller of the two scales decides. For 200 x 100 in 164 x 92 they are 0.82 and 0.92, so
    // 0.82 wins and gives 164 x 82. The other side is rounded to whichever neighbour keeps the
    // aspect ratio closer: 300 x 200 is 1.5, and 100/67 = 1.493 is nearer to it than 100/66 =
    // 1.515. A picture or box with a zero side gives a default QSize, which is -1 x -1 and not 0 x
    // 0.
    const Case cases[] = {
        {{200, 100}, {164, 92}, {164, 82}},  // the width limits
        {{384, 256}, {164, 92}, {138, 92}},  // the height limits
        {{384, 256}, {388, 158}, {237, 158}},
        {{384, 256}, {116, 102}, {116, 77}},  // 77.33: the floor is closer
        {{300, 200}, {100, 100}, {100, 67}},  // 66.67: the ceiling is closer
        {{300, 200}, {100, 5}, {7, 5}},       // 7.5: a tie takes the floor
        {{384, 257}, {164, 92}, {137, 92}},   // 137.47: just below the middle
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

TEST(FitMediaSize, ExactTiesTakeTheFloor) {
    // Both candidates are equally far from the picture's aspect ratio. In floating point the
    // two errors round differently and about half of such ties went to the ceiling.
    struct Case {
        QSize picture;
        QSize box;
        QSize expected;
    };
    // When the height limits, the ratio grows evenly with the width, so a tie falls exactly on a
    // half: 92 * 7 / 184 = 3.5. When the width limits, the rounded height is the divisor and a tie
    // falls below the half. For 205 x 3 the exact height is 2.4, yet 164/2 = 82 and 164/3 = 54.67
    // are both 13.67 away from 205/3 = 68.33. Rounding the height by its fraction would therefore
    // not find these ties.
    const Case cases[] = {
        // The height limits; the width is exactly n + 1/2.
        {{7, 184}, {164, 92}, {3, 92}},
        {{9, 184}, {164, 92}, {4, 92}},
        {{27, 184}, {164, 92}, {13, 92}},
        {{14, 368}, {164, 92}, {3, 92}},
        {{21, 552}, {164, 92}, {3, 92}},
        {{300, 200}, {100, 5}, {7, 5}},
        // The width limits; the aspect errors |w/h - box_w/n| of both heights are equal.
        {{205, 3}, {164, 92}, {164, 2}},
        {{410, 6}, {164, 92}, {164, 2}},
        {{165, 83}, {164, 92}, {164, 82}},
        {{485, 3}, {388, 158}, {388, 2}},
        {{579, 144}, {388, 158}, {388, 96}},
        {{772, 192}, {388, 158}, {388, 96}},
        {{110, 28}, {108, 64}, {108, 27}},
        {{159, 39}, {108, 64}, {108, 26}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_media_size(c.picture, c.box), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " in " << c.box.width() << "x"
            << c.box.height();
    }
}

TEST(ComposeMediaFrame, CentresOnATransparentCanvasWithTruncatedOffsets) {
    // An odd amount of spare room in both directions, so the rounding of the offsets shows. At
    // full alpha, premultiplied and straight colours are the same.
    QImage frame(5, 4, QImage::Format_RGBA8888_Premultiplied);
    frame.fill(QColor(10, 20, 30, 255));
    const QImage canvas = compose_media_frame(frame, {10, 9});
    ASSERT_EQ(canvas.size(), QSize(10, 9));
    // x = (10 - 5) / 2 = 2, y = (9 - 4) / 2 = 2.
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 10; ++x) {
            // Five pixels are spare each way: two go to the left and above, three to the right and
            // below. Offsets rounded up would move the frame by one pixel and fail here.
            const bool inside = x >= 2 && x < 7 && y >= 2 && y < 6;
            const auto expected =
                inside ? std::array<int, 4>{10, 20, 30, 255} : std::array<int, 4>{0, 0, 0, 0};
            EXPECT_EQ(rgba_at(canvas, x, y), expected) << x << "," << y;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Decoding: frames, delays, sizes, failures.

TEST(GifStatedDelays, TellsAMissingDelayFromAStatedZero) {
    // Each pair is a palette index and a delay in hundredths of a second, the unit GIF uses, so 5
    // is reported as 50 ms. The third frame has no delay at all.
    const std::string gif = make_gif(4, 3, {{0, 0}, {1, 5}, {2, std::nullopt}});
    // One entry per frame, in file order. An empty entry means that this frame states no delay,
    // which a decoder must be able to treat differently from a stated 0.
    EXPECT_EQ(gif_stated_delays(gif), (std::vector<std::optional<int>>{0, 50, std::nullopt}));
    // Data that is no GIF gives no list at all, whereas the shortened GIF below still gives a
    // list, only without the frame that was cut.
    EXPECT_EQ(gif_stated_delays("not a gif"), std::nullopt);
    // Cut inside the last image: the others arrived whole.
    EXPECT_EQ(gif_stated_delays(gif.substr(0, gif.size() - 5)), (std::vector<std::optional<int>>{0, 50}));
}

TEST_F(MediaTest, EveryGifFrameInOrderWithItsOwnDelay) {
    // Stated 0, stated 50 ms and no delay at all, in each place's minimum.
    test::write_file(dir / "hand.gif", make_gif(40, 20, {{0, 0}, {1, 5}, {2, std::nullopt}}));
    struct Case {
        int minimum;
        std::vector<int> delays;
    };
    // A stated delay is raised to the minimum: in a row 0 and 50 both become 60, in the preview 0
    // becomes 20 and 50 stays. A missing delay becomes the default of 90, which is above both
    // minimums and so the same in both places.
    const Case cases[] = {{ROW_MEDIA_MIN_DELAY_MS, {60, 60, 90}}, {PREVIEW_MIN_DELAY_MS, {20, 50, 90}}};
    for (const Case& c : cases) {
        const MediaImages media =
            decode_media_images(dir / "hand.gif", ROW_MEDIA_SIZE, c.minimum, MediaLayout::Composed);
        // Must be an ASSERT, since the loop below indexes three frames.
        ASSERT_EQ(media.frames.size(), 3U);
        EXPECT_EQ(media.delays, c.delays);
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(media.frames[i].size(), ROW_MEDIA_SIZE);
            const auto& rgb = PALETTE[i];
            // The 40 x 20 picture lies at (62, 36) on the 164 x 92 canvas, so (82, 46) is its
            // middle. Frame i was drawn with palette entry i, so a swapped or repeated frame shows
            // as a wrong colour.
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
    // The 0 comes back as the preview minimum of 20; 50 and 120 are above it and stay as they were
    // written.
    EXPECT_EQ(media.delays, (std::vector<int>{20, 50, 120}));
    // 60 x 30 fits into 240 x 180: kept at its size, centred at (90, 75).
    expect_opaque_only(media.frames[0], QRect(90, 75, 60, 30));
    // The top left pixel of the centred picture. Blue is the second colour written, so this checks
    // the frame order along with the offset.
    EXPECT_EQ(rgba_at(media.frames[1], 90, 75), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(MediaTest, StillIsOneFrameWithTheDefaultDelay) {
    save_jpeg(dir / "still.jpg", 200, 100);
    const MediaImages row =
        decode_media_images(dir / "still.jpg", ROW_MEDIA_SIZE, ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Composed);
    ASSERT_EQ(row.frames.size(), 1U);
    // A still states no delay, so it gets the same 90 ms as a GIF frame without one. The row
    // minimum of 60 does not change that.
    EXPECT_EQ(row.delays, std::vector<int>{90});
    // 200 x 100 in the 164 x 92 row box: 164 x 82 at y = 5.
    ASSERT_EQ(row.frames[0].size(), ROW_MEDIA_SIZE);
    // The picture covers rows 5 to 86; rows 0 to 4 and 87 to 91 must stay transparent. A JPEG has
    // no alpha, so every pixel inside is opaque.
    expect_opaque_only(row.frames[0], QRect(0, 5, 164, 82));

    const MediaImages gallery =
        decode_media_images(dir / "still.jpg", {116, 102}, ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Fitted);
    ASSERT_EQ(gallery.frames.size(), 1U);
    // The Fitted layout returns the scaled picture without a canvas around it: 116 / 200 = 0.58,
    // and 100 * 0.58 = 58, not the box height of 102.
    EXPECT_EQ(gallery.frames[0].size(), QSize(116, 58));
}

TEST_F(MediaTest, TranslucentFramesArePremultiplied) {
    // Straight alpha in the file; the frames hold premultiplied pixels, at the picture's own
    // size and reduced.
    QImage straight(40, 20, QImage::Format_RGBA8888);
    // Premultiplied by 128/255 this becomes 100.4, 50.2 and 25.1, hence the 100, 50 and 25
    // expected below.
    straight.fill(QColor(200, 100, 50, 128));
    ASSERT_TRUE(straight.save(QString::fromStdString((dir / "glass.png").string())));
    // The first box is the picture's own size, so nothing is scaled. The second halves it to 20 x
    // 10.
    const QSize boxes[] = {{40, 20}, {20, 20}};
    for (const QSize box : boxes) {
        const MediaImages media = decode_media_images(dir / "glass.png", box, 60, MediaLayout::Fitted);
        ASSERT_EQ(media.frames.size(), 1U);
        EXPECT_EQ(media.frames[0].width(), box.width());
        // Row 5 exists in both results, which are 20 and 10 pixels high. The picture has one
        // colour, so reducing it must not change the value.
        EXPECT_EQ(rgba_at(media.frames[0], box.width() / 2, 5), (std::array<int, 4>{100, 50, 25, 128}));
    }
}

TEST_F(MediaTest, PictureSmallerThanTheBoxIsCentredNotEnlarged) {
    test::write_file(dir / "small.gif", make_gif(100, 50, {{3, 10}}));
    const MediaImages row =
        decode_media_images(dir / "small.gif", ROW_MEDIA_SIZE, ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Composed);
    ASSERT_EQ(row.frames.size(), 1U);
    // At x = 32, y = 21: the 100 x 50 picture unscaled.
    expect_opaque_only(row.frames[0], QRect(32, 21, 100, 50));
    // Palette entry 3 is white. The first pixel of the picture shows that its content, not just
    // its outline, sits at the offset.
    EXPECT_EQ(rgba_at(row.frames[0], 32, 21), (std::array<int, 4>{255, 255, 255, 255}));

    const MediaImages fitted =
        decode_media_images(dir / "small.gif", ROW_MEDIA_SIZE, ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Fitted);
    // at() throws on an empty list and so fails the test, where an unchecked index would be
    // undefined behaviour.
    EXPECT_EQ(fitted.frames.at(0).size(), QSize(100, 50));
}

TEST_F(MediaTest, UnreadableFilesGiveNoFrames) {
    const std::string gif = make_gif(40, 20, {{0, 5}, {1, 5}});
    test::write_file(dir / "garbage.gif", "GIF89a this is not a picture at all");
    test::write_file(dir / "empty.gif", "");
    test::write_file(dir / "text.jpg", "plain text");
    // Four kinds of failure: a GIF signature followed by nonsense, a file of no bytes, text under
    // a picture's name, and no file at all.
    for (const char* name : {"garbage.gif", "empty.gif", "text.jpg", "missing.gif"}) {
        const MediaImages media =
            decode_media_images(dir / name, ROW_MEDIA_SIZE, ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Composed);
        EXPECT_TRUE(media.empty()) << name;
        // The delays must be empty too, because callers pair them with the frames by index.
        EXPECT_TRUE(media.delays.empty()) << name;
    }
    test::write_file(dir / "good.gif", gif);
    // The file itself is readable, so only the empty box can be the cause of the empty result.
    EXPECT_TRUE(decode_media_images(dir / "good.gif", {0, 0}, 60, MediaLayout::Composed).empty());
    // The path of a directory is handled like an unreadable file.
    EXPECT_TRUE(decode_media_images(dir.path(), ROW_MEDIA_SIZE, 60, MediaLayout::Composed).empty());
}

TEST_F(MediaTest, ShippedMediaDecodeInEveryPlace) {
    const auto media_dir = test::source_dir() / "assets" / "trainer-media";
    const AnimatedMedia still = decode_animated_media(media_dir / "mk2-subzero-ice-ball.jpg", ROW_MEDIA_SIZE,
                                                      ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Composed);
    ASSERT_EQ(still.frames.size(), 1U);
    EXPECT_EQ(still.delays, std::vector<int>{90});
    EXPECT_EQ(still.frames[0].size(), ROW_MEDIA_SIZE);

    const AnimatedMedia gif = decode_animated_media(media_dir / "mk2-subzero-fatality.gif", {388, 158},
                                                    PREVIEW_MIN_DELAY_MS, MediaLayout::Composed);
    ASSERT_EQ(gif.frames.size(), 36U);
    // One delay for each frame, as the two lists are read side by side.
    ASSERT_EQ(gif.delays.size(), 36U);
    // Both 80 and 200 lie above the preview minimum and differ from the default of 90, so they can
    // only come from the file.
    EXPECT_EQ(gif.delays.front(), 80);
    EXPECT_EQ(gif.delays.back(), 200);
    EXPECT_EQ(gif.frames[0].size(), QSize(388, 158));
}

// ---------------------------------------------------------------------------------------------
// Looping frames.

TEST_F(MediaTest, AnimatedMediaFrameFollowsTheClock) {
    // The three pixmaps look alike. The checks compare addresses, so they still tell which element
    // was chosen.
    std::vector<QPixmap> frames(3, QPixmap(2, 2));
    // One loop lasts 400 ms: frame 0 covers 0 to 99, frame 1 covers 100 to 199 and frame 2 covers
    // 200 to 399.
    const std::vector<int> delays{100, 100, 200};
    // The position is the clock modulo the loop length: 1250 % 400 = 50, inside frame 0. In the
    // same way 999 gives 199, the last moment of frame 1, and 1000 gives 200, the first of frame
    // 2.
    EXPECT_EQ(animated_media_frame(frames, delays, 1250), &frames[0]);
    EXPECT_EQ(animated_media_frame(frames, delays, 999), &frames[1]);
    EXPECT_EQ(animated_media_frame(frames, delays, 1000), &frames[2]);
    EXPECT_EQ(animated_media_frame(frames, delays, 1599), &frames[2]);  // cursor 399
    EXPECT_EQ(animated_media_frame(frames, delays, 1399), &frames[1]);  // cursor 199
    // Without frames the loop length would be 0 and there is nothing to point to, so the answer is
    // null.
    EXPECT_EQ(animated_media_frame({}, {}, 1399), nullptr);
}

}  // namespace
}  // namespace zorodiv
