// The application object under a real display: start-up, device refresh, profile changes,
// drawing sizes and live highlighting driven through an SDL virtual joystick.
#include "overlay/ui/overlay_app.h"
#include "input/joystick_manager.h"
#include "model/json_file.h"
#include "overlay/ui/overlay_window.h"
#include "support/gui_app.h"
#include "support/test_support.h"
#include "ui/boot_screen.h"
#include "ui/canvas.h"
#include "ui/input_history_strip.h"
#include "ui/palette.h"
#include "ui/see_through.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <functional>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>
#include <QWindow>

namespace zorodiv {
namespace {

// A virtual pad with two axes, 16 buttons and a hat, attached for the fixture's lifetime. A
// plain joystick: SDL makes up a controller mapping for a virtual game controller, and this one
// stands for a pad the database does not know.
class VirtualPad {
public:
    VirtualPad() {
        SDL_Init(SDL_INIT_JOYSTICK);
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 16, 1);
        joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() {
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(index_);
    }
    void button(int index, bool down) { SDL_JoystickSetVirtualButton(joystick_, index, down ? 1 : 0); }
    void axis(int index, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, index, value); }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class OverlayAppTest : public ::testing::Test {
protected:
    void SetUp() override { test::gui_app(); }

    std::unique_ptr<OverlayApp> start() {
        return std::make_unique<OverlayApp>(OverlayApp::Options{dir.path(), false});
    }

    static int screen_width() { return QGuiApplication::primaryScreen()->geometry().width(); }

    test::TempDir dir;
};

TEST_F(OverlayAppTest, StartsWithoutControllerAndSavesFreshSettings) {
    auto app = start();
    EXPECT_EQ(app->device_text(), "No controller detected");
    EXPECT_EQ(app->status_text(), "No controller detected. Connect one and click Refresh.");
    EXPECT_EQ(
        test::read_file(dir / "config.json"),
        "{\r\n  \"profile\": \"genesis\",\r\n  \"device_id\": null,\r\n  \"mappings\": {},\r\n"
        "  \"scale\": 0.82,\r\n  \"dpad_source\": \"axis\",\r\n  \"pos_x\": null,\r\n  \"pos_y\": null\r\n}");

    QStringList labels;
    for (int i = 0; i < test::child<QComboBox>(app->window(), "profile_combo")->count(); ++i)
        labels << test::child<QComboBox>(app->window(), "profile_combo")->itemText(i);
    EXPECT_EQ(labels, (QStringList{"Game Boy", "Game Gear", "Sega Genesis 6 Button", "Nintendo 64",
                                   "PlayStation 1", "Sega Saturn", "SNES Controller"}));
    EXPECT_EQ(test::child<QComboBox>(app->window(), "profile_combo")->currentText(), "Sega Genesis 6 Button");

    EXPECT_EQ(app->display_width(), 385);
    EXPECT_EQ(app->display_height(), 257);
    const QRect geometry = app->window().geometry();
    EXPECT_EQ(geometry.width(), 423);
    EXPECT_EQ(geometry.x(), screen_width() - 423 - 12);
    EXPECT_EQ(geometry.y(), 12);
    EXPECT_TRUE(app->window().isVisible());
    EXPECT_EQ(app->window().windowTitle(), "Zorodiv");
    EXPECT_TRUE(app->window().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(app->window().windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(OverlayAppTest, CanvasSizeFollowsProfileAndScale) {
    auto app = start();
    struct Case {
        const char* profile;
        double scale;
        int width, height;
    };
    const Case cases[] = {
        {"genesis", 0.82, 385, 257}, {"snes", 0.82, 369, 246},    {"n64", 0.82, 352, 235},
        {"ps1", 0.82, 385, 256},     {"gameboy", 0.82, 245, 163}, {"gamegear", 0.82, 352, 282},
        {"saturn", 0.82, 352, 282},  {"gameboy", 0.55, 165, 110}, {"genesis", 2.25, 1057, 705},
    };
    for (const auto& c : cases) {
        app->settings().set_profile_key(c.profile);
        app->settings().set_scale_factor(c.scale);
        app->load_profile_art();
        EXPECT_EQ(app->display_width(), c.width) << c.profile << " at " << c.scale;
        EXPECT_EQ(app->display_height(), c.height) << c.profile << " at " << c.scale;
        EXPECT_EQ(app->canvas().drawing_width(), c.width);
        // The controller's width, or the panel's on narrow controllers.
        EXPECT_EQ(app->window().width(), std::max(c.width, app->window().panel_requested_width()) + 38);
        const int apm_width = std::max(86, static_cast<int>(c.width * 0.16));
        const auto apm_box = app->canvas().coords(app->hud().apm_box);
        EXPECT_DOUBLE_EQ(apm_box[1].x() - apm_box[0].x(), apm_width);
        EXPECT_EQ(apm_box[0], apm_box_place(app->settings().profile(), app->scale(), c.width, c.height))
            << "clear of the controls";
        EXPECT_FALSE(app->hud().trainer_box.has_value());
    }
}

TEST_F(OverlayAppTest, HeadsUpBoxesScaleWithTheCanvas) {
    struct Case {
        int width, apm_width, move_width;
    };
    const Case cases[] = {{245, 86, 160}, {165, 86, 145}, {1057, 169, 507}, {385, 86, 184}};
    for (const auto& c : cases) {
        Canvas canvas;
        canvas.set_size(c.width, 300);
        const HudItems idle = draw_hud(canvas, c.width, 300, "APM 0", std::nullopt);
        EXPECT_FALSE(idle.trainer_box.has_value());
        EXPECT_DOUBLE_EQ(canvas.coords(idle.apm_box)[1].x() - 8, c.apm_width) << c.width;
        const HudItems training = draw_hud(canvas, c.width, 300, "APM 0", QStringLiteral("Down / A"));
        ASSERT_TRUE(training.trainer_box.has_value());
        const auto box = canvas.coords(*training.trainer_box);
        EXPECT_DOUBLE_EQ(box[1].x() - 8, c.move_width) << c.width;
        EXPECT_DOUBLE_EQ(box[0].y(), 300 - 40);
        EXPECT_EQ(canvas.text(*training.trainer_text), "Down / A");
    }
}

TEST_F(OverlayAppTest, ProfileChangeSnapsCollapsesAndSaves) {
    auto app = start();
    test::child<QComboBox>(app->window(), "profile_combo")->setCurrentIndex(6);  // SNES Controller
    app->on_profile_change();
    EXPECT_EQ(app->settings().profile_key(), "snes");
    EXPECT_EQ(app->status_text(), "SNES Controller selected. Calibrate for best accuracy.");
    EXPECT_FALSE(app->window().panel_shown());
    EXPECT_EQ(test::child<QPushButton>(app->window(), "handle")->text(), QString(QChar(0x276E)));
    EXPECT_EQ(app->window().y(), 0);
    EXPECT_EQ(app->window().x() + app->window().width(), screen_width() - 12);
    const Json saved = read_json(dir / "config.json", Json());
    EXPECT_EQ(saved["profile"], "snes");
    EXPECT_EQ(saved["pos_y"], 0);
    EXPECT_EQ(saved["pos_x"], screen_width() - 369 - 38 - 12);

    // A profile chosen elsewhere (the trainer's sidebar, a replay) shows in the overlay's box.
    app->settings().set_profile_key("n64");
    EXPECT_EQ(test::child<QComboBox>(app->window(), "profile_combo")->currentIndex(),
              static_cast<int>(app->settings().profiles.index_of("n64")));
}

// Settings that were reset or cannot be kept are said once in the status line, where the user
// looks, and the line then goes on as usual.
TEST_F(OverlayAppTest, SettingsResetOrNotSavedAreToldOnceInTheStatusLine) {
    struct Case {
        const char* shot;
        std::function<void(const std::filesystem::path&)> prepare;
        QString status;
    };
    const Case cases[] = {
        {"overlay-settings-broken.png",
         [](const auto& data) { test::write_file(data / "config.json", R"({"mappings": {"genesis::0": )"); },
         "Settings could not be read and were reset; the old file is kept as config.json.broken."},
        {"overlay-settings-folder.png",
         [](const auto& data) { std::filesystem::create_directories(data / "config.json"); },
         "Settings cannot be saved: config.json is a folder, not a file. Changes are lost at exit."},
    };
    for (const Case& c : cases) {
        test::TempDir data;
        c.prepare(data.path());
        OverlayApp app(OverlayApp::Options{data.path(), false});
        EXPECT_EQ(app.status_text(), c.status);
        test::run_events_for(50);
        test::save_shot(test::grab_image(app.window()), c.shot);
        app.placement().on_mousewheel_resize(120);
        EXPECT_EQ(app.status_text(), c.status) << "nothing else to say";
        test::child<QComboBox>(app.window(), "profile_combo")->setCurrentIndex(6);
        app.on_profile_change();
        EXPECT_EQ(app.status_text(), "SNES Controller selected. Calibrate for best accuracy.") << "said once";
    }
}

TEST_F(OverlayAppTest, ButtonAndStickLightTheirControlsOnly) {
    VirtualPad pad;
    auto app = start();
    ASSERT_FALSE(app->devices().empty());
    EXPECT_EQ(app->status_text(),
              QStringLiteral("Using %1. Click Calibrate to map this profile.").arg(app->device_text()));
    app->tick();  // the first sample at rest becomes the stick's resting position

    auto lit = [&](const std::string& control) {
        for (const auto& [key, items] : app->canvas_items()) {
            if (key == control)
                return !app->canvas().is_hidden(items.glow) && !app->canvas().is_hidden(items.shape);
        }
        ADD_FAILURE() << "no items for " << control;
        return false;
    };

    pad.button(0, true);  // genesis maps "a" to button 0
    app->tick();
    EXPECT_TRUE(lit("a"));
    EXPECT_FALSE(lit("b"));
    EXPECT_FALSE(lit("up"));

    // The lit button shows its highlight colour; a corner outside the controller stays clear.
    QImage picture(app->canvas().size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    static_cast<QWidget&>(app->canvas()).render(&picture);
    const double scale = app->scale();
    const QColor centre =
        picture.pixelColor(static_cast<int>(972 * scale), static_cast<int>(589 * scale) + 6);
    EXPECT_GT(centre.alpha(), 200);
    EXPECT_GT(centre.lightness(), 150) << "the lit A button is bright";
    EXPECT_EQ(picture.pixelColor(1, picture.height() - 2).alpha(), 0)
        << "outside the controller is see-through";

    pad.button(0, false);
    pad.axis(1, -32768);  // stick up
    app->tick();
    EXPECT_FALSE(lit("a"));
    EXPECT_TRUE(lit("up"));
    EXPECT_FALSE(lit("down"));
}

// In the real window, for every profile, expanded and collapsed: the controller and the resize
// grip lie inside the window, a drag on the grip scales, and no panel text is cut.
TEST_F(OverlayAppTest, EveryProfileFitsItsWindowExpandedAndCollapsed) {
    auto app = start();
    OverlayWindow& window = app->window();
    const QRect inside(QPoint(0, 0), window.size());
    for (std::size_t i = 0; i < app->settings().profiles.size(); ++i) {
        const std::string key = app->settings().profiles.at(i).key;
        for (const bool collapsed : {false, true}) {
            app->settings().set_profile_key(key);
            app->settings().set_scale_factor(0.82);
            if (collapsed != app->placement().is_collapsed()) app->placement().toggle_slide();
            app->load_profile_art();
            QCoreApplication::processEvents();
            const QRect within(QPoint(0, 0), window.size());
            const std::string where = key + (collapsed ? " collapsed" : " expanded");

            Canvas& canvas = app->canvas();
            const QRect canvas_box(canvas.mapTo(&window, QPoint(0, 0)), canvas.size());
            EXPECT_TRUE(within.contains(canvas_box)) << where;
            auto* grip = test::child<QLabel>(window, "resize_grip");
            const QRect grip_box(grip->mapTo(&window, QPoint(0, 0)), grip->size());
            EXPECT_TRUE(grip->isVisible()) << where;
            EXPECT_TRUE(within.contains(grip_box)) << where;
            EXPECT_TRUE(canvas_box.contains(grip_box.center())) << where << ": on the controller's corner";

            if (!collapsed) {
                for (QLabel* label : window.findChildren<QLabel*>()) {
                    if (!label->isVisible() || label == grip || label->wordWrap()) continue;
                    EXPECT_LE(label->sizeHint().width(), label->width())
                        << where << ": " << label->text().toStdString();
                    EXPECT_GE(label->mapTo(&window, QPoint(0, 0)).x(), 0)
                        << where << ": " << label->text().toStdString();
                }
            }

            // Dragging the grip to the right by 80 pixels scales the controller up by 0.2.
            const QPoint start = grip_box.center() - grip->mapTo(&window, QPoint(0, 0));
            QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, start);
            QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(80, 0)),
                             QPointF(grip->mapToGlobal(start + QPoint(80, 0))), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(grip, &move);
            QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, start + QPoint(80, 0));
            EXPECT_DOUBLE_EQ(app->settings().scale_factor(), 1.02) << where;
        }
    }
}

TEST_F(OverlayAppTest, ComboListDropsDownInTheFieldColoursWithoutHighlight) {
    auto app = start();
    auto* combo = test::child<QComboBox>(app->window(), "profile_combo");
    combo->showPopup();
    QCoreApplication::processEvents();
    QWidget* popup = combo->view()->window();
    ASSERT_TRUE(popup->isVisible());
    const QImage image = test::grab_image(*popup);
    // No light band above or below the list (the platform's colour of a menu-like popup).
    for (const int y :
         {1, 2, 3, 4, image.height() - 5, image.height() - 4, image.height() - 3, image.height() - 2}) {
        for (int x = 1; x < image.width() - 1; ++x) {
            ASSERT_LT(QColor(image.pixel(x, y)).lightness(), 120) << "x " << x << " y " << y;
        }
    }
    // The chosen entry's row has the field's background, away from its text.
    const QRect row = combo->view()->visualRect(combo->view()->currentIndex());
    const QPoint spot = combo->view()->viewport()->mapTo(popup, QPoint(row.right() - 4, row.center().y()));
    const QColor shown(image.pixel(spot));
    const QColor field(palette::VIDAVE_PANEL_ALT);
    EXPECT_LE(std::abs(shown.red() - field.red()) + std::abs(shown.green() - field.green()) +
                  std::abs(shown.blue() - field.blue()),
              3)
        << shown.name().toStdString();
    combo->hidePopup();
}

// On an X11 desktop without a compositor (this virtual display) transparent window pixels are
// not blended; the window's shape makes its see-through parts show the desktop.
TEST_F(OverlayAppTest, SeeThroughPartsShowTheDesktopWithoutACompositor) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X11 display";
    if (desktop_blends_transparency()) GTEST_SKIP() << "a compositor blends this desktop";
    // A root window colour of our own, to recognise the desktop by.
    ASSERT_EQ(std::system("xsetroot -solid '#3a7f5c'"), 0);
    auto app = start();
    QApplication::processEvents();
    QTest::qWait(100);
    OverlayWindow& window = app->window();
    ASSERT_FALSE(window.mask().isEmpty());
    Canvas& canvas = app->canvas();
    const QPoint corner = canvas.mapToGlobal(QPoint(3, canvas.drawing_height() - 4));  // bottom-left, beside the body
    const QPoint panel_point = test::child<QComboBox>(window, "profile_combo")->mapToGlobal(QPoint(4, 4));
    // The server applies the shape in its own time: wait for it, for a while.
    QImage screen;
    test::run_events_until([&] {
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return QColor(screen.pixel(corner)) == QColor("#3a7f5c");
    });
    EXPECT_EQ(QColor(screen.pixel(corner)).name().toStdString(), "#3a7f5c") << "the desktop shows through";
    EXPECT_NE(QColor(screen.pixel(panel_point)).name().toStdString(), "#3a7f5c") << "the panel is painted";
    std::system("xsetroot -solid black");
}

// The trainer hides the overlay while it is open. A drawing that changes meanwhile is shaped
// when the window shows again, before it is mapped, so it never shows an older drawing's shape.
TEST_F(OverlayAppTest, AWindowHiddenWhileItsDrawingChangesShowsWithItsNewShape) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X11 display";
    if (desktop_blends_transparency()) GTEST_SKIP() << "a compositor blends this desktop";
    auto app = start();
    QApplication::processEvents();
    OverlayWindow& window = app->window();
    const QRegion genesis = window.mask();
    ASSERT_FALSE(genesis.isEmpty());

