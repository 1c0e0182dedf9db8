/*
 * Drives the trainer window for as long as it is open: builds and wires it, keeps the selection
 * consistent, and copies session, device, calibration, statistics and media state into its
 * widgets. A choice in the sidebar is written straight into the session's selection, the parts
 * that depend on it are corrected in turn, and update_trainer_ui then rewrites the texts; session
 * events arrive through TrainingSignals and end in that same refresh. A null window_ means the
 * trainer is closed, and methods test it before touching widgets, since signals and hooks can run
 * other code in between. Pictures load in the background, so row_thumbs_ and the card_ fields
 * remember what is still awaited until take_finished_media settles it.
 */
#include "trainer/ui/trainer_controller.h"

#include "input/calibration.h"
#include "model/settings.h"
#include "trainer/library.h"
#include "trainer/trainer_audio.h"
#include "trainer/trainer_media.h"
#include "trainer/trainer_stats.h"
#include "trainer/training_session.h"
#include "trainer/ui/trainer_game_card.h"
#include "trainer/ui/trainer_intro.h"
#include "trainer/ui/trainer_selectors.h"
#include "trainer/ui/trainer_sidebar.h"
#include "trainer/ui/trainer_window.h"
#include "trainer/ui/training_signals.h"
#include "ui/boot_screen.h"
#include "ui/palette.h"
#include "ui/texts.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zorodiv {
namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Error leaves the switch and shares the final return, so a value outside the enum also gives a
// colour instead of running off the end.
const char* calibration_tone_colour(CalibrationTone tone) {
    switch (tone) {
        case CalibrationTone::Prompt:
            return palette::VIDAVE_CYAN;
        case CalibrationTone::Success:
            return palette::VIDAVE_LIME;
        case CalibrationTone::Error:
            break;
    }
    return palette::VIDAVE_PINK;
}

