#pragma once
// The trainer window's intro: 13 frames 30 ms apart in which the window fades in, the outer
// padding shrinks from 48 x 40 to 18 x 18 and the panels close up from their starting margins
// to touching. Pure numbers, checked frame by frame in the tests.
#include <QMargins>

namespace zorodiv {

// The seven panels of the trainer window.
enum class TrainerPanelId { Header, Sidebar, Hero, Preview, MoveList, Insights, Details };
inline constexpr int TRAINER_PANEL_COUNT = 7;

namespace intro {

inline constexpr int TOTAL_STEPS = 12;
inline constexpr int STEP_MS = 30;

// 1 - (1 - progress)^2 with progress = min(1, step / max(1, total_steps)).
double eased(int step, int total_steps);
// 0.15 + 0.85 x eased.
double opacity(double eased);
// Left/right int(48 - 30 x eased), top/bottom int(40 - 22 x eased).
QMargins outer_padding(double eased);
// The panel's margins: max(0, int(v x (1 - eased))) of its starting values; 0 where it has none.
QMargins panel_margins(TrainerPanelId panel, double eased);

}  // namespace intro
}  // namespace zorodiv
