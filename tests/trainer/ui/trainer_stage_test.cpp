// The preview stage and the feed strip, drawn on real canvases and checked in their pixels; the
// window's shake and hold on a real top-level window.
// vips (through glib) must come before Qt: Qt defines "signals" as a macro.
#include <vips/vips8>

#include "trainer/ui/trainer_stage.h"

#include "input/input_interpreter.h"
#include "input/joystick_manager.h"
#include "model/settings.h"
#include "support/gui_app.h"
#include "support/media_files.h"
#include "support/media_listener.h"
#include "support/pad_rounds.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"
#include "trainer/library.h"
#include "trainer/trainer_media.h"
#include "trainer/training_session.h"
#include "ui/palette.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QWidget>

#include <memory>

namespace zorodiv {
namespace {

using test::count_colour;
using test::pixel_hex;

constexpr const char* STAGE_BG = "#090d18";

QPixmap solid_pixmap(int w, int h, const char* colour) {
    QPixmap pixmap(w, h);
    pixmap.fill(QColor(colour));
    return pixmap;
}

class StageCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::gui_app();
        preview = std::make_unique<Canvas>();
        preview->set_size(stage::PREVIEW_SIZE.width, stage::PREVIEW_SIZE.height);
        preview->set_background(QColor(STAGE_BG));
        feed = std::make_unique<Canvas>();
        feed->set_size(stage::FEED_SIZE.width, stage::FEED_SIZE.height);
        feed->set_background(QColor(STAGE_BG));
        stage = std::make_unique<TrainerStage>(preview.get(), feed.get());
        red_green = {{solid_pixmap(40, 30, "#ff0000"), solid_pixmap(40, 30, "#00ff00")}, {100, 300}};
        blue_white = {{solid_pixmap(40, 30, "#0000ff"), solid_pixmap(40, 30, "#ffffff")}, {50, 50}};
    }

    StageView gallery_view() const {
        StageView view;
        view.game = "Street Fighter 2";
        view.character = "Ryu / Ken";
        view.move = "Hadouken";
        view.accent = QColor("#38c8ff");
        view.accent_2 = QColor("#7a5cff");
        view.now = 1000.0;
        view.gallery = {{"Hadouken", &red_green}, {"Shoryuken", &blue_white}, {"Hurricane Kick", nullptr}};
        return view;
    }

    QImage shot(const StageView& view) {
        stage->draw(view);
        return preview->snapshot();
    }

    // Red for 100 ms, then green for 300 ms; blue for 50 ms, then white for 50 ms.
    AnimatedMedia red_green;
    AnimatedMedia blue_white;
    std::unique_ptr<Canvas> preview;
    std::unique_ptr<Canvas> feed;
    std::unique_ptr<TrainerStage> stage;
};

TEST_F(StageCanvasTest, ScanLinesSweepLineAndProgressBarInTheirRows) {
    StageView view = gallery_view();
    view.anim_tick = 60;
    view.progress_ratio = 0.75;
    QImage image = shot(view);
    // Scan lines every 28 rows; the rows between show the background.
    EXPECT_EQ(pixel_hex(image, 5, 28), "#121a2d");
    EXPECT_EQ(pixel_hex(image, 5, 224), "#121a2d");
    EXPECT_EQ(pixel_hex(image, 5, 29), STAGE_BG);
    // The sweep line at x 230 from y 42 down to 214, in the second accent.
    EXPECT_EQ(pixel_hex(image, 230, 200), "#7a5cff");
    EXPECT_EQ(pixel_hex(image, 230, 44), "#7a5cff");
    EXPECT_EQ(pixel_hex(image, 229, 200), STAGE_BG);
    EXPECT_EQ(pixel_hex(image, 230, 40), STAGE_BG);
    // Three of four tokens: a 309-pixel bar from x 24, the track beyond.
    EXPECT_EQ(pixel_hex(image, 24, 227), "#38c8ff");
    EXPECT_EQ(pixel_hex(image, 332, 227), "#38c8ff");
    EXPECT_EQ(pixel_hex(image, 334, 227), "#10192b");

    view.anim_tick = 120;  // a new crossing starts at the left
    view.progress_ratio = 0.0;
    image = shot(view);
    EXPECT_EQ(pixel_hex(image, 24, 200), "#7a5cff");
    EXPECT_EQ(pixel_hex(image, 230, 200), STAGE_BG);
    EXPECT_EQ(pixel_hex(image, 24, 227), "#10192b") << "no bar at ratio 0";
}

