// The boot screen window: its layout on screen, the filling bar, the fade and the callback.
#include "ui/boot_screen.h"

#include "support/gui_app.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <map>

namespace zorodiv {
namespace {

using test::pixel_hex;

// A made-up boot picture: a gradient with a white frame, so its placement is visible.
void write_picture(const std::filesystem::path& path, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0.0, QColor("#3a1060"));
    gradient.setColorAt(1.0, QColor("#0a6070"));
    painter.fillRect(image.rect(), gradient);
    // Half of the 6 wide pen falls on each side of its path, so insetting the rectangle by 3 keeps
    // the whole frame within the image.
    painter.setPen(QPen(Qt::white, 6));
    painter.drawRect(image.rect().adjusted(3, 3, -3, -3));
    painter.end();
    // ASSERT needs a function returning void, and a failure here leaves only this helper; the
    // calling test runs on.
    ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
}

// Runs the event loop until `done` holds or the time is up.
bool run_until(const std::function<bool()>& done, int timeout_ms) {
    // Spins short event loops of 10 ms each, so the boot's own timers fire in between, and looks
    // at the condition after each slice. A condition that never holds turns the call into a plain
    // wait of timeout_ms.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeout_ms) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Asked once more, so a condition met in the very last slice still counts as success.
    return done();
}

// Gives each test its own temporary directory as the assets folder, so a picture exists only if
// that test wrote one. The GUI application is set up once, ahead of the first test, because
// widgets can't be made without it.
class BootScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::gui_app(); }

    // Text items of the splash canvas by text, with their anchor points.
    std::map<QString, QPointF> texts(const BootScreen& boot) const {
        // Keyed by the text, so two items with the same words collapse into one entry and the
        // later one in stacking order wins. A count of entries is therefore not a count of items.
        std::map<QString, QPointF> result;
        Canvas* canvas = boot.boot_canvas();
        for (ItemId id : canvas->all_items()) {
            if (!canvas->text(id).isEmpty()) result[canvas->text(id)] = canvas->coords(id).at(0);
        }
        return result;
    }

    test::TempDir assets_;
};

TEST_F(BootScreenTest, WithoutPictureShowsTheNameAndTheBarInA960x552Splash) {
    BootScreen boot(assets_.path());
    // The duration of 0 stands for the default one, which the check below expects to be 3800 ms.
    boot.play_boot_sequence([] {}, "", 0);
    QWidget* window = boot.boot_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(boot.boot_image_name(), BOOT_IMAGE_NAME);
    EXPECT_EQ(boot.boot_duration_ms(), 3800);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->size(), QSize(960, 552));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto [left, top] = boot::splash_position(screen.width(), screen.height(), 960, 552);
    // splash_position knows only the screen's size, so the screen's own origin is added; it need
    // not be 0,0 when several monitors are joined.
    EXPECT_EQ(window->pos(), QPoint(screen.left() + left, screen.top() + top));

    const auto shown = texts(boot);
    ASSERT_EQ(shown.size(), 3u);
    // Texts are centred at 960 / 2 = 480. The name lies in the 420 high upper part, the other two
    // in the footer below it, 36 and 70 under its top.
    EXPECT_EQ(shown.at("ZORODIV"), QPointF(480, 246));
    EXPECT_EQ(shown.at("LOADING ZORODIV..."), QPointF(480, 456));
    EXPECT_EQ(shown.at("by Vidave"), QPointF(480, 490));  // the footer one is the later item

    ASSERT_EQ(boot.boot_segments().size(), 28u);
    // The same numbers that loading_bar(960, 552) gives, so the window really uses that geometry.
    EXPECT_EQ(boot.boot_segment_y(), std::make_pair(515.0, 529.0));
    EXPECT_DOUBLE_EQ(boot.boot_segment_slots().front().left, 94.0);
    EXPECT_DOUBLE_EQ(boot.boot_segment_slots().back().right, 866.0);
    // Every fill starts empty (zero width).
    for (ItemId id : boot.boot_segments()) {
        // The first corner is the left top one and the second the right bottom one; equal x means
        // nothing is lit.
        const auto corners = boot.boot_canvas()->coords(id);
        EXPECT_DOUBLE_EQ(corners.at(0).x(), corners.at(1).x());
    }
}