std::string upper_ascii(std::string text) {
    // toupper is defined only for values an unsigned char can hold (and EOF), so the cast is
    // needed where char is signed: a byte of a multi-byte character would otherwise be passed as a
    // negative number.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

TrainerController::TrainerController(TrainerServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    connect(&services_.events, &TrainingSignals::happened, this, &TrainerController::on_training_event);
    connect(&services_.events, &TrainingSignals::apm_text_changed, this, &TrainerController::show_apm);
    // A new session reads as Listed, so the stored reading has to be handed over once here; the
    // subscription below covers only later changes. It captures a bare this, so it must not be
    // called after the controller is gone.
    services_.session.set_reading(parse_trainer_reading(services_.settings.trainer_reading()));
    settings_changes_ = services_.settings.subscribe([this](Settings::Change change) {
        if (change == Settings::Change::profile)
            show_profiles(profile_labels(), services_.settings.profiles.index_of(services_.settings.profile_key()));
        if (change == Settings::Change::trainer_reading)
            services_.session.set_reading(parse_trainer_reading(services_.settings.trainer_reading()));
    });
}

// The labels keep the order of settings.profiles, so the index that index_of returns for the
// current profile also points at its label in this list.
QStringList TrainerController::profile_labels() const {
    QStringList labels;
    for (const Profile& profile : services_.settings.profiles) labels << qs(profile.label);
    return labels;
}

TrainerController::~TrainerController() {
    // The window is created without a parent, so no other object deletes it and the controller has
    // to. Once the trainer was closed the pointer is null, which makes this a no-op; the closed
    // window was already handed to deleteLater.
    delete window_.data();
}

void TrainerController::set_view_hooks(TrainerViewHooks* hooks) {
    // A null argument selects default_hooks_, so the other methods can call through hooks_ without
    // testing it.
    hooks_ = hooks != nullptr ? hooks : &default_hooks_;
}

bool TrainerController::trainer_is_open() const {
    return !window_.isNull();
}

TrainerWindow* TrainerController::trainer_window() const {
    return window_.data();
}

// ---------------------------------------------------------------------------------------------
// Launching, opening, the intro and closing

void TrainerController::launch_trainer_mode() {
    if (trainer_is_open()) {
        // Only the minimized bit is cleared, so a window that was maximized before it was
        // minimized comes back maximized.
        if (window_->isMinimized()) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
        window_->raise();
        window_->activateWindow();
        return;
    }
    // The session is cleared before the boot sequence, so the window opens on initial values and
    // not on what an earlier run left. The overlay hidden next is asked back by
    // close_trainer_window.
    services_.session.reset_training_session();
    emit hide_overlay_requested();
    services_.boot.play_boot_sequence([this] { open_trainer_window(); }, TRAINER_BOOT_IMAGE_NAME,
                                      TRAINER_BOOT_DURATION_MS);
}

void TrainerController::open_trainer_window() {
    if (trainer_is_open()) {  // a second boot's end finds the window made by the first
        // With the window open this call takes its raise-and-return branch, so no further boot
        // sequence starts.
        launch_trainer_mode();
        return;
    }
    // The window, transparent until the intro's first frame.
    hooks_->forget_trainer_window();
    window_ = new TrainerWindow;
    connect_window();
    window_->set_music_muted(services_.audio.trainer_music_muted());
    // Index 0 stands for Listed and 1 for Lenient. The reading_chosen handler in connect_window
    // uses the same mapping, so the two must change together.
    window_->sidebar().set_reading_index(services_.session.reading() == TrainerReading::Lenient ? 1 : 0);
    window_->sidebar().set_profile_choices(
        profile_labels(), services_.settings.profiles.index_of(services_.settings.profile_key()));
    window_->setWindowOpacity(0.0);
    window_->showMaximized();
    // The window has built its panels and widgets; the lists and the move rows follow.
    update_trainer_moves();
    // The heads-up window and its controller panel.
    hooks_->ensure_trainer_hud_window(*window_);
    hooks_->draw_trainer_controller_panel();
    // Captions, the game card and every live text.
    update_calibration_button_labels();
    update_trainer_game_info();
    update_trainer_ui();
    // The mode's music from its beginning, and its announcement.
    const TrainerSelection& selection = services_.session.selection();
    services_.audio.update_trainer_audio_theme(selection.game, selection.mode, true, true);
    // Device choices, device name and controller status.
    emit device_refresh_requested();
    // Slots connected directly run inside the emit above, and one of them may close the trainer.
    // window_ would then be null, and the calls below would dereference it.
    if (!trainer_is_open()) return;
    // Forward, and the intro's first frame before the window is first drawn.
    window_->raise();
    window_->activateWindow();
    animate_trainer_intro(0, intro::TOTAL_STEPS);
}

// Runs once for each new window, since connections die with the window that sends them. Some
// clicks go to methods here or straight to the session, while others (calibrate, refresh,
// hotspots, record, replay) are only passed on as signals of the controller, for the application
// to act on.
void TrainerController::connect_window() {
    TrainerWindow* window = window_.data();
    connect(window, &TrainerWindow::return_clicked, this, &TrainerController::close_trainer_window);
    connect(window, &TrainerWindow::close_requested, this, &TrainerController::close_trainer_window);
    connect(window, &TrainerWindow::music_clicked, this, &TrainerController::toggle_trainer_music);
    connect(window, &TrainerWindow::show_me_clicked, this, [this] { services_.session.toggle_demonstration(); });

    TrainerSidebar* sidebar = &window->sidebar();
    connect(sidebar, &TrainerSidebar::game_chosen, this, &TrainerController::on_trainer_game_list_select);
    connect(sidebar, &TrainerSidebar::character_chosen, this,
            &TrainerController::on_trainer_character_list_select);
    connect(sidebar, &TrainerSidebar::mode_chosen, this, &TrainerController::on_trainer_mode_list_select);
    connect(sidebar, &TrainerSidebar::profile_chosen, this, &TrainerController::on_trainer_profile_change);
    connect(sidebar, &TrainerSidebar::device_chosen, this, &TrainerController::on_trainer_device_change);
    connect(sidebar, &TrainerSidebar::calibrate_clicked, this,
            &TrainerController::calibration_toggle_requested);
    connect(sidebar, &TrainerSidebar::refresh_clicked, this, &TrainerController::device_refresh_requested);
    connect(sidebar, &TrainerSidebar::edit_hotspots_clicked, this,
            &TrainerController::hotspot_editor_requested);
    connect(sidebar, &TrainerSidebar::record_clicked, this, &TrainerController::record_toggle_requested);
    connect(sidebar, &TrainerSidebar::replay_clicked, this, &TrainerController::replay_requested);
    connect(sidebar, &TrainerSidebar::start_clicked, this, [this] { services_.session.toggle_training(); });
    connect(sidebar, &TrainerSidebar::reading_chosen, this, [this](int index) {
        // Only the setting is written here. The settings subscription made in the constructor
        // reads it back and calls set_reading, so the session's reading follows the stored one
        // from wherever it is changed.
        services_.settings.set_trainer_reading(
            trainer_reading_name(index == 1 ? TrainerReading::Lenient : TrainerReading::Listed));
    });
    connect(&window->move_rows(), &TrainerMoveRows::train_clicked, this,
            [this](const QString& move) { services_.session.toggle_move_training(move.toStdString()); });
}

// Draws one frame and schedules the next, with both ends included: with total_steps 10 it draws
// steps 0 to 10, which is eleven frames and ten timers. The first frame is drawn directly by
// open_trainer_window, before any timer runs.
void TrainerController::animate_trainer_intro(int step, int total_steps) {
    if (!trainer_is_open()) return;
    const double eased = intro::eased(step, total_steps);
    window_->setWindowOpacity(intro::opacity(eased));
    window_->set_outer_padding(intro::outer_padding(eased));
    apply_trainer_intro_layout(eased);
    if (step < total_steps) {
        // Tied to the window: a timer of a closed window never fires.
        QTimer::singleShot(intro::STEP_MS, window_.data(),
                           [this, step, total_steps] { animate_trainer_intro(step + 1, total_steps); });
    }
}

void TrainerController::apply_trainer_intro_layout(double eased) {
    if (!trainer_is_open()) return;
    window_->apply_intro_layout(eased);
}

void TrainerController::close_trainer_window() {
    // The heads-up window goes first, while the trainer window it was made for still exists. With
    // no window open the rest still runs: sound stops, the session is reset and the overlay is
    // asked back.
    hooks_->destroy_trainer_hud_window();
    if (trainer_is_open()) {
        // The request may come from one of the window's own handlers: it goes once they are done.
        TrainerWindow* window = window_.data();
        // Cleared before the session is reset below, so that a Reset event reaching
        // on_training_event finds the trainer closed. It then refreshes only the overlay's move
        // box and leaves the dying window alone.
        window_ = nullptr;
        window->hide();
        window->deleteLater();
    }
    services_.audio.stop_trainer_music();
    services_.audio.stop_all_effects();
    forget_window_state();
    services_.session.reset_training_session();
    emit show_overlay_requested();
}

void TrainerController::forget_window_state() {
    row_thumbs_.clear();
    // An empty card_game_ makes update_trainer_game_info treat the next game as new. If it kept
    // its value, a window reopened on the same game would have a card that is never given its
    // texts or art.
    card_game_.reset();
    card_art_path_.reset();
    card_art_loading_ = false;
    services_.media.clear_preview_media();
    hooks_->forget_trainer_window();
}

// ---------------------------------------------------------------------------------------------
// Selectors

void TrainerController::update_trainer_characters() {
    TrainerSelection& selection = services_.session.selection();
    // The correction comes before the window check, so the selection is put right even while the
    // trainer is closed. The lists are synced afterwards because they highlight the corrected
    // character, not the one passed in.
    const std::vector<std::string> characters = correct_trainer_character(selection);
    if (!trainer_is_open()) return;
    TrainerSidebar& sidebar = window_->sidebar();
    sidebar.sync_listbox(TrainerList::Game, to_qstrings(trainer_game_names()), qs(selection.game));
    sidebar.sync_listbox(TrainerList::Character, to_qstrings(characters), qs(selection.character));
}

void TrainerController::update_trainer_modes() {
    // The order runs from the outside in: character, then mode, then move. Each correction works
    // on the selection as the one before it left it, so a mode is never judged against a character
    // that is about to be replaced.
    update_trainer_characters();
    TrainerSelection& selection = services_.session.selection();
    const std::vector<std::string> modes = correct_trainer_mode(selection);
    if (trainer_is_open())
        window_->sidebar().sync_listbox(TrainerList::Mode, to_qstrings(modes), qs(selection.mode));
}

void TrainerController::update_trainer_moves() {
    // This is the entry point of the whole chain: it settles character and mode through the calls
    // below it, then the move, and only then builds the rows, which need the final selection to
    // pick their table.
    update_trainer_modes();
    correct_trainer_move(services_.session.selection());
    render_trainer_move_rows();
}

void TrainerController::on_trainer_game_change() {
    update_trainer_moves();
    // A running session was following a move of the old selection, so it cannot go on. One that is
    // not running is left alone, which keeps its last status, timer and attempt texts on show.
    if (services_.session.trainer_active()) services_.session.reset_training_session();
    if (trainer_is_open()) {
        const TrainerSelection& selection = services_.session.selection();
        services_.audio.update_trainer_audio_theme(selection.game, selection.mode, false, false);
    }
    update_trainer_ui();
}

void TrainerController::on_trainer_character_change() {
    update_trainer_moves();
    if (services_.session.trainer_active()) services_.session.reset_training_session();
    update_trainer_ui();
}

void TrainerController::on_trainer_mode_change() {
    update_trainer_moves();
    if (services_.session.trainer_active()) services_.session.reset_training_session();
    if (trainer_is_open()) {
        const TrainerSelection& selection = services_.session.selection();
        services_.audio.update_trainer_audio_theme(selection.game, selection.mode, true, false);
    }
    update_trainer_ui();
}

void TrainerController::on_trainer_game_list_select(const QString& game) {
    if (!trainer_is_open() || game.isEmpty()) return;
    // The new game has to be stored before on_trainer_game_change runs, since that corrects the
    // other fields against it. A character that the new game lacks is therefore stale only between
    // these two lines.
    services_.session.selection().game = game.toStdString();
    on_trainer_game_change();
}

void TrainerController::on_trainer_character_list_select(const QString& character) {
    if (!trainer_is_open() || character.isEmpty()) return;
    services_.session.selection().character = character.toStdString();
    on_trainer_character_change();
}

void TrainerController::on_trainer_mode_list_select(const QString& mode) {
    if (!trainer_is_open() || mode.isEmpty()) return;
    services_.session.selection().mode = mode.toStdString();
    on_trainer_mode_change();
}

void TrainerController::on_trainer_profile_change(int index) {
    if (!trainer_is_open() || index < 0) return;
    // Nothing is stored or redrawn here. Once the setting really changes, the settings
    // subscription calls show_profiles, which updates the sidebar and the controller panel.
    emit profile_chosen(index);
}

void TrainerController::on_trainer_device_change(int index) {
    // The index refers to the choices last given to show_devices, so it is checked against the
    // device list as it is now.
    if (!trainer_is_open() || index < 0 || index >= static_cast<int>(services_.devices.size())) return;
    emit device_chosen(index);
}

// ---------------------------------------------------------------------------------------------
// Move rows

MoveRowThumb TrainerController::row_thumbnail(const std::string& move) const {
    // The animation is preferred, and the still picture is requested only when there is no
    // animation, not while one is loading. If neither exists the thumb keeps its default kind. A
    // Loading result is looked up again by take_finished_media.
    const TrainerSelection& selection = services_.session.selection();
    MoveRowThumb thumb;
    const AnimationLookup animation = services_.media.request_row_media(selection, move);
    if (animation.state == MediaState::Ready) {
        thumb.kind = MoveRowThumb::Kind::Animated;
        thumb.media = animation.media;
        return thumb;
    }
    if (animation.state == MediaState::Loading) {
        thumb.kind = MoveRowThumb::Kind::Loading;
        return thumb;
    }
    const PictureLookup still = services_.media.request_move_thumb(selection, move);
    if (still.state == MediaState::Ready) {
        thumb.kind = MoveRowThumb::Kind::Still;
        thumb.still = *still.picture;
    } else if (still.state == MediaState::Loading) {
        thumb.kind = MoveRowThumb::Kind::Loading;
    }
    return thumb;
}

void TrainerController::render_trainer_move_rows() {
    if (!trainer_is_open()) return;
    const TrainerSelection& selection = services_.session.selection();
    const bool active = services_.session.trainer_active();
    std::vector<MoveRowContent> rows;
    // Refilled in table order, so that row_thumbs_[i] describes row i. take_finished_media walks
    // the same table by index and relies on this, so a row skipped here would shift the later
    // thumbnails.
    row_thumbs_.clear();
    for (const auto& [move, tokens] : current_trainer_table(selection)) {
        MoveRowContent row;
        row.move = qs(move);
        row.sequence = qs(format_display_sequence(tokens));
        row.training = active && selection.move == move;
        row.thumb = row_thumbnail(move);
        row.stats = row_stats_text(move);
        row_thumbs_.push_back(row.thumb.kind);
        rows.push_back(std::move(row));
    }
    window_->move_rows().rebuild(rows);
}

std::vector<RowMedia> TrainerController::trainer_row_media() const {
    if (!trainer_is_open()) return {};
    return window_->move_rows().trainer_row_media();
}

// ---------------------------------------------------------------------------------------------
// Refresh

QString TrainerController::row_stats_text(const std::string& move) const {
    if (services_.stats == nullptr) return {};
    const TrainerSelection& selection = services_.session.selection();
    const MoveStats stats = services_.stats->stats({selection.game, selection.character, selection.mode, move});
    if (stats.attempts == 0) return {};
    // A success rate of 0.75 with a best time of 18 frames gives "best 18 f · 75%"; without a best
    // time only "75%" is shown. A move with no attempts has returned above and shows no text,
    // instead of a misleading 0%.
    const QString rate = QStringLiteral("%1%").arg(qRound(stats.success_rate() * 100.0));
    if (!stats.best_frames) return rate;
    return tr("best %1 f \u00b7 %2").arg(*stats.best_frames).arg(rate);
}

void TrainerController::show_stats_problem(const Message& problem) {
    // The translated text is kept because update_trainer_ui rewrites the whole summary each time
    // and has to append it again. An empty message removes the extra line.
    stats_problem_ = problem.empty() ? QString() : tr("Progress cannot be saved: %1").arg(texts::translated(problem));
    update_trainer_ui();
}

// StepAdvanced, Restarted, Tolerated, PollTaken and Demonstration change neither a row's record
// nor which row is training, so they refresh the texts only. PollTaken comes with each answered
// poll, so rebuilding the rows for it would repeat that work constantly.
void TrainerController::on_training_event(TrainingEvent event) {
    // A counted attempt changes its row's record; the rows of the same moves update in place.
    if (changes_activity(event) || event == TrainingEvent::SuccessCounted || event == TrainingEvent::StepFailed)
        render_trainer_move_rows();
    update_trainer_ui();
}

QString TrainerController::device_text() const {
    if (services_.devices.empty()) return texts::no_controller();
    for (const DeviceInfo& device : services_.devices) {
        if (services_.settings.device_id() && device.id == *services_.settings.device_id())
            return qs(device.label());
    }
    // Devices are present but none has the chosen id, or none is chosen. The empty string lets
    // update_trainer_ui tell this case apart and put its own text in place.
    return {};
}

void TrainerController::update_trainer_ui() {
    // The overlay's move box, whether or not the window is open.
    hooks_->update_trainer_hud();
    if (!trainer_is_open()) return;
    TrainingSession& session = services_.session;
    const TrainerSelection& selection = session.selection();
    const MoveMeta meta = current_move_meta(selection);
    TrainerSidebar& sidebar = window_->sidebar();

    // Device name and controller status.
    const QString device = device_text();
    sidebar.set_device_name(device.isEmpty() ? texts::no_controller() : device);
    if (services_.calibration.running()) {
        const std::vector<std::string>& order = services_.settings.profile().calibration_order;
        const std::size_t step = services_.calibration.session()->step;
        // The step is held to the last control, so with 12 controls a step of 12 still reads index
        // 11. The test for an empty order must come first, because size() - 1 would wrap round to
        // a huge number.
        const std::string control = order.empty() ? std::string() : order[std::min(step, order.size() - 1)];
        sidebar.set_controller_status(
            services_.calibration.session()->stick_step
                ? tr("Calibration live · Roll the stick along its edge, then press a button")
                : tr("Calibration live · Press %1").arg(qs(upper_ascii(control))),
            palette::VIDAVE_CYAN);
    } else if (services_.settings.device_id() && !services_.devices.empty()) {
        sidebar.set_controller_status(
            tr("%1 controller detected").arg(qs(services_.settings.profile().label)), palette::VIDAVE_LIME);
    } else {
        sidebar.set_controller_status(texts::no_controller(), palette::VIDAVE_PINK);
    }
    // Calibrate button.
    update_calibration_button_labels();
    // Hero texts and the APM.
    window_->set_sequence_text(qs(session.trainer_progress_text()));
    window_->set_summary_text(
        stats_problem_.isEmpty()
            ? texts::translated(session.trainer_status_text())
            : texts::translated(session.trainer_status_text()) +
                  QStringLiteral("\n") + stats_problem_);
    window_->set_attempt_text(texts::translated(session.attempt_text()),
                              session.attempt_failed() ? palette::VIDAVE_PINK : palette::VIDAVE_LIME);
    const QString mode_caps = qs(selection.mode).toUpper();
    window_->set_progress_text(
        session.trainer_active()
            ? tr("%1 · %2/%3").arg(mode_caps).arg(session.trainer_success_count()).arg(session.trainer_goal())
            : tr("%1 READY").arg(mode_caps));
    window_->set_apm_text(qs(session.apm_text()));
    // The timer runs while training; otherwise it keeps what the session last set.
    session.update_trainer_timer();
    // Read after update_trainer_timer, which writes the elapsed time into the session's text while
    // training runs; the other way round the window would lag one refresh behind.
    window_->set_timer_text(texts::translated(session.trainer_timer_text()));
    // The practice of this run, beside the insights heading.
    if (services_.stats != nullptr) {
        const PracticeTotals totals = services_.stats->session_totals();
        // Three successes in four attempts show as "Session: 3/4 landed (75%)". Before the first
        // attempt the text is empty, so no rate of nothing is shown.
        window_->set_session_text(totals.attempts == 0 ? QString()
                                                       : tr("Session: %1/%2 landed (%3%)")
                                                             .arg(totals.successes)
                                                             .arg(totals.attempts)
                                                             .arg(qRound(totals.success_rate() * 100.0)));
    }
    // Start button.
    sidebar.set_training_button(session.trainer_active());
    // The move's title and coaching line in its accents.
    window_->set_move_title(
        QStringLiteral("%1 · %2 · %3").arg(qs(selection.character), qs(selection.move), qs(selection.mode)),
        qs(meta.accent));
    QString subtitle = texts::translated("zorodiv::MoveMeta", meta.verb);
    if (const std::string* note = game_version_notes().find(selection.game);
        note != nullptr && !note->empty()) {
        subtitle += QStringLiteral("  |  ") + qs(*note);
    }
    window_->set_move_subtitle(subtitle, qs(meta.accent_2));
    // Game card, controller panel, preview.
    update_trainer_game_info();
    hooks_->draw_trainer_controller_panel();
    // Asked again because the hooks run code outside this class that may have closed the trainer,
    // and window_ is dereferenced here.
    if (trainer_is_open()) hooks_->draw_trainer_preview(*window_);
}

void TrainerController::update_trainer_game_info() {
    if (!trainer_is_open()) return;
    const std::string& game = services_.session.selection().game;
    TrainerGameCard& card = window_->game_card();
    // The optional is empty after a window was closed, and empty compares unequal to any name, so
    // the first call for a new window always fills the card.
    if (card_game_ != game) {
        // Texts and the art's path change only with the game; the lookups touch the disk.
        card_game_ = game;
        const GameCardTexts texts = game_card_texts(game);
        card.show_texts(texts);
        card_art_path_ = trainer_game_art_path(services_.settings.data_dir(), services_.session.selection(),
                                               texts.art_key);
        // Set even when no path was found: the flag means the art is not settled yet, and the code
        // below then shows it as unavailable and clears the flag. After that, calls for the same
        // game return early, which matters as update_trainer_ui comes here on each refresh.
        card_art_loading_ = true;
    }
    if (!card_art_loading_) return;
    if (!card_art_path_) {
        card.show_art_unavailable();
        card_art_loading_ = false;
        return;
    }
    const PictureLookup art = services_.media.request_fitted_picture(*card_art_path_, GAME_ART_BOX);
    switch (art.state) {
        case MediaState::Ready:
            card.show_art(*art.picture);
            card_art_loading_ = false;
            break;
        case MediaState::Loading:
            // The flag stays set here, unlike in the other two cases, so take_finished_media asks
            // again when more media have arrived.
            card.show_art_loading();
            break;
        case MediaState::None:
            card.show_art_unavailable();
            card_art_loading_ = false;
            break;
    }
}

void TrainerController::update_calibration_button_labels() {
    if (!trainer_is_open()) return;
    const bool running = services_.calibration.running();
    window_->sidebar().set_calibrate_button(
        texts::translated("zorodiv::Calibration", services_.calibration.trainer_caption()),
        running ? palette::CALIBRATE_BUTTON_RUNNING : palette::CALIBRATE_BUTTON);
}

void TrainerController::toggle_trainer_music() {
    const TrainerSelection& selection = services_.session.selection();
    const bool muted = services_.audio.toggle_trainer_music(selection.game, selection.mode);
    if (trainer_is_open()) window_->set_music_muted(muted);
}

// ---------------------------------------------------------------------------------------------
// Changes on the application's side

void TrainerController::show_devices(const QStringList& labels, int selected, const QString& device_text) {
    if (!trainer_is_open()) return;
    TrainerSidebar& sidebar = window_->sidebar();
    // With no devices the selection is forced to -1, whatever index the caller passed, so it
    // cannot point into an empty list.
    sidebar.set_device_choices(labels, labels.isEmpty() ? -1 : selected, device_text);
    if (labels.isEmpty()) {
        sidebar.set_device_name(texts::no_controller());
        sidebar.set_controller_status(texts::no_controller(), palette::VIDAVE_PINK);
    } else {
        sidebar.set_device_name(device_text);
        sidebar.set_controller_status(
            tr("Controller detected: %1").arg(qs(services_.settings.profile().label)), palette::VIDAVE_LIME);
    }
    draw_trainer_controller_panel();
}

void TrainerController::show_profiles(const QStringList& labels, int current) {
    if (trainer_is_open()) window_->sidebar().set_profile_choices(labels, current);
    draw_trainer_controller_panel();
}

void TrainerController::show_apm(const QString& apm_text) {
    if (trainer_is_open()) window_->set_apm_text(apm_text);
}

void TrainerController::show_calibration_texts(const CalibrationTexts& texts) {
    if (!trainer_is_open()) return;
    // This status lasts only until the next update_trainer_ui, which derives the line anew from
    // the calibration and device state.
    window_->sidebar().set_controller_status(texts::translated(texts.trainer_text),
                                             calibration_tone_colour(texts.trainer_tone));
}

void TrainerController::draw_trainer_controller_panel() {
    hooks_->draw_trainer_controller_panel();
}

// ---------------------------------------------------------------------------------------------
// Main loop

void TrainerController::take_finished_media() {
    // The collection stands first in the condition, so finished media are taken in even while the
    // trainer is closed. When nothing finished, the call ends here, which keeps it cheap in the
    // main loop.
    if (!services_.media.collect_finished_media() || !trainer_is_open()) return;
    // The rebuild waits until the loop is over because render_trainer_move_rows clears
    // row_thumbs_, which the loop is reading. If one Loading row turns into a Still and another
    // into None, the first is replaced in place and the second then causes a single rebuild of all
    // rows.
    bool rebuild = false;
    const TrainerSelection& selection = services_.session.selection();
    const MoveTable& table = current_trainer_table(selection);
    int row = 0;
    for (const auto& [move, tokens] : table) {
        const auto index = static_cast<std::size_t>(row);
        // The table is looked up anew from the selection and may be longer than at the last
        // rendering, so the index is checked before row_thumbs_ is read.
        if (index < row_thumbs_.size() && row_thumbs_[index] == MoveRowThumb::Kind::Loading) {
            const MoveRowThumb thumb = row_thumbnail(move);
            if (thumb.kind == MoveRowThumb::Kind::None) {
                rebuild = true;  // nothing to show after all: the texts take the first column
            } else if (thumb.kind != MoveRowThumb::Kind::Loading) {
                window_->move_rows().show_row_thumbnail(row, thumb);
                row_thumbs_[index] = thumb.kind;
            }
        }
        ++row;
    }
    if (rebuild) render_trainer_move_rows();
    if (card_art_loading_) update_trainer_game_info();
}

void TrainerController::animate_trainer_canvases() {
    if (!trainer_is_open()) return;
    hooks_->animate_trainer_canvases(*window_);
    if (!trainer_is_open()) return;
    // Seconds become whole milliseconds, so 12.5 gives 12500. The 64-bit type is needed because a
    // signed 32-bit count of milliseconds overflows after about 24.8 days.
    const auto now_ms = static_cast<std::int64_t>(services_.clock() * 1000.0);
    window_->move_rows().advance_thumbnails(now_ms);
}

}  // namespace zorodiv
