// The trainer window driven as a user drives it: through the real application object and its
// main loop, an SDL virtual pad, the shipped pictures, animations and sounds, and the log of
// the sound player's calls.
#include "trainer/ui/trainer_window.h"
#include "trainer/ui/frame_meter.h"
#include "trainer/ui/trainer_views.h"
#include "trainer_shots.h"
#include "overlay/ui/overlay_app.h"
#include "support/audio_support.h"
#include "support/gui_app.h"
#include "support/program_fixture.h"
#include "trainer/ui/trainer_controller.h"
#include "trainer/ui/trainer_game_card.h"
#include "trainer/ui/trainer_look.h"
#include "trainer/ui/trainer_move_rows.h"
#include "trainer/ui/trainer_panel.h"
#include "trainer/ui/trainer_selectors.h"
#include "trainer/ui/trainer_sidebar.h"
#include "ui/boot_screen.h"
#include "ui/canvas.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <chrono>
#include <functional>
#include <optional>
#include <regex>
#include <utility>

namespace zorodiv {
namespace {

using test::run_events_for;
using test::run_events_until;
constexpr Sint16 FULL = test::FULL_AXIS;

// The visible button of a window that reads `text`.
QAbstractButton* button(QWidget& window, const QString& text) {
    for (QAbstractButton* candidate : window.findChildren<QAbstractButton*>()) {
        if (candidate->text() == text && candidate->isVisible()) return candidate;
    }
    return nullptr;
}

void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// A click on a list box's line, scrolled into view first as the user would.
void choose(const TrainerListBox& list, const QString& text) {
    auto& box = const_cast<TrainerListBox&>(list);
    const QList<QListWidgetItem*> found = box.findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    box.scrollToItem(found.first());
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.visualItemRect(found.first()).center());
}

// The sound player's calls so far as text, the files cut down to their names.
std::vector<std::string> sound_calls(const test::SoundCallLog& sounds) {
    std::vector<std::string> out;
    for (const auto& call : sounds.calls()) out.push_back(call.text(true));
    return out;
}

bool contains(const std::vector<std::string>& commands, const std::string& wanted) {
    return std::find(commands.begin(), commands.end(), wanted) != commands.end();
}

class TrainerWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::DiskOutput::instance();  // before the first sound opens the audio device
        test::gui_app();
    }

    // The shipped assets in the data folder, then the program with a pad attached.
    void start(const std::vector<std::string>& shipped = {"trainer-media", "game-art",
                                                          "trainer-mode-boot.png"}) {
        start_program(shipped, "Zorodiv Test Pad");
    }

    // Opens the window as the boot screen's end does, and lets the intro and the media finish.
    TrainerWindow& open() {
        app->trainer().open_trainer_window();
        EXPECT_TRUE(app->trainer().trainer_is_open());
        TrainerWindow& opened = *app->trainer().trainer_window();
        settle();
        return opened;
    }

    // Lets the intro run out and every decode that was asked for arrive.
    void settle() {
        EXPECT_TRUE(run_events_until([&] { return window().outer_padding() == QMargins(18, 18, 18, 18); }));
        app->trainer_media().wait_for_media();
        app->tick();
        run_events_for(50);
        // Pictures collected by the tick change the layout.
        lay_out();
    }

    // A layout that changed is laid out however busy the machine: a timed run of the event loop
    // may be a single round, and nested layouts need one round each.
    static void lay_out() {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }

    TrainerSidebar& sidebar() { return window().sidebar(); }
};