    window.hide();
    app->settings().set_profile_key("gameboy");
    app->settings().set_scale_factor(0.55);
    app->load_profile_art();
    QApplication::processEvents();
    EXPECT_EQ(window.mask(), genesis) << "not shaped while hidden";
    window.show();
    const QRegion shown = window.mask();  // nothing queued has run yet
    window.update_shape();
    EXPECT_EQ(shown, window.mask()) << "the shape of the drawing shown";
    EXPECT_NE(shown, genesis);
}

// A Hadouken on a virtual pad through the real main loop, with the strip turned on in the panel.
TEST_F(OverlayAppTest, InputHistoryListsAHadoukenAndIsSaved) {
    VirtualPad pad;
    auto app = start();
    EXPECT_FALSE(app->window().input_history_shown()) << "off until the user turns it on";
    const int narrow = app->window().width();
    test::child<QCheckBox>(app->window(), "history_check")->click();
    ASSERT_TRUE(app->window().input_history_shown());
    EXPECT_GT(app->window().width(), narrow) << "the strip stands beside the controller";

    app->tick();  // at rest
    const auto hold = [&](Sint16 x, Sint16 y, bool a, int passes) {
        pad.axis(0, x);
        pad.axis(1, y);
        pad.button(0, a);
        for (int i = 0; i < passes; ++i) app->tick();
    };
    hold(0, 32767, false, 3);      // down
    hold(32767, 32767, false, 3);  // down-forward
    hold(32767, 0, true, 2);       // forward + A
    hold(0, 0, false, 1);
    std::vector<int> directions;
    for (const HistoryEntry& entry : app->input_history().entries()) directions.push_back(entry.direction);
    EXPECT_EQ(directions, (std::vector<int>{5, 6, 3, 2, 5}));
    EXPECT_EQ(app->input_history().entries()[1].controls, std::vector<std::string>{"a"});
    InputHistoryStrip& strip = app->window().history_strip();
    ASSERT_GE(strip.rows_shown(), 3u);
    EXPECT_TRUE(strip.row_text(1).startsWith(direction_glyph(6) + " A "));
    EXPECT_TRUE(strip.row_text(2).startsWith(direction_glyph(3) + " "));
    QApplication::processEvents();
    test::save_shot(test::grab_image(app->window()), "overlay-history-genesis.png");

    // On the SNES pad button 0 is B: the strip follows the profile change.
    app->settings().set_profile_key("snes");
    app->load_profile_art();
    hold(0, 32767, false, 2);
    hold(32767, 0, true, 2);
    hold(0, 0, false, 1);
    EXPECT_EQ(app->input_history().entries()[1].controls, std::vector<std::string>{"b"}) << "button 0 is B";
    QApplication::processEvents();
    test::save_shot(test::grab_image(app->window()), "overlay-history-snes.png");

    test::child<QSpinBox>(app->window(), "history_length")->setValue(8);
    const Json saved = Json::parse(test::read_file(dir / "config.json"));
    EXPECT_EQ(saved["input_history"], true);
    EXPECT_EQ(saved["input_history_length"], 8);
    app.reset();
    auto again = start();
    EXPECT_TRUE(again->window().input_history_shown()) << "the choice survives a restart";
    EXPECT_EQ(again->input_history().length(), 8u);
}

TEST_F(OverlayAppTest, EveryCloseRequestEndsTheProgram) {
    const std::vector<std::pair<const char*, std::function<void(OverlayApp&)>>> requests = {
        {"Escape",
         [](OverlayApp& app) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&app.window(), &key);
         }},
        {"Alt-F4",
         [](OverlayApp& app) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
             QApplication::sendEvent(&app.window(), &key);
         }},
        {"close button",
         [](OverlayApp& app) { test::child<QPushButton>(app.window(), "close_button")->click(); }},
        {"system close", [](OverlayApp& app) { app.window().close(); }},
    };
    for (const auto& [name, request] : requests) {
        auto app = start();
        request(*app);
        EXPECT_TRUE(app->closed()) << name;
    }
}

