// The drawn controller bodies and the rounded rectangle, checked on real canvases.
#include "ui/controller_drawing.h"

#include "model/profile.h"
#include "support/gui_app.h"
#include "ui/controller_items.h"

#include <gtest/gtest.h>

#include <QSet>

namespace zorodiv {
namespace {

using test::pixel_hex;

const QColor BACKGROUND("#ff00ff");  // a colour no body uses

class DrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::gui_app(); }

    // A fresh canvas of w x h with the test background.
    Canvas& canvas(int w, int h) {
        canvas_ = std::make_unique<Canvas>();
        canvas_->set_size(w, h);
        canvas_->set_background(BACKGROUND);
        return *canvas_;
    }

    QSet<QString> texts() const {
        QSet<QString> result;
        for (ItemId id : canvas_->all_items()) {
            if (!canvas_->text(id).isEmpty()) result.insert(canvas_->text(id));
        }
        return result;
    }

    std::unique_ptr<Canvas> canvas_;
};

TEST(RoundRect, RadiusIsCappedByHalfTheSidesAndNeverBelowTwo) {
    const struct {
        double x1, y1, x2, y2, radius, expected;
    } cases[] = {
        {0, 0, 100, 60, 10, 10},   // fits
        {0, 0, 30, 60, 40, 15},    // narrower than twice the radius: half the width
        {0, 0, 100, 20, 40, 10},   // flatter than twice the radius: half the height
        {0, 0, 3, 3, 10, 2},       // smaller than 4 pixels: still 2
        {0, 0, 100, 100, 0.5, 2},  // tiny radius: 2
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(round_rect_radius(c.x1, c.y1, c.x2, c.y2, c.radius), c.expected);
    }
}

TEST(RoundRect, TwelveVerticesTwoPerCornerSide) {
    const std::vector<QPointF> expected = {{15, 20}, {45, 20}, {50, 20}, {50, 25}, {50, 35}, {50, 40},
                                           {45, 40}, {15, 40}, {10, 40}, {10, 35}, {10, 25}, {10, 20}};
    EXPECT_EQ(round_rect_points(10, 20, 50, 40, 5), expected);
}

TEST_F(DrawingTest, RoundRectHasRoundCornersAndStraightSides) {
    Canvas& c = canvas(140, 90);
    Style style;
    style.fill = QColor("#204060");
    create_round_rect_on(c, 20, 20, 120, 70, 30, style);  // radius capped to 25
    const QImage image = test::grab_image(c);
    EXPECT_EQ(pixel_hex(image, 70, 45), "#204060");  // middle
    EXPECT_EQ(pixel_hex(image, 70, 21), "#204060");  // straight top side
    EXPECT_EQ(pixel_hex(image, 21, 45), "#204060");  // straight left side
    EXPECT_EQ(pixel_hex(image, 22, 22), "#ff00ff");  // cut-away corner
    EXPECT_EQ(pixel_hex(image, 118, 68), "#ff00ff");
}

// Each key's body colour at a point that only the body covers.
TEST_F(DrawingTest, EveryProfileKeyDrawsItsBodyInItsColours) {
    const struct {
        const char* key;
        int w, h;
        double fx, fy;
        const char* body;
    } cases[] = {
        {"genesis", 385, 257, 0.5, 0.80, "#1d2025"},
        {"saturn", 352, 282, 0.5, 0.80, "#1f2328"},
        {"snes", 369, 246, 0.5, 0.60, "#d6d8dd"},
        {"snes", 369, 246, 0.80, 0.40, "#a9adb5"},  // the face-button disc
        {"ps1", 385, 256, 0.5, 0.50, "#c7c9ce"},
        {"ps1", 385, 256, 0.2, 0.215, "#cdd0d5"},  // shoulder rounded rectangle
        {"n64", 352, 235, 0.5, 0.60, "#9ca0a6"},
        {"n64", 352, 235, 0.5, 0.22, "#abb0b6"},  // the centre trapezoid
        {"gameboy", 245, 163, 0.5, 0.60, "#d8d7cf"},
        {"gameboy", 245, 163, 0.5, 0.25, "#7f9158"},  // the screen
        {"gamegear", 352, 282, 0.5, 0.75, "#23262d"},
        {"gamegear", 352, 282, 0.5, 0.40, "#454c55"},
        {"homebrew", 300, 200, 0.5, 0.80, "#2a2e33"},  // a key from a file: plain shell
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Canvas& surface = canvas(c.w, c.h);
        draw_generated_controller(surface, c.key, c.w, c.h, {});
        const QImage image = test::grab_image(surface);
        test::save_shot(image, QStringLiteral("generated-%1.png").arg(QLatin1String(c.key)));
        EXPECT_EQ(pixel_hex(image, int(c.fx * c.w), int(c.fy * c.h)), c.body);
        EXPECT_EQ(pixel_hex(image, 1, 1), "#ff00ff");  // the corner stays uncovered
    }
}