TEST_F(TrainerWindowTest, OverlayButtonBootsTheTrainerThenTheIntroClosesUpThePanels) {
    start();
    app->training().toggle_training();  // launching ends a running session
    QAbstractButton* open_button = button(app->window(), QStringLiteral("Open Trainer Mode"));
    click(open_button);
    EXPECT_FALSE(app->training().trainer_active());
    EXPECT_FALSE(app->window().isVisible()) << "the overlay hides for the whole boot";
    ASSERT_NE(app->boot_screen().boot_window(), nullptr);
    EXPECT_EQ(app->boot_screen().boot_image_name(), TRAINER_BOOT_IMAGE_NAME);
    EXPECT_EQ(app->boot_screen().boot_duration_ms(), 7000);
    EXPECT_FALSE(app->trainer().trainer_is_open());

    ASSERT_TRUE(run_events_until([&] { return app->trainer().trainer_is_open(); }, 12000));
    EXPECT_EQ(app->boot_screen().boot_window(), nullptr) << "the window opens after the boot's fade";
    EXPECT_FALSE(app->window().isVisible());
    TrainerWindow& opened = window();
    EXPECT_NEAR(opened.windowOpacity(), 0.15, 1.0 / 255)
        << "the intro's first frame runs before the first drawing";
    EXPECT_EQ(opened.outer_padding(), QMargins(48, 40, 48, 40));
    EXPECT_EQ(opened.panel(TrainerPanelId::Header).margins(), QMargins(0, 28, 0, 14));

    ASSERT_TRUE(run_events_until([&] { return opened.windowOpacity() == 1.0; }));
    EXPECT_EQ(opened.windowTitle(), "Zorodiv - Special Move Trainer");
    EXPECT_EQ(opened.minimumSize(), QSize(1040, 720));
    EXPECT_GE(opened.width(), 1040);
    EXPECT_GE(opened.height(), 720);
    EXPECT_EQ(opened.outer_padding(), QMargins(18, 18, 18, 18));
    for (int id = 0; id < TRAINER_PANEL_COUNT; ++id) {
        EXPECT_EQ(opened.panel(static_cast<TrainerPanelId>(id)).margins(), QMargins()) << "panel " << id;
    }
    // The panels touch: header over sidebar and hero, sidebar beside the main area.
    const auto box = [&](TrainerPanelId id) {
        const TrainerPanel& panel = opened.panel(id);
        return QRect(panel.mapTo(&opened, panel.frame_rect().topLeft()), panel.frame_rect().size());
    };
    const QRect header = box(TrainerPanelId::Header);
    EXPECT_EQ(header.topLeft(), QPoint(18, 18));
    EXPECT_EQ(box(TrainerPanelId::Sidebar).top(), header.bottom() + 1);
    EXPECT_EQ(box(TrainerPanelId::Hero).top(), header.bottom() + 1);
    EXPECT_EQ(box(TrainerPanelId::Hero).left(), box(TrainerPanelId::Sidebar).right() + 1);
    EXPECT_EQ(box(TrainerPanelId::Preview).top(), box(TrainerPanelId::Hero).bottom() + 1);

    // The mode's music from its start, and its announcement.
    const auto commands = sound_calls(sounds);
    EXPECT_TRUE(contains(commands, "close zorodivtrainer"));
    EXPECT_TRUE(contains(commands, "open training-mode.mp3 as zorodivtrainer"));
    EXPECT_TRUE(contains(commands, "play zorodivtrainer looping"));
    EXPECT_EQ(
        std::count_if(commands.begin(), commands.end(),
                      [](const std::string& c) { return c.find("chooseyourmode.mp3") != std::string::npos; }),
        1);

    // The button of the hidden overlay cannot be reached now; launching again only raises.
    app->trainer().launch_trainer_mode();
    EXPECT_EQ(app->trainer().trainer_window(), &opened);
    EXPECT_EQ(app->boot_screen().boot_window(), nullptr);
}

