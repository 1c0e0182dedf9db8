#pragma once
// The drawings that live in and beside the trainer window without being its widgets: the
// preview stage and the feed strip on the window's two canvases, the panel borders' pulse and
// the window's shake, and the heads-up window with the controller panel. TrainerController
// calls these at fixed points of the window's life; an implementation draws. Every default
// does nothing, so the window works (with empty canvases) before anything is plugged in.
namespace zorodiv {

class TrainerWindow;

class TrainerViewHooks {
public:
    virtual ~TrainerViewHooks() = default;

    // First step of every refresh, also while the window is closed: the overlay's move box
    // shows the session's progress text.
    virtual void update_trainer_hud() {}

    // Opening, after the move rows exist: create the heads-up window beside `window` (its
    // secondary window) with the controller canvas, and place it.
    virtual void ensure_trainer_hud_window(TrainerWindow& /*window*/) {}
    // Redraw the controller panel of the heads-up window: when the window opens, at the end of
    // every refresh, and after every device or profile change. Nothing while it is absent.
    virtual void draw_trainer_controller_panel() {}
    // Redraw the preview canvas and the feed strip of `window` (last step of every refresh).
    virtual void draw_trainer_preview(TrainerWindow& /*window*/) {}
    // Once per main-loop pass while the window is open, also when the device did not answer:
    // the animation counter, the heads-up window's place, the panel borders, the controller
    // panel and the preview, the window's shake or hold. The move rows' thumbnails are
    // advanced by the controller itself.
    virtual void animate_trainer_canvases(TrainerWindow& /*window*/) {}
    // Closing, first step: destroy the heads-up window.
    virtual void destroy_trainer_hud_window() {}
    // Closing, after the window is gone: forget the controller item registry and the window's
    // base position.
    virtual void forget_trainer_window() {}
};

}  // namespace zorodiv
