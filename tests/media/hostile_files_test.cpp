// vips (through glib) must come before Qt: Qt defines "signals" as a macro.
#include <vips/vips8>

#include "media/animated_media.h"
#include "media/picture.h"
#include "media/picture_cache.h"
#include "support/gui_app.h"
#include "support/media_files.h"
#include "support/test_support.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zorodiv {
namespace {

using namespace test;

// Collects the warnings that mention `needle` while it lives.
class WarningsAbout {
public:
    // The needle is set before the handler is installed, as the handler may be called from then on
    // and reads it.
    explicit WarningsAbout(std::string needle) {
        needle_ = QString::fromStdString(std::move(needle));
        previous_ = qInstallMessageHandler(&WarningsAbout::handle);
    }
    // Puts back the handler that was active before, so messages reach their usual place again once
    // the object is gone.
    ~WarningsAbout() { qInstallMessageHandler(previous_); }
    // The list is static and outlives the object. A test that counts messages has to clear it
    // first, or it also counts those of earlier cases.
    static QStringList& seen() {
        static QStringList messages;
        return messages;
    }

private:
    // Qt takes a plain function pointer, so this has to be static and can only reach static data.
    // The severity is ignored, and messages without the needle are dropped, not passed on to the
    // previous handler.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (message.contains(needle_)) seen().append(message);
    }
    // Shared by all objects of the class, so only one should be alive at a time.
    static inline QString needle_;
    QtMessageHandler previous_;
};

class HostileFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gui_app();
        ensure_vips_started();
    }
    TempDir dir;
};

TEST(PictureBounds, SideAndAllFramesTogether) {
    struct Case {
        std::int64_t width, height, frames;
        bool refused;
    };
    // Two separate limits: a side of at most 8192, and at most 8192 * 8192 = 67,108,864 pixels
    // over all frames. 64 frames of 1024 x 1024 are exactly that many and pass, one more is
    // refused. 420 x 420 x 400 = 70,560,000 is refused although each frame is small, and 8193 x 1
    // is refused for its side alone.
    const Case cases[] = {
        {8192, 8192, 1, false}, {8193, 1, 1, true},    {1, 8193, 1, true},      {1024, 1024, 64, false},
        {1024, 1024, 65, true}, {420, 420, 400, true}, {30000, 30000, 1, true}, {384, 256, 36, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture_bounds_refusal(c.width, c.height, c.frames).has_value(), c.refused)
            << c.frames << " x " << c.width << "x" << c.height;
    }
}

