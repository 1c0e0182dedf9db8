/*
 * Runs a calibration as a small state machine held in session_, which is empty while none is
 * running. toggle_calibration starts or cancels it; process_calibration then takes input states
 * and assigns one newly pressed button to each control of the profile's calibration_order.
 * Profiles with a stick gate get a last step that measures how far the stick reaches. Only finish
 * hands the mapping to settings_, so a cancelled run saves nothing.
 */
#include "input/calibration.h"

#include "input/analog_stick.h"
#include "platform/translatable.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>

namespace zorodiv {
namespace {

// A control key as the prompts write it: "cLeft" -> "CLEFT".
std::string caps(const std::string& control) {
    std::string out = control;
    // toupper is undefined for negative values, which a plain char can hold, hence the unsigned
    // char.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

CalibrationTexts same_text(Message text, CalibrationTone tone) {
    // The copy must be taken before text is moved from below.
    Message trainer_text = text;
    return CalibrationTexts{std::move(text), std::move(trainer_text), tone};
}

}  // namespace

std::optional<CalibrationTexts> Calibration::toggle_calibration() {
    if (!settings_.device_id()) {
        return same_text(ZORODIV_MESSAGE("zorodiv::Calibration", "Connect a controller before calibrating."),
                         CalibrationTone::Error);
    }
    if (session_) {
        session_.reset();  // the mapping saved earlier stays
        return same_text(ZORODIV_MESSAGE("zorodiv::Calibration", "Calibration cancelled."),
                         CalibrationTone::Error);
    }
    const std::vector<std::string>& order = settings_.profile().calibration_order;
    // front() below needs at least one control.
    if (order.empty()) {
        return same_text(ZORODIV_MESSAGE("zorodiv::Calibration", "This profile has no buttons to calibrate."),
                         CalibrationTone::Error);
    }
    session_.emplace();
    const std::string first = caps(order.front());
    return CalibrationTexts{
        ZORODIV_MESSAGE("zorodiv::Calibration", "Calibration started. Press the physical %1 button now.")
            .arg(first),
        ZORODIV_MESSAGE("zorodiv::Calibration", "Calibration started. Press %1 now.").arg(first),
        CalibrationTone::Prompt};
}

std::optional<CalibrationTexts> Calibration::process_calibration(const InputState& state) {
    if (!session_) return std::nullopt;
    // Bits set now but not in the previous state: 0b0001 followed by 0b0101 gives 0b0100.
    const std::uint32_t rising = state.buttons_mask & ~session_->previous_mask;
    // Stored before any return, so a held button counts once and must be released before it counts
    // again.
    session_->previous_mask = state.buttons_mask;
    if (session_->stick_step) {
        // The larger axis, not the length: a diagonal of (0.6, 0.6) counts as 0.6, not 0.85. Raw
        // axes stand in where corrected ones are absent.
        const double reach = std::max(std::abs(state.x_adj.value_or(state.x)), std::abs(state.y_adj.value_or(state.y)));
        session_->stick_reach_seen = std::max(session_->stick_reach_seen, reach);
        if (rising == 0) return std::nullopt;
        // A stick that was hardly moved tells nothing of its reach.
        const double seen = session_->stick_reach_seen;
        return finish(seen >= MIN_STICK_REACH ? std::optional(std::min(seen, 1.0)) : std::nullopt);
    }
    if (rising == 0) return std::nullopt;

    // The profile may have changed under a running calibration to one with fewer controls.
    const std::vector<std::string>& order = settings_.profile().calibration_order;
    // Ending here keeps order[step] in range; the buttons collected so far are dropped.
    if (session_->step >= order.size()) {
        session_.reset();
        return same_text(ZORODIV_MESSAGE("zorodiv::Calibration",
                                         "Calibration ended: this profile has no more buttons to map."),
                         CalibrationTone::Error);
    }

    // The lowest rising bit wins: 0b0110 gives 1. rising is not zero here, so the index stays
    // below 32.
    const int index = std::countr_zero(rising);  // other bits rising with it are not used
    const std::string& control = order[session_->step];
    session_->mapping[control] = index;
    ++session_->step;

    const std::string saved = caps(control);
    if (session_->step >= order.size()) {
        if (!analog_stick_gate(settings_.profile())) return finish(std::nullopt);
        // step now equals order.size(), so without this flag the next press would end the session
        // as out of controls. The press just used is already in previous_mask and cannot finish
        // the stick step.
        session_->stick_step = true;
        return CalibrationTexts{
            ZORODIV_MESSAGE(
                "zorodiv::Calibration",
                "Saved %1 to button %2. Now roll the stick along its edge, then press any button.")
                .arg(saved)
                .arg(index),
            ZORODIV_MESSAGE("zorodiv::Calibration",
                            "Saved %1. Roll the stick along its edge, then press a button.")
                .arg(saved),
            CalibrationTone::Prompt};
    }
    const std::string next = caps(order[session_->step]);
    return CalibrationTexts{
        ZORODIV_MESSAGE("zorodiv::Calibration", "Saved %1 to button %2. Press %3 next.")
            .arg(saved)
            .arg(index)
            .arg(next),
        ZORODIV_MESSAGE("zorodiv::Calibration", "Saved %1. Press %2 next.").arg(saved).arg(next),
        CalibrationTone::Prompt};
}

// Needs a running session. A null stick_reach means there was no stick step or the stick hardly
// moved.
CalibrationTexts Calibration::finish(std::optional<double> stick_reach) {
    // Taken out before the reset destroys it; the session is over even when saving fails.
    const Json mapping = std::move(session_->mapping);
    session_.reset();
    if (!settings_.save_mapping(mapping, stick_reach)) {
        return same_text(ZORODIV_MESSAGE("zorodiv::Calibration",
                                         "Calibration applied, but the settings file could not be written."),
                         CalibrationTone::Error);
    }
    if (stick_reach) {
        const int percent = static_cast<int>(std::lround(*stick_reach * 100.0));
        return same_text(ZORODIV_MESSAGE("zorodiv::Calibration",
                                         "Calibration saved for this controller and profile. The stick "
                                         "reaches %1% of its range.")
                             .arg(percent),
                         CalibrationTone::Success);
    }
    return same_text(
        ZORODIV_MESSAGE("zorodiv::Calibration", "Calibration saved for this controller and profile."),
        CalibrationTone::Success);
}

}  // namespace zorodiv
