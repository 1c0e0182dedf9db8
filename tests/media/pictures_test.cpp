/*
 * Follows pictures from a file on disk to the scaled pixmap that gets drawn. Each test writes
 * small generated images into its own temporary folder, then checks decode_picture, the crop box,
 * the resize and fit functions, or PictureCache, which ties them together for a Profile. Decoded
 * and scaled images are held as premultiplied RGBA, so several checks convert back to straight
 * colours and allow for rounding. The cache tests also fix which results are stored, which
 * failures are tried again, and what clearing drops.
 */
#include <vips/vips8>  // before Qt: glib uses "signals" as a name

#include "media/picture.h"
#include "media/picture_cache.h"
#include "model/settings.h"
#include "support/gui_app.h"
#include "support/test_support.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace zorodiv {
namespace {

using test::TempDir;

// A straight-alpha picture filled with `colour`, alpha given per pixel.
template <class AlphaFn>
QImage make(int w, int h, QColor colour, AlphaFn alpha) {
    QImage image(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            QColor c = colour;
            c.setAlpha(alpha(x, y));
            image.setPixelColor(x, y, c);
        }
    }
    return image;
}

class PicturesTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite: QPixmap, which the cache hands out, needs a
    // QGuiApplication to exist.
    static void SetUpTestSuite() { test::gui_app(); }

    // Qt picks the file format from the extension in the name. A failed write is reported here, so
    // it isn't mistaken for a decoding failure later.
    std::filesystem::path save(const QImage& image, const std::string& name) {
        const auto path = dir / name;
        EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
        return path;
    }

    // The key is the same for every profile made here, so within a test two profiles can differ
    // only in their image name.
    Profile profile(const std::string& image_name = "pad.png") {
        Profile p;
        p.key = "genesis";
        p.image_name = image_name;
        return p;
    }

    // googletest builds a new fixture for each test, so files written by one test don't appear in
    // another.
    TempDir dir;
};

// A 40 x 30 picture with an opaque ring from (5, 4) to (34, 25) and a clear middle.
QImage ring() {
    return make(40, 30, Qt::white, [](int x, int y) {
        // The bounds are half-open, which is also how CropBox counts: the last ring column is 34
        // and the expected right edge is 35.
        const bool outer = x >= 5 && x < 35 && y >= 4 && y < 26;
        const bool inner = x >= 10 && x < 30 && y >= 9 && y < 21;
        return outer && !inner ? 255 : 0;
    });
}

TEST_F(PicturesTest, DecodesEveryFormatToPremultipliedRgba) {
    const QImage opaque = make(16, 12, QColor(200, 40, 20), [](int, int) { return 255; });
    // Half transparency costs precision. Red 200 at alpha 128 is stored premultiplied as 100 and
    // reads back as about 199, hence the tolerance of 2; opaque PNGs must match exactly, and only
    // the lossy JPEG gets 8.
    const QImage half = make(16, 12, QColor(200, 40, 20), [](int, int) { return 128; });
    QImage grey(16, 12, QImage::Format_Grayscale8);
    grey.fill(90);

    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path&)> write;
        QColor expected;  // straight colour at the centre
        int tolerance;
    };
    const Case cases[] = {
        {"rgba.png", [&](auto& p) { half.save(QString::fromStdString(p.string())); },
         QColor(200, 40, 20, 128), 2},
        {"rgb.png",
         [&](auto& p) {
             opaque.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(p.string()));
         },
         QColor(200, 40, 20, 255), 0},
        {"grey.png", [&](auto& p) { grey.save(QString::fromStdString(p.string())); }, QColor(90, 90, 90, 255),
         0},
        {"photo.jpg",
         [&](auto& p) {
             opaque.convertToFormat(QImage::Format_RGB888)
                 .save(QString::fromStdString(p.string()), "JPG", 95);
         },
         QColor(200, 40, 20, 255), 8},
        {"pad.webp",
         [&](auto& p) {
             // libvips writes this file from a PNG saved first into the same folder. Lossless mode
             // keeps the tolerance as small as for the PNG with the same alpha.
             vips::VImage::new_from_file(save(half, "src.png").c_str())
                 .write_to_file(p.c_str(), vips::VImage::option()->set("lossless", true));
         },
         QColor(200, 40, 20, 128), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        c.write(path);
        const auto picture = decode_picture(path);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->format(), QImage::Format_RGBA8888_Premultiplied);
        EXPECT_EQ(picture->size(), QSize(16, 12));
        const QColor got = picture->pixelColor(8, 6);  // pixelColor un-premultiplies
        EXPECT_NEAR(got.red(), c.expected.red(), c.tolerance);
        EXPECT_NEAR(got.green(), c.expected.green(), c.tolerance);
        EXPECT_NEAR(got.blue(), c.expected.blue(), c.tolerance);
        // Alpha has no tolerance in any format, since premultiplying changes only the colours;
        // pictures without an alpha channel must come out as 255.
        EXPECT_EQ(got.alpha(), c.expected.alpha());
    }
}