TEST_F(HostileFilesTest, RefusedFromTheHeaderBeforeAnyPixelLikeAMissingFileAndLoggedOnce) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
    };
    using Writer = std::function<void(const std::filesystem::path&)>;
    // Returns a writer that runs later, in the loop. It captures by value because the parameters
    // are gone by then.
    const auto gif = [](QSize screen, QRect image, int frames) -> Writer {
        return [=](const auto& p) { write_file(p, make_declared_gif(screen, image, frames)); };
    };
    const auto still = [](int width, int height) -> Writer {  // PNG or JPEG by the name
        return [=](const auto& p) { solid(width, height, {1, 2, 3}).write_to_file(p.string().c_str()); };
    };
    // The cases break different limits. The 400 small frames are too many pixels together, the far
    // image reaches to 20016 on both axes, and the PNG and JPEG hold only 18,000 pixels but have a
    // side of 9000.
    const Case cases[] = {
        // Measured before the bound: the first took the program down (3.6 GB), the second held
        // it up for half a minute, the third for seconds and 287 MB.
        {"30000.gif", gif({30000, 30000}, {0, 0, 30000, 30000}, 1)},
        {"16000.gif", gif({16000, 16000}, {0, 0, 16000, 16000}, 1)},
        {"400-frames.gif", gif({420, 420}, {0, 0, 420, 420}, 400)},
        // A small screen with an image far outside it: decoders grow their canvas to it.
        {"far-image.gif", gif({16, 16}, {20000, 20000, 16, 16}, 1)},
        {"wide.png", still(9000, 2)},
        {"tall.jpg", still(2, 9000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        c.write(path);
        // The file name is the needle, so a refusal counts only if its message names the file.
        WarningsAbout warnings(c.name);
        WarningsAbout::seen().clear();
        // The counters run on for the whole process, so only the difference across this case says
        // anything.
        const PictureReadCounts before = picture_read_counts();

        // Every way in gives what a missing file gives: no frames, no picture.
        EXPECT_TRUE(
            decode_media_images(path, ROW_MEDIA_SIZE, ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Composed).empty());
        EXPECT_TRUE(decode_media_images(path, {388, 158}, PREVIEW_MIN_DELAY_MS, MediaLayout::Fitted).empty());
        EXPECT_FALSE(decode_picture(path).has_value());
        // The cache looks in the same directory, so the profile's image name leads to the file
        // that was refused above.
        PictureCache cache(dir.path());
        Profile profile;
        profile.key = "pad";
        profile.image_name = c.name;
        EXPECT_FALSE(cache.get_scaled_profile_image(profile, 385, 257).has_value());
        // Asked again on purpose: a second header read or a second message would show in the
        // counts below.
        EXPECT_FALSE(cache.get_scaled_profile_image(profile, 385, 257).has_value());
        EXPECT_FALSE(cache.profile_crop_box(profile).has_value());

        const PictureReadCounts after = picture_read_counts();
        EXPECT_EQ(after.decodes, before.decodes) << "no pixel was decoded";
        EXPECT_EQ(after.headers, before.headers + 1) << "the header was read once, later asks remember it";
        // Six requests were made above, through different functions, sizes and layouts, and they
        // must share a single message.
        EXPECT_EQ(WarningsAbout::seen().size(), 1) << WarningsAbout::seen().join("\n").toStdString();
    }
}

TEST_F(HostileFilesTest, AReplacedFileIsLookedAtAgain) {
    const auto path = dir / "move.gif";
    write_file(path, make_declared_gif({30000, 30000}, {0, 0, 30000, 30000}, 1));
    // This first request makes the refusal known for the path. Without it the second half of the
    // test would prove nothing.
    EXPECT_TRUE(decode_media_images(path, ROW_MEDIA_SIZE, 60, MediaLayout::Composed).empty());
    write_file(path, make_gif(40, 20, {{0, 5}, {1, 5}}));
    // What is remembered must belong to the file's content and not just to its path, or a user who
    // replaces a refused picture would go on seeing nothing.
    EXPECT_EQ(decode_media_images(path, ROW_MEDIA_SIZE, 60, MediaLayout::Composed).frames.size(), 2U);
}

TEST_F(HostileFilesTest, AtTheBoundIsDecodedOnePixelMoreIsNot) {
    write_file(dir / "edge.gif", make_gif(8192, 2, {{0, 5}, {1, 5}}));
    const MediaImages media = decode_media_images(dir / "edge.gif", ROW_MEDIA_SIZE, 60, MediaLayout::Fitted);
    ASSERT_EQ(media.frames.size(), 2U);
    // Scaled by 164 / 8192 = 0.02 the height would be 0.04, so this also covers the rule that a
    // side never falls below 1.
    EXPECT_EQ(media.frames[1].size(), QSize(164, 1));
    // Palette entry 1 is green, so the second frame is really the second one. Row 0 is the only
    // row there is.
    EXPECT_EQ(rgba_at(media.frames[1], 80, 0), (std::array<int, 4>{0, 255, 0, 255}));

    // One pixel wider and otherwise the same, so the side limit alone makes the difference.
    write_file(dir / "over.gif", make_gif(8193, 2, {{0, 5}, {1, 5}}));
    EXPECT_TRUE(decode_media_images(dir / "over.gif", ROW_MEDIA_SIZE, 60, MediaLayout::Fitted).empty());
}

TEST_F(HostileFilesTest, TruncatedGifGivesTheFramesThatArrivedWhole) {
    // Three 40 x 20 frames of red, green and blue (about 450 bytes of image data each).
    const std::string gif = make_gif(40, 20, {{0, 5}, {1, 6}, {2, 7}});
    struct Case {
        const char* name;
        std::size_t length;
        std::vector<int> colours;  // palette index of each frame
    };
    // The last byte is the trailer, and losing it costs no frame. Half the length falls in the
    // middle of the second of three frames of equal size. Ten bytes are fewer than the 13 that the
    // GIF signature and screen descriptor take.
    const Case cases[] = {
        {"no trailer", gif.size() - 1, {0, 1, 2}},
        {"cut inside the third frame", gif.size() - 40, {0, 1}},
        {"cut inside the second frame", gif.size() / 2, {0}},
        {"cut inside the first frame", 100, {}},
        {"cut inside the header", 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "cut.gif", gif.substr(0, c.length));
        const MediaImages media =
            decode_media_images(dir / "cut.gif", ROW_MEDIA_SIZE, PREVIEW_MIN_DELAY_MS, MediaLayout::Fitted);
        ASSERT_EQ(media.frames.size(), c.colours.size());
        for (std::size_t i = 0; i < c.colours.size(); ++i) {
            // Gives 50, 60 and 70 ms, all above the preview minimum and so unchanged.
            EXPECT_EQ(media.delays[i], 50 + 10 * static_cast<int>(i));
            const auto& rgb = PALETTE[static_cast<std::size_t>(c.colours[i])];
            // Every pixel, so a frame filled up with what the decoder had would show.
            for (int y = 0; y < media.frames[i].height(); ++y) {
                for (int x = 0; x < media.frames[i].width(); ++x) {
                    ASSERT_EQ(rgba_at(media.frames[i], x, y),
                              (std::array<int, 4>{rgb[0], rgb[1], rgb[2], 255}))
                        << "frame " << i << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(HostileFilesTest, AFrameThatWillNotDecodeEndsTheAnimationBeforeIt) {
    // Three frames of equal length; the second one's image data is garbage.
    std::string gif = make_gif(40, 20, {{0, 5}, {1, 5}, {2, 5}});
    // 25 bytes come before the first frame: 13 of signature and screen descriptor and 12 for a
    // palette of four colours. The 1 is the trailer. Changing the palette size of the test GIFs
    // would shift this.
    const std::size_t frame_bytes = (gif.size() - 1 - 25) / 3;
    // The second frame begins at 25 + frame_bytes. The first 40 bytes of it are kept so that its
    // control block and descriptor stay readable; the 200 bytes after them are overwritten in
    // place, so the third frame does not move.
    for (std::size_t i = 25 + frame_bytes + 40; i < 25 + frame_bytes + 240; ++i) gif[i] = '\xFF';
    write_file(dir / "broken.gif", gif);
    const MediaImages media = decode_media_images(dir / "broken.gif", {40, 20}, 60, MediaLayout::Fitted);
    // The third frame is intact but must not be returned, as playing on past a gap would show a
    // wrong sequence.
    ASSERT_EQ(media.frames.size(), 1U);
    // The stated 50 ms raised to the minimum of 60 passed in.
    EXPECT_EQ(media.delays, std::vector<int>{60});
    EXPECT_EQ(rgba_at(media.frames[0], 20, 10), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(HostileFilesTest, TruncatedGifWrittenByVipsToo) {
    // Real LZW data: cut at every point inside the second frame, and the first alone remains.
    save_vips_gif(dir / "whole.gif", 64, 48, {{255, 0, 0}, {0, 0, 255}}, {100, 100});
    const std::string bytes = read_file(dir / "whole.gif");
    std::size_t cuts = 0;
    // Starts beyond the 13 bytes of the header, so a layout is expected at every length tried.
    for (std::size_t length = 20; length < bytes.size(); ++length) {
        const auto layout = gif_layout(bytes.substr(0, length));
        ASSERT_TRUE(layout.has_value());
        // Two frames but only one delay means that the second frame has begun and is not complete.
        // Of those lengths only multiples of 7 are decoded, which keeps the test short.
        if (layout->frames != 2 || layout->delays.size() != 1 || length % 7 != 0) continue;
        ++cuts;
        write_file(dir / "cut.gif", bytes.substr(0, length));
        const MediaImages media = decode_media_images(dir / "cut.gif", {64, 48}, 60, MediaLayout::Fitted);
        ASSERT_EQ(media.frames.size(), 1U) << "cut at " << length;
        // The last pixel of the picture, so the first frame must have been decoded to its end.
        EXPECT_EQ(rgba_at(media.frames[0], 63, 47), (std::array<int, 4>{255, 0, 0, 255}));
    }
    // Without this the test would pass even if the condition above had skipped every length.
    EXPECT_GT(cuts, 0U);
}

TEST_F(HostileFilesTest, DecodesOnWorkerThreadsAlikeToTheGuiThread) {
    // Trainer media are decoded off the GUI thread, several files at once.
    const auto gif = source_dir() / "assets" / "trainer-media" / "mk2-subzero-fatality.gif";
    const MediaImages here = decode_media_images(gif, ROW_MEDIA_SIZE, 60, MediaLayout::Composed);
    ASSERT_EQ(here.frames.size(), 36U);
    // Sized before the threads start, so the elements stay where they are and each thread writes
    // to its own one without a lock.
    std::vector<MediaImages> results(3);
    std::vector<std::thread> threads;
    for (MediaImages& result : results) {
        threads.emplace_back(
            [&] { result = decode_media_images(gif, ROW_MEDIA_SIZE, 60, MediaLayout::Composed); });
    }
    // Joining makes the results complete and visible to this thread. A std::thread destroyed
    // before it is joined would end the program.
    for (std::thread& thread : threads) thread.join();
    for (const MediaImages& result : results) {
        ASSERT_EQ(result.frames.size(), here.frames.size());
        EXPECT_EQ(result.delays, here.delays);
        for (std::size_t i = 0; i < here.frames.size(); ++i) {
            // QImage compares size and pixels, so this asks for identical pictures and not merely
            // for the same number of frames.
            EXPECT_EQ(result.frames[i], here.frames[i]) << "frame " << i;
        }
    }
}

}  // namespace
}  // namespace zorodiv
