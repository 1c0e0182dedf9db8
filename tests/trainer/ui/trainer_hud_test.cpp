// The heads-up window and its controller panel: placement beside a real trainer window, the
// panel lit from a virtual pad, the device ring, the drawn body without a picture, and the
// retained items.
#include "trainer/ui/trainer_hud.h"

#include "input/input_interpreter.h"
#include "input/joystick_manager.h"
#include "media/picture_cache.h"
#include "model/settings.h"
#include "support/gui_app.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"
#include "ui/palette.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>

namespace zorodiv {
namespace {

using test::count_colour;
using test::pixel_hex;

// On the pads named here a direction takes the same highlight as the buttons, while on snes it
// stays white and button a has a colour of its own.
TEST(TrainerHighlightColourTest, DirectionsOfTheSegaPadsLightLikeTheirButtons) {
    struct Case {
        const char* profile;
        const char* control;
        const char* colour;
    };
    for (const Case c : {Case{"genesis", "up", "#eef4ff"}, Case{"saturn", "left", "#eef4ff"},
                         Case{"saturn", "start", "#6fa2ff"}, Case{"snes", "up", "#ffffff"},
                         Case{"snes", "a", "#ff7282"}, Case{"other", "a", "#ffffff"}}) {
        EXPECT_EQ(trainer_highlight_color(c.profile, c.control).name(), c.colour)
            << c.profile << " " << c.control;
    }
    EXPECT_EQ(trainer_shell_colours("n64").fill.name(), "#9ca0a6");
    EXPECT_EQ(trainer_shell_colours("anything").outline.name(), "#5a616b");
}

// A panel canvas of the heads-up size with the shipped pictures.
class PanelTest : public ::testing::Test {
protected:
    // Canvas and panel are made here and not as plain members, because members are constructed
    // before SetUp runs and a widget must wait until gui_app() has set up the application.
    void SetUp() override {
        test::gui_app();
        canvas = std::make_unique<Canvas>();
        canvas->set_size(size.width, size.height);
        canvas->set_background(QColor("#0a1120"));
        panel = std::make_unique<ControllerPanel>(*canvas, pictures, size);
    }

    // device_active and tick are read from the fixture at each call, so a test changes them first
    // and then asks for a new view. The view holds pointers to the profile, state and mapping,
    // which must therefore live until draw() returns.
    PanelView view(const Profile& profile, const InputState* state = nullptr) {
        PanelView v;
        v.profile = &profile;
        v.device_active = device_active;
        v.anim_tick = tick;
        v.last_state = state;
        v.mapping = &mapping;
        return v;
    }

