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
    QStringList texts;
    for (ItemId id : strip.all_items()) {
        if (!strip.text(id).isEmpty()) texts << strip.text(id);
    }
    // Newest first: count, arrow and labels of each row.
    EXPECT_EQ(texts.join(' ').toStdString(), "1 \u2192 A 3 \u2198 4 \u2193");

    const std::size_t items = strip.item_count();
    strip.show_history(history, snes, now + 30 / 60.0);
    EXPECT_EQ(strip.item_count(), items) << "a held input rewrites its count only";
    QStringList counts;
    for (ItemId id : strip.all_items()) counts << strip.text(id);
    EXPECT_TRUE(counts.contains("30"));

    // The label of A takes the profile's colour for A.
    const QImage image = strip.snapshot();
    bool found = false;
    const QColor wanted = highlight_color("snes", "a");
    for (int y = 0; y < 18 && !found; ++y)
        for (int x = 0; x < image.width() && !found; ++x) found = QColor(image.pixel(x, y)) == wanted;
    EXPECT_TRUE(found) << "A drawn in " << wanted.name().toStdString();
    test::save_shot(image, "input-history-snes.png");
}

}  // namespace
}  // namespace zorodiv