TEST_F(StageCanvasTest, GalleryTilesAdvanceByTheirOwnDelaysOnTheWallClock) {
    StageView view = gallery_view();
    const auto tiles = stage::gallery_slots(stage::PREVIEW_SIZE.width);
    const stage::Point first = stage::gallery_media_centre(tiles[0]);
    const stage::Point second = stage::gallery_media_centre(tiles[1]);
    struct Case {
        int ms;  // after a moment at which both loops begin
        const char* first;
        const char* second;
    };
    // The loop of the first tile is 400 ms (red 100, green 300), of the second 100 ms (blue 50,
    // white 50).
    for (const Case c :
         {Case{0, "#ff0000", "#0000ff"}, Case{49, "#ff0000", "#0000ff"}, Case{50, "#ff0000", "#ffffff"},
          Case{99, "#ff0000", "#ffffff"}, Case{100, "#00ff00", "#0000ff"}, Case{399, "#00ff00", "#ffffff"},
          Case{400, "#ff0000", "#0000ff"}}) {
        view.now = (1'000'000 + c.ms + 0.5) / 1000.0;
        const QImage image = shot(view);
        EXPECT_EQ(pixel_hex(image, first.x, first.y), c.first) << c.ms;
        EXPECT_EQ(pixel_hex(image, second.x, second.y), c.second) << c.ms;
    }
    // The third move has no media: its tile shows only its frame, the inside stays the tile fill.
    const QImage image = shot(view);
    const stage::Point third = stage::gallery_media_centre(tiles[2]);
    EXPECT_EQ(pixel_hex(image, third.x, third.y), "#0f1626");
    EXPECT_EQ(pixel_hex(image, tiles[2].x1, 100), "#7a5cff") << "tile outline in the second accent";
    EXPECT_EQ(pixel_hex(image, tiles[2].x1 + 3, 100), "#38c8ff") << "inner outline in the first accent";
    EXPECT_EQ(stage->build_count(), 1) << "the frames change in place";
}

TEST_F(StageCanvasTest, ShortTableLeavesTheThirdTileEmpty) {
    StageView view = gallery_view();
    view.gallery.pop_back();
    const QImage image = shot(view);
    const auto tiles = stage::gallery_slots(stage::PREVIEW_SIZE.width);
    EXPECT_EQ(pixel_hex(image, tiles[1].x1 + 1, 100), "#0f1626");
    EXPECT_EQ(pixel_hex(image, tiles[2].x1 + 1, 100), STAGE_BG);
}

TEST_F(StageCanvasTest, FeedStripLineShowsOnlyLateInEachCrossing) {
    StageView view = gallery_view();
    view.anim_tick = 100;  // y = 74 + int(-74 * 100 / 120) = 13
    stage->draw(view);
    QImage strip = feed->snapshot();
    EXPECT_EQ(pixel_hex(strip, 250, 13), "#7a5cff");
    EXPECT_EQ(pixel_hex(strip, 10, 13), STAGE_BG) << "the line keeps 18 pixels from the ends";
    view.anim_tick = 10;  // below the strip
    stage->draw(view);
    strip = feed->snapshot();
    EXPECT_EQ(count_colour(strip, QRect(250, 0, 1, 36), "#7a5cff"), 0);
}

TEST_F(StageCanvasTest, CompletionFlashOverTheGallery) {
    StageView view = gallery_view();
    view.complete_until = view.now + 1.4;
    view.popup_text = "TRAINING COMPLETE";
    QImage image = shot(view);
    // Green background under a 25 % green stipple: one pixel in four of a clear block.
    EXPECT_EQ(count_colour(image, QRect(4, 236, 4, 4), "#45ff6a"), 4);
    EXPECT_EQ(count_colour(image, QRect(4, 236, 4, 4), "#0f2f17"), 12);
    EXPECT_GT(count_colour(image, QRect(150, 24, 160, 20), "#eaffef"), 50) << "the popup text is drawn";
    EXPECT_EQ(count_colour(image, QRect(24, 14, 200, 16), "#7a5cff"), 0) << "in place of the header";

    view.now += 1.5;  // the flash is over
    image = shot(view);
    EXPECT_EQ(count_colour(image, QRect(4, 236, 4, 4), STAGE_BG), 16);
    EXPECT_EQ(count_colour(image, QRect(150, 24, 160, 20), "#eaffef"), 0);
    EXPECT_GT(count_colour(image, QRect(24, 14, 200, 16), "#7a5cff"), 50) << "the header is back";
    EXPECT_EQ(stage->build_count(), 1);
}