    stage::Size size = hud::panel_canvas_size();
    PictureCache pictures{test::source_dir() / "assets"};
    ProfileTable profiles = builtin_profiles();
    ButtonMap mapping{{"a", 0}, {"b", 1}, {"c", 5}, {"x", 2}, {"y", 3}, {"z", 4}, {"start", 9}};
    bool device_active = true;
    std::int64_t tick = 0;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<ControllerPanel> panel;
};

TEST_F(PanelTest, DeviceRingPulsesWhileADeviceIsSelected) {
    const Profile& genesis = *profiles.find("genesis");
    const QString lime = QColor(palette::VIDAVE_LIME).name();
    // The dot and the ring share the centre (cx, 14), so the ring's left edge lies at cx minus its
    // radius, and the rectangles below are placed from that.
    const int cx = size.width - 24;
    tick = 13;  // pulse ~1: radius 14
    panel->draw(view(genesis));
    QImage image = canvas->snapshot();
    EXPECT_EQ(pixel_hex(image, cx, 14), lime) << "the dot";
    // Columns cx - 14 to cx - 12, on the five rows around the centre: a radius of 14 reaches them,
    // a radius of 10 does not, so the same rectangle must be empty at tick 38.
    EXPECT_GT(count_colour(image, QRect(cx - 14, 12, 3, 5), lime), 0) << "the ring's left edge at radius 14";
    EXPECT_EQ(count_colour(image, QRect(cx - 8, 13, 2, 3), lime), 0) << "between the dot and the ring";

    tick = 38;  // pulse ~0: radius 10
    panel->draw(view(genesis));
    image = canvas->snapshot();
    EXPECT_EQ(count_colour(image, QRect(cx - 14, 12, 3, 5), lime), 0);
    EXPECT_GT(count_colour(image, QRect(cx - 10, 12, 2, 5), lime), 0);

    device_active = false;
    panel->draw(view(genesis));
    image = canvas->snapshot();
    EXPECT_EQ(pixel_hex(image, cx, 14), "#5f2744") << "a dark dot without a device";
    EXPECT_EQ(count_colour(image, QRect(cx - 14, 0, 29, 29), lime), 0) << "no ring";
    EXPECT_EQ(panel->build_count(), 1) << "the ring is restyled in place";
}

TEST_F(PanelTest, PictureIsCroppedAndFittedUnderTheHeader) {
    const Profile& genesis = *profiles.find("genesis");
    panel->draw(view(genesis));
    ASSERT_TRUE(panel->shows_picture());
    const hud::PanelLayout& l = panel->layout();
    EXPECT_GT(l.crop_left, 0) << "the transparent margin is cut away";
    EXPECT_GE(l.offset_y, hud::PANEL_HEADER);
    EXPECT_LE(l.offset_y + l.picture_height, size.height - hud::PANEL_MARGIN_Y);
    EXPECT_NEAR(l.offset_x + l.picture_width / 2.0, size.width / 2.0, 1.0);
    test::save_shot(canvas->snapshot(), "hud-panel-genesis-test.png");
}

TEST_F(PanelTest, ItemsAreBuiltOncePerProfileAndPicture) {
    const Profile& genesis = *profiles.find("genesis");
    InputState state;
    // The fixture's own tick is the loop counter, so view() passes a new animation step each time,
    // while button a is down on every third one. Both changes must be shown by restyling existing
    // items.
    for (tick = 0; tick < 200; ++tick) {
        state.buttons_mask = tick % 3 == 0 ? 1u : 0u;
        panel->draw(view(genesis, &state));
    }
    EXPECT_EQ(panel->build_count(), 1);
    const std::size_t items = canvas->item_count();

    panel->draw(view(*profiles.find("snes")));
    EXPECT_EQ(panel->build_count(), 2) << "another profile";
    panel->draw(view(genesis));
    EXPECT_EQ(panel->build_count(), 3);
    // The count matches the first genesis build, so a rebuild has to delete the old items;
    // leftovers would pile up on the canvas with each change of profile.
    EXPECT_EQ(canvas->item_count(), items);

    // The copy still has the key of genesis, so comparing keys alone would miss the moved hotspot;
    // the panel has to notice the changed shape.
    Profile edited = genesis;
    edited.shapes[4].second.x += 20;  // a hotspot moved in the editor
    panel->draw(view(edited));
    EXPECT_EQ(panel->build_count(), 4);

    pictures.clear();  // the editor emptied the caches: a new picture
    panel->draw(view(edited));
    EXPECT_EQ(panel->build_count(), 5);
}

TEST_F(PanelTest, DrawnBodyWithoutAPicture) {
    test::TempDir empty;
    PictureCache no_pictures(empty.path());
    ControllerPanel shell_panel(*canvas, no_pictures, size);
    const Profile& genesis = *profiles.find("genesis");
    shell_panel.draw(view(genesis));
    EXPECT_FALSE(shell_panel.shows_picture());
    const hud::PanelLayout& l = shell_panel.layout();
    EXPECT_DOUBLE_EQ(l.crop_left, 0.0);
    const QImage image = canvas->snapshot();
    // Inside the rounded body, left of the inner oval and clear of the controls.
    const int x = static_cast<int>(l.offset_x + 0.1 * genesis.width * l.scale);
    // Profile coordinates become canvas pixels by scaling and adding the offset; no crop is
    // subtracted because it is 0 without a picture. The point is 10 % across and half way down the
    // profile frame.
    const int y = static_cast<int>(l.offset_y + 0.5 * genesis.height * l.scale);
    EXPECT_EQ(pixel_hex(image, x, y), "#1d2025");
    EXPECT_FALSE(shell_panel.items().empty()) << "highlights over the drawn body too";
    test::save_shot(image, "hud-panel-shell-test.png");
}

TEST_F(PanelTest, CropBoxOfASmallerPictureIsScaledToTheProfileFrame) {
    // The same picture at full and at half size: a transparent margin around an opaque body.
    test::TempDir assets;
    // full.png is 1000 x 500 with its body at (200, 100), half.png is 500 x 250 with its body at
    // (100, 50).
    for (const auto& [name, factor] : {std::pair{"full.png", 2}, std::pair{"half.png", 1}}) {
        QImage picture(500 * factor, 250 * factor, QImage::Format_ARGB32);
        // A new QImage starts with undefined pixels, so the margin must be filled; the ARGB format
        // keeps it transparent, which is what the crop goes by.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.fillRect(QRect(100 * factor, 50 * factor, 300 * factor, 150 * factor), QColor("#3050a0"));
        painter.end();
        ASSERT_TRUE(picture.save(QString::fromStdString((assets.path() / name).string())));
    }
    PictureCache own(assets.path());
    Profile profile = *profiles.find("genesis");
    profile.key = "test-pad";
    profile.width = 1000;
    profile.height = 500;
    profile.shapes.clear();

    profile.image_name = "full.png";
    ControllerPanel full(*canvas, own, size);
    full.draw(view(profile));
    const hud::PanelLayout full_layout = full.layout();

    profile.key = "test-pad-half";
    profile.image_name = "half.png";
    ControllerPanel half(*canvas, own, size);
    half.draw(view(profile));
    // The body starts at x 100 of 500 in the half-size picture, and 100 * 1000 / 500 = 200 in
    // profile units; likewise 50 * 500 / 250 = 100 from the top. Left unscaled, the crop would be
    // 100 and 50.
    EXPECT_DOUBLE_EQ(half.layout().crop_left, 200);
    EXPECT_DOUBLE_EQ(half.layout().crop_top, 100);
    EXPECT_EQ(half.layout(), full_layout) << "the body lands in the same place whatever the picture size";
}

// ---------------------------------------------------------------------------------------------
// The window, and the panel lit from a virtual pad.

class HudWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::gui_app();
        trainer = std::make_unique<QWidget>();
        // Without a frame, pos() and the geometry's corner are the same point, so the offsets in
        // the tests need no allowance for a title bar.
        trainer->setWindowFlag(Qt::FramelessWindowHint);
        trainer->setGeometry(100, 50, 1220, 820);
        trainer->show();
        QCoreApplication::processEvents();
    }
    // The heads-up window goes before the trainer window it follows. A test may already have reset
    // the trainer; resetting an empty unique_ptr does nothing.
    void TearDown() override {
        hud.reset();
        trainer.reset();
    }