TEST_F(PicturesTest, UnreadableFilesDecodeToNothing) {
    // The content begins like a PNG and then breaks off into text, so recognising the type is not
    // enough: the failure of the decoding itself has to end as an empty result.
    test::write_file(dir / "corrupt.png", "\x89PNG\r\n\x1a\nthis is not a picture");
    EXPECT_FALSE(decode_picture(dir / "corrupt.png").has_value());
    EXPECT_FALSE(decode_picture(dir / "missing.png").has_value());
    EXPECT_FALSE(decode_picture(dir.path()).has_value());  // a folder
}

TEST_F(PicturesTest, NamesOutsideAsciiAreRead) {
    // A Windows user folder or a picture a user renamed may hold any letters.
    const std::filesystem::path folder = dir / utf8_path("J\xc3\xb6rg \xe3\x83\x9c\xe3\x82\xbf\xe3\x83\xb3");
    std::filesystem::create_directories(folder);
    // The literal is split because a hex escape takes every hex digit after it, and the letter d
    // is one; unsplit, the escape would run on into the name.
    const std::filesystem::path file = folder / utf8_path("p\xc3\xa4" "d.png");
    // path_utf8 is used here instead of string(), whose narrow encoding on Windows may be unable
    // to hold these letters, while QString::fromStdString expects UTF-8.
    ASSERT_TRUE(ring().save(QString::fromStdString(path_utf8(file))));
    const auto decoded = decode_picture(file);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), QSize(40, 30));
}