TEST_F(TrainerWindowTest, ListsCascadeAndRowsAndGameCardFollow) {
    start();
    open();
    const QStringList sf2_rows{"Hadouken", "Shoryuken", "Hurricane Kick"};
    TrainerMoveRows& rows = window().move_rows();
    ASSERT_EQ(rows.row_count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rows.row_title(i)->text(), sf2_rows[i]);
    EXPECT_EQ(rows.row_sequence(0)->text(), "↓  ↘  →  LP");
    EXPECT_EQ(rows.trainer_row_media().size(), 3U) << "every Street Fighter 2 move has an animation";
    EXPECT_EQ(window().game_card().title_label().text(), "Street Fighter II");
    EXPECT_FALSE(window().game_card().art_label().pixmap().isNull());

    sounds.clear();
    choose(sidebar().list_box(TrainerList::Game), "Mortal Kombat 2");
    EXPECT_EQ(sidebar().list_box(TrainerList::Character).values().first(), "Scorpion");
    choose(sidebar().list_box(TrainerList::Character), "Sub-Zero");
    EXPECT_EQ(sidebar().list_box(TrainerList::Mode).values(), (QStringList{"Special Move", "Fatality"}));
    choose(sidebar().list_box(TrainerList::Mode), "Fatality");
    EXPECT_EQ(app->training().selection(),
              (TrainerSelection{"Mortal Kombat 2", "Sub-Zero", "Fatality", "Ice Shatter"}));
    settle();

    ASSERT_EQ(rows.row_count(), 1);
    EXPECT_EQ(rows.row_title(0)->text(), "Ice Shatter");
    ASSERT_EQ(rows.trainer_row_media().size(), 1U);
    EXPECT_EQ(rows.row_thumbnail(0)->pixmap().size(), QSize(164, 92));
    EXPECT_EQ(window().move_title(), "Sub-Zero · Ice Shatter · Fatality");
    EXPECT_EQ(window().move_title_colour(), QColor("#63dcff"));
    EXPECT_EQ(
        window().move_subtitle(),
        "Lock the finisher and freeze the stage cleanly.  |  Genesis / SNES home-version move set focus");
    EXPECT_EQ(window().move_subtitle_colour(), QColor("#bfdfff"));
    EXPECT_EQ(window().progress_text(), "FATALITY READY");
    const TrainerGameCard& card = window().game_card();
    EXPECT_EQ(card.title_label().text(), "Mortal Kombat II");
    EXPECT_EQ(card.meta_label().text(),
              "Release: 1993   |   Genre: Fighting   |   Rating: Home ratings varied by platform");
    ASSERT_FALSE(card.art_label().pixmap().isNull());
    const QSize art = card.art_label().pixmap().size();
    EXPECT_TRUE(art.width() <= 180 && art.height() <= 126 && (art.width() == 180 || art.height() == 126))
        << art.width() << " x " << art.height();
    // A new game keeps the music unless its track differs; a new mode announces itself.
    const auto commands = sound_calls(sounds);
    EXPECT_TRUE(contains(commands, "open fatality-menu.mp3 as zorodivtrainer"));
    EXPECT_EQ(std::count_if(
                  commands.begin(), commands.end(),
                  [](const std::string& c) { return c.find("chooseyourfatality.mp3") != std::string::npos; }),
              1);

    // Mortal Kombat 1 keeps Sub-Zero and Fatality and takes that table's first move.
    choose(sidebar().list_box(TrainerList::Game), "Mortal Kombat 1");
    EXPECT_EQ(app->training().selection(),
              (TrainerSelection{"Mortal Kombat 1", "Sub-Zero", "Fatality", "Head Rip"}));
    EXPECT_EQ(sidebar().list_box(TrainerList::Character).selected_text(), "Sub-Zero");
    EXPECT_EQ(sidebar().list_box(TrainerList::Mode).selected_text(), "Fatality");

    // Ultimate Mortal Kombat 3 has four modes in a list three lines tall: the fourth is
    // reached by scrolling, and a refill keeps the list where the user scrolled it.
    choose(sidebar().list_box(TrainerList::Game), "Ultimate Mortal Kombat 3");
    const TrainerListBox& modes = sidebar().list_box(TrainerList::Mode);
    EXPECT_EQ(modes.count(), 4);
    choose(modes, "Combos");
    EXPECT_EQ(app->training().selection().mode, "Combos");
    const int scrolled = modes.verticalScrollBar()->value();
    EXPECT_GT(scrolled, 0);
    choose(sidebar().list_box(TrainerList::Character), "Smoke");
    EXPECT_EQ(modes.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(modes.selected_text(), "Combos");
}

TEST_F(TrainerWindowTest, TrainingOnThePadMovesTheHeroTimerAndApm) {
    start();
    open();
    const TrainerPanel* first_row = window().move_rows().row_frame(0);
    click(button(window(), QStringLiteral("Start Training")));
    ASSERT_TRUE(app->training().trainer_active());
    EXPECT_EQ(sidebar().start_text(), "Stop Training");
    EXPECT_EQ(window().progress_text(), "SPECIAL MOVE · 0/4");
    EXPECT_EQ(window().summary_text(), "Training 0/4: 0/4 next Down");
    TrainerMoveRows& rows = window().move_rows();
    EXPECT_EQ(rows.row_button(0)->text(), "Stop Training");
    EXPECT_EQ(rows.row_button(1)->text(), "Start Training");

    round(0, FULL);
    round(FULL, FULL);
    EXPECT_EQ(window().sequence_text(), "0/4  [↓]  /  [↘]  /  →  /  LP");
    round(FULL, 0);
    round(FULL, 0, true);
    round(0, 0);
    EXPECT_EQ(window().progress_text(), "SPECIAL MOVE · 1/4");
    EXPECT_EQ(window().summary_text(), "Hadouken success 1/4");
    hadouken();
    EXPECT_EQ(window().progress_text(), "SPECIAL MOVE · 2/4");

    run_events_for(80);
    app->tick();
    EXPECT_NE(sidebar().timer_text(), "TIME 0.00s") << "the timer runs while training";
    EXPECT_EQ(window().insights_timer_text(), sidebar().timer_text());
    EXPECT_EQ(window().apm_text(), QString::fromStdString(app->training().apm_text()));
    EXPECT_NE(window().apm_text(), "APM 0");

    // Another row's button switches training to its move; its own button stops it.
    click(const_cast<QAbstractButton*>(rows.row_button(1)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app->training().selection().move, "Shoryuken");
    EXPECT_TRUE(app->training().trainer_active());
    EXPECT_EQ(rows.row_button(0)->text(), "Start Training");
    EXPECT_EQ(rows.row_button(1)->text(), "Stop Training");
    EXPECT_EQ(window().progress_text(), "SPECIAL MOVE · 0/4");
    click(const_cast<QAbstractButton*>(rows.row_button(1)));
    EXPECT_FALSE(app->training().trainer_active());
    EXPECT_EQ(rows.row_button(1)->text(), "Start Training");
    EXPECT_EQ(window().progress_text(), "SPECIAL MOVE READY");
    EXPECT_EQ(sidebar().timer_text(), "TIME 0.00s");
    // Starting and stopping change the buttons of the rows shown, not the rows.
    EXPECT_EQ(rows.row_frame(0), first_row);
    EXPECT_EQ(rows.trainer_row_media().size(), 3U);
}

TEST_F(TrainerWindowTest, CalibrationShowsItsLivePromptInTheSidebar) {
    start();
    open();
    EXPECT_EQ(sidebar().controller_status(), "Sega Genesis 6 Button controller detected");
    const auto place = [&](const QString& text) {
        QAbstractButton* found = button(window(), text);
        return found == nullptr ? QPoint(-1, -1) : found->mapTo(&window(), QPoint());
    };
    const QPoint calibrate_place = place(QStringLiteral("Calibrate"));
    const QPoint start_place = place(QStringLiteral("Start Training"));
    click(button(window(), QStringLiteral("Calibrate")));
    EXPECT_EQ(sidebar().calibrate_text(), "Cancel");
    EXPECT_EQ(sidebar().controller_status(), "Calibration started. Press A now.");
    EXPECT_EQ(sidebar().controller_status_colour(), QColor("#72d2ff"));
    settle();
    EXPECT_EQ(place(QStringLiteral("Cancel")), calibrate_place);
    round(0, 0);
    EXPECT_EQ(sidebar().controller_status(), "Calibration live · Press A");
    // A status of another number of lines moves nothing below it: the click aimed at "Cancel"
    // lands on it.
    settle();
    EXPECT_EQ(place(QStringLiteral("Cancel")), calibrate_place);
    EXPECT_EQ(place(QStringLiteral("Start Training")), start_place);
    round(0, 0, true);
    round(0, 0);
    EXPECT_EQ(sidebar().controller_status(), "Calibration live · Press B");
    click(button(window(), QStringLiteral("Cancel")));
    EXPECT_EQ(sidebar().calibrate_text(), "Calibrate");
    EXPECT_EQ(sidebar().controller_status(), "Calibration cancelled.");
}

TEST_F(TrainerWindowTest, ReturnButtonAndSystemCloseEndTheSameWay) {
    start();
    for (const bool by_system : {false, true}) {
        SCOPED_TRACE(by_system ? "system close request" : "Return To Overlay");
        TrainerWindow& opened = open();
        choose(sidebar().list_box(TrainerList::Game), "Killer Instinct");
        choose(sidebar().list_box(TrainerList::Character), "Jago");
        choose(sidebar().list_box(TrainerList::Mode), "Combos");
        if (by_system) click(button(opened, QStringLiteral("Mute Music")));
        click(button(opened, QStringLiteral("Start Training")));
        app->window().hide();
        sounds.clear();

        if (by_system) {
            opened.close();
        } else {
            click(button(opened, QStringLiteral("Return To Overlay")));
        }
        EXPECT_FALSE(app->trainer().trainer_is_open());
        EXPECT_FALSE(app->training().trainer_active());
        EXPECT_EQ(app->training().trainer_status_text().text(), "Trainer ready");
        EXPECT_TRUE(app->window().isVisible()) << "the overlay is shown again";
        EXPECT_TRUE(app->window().windowFlags() & Qt::WindowStaysOnTopHint);
        // Music and effects stop first; the training-off cue is queued after them.
        const auto commands = sound_calls(sounds);
        ASSERT_GE(commands.size(), 4U);
        EXPECT_EQ(commands[0], "stop zorodivtrainer");
        EXPECT_EQ(commands[1], "close zorodivtrainer");
        for (std::size_t i = 2; i + 2 < commands.size(); ++i) {
            EXPECT_TRUE(commands[i].rfind("stop zorodivsfx", 0) == 0 ||
                        commands[i].rfind("close zorodivsfx", 0) == 0)
                << commands[i];
        }
        EXPECT_EQ(commands[commands.size() - 2].rfind("open trainingoff.mp3 as zorodivsfx", 0), 0U);
        EXPECT_EQ(commands.back().rfind("play zorodivsfx", 0), 0U);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Reopening shows the choices made before and the music still muted.
    TrainerWindow& reopened = open();
    EXPECT_EQ(app->training().selection(),
              (TrainerSelection{"Killer Instinct", "Jago", "Combos", "Basic Opener"}));
    EXPECT_EQ(sidebar().list_box(TrainerList::Game).selected_text(), "Killer Instinct");
    EXPECT_EQ(sidebar().list_box(TrainerList::Mode).selected_text(), "Combos");
    EXPECT_EQ(reopened.music_text(), "Unmute Music");
    EXPECT_FALSE(contains(sound_calls(sounds), "play zorodivtrainer looping")) << "muted music stays silent";
}

TEST_F(TrainerWindowTest, MissingPicturesAnimationsAndMusicFallBack) {
    // Every shipped media file but the first move's animation and the training music; no cover art.
    std::filesystem::create_directories(dir / "assets" / "trainer-media");
    for (const auto& entry :
         std::filesystem::directory_iterator(test::source_dir() / "assets" / "trainer-media")) {
        const std::string name = entry.path().filename().string();
        if (name == "sf2-hadouken.gif" || name == "training-mode.mp3") continue;
        std::filesystem::copy_file(entry.path(), dir / "assets" / "trainer-media" / name);
    }
    start({});
    TrainerWindow& opened = open();
    EXPECT_EQ(opened.game_card().art_label().text(), ART_UNAVAILABLE);
    EXPECT_TRUE(opened.game_card().art_label().pixmap().isNull());
    EXPECT_FALSE(contains(sound_calls(sounds), "play zorodivtrainer looping"));
    EXPECT_EQ(app->trainer_audio().current_music_track(), std::nullopt);

    TrainerMoveRows& rows = opened.move_rows();
    ASSERT_EQ(rows.row_count(), 3);
    EXPECT_EQ(rows.row_thumbnail(0), nullptr) << "no media: no thumbnail";
    ASSERT_NE(rows.row_thumbnail(1), nullptr);
    // The row without a thumbnail keeps the empty third column: its button stands 148 pixels in.
    const auto right_gap = [&](int row) {
        const TrainerPanel* frame = rows.row_frame(row);
        const QAbstractButton* train = rows.row_button(row);
        const QPoint right = train->mapTo(frame, QPoint(train->width(), 0));
        return frame->frame_rect().right() + 1 - 1 - 14 - right.x();  // inside the border and padding
    };
    EXPECT_GE(right_gap(0), 148);
    EXPECT_EQ(right_gap(1), 0);
    EXPECT_EQ(rows.row_title(0)->mapTo(rows.row_frame(0), QPoint()).x(), 1 + 14)
        << "title in the first column";
}

// The part of a widget that shows: its rectangle in the window, cut by every widget it lies in.
QRect shown_part(const QWidget& widget, const QWidget& window) {
    QRect shown(widget.mapTo(&window, QPoint()), widget.size());
    for (const QWidget* outer = widget.parentWidget(); outer != nullptr && outer != &window;
         outer = outer->parentWidget()) {
        shown &= QRect(outer->mapTo(&window, QPoint()), outer->size());
    }
    return shown & window.rect();
}

QRect panel_box(const TrainerWindow& window, TrainerPanelId id) {
    const TrainerPanel& panel = window.panel(id);
    return QRect(panel.mapTo(&window, panel.frame_rect().topLeft()), panel.frame_rect().size());
}

// Every text fits its label (or is cut short with "…" by a label made for that), no two panels
// overlap, the panels stand in their grid inside the window whatever its size, everything the
// user reads or clicks shows whole in the window (the move list's rows scroll inside it, the
// first one shows whole), and the row thumbnails are shown at their own size.
void expect_finished_look(TrainerWindow& window, const std::string& where) {
    SCOPED_TRACE(where);
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty()) continue;
        const int needed_height =
            label->wordWrap() ? label->heightForWidth(label->width()) : label->minimumSizeHint().height();
        EXPECT_GE(label->height(), needed_height) << label->text().toStdString();
        if (!label->wordWrap() && dynamic_cast<const trainer_look::ElidedLabel*>(label) == nullptr) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window)) continue;
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
        EXPECT_GE(button->height(), button->minimumSizeHint().height()) << button->text().toStdString();
    }
    QWidget& content = window.content();
    std::vector<QRect> boxes;
    for (int id = 0; id < TRAINER_PANEL_COUNT; ++id) {
        const QRect box = panel_box(window, static_cast<TrainerPanelId>(id));
        EXPECT_TRUE(window.rect().contains(box)) << "panel " << id;
        for (const QRect& other : boxes) EXPECT_FALSE(box.intersects(other)) << "panel " << id;
        boxes.push_back(box);
    }
    // The grid: the sidebar beside the main area; in it the hero over both columns, the preview,
    // insights and details stacked in the first, the move list alone in the second.
    const auto box = [&](TrainerPanelId id) { return panel_box(window, id); };
    const QRect hero = box(TrainerPanelId::Hero);
    const QRect preview = box(TrainerPanelId::Preview);
    const QRect moves = box(TrainerPanelId::MoveList);
    EXPECT_EQ(hero.left(), box(TrainerPanelId::Sidebar).right() + 1);
    EXPECT_EQ(preview.left(), hero.left());
    EXPECT_EQ(preview.top(), hero.bottom() + 1);
    EXPECT_EQ(moves.left(), preview.right() + 1);
    EXPECT_EQ(moves.top(), preview.top());
    EXPECT_EQ(moves.right(), hero.right());
    EXPECT_EQ(box(TrainerPanelId::Insights).top(), preview.bottom() + 1);
    EXPECT_EQ(box(TrainerPanelId::Details).top(), box(TrainerPanelId::Insights).bottom() + 1);
    EXPECT_EQ(box(TrainerPanelId::Details).bottom(), moves.bottom());
    EXPECT_EQ(box(TrainerPanelId::Details).right(), preview.right());
    EXPECT_GE(window.preview_canvas().drawing_width(), PREVIEW_CANVAS_MIN_SIZE.width());
    EXPECT_GE(window.preview_canvas().drawing_height(), PREVIEW_CANVAS_MIN_SIZE.height());

    const TrainerMoveRows& rows = window.move_rows();
    const QWidget* scroller = rows.parentWidget()->parentWidget();  // the viewport's scroll area
    for (QWidget* widget : content.findChildren<QWidget*>()) {
        const bool needed =
            qobject_cast<QAbstractButton*>(widget) || qobject_cast<QListWidget*>(widget) ||
            qobject_cast<QComboBox*>(widget) || qobject_cast<Canvas*>(widget) || qobject_cast<FrameMeter*>(widget) ||
            (qobject_cast<QLabel*>(widget) && !static_cast<QLabel*>(widget)->text().isEmpty());
        if (!needed || !widget->isVisibleTo(&window) || scroller->isAncestorOf(widget)) continue;
        EXPECT_EQ(shown_part(*widget, window), QRect(widget->mapTo(&window, QPoint()), widget->size()))
            << widget->metaObject()->className() << " " << widget->objectName().toStdString() << " "
            << (qobject_cast<QLabel*>(widget) ? static_cast<QLabel*>(widget)->text().toStdString() : "");
    }
    for (int row = 0; row < rows.row_count(); ++row) {
        const QRect frame(rows.row_frame(row)->mapTo(&window, QPoint()), rows.row_frame(row)->size());
        const QRect shown = shown_part(*rows.row_frame(row), window);
        EXPECT_EQ(shown.width(), frame.width()) << "row " << row << " is cut at a side";
        if (row == 0) {
            EXPECT_EQ(shown, frame) << "the first row shows whole";
        }
        const QLabel* thumbnail = rows.row_thumbnail(row);
        if (thumbnail == nullptr || !thumbnail->isVisibleTo(&window)) continue;
        EXPECT_FALSE(thumbnail->hasScaledContents());
        EXPECT_EQ(thumbnail->pixmap().devicePixelRatio(), 1.0);
        EXPECT_EQ(thumbnail->contentsRect().size(), thumbnail->pixmap().size()) << "row " << row;
    }
}

