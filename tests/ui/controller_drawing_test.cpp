// The drawn controller bodies and the rounded rectangle, checked on real canvases.
#include "ui/controller_drawing.h"

#include "model/profile.h"
#include "support/gui_app.h"
#include "ui/controller_items.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>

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

// A profile as the overlay draws it at a user's scale factor: its drawing scale and canvas size.
struct OverlaySize {
    double scale;
    int width, height;
};
OverlaySize overlay_size(const Profile& profile, double factor) {
    const double scale = profile.display_width * factor / profile.width * std::max(0.2, profile.image_scale);
    return {scale, static_cast<int>(profile.width * scale), static_cast<int>(profile.height * scale)};
}

QRectF shape_rect(const Shape& shape, double scale) {
    return {(shape.x - shape.w / 2) * scale, (shape.y - shape.h / 2) * scale, shape.w * scale, shape.h * scale};
}

// At every wheel step of every profile the actions-per-minute box covers no control, and keeps
// the move box's place at the bottom free; where its own corner is free it stays there.
TEST(ApmBox, CoversNoControlAtAnyScale) {
    for (const Profile& profile : builtin_profiles()) {
        for (double factor = 0.55; factor <= 2.2501; factor = std::round((factor + 0.08) * 100) / 100) {
            const OverlaySize size = overlay_size(profile, factor);
            const QPointF at = apm_box_place(profile, size.scale, size.width, size.height);
            const QRectF box(at, apm_box_size(size.width));
            SCOPED_TRACE(profile.key + " at " + std::to_string(factor));
            EXPECT_TRUE(QRectF(0, 0, size.width, size.height).contains(box));
            for (const auto& [control, shape] : profile.shapes)
                EXPECT_FALSE(box.intersects(shape_rect(shape, size.scale))) << control;
            const double move_width = std::min(size.width - 20, std::max(160, int(size.width * 0.48)));
            EXPECT_FALSE(box.intersects(QRectF(8, size.height - 40, move_width, 30)));
        }
    }
    const Profile genesis = *builtin_profiles().find("genesis");
    EXPECT_EQ(apm_box_place(genesis, overlay_size(genesis, 0.82).scale, 385, 257), QPointF(8, 8));

    // Drawn where it was placed, its text 8 pixels in.
    test::gui_app();
    Canvas canvas;
    canvas.set_size(385, 257);
    const HudItems hud = draw_hud(canvas, 385, 257, "APM 12", std::nullopt, QPointF(120, 8));
    EXPECT_EQ(canvas.coords(hud.apm_box), (std::vector<QPointF>{{120, 8}, {206, 38}}));
    EXPECT_EQ(canvas.coords(hud.apm_text), (std::vector<QPointF>{{128, 23}}));
}

// The pixels each of a canvas's texts paints, drawn alone: texts that share one are on top of
// each other.
class LabelPixels {
public:
    explicit LabelPixels(Canvas& canvas) {
        const std::vector<ItemId> items = canvas.all_items();
        for (const ItemId id : items) canvas.set_hidden(id, true);
        for (const ItemId id : items) {
            if (canvas.text(id).isEmpty()) continue;
            canvas.set_hidden(id, false);
            Label label{id, canvas.coords(id).at(0), canvas.text(id), canvas.snapshot(), {}};
            canvas.set_hidden(id, true);
            for (int y = 0; y < label.pixels.height(); ++y) {
                for (int x = 0; x < label.pixels.width(); ++x) {
                    if (qAlpha(label.pixels.pixel(x, y)) > 0) label.ink |= QRect(x, y, 1, 1);
                }
            }
            labels.push_back(std::move(label));
        }
    }

    struct Label {
        ItemId id;
        QPointF centre;
        QString text;
        QImage pixels;
        QRect ink;
    };

    static bool share_a_pixel(const Label& a, const Label& b) {
        const QRect both = a.ink & b.ink;
        for (int y = both.top(); y <= both.bottom(); ++y) {
            for (int x = both.left(); x <= both.right(); ++x) {
                if (qAlpha(a.pixels.pixel(x, y)) > 0 && qAlpha(b.pixels.pixel(x, y)) > 0) return true;
            }
        }
        return false;
    }

