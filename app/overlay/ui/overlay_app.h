#pragma once
// The application object of the main program: owns every window, cache, timer and piece of
// state, and runs the 16 ms main loop. Each group of state lives in a class of its own
// (settings, input, calibration, pictures, placement, boot screen); this class coordinates.
#include "editor/ui/hotspot_editor.h"
#include "input/calibration.h"
#include "input/input_history.h"
#include "input/input_interpreter.h"
#include "input/input_thread.h"
#include "input/joystick_manager.h"
#include "media/picture_cache.h"
#include "model/settings.h"
#include "overlay/ui/overlay_window.h"
#include "overlay/window_placement.h"
#include "record/recording.h"
#include "record/replay_pad_source.h"
#include "trainer/trainer_audio.h"
#include "trainer/trainer_media.h"
#include "trainer/trainer_stats.h"
#include "trainer/training_session.h"
#include "trainer/ui/trainer_controller.h"
#include "trainer/ui/trainer_views.h"
#include "trainer/ui/training_signals.h"
#include "ui/controller_items.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorodiv {

class BootScreen;
class Canvas;

inline constexpr int POLL_MS = 16;
// How often the main loop looks for pads plugged in or out. Even with nothing to find, a look
// costs more than the rest of an idle pass; a quarter of a second is soon enough for a player.
inline constexpr std::chrono::milliseconds DEVICE_LOOK_MS{250};
// A main-loop round at least this long arms the next one anew, POLL_MS from its end; a shorter
// one leaves the repeating timer to fire POLL_MS from its start, within the timer's own slack
// (a coarse timer's is 5 % of POLL_MS).
inline constexpr std::chrono::microseconds REARM_AFTER{500};

class OverlayApp : public QObject, private WindowPlacement::Host {
    Q_OBJECT

public:
    struct Options {
        std::filesystem::path data_dir = executable_dir();
        bool play_boot = true;  // false: show the overlay at once (tests)
        // Where the trainer's sounds go (it must outlive the app); the system's when null.
        platform::SoundPlayer* sound_player = nullptr;
        // The clock of recordings and replays, in seconds; the steady clock when empty (tests
        // step it a poll at a time).
        std::function<double()> recording_clock = {};
        // How often the main loop looks for pads plugged in or out (tests: every pass).
        std::chrono::milliseconds device_look_every = DEVICE_LOOK_MS;
    };

    OverlayApp();
    explicit OverlayApp(Options options);
    ~OverlayApp() override;

    int run();

    void setup_styles();
    void refresh_devices();
    void on_profile_change();
    void on_device_change();
    // Devices plugged in or out since the last round: both device lists are made anew, the
    // selected device stays selected under its new id, and the status line tells what changed.
    void follow_device_changes();
    void tick();
    void close_app();
    void enable_taskbar_window();
    void show_overlay_window();

    void toggle_calibration();
    void update_calibration_button_labels();
    void draw_profile_shell();
    void draw_training_hud();
    // Lights the controls pressed in `state` by the given mapping (the overlay and the trainer's panel).
    void update_overlay(const InputState& state, const ButtonMap& mapping);
    // Lights what the input thread read since the highlights last looked, at once, outside the
    // main loop's pass. An input let go before it could be shown stays lit for POLL_MS.
    void show_latest_input();
    // Sets the text of the overlay's move box, when it has one.
    void show_move_box_text(const std::string& text);
    void load_profile_art();
    // Fills the profile combo box from the profile table and selects the current profile.
    void refresh_profile_selectors();
    const InputHistory& input_history() const { return history_; }
    const InputThread& input_thread() const { return input_; }

    // --- recording and replay ----------------------------------------------------------------
    // Where the user asked: its status line tells what came of it.
    enum class Asker { overlay, trainer };
    // Records the selected device into `file`, or into a new file named by the date and time in
    // the data folder's recordings/ when `file` is empty. False (and said) when it cannot.
    bool start_recording(const std::filesystem::path& file = {}, Asker asker = Asker::overlay);
    void stop_recording(Asker asker = Asker::overlay);
    void toggle_recording(Asker asker);
    const record::RecordingWriter* recorder() const { return recorder_.get(); }
    // Plays a recording as the device "Replay: NAME" and selects it (with the recording's profile
    // when it is here). False (and said) when the file is refused.
    bool start_replay(const std::filesystem::path& file, double speed = 1.0, bool loop = false,
                      Asker asker = Asker::overlay);
    // Ends the replay and selects the device chosen before it.
    void stop_replay(Asker asker = Asker::overlay);
    record::ReplayPadSource& replay_source() { return replay_source_; }

    // --- state other parts and tests read ----------------------------------------------------
    Settings& settings() { return settings_; }
    OverlayWindow& window() { return *root_; }
    Canvas& canvas();
    WindowPlacement& placement() { return placement_; }
    PictureCache& pictures() { return pictures_; }
    BootScreen& boot_screen() { return *boot_; }
    TrainingSession& training() { return session_; }
    TrainerAudio& trainer_audio() { return audio_; }
    TrainerMedia& trainer_media() { return media_; }
    HotspotEditor& editor() { return editor_; }
    TrainerController& trainer() { return *trainer_; }
    TrainerStats& trainer_stats() { return *stats_; }
    TrainerViews& trainer_views() { return *trainer_views_; }
    const std::vector<DeviceInfo>& devices() const { return devices_; }
    const std::optional<InputState>& last_state() const { return last_state_; }
    const CanvasItemRegistry& canvas_items() const { return canvas_items_; }
    const HudItems& hud() const { return hud_; }
    double scale() const { return scale_; }
    int display_width() const { return display_width_; }
    int display_height() const { return display_height_; }
    bool closed() const { return root_ == nullptr; }
    QString status_text() const;
    QString device_text() const;
    int rounds() const { return rounds_; }

private:
    // WindowPlacement::Host
    int window_width() const override;
    int window_height() const override;
    int screen_width() const override;
    std::vector<ScreenBox> screens() const override;
    int panel_requested_height() const override;
    int panel_requested_width() const override;
    void set_window_geometry(int width, int height, int x, int y) override;
    void set_panel_shown(bool shown) override;
    void rebuild_art() override { load_profile_art(); }