TEST_F(TrainerWindowTest, LooksFinishedFromTheMinimumSizeUpForFourGamesAndInTraining) {
    start();
    TrainerWindow& opened = open();
    struct Choice {
        const char* name;
        QString game;
        QString character;
        QString mode;
    };
    const Choice choices[] = {
        {"sf2", "Street Fighter 2", "Ryu / Ken", "Special Move"},
        {"mk2", "Mortal Kombat 2", "Sub-Zero", "Fatality"},
        {"aof", "Art of Fighting", "Robert", "Special Move"},
        {"ki", "Killer Instinct", "Jago", "Combos"},
    };
    // The initial size, which is also the size without a window manager, the least size, and
    // the screen's.
    const QSize sizes[] = {{1920, 1080}, {1220, 820}, {1040, 720}};
    for (const QSize size : sizes) {
        opened.setGeometry(0, 0, size.width(), size.height());
        // The display server answers with the new size in its own time.
        ASSERT_TRUE(run_events_until([&] { return opened.size() == size; }));
        lay_out();
        std::optional<std::pair<int, int>> column_border;
        for (const Choice& choice : choices) {
            choose(sidebar().list_box(TrainerList::Game), choice.game);
            choose(sidebar().list_box(TrainerList::Character), choice.character);
            choose(sidebar().list_box(TrainerList::Mode), choice.mode);
            settle();
            const std::string name = std::string(choice.name) + "-" + std::to_string(size.width());
            expect_finished_look(opened, name);
            // The columns share the width whatever the game: the borders between the sidebar and
            // the main area and between the two columns stay put.
            const std::pair border{panel_box(opened, TrainerPanelId::Sidebar).right(),
                                   panel_box(opened, TrainerPanelId::MoveList).left()};
            if (!column_border) column_border = border;
            EXPECT_EQ(border, *column_border) << name;
            test::save_shot(test::grab_image(opened), QString::fromStdString("trainer-" + name + ".png"));
        }
    }
    // At the least size a completion's summary takes two lines; the rest still fits.
    opened.set_summary_text(QStringLiteral(
        "Hurricane Kick complete in 123.45s (4/4). Choose another move or return to the main menu."));
    // Laid out at once: a main-loop round would show the session's own summary again.
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    expect_finished_look(opened, "completion summary at 1040");
    opened.setGeometry(0, 0, 1920, 1080);
    choose(sidebar().list_box(TrainerList::Game), "Street Fighter 2");
    settle();
    click(button(opened, QStringLiteral("Start Training")));
    round(0, FULL);
    round(FULL, FULL);
    run_events_for(50);
    lay_out();
    expect_finished_look(opened, "training");
    test::save_shot(test::grab_image(opened), "trainer-training-1920.png");
}

