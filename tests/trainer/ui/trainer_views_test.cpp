// The stage, the heads-up window and the window's animation plugged into the real application:
// its main loop, the trainer window, an SDL virtual pad and the shipped pictures and animations.
#include "trainer/ui/trainer_views.h"
#include "overlay/ui/overlay_app.h"
#include "support/gui_app.h"
#include "support/program_fixture.h"
#include "trainer/stage_geometry.h"
#include "trainer/ui/trainer_controller.h"
#include "trainer/ui/trainer_panel.h"
#include "trainer/ui/trainer_window.h"
#include "trainer_shots.h"
#include "ui/canvas.h"
#include "ui/input_history_strip.h"
#include "ui/palette.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QScreen>
#include <QAbstractButton>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

namespace zorodiv {
namespace {

using test::count_colour;
using test::pixel_hex;
using test::run_events_until;

// The wall clock the program reads, in seconds.
double wall_seconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

class TrainerViewsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::gui_app();
        start_program({"trainer-media", "game-art", "segagenesis.png"}, "Zorodiv Views Pad");
        app->trainer().open_trainer_window();
        ASSERT_TRUE(app->trainer().trainer_is_open());
        // The intro runs out, the media arrive.
        ASSERT_TRUE(run_events_until([&] { return window().windowOpacity() == 1.0; }));
        app->trainer_media().wait_for_media();
        app->tick();
    }

    TrainerViews& views() { return app->trainer_views(); }
};

TEST_F(TrainerViewsTest, HeadsUpWindowBesideTheTrainerWindowLitByThePad) {
    ASSERT_TRUE(views().hud().exists());
    const QWidget& hud = *views().hud().window();
    EXPECT_TRUE(hud.isVisible());
    const QPoint base = window().pos();
    EXPECT_EQ(hud.geometry(), QRect(base.x() + window().width() - 588, base.y() + 118, 560, 250));
    EXPECT_EQ(views().hud().history_strip(), nullptr) << "no input history unless the user turned it on";

    // Dragged elsewhere, the trainer window stands there until the next step, which places the
    // heads-up window beside it and then puts the trainer window back.
    window().move(base + QPoint(-60, 40));
    app->tick();
    EXPECT_EQ(hud.pos(), base + QPoint(-60 + window().width() - 588, 40 + 118));
    EXPECT_EQ(window().pos(), base);
    app->tick();
    EXPECT_EQ(hud.pos(), base + QPoint(window().width() - 588, 118));

    // A press lights the control in the pass that reads it.
    Canvas& panel = *views().hud().canvas();
    const hud::PanelLayout& l = views().hud().panel()->layout();
    const Shape& a = *app->settings().profile().shape("a");
    const CanvasMapping m{l.offset_x, l.offset_y, l.scale, l.crop_left, l.crop_top};
    const QRect halo = QRectF(QPointF(m.x(a.x - a.w / 2) - 10, m.y(a.y - a.h / 2) - 10),
                              QPointF(m.x(a.x + a.w / 2) + 10, m.y(a.y + a.h / 2) + 10))
                           .toAlignedRect();
    const int unlit = count_colour(panel.snapshot(), halo, "#eef4ff");
    round(0, 0, true);
    EXPECT_GE(count_colour(panel.snapshot(), halo, "#eef4ff"), unlit + 40);
    round(0, 0, false);
    EXPECT_EQ(count_colour(panel.snapshot(), halo, "#eef4ff"), unlit);
    // With the pad selected the device ring is on.
    EXPECT_EQ(pixel_hex(panel.snapshot(), panel.drawing_width() - 24, 14), QColor(palette::VIDAVE_LIME).name());

    // Closing takes the heads-up window and the resting place with it.
    app->trainer().close_trainer_window();
    EXPECT_FALSE(views().hud().exists());
    EXPECT_FALSE(views().hold().base().has_value());
}