TEST_F(BootScreenTest, PicturesAreFittedIntoTheWidthAndCappedInHeight) {
    const struct {
        int w, h;
        QSize window;
        QRectF picture;
    } cases[] = {
        {1920, 1080, {960, 680}, {0, 8, 960, 540}},
        {1536, 1024, {960, 700}, {60, 8, 840, 560}},
        {600, 600, {960, 700}, {200, 8, 560, 560}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        // Each case overwrites the same file, and it must be there before the boot plays. The
        // checks also fail if a boot shows the picture of the case before.
        write_picture(assets_ / BOOT_IMAGE_NAME, c.w, c.h);
        BootScreen boot(assets_.path());
        boot.play_boot_sequence({}, BOOT_IMAGE_NAME, 3800);
        ASSERT_NE(boot.boot_window(), nullptr);
        EXPECT_EQ(boot.boot_window()->size(), c.window);
        // The kept image has the drawn size, not the size of the file: 600x600 comes out as
        // 560x560.
        EXPECT_EQ(boot.boot_image().size(), c.picture.size().toSize());
        // Items are listed from the bottom up, so the first one is the picture, with the bar and
        // the texts drawn over it.
        const ItemId picture = boot.boot_canvas()->all_items().front();
        EXPECT_EQ(boot.boot_canvas()->bbox(picture), c.picture);
        // A picture takes the place of the drawn name.
        EXPECT_FALSE(texts(boot).contains("ZORODIV"));
    }
}

// A picture prepared on a worker thread before the boot gives the very splash that reading it
// at the boot gives; a boot of another picture reads its own; a missing or broken prepared
// picture gives the text splash.
TEST_F(BootScreenTest, PreparedPictureGivesTheSameSplashAsReadingItAtTheBoot) {
    // Plays one boot, with or without preparing a picture first, and hands back the window size
    // and the pixels as copies, since the BootScreen and its window are gone when the lambda
    // returns.
    const auto splash = [&](bool prepare, const std::string& prepared, const std::string& shown) {
        BootScreen boot(assets_.path());
        if (prepare) prepare_boot_picture(assets_ / prepared);
        boot.play_boot_sequence({}, shown, 3800);
        return std::pair(boot.boot_window()->size(), boot.boot_image().toImage());
    };
    // Written once before the loop, because the loop removes and rewrites only the start-up
    // picture.
    write_picture(assets_ / TRAINER_BOOT_IMAGE_NAME, 600, 600);
    const struct {
        const char* name;
        const char* content;  // nullptr: a 1920 x 1080 picture; "": no file
        QSize window;
    } cases[] = {{"picture", nullptr, {960, 680}}, {"missing", "", {960, 552}}, {"broken", "x", {960, 552}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left; otherwise "missing" would still find the picture of
        // the first case. Removing a file that isn't there does no harm.
        std::filesystem::remove(assets_ / BOOT_IMAGE_NAME);
        if (c.content == nullptr) {
            // The null test has to come before the one that reads through the pointer.
            write_picture(assets_ / BOOT_IMAGE_NAME, 1920, 1080);
        } else if (*c.content != 0) {
            test::write_file(assets_ / BOOT_IMAGE_NAME, c.content);
        }
        const auto read_at_boot = splash(false, "", BOOT_IMAGE_NAME);
        const auto prepared = splash(true, BOOT_IMAGE_NAME, BOOT_IMAGE_NAME);
        // The fixed size guards against both ways being wrong alike; the next two checks then
        // compare the two ways with each other, down to the pixels.
        EXPECT_EQ(prepared.first, c.window);
        EXPECT_EQ(prepared.first, read_at_boot.first);
        EXPECT_EQ(prepared.second, read_at_boot.second);
        // Prepared for the start-up boot, but the trainer's boot comes: its own picture.
        EXPECT_EQ(splash(true, BOOT_IMAGE_NAME, TRAINER_BOOT_IMAGE_NAME).first, QSize(960, 700));
    }
}

TEST_F(BootScreenTest, UnreadablePictureFallsBackToTheTextSplash) {
    // The file exists but can't be decoded, which has to end like having no picture at all.
    test::write_file(assets_ / BOOT_IMAGE_NAME, "not a picture");
    BootScreen boot(assets_.path());
    boot.play_boot_sequence({}, BOOT_IMAGE_NAME, 0);
    EXPECT_EQ(boot.boot_window()->size(), QSize(960, 552));
    EXPECT_TRUE(texts(boot).contains("ZORODIV"));
}

TEST_F(BootScreenTest, LoadingLineNamesTheTrainerOnlyForTheTrainerPicture) {
    BootScreen boot(assets_.path());
    // No picture file is written in this test, so the loading line goes by the requested name and
    // not by what could be read.
    boot.play_boot_sequence({}, TRAINER_BOOT_IMAGE_NAME, 7000);
    EXPECT_TRUE(texts(boot).contains("LOADING SPECIAL MOVE TRAINER..."));
    // Played on the same object while the first boot is still running, so the texts read
    // afterwards belong to the second splash.
    boot.play_boot_sequence({}, "something-else.png", 7000);
    EXPECT_TRUE(texts(boot).contains("LOADING ZORODIV..."));
}

TEST_F(BootScreenTest, FillingStepsLightSegmentsInRampColours) {
    BootScreen boot(assets_.path());
    boot.play_boot_sequence({}, "", 3800);
    // Driven by hand, without running the event loop, so no armed timer interferes.
    for (int i = 0; i < 34; ++i) boot.animate_boot_screen();
    // Exactly the 34 calls made here: playing the sequence doesn't take a step by itself.
    EXPECT_EQ(boot.boot_progress(), 34);

    Canvas& canvas = *boot.boot_canvas();
    const auto [top, bottom] = boot.boot_segment_y();
    const auto& segs = boot.boot_segment_slots();
    const double width = segs[0].right - segs[0].left;
    // Width of the lit part of one segment, from its two corners.
    const auto lit_width = [&](int i) {
        const auto c = canvas.coords(boot.boot_segments()[i]);
        return c.at(1).x() - c.at(0).x();
    };
    EXPECT_NEAR(lit_width(12), width, 1e-9);
    // 34 of 135 steps light 13.21 segments: number 12 is full, number 13 has 0.21 of its width and
    // number 14 has none.
    EXPECT_NEAR(lit_width(13), (boot::lit_segments(34, 135) - 13) * width, 1e-9);
    EXPECT_NEAR(lit_width(13) / width, 0.21, 0.005);
    EXPECT_DOUBLE_EQ(lit_width(14), 0.0);

    const QImage image = test::grab_image(canvas);
    test::save_shot(image, QStringLiteral("boot-mid-fill.png"));
    // The middle row, (515 + 529) / 2 = 522, keeps the samples clear of the segments' upper and
    // lower edges.
    const int y = int((top + bottom) / 2);
    EXPECT_EQ(pixel_hex(image, int((segs[0].left + segs[0].right) / 2), y), "#2476ff");
    EXPECT_EQ(pixel_hex(image, int((segs[12].left + segs[12].right) / 2), y),
              QString::fromStdString(boot::ramp_color(12)));
    // Segment 20 is still unlit, so its slot shows the dark base colour.
    EXPECT_EQ(pixel_hex(image, int((segs[20].left + segs[20].right) / 2), y), "#140a20");
}

TEST_F(BootScreenTest, WholeBootFadesOutThenRunsTheCallbackOnce) {
    BootScreen boot(assets_.path());
    int calls = 0;
    double opacity_at_call = -1.0;
    bool window_gone_at_call = false;
    boot.play_boot_sequence(
        [&] {
            // The state is recorded inside the callback, because the order is what counts: the
            // fade is done and the window already given up when the callback runs.
            ++calls;
            opacity_at_call = boot.boot_opacity();
            window_gone_at_call = boot.boot_window() == nullptr;
        },
        "", 1000);
    // boot_window() is null by the time of the callback, so the widget needs a watcher of its own,
    // one that turns null when the widget is destroyed.
    QPointer<QWidget> window = boot.boot_window();
    ASSERT_TRUE(run_until([&] { return calls > 0; }, 15000));
    EXPECT_EQ(boot.boot_progress(), 80);  // 1000 ms still takes the minimum 80 steps
    EXPECT_EQ(opacity_at_call, 0.0);
    EXPECT_TRUE(window_gone_at_call);
    // The callback is let go once used, so whatever it captured isn't held any longer.
    EXPECT_FALSE(boot.has_boot_callback());
    // The widget may outlive the callback by a few events, so the loop runs on until it is gone.
    run_until([&] { return window.isNull(); }, 1000);
    EXPECT_TRUE(window.isNull());  // the splash is destroyed, not just hidden
    // Waits a little longer, so that a second call would have time to show up.
    run_until([] { return false; }, 300);
    EXPECT_EQ(calls, 1);
}

TEST_F(BootScreenTest, ChainStopsSilentlyWhenTheSplashIsDestroyed) {
    BootScreen boot(assets_.path());
    int calls = 0;
    boot.play_boot_sequence([&] { ++calls; }, "", 1000);
    run_until([&] { return boot.boot_progress() >= 3; }, 3000);
    // Deletes the window in the middle of the fill, with the next step already armed. The boot
    // must notice this by itself and drop both window and canvas.
    delete boot.boot_window();
    EXPECT_EQ(boot.boot_window(), nullptr);
    EXPECT_EQ(boot.boot_canvas(), nullptr);
    // Taken after the deletion; the wait that follows would reveal a timer that still counts.
    const int progress = boot.boot_progress();
    run_until([] { return false; }, 400);
    EXPECT_EQ(boot.boot_progress(), progress);
    EXPECT_EQ(calls, 0);
    // Steps called by hand after that do nothing either.
    boot.animate_boot_screen();
    // Step 18 is the one that ends a fade, so even the last step mustn't run the callback once the
    // window is gone.
    boot.fade_boot_screen(18);
    EXPECT_EQ(boot.boot_progress(), progress);
    EXPECT_EQ(calls, 0);
}

TEST_F(BootScreenTest, SplashGoesWithItsOwnerWindow) {
    auto owner = std::make_unique<QWidget>();
    BootScreen boot(assets_.path(), owner.get());
    int calls = 0;
    boot.play_boot_sequence([&] { ++calls; }, "", 1000);
    EXPECT_FALSE(owner->isVisible());  // the owner stays hidden
    EXPECT_TRUE(boot.boot_window()->isVisible());
    // Destroys the owner while the boot is playing and its BootScreen lives on; the splash goes
    // with it and the callback is never run.
    owner.reset();
    EXPECT_EQ(boot.boot_window(), nullptr);
    run_until([] { return false; }, 300);
    EXPECT_EQ(calls, 0);
}

TEST_F(BootScreenTest, NewBootReplacesOneStillPlaying) {
    BootScreen boot(assets_.path());
    int first = 0;
    int second = 0;
    boot.play_boot_sequence([&] { ++first; }, "", 1000);
    run_until([&] { return boot.boot_progress() >= 5; }, 3000);
    QPointer<QWidget> old_window = boot.boot_window();
    boot.play_boot_sequence([&] { ++second; }, TRAINER_BOOT_IMAGE_NAME, 1000);
    // The new boot counts from the start, and the first callback is dropped, not run early.
    EXPECT_EQ(boot.boot_progress(), 0);
    EXPECT_NE(boot.boot_window(), old_window.data());
    ASSERT_TRUE(run_until([&] { return second > 0; }, 15000));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // If the old chain of timers were still alive, its steps would add to the same counter and the
    // total would not be exactly 80.
    EXPECT_EQ(boot.boot_progress(), 80);  // only one chain counted steps
    EXPECT_TRUE(old_window.isNull());
}

TEST_F(BootScreenTest, DestroyingTheBootScreenMidBootIsSafe) {
    // Declared outside the inner block because the callback refers to it: a late call would then
    // be counted instead of writing to a dead variable.
    int calls = 0;
    {
        BootScreen boot(assets_.path());
        boot.play_boot_sequence([&] { ++calls; }, "", 1000);
        run_until([&] { return boot.boot_progress() >= 2; }, 3000);
    }
    // The boot was destroyed with a step pending; this wait is when a leftover timer would fire.
    run_until([] { return false; }, 300);
    EXPECT_EQ(calls, 0);
}

// Not a check: the shipped boot pictures on a 1920x1080 screen, mid-fill, to be looked at.
TEST_F(BootScreenTest, ShotsOfTheShippedSplashesOnScreen) {
    if (qEnvironmentVariableIsEmpty("ZORODIV_SHOT_DIR")) GTEST_SKIP() << "ZORODIV_SHOT_DIR not set";
    for (const char* name : {BOOT_IMAGE_NAME, TRAINER_BOOT_IMAGE_NAME}) {
        // Uses the real assets of the source tree in place of the temporary folder.
        BootScreen boot(test::source_dir() / "assets");
        boot.play_boot_sequence({}, name, name == BOOT_IMAGE_NAME ? 3800 : 7000);
        run_until([&] { return boot.boot_progress() >= 40; }, 5000);
        // Window 0 stands for the whole screen, so the shot shows the splash in its place on the
        // desktop.
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        test::save_shot(screen.toImage(), QStringLiteral("screen-%1").arg(QLatin1String(name)));
    }
}

}  // namespace
}  // namespace zorodiv