TEST_F(PicturesTest, CropBoxFollowsTheAlphaRules) {
    struct Case {
        const char* name;
        QImage image;
        std::optional<CropBox> expected;
    };
    const Case cases[] = {
        {"opaque ring", ring(), CropBox{5, 4, 35, 26}},
        {"alpha never above 64: box of the non-zero alpha",
         make(40, 30, Qt::white,
              [](int x, int y) {
                  // No pixel is above 64 here, so the box falls back to every non-zero pixel. The
                  // block gives the right edge 20 and the top 3, and the single faint pixel at (2,
                  // 20) gives the left edge 2 and the bottom 21.
                  if (x >= 10 && x < 20 && y >= 3 && y < 8) return 64;
                  return x == 2 && y == 20 ? 1 : 0;
              }),
         CropBox{2, 3, 20, 21}},
        {"64 is outside, 65 inside",
         make(40, 30, Qt::white,
              [](int x, int y) {
                  // One pixel above 64 is enough to switch the fallback off: the wide area at
                  // exactly 64 no longer counts and the box shrinks to this pixel.
                  if (x == 30 && y == 25) return 65;
                  return x < 10 ? 64 : 0;
              }),
         CropBox{30, 25, 31, 26}},
        {"fully transparent", make(8, 8, Qt::white, [](int, int) { return 0; }), std::nullopt},
        {"no alpha channel: the whole picture",
         make(12, 7, Qt::red, [](int, int) { return 255; }).convertToFormat(QImage::Format_RGB888),
         CropBox{0, 0, 12, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Through the file, as the cache sees it, and directly on the picture.
        const auto decoded = decode_picture(save(c.image, "box.png"));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(alpha_crop_box(*decoded), c.expected);
        // Every case reuses the name box.png, and crop boxes stay stored until they are cleared,
        // so each case needs a new cache to avoid getting the box of the one before.
        PictureCache cache(dir.path());
        EXPECT_EQ(cache.profile_crop_box(profile("box.png")), c.expected);
    }
}

TEST_F(PicturesTest, ResizeGivesExactlyTheAskedSize) {
    const QImage source = to_premultiplied_rgba(ring());
    // The sizes ignore the 4:3 shape on purpose: the resize stretches each axis by itself, and
    // keeping proportions is left to the fit functions. The last entry is the unchanged size.
    const QSize sizes[] = {{10, 7}, {1, 1}, {80, 6}, {39, 31}, {400, 300}, {40, 30}};
    for (QSize size : sizes) {
        const QImage scaled = resize_picture(source, size.width(), size.height());
        EXPECT_EQ(scaled.size(), size);
        EXPECT_EQ(scaled.format(), QImage::Format_RGBA8888_Premultiplied);
    }
    // A zero or negative side, or a null source, gives a null image, so callers have to test the
    // result before using it.
    EXPECT_TRUE(resize_picture(source, 0, 10).isNull());
    EXPECT_TRUE(resize_picture(source, 10, -1).isNull());
    EXPECT_TRUE(resize_picture(QImage(), 10, 10).isNull());
}

TEST_F(PicturesTest, HugeRequestsAreServedWithinTheDrawnBoundAndDrawAtTheAskedSize) {
    // What the hotspot editor asks for at image_scale 10, and a request that is only too long
    // on one side.
    const QSize requests[] = {{9593, 6400}, {40000, 10}};
    save(ring(), "pad.png");
    PictureCache cache(dir.path());
    for (const QSize requested : requests) {
        SCOPED_TRACE(testing::Message() << requested.width() << "x" << requested.height());
        const auto pixmap = cache.get_scaled_profile_image(profile(), requested.width(), requested.height());
        ASSERT_TRUE(pixmap.has_value());
        EXPECT_LE(pixmap->width(), MAX_DRAWN_SIDE);
        EXPECT_LE(pixmap->height(), MAX_DRAWN_SIDE);
        EXPECT_LE(std::int64_t{pixmap->width()} * pixmap->height(), MAX_DRAWN_PIXELS);
        // Drawn (canvas items and painters use the device-independent size) at the asked size.
        EXPECT_NEAR(pixmap->deviceIndependentSize().width(), requested.width(), 1.0);
        // A pixmap has a single device pixel ratio for both axes, so rounding the stored height to
        // whole pixels shows up again when it is scaled back. The allowance grows with the height:
        // 7.4 for 6400, but only 1.01 for 10.
        EXPECT_NEAR(pixmap->deviceIndependentSize().height(), requested.height(),
                    requested.height() * 0.001 + 1.0);
    }
    // Sizes within the bound are exact, with no ratio.
    const QImage exact = resize_picture(to_premultiplied_rgba(ring()), 4000, 4000);
    // At 16 million pixels this is still inside the bound, so the result has the real size and
    // needs no ratio to stand in for it.
    EXPECT_EQ(exact.size(), QSize(4000, 4000));
    EXPECT_EQ(exact.devicePixelRatio(), 1.0);
}

TEST_F(PicturesTest, FitKeepsTheAspectRatioInsideTheBox) {
    struct Case {
        QSize picture;
        int max_w, max_h;
        QSize expected;
    };
    // The tighter side decides the scale: 960 / 1536 is 0.625, and 1024 becomes 640. Small
    // pictures are enlarged to fill the box, a side that would round to nothing is kept at 1, and
    // an empty box gives an invalid QSize.
    const Case cases[] = {{{1536, 1024}, 960, 960, {960, 640}},
                          {{1024, 1536}, 960, 960, {640, 960}},
                          {{100, 50}, 300, 300, {300, 150}},
                          {{1000, 1}, 10, 10, {10, 1}},
                          {{1536, 1024}, 0, 10, {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(fit_size(c.picture, c.max_w, c.max_h), c.expected);
    }
    EXPECT_EQ(fit_picture(to_premultiplied_rgba(ring()), 20, 20).size(), QSize(20, 15));
}

// A 200 x 200 disc of `colour` with antialiased edges; the transparent pixels around it carry
// `clear_colour` (editors save transparent pixels with all kinds of colours).
QImage disc(QColor colour, QColor clear_colour) {
    QImage image(200, 200, QImage::Format_RGBA8888);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            int covered = 0;  // 4 x 4 samples per pixel
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const double dx = x + (sx + 0.5) / 4 - 100;
                    const double dy = y + (sy + 0.5) / 4 - 100;
                    // The samples sit at 0.125, 0.375, 0.625 and 0.875 within the pixel, measured
                    // against a radius of 80 around the centre (100, 100).
                    covered += dx * dx + dy * dy <= 80.0 * 80.0 ? 1 : 0;
                }
            }
            QColor c = covered > 0 ? colour : clear_colour;
            // Coverage becomes alpha in sixteenths: 8 of 16 samples give 127, all 16 give 255. A
            // pixel with no sample inside is fully transparent yet still holds clear_colour, which
            // is what could leak into the edge.
            c.setAlpha(covered * 255 / 16);
            image.setPixelColor(x, y, c);
        }
    }
    return image;
}

