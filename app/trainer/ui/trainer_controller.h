#pragma once
// The trainer's operations: launching it through the boot screen, opening, the intro and
// closing of the trainer window; the cascade of the sidebar's selectors and their handlers;
// the move rows, the game card and the one refresh entry update_trainer_ui. It reads and
// drives the session, audio and media it is given, and follows what the session announces;
// what belongs to the application (the
// overlay window, calibration, the device list, the hotspot editor) it asks for through its
// signals, and the application tells it about changes there through the show_* operations.
#include "input/input_state.h"
#include "model/settings.h"
#include "trainer/training_session.h"
#include "trainer/ui/trainer_move_rows.h"
#include "trainer/ui/trainer_view_hooks.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorodiv {

class BootScreen;
class Calibration;
class TrainerAudio;
class TrainerMedia;
class TrainerStats;
class TrainerWindow;
class TrainingSignals;
struct CalibrationTexts;

inline constexpr int TRAINER_BOOT_DURATION_MS = 7000;

// What the trainer works with; every reference outlives the controller.
struct TrainerServices {
    Settings& settings;                      // profiles, selected profile and device, data folder
    const Calibration& calibration;          // whether a calibration runs, and its step
    const std::vector<DeviceInfo>& devices;  // the device list of the last refresh
    TrainingSession& session;
    TrainingSignals& events;  // what the session announces
    TrainerAudio& audio;
    TrainerMedia& media;
    BootScreen& boot;
    std::function<double()> clock;  // wall-clock seconds
    const TrainerStats* stats = nullptr;  // the practice record the rows and the card show; none when null
};

class TrainerController : public QObject {
    Q_OBJECT
public:
    explicit TrainerController(TrainerServices services, QObject* parent = nullptr);
    ~TrainerController() override;

    // The stage and heads-up drawings; nullptr: none (the canvases stay empty).
    void set_view_hooks(TrainerViewHooks* hooks);

    // --- the window's life --------------------------------------------------------------------
    // Raises an open window; otherwise resets the session, hides the overlay and plays the
    // trainer's boot screen, whose end opens the window.
    void launch_trainer_mode();
    // Builds and shows the window (the boot screen's callback).
    void open_trainer_window();
    // One intro frame; re-arms itself every 30 ms until total_steps.
    void animate_trainer_intro(int step, int total_steps);
    void apply_trainer_intro_layout(double eased);
    // Closes the window, stops the audio, resets the session and shows the overlay again.
    void close_trainer_window();
    // A window was made and still exists; every operation that touches it asks this first.
    bool trainer_is_open() const;
    // The open window, or nullptr.
    TrainerWindow* trainer_window() const;

    // --- selectors ----------------------------------------------------------------------------
    void update_trainer_characters();
    void update_trainer_modes();
    void update_trainer_moves();
    void on_trainer_game_change();
    void on_trainer_character_change();
    void on_trainer_mode_change();
    // The list boxes' selection handlers, with the text of the selected line (empty: none).
    void on_trainer_game_list_select(const QString& game);
    void on_trainer_character_list_select(const QString& character);
    void on_trainer_mode_list_select(const QString& mode);
    // The combo boxes' handlers, with the index chosen.
    void on_trainer_profile_change(int index);
    void on_trainer_device_change(int index);

    // --- refresh ------------------------------------------------------------------------------
    void render_trainer_move_rows();
    void update_trainer_ui();
    void update_trainer_game_info();
    void update_calibration_button_labels();
    void toggle_trainer_music();
    // The move rows' animated thumbnails (trainer_row_media); empty while closed.
    std::vector<RowMedia> trainer_row_media() const;

    // --- changes on the application's side ----------------------------------------------------
    // The device list was refreshed or another device chosen: the device choices, the device
    // name and the controller status follow, and the controller panel is redrawn.
    // `device_text` is the text the device selectors show for the selected device.
    void show_devices(const QStringList& labels, int selected, const QString& device_text);
    // Another profile was chosen, or the profile table changed: the profile selector follows
    // and the controller panel is redrawn.
    void show_profiles(const QStringList& labels, int current);
    // The actions-per-minute text, when the count changed.
    void show_apm(const QString& apm_text);
    // The practice record could not be written: said in the window's status, once per failure.
    void show_stats_problem(const Message& problem);
    // A calibration was started, cancelled, advanced or finished.
    void show_calibration_texts(const CalibrationTexts& texts);
    void draw_trainer_controller_panel();

    // --- main loop ----------------------------------------------------------------------------
    // Takes in decoded media and swaps it into the rows and the game card (every pass, also
    // while closed).
    void take_finished_media();
    // The trainer's animation step (every pass).
    void animate_trainer_canvases();

signals:
    void hide_overlay_requested();
    void show_overlay_requested();
    void calibration_toggle_requested();
    void device_refresh_requested();
    void hotspot_editor_requested();
    // The sidebar's Record toggle and Replay button.
    void record_toggle_requested();
    void replay_requested();
    // The trainer's profile or device selector chose an entry: the overlay's selector takes the
    // same index and the application reacts as to a choice made there.
    void profile_chosen(int index);
    void device_chosen(int index);

private:
    // What the session announced: the move rows' Start/Stop buttons follow a start, a stop or
    // the completion, and every live text of the window follows any change.
    void on_training_event(TrainingEvent event);
    void connect_window();
    // The selected device's label; "No controller detected" without devices.
    QString device_text() const;
    MoveRowThumb row_thumbnail(const std::string& move) const;
    // "best 14 f · 60%" for a move practised before; empty otherwise.
    QString row_stats_text(const std::string& move) const;
    void forget_window_state();
    QStringList profile_labels() const;

    TrainerServices services_;
    // The sidebar's profile choice follows the selected profile, wherever it was chosen; the
    // session reads moves as the settings say.
    Settings::Subscription settings_changes_;
    TrainerViewHooks default_hooks_;
    TrainerViewHooks* hooks_ = &default_hooks_;
    QPointer<TrainerWindow> window_;
    // What each move row's thumbnail showed when built; loading ones are swapped in later.
    std::vector<MoveRowThumb::Kind> row_thumbs_;
    // The game card's game and its cover art path, looked up once per game.
    std::optional<std::string> card_game_;
    std::optional<std::filesystem::path> card_art_path_;
    bool card_art_loading_ = false;
    // Why the practice record was last not written; shown under the status while it lasts.
    QString stats_problem_;
};

}  // namespace zorodiv