TEST_F(StageCanvasTest, ItemsAreBuiltOncePerLook) {
    StageView view = gallery_view();
    stage->draw(view);
    const std::size_t items = stage->item_count();
    for (int tick = 0; tick < 300; ++tick) {
        view.anim_tick = tick;
        view.now += 0.016;
        view.progress_ratio = (tick % 4) / 4.0;
        view.training_active = tick % 50 < 25;
        view.complete_until = tick % 70 < 10 ? view.now + 1 : 0;
        stage->draw(view);
    }
    EXPECT_EQ(stage->build_count(), 1);
    EXPECT_EQ(stage->item_count(), items);

    view.move = "Shoryuken";  // another move, other colours
    view.accent = QColor("#ff765a");
    stage->draw(view);
    EXPECT_EQ(stage->build_count(), 2);

    preview->delete_all();  // someone emptied the canvas
    stage->draw(view);
    EXPECT_EQ(stage->build_count(), 3);
    EXPECT_EQ(stage->item_count(), items);
}

TEST_F(StageCanvasTest, StretchedCanvasShowsTheStageCentredAndFilled) {
    preview->set_resizable(true, stage::PREVIEW_SIZE.width, stage::PREVIEW_SIZE.height);
    feed->set_resizable(true, stage::FEED_SIZE.width, stage::FEED_SIZE.height);
    preview->show();
    feed->show();
    preview->resize(800, 306);  // 170 and 28 to spare on each side
    feed->resize(600, 36);
    QCoreApplication::processEvents();
    ASSERT_EQ(preview->width(), 800);
    StageView view = gallery_view();
    view.anim_tick = 60;
    QImage image = shot(view);
    const auto tiles = stage::gallery_slots(stage::PREVIEW_SIZE.width);
    EXPECT_EQ(pixel_hex(image, 170 + tiles[0].x1, 28 + 100), "#7a5cff") << "tiles centred";
    EXPECT_EQ(pixel_hex(image, 170 + 230, 28 + 200), "#7a5cff") << "the sweep line moves with them";
    EXPECT_EQ(pixel_hex(image, 795, 28), "#121a2d") << "scan lines across the whole canvas";
    EXPECT_EQ(pixel_hex(image, 5, 28 + 224), "#121a2d");
    view.anim_tick = 100;  // the feed line across the whole strip
    view.complete_until = view.now + 1;
    image = shot(view);
    EXPECT_EQ(count_colour(image, QRect(790, 296, 4, 4), "#45ff6a"), 4) << "the flash covers it all";
    EXPECT_EQ(pixel_hex(feed->snapshot(), 570, 13), "#7a5cff");

    preview->resize(460, 250);  // back to its nominal size: drawn anew at the corner
    QCoreApplication::processEvents();
    image = shot(view);
    EXPECT_EQ(pixel_hex(image, tiles[0].x1, 100), "#7a5cff");
    EXPECT_EQ(stage->build_count(), 2);
}

// A canvas smaller than the stage (a small window) shows the whole stage scaled down, at once on
// a resize and in every drawing after it.
TEST_F(StageCanvasTest, SmallerCanvasShowsTheWholeStageScaledDown) {
    preview->set_resizable(true, 100, 50);
    preview->show();
    StageView view = gallery_view();
    view.anim_tick = 60;
    view.progress_ratio = 0.75;
    shot(view);
    preview->resize(230, 150);  // half the width decides: 0.5
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(preview->transform().m11(), 0.5) << "scaled on the resize itself";
    const QImage image = shot(view);
    EXPECT_EQ(stage->build_count(), 2);
    // The stage stands at half its coordinates, centred in the canvas's height (25 of 300 above
    // it): the sweep line at x 230 -> 115, the bar from 24 to 333 at y 227 -> 12 to 166 at y 126,
    // the track beyond it.
    EXPECT_NE(pixel_hex(image, 115, 100), STAGE_BG) << "the sweep line, half a pixel wide now";
    EXPECT_EQ(pixel_hex(image, 13, 126), "#38c8ff");
    EXPECT_EQ(pixel_hex(image, 165, 126), "#38c8ff");
    EXPECT_EQ(pixel_hex(image, 170, 126), "#10192b");

    preview->resize(460, 250);  // room again: drawn at its own size
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(preview->transform().m11(), 1.0);
    EXPECT_EQ(pixel_hex(shot(view), 230, 200), "#7a5cff");
}