TEST_F(PicturesTest, ResizedEdgesKeepTheDiscColourNeverDarkOrTinted) {
    // Resampling straight alpha pulls the colour of the transparent surroundings into the edge
    // pixels: dark fringes on black, pale ones on white.
    struct Case {
        const char* name;
        QColor colour;
        QColor clear_colour;
    };
    const Case cases[] = {{"white on clear black", Qt::white, QColor(0, 0, 0)},
                          {"red on clear white", Qt::red, QColor(255, 255, 255)},
                          {"white on clear blue", Qt::white, QColor(0, 0, 255)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save(disc(c.colour, c.clear_colour), "pad.png");
        PictureCache cache(dir.path());
        const auto pixmap = cache.get_scaled_profile_image(profile(), 37, 29);
        ASSERT_TRUE(pixmap.has_value());
        // The pixel format of a pixmap depends on the platform, so it is converted first; the byte
        // access below relies on the order red, green, blue, alpha.
        const QImage scaled = pixmap->toImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        int edge_pixels = 0;
        for (int y = 0; y < scaled.height(); ++y) {
            for (int x = 0; x < scaled.width(); ++x) {
                const uchar* p = scaled.constScanLine(y) + 4 * x;
                for (int k = 0; k < 3; ++k) {
                    ASSERT_LE(p[k], p[3]) << "not a valid premultiplied pixel";
                }
                // Dividing by a small alpha magnifies rounding. At alpha 16 one stored step is
                // about 16 levels, still within the tolerance of 20, while at alpha 10 it would be
                // 25.
                if (p[3] < 16) continue;
                edge_pixels += p[3] < 250 ? 1 : 0;
                const int expected[] = {c.colour.red(), c.colour.green(), c.colour.blue()};
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(p[k] * 255 / p[3], expected[k], 20)
                        << x << "," << y << " alpha " << int(p[3]);
                }
            }
        }
        // Makes sure that partly transparent pixels were really compared; a result with hard edges
        // would otherwise pass without testing any blending.
        EXPECT_GT(edge_pixels, 10);
    }
}

TEST_F(PicturesTest, ScaledPicturesAreCachedAndDecodedOnce) {
    save(ring(), "pad.png");
    PictureCache cache(dir.path());
    const auto first = cache.get_scaled_profile_image(profile(), 20, 15);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), QSize(20, 15));
    const auto again = cache.get_scaled_profile_image(profile(), 20, 15);
    ASSERT_TRUE(again.has_value());
    // Copies of a QPixmap share their data and cache key, so equal keys show that the stored
    // pixmap came back and not a second one with the same look.
    EXPECT_EQ(again->cacheKey(), first->cacheKey()) << "the stored picture itself";

    const auto other_size = cache.get_scaled_profile_image(profile(), 30, 10);
    ASSERT_TRUE(other_size.has_value());
    EXPECT_EQ(other_size->size(), QSize(30, 10));
    EXPECT_EQ(cache.sources().decode_count(), 1u) << "a new size resizes the decoded source";
    EXPECT_EQ(cache.profile_crop_box(profile()), (CropBox{5, 4, 35, 26}));
    // The crop box is worked out from the decoded source that the scaled pictures already use, so
    // the count stays at 1.
    EXPECT_EQ(cache.sources().decode_count(), 1u);

    // Emptying the caches keeps pictures already handed out drawable.
    cache.clear();
    EXPECT_EQ(cache.image_count(), 0u);
    EXPECT_EQ(cache.crop_box_count(), 0u);
    // The caller's copy holds its own reference to the pixel data, so dropping the cache entry
    // does not free it.
    EXPECT_FALSE(first->isNull());
    EXPECT_EQ(first->toImage().size(), QSize(20, 15));
    const auto after = cache.get_scaled_profile_image(profile(), 20, 15);
    ASSERT_TRUE(after.has_value());
    // A new key shows that the picture was built again and that clear() had really dropped the old
    // entry.
    EXPECT_NE(after->cacheKey(), first->cacheKey());
}

