/*
 * Turns a step of the opening animation into sizes and an opacity. eased() maps the step to a
 * factor that reaches 1 at the end, and the other functions take that factor. They share no state,
 * so a frame can be computed alone and in any order.
 */
#include "trainer/ui/trainer_intro.h"

#include <algorithm>

namespace zorodiv::intro {
namespace {

int shrunk(int start, double eased) {
    // The cast drops the fraction: 14 at eased 0.75 gives 3.5, so 3. The max stops a margin going
    // negative if eased exceeds 1.
    return std::max(0, static_cast<int>(start * (1.0 - eased)));
}

// Starting margins (left, top, right, bottom): the panels stand apart at the first frame.
QMargins start_margins(TrainerPanelId panel) {
    switch (panel) {
        case TrainerPanelId::Header:
            return {0, 28, 0, 14};
        case TrainerPanelId::Sidebar:
            return {0, 0, 26, 0};
        case TrainerPanelId::Hero:
            return {0, 18, 0, 14};
        case TrainerPanelId::Preview:
            return {0, 0, 28, 0};
        case TrainerPanelId::Insights:
            return {0, 22, 28, 0};
        case TrainerPanelId::MoveList:
            return {22, 18, 0, 0};
        case TrainerPanelId::Details:
            return {0, 22, 0, 0};
    }
    return {};
}

}  // namespace

double eased(int step, int total_steps) {
    // Step 6 of 12 gives 0.5 and so an eased 0.75; later steps stay at 1, and a total of 0 divides
    // by 1.
    const double progress = std::min(1.0, static_cast<double>(step) / std::max(1, total_steps));
    return 1.0 - (1.0 - progress) * (1.0 - progress);
}

double opacity(double eased) {
    return 0.15 + 0.85 * eased;
}

QMargins outer_padding(double eased) {
    const int sides = static_cast<int>(48 - 30 * eased);
    const int ends = static_cast<int>(40 - 22 * eased);
    return {sides, ends, sides, ends};
}

QMargins panel_margins(TrainerPanelId panel, double eased) {
    const QMargins start = start_margins(panel);
    return {shrunk(start.left(), eased), shrunk(start.top(), eased), shrunk(start.right(), eased),
            shrunk(start.bottom(), eased)};
}

}  // namespace zorodiv::intro