TEST_F(StageCanvasTest, LongHeaderTextsNeverMeet) {
    StageView view = gallery_view();
    view.game = "Super Street Fighter 2 Turbo";
    view.character = "Dee Jay / Fei Long / T. Hawk";
    view.move = "Rising Jaguar Super Long Name";
    stage->draw(view);
    std::vector<QRectF> header;
    for (ItemId id : preview->all_items()) {
        const QRectF box = preview->bbox(id);
        if (!preview->is_hidden(id) && !preview->text(id).isEmpty() && box.center().y() < 30)
            header.push_back(box);
    }
    ASSERT_EQ(header.size(), 2u);
    const QRectF left = header[0].left() < header[1].left() ? header[0] : header[1];
    const QRectF right = header[0].left() < header[1].left() ? header[1] : header[0];
    EXPECT_LT(left.right(), right.left());
    EXPECT_GE(left.left(), 24 - 0.5);
    EXPECT_LE(right.right(), stage::PREVIEW_SIZE.width - 24 + 0.5);
}

TEST(StageLinkTest, HostOfAMediaLink) {
    EXPECT_EQ(link_host("https://www.example.com/a/b.gif"), "example.com");
    EXPECT_EQ(link_host("http://media.www.site.org?x=1"), "media.site.org");
    EXPECT_EQ(link_host("example.net"), "example.net");
}

// ---------------------------------------------------------------------------------------------
// The stage fed by a real session and real media, the moves rolled on a virtual pad.

// A session and the media it plays, with a clock the test sets.
class SessionStageTest : public StageCanvasTest {
protected:
    // media_dir: the trainer media folder; empty: a folder of the test's own.
    explicit SessionStageTest(std::filesystem::path media_dir, double start)
        : settings(dir.path()),
          now(start),
          media(media_dir.empty() ? dir / "media" : media_dir, [this] { return now; }),
          listener(media),
          session(
              listener, [this] { return now; }, [this] { return settings.effective_mapping(); }) {}

    test::TempDir dir;
    Settings settings;
    double now;
    std::int64_t tick = 0;
    TrainerMedia media;
    test::MediaListener listener;
    TrainingSession session;
};

class StageSessionTest : public SessionStageTest {
protected:
    StageSessionTest() : SessionStageTest({}, 5000.0) {}

    void SetUp() override {
        SessionStageTest::SetUp();
        std::filesystem::create_directories(dir / "media");
        // Hadouken: red 100 ms, green 200 ms, blue 300 ms.
        test::write_file(dir / "media" / "sf2-hadouken.gif",
                         test::make_gif(48, 32, {{0, 10}, {1, 20}, {2, 30}}));
        settings.load();
        settings.set_profile_key("genesis");
        const auto devices = joysticks.list_devices();
        for (const auto& device : devices)
            if (device.name == "Zorodiv Stage Pad") settings.set_device_id(device.id);
        ASSERT_TRUE(settings.device_id().has_value()) << "virtual pad listed";
    }

    // One main-loop pass: poll the pad, feed the session, draw the stage.
    QImage pass() {
        media.collect_finished_media();  // as the main loop does on every pass
        if (auto raw = joysticks.poll(settings.device_id())) {
            session.record_input_events(interpreter.prepare_state(*raw, settings.device_id()));
        }
        now += 0.016;
        stage->draw(trainer_stage_view(session, media, ++tick, now));
        return preview->snapshot();
    }

    void roll_hadouken() {
        test::roll_hadouken(pad, [&] { pass(); });
    }

    QString centre(const QImage& image) const {
        const stage::Point at = stage::preview_frame_centre(stage::PREVIEW_SIZE);
        return pixel_hex(image, at.x, at.y);
    }

    test::VirtualPad pad{"Zorodiv Stage Pad"};
    JoystickManager joysticks;
    InputInterpreter interpreter;
};