TEST_F(TrainerWindowTest, DeviceNameShowsWholeOrCutShortAndShortSequencesKeepToOneLine) {
    start();
    TrainerWindow& opened = open();
    opened.setGeometry(0, 0, 1040, 720);
    settle();
    const trainer_look::ElidedLabel& device = sidebar().device_name_label();
    EXPECT_EQ(device.text(), sidebar().device_text());
    EXPECT_EQ(device.shown_text(), device.text()) << "the pad's name fits whole";
    const QString long_name = QStringLiteral("0: Virtual Controller With A Very Long Product Name Indeed");
    // No main-loop round here: it would show the pad's name again.
    const auto relayout = [&] { sidebar().grid()->activate(); };
    sidebar().set_device_name(long_name);
    relayout();
    EXPECT_EQ(device.text(), long_name);
    EXPECT_TRUE(device.shown_text().endsWith(QChar(0x2026))) << device.shown_text().toStdString();
    EXPECT_LE(device.width(), sidebar().width());
    sidebar().set_device_name(QStringLiteral("0: Virtual Controller"));
    relayout();
    EXPECT_EQ(device.shown_text(), "0: Virtual Controller");

    // A short sequence stays on one line at every size.
    choose(sidebar().list_box(TrainerList::Game), "Killer Instinct");
    choose(sidebar().list_box(TrainerList::Character), "Jago");
    choose(sidebar().list_box(TrainerList::Mode), "Special Move");
    TrainerMoveRows& rows = opened.move_rows();
    int wind_kick = -1;
    for (int row = 0; row < rows.row_count(); ++row) {
        if (rows.row_title(row)->text() == "Wind Kick") wind_kick = row;
    }
    ASSERT_GE(wind_kick, 0);
    click(const_cast<QAbstractButton*>(rows.row_button(wind_kick)));
    ASSERT_TRUE(app->training().trainer_active());
    EXPECT_EQ(opened.sequence_text(), "0/4  ←  /  →  /  LK");
    const QLabel* sequence = nullptr;
    for (const QLabel* label : opened.findChildren<QLabel*>()) {
        if (label->text() == opened.sequence_text()) sequence = label;
    }
    ASSERT_NE(sequence, nullptr);
    for (const QSize size : {QSize(1920, 1080), QSize(1220, 820), QSize(1040, 720)}) {
        opened.setGeometry(0, 0, size.width(), size.height());
        settle();
        const QMargins margins = sequence->contentsMargins();
        EXPECT_EQ(sequence->height() - margins.top() - margins.bottom(), sequence->fontMetrics().height())
            << size.width() << ": one line";
    }
}