// Through the toolkit's own input path, as a mouse and a keyboard deliver them: whatever the
// user clicked in the overlay before, the first Escape ends the program.
TEST_F(OverlayAppTest, TheFirstEscapeAfterAnyClickEndsTheProgram) {
    const auto controller_point = [](OverlayApp& app, const char* control) {
        const Shape* shape = app.settings().profile().shape(control);
        return app.canvas().mapTo(&app.window(),
                                  QPointF(shape->x * app.scale(), shape->y * app.scale()).toPoint());
    };
    const std::vector<std::pair<const char*, std::function<void(OverlayApp&, QWindow*)>>> clicks = {
        {"a click on the controller",
         [&](OverlayApp& app, QWindow* window) {
             QTest::mouseClick(window, Qt::LeftButton, {}, controller_point(app, "a"));
         }},
        {"a drag by the controller",
         [&](OverlayApp& app, QWindow* window) {
             const QPoint at = controller_point(app, "start");
             QTest::mousePress(window, Qt::LeftButton, {}, at);
             QTest::mouseMove(window, at + QPoint(-30, 20));
             QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(-30, 20));
         }},
        {"a click in the history length box",
         [&](OverlayApp& app, QWindow* window) {
             auto* box = test::child<QSpinBox>(app.window(), "history_length");
             QTest::mouseClick(window, Qt::LeftButton, {}, box->mapTo(&app.window(), box->rect().center()));
             EXPECT_TRUE(box->hasFocus()) << "the box takes the keyboard for typing";
         }},
        {"a click on the panel",
         [&](OverlayApp& app, QWindow* window) {
             auto* panel = test::child<QWidget>(app.window(), "panel");
             QTest::mouseClick(window, Qt::LeftButton, {}, panel->mapTo(&app.window(), QPoint(5, 5)));
         }},
    };
    for (const auto& [name, click] : clicks) {
        auto app = start();
        QWindow* window = app->window().windowHandle();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        click(*app, window);
        QTest::keyPress(window, Qt::Key_Escape);
        EXPECT_TRUE(app->closed()) << name;
    }
}

