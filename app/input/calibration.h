#pragma once
// Calibration: the player presses, one after the other, the physical button for each button
// control of the selected profile; the answers become the saved mapping of that profile and
// device. The GUI shows the texts that the operations return and asks for the captions.
#include "input/input_state.h"
#include "model/profile.h"
#include "model/settings.h"
#include "platform/message.h"
#include "platform/translatable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zorodiv {

struct CalibrationSession {
    std::size_t step = 0;             // index into calibration_order of the control asked next
    Json mapping = Json::object();    // control key -> button number, in the order answered
    std::uint32_t previous_mask = 0;  // button mask of the last state seen
    // After the buttons, a profile with an analog stick asks for the stick rolled along its
    // edge; the largest deflection on either axis is its reach.
    bool stick_step = false;
    double stick_reach_seen = 0.0;
};

// How a calibration message reads: a prompt for the next control, a saved calibration, or a
// refusal. The windows choose the colour.
enum class CalibrationTone { Prompt, Success, Error };

// What to show after a calibration event: the overlay's status line and the trainer's
// controller status label with its tone.
struct CalibrationTexts {
    Message status;
    Message trainer_text;
    CalibrationTone trainer_tone = CalibrationTone::Prompt;

    bool operator==(const CalibrationTexts&) const = default;
};

class Calibration {
public:
    // Reads the selected profile and device from `settings` and saves results through it;
    // `settings` must outlive this object.
    explicit Calibration(Settings& settings) : settings_(settings) {}

    // The action of the Calibrate buttons: starts a calibration, or cancels the running one.
    // Without a selected device neither happens. Always returns the texts to show.
    std::optional<CalibrationTexts> toggle_calibration();
    // Feeds one prepared state: the lowest newly pressed button answers the control asked for.
    // On a profile with an analog stick the buttons are followed by the stick's sweep, which a
    // button press ends; the reach is saved with the mapping.
    // Returns the texts to show when something happened, nullopt otherwise.
    std::optional<CalibrationTexts> process_calibration(const InputState& state);

    bool running() const { return session_.has_value(); }
    const std::optional<CalibrationSession>& session() const { return session_; }

    // Captions of the calibrate buttons.
    const char* overlay_caption() const {
        return running() ? ZORODIV_TR_NOOP("zorodiv::Calibration", "Cancel")
                         : ZORODIV_TR_NOOP("zorodiv::Calibration", "Calibrate");
    }
    const char* trainer_caption() const { return overlay_caption(); }

private:
    // Stores the answers (and the reach, when the stick was swept) and ends the session.
    CalibrationTexts finish(std::optional<double> stick_reach);

    Settings& settings_;
    std::optional<CalibrationSession> session_;
};

}  // namespace zorodiv