// With the input history on, the strip under the panel shows which inputs advanced the move (in
// its accent) and which one broke it (pink).
TEST_F(TrainerViewsTest, InputHistoryUnderThePanelMarksTheStepsAndTheInputThatBrokeTheMove) {
    QWidget& hud = *views().hud().canvas()->window();
    const QRect panel_place = views().hud().canvas()->geometry();
    app->settings().set_input_history(true, app->settings().input_history_length());
    app->tick();
    const InputHistoryStrip* strip = views().hud().history_strip();
    ASSERT_NE(strip, nullptr);
    const QPoint base = window().pos();
    EXPECT_EQ(hud.geometry(), QRect(base.x() + window().width() - 588, base.y() + 118, 560, 250 + 114))
        << "the window grows by the strip and its gap, downward";
    EXPECT_EQ(views().hud().canvas()->geometry(), panel_place) << "the panel keeps its size and place";
    EXPECT_EQ(strip->geometry(), QRect(panel_place.left(), panel_place.bottom() + 1 + 6, 536, 108));
    window().move(base + QPoint(-60, 40));
    app->tick();
    EXPECT_EQ(hud.pos(), base + QPoint(-60 + window().width() - 588, 40 + 118)) << "it follows the window";
    app->tick();

    const QString accent = QString::fromStdString(current_move_meta(app->training().selection()).accent);
    const QString pink = QColor(palette::VIDAVE_PINK).name();
    ASSERT_EQ(app->training().selection().move, "Hadouken");
    // The mark at the left end of each shown row, newest first: accent, pink or neither.
    const auto marks = [&] {
        QApplication::processEvents();
        const QImage image = views().hud().history_strip()->snapshot();
        QStringList shown;
        for (int row = 0; row < 6; ++row) {
            const QString colour = pixel_hex(image, 1, row * 18 + 9);
            shown << (colour == accent ? "accent" : colour == pink ? "pink" : "-");
        }
        return shown.join(' ');
    };

    app->training().toggle_training();
    // Down, down-forward, then up-forward instead of forward: the third input breaks the move.
    constexpr Sint16 FULL = test::FULL_AXIS;
    round(0, FULL);
    round(FULL, FULL);
    round(FULL, -FULL);
    round(0, 0);
    EXPECT_EQ(marks(), "- pink accent accent - -");
    test::save_shot(test::grab_image(hud), "trainer-hud-history-failed.png");

    hadouken();
    EXPECT_EQ(app->training().trainer_success_count(), 1);
    EXPECT_EQ(marks(), "- accent accent accent accent -") << "forward + A completes the move";
    test::save_shot(test::grab_image(hud), "trainer-hud-history-success.png");
    test::save_shot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                    "trainer-hud-history-screen.png");
    const auto& entries = views().input_history().entries();
    ASSERT_GE(entries.size(), 10u);
    EXPECT_TRUE(entries[6].failed) << "the break stays marked as it scrolls out of view";
    EXPECT_EQ(entries[6].direction, 9);

    // Off again: the strip goes and the window is as before.
    app->settings().set_input_history(false, app->settings().input_history_length());
    app->tick();
    EXPECT_EQ(views().hud().history_strip(), nullptr);
    EXPECT_EQ(hud.size(), QSize(560, 250));
    EXPECT_EQ(views().hud().canvas()->geometry(), panel_place);
}

TEST_F(TrainerViewsTest, StageFromTheGalleryThroughTrainingToTheCompletionShake) {
    // Room for the stage at its nominal size, so that its pixels stand where it draws them.
    window().resize(1920, 1080);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    app->tick();
    ASSERT_GE(window().preview_canvas().drawing_width(), stage::PREVIEW_SIZE.width);
    ASSERT_GE(window().preview_canvas().drawing_height(), stage::PREVIEW_SIZE.height);
    const TrainerStage* stage = views().stage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->middle(), TrainerStage::Middle::Gallery);
    Canvas& preview = window().preview_canvas();
    const auto tiles = stage::gallery_slots(stage::PREVIEW_SIZE.width);
    const stage::Point first = stage::gallery_media_centre(tiles[0]);
    EXPECT_NE(pixel_hex(preview.snapshot(), first.x, first.y), "#0f1626") << "the tile's animation shows";

    app->training().toggle_training();
    app->tick();
    EXPECT_EQ(stage->middle(), TrainerStage::Middle::Frame);
    EXPECT_EQ(app->trainer_media().preview_frame_index(), 0u);

    hadouken();
    EXPECT_EQ(app->training().trainer_success_count(), 1);
    EXPECT_TRUE(app->trainer_media().preview_playing());
    ASSERT_TRUE(run_events_until([&] { return !app->trainer_media().preview_playing(); }))
        << "the main loop plays the success animation through";
    EXPECT_EQ(app->trainer_media().preview_frame_index(), 0u);

    // The rounds are watched one by one: on a busy machine the round after the goal may come
    // after the shake's or even the flash's end.
    const QPoint base = window().pos();
    bool shaken = false;
    QImage image;
    const auto watched_round = [&] {
        app->tick();
        shaken = shaken || window().pos() != base;
        if (image.isNull() && !app->training().trainer_active()) image = preview.snapshot();
    };
    for (int success = 2; success <= 4; ++success) test::roll_hadouken(*pad, watched_round);
    EXPECT_FALSE(app->training().trainer_active());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(stage->middle(), TrainerStage::Middle::Gallery);
    // A patch at the left edge between two scan lines, wherever the layout puts the stage.
    const int stage_top = (image.height() - stage::PREVIEW_SIZE.height) / 2;
    const QRect patch(4, stage_top + 30, 4, 4);
    EXPECT_EQ(count_colour(image, patch, "#45ff6a"), 4) << "the completion flash";
    EXPECT_EQ(count_colour(image, patch, "#0f2f17"), 12);

    // The window shakes around its resting place for 0.55 s, then stands there again from the
    // first round that starts after the shake's end, however late that round comes.
    std::optional<int> rounds_at_end;
    ASSERT_TRUE(run_events_until([&] {
        shaken = shaken || window().pos() != base;
        if (!rounds_at_end && wall_seconds() >= app->training().trainer_shake_until())
            rounds_at_end = app->rounds();
        return shaken && rounds_at_end && app->rounds() > *rounds_at_end;
    }));
    EXPECT_EQ(window().pos(), base);
    // Past the flash's end the next tick redraws the stage; on a busy machine that tick comes late.
    run_events_until([&] {
        return wall_seconds() >= app->training().trainer_complete_until() + 0.05 &&
               count_colour(preview.snapshot(), patch, "#090d18") == 16;
    });
    EXPECT_EQ(count_colour(preview.snapshot(), patch, "#090d18"), 16) << "the flash is over";
}