// The history length box takes typed numbers, as a user types them after clicking it.
TEST_F(OverlayAppTest, TheHistoryLengthTakesTypedNumbers) {
    auto app = start();
    test::child<QCheckBox>(app->window(), "history_check")->click();
    QWindow* window = app->window().windowHandle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* box = test::child<QSpinBox>(app->window(), "history_length");
    QTest::mouseClick(window, Qt::LeftButton, {}, box->mapTo(&app->window(), box->rect().center()));
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_2);
    QTest::keyClick(window, Qt::Key_4);
    EXPECT_EQ(box->value(), 24);
    EXPECT_EQ(app->settings().input_history_length(), 24);
    EXPECT_EQ(app->input_history().length(), 24u);
    EXPECT_GE(app->window().history_strip().visible_rows(), 24);
    EXPECT_EQ(Json::parse(test::read_file(dir / "config.json"))["input_history_length"], 24);
}

// The strip shows its whole length beside every controller, from the shortest to the longest,
// at both ends of the scale: as many rows as it keeps, inside a window that fits the screen.
TEST_F(OverlayAppTest, TheHistoryStripShowsItsWholeLengthBesideEveryController) {
    auto app = start();
    OverlayWindow& window = app->window();
    test::child<QCheckBox>(window, "history_check")->click();
    auto* length_box = test::child<QSpinBox>(window, "history_length");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (std::size_t i = 0; i < app->settings().profiles.size(); ++i) {
        for (const double scale : {0.55, 0.82, 2.25}) {
            for (const int length : {length_box->minimum(), 16, length_box->maximum()}) {
                app->settings().set_profile_key(app->settings().profiles.at(i).key);
                app->settings().set_scale_factor(scale);
                length_box->setValue(length);
                app->load_profile_art();
                test::settle_geometry(window);
                const std::string where = app->settings().profile_key() + " at " + std::to_string(scale) +
                                          ", " + std::to_string(length) + " entries";
                const InputHistoryStrip& strip = window.history_strip();
                EXPECT_GE(strip.visible_rows(), length) << where;
                EXPECT_GE(strip.row_height(), std::min(InputHistoryStrip::MIN_ROW_HEIGHT,
                                                       static_cast<int>(18 * scale / 0.82)))
                    << where;
                const QRect within(QPoint(0, 0), window.size());
                EXPECT_TRUE(within.contains(QRect(strip.mapTo(&window, QPoint(0, 0)), strip.size()))) << where;
                // The strip is never taller than the controller or its rows at their lowest, so
                // a window whose controller fits the screen fits it with the strip too.
                EXPECT_LE(strip.drawing_height(),
                          std::max(app->display_height(), length * InputHistoryStrip::MIN_ROW_HEIGHT))
                    << where;
                if (12 + window.panel_requested_height() + 8 + app->display_height() <= screen.height()) {
                    EXPECT_TRUE(screen.contains(window.geometry())) << where;
                }
            }
        }
    }
    app->settings().set_profile_key("gameboy");
    app->settings().set_scale_factor(0.82);
    length_box->setValue(32);
    app->load_profile_art();
    QCoreApplication::processEvents();
    test::save_shot(test::grab_image(window), "overlay-history-gameboy-32.png");
}