TEST_F(DrawingTest, ShellOutlineIsTheKeysOutlineColour) {
    Canvas& surface = canvas(300, 200);
    draw_generated_body(surface, "homebrew", 300, 200);
    const QImage image = test::grab_image(surface);
    // The oval shell's left extreme is at 0.06 W = 18 on the middle row; its 2-pixel outline
    // paints at least one whole pixel there.
    QStringList row;
    for (int x = 16; x <= 21; ++x) row << pixel_hex(image, x, 100);
    EXPECT_TRUE(row.contains("#5a616b")) << row.join(' ').toStdString();
    EXPECT_EQ(pixel_hex(image, 24, 100), "#2a2e33");
}

TEST_F(DrawingTest, BrandLetteringOnlyForSegaBodies) {
    const struct {
        const char* key;
        const char* brand;  // nullptr: none
    } cases[] = {{"genesis", "SEGA"}, {"saturn", "SEGA SATURN"}, {"snes", nullptr}, {"homebrew", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        draw_branding(canvas(300, 200), c.key, 300, 200);
        if (c.brand) {
            EXPECT_EQ(texts(), QSet<QString>{QString::fromLatin1(c.brand)});
        } else {
            EXPECT_TRUE(texts().isEmpty());
        }
    }
}

TEST_F(DrawingTest, DpadBaseIsDrawnBetweenBodyAndBrand) {
    Canvas& surface = canvas(385, 257);
    std::size_t items_before_dpad = 0;
    draw_generated_controller(surface, "genesis", 385, 257,
                              [&] { items_before_dpad = surface.item_count(); });
    ASSERT_EQ(items_before_dpad, 2u);  // shell and ring
    const std::vector<ItemId> items = surface.all_items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(surface.text(items.back()), "SEGA");  // brand on top
}

TEST_F(DrawingTest, PrintedLetteringOfEachBody) {
    const struct {
        const char* key;
        QSet<QString> lettering;
    } cases[] = {
        {"gameboy", {"BATTERY", "DOT MATRIX WITH STEREO SOUND", "Nintendo GAME BOY", "SELECT", "START"}},
        {"gamegear", {"GAME\nGEAR", "SEGA", "PORTABLE\nVIDEO GAME\nSYSTEM", "START"}},
        {"n64", {"Nintendo"}},
        {"snes", {"SUPER NINTENDO", "ENTERTAINMENT SYSTEM"}},
        {"ps1", {"SONY", "PlayStation"}},
        {"genesis", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        draw_generated_body(canvas(300, 200), c.key, 300, 200);
        EXPECT_EQ(texts(), c.lettering);
    }
}

// Not a check: writes the whole substitute (body, d-pad base, brand, static controls) of every
// built-in profile at its default overlay size, to be looked at by eye.
TEST_F(DrawingTest, ShotsOfTheWholeSubstituteDrawing) {
    if (qEnvironmentVariableIsEmpty("ZORODIV_SHOT_DIR")) GTEST_SKIP() << "ZORODIV_SHOT_DIR not set";
    for (const Profile& profile : builtin_profiles()) {
        const double scale =
            profile.display_width * 0.82 / profile.width * std::max(0.2, profile.image_scale);
        const int w = static_cast<int>(profile.width * scale);
        const int h = static_cast<int>(profile.height * scale);
        Canvas& surface = canvas(w, h);
        draw_generated_controller(surface, profile.key, w, h, [&] {
            draw_dpad_base(surface, profile, CanvasMapping{0, 0, scale});
        });
        draw_overlay_shapes(surface, profile, scale);
        test::save_shot(test::grab_image(surface),
                        QStringLiteral("substitute-%1.png").arg(QString::fromStdString(profile.key)));
    }
}

TEST(GeneratedFontSize, TruncatedWithAMinimum) {
    // Game Boy body at its default height 163.
    EXPECT_EQ(generated_font_size(5, 0.016, 163), 5);
    EXPECT_EQ(generated_font_size(8, 0.034, 163), 8);
    EXPECT_EQ(generated_font_size(6, 0.02, 163), 6);
    // Genesis brand at height 257: 0.045 x 257 = 11.565.
    EXPECT_EQ(generated_font_size(10, 0.045, 257), 11);
    EXPECT_EQ(generated_font_size(10, 0.045, 705), 31);
}

}  // namespace
}  // namespace zorodiv
