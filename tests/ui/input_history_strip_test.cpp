// The input history strip: rows newest first, labels in the profile's colours, a live count.
#include "ui/input_history_strip.h"

#include "ui/controller_items.h"

#include "model/profile.h"
#include "support/gui_app.h"

#include <gtest/gtest.h>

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
    // The count's digits: the row's picture under them, then one digit per place shown.
    const auto count_items = [&](int row) {
        return strip.find_overlapping(strip.width() - 30, row * 18 + 4, strip.width() - 2, row * 18 + 14)
            .size();
    };
    EXPECT_EQ(count_items(0), 2u) << "1 has no leading zeros";

    const std::size_t items = strip.item_count();
    strip.show_history(history, snes, now + 30 / 60.0);
    EXPECT_EQ(strip.item_count(), items) << "a held input changes its count only";
    EXPECT_EQ(rows(), "\u2192 A 30 | \u2198 3 | \u2193 4");
    EXPECT_EQ(count_items(0), 3u);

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

}  // namespace
}  // namespace zorodiv