    // What the overlay shows of the session: the move box while training, the APM count; and
    // the practice record, which takes each counted attempt before any window shows it.
    void connect_training();
    void record_practice(TrainingEvent event);
    void show_apm(const QString& apm_text);

    void connect_trainer();
    void on_settings_changed(Settings::Change change);

    // The pad as this pass sees it: the selected device read now, with every press since the
    // previous pass (see InputThread::take_pass); nullopt when no device answers. The pass's
    // one read of the device, handed to the recording as it is taken.
    std::optional<LatchedInput> take_pass_input();
    // The pass's highlights: what the input thread read since the highlights last looked,
    // `prepared` when that is the pass's own state.
    void show_pass_input(const LatchedInput& input, const InputState& prepared, const ButtonMap& mapping);
    // Lights `shown` (`corrected`: with the stick's resting position taken off), and keeps it
    // while the highlight hold runs when it holds an input already let go.
    void show_input(const DisplayInput& shown, const InputState& corrected, const ButtonMap& mapping);

    void build_ui();
    // The main loop's state of a round, handed to the recording first; returned as it came.
    std::optional<InputState> recorded(std::optional<InputState> state);
    void tell(Asker asker, const QString& text, bool problem = false);
    // Where news nobody asked for goes: the trainer's status while its window is open.
    Asker looking_at() const;
    // The replay button: a file dialog, or the end of the replay playing.
    void replay_clicked(Asker asker);
    void show_record_controls();
    // Clears the overlay canvas and draws the controller, its shapes and the heads-up items at
    // the current size (the drawing half of load_profile_art).
    void draw_profile_art();
    void set_status(const QString& text);
    QStringList device_labels() const;
    // Selects a device of `devices_` in both device lists: the unplugged device when it is back,
    // else the one with `wanted_id`, else the first. With no device, shows the empty list and
    // leaves no device selected; returns whether one is selected.
    bool select_listed_device(std::optional<int> wanted_id);
    QStringList profile_labels() const;
    void apply_calibration_texts(const std::optional<CalibrationTexts>& texts);

    Settings settings_;
    Settings::Subscription settings_changes_;
    std::function<double()> recording_clock_;
    record::ReplayPadSource replay_source_;  // the system's pads and the replay, if any
    JoystickManager manager_;
    InputInterpreter interpreter_;
    InputHistory history_;
    // Reads the selected device between passes; wakes show_latest_input() on this thread.
    InputThread input_;
    std::optional<std::uint32_t> followed_instance_;  // the device the input thread reads
    std::optional<int> followed_id_;                   // and its id, as last handed to it
    Calibration calibration_;
    PictureCache pictures_;
    HotspotEditor editor_;
    TrainerAudio audio_;
    TrainerMedia media_;
    TrainingSignals training_events_;  // the session's cues and announcements
    TrainingSession session_;
    // The practice record of the data folder, read once the settings are.
    std::unique_ptr<TrainerStats> stats_;
    QPointer<OverlayWindow> root_;
    WindowPlacement placement_;
    std::chrono::milliseconds device_look_every_;
    std::chrono::steady_clock::time_point next_device_look_;  // the main loop's next look for pads
    std::unique_ptr<BootScreen> boot_;
    // The stage and heads-up drawings outlive the controller that calls them.
    std::unique_ptr<TrainerViews> trainer_views_;
    std::unique_ptr<TrainerController> trainer_;
    QTimer tick_timer_;
    QTimer highlight_hold_;  // a tap let go before it was shown stays lit this long

    std::vector<DeviceInfo> devices_;
    // The selected device while it is unplugged: chosen again when a device of the same
    // identity and name is listed, until the user chooses another one. A twin that stayed
    // plugged in is not the device coming back.
    struct UnpluggedDevice {
        platform::PadIdentity identity;
        std::string name;
        std::vector<std::uint32_t> stayed;  // instances listed when it went
    };
    std::optional<UnpluggedDevice> unplugged_;
    std::optional<InputState> last_state_;
    std::unique_ptr<record::RecordingWriter> recorder_;
    std::optional<int> device_before_replay_;
    bool replay_end_told_ = true;  // nothing to tell until a replay plays
    CanvasItemRegistry canvas_items_;
    HudItems hud_;
    std::string apm_shown_;  // the text of the APM item
    double scale_ = 1.0;
    int display_width_ = 0;
    int display_height_ = 0;
    int rounds_ = 0;
    // While the start-up boot plays, the controller picture is decoded on a worker thread: the
    // constructor leaves it out of the first drawing and draws it when it arrives.
    bool defer_profile_picture_ = false;
    bool profile_picture_deferred_ = false;
    // What the controller art on the canvas was drawn from. Starting or stopping training redraws
    // the art only for the heads-up hint; when nothing else differs, only those items are made
    // again, and the rest of the canvas, whose drawing is cached, stays.
    struct DrawnArt {
        Profile profile;
        int width = 0;
        int height = 0;
        qint64 picture = 0;  // cache key of the controller picture, 0 for none
        bool operator==(const DrawnArt&) const = default;
    };
    DrawnArt current_art();
    std::optional<DrawnArt> drawn_art_;
};

}  // namespace zorodiv