// The window as a window manager keeps it: framed and maximised. A completion shakes what the
// window shows, and leaves the window's place, size and maximised state alone.
TEST_F(TrainerWindowTest, CompletionUnderAWindowManagerKeepsTheWindowMaximisedAndInPlace) {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) GTEST_SKIP() << "openbox is not installed";
    QProcess manager;
    manager.start(openbox, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(manager.waitForStarted());
    // The manager is up once it names its check window on the root window.
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    const auto manager_up = [&] {
        if (xprop.isEmpty()) return true;
        QProcess probe;
        probe.start(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        probe.waitForFinished(2000);
        return probe.readAllStandardOutput().contains("window id");
    };
    if (!run_events_until(manager_up, 8000)) {
        manager.kill();
        manager.waitForFinished();
        GTEST_SKIP() << "openbox did not start: " << manager.readAllStandardError().toStdString();
    }
    start();
    TrainerWindow& opened = open();
    const bool managed = run_events_until(
        [&] { return opened.isMaximized() && opened.frameGeometry() != opened.geometry(); }, 8000);
    if (!managed) {
        manager.kill();
        manager.waitForFinished();
        FAIL() << "the window manager did not maximise the window";
    }
    settle();
    run_events_for(300);
    const QRect geometry = opened.geometry();
    const QRect frame = opened.frameGeometry();
    expect_finished_look(opened, "maximised under a window manager");
    test::save_shot(test::grab_image(opened), "trainer-openbox-maximised.png");

    click(button(opened, QStringLiteral("Start Training")));
    for (int i = 0; i < 4; ++i) hadouken();
    ASSERT_FALSE(app->training().trainer_active());
    EXPECT_GT(app->training().trainer_shake_until(), 0.0) << "the goal was reached";
    bool shaken = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    while (std::chrono::steady_clock::now() < until) {
        app->tick();
        run_events_for(16);
        shaken = shaken || opened.content().pos() != QPoint();
        EXPECT_EQ(opened.geometry(), geometry);
        EXPECT_TRUE(opened.isMaximized());
    }
    EXPECT_TRUE(shaken) << "the content shook";
    EXPECT_EQ(opened.content().pos(), QPoint()) << "and came back to rest";
    EXPECT_EQ(opened.frameGeometry(), frame);
    EXPECT_TRUE(opened.isMaximized());
    test::save_shot(test::grab_image(opened), "trainer-openbox-after-completion.png");
    manager.terminate();
    manager.waitForFinished(3000);
}

// The PlayStation pad gives the punch from square. A broken attempt is named in the hero and
// marked on the frame meter at its frame; Hadouken then completes four times, and its row shows
// the record of the six attempts.
TEST_F(TrainerWindowTest, PlayStationPadTellsTheBrokenStepAndCompletesHadoukenFourTimes) {
    start();
    TrainerWindow& opened = open();
    app->window().hide();  // as launching the trainer does
    emit sidebar().profile_chosen(app->settings().profiles.index_of("ps1"));
    ASSERT_EQ(app->settings().profile_key(), "ps1");
    const int square = test::mapped_button(app->settings().effective_mapping(), "square");
    ASSERT_GE(square, 0);
    const auto step = [&](Sint16 x, Sint16 y, bool punch = false) {
        test::pad_round(*pad, [&] { app->tick(); }, x, y, punch, square);
    };
    const QWidget* hud = app->trainer_views().hud().window();
    const FrameMeter& meter = opened.frame_meter();
    EXPECT_TRUE(meter.marks().empty()) << "nothing before the first attempt";

    click(button(opened, QStringLiteral("Start Training")));
    for (const bool largest : {false, true}) {
        const std::string size = largest ? "1920" : "1040";
        test::show_trainer_at(opened, largest);
        expect_finished_look(opened, "before the attempt at " + size);
        step(0, FULL);
        run_events_for(150);  // a gap the frames tell
        step(-FULL, 0);       // Left where Down-Right belongs
        const std::string failed = opened.attempt_text().toStdString();
        std::smatch match;
        ASSERT_TRUE(std::regex_match(failed, match, std::regex("Step 2: expected ↘ after ↓, got ← at frame (\\d+)")))
            << failed;
        const int frame = std::stoi(match[1]);
        EXPECT_GE(frame, 9);
        EXPECT_EQ(meter.marks(), (std::vector<MeterMark>{{QStringLiteral("↓"), 0, MeterMark::Kind::Step},
                                                         {QStringLiteral("←"), frame, MeterMark::Kind::Failed}}));
        EXPECT_EQ(meter.compact(), !largest) << "one row of labels where the window is least";
        run_events_for(50);
        expect_finished_look(opened, "failure at " + size);
        test::save_screen_shot(opened, hud, QString::fromStdString("failure-and-meter-" + size + ".png"));
        step(0, 0);
    }

    const auto held = [&](Sint16 x, Sint16 y, bool punch = false) {
        step(x, y, punch);
        run_events_for(40);  // a few frames apart, as a player rolls it
    };
    for (int success = 1; success <= 4; ++success) {
        held(0, FULL);
        held(FULL, FULL);
        held(FULL, 0);
        held(FULL, 0, true);
        held(0, 0);
        EXPECT_EQ(app->training().trainer_success_count(), success);
    }
    EXPECT_FALSE(app->training().trainer_active());
    EXPECT_TRUE(opened.summary_text().startsWith("Hadouken complete in ")) << opened.summary_text().toStdString();
    const std::string succeeded = opened.attempt_text().toStdString();
    EXPECT_TRUE(std::regex_match(succeeded, std::regex("Hadouken in \\d+ f: ↓ 0 · ↘ \\d+ · → \\d+ · LP \\d+")))
        << succeeded;
    ASSERT_EQ(meter.marks().size(), 4U);
    EXPECT_EQ(meter.marks().back().label, "LP");
    EXPECT_EQ(meter.marks().back().kind, MeterMark::Kind::Completed);
    const QString row_stats = opened.move_rows().row_stats(0)->text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^best \\d+ f · 67%$")).match(row_stats).hasMatch())
        << row_stats.toStdString();
    for (const bool largest : {false, true}) {
        test::show_trainer_at(opened, largest);
        app->tick();
        run_events_for(50);
        expect_finished_look(opened, largest ? "completed at 1920" : "completed at 1040");
        const QString name = largest ? QStringLiteral("row-stats-1920") : QStringLiteral("row-stats-1040");
        test::save_screen_shot(opened, hud, name + ".png");
        // The window alone: the rows the heads-up window floats over.
        test::save_shot(test::grab_image(opened), name + "-window.png");
    }
}

TEST(TrainerFontsTest, WindowsFontNamesFallBackToInstalledFonts) {
    test::gui_app();
    const QFontInfo mono(trainer_look::mono_font(12, true));
    const QFontInfo sans(trainer_look::ui_font(10));
    EXPECT_TRUE(mono.fixedPitch()) << mono.family().toStdString();
    EXPECT_FALSE(sans.fixedPitch()) << sans.family().toStdString();
    if (!QFontDatabase::hasFamily(QStringLiteral("Consolas"))) {
        EXPECT_EQ(mono.family(), "DejaVu Sans Mono");
        EXPECT_EQ(sans.family(), "DejaVu Sans");
    }
}

}  // namespace
}  // namespace zorodiv