// A position saved on a screen that is gone: the window comes back so that its controller, its
// panel and its close button are on the screen; a position that shows the controller stays.
TEST_F(OverlayAppTest, ASavedPositionOffEveryScreenComesBack) {
    struct Case {
        int x, y;
        const char* shot;
    };
    const Case cases[] = {{5000, 50, "overlay-saved-right-of-screen.png"},
                          {-3000, 50, "overlay-saved-left-of-screen.png"},
                          {300, 4000, "overlay-saved-below-screen.png"}};
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const Case& c : cases) {
        test::write_file(dir / "config.json",
                         "{\"profile\": \"genesis\", \"scale\": 0.82, \"pos_x\": " + std::to_string(c.x) +
                             ", \"pos_y\": " + std::to_string(c.y) + "}");
        auto app = start();
        QCoreApplication::processEvents();
        OverlayWindow& window = app->window();
        const QRect canvas(window.mapToGlobal(app->canvas().mapTo(&window, QPoint(0, 0))), app->canvas().size());
        EXPECT_TRUE(screen.contains(canvas)) << c.x << ", " << c.y;
        auto* close_button = test::child<QPushButton>(window, "close_button");
        EXPECT_TRUE(screen.contains(QRect(close_button->mapToGlobal(QPoint(0, 0)), close_button->size())));
        auto* panel = test::child<QWidget>(window, "panel");
        EXPECT_TRUE(screen.contains(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size())));
        test::save_shot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), c.shot);
        // The position that shows is saved with the next save.
        app->refresh_devices();
        const Json saved = Json::parse(test::read_file(dir / "config.json"));
        EXPECT_EQ(saved["pos_x"], window.x());
        EXPECT_EQ(saved["pos_y"], window.y());
    }
    test::write_file(dir / "config.json", R"({"profile": "genesis", "pos_x": 100, "pos_y": 50})");
    auto app = start();
    EXPECT_EQ(app->window().pos(), QPoint(100, 50)) << "a position on the screen stays as it is";
}