// Show Me plays the move on the controller panel: each control of the sequence lights in turn
// with its token beside it; the pad meanwhile neither advances nor fails the move, and counts
// again once the move has played.
TEST_F(TrainerViewsTest, ShowMeLightsTheMoveStepByStepWhileThePadIsIgnored) {
    TrainingSession& session = app->training();
    const ControllerPanel& panel = *views().hud().panel();
    Canvas& canvas = *views().hud().canvas();
    auto* show_me = window().findChild<QAbstractButton*>(QStringLiteral("trainer_show_me_button"));
    ASSERT_NE(show_me, nullptr);
    EXPECT_EQ(show_me->text(), "Show Me");
    const auto lit = [&] {
        std::string shown;
        for (const char* control : {"down", "right", "a", "b"}) {
            if (panel.control_lit(control)) shown += std::string(control) + " ";
        }
        return shown;
    };

    app->window().hide();  // as launching the trainer does
    session.toggle_training();
    for (const bool largest : {false, true}) {
        test::show_trainer_at(window(), largest);
        QTest::mouseClick(show_me, Qt::LeftButton);
        ASSERT_TRUE(session.demonstrating());
        EXPECT_TRUE(window().show_me_playing());
        EXPECT_EQ(lit(), "down ");
        EXPECT_EQ(canvas.text(panel.demonstration_badge_text()), "↓");
        EXPECT_EQ(canvas.text(panel.demonstration_caption()), "SHOW ME · HADOUKEN 1/4");

        // The pad while it plays: nothing happens to the move, and the panel keeps showing it.
        const int successes = session.trainer_success_count();
        const std::string attempt = session.attempt_text().text();
        hadouken();
        round(0, test::FULL_AXIS, true);
        round(0, 0);
        EXPECT_EQ(session.trainer_success_count(), successes);
        EXPECT_EQ(session.trainer_progress(), 0u);
        EXPECT_EQ(session.attempt_text().text(), attempt);

        // The steps in order, the last held, then the panel is the pad's again (at rest).
        const std::vector<std::string> order{"down ", "down right ", "right ", "a ", ""};
        std::vector<std::string> seen{lit()};
        bool shot = false;
        ASSERT_TRUE(run_events_until([&] {
            app->tick();
            if (lit() != seen.back()) seen.push_back(lit());
            if (!shot && lit() == "a ") {
                test::save_screen_shot(window(), views().hud().window(),
                                       largest ? "show-me-1920.png" : "show-me-1040.png");
                shot = true;
            }
            return !session.demonstrating() && lit() == "";
        }));
        std::size_t at = 0;
        for (const std::string& step : seen) {
            while (at < order.size() && order[at] != step) ++at;
            ASSERT_LT(at, order.size()) << "out of order: \"" << step << "\"";
        }
        EXPECT_NE(std::find(seen.begin(), seen.end(), "a "), seen.end()) << "the last step is held";
        app->tick();
        EXPECT_FALSE(window().show_me_playing());
        EXPECT_TRUE(canvas.is_hidden(panel.demonstration_badge_text()));
        round(0, 0);
        hadouken();
        EXPECT_EQ(session.trainer_success_count(), successes + 1) << "the pad counts again";
    }

    // A second click ends it, and so does training another move.
    QTest::mouseClick(show_me, Qt::LeftButton);
    QTest::mouseClick(show_me, Qt::LeftButton);
    EXPECT_FALSE(session.demonstrating());
    app->tick();
    EXPECT_EQ(lit(), "");
    QTest::mouseClick(show_me, Qt::LeftButton);
    ASSERT_TRUE(session.demonstrating());
    session.toggle_move_training("Shoryuken");
    EXPECT_FALSE(session.demonstrating());
    app->tick();
    EXPECT_FALSE(window().show_me_playing());
}

TEST_F(TrainerViewsTest, HeaderAndHeroBordersPulseTheOthersStayPlain) {
    const QColor cyan(palette::VIDAVE_CYAN);
    const QColor plain(palette::VIDAVE_BORDER);
    for (const bool lit : {true, false, true}) {
        while (stage::border_lit(views().trainer_anim_tick()) != lit) app->tick();
        EXPECT_EQ(window().panel(TrainerPanelId::Header).border_color(), lit ? cyan : plain);
        EXPECT_EQ(window().panel(TrainerPanelId::Hero).border_color(), lit ? cyan : plain);
        for (const TrainerPanelId id :
             {TrainerPanelId::Sidebar, TrainerPanelId::Preview, TrainerPanelId::MoveList,
              TrainerPanelId::Insights, TrainerPanelId::Details}) {
            EXPECT_EQ(window().panel(id).border_color(), plain) << static_cast<int>(id);
        }
    }
}

}  // namespace
}  // namespace zorodiv
