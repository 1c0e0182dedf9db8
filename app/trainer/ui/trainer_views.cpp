/*
 * Feeds the trainer window's drawings from one bundle of sources: the session, settings, devices,
 * media and clock. Refreshes and input events enter through separate methods, while the per-pass
 * animation step advances the shared tick and then runs the drawings in order. The tick drives the
 * border pulse, the controller panel, the stage and the window hold, so within one pass they agree
 * on the moment. The stage, border state, resting place and input history last only as long as a
 * window and are dropped when it is forgotten.
 */
#include "trainer/ui/trainer_views.h"

#include "input/input_interpreter.h"
#include "model/settings.h"
#include "trainer/stage_geometry.h"
#include "trainer/training_session.h"
#include "trainer/ui/frame_meter.h"
#include "trainer/ui/trainer_panel.h"
#include "trainer/ui/trainer_window.h"
#include "ui/palette.h"

#include <QCoreApplication>

namespace zorodiv {

// The heads-up part is built from the member, because the parameter has already been moved from.
TrainerViews::TrainerViews(TrainerViewSources sources)
    : sources_(std::move(sources)), hud_(sources_.pictures) {}

TrainerViews::~TrainerViews() = default;

void TrainerViews::update_trainer_hud() {
    if (sources_.show_move_box_text) sources_.show_move_box_text(sources_.session.trainer_progress_text());
}

void TrainerViews::ensure_trainer_hud_window(TrainerWindow& window) {
    hud_.ensure_window(window);
    follow_history_setting();
}

void TrainerViews::destroy_trainer_hud_window() {
    hud_.destroy_window();
}

void TrainerViews::forget_trainer_window() {
    hud_.destroy_window();
    history_.clear();
    // The stage goes together with the remembered window address: a later window could be
    // allocated at the same address and would otherwise seem to own the old stage's canvases.
    stage_.reset();
    stage_window_ = nullptr;
    hold_.forget_base();
    // With no remembered state, the first pulse on the next window paints its panels whichever
    // phase the tick is in.
    borders_lit_.reset();
}

void TrainerViews::draw_trainer_controller_panel() {
    if (!hud_.exists()) return;
    const ButtonMap mapping = sources_.settings.effective_mapping();
    const bool device_active = sources_.settings.device_id().has_value() && !sources_.devices.empty();
    const std::optional<DemonstrationView> demonstration = demonstration_view();
    // The panel receives pointers to the local mapping and demonstration, which live only until
    // this method returns.
    hud_.draw_panel({&sources_.settings.profile(), device_active, anim_tick_,
                     sources_.last_state ? &*sources_.last_state : nullptr, &mapping,
                     demonstration ? &*demonstration : nullptr});
    if (follow_history_setting()) {
        QColor accent(QString::fromStdString(current_move_meta(sources_.session.selection()).accent));
        // An accent string that does not parse as a colour gives an invalid QColor, so cyan
        // replaces it.
        if (!accent.isValid()) accent = QColor(palette::VIDAVE_CYAN);
        hud_.show_history(history_, sources_.settings.profile(), InputInterpreter::steady_seconds(), accent);
    }
}

std::optional<DemonstrationView> TrainerViews::demonstration_view() const {
    const std::optional<DemonstrationFrame> frame = sources_.session.demonstration_frame();
    if (!frame) return std::nullopt;
    DemonstrationView view;
    // In the unlit phase the controls stay unset while the token and caption are still filled in,
    // so the text does not blink with the buttons.
    if (frame->lit) view.controls = TrainingSession::token_controls(sources_.settings.profile(), frame->token);
    view.token = QString::fromStdString(display_token(frame->token));
    // The step counts from zero: step 0 of 3 reads "1/3".
    view.caption = QCoreApplication::translate("TrainerViews", "SHOW ME \u00b7 %1 %2/%3")
                       .arg(QString::fromStdString(sources_.session.selection().move).toUpper())
                       .arg(frame->step + 1)
                       .arg(frame->steps);
    return view;
}

// Applies the history settings and tells the caller whether history is in use. Switching it off or
// losing the heads-up window empties the list, so it starts afresh when shown again. Drawing and
// recording both call this first, so a changed setting or length takes effect without a separate
// notification.
bool TrainerViews::follow_history_setting() {
    const bool shown = hud_.exists() && sources_.settings.input_history();
    hud_.set_history_shown(shown);
    if (!shown) {
        history_.clear();
        return false;
    }
    history_.set_length(static_cast<std::size_t>(sources_.settings.input_history_length()));
    return true;
}

void TrainerViews::light_panel(const InputState& state, const ButtonMap& mapping) {
    hud_.apply_state(state, mapping);
}

// Must run after the session has processed the same state, since the outcome read below is that of
// the session's last step and is marked on the entry just recorded.
void TrainerViews::record_input(const InputState& state, const ButtonMap& mapping, double time) {
    if (!follow_history_setting()) return;
    history_.record(state, sources_.settings.profile(), mapping, time);
    // The session has read this state: the tokens it gave advanced the move or broke it.
    HistoryEntry* newest = history_.newest();
    switch (sources_.session.last_step_outcome()) {
        case StepOutcome::Advanced:
            newest->advanced = true;
            break;
        case StepOutcome::Failed:
            newest->failed = true;
            break;
        case StepOutcome::None:
            break;
    }
}

TrainerStage& TrainerViews::stage_for(TrainerWindow& window) {
    if (!stage_ || stage_window_ != &window) {
        stage_ = std::make_unique<TrainerStage>(&window.preview_canvas(), &window.glow_canvas());
        stage_window_ = &window;
    }
    return *stage_;
}

void TrainerViews::draw_trainer_preview(TrainerWindow& window) {
    stage_for(window).draw(
        trainer_stage_view(sources_.session, sources_.media, anim_tick_, sources_.clock()));
    window.frame_meter().show_marks(frame_meter_marks(sources_.session));
    window.set_show_me_playing(sources_.session.demonstrating());
}

// The header's and hero's borders blink cyan with the pulse; the other five keep the plain
// border colour from the first step on.
void TrainerViews::pulse_borders(TrainerWindow& window) {
    const bool lit = stage::border_lit(anim_tick_);
    // An empty optional equals neither true nor false, so the first call always paints; later
    // calls repaint only when the phase flips.
    if (borders_lit_ == lit) return;
    const QColor edge(lit ? palette::VIDAVE_CYAN : palette::VIDAVE_BORDER);
    const QColor plain(palette::VIDAVE_BORDER);
    for (const TrainerPanelId id :
         {TrainerPanelId::Header, TrainerPanelId::Sidebar, TrainerPanelId::Hero, TrainerPanelId::Preview,
          TrainerPanelId::MoveList, TrainerPanelId::Insights, TrainerPanelId::Details}) {
        const bool pulsing = id == TrainerPanelId::Header || id == TrainerPanelId::Hero;
        window.panel(id).set_border_color(pulsing ? edge : plain);
    }
    borders_lit_ = lit;
}

void TrainerViews::animate_trainer_canvases(TrainerWindow& window) {
    // Advanced before anything draws, so the whole pass uses the new value; a redraw outside this
    // pass reuses the current tick.
    ++anim_tick_;
    hud_.position();
    pulse_borders(window);
    draw_trainer_controller_panel();
    draw_trainer_preview(window);
    hold_.step(window, &window.content(), anim_tick_, sources_.clock(),
               sources_.session.trainer_shake_until());
}

}  // namespace zorodiv