    PictureCache pictures{test::source_dir() / "assets"};
    std::unique_ptr<QWidget> trainer;
    // Built before SetUp runs, thus possibly before gui_app(): the constructor must not create a
    // widget, which is left to ensure_window().
    std::unique_ptr<TrainerHud> hud = std::make_unique<TrainerHud>(pictures);
};

TEST_F(HudWindowTest, SitsBesideTheTrainerWindowAndFollowsIt) {
    hud->ensure_window(*trainer);
    QCoreApplication::processEvents();
    ASSERT_TRUE(hud->exists());
    const QWidget& window = *hud->window();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    const QPoint at = trainer->pos();
    // With the trainer at (100, 50) this gives x 100 + 1220 - 588 = 732 and y 168. The window ends
    // at 732 + 560 = 1292, 28 pixels short of the trainer's right edge at 1320.
    EXPECT_EQ(window.geometry(), QRect(at.x() + 1220 - 588, at.y() + 118, 560, 250));
    // The canvas sits inside the 2-pixel border and 10 pixels of padding.
    EXPECT_EQ(hud->canvas()->geometry().size(), QSize(536, 226));
    EXPECT_EQ(hud->canvas()->mapTo(&window, QPoint(0, 0)), QPoint(12, 12));

    trainer->move(at + QPoint(60, 30));
    QCoreApplication::processEvents();
    hud->position();
    EXPECT_EQ(window.geometry().topLeft(), trainer->pos() + QPoint(1220 - 588, 118));

    hud->ensure_window(*trainer);  // a second call only places it
    EXPECT_EQ(hud->window(), &window);
    // From here on the reference taken above must not be used, as its window is gone.
    hud->destroy_window();
    EXPECT_FALSE(hud->exists());
    EXPECT_TRUE(hud->geometry().has_value()) << "the trainer window is still there";
    // geometry() depends on the trainer window and not on the heads-up window; once the trainer is
    // deleted it must return nothing instead of reading a dead widget.
    trainer.reset();
    EXPECT_FALSE(hud->geometry().has_value());
}