TEST_F(PicturesTest, PrefixesMakeSeparateEntriesAndTrainerCroppedCropsFirst) {
    save(ring(), "pad.png");
    PictureCache cache(dir.path());
    // All three requests share profile and size, so only the prefix can keep them apart; the count
    // of 3 below proves that it is part of the cache key.
    const auto overlay = cache.get_scaled_profile_image(profile(), 40, 30, OVERLAY_PREFIX);
    const auto editor = cache.get_scaled_profile_image(profile(), 40, 30, EDITOR_PREFIX);
    const auto cropped = cache.get_scaled_profile_image(profile(), 40, 30, TRAINER_CROPPED_PREFIX);
    ASSERT_TRUE(overlay && editor && cropped);
    EXPECT_EQ(cache.image_count(), 3u);
    // Uncropped, the corner is the clear margin; cropped, the ring reaches the corner.
    EXPECT_EQ(overlay->toImage().pixelColor(0, 0).alpha(), 0);
    // The crop leaves the 30 x 22 ring, which is then stretched to 40 x 30. The corner is now
    // solid ring, while the clear middle spans roughly x 7 to 33 and y 7 to 23, so (20, 15) is
    // still transparent.
    EXPECT_GT(cropped->toImage().pixelColor(0, 0).alpha(), 200);
    EXPECT_EQ(cropped->toImage().pixelColor(20, 15).alpha(), 0);
}

TEST_F(PicturesTest, FailedPicturesAreNotStoredAndAppearOnceTheFileIsInPlace) {
    PictureCache cache(dir.path());
    EXPECT_FALSE(cache.profile_image_path(profile()).has_value());
    EXPECT_FALSE(cache.get_scaled_profile_image(profile(), 20, 15).has_value());
    EXPECT_EQ(cache.image_count(), 0u);

    // An empty image name names the asset folder: it exists but does not decode.
    EXPECT_EQ(cache.profile_image_path(profile("")), dir.path() / "");
    // A path that exists is no promise of a picture: the path lookup succeeds for the folder, and
    // the failure only shows when it is decoded.
    EXPECT_FALSE(cache.get_scaled_profile_image(profile(""), 20, 15).has_value());

    // The file arrives while the same cache lives on, without any clear, so the success further
    // down shows that the earlier miss was not remembered.
    save(ring(), "pad.png");
    EXPECT_EQ(cache.profile_image_path(profile()), dir / "pad.png");
    // Requests with an empty side fail even though the file is now good, and they leave no entry
    // behind.
    EXPECT_FALSE(cache.get_scaled_profile_image(profile(), 0, 15).has_value());
    EXPECT_FALSE(cache.get_scaled_profile_image(profile(), 20, 0).has_value());
    EXPECT_EQ(cache.image_count(), 0u);
    EXPECT_TRUE(cache.get_scaled_profile_image(profile(), 20, 15).has_value());
    EXPECT_EQ(cache.image_count(), 1u);
}

TEST_F(PicturesTest, CropBoxFailuresAreStoredUntilCleared) {
    test::write_file(dir / "pad.png", "not a picture");
    PictureCache cache(dir.path());
    EXPECT_FALSE(cache.profile_crop_box(profile()).has_value());
    EXPECT_FALSE(cache.get_scaled_profile_image(profile(), 10, 10).has_value());
    // The two kinds of result differ on failure: the missing crop box takes up an entry, the
    // missing picture does not.
    EXPECT_EQ(cache.crop_box_count(), 1u);
    EXPECT_EQ(cache.image_count(), 0u);

    save(ring(), "pad.png");
    EXPECT_FALSE(cache.profile_crop_box(profile()).has_value()) << "the stored absence";
    EXPECT_TRUE(cache.get_scaled_profile_image(profile(), 10, 10).has_value()) << "pictures are retried";
    // Clearing only the crop boxes is enough to have the box computed from the new file.
    cache.clear_crop_boxes();
    EXPECT_EQ(cache.profile_crop_box(profile()), (CropBox{5, 4, 35, 26}));
}

TEST_F(PicturesTest, AReplacedFileIsDecodedAgain) {
    const QImage red = make(8, 8, Qt::red, [](int, int) { return 255; });
    const QImage blue = make(9, 9, Qt::blue, [](int, int) { return 255; });
    save(red, "pad.png");
    PictureCache cache(dir.path());
    // A picture of one colour keeps that colour at any size, so a single inner pixel can be
    // compared exactly.
    EXPECT_EQ(cache.get_scaled_profile_image(profile(), 4, 4)->toImage().pixelColor(2, 2), QColor(Qt::red));
    save(blue, "pad.png");
    // The clear has to follow the save. It drops the decoded source along with the scaled
    // pictures, so the next request reads the new file.
    cache.clear();
    EXPECT_EQ(cache.get_scaled_profile_image(profile(), 4, 4)->toImage().pixelColor(2, 2), QColor(Qt::blue));
    // The counter runs on across clear(), so 2 means one decode for each version of the file.
    EXPECT_EQ(cache.sources().decode_count(), 2u);
}

}  // namespace
}  // namespace zorodiv