    std::vector<Label> labels;
};

// Every profile at both ends of the scale and at the default: no two controls' labels share a
// pixel, the static ones (always shown) nor a lit one (shown over the others while pressed).
// A label and the lit label of its own control lie on each other by design.
TEST_F(DrawingTest, NoTwoControlsLabelsOverlap) {
    for (const Profile& profile : builtin_profiles()) {
        for (const double factor : {0.55, 0.82, 2.25}) {
            const OverlaySize size = overlay_size(profile, factor);
            SCOPED_TRACE(profile.key + " at " + std::to_string(factor));
            Canvas& surface = canvas(size.width, size.height);
            surface.set_background(QColor(palette::TRANSPARENT_COLOR));
            draw_overlay_shapes(surface, profile, size.scale);
            const LabelPixels pixels(surface);
            for (std::size_t i = 0; i < pixels.labels.size(); ++i) {
                for (std::size_t j = i + 1; j < pixels.labels.size(); ++j) {
                    const auto& a = pixels.labels[i];
                    const auto& b = pixels.labels[j];
                    if (a.centre == b.centre) continue;  // one control's static and lit label
                    EXPECT_FALSE(LabelPixels::share_a_pixel(a, b))
                        << a.text.toStdString() << " and " << b.text.toStdString();
                }
            }
        }
    }
}

// Labels keep their whole text where there is room, shrink where there is less, and are
// shortened only where even the smallest size does not fit.
TEST_F(DrawingTest, LabelsShrinkThenShortenOnlyWhereNeighboursAreClose) {
    const ProfileTable profiles = builtin_profiles();
    const auto labels = [&](const char* key, double factor) {
        const Profile& profile = *profiles.find(key);
        return fit_static_labels(profile, CanvasMapping{0, 0, overlay_size(profile, factor).scale}, 0.28, 8);
    };
    for (const auto& [control, fit] : labels("genesis", 0.82)) {
        EXPECT_EQ(fit.text.toStdString(), profiles.find("genesis")->shape(control)->label);
        EXPECT_GE(fit.point_size, 8) << control;
    }
    for (const auto& [control, fit] : labels("gameboy", 0.82)) {
        if (control == "select" || control == "start") {
            EXPECT_EQ(fit.point_size, LABEL_MIN_FIT_SIZE) << control;
            EXPECT_TRUE(fit.text.endsWith(QChar(0x2026))) << fit.text.toStdString();
        }
    }
    for (const auto& [control, fit] : labels("gameboy", 2.25)) {
        EXPECT_EQ(fit.text.toStdString(), profiles.find("gameboy")->shape(control)->label);
    }
}

// Pictures of every profile's controls with the actions-per-minute box at both ends of the
// scale, for a person to look at; runs only when ZORODIV_SHOT_DIR names a folder.
TEST_F(DrawingTest, ShotsOfLabelsAndApmBoxAtBothScaleEnds) {
    if (qEnvironmentVariableIsEmpty("ZORODIV_SHOT_DIR")) GTEST_SKIP() << "ZORODIV_SHOT_DIR not set";
    for (const Profile& profile : builtin_profiles()) {
        for (const double factor : {0.55, 2.25}) {
            const OverlaySize size = overlay_size(profile, factor);
            Canvas& surface = canvas(size.width, size.height);
            surface.set_background(QColor("#3a4048"));
            draw_generated_controller(surface, profile.key, size.width, size.height, [&] {
                draw_dpad_base(surface, profile, CanvasMapping{0, 0, size.scale});
            });
            draw_overlay_shapes(surface, profile, size.scale);
            draw_hud(surface, size.width, size.height, "APM 0", std::nullopt,
                     apm_box_place(profile, size.scale, size.width, size.height));
            test::save_shot(test::grab_image(surface), QStringLiteral("labels-%1-%2.png")
                                                           .arg(QString::fromStdString(profile.key))
                                                           .arg(factor));
        }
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