// A long status (a failed save) keeps the panel as tall as the window was made for: the
// controller and the grip stay whole, and the whole message is a hover away.
TEST_F(OverlayAppTest, ALongStatusLeavesTheLayoutWhole) {
    auto app = start();
    OverlayWindow& window = app->window();
    const int panel_height = window.panel_requested_height();
    const QRect window_size = window.geometry();
    const QString message = QStringLiteral(
        "Could not save hotspot profile for Sega Genesis 6 Button: /home/player/Games/Zorodiv/assets/"
        "controller-profiles/genesis.json cannot be written (permission denied); the profile stays "
        "as it was on disk.");
    emit app->editor().status_changed(message);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->status_text(), message);
    EXPECT_EQ(window.panel_requested_height(), panel_height);
    EXPECT_EQ(window.geometry(), window_size);
    const QRect within(QPoint(0, 0), window.size());
    EXPECT_TRUE(within.contains(QRect(app->canvas().mapTo(&window, QPoint(0, 0)), app->canvas().size())));
    auto* grip = test::child<QLabel>(window, "resize_grip");
    EXPECT_TRUE(within.contains(QRect(grip->mapTo(&window, QPoint(0, 0)), grip->size())));
    QLabel* status = nullptr;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->toolTip() == message) status = label;
    }
    ASSERT_NE(status, nullptr) << "the whole message is the status line's tooltip";
    EXPECT_TRUE(status->text().endsWith(QChar(0x2026))) << status->text().toStdString();
    test::save_shot(test::grab_image(window), "overlay-long-status.png");

    emit app->editor().status_changed(QStringLiteral("Saved hotspot profile for Game Boy."));
    EXPECT_EQ(status->text(), "Saved hotspot profile for Game Boy.");
    EXPECT_TRUE(status->toolTip().isEmpty());
    EXPECT_EQ(window.panel_requested_height(), panel_height);
}