TEST_F(StageSessionTest, TrainingFreezesTheMovePlaysItOncePerSuccessAndCompletes) {
    session.toggle_training();
    QImage image = pass();
    EXPECT_EQ(stage->middle(), TrainerStage::Middle::Empty) << "the animation is still being decoded";
    media.wait_for_media();
    image = pass();
    EXPECT_EQ(stage->middle(), TrainerStage::Middle::Frame);
    EXPECT_EQ(centre(image), "#ff0000") << "frozen on the first frame";
    // The frame box hides the sweep line inside it.
    EXPECT_EQ(pixel_hex(image, stage::sweep_x(460, tick), 60), "#070b14");
    for (int i = 0; i < 20; ++i) image = pass();
    EXPECT_EQ(centre(image), "#ff0000") << "still frozen without a success";

    roll_hadouken();
    ASSERT_EQ(session.trainer_success_count(), 1);
    ASSERT_TRUE(media.preview_playing());
    // Each frame stands at least its own delay; steps happen only on drawings.
    std::vector<QString> seen;
    for (int i = 0; i < 60 && (seen.empty() || media.preview_playing()); ++i) {
        const QString colour = centre(pass());
        if (seen.empty() || seen.back() != colour) seen.push_back(colour);
    }
    EXPECT_EQ(seen, (std::vector<QString>{"#ff0000", "#00ff00", "#0000ff", "#ff0000"}));
    EXPECT_FALSE(media.preview_playing()) << "played once, then back on the first frame";
    EXPECT_EQ(media.preview_frame_index(), 0u);

    for (int success = 2; success <= 4; ++success) {
        pass();
        roll_hadouken();
    }
    ASSERT_FALSE(session.trainer_active());
    image = pass();
    EXPECT_EQ(stage->middle(), TrainerStage::Middle::Gallery) << "the gallery returns under the flash";
    EXPECT_EQ(count_colour(image, QRect(4, 236, 4, 4), "#45ff6a"), 4);
    EXPECT_EQ(count_colour(image, QRect(4, 236, 4, 4), "#0f2f17"), 12);
    test::save_shot(image, "stage-complete-test.png");

    now += TrainingSession::COMPLETE_FLASH_SECONDS;
    image = pass();
    EXPECT_EQ(count_colour(image, QRect(4, 236, 4, 4), STAGE_BG), 16) << "the flash ends after 1.4 s";
}

TEST_F(StageSessionTest, MoveWithoutMediaShowsAnEmptyMiddle) {
    session.selection() = {"Mortal Kombat 1", "Scorpion", "Special Move", "Spear"};
    ASSERT_FALSE(current_move_meta(session.selection()).media.has_value());
    session.toggle_training();
    const QImage image = pass();
    EXPECT_EQ(stage->middle(), TrainerStage::Middle::Empty);
    EXPECT_EQ(pixel_hex(image, stage::sweep_x(460, tick), 100), "#ff4d6d") << "the sweep line shows";
}

// ---------------------------------------------------------------------------------------------
// The window's shake and hold.

TEST(WindowHoldTest, ShakesAroundTheFirstPlaceThenHoldsIt) {
    test::gui_app();
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(300, 200, 400, 300);
    QWidget content(&window);
    content.setGeometry(window.rect());
    window.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(TrainerWindowHold::window_stays_put(window)) << "a bare window, no window manager";
    const QPoint start = window.pos();
    TrainerWindowHold hold;
    hold.step(window, &content, 1, 10.0, 0.0);
    ASSERT_TRUE(hold.base().has_value());
    EXPECT_EQ(window.pos(), start);

    hold.step(window, &content, 6, 10.0, 10.55);  // shaking: even tick, divisible by 3
    EXPECT_EQ(window.pos(), start + QPoint(4, 2));
    hold.step(window, &content, 7, 10.1, 10.55);
    EXPECT_EQ(window.pos(), start + QPoint(-4, -2));
    EXPECT_EQ(window.size(), QSize(400, 300)) << "the size is not touched";
    EXPECT_EQ(content.pos(), QPoint()) << "the window shakes, not its content";

    window.move(start + QPoint(150, 40));  // the user drags it away
    hold.step(window, &content, 8, 11.0, 10.55);
    EXPECT_EQ(window.pos(), start) << "back at its resting place";

    hold.forget_base();
    window.move(start + QPoint(10, 10));
    hold.step(window, &content, 9, 11.0, 0.0);
    EXPECT_EQ(window.pos(), start + QPoint(10, 10)) << "a new base after reopening";
}

