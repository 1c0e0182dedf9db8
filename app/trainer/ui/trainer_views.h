#pragma once
// The trainer's drawings that live in and beside the trainer window: the preview stage and the
// feed strip on the window's canvases, the panel borders' pulse, the window's shake and hold,
// and the heads-up window with the controller panel. The trainer controller calls them at the
// fixed points of the window's life (TrainerViewHooks); the animation step runs once per
// main-loop pass while the window is open, also when the device did not answer.
#include "input/input_history.h"
#include "input/input_state.h"
#include "trainer/ui/trainer_hud.h"
#include "trainer/ui/trainer_stage.h"
#include "trainer/ui/trainer_view_hooks.h"

#include <QColor>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorodiv {

class PictureCache;
class Settings;
class TrainerMedia;
class TrainerWindow;
class TrainingSession;

// What the drawings read; every reference outlives TrainerViews.
struct TrainerViewSources {
    Settings& settings;                           // the current profile, device and mapping
    const std::vector<DeviceInfo>& devices;       // the device list of the last refresh
    const std::optional<InputState>& last_state;  // the last prepared input state
    TrainingSession& session;
    TrainerMedia& media;
    PictureCache& pictures;
    std::function<double()> clock;  // wall-clock seconds
    // Shows the progress text in the overlay's move box (nothing when it has none).
    std::function<void(const std::string&)> show_move_box_text;
};

class TrainerViews : public TrainerViewHooks {
public:
    explicit TrainerViews(TrainerViewSources sources);
    ~TrainerViews() override;

    // TrainerViewHooks
    void update_trainer_hud() override;
    void ensure_trainer_hud_window(TrainerWindow& window) override;
    void draw_trainer_controller_panel() override;
    void draw_trainer_preview(TrainerWindow& window) override;
    void animate_trainer_canvases(TrainerWindow& window) override;
    void destroy_trainer_hud_window() override;
    void forget_trainer_window() override;

    // The highlight rule on the controller panel, for any state read from the device.
    void light_panel(const InputState& state, const ButtonMap& mapping);
    // For the state a main-loop pass read (`time`: when its input was read, steady seconds),
    // after the session read it: while the user has the input history on, a new history entry
    // marked with what the session made of this input.
    void record_input(const InputState& state, const ButtonMap& mapping, double time);

    // The animation counter: +1 per animation step while the trainer is open, never reset.
    std::int64_t trainer_anim_tick() const { return anim_tick_; }
    const TrainerHud& hud() const { return hud_; }
    const TrainerStage* stage() const { return stage_.get(); }
    const TrainerWindowHold& hold() const { return hold_; }
    // The heads-up window's input history (empty while it is not shown).
    const InputHistory& input_history() const { return history_; }

private:
    TrainerStage& stage_for(TrainerWindow& window);
    void pulse_borders(TrainerWindow& window);
    // What the controller panel shows of a demonstration now; nullopt while none plays.
    std::optional<DemonstrationView> demonstration_view() const;
    // The history strip follows the user's setting; false when it is not shown.
    bool follow_history_setting();

    TrainerViewSources sources_;
    TrainerHud hud_;
    InputHistory history_;
    QPointer<TrainerWindow> stage_window_;
    std::unique_ptr<TrainerStage> stage_;
    TrainerWindowHold hold_;
    std::int64_t anim_tick_ = 0;
    std::optional<bool> borders_lit_;  // the header's and hero's border as last set
};

}  // namespace zorodiv