TEST_F(OverlayAppTest, EditHotspotsOpensTheEditorAndClosingTheProgramClosesIt) {
    auto app = start();
    EXPECT_FALSE(app->editor().is_open());
    test::child<QPushButton>(app->window(), "edit_hotspots_button")->click();
    EXPECT_TRUE(app->editor().is_open());
    app->close_app();
    EXPECT_FALSE(app->editor().is_open());
}

// A translation that knows a few texts of the core put together from parts, in words of its
// own with the places in another order, and a phrase that goes inside one of them.
class CoreTextsTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override {
        struct Entry {
            const char* context;
            const char* source;
            const char* translation;
        };
        const Entry known[] = {
            {"zorodiv::Calibration", "Saved %1 to button %2. Press %3 next.", "Taste %2 ist jetzt %1; weiter: %3."},
            {"zorodiv::Calibration", "Calibration started. Press the physical %1 button now.", "Los: %1 drücken."},
            {"zorodiv::KeptFile", "%1 is %2", "%1 ist %2"},
            {"zorodiv::JsonFile", "a folder, not a file", "ein Ordner"},
        };
        for (const Entry& entry : known) {
            if (QByteArray(context) == entry.context && QByteArray(source) == entry.source)
                return QString::fromUtf8(entry.translation);
        }
        return {};
    }
};

TEST_F(OverlayAppTest, CoreTextsAreShownTranslatedWithTheirValues) {
    CoreTextsTranslator translator;
    QCoreApplication::installTranslator(&translator);
    {
        // The reason inside the error is translated too; the window's own text has no translation here.
        test::TempDir data;
        std::filesystem::create_directories(data / "config.json");
        OverlayApp app(OverlayApp::Options{data.path(), false});
        EXPECT_EQ(app.status_text().toStdString(),
                  "Settings cannot be saved: config.json ist ein Ordner. Changes are lost at exit.");
    }
    VirtualPad pad;
    auto app = start();
    test::child<QPushButton>(app->window(), "calibrate_button")->click();
    EXPECT_EQ(app->status_text(), QString::fromUtf8("Los: A drücken."));
    pad.button(3, true);
    app->tick();
    EXPECT_EQ(app->status_text(), "Taste 3 ist jetzt A; weiter: B.");
    test::run_events_for(50);
    test::save_shot(test::grab_image(app->window()), "overlay-core-texts-translated.png");
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(OverlayAppTest, CalibrationThroughThePanelSavesTheMapping) {
    {
        auto app = start();  // no device yet
        test::child<QPushButton>(app->window(), "calibrate_button")->click();
        EXPECT_EQ(app->status_text(), "Connect a controller before calibrating.");
        EXPECT_EQ(test::child<QPushButton>(app->window(), "calibrate_button")->text(), "Calibrate");
    }
    VirtualPad pad;
    auto app = start();
    test::child<QPushButton>(app->window(), "calibrate_button")->click();
    EXPECT_EQ(test::child<QPushButton>(app->window(), "calibrate_button")->text(), "Cancel");
    EXPECT_EQ(app->status_text(), "Calibration started. Press the physical A button now.");
    const int presses[] = {3, 0, 1, 4, 5, 2, 9};
    for (const int bit : presses) {
        pad.button(bit, true);
        app->tick();
        if (bit == 3) {
            EXPECT_EQ(app->status_text(), "Saved A to button 3. Press B next.");
        }
        pad.button(bit, false);
        app->tick();
    }
    EXPECT_EQ(app->status_text(), "Calibration saved for this controller and profile.");
    EXPECT_EQ(test::child<QPushButton>(app->window(), "calibrate_button")->text(), "Calibrate");
    const Json saved = read_json(dir / "config.json", Json());
    const std::string key = "genesis::" + std::to_string(*app->settings().device_id());
    EXPECT_EQ(saved["mappings"][key].dump(), R"({"a":3,"b":0,"c":1,"x":4,"y":5,"z":2,"start":9})");

    // The saved mapping drives the highlights at once: button 3 now lights "a".
    pad.button(3, true);
    app->tick();
    for (const auto& [control, items] : app->canvas_items()) {
        if (control == "a") {
            EXPECT_FALSE(app->canvas().is_hidden(items.shape));
        }
    }
}

}  // namespace
}  // namespace zorodiv