TEST_F(HudWindowTest, PressingAButtonLightsItsControlWithinOnePass) {
    test::VirtualPad pad("Zorodiv HUD Pad");
    JoystickManager joysticks;
    test::TempDir dir;
    Settings settings(dir.path());
    settings.load();
    settings.set_profile_key("genesis");
    for (const auto& device : joysticks.list_devices())
        if (device.name == "Zorodiv HUD Pad") settings.set_device_id(device.id);
    ASSERT_TRUE(settings.device_id().has_value());
    InputInterpreter interpreter;
    const ButtonMap mapping = settings.effective_mapping();
    const Profile& genesis = settings.profile();

    hud->ensure_window(*trainer);
    std::int64_t tick = 0;
    // Outlives the single pass: when a poll returns nothing, the panel is drawn with the last
    // state known, so a held button does not go dark.
    std::optional<InputState> last_state;
    // One main-loop pass: poll, light the panel by the rule, then the animation step's drawing.
    const auto pass = [&] {
        if (auto raw = joysticks.poll(settings.device_id())) {
            last_state = interpreter.prepare_state(*raw, settings.device_id());
            hud->apply_state(*last_state, mapping);
        }
        hud->draw_panel({&genesis, true, ++tick, last_state ? &*last_state : nullptr, &mapping});
        return hud->canvas()->snapshot();
    };
    pass();
    const hud::PanelLayout& l = hud->panel()->layout();
    const CanvasMapping m{l.offset_x, l.offset_y, l.scale, l.crop_left, l.crop_top};
    // The area a control's halo covers: 10 pixels beyond its box.
    const auto halo = [&](const std::string& control) {
        const Shape& s = *genesis.shape(control);
        // A shape's x and y are its centre, so half the size goes to each side. The 10 pixels are
        // added after mapping and are thus canvas pixels; toAlignedRect() rounds outwards so that
        // no edge pixel is left out.
        return QRectF(QPointF(m.x(s.x - s.w / 2) - 10, m.y(s.y - s.h / 2) - 10),
                      QPointF(m.x(s.x + s.w / 2) + 10, m.y(s.y + s.h / 2) + 10))
            .toAlignedRect();
    };
    const QString lit = "#eef4ff";  // genesis buttons

    QImage image = pass();
    // Counted before the press, because the picture may hold pixels of the highlight colour
    // itself; the later checks compare with these counts and not with 0.
    const int a_unlit = count_colour(image, halo("a"), lit);
    const int z_unlit = count_colour(image, halo("z"), lit);
    test::save_shot(image, "hud-unlit-test.png");

    pad.set_button(0, true);
    image = pass();
    EXPECT_GE(count_colour(image, halo("a"), lit), a_unlit + 40) << "lit in the pass that saw the press";
    EXPECT_EQ(count_colour(image, halo("z"), lit), z_unlit) << "the other controls stay dark";
    test::save_shot(image, "hud-lit-test.png");

    // The panel stays lit when redrawn again without a poll in between.
    hud->draw_panel({&genesis, true, ++tick, &*last_state, &mapping});
    EXPECT_GE(count_colour(hud->canvas()->snapshot(), halo("a"), lit), a_unlit + 40);

    pad.set_button(0, false);
    image = pass();
    EXPECT_EQ(count_colour(image, halo("a"), lit), a_unlit) << "released";
    EXPECT_EQ(hud->panel()->build_count(), 1);
}

}  // namespace
}  // namespace zorodiv

namespace zorodiv {
namespace {

// The heads-up window of three profiles with controls held. Under ZORODIV_SHOT_DIR the window
// is saved to be looked at.
TEST_F(HudWindowTest, LitPanelsOfThreeProfiles) {
    const ProfileTable profiles = builtin_profiles();
    hud->ensure_window(*trainer);
    struct Case {
        const char* key;
        ButtonMap mapping;
        std::uint32_t buttons;
        std::uint32_t pov;
    };
    // Each case holds two mapped buttons: 1u | (1u << 9) is a and start, 0b011 is bits 0 and 1,
    // which leaves l on snes and z on n64 dark. pov is an angle in hundredths of a degree, 9000
    // right and 18000 down; 0 is up, not a centred hat.
    for (const Case& c : {Case{"genesis", {{"a", 0}, {"start", 9}}, 1u | (1u << 9), 9000},
                          Case{"snes", {{"a", 0}, {"y", 1}, {"l", 2}}, 0b011, 0},
                          Case{"n64", {{"a", 0}, {"cUp", 1}, {"z", 2}}, 0b011, 18000}}) {
        const Profile& profile = *profiles.find(c.key);
        InputState state;
        state.buttons_mask = c.buttons;
        state.pov = c.pov;
        hud->draw_panel({&profile, true, 13, &state, &c.mapping});
        EXPECT_TRUE(hud->panel()->shows_picture()) << c.key;
        int lit = 0;
        for (const auto& [control, items] : hud->panel()->items())
            if (items.stick == 0) lit += hud->canvas()->is_hidden(items.glow) ? 0 : 1;  // the N64's stick is no highlight
        EXPECT_EQ(lit, 3) << c.key << ": two buttons and a direction";
        test::save_shot(const_cast<QWidget*>(hud->window())->grab().toImage(),
                        QStringLiteral("hud-%1.png").arg(QLatin1String(c.key)));
    }
}

}  // namespace
}  // namespace zorodiv
