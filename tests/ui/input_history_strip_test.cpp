// The input history strip: rows newest first, labels in the profile's colours, a live count.
#include "ui/input_history_strip.h"

#include "ui/controller_items.h"

#include "model/profile.h"
#include "support/gui_app.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>

namespace zorodiv {
namespace {

InputState reading(double x, double y, std::uint32_t buttons = 0) {
    InputState state;
    state.x_adj = x;
    state.y_adj = y;
    state.pov = platform::JOY_POVCENTERED;
    state.buttons_mask = buttons;
    return state;
}

// Beside a controller the strip shows as many rows as it keeps: at the scale's row height where
// they fit, lower where they do not, and taller than the controller below the lowest rows.
TEST(InputHistoryStrip, FittedRowsShowTheWholeLength) {
    test::gui_app();
    const struct {
        double scale;
        int height;
        std::size_t rows;
        int row, strip_height;
    } cases[] = {
        {1.0, 257, 14, 18, 257},   // they fit
        {1.0, 257, 16, 16, 257},   // lower rows beside the controller
        {1.0, 257, 32, 14, 448},   // the lowest rows, and a strip taller than the controller
        {0.67, 110, 32, 12, 384},  // the scale's own rows are lower still: kept
        {2.74, 705, 32, 22, 705},  // a large controller: large rows, all beside it
    };
    for (const auto& c : cases) {
        InputHistoryStrip strip;
        strip.fit_rows(c.scale, c.height, c.rows);
        EXPECT_EQ(strip.row_height(), c.row) << c.scale << " " << c.rows;
        EXPECT_EQ(strip.height(), c.strip_height) << c.scale << " " << c.rows;
        EXPECT_GE(strip.visible_rows(), static_cast<int>(c.rows)) << c.scale << " " << c.rows;
    }
}

TEST(InputHistoryStrip, RowsFollowTheHistoryAndTheHeldRowCountsUp) {
    test::gui_app();
    const ProfileTable profiles = builtin_profiles();
    const Profile& snes = *profiles.find("snes");
    const ButtonMap mapping{{"a", 0}, {"b", 1}};
    InputHistory history;
    double now = 10.0;
    history.record(reading(0, 1), snes, mapping, now);                  // down
    history.record(reading(1, 1), snes, mapping, now += 4 / 60.0);      // down-right
    history.record(reading(1, 0, 1u), snes, mapping, now += 3 / 60.0);  // right + A

    InputHistoryStrip strip;
    strip.set_scale(1.0, 180);
    strip.show_history(history, snes, now);
    const auto rows = [&] {
        QStringList shown;
        for (std::size_t i = 0; i < strip.rows_shown(); ++i) shown << strip.row_text(i);
        return shown.join(QStringLiteral(" | ")).toStdString();
    };
    EXPECT_EQ(rows(), "\u2192 A 1 | \u2198 3 | \u2193 4") << "newest first: arrow, labels, frames";

    strip.show_history(history, snes, now + 30 / 60.0);
    EXPECT_EQ(rows(), "\u2192 A 30 | \u2198 3 | \u2193 4") << "a held input changes its count only";

    // A new entry comes in at the top; with room for two rows the oldest leaves the strip.
    strip.set_scale(1.0, 36);
    strip.show_history(history, snes, now);
    history.record(reading(0, 0), snes, mapping, now += 5 / 60.0);
    strip.show_history(history, snes, now);
    EXPECT_EQ(rows(), "\u2022 1 | \u2192 A 5");
    InputHistoryStrip fresh;
    fresh.set_scale(1.0, 36);
    fresh.show_history(history, snes, now);
    EXPECT_EQ(strip.snapshot(), fresh.snapshot()) << "the moved rows look as if drawn anew";
    strip.set_scale(1.0, 180);
    strip.show_history(history, snes, now);

    // The label of A takes the profile's colour for A.
    const QImage image = strip.snapshot();
    bool found = false;
    const QColor wanted = highlight_color("snes", "a");
    for (int y = 18; y < 36 && !found; ++y)
        for (int x = 0; x < image.width() && !found; ++x) found = QColor(image.pixel(x, y)) == wanted;
    EXPECT_TRUE(found) << "A drawn in " << wanted.name().toStdString();
    test::save_shot(image, "input-history-snes.png");
}

// The held row is canvas items and the rows below it are drawn over them from kept pictures, each
// repainted only where it changed. Through every kind of change the strip on the screen shows what
// a strip drawn from scratch shows: new entries, a mark, fewer and then more entries kept, a
// smaller and a larger strip, another profile and other mark colours.
TEST(InputHistoryStrip, TheScreenShowsWhatAFreshStripDrawsThroughEveryChange) {
    test::gui_app();
    const ProfileTable profiles = builtin_profiles();
    const Profile* profile = profiles.find("genesis");
    const ButtonMap mapping{{"a", 0}, {"b", 1}, {"c", 2}, {"x", 3}};
    InputHistory history;
    history.set_length(32);
    double now = 20.0;
    int height = 20 * 18;
    QColor accent(0x72, 0xd2, 0xff);
    const auto enter = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const double x = i % 3 - 1.0;
            history.record(reading(x, (i / 3) % 2, static_cast<std::uint32_t>(i % 5)), *profile, mapping,
                           now += (1 + i % 4 * 7) / 60.0);
        }
    };
    InputHistoryStrip strip;
    strip.set_scale(1.0, height);
    strip.QWidget::move(40, 40);
    strip.show();
    const bool on_screen = QGuiApplication::platformName() == QLatin1String("xcb");

    const std::pair<const char*, std::function<void()>> steps[] = {
        {"entries come in", [&] { enter(12); }},
        {"the held entry counts up", [&] { now += 2.0; }},
        {"the newest is marked", [&] { history.newest()->advanced = true; }},
        {"a new entry pushes the marked one down", [&] { enter(1); }},
        {"four entries kept", [&] { history.set_length(4); }},
        {"thirty-two kept again and filled",
         [&] {
             history.set_length(32);
             enter(9);
         }},
        {"a smaller strip", [&] { strip.set_scale(1.0, height = 5 * 18); }},
        {"a larger strip", [&] { strip.set_scale(1.0, height = 24 * 18); }},
        {"another profile",
         [&] {
             profile = profiles.find("snes");
             strip.set_scale(1.0, height);  // as the overlay does when it loads a profile
             enter(2);
         }},
        {"other mark colours, and fewer entries kept",
         [&] {
             accent = QColor(0x30, 0xff, 0x40);
             history.newest()->failed = true;
             history.set_length(6);
         }},
    };
    for (const auto& [name, change] : steps) {
        change();
        strip.show_history(history, *profile, now, accent);
        InputHistoryStrip fresh;
        fresh.set_scale(1.0, height);
        fresh.show_history(history, *profile, now, accent);
        const QImage drawn = fresh.snapshot().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(strip.snapshot().convertToFormat(QImage::Format_RGB32), drawn) << name;
        if (!on_screen) continue;
        const auto screen = [&] {
            return QGuiApplication::primaryScreen()
                ->grabWindow(strip.winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        EXPECT_TRUE(test::run_events_until([&] { return screen() == drawn; }, 3000)) << name;
    }
}

}  // namespace
}  // namespace zorodiv