// A window that must stay put (here full screen; framed by a window manager, see the trainer
// window's test under openbox) is not moved: its content shakes inside it and comes back to rest
// at its corner.
TEST(WindowHoldTest, WindowThatStaysPutShakesItsContentInstead) {
    test::gui_app();
    QWidget window;
    window.setGeometry(300, 200, 400, 300);
    QWidget content(&window);
    content.setGeometry(window.rect());
    window.setWindowState(Qt::WindowFullScreen);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(TrainerWindowHold::window_stays_put(window));
    const QRect geometry = window.geometry();
    TrainerWindowHold hold;
    hold.step(window, &content, 6, 10.0, 10.55);
    EXPECT_EQ(content.pos(), QPoint(4, 2));
    hold.step(window, &content, 7, 10.1, 10.55);
    EXPECT_EQ(content.pos(), QPoint(-4, -2));
    EXPECT_EQ(window.geometry(), geometry);
    hold.step(window, &content, 8, 11.0, 10.55);
    EXPECT_EQ(content.pos(), QPoint()) << "at rest after the shake";
    EXPECT_EQ(window.geometry(), geometry);
    EXPECT_FALSE(hold.base().has_value()) << "no resting place is held for a window that stays put";
}

}  // namespace
}  // namespace zorodiv

namespace zorodiv {
namespace {

// ---------------------------------------------------------------------------------------------
// The stage with the shipped media of two games in every look. Under ZORODIV_SHOT_DIR the
// drawings are saved to be looked at.

class ShippedStageTest : public SessionStageTest {
protected:
    ShippedStageTest() : SessionStageTest(test::source_dir() / "assets" / "trainer-media", 7000.0) {
        tick = 40;
    }

    QImage pass(double seconds = 0.016) {
        media.collect_finished_media();
        now += seconds;
        stage->draw(trainer_stage_view(session, media, tick += 7, now));
        return preview->snapshot();
    }

    void roll() {
        for (const std::string& token : current_move_sequence(session.selection()))
            session.process_trainer_token(token);
    }

    void shoot(const QImage& image, const std::string& name) {
        test::save_shot(image, QString::fromStdString("stage-" + name + ".png"));
        if (feed) test::save_shot(feed->snapshot(), QString::fromStdString("feed-" + name + ".png"));
    }
};

TEST_F(ShippedStageTest, EveryLookOfTwoGames) {
    struct Game {
        TrainerSelection selection;
        std::size_t tiles;
        std::string name;
    };
    for (const Game& game :
         {Game{{"Street Fighter 2", "Ryu / Ken", "Special Move", "Hadouken"}, 3, "sf2"},
          Game{{"Mortal Kombat 2", "Liu Kang", "Special Move", "Bicycle Kick"}, 2, "mk2"}}) {
        SCOPED_TRACE(game.name);
        session.reset_training_session();
        session.selection() = game.selection;
        pass();  // asks for the animations
        media.wait_for_media();
        QImage image = pass(0.35);
        const auto tiles = stage::gallery_slots(stage::PREVIEW_SIZE.width);
        for (std::size_t k = 0; k < game.tiles; ++k) {
            const stage::Point at = stage::gallery_media_centre(tiles[k]);
            EXPECT_NE(pixel_hex(image, at.x, at.y), "#0f1626") << "tile " << k << " shows its animation";
        }
        shoot(image, game.name + "-gallery");

        session.toggle_training();
        roll();  // one success: the progress bar empties, the animation plays
        image = pass();
        EXPECT_EQ(stage->middle(), TrainerStage::Middle::Frame);
        const stage::Point centre = stage::preview_frame_centre(stage::PREVIEW_SIZE);
        EXPECT_NE(pixel_hex(image, centre.x, centre.y), "#070b14") << "the animation is shown";
        for (int i = 0; i < 6; ++i) image = pass(0.05);
        shoot(image, game.name + "-playing");
        while (media.preview_playing()) image = pass(0.05);
        // One token in: the bar shows the first part of the move.
        const TokenList& sequence = current_move_sequence(session.selection());
        session.process_trainer_token(sequence.front());
        image = pass();
        shoot(image, game.name + "-frozen");

        for (std::size_t i = 1; i < sequence.size(); ++i) session.process_trainer_token(sequence[i]);
        for (int success = 3; success <= 4; ++success) {
            pass();
            roll();
        }
        image = pass();
        EXPECT_FALSE(session.trainer_active());
        shoot(image, game.name + "-complete");
    }
}

}  // namespace
}  // namespace zorodiv