namespace zorodiv {
namespace {

// Pictures of the overlay for every profile with every control lit, for a person to look at;
// runs only when ZORODIV_SHOT_DIR names a folder.
TEST_F(OverlayAppTest, ShotsOfEveryProfileLit) {
    const char* shot_dir = std::getenv("ZORODIV_SHOT_DIR");
    if (shot_dir == nullptr) GTEST_SKIP() << "set ZORODIV_SHOT_DIR to write the pictures";
    std::filesystem::create_directories(dir / "assets");
    for (const auto& entry : std::filesystem::directory_iterator(test::source_dir() / "assets")) {
        if (entry.is_regular_file())
            std::filesystem::copy(entry.path(), dir / "assets" / entry.path().filename());
    }
    auto app = start();
    for (const auto& profile : app->settings().profiles) {
        app->settings().set_profile_key(profile.key);
        app->load_profile_art();
        for (const bool lit : {false, true}) {
            InputState state;
            state.buttons_mask = lit ? 0xFFFFFFFFu : 0u;
            state.x_adj = lit ? 0.8 : 0.0;
            state.y_adj = lit ? -0.8 : 0.0;  // up and right together
            app->update_overlay(state, app->settings().effective_mapping());
            QImage picture(app->window().size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(QColor("#3a4a5a"));  // a desktop-like backdrop under the see-through parts
            app->window().render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            picture.save(QString::fromStdString(std::string(shot_dir) + "/overlay-" + profile.key +
                                                (lit ? "-lit" : "") + ".png"));
        }
    }
}

}  // namespace
}  // namespace zorodiv

namespace zorodiv {
namespace {

// While the start-up boot plays, the controller picture is decoded on a worker thread and drawn
// when it arrives. Here the boot is ended before the worker's result is taken in, so the
// overlay is on screen first; it must end up drawn exactly as a start without a boot draws it,
// from a picture that decodes and from one that does not (the drawn stand-in).
TEST_F(OverlayAppTest, ControllerPictureArrivingAfterTheBootIsDrawnAsWithoutBoot) {
    const auto copy_assets = [](const std::filesystem::path& data, bool broken_picture) {
        std::filesystem::create_directories(data / "assets");
        for (const auto& entry : std::filesystem::directory_iterator(test::source_dir() / "assets")) {
            if (entry.is_regular_file())
                std::filesystem::copy(entry.path(), data / "assets" / entry.path().filename());
        }
        if (broken_picture) test::write_file(data / "assets" / "segagenesis.png", "not a picture");
    };
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "undecodable picture" : "picture");
        test::TempDir plain_dir;
        copy_assets(plain_dir.path(), broken);
        QImage expected;
        {
            OverlayApp plain(OverlayApp::Options{plain_dir.path(), false});
            expected = plain.canvas().snapshot();
        }

        test::TempDir boot_dir;
        copy_assets(boot_dir.path(), broken);
        OverlayApp app(OverlayApp::Options{boot_dir.path(), true});
        ASSERT_EQ(app.settings().profile_key(), "genesis");
        EXPECT_TRUE(app.pictures().prefetch_pending());
        EXPECT_NE(app.canvas().snapshot(), expected);  // not drawn yet
        app.boot_screen().finish_boot_screen();
        EXPECT_TRUE(app.window().isVisible());

        QElapsedTimer clock;
        clock.start();
        while (app.pictures().prefetch_pending() && clock.elapsed() < 20000) QTest::qWait(10);
        ASSERT_FALSE(app.pictures().prefetch_pending());
        EXPECT_EQ(app.canvas().snapshot(), expected);
        EXPECT_EQ(app.pictures().sources().decode_count(), 1u);  // read once, on the worker
    }
}

}  // namespace
}  // namespace zorodiv
