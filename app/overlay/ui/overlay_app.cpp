/*
 * Runs the overlay window: it draws the selected controller profile and lights its controls from
 * live or replayed pad input. A repeating round takes at most one latched input from the followed
 * device, offers it to the recorder, then prepares it for calibration, the training session, the
 * drawing and the history strip; between rounds the input object can queue a redraw of its own.
 * Device refreshes, plug events and replays go through one selection routine, which keeps the
 * settings, the overlay's list and the trainer's list on the same device. Changes of settings come
 * back through one subscription that refits and redraws the controller. Construction order
 * matters, since the settings, the window, the views and the trainer are each built on what came
 * before. A null window pointer marks a closed program, and callbacks that can arrive late test
 * it.
 */
#include "overlay/ui/overlay_app.h"

#include "input/standard_mapping.h"
#include "media/pixel_memory.h"
#include "overlay/ui/overlay_window.h"
#include "platform/startup_trace.h"
#include "platform/window_style.h"
#include "ui/boot_screen.h"
#include "ui/canvas.h"
#include "ui/controller_drawing.h"
#include "ui/input_history_strip.h"
#include "ui/palette.h"
#include "ui/styles.h"
#include "ui/texts.h"
#include "trainer/ui/trainer_sidebar.h"
#include "trainer/ui/trainer_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyleFactory>

#include <algorithm>
#include <chrono>

namespace zorodiv {
namespace {

// One has its own wording and every other count, zero too, takes the plural: 0 gives "0 changes",
// 1 gives "1 change".
QString changes_text(std::size_t changes) {
    return changes == 1 ? OverlayApp::tr("1 change") : OverlayApp::tr("%1 changes").arg(changes);
}

// Seconds since the system clock's epoch, with a fraction. This clock follows adjustments of the
// system time, unlike the steady clock that tick() measures its rounds with, so the two must not
// be mixed in one subtraction.
double wall_clock_seconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

OverlayApp::OverlayApp() : OverlayApp(Options{}) {}

// The callbacks handed to the members read recording_clock_ and settings_ through this object at
// each call, so the session sees the mapping and profile of that moment and not those of
// construction. The input object's callback is queued, so show_latest_input runs from this
// object's event loop and not inside the call that reported the input.
OverlayApp::OverlayApp(Options options)
    : settings_(options.data_dir),
      recording_clock_(options.recording_clock ? std::move(options.recording_clock)
                                               : std::function<double()>(InputInterpreter::steady_seconds)),
      replay_source_(platform::system_pad_source(), [this] { return recording_clock_(); }),
      manager_(replay_source_),
      input_(manager_,
             [this] { QMetaObject::invokeMethod(this, &OverlayApp::show_latest_input, Qt::QueuedConnection); }),
      calibration_(settings_),
      pictures_(settings_.asset_dir()),
      editor_(settings_, pictures_),
      audio_(
          settings_.asset_dir() / TRAINER_MEDIA_DIR,
          [this](int delay_ms, std::function<void()> callback) {
              // With this object as context, a delayed callback is dropped if the application
              // object is destroyed before the delay is over.
              QTimer::singleShot(delay_ms, this, std::move(callback));
          },
          options.sound_player ? *options.sound_player : platform::system_sound_player()),
      media_(settings_.asset_dir() / TRAINER_MEDIA_DIR, wall_clock_seconds),
      training_events_(audio_, media_),
      session_(
          training_events_, wall_clock_seconds, [this] { return settings_.effective_mapping(); },
          [this] { return settings_.profile_key(); }),
      placement_(settings_, *this),
      device_look_every_(options.device_look_every) {
    set_up_pixel_memory();  // main() did it already; a program made of this object alone has it too
    platform::startup_trace("members made");
    register_font_substitutions();

    // The window exists, hidden, before anything is read; closing requests end the program.
    root_ = new OverlayWindow();
    connect(root_, &OverlayWindow::close_requested, this, &OverlayApp::close_app);
    connect(root_, &OverlayWindow::slide_toggled, this, [this] { placement_.toggle_slide(); });
    connect(root_, &OverlayWindow::profile_chosen, this, &OverlayApp::on_profile_change);
    connect(root_, &OverlayWindow::device_chosen, this, &OverlayApp::on_device_change);
    connect(root_, &OverlayWindow::calibrate_clicked, this, &OverlayApp::toggle_calibration);
    connect(root_, &OverlayWindow::refresh_clicked, this, &OverlayApp::refresh_devices);
    connect(root_, &OverlayWindow::edit_hotspots_clicked, &editor_, &HotspotEditor::open_hotspot_editor);
    connect(&editor_, &HotspotEditor::profiles_edited, this, &OverlayApp::load_profile_art);
    connect(&editor_, &HotspotEditor::status_changed, this, &OverlayApp::set_status);
    connect(&editor_, &HotspotEditor::profile_table_changed, this, &OverlayApp::refresh_profile_selectors);
    connect(root_, &OverlayWindow::resize_started, this,
            [this](QPoint p) { placement_.start_resize(p.x()); });
    connect(root_, &OverlayWindow::resize_dragged, this,
            [this](QPoint p) { placement_.on_resize_drag(p.x()); });
    connect(root_, &OverlayWindow::resize_ended, this, [this] { placement_.end_resize(); });
    connect(root_, &OverlayWindow::input_history_changed, this,
            [this](bool shown, int length) { settings_.set_input_history(shown, length); });
    // Subscribed before settings_.load(), so whatever the settings report while they are read
    // already reaches the overlay; root_ exists by then to take a status text.
    settings_changes_ = settings_.subscribe([this](Settings::Change change) { on_settings_changed(change); });
    // A pad the controller database knows starts on its standard layout.
    settings_.set_start_mapping(known_pad_start_mapping(manager_));
    // trainer_ is still null here. The lambda looks it up at the click, and no click is handled
    // before the constructor has made the trainer.
    connect(root_, &OverlayWindow::trainer_clicked, this, [this] { trainer_->launch_trainer_mode(); });
    connect(root_, &OverlayWindow::record_clicked, this, [this] { toggle_recording(Asker::overlay); });
    connect(root_, &OverlayWindow::replay_clicked, this, [this] { replay_clicked(Asker::overlay); });
    root_->hide();
    boot_ = std::make_unique<BootScreen>(settings_.asset_dir(), root_);
    platform::startup_trace("overlay window made");

    // Settings, then the profile files, which replace the built-in profiles.
    settings_.load();
    placement_.reset_from_settings();
    stats_ = std::make_unique<TrainerStats>(settings_.data_dir() / TrainerStats::FILE_NAME, wall_clock_seconds);
    platform::startup_trace("settings read");

    setup_styles();
    build_ui();
    platform::startup_trace("panel built");
    // Let the toolkit create the native window and lay the widgets out.
    root_->ensurePolished();
    // Asking for the id makes Qt create the native window now, although it is hidden;
    // enable_taskbar_window needs that handle to change its style.
    root_->winId();
    // User input stays queued during this call. A click handled here would run slots that use
    // trainer_, which is made further down.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    enable_taskbar_window();
    platform::startup_trace("native window");
    refresh_devices();
    // Said once, over the device line: a profile missing from the list has a reason.
    if (!settings_.skipped_profile_files.empty())
        set_status(texts::translated(skipped_profiles_text(settings_.skipped_profile_files)));
    platform::startup_trace("devices listed");
    // Must be set before the first load_profile_art: draw_profile_shell then leaves the picture
    // out and notes that it did, so start-up does not wait for the decode. Without the boot the
    // picture is drawn at once.
    defer_profile_picture_ = options.play_boot;
    load_profile_art();  // sizes and draws the controller, then places the window
    placement_.bring_on_screen();  // a position saved on a screen that is gone
    connect(root_, &OverlayWindow::screens_changed, this, [this] { placement_.bring_on_screen(); });
    platform::startup_trace("controller drawn");

    // The overlay hears the session before the trainer window does: a start, a stop or the
    // completion redraws the move box first, then the window follows.
    connect_training();

    // Made before the trainer, which receives a plain pointer to these views. The destructor drops
    // the trainer first, while the views still stand, and that order has to be kept.
    trainer_views_ = std::make_unique<TrainerViews>(
        TrainerViewSources{settings_, devices_, last_state_, session_, media_, pictures_, wall_clock_seconds,
                           [this](const std::string& text) { show_move_box_text(text); }});
    trainer_ = std::make_unique<TrainerController>(TrainerServices{settings_, calibration_, devices_, session_,
                                                                   training_events_, audio_, media_, *boot_,
                                                                   wall_clock_seconds, stats_.get()});
    trainer_->set_view_hooks(trainer_views_.get());
    connect_trainer();
    platform::startup_trace("trainer made");

    // Keeps a control lit for POLL_MS when its press was already over as it was shown. While this
    // timer runs no new state is drawn; its timeout then shows whatever is waiting.
    highlight_hold_.setSingleShot(true);
    highlight_hold_.setInterval(POLL_MS);
    connect(&highlight_hold_, &QTimer::timeout, this, &OverlayApp::show_latest_input);
    tick_timer_.setInterval(POLL_MS);  // re-armed by each round (see tick)
    connect(&tick_timer_, &QTimer::timeout, this, &OverlayApp::tick);
    // The first round is called directly. The timer is not active yet, so tick() starts it at its
    // end.
    tick();
    platform::startup_trace("first round");

    if (options.play_boot) {
        boot_->play_boot_sequence([this] { show_overlay_window(); }, BOOT_IMAGE_NAME,
                                  boot::DEFAULT_DURATION_MS);
    } else {
        show_overlay_window();
    }
    // The overlay stays hidden for the seconds of the boot; its picture is decoded meanwhile.
    defer_profile_picture_ = false;
    // True only if draw_profile_shell skipped a picture. The exchange clears the flag, and with
    // the deferral already off the drawing below takes the normal picture path.
    if (std::exchange(profile_picture_deferred_, false)) {
        // Runs when the prefetch reports back. If there is nothing to collect the drawing stays as
        // it is; otherwise everything is redrawn with the picture, and memory is given back on a
        // later turn of the event loop, after this callback has returned.
        const auto drawn = [this] {
            if (!pictures_.collect_prefetched()) return;
            draw_profile_art();
            QTimer::singleShot(0, this, [] { return_freed_memory_to_system(); });
        };
        // A false result means that no prefetch will call back, so the picture is loaded and drawn
        // right here instead.
        if (!pictures_.prefetch_scaled_profile_image(settings_.profile(), display_width_, display_height_,
                                                     this, drawn)) {
            draw_profile_art();
        }
    }
}

// The timer and the input stop first, so no round or new input reaches the parts being taken down.
// The trainer was given boot_ and goes before it, and boot_ was made with root_ and goes before
// the window. After close_app root_ is already null, and deleting null does nothing.
OverlayApp::~OverlayApp() {
    tick_timer_.stop();
    input_.follow(std::nullopt);
    recorder_.reset();  // flushed and closed
    trainer_.reset();
    boot_.reset();
    delete root_.data();
}

int OverlayApp::run() {
    return QApplication::exec();
}

// The plain flat theme, and one look for every combo box of the program.
void OverlayApp::setup_styles() {
    // create() returns null when the style is not available; the platform's default style then
    // stays. QApplication takes ownership of the style it is given.
    if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    qApp->setStyleSheet(combo_box_style_sheet());
}

void OverlayApp::build_ui() {
    auto* canvas = new Canvas(root_);
    // Only a starting size: load_profile_art sets the size that follows from the profile and the
    // scale.
    canvas->set_size(470, 320);
    canvas->set_background(QColor(palette::TRANSPARENT_COLOR));
    canvas->on_press = [this](const PointerEvent& e) {
        // Global coordinates are needed because the window moves under the pointer during the
        // drag. Positions relative to the canvas would shift with every move and feed back into
        // the next one.
        placement_.start_drag(static_cast<int>(e.global_pos.x()), static_cast<int>(e.global_pos.y()));
    };
    canvas->on_motion = [this](const PointerEvent& e) {
        placement_.on_drag(static_cast<int>(e.global_pos.x()), static_cast<int>(e.global_pos.y()));
    };
    canvas->on_release = [this](const PointerEvent&) { placement_.end_drag(); };
    canvas->on_wheel = [this](int delta, const PointerEvent&) { placement_.on_mousewheel_resize(delta); };
    root_->build_ui(canvas);
    refresh_profile_selectors();
    // The history and the strip that shows it take their length from the same setting, here and
    // again when the setting changes, so the two agree.
    history_.set_length(static_cast<std::size_t>(settings_.input_history_length()));
    root_->set_input_history(settings_.input_history(), settings_.input_history_length());
}

// The overlay follows the settings it shows, whoever changed them, and tells the user once
// when they cannot be kept.
void OverlayApp::on_settings_changed(Settings::Change change) {
    switch (change) {
        case Settings::Change::profile:
            // A profile chosen elsewhere (the trainer, a replay) shows in the overlay's box too.
            if (root_) {
                const int index = settings_.profiles.index_of(settings_.profile_key());
                // When the choice was made in the overlay's own box, the box already stands at
                // this index and is left alone. It is filled again only if the profile was changed
                // from elsewhere.
                if (root_->profile_index() != index) root_->set_profiles(profile_labels(), index);
            }
            load_profile_art();
            break;
        case Settings::Change::input_history:
            history_.set_length(static_cast<std::size_t>(settings_.input_history_length()));
            if (root_) root_->set_input_history(settings_.input_history(), settings_.input_history_length());
            // The strip's width and height are part of the window size, so that is worked out
            // anew. The controller drawing itself is kept when nothing in it has changed.
            load_profile_art();
            break;
        case Settings::Change::broken_file_kept:
            set_status(tr("Settings could not be read and were reset; the old file is kept as %1.")
                           .arg(QString::fromStdString(path_utf8(settings_.kept_broken_file().filename()))));
            break;
        case Settings::Change::save_problem:
            set_status(tr("Settings cannot be saved: %1. Changes are lost at exit.")
                           .arg(texts::translated(settings_.save_problem_text())));
            break;
        default:
            break;
    }
}

// The trainer window asks for what belongs to the application through these.
void OverlayApp::connect_trainer() {
    TrainerController* trainer = trainer_.get();
    connect(trainer, &TrainerController::hide_overlay_requested, this, [this] {
        if (root_) root_->hide();
    });
    // The trainer window asks for the devices as it opens: its record buttons show the state too.
    connect(trainer, &TrainerController::device_refresh_requested, this, &OverlayApp::show_record_controls);
    connect(trainer, &TrainerController::record_toggle_requested, this,
            [this] { toggle_recording(Asker::trainer); });
    connect(trainer, &TrainerController::replay_requested, this, [this] { replay_clicked(Asker::trainer); });
    connect(trainer, &TrainerController::show_overlay_requested, this, &OverlayApp::show_overlay_window);
    connect(trainer, &TrainerController::calibration_toggle_requested, this, &OverlayApp::toggle_calibration);
    // The second slot on this signal. Qt calls slots in the order they were connected, so the
    // record buttons are set before the devices are listed.
    connect(trainer, &TrainerController::device_refresh_requested, this, &OverlayApp::refresh_devices);
    connect(trainer, &TrainerController::hotspot_editor_requested, this,
            [this] { editor_.open_hotspot_editor(); });
    // A choice made in the trainer takes the same path as one made in the overlay: the overlay's
    // box is set to the index first, because on_profile_change reads the choice back from that box
    // and takes no argument.
    connect(trainer, &TrainerController::profile_chosen, this, [this](int index) {
        if (!root_) return;
        root_->set_profiles(profile_labels(), index);
        on_profile_change();
    });
    // Same detour as for profiles: on_device_change reads the index from the overlay's device box,
    // so the box has to hold the trainer's choice before the call.
    connect(trainer, &TrainerController::device_chosen, this, [this](int index) {
        if (!root_) return;
        root_->set_devices(device_labels(), index);
        on_device_change();
    });
}

void OverlayApp::connect_training() {
    // The move box is drawn only while training.
    connect(&training_events_, &TrainingSignals::happened, this, [this](TrainingEvent event) {
        // The attempt is stored for every event that qualifies, while the redraw below is only for
        // events that change the activity, since the move box has to appear, change or go then.
        record_practice(event);
        if (changes_activity(event)) load_profile_art();
    });
    connect(&training_events_, &TrainingSignals::apm_text_changed, this, &OverlayApp::show_apm);
}

// Turns session events into practice statistics. SuccessCounted and Completed store a success with
// its frame count, StepFailed stores an attempt, and other events are ignored, as is any event
// while the session says the attempt does not count. For example, a failed step followed by a
// counted success makes one record_attempt call and one record_success call.
void OverlayApp::record_practice(TrainingEvent event) {
    const bool landed = event == TrainingEvent::SuccessCounted || event == TrainingEvent::Completed;
    if (!stats_ || !(landed || event == TrainingEvent::StepFailed) || !session_.attempt_counts()) return;
    const TrainerSelection& selection = session_.selection();
    const MoveKey move{selection.game, selection.character, selection.mode, selection.move};
    if (landed) {
        stats_->record_success(move, session_.attempt_frames());
    } else {
        stats_->record_attempt(move);
    }
}

// Gives both windows the same labels and the same current index. During construction build_ui
// calls this before the trainer exists, hence the test.
void OverlayApp::refresh_profile_selectors() {
    if (!root_) return;
    const int current = settings_.profiles.index_of(settings_.profile_key());
    root_->set_profiles(profile_labels(), current);
    if (trainer_) trainer_->show_profiles(profile_labels(), current);
}

// Keeps the order of settings_.profiles without leaving any out, because on_profile_change uses
// the position in the box as an index into that list.
QStringList OverlayApp::profile_labels() const {
    QStringList labels;
    for (const auto& profile : settings_.profiles) labels << QString::fromStdString(profile.label);
    return labels;
}

// Needs an open window: root_ is dereferenced without a test, so callers that can run after
// close_app must test it themselves first.
Canvas& OverlayApp::canvas() {
    return root_->canvas();
}

// One label per entry of devices_, in the same order, since on_device_change uses the position in
// the box as an index into devices_.
QStringList OverlayApp::device_labels() const {
    QStringList labels;
    for (const auto& device : devices_) labels << QString::fromStdString(device.label());
    return labels;
}

QString OverlayApp::status_text() const {
    return root_ ? root_->status() : QString();
}

QString OverlayApp::device_text() const {
    return root_ ? root_->device_text() : QString();
}

void OverlayApp::set_status(const QString& text) {
    if (root_) root_->set_status(text);
}

void OverlayApp::enable_taskbar_window() {
    void* handle = reinterpret_cast<void*>(root_->winId());
    // Only two bits change and the rest of the extended style is kept. With the Windows values,
    // 0x88 (topmost and tool window) becomes 0x40008: the tool window bit, which keeps a window
    // off the taskbar, is cleared and the app window bit, which asks for a taskbar button, is set.
    std::int32_t style = platform::GetWindowLongW(handle, platform::GWL_EXSTYLE);
    style = (style & ~platform::WS_EX_TOOLWINDOW) | platform::WS_EX_APPWINDOW;
    platform::SetWindowLongW(handle, platform::GWL_EXSTYLE, style);
    // Windows takes the taskbar bits into account when a window is shown, so it is hidden here and
    // show_overlay_window brings it up later.
    root_->hide();
}

// Lists the devices anew and asks for the current id again, so the choice survives if it is still
// listed. Pending plug events are taken and dropped first; otherwise the next device look would
// treat the same changes as news and replace the status text.
void OverlayApp::refresh_devices() {
    manager_.take_device_events();  // the new list holds whatever came or went
    const Settings::Batch saved_at_end(settings_);  // every refresh saves, once
    devices_ = manager_.list_devices();
    if (select_listed_device(settings_.device_id())) {
        set_status(tr("Using %1. Click Calibrate to map this profile.").arg(root_->device_text()));
    } else {
        set_status(tr("No controller detected. Connect one and click Refresh."));
    }
}

// Picks the device to use from devices_ and writes it to the settings, the overlay and the
// trainer. An unplugged pad that has come back wins, then the wanted id, then the first entry.
// With ids 0 and 2 listed and 2 wanted, the box goes to index 1. It returns false only for an
// empty list, which also clears the device setting. devices_ must have been listed just before the
// call, and the window must be open.
bool OverlayApp::select_listed_device(std::optional<int> wanted_id) {
    const QStringList labels = device_labels();
    if (devices_.empty()) {
        settings_.set_device_id(std::nullopt);
        root_->set_devices(labels, 0);
        if (trainer_) trainer_->show_devices({}, -1, root_->device_text());
        return false;
    }
    auto listed = devices_.end();
    if (unplugged_) {
        // A returning pad is recognised by identity and name, but an instance that was present
        // when it went is passed over, so an identical twin is not mistaken for it. With twins 5
        // and 6 and 5 pulled out, stayed holds 6; 6 does not match, while the pad coming back as 9
        // does.
        listed = std::find_if(devices_.begin(), devices_.end(), [&](const DeviceInfo& d) {
            const platform::PadInfo* info = manager_.cached_device(d.id);
            return info && info->identity == unplugged_->identity && info->name == unplugged_->name &&
                   std::find(unplugged_->stayed.begin(), unplugged_->stayed.end(), info->instance) ==
                       unplugged_->stayed.end();
        });
        // Once the pad is found again the memory of it is cleared, and later lists go by id.
        if (listed != devices_.end()) unplugged_.reset();
    }
    if (listed == devices_.end()) {
        listed = std::find_if(devices_.begin(), devices_.end(),
                              [&](const DeviceInfo& d) { return wanted_id && d.id == *wanted_id; });
    }
    // The list is not empty here, so there is a first device to fall back on when the wanted id is
    // missing or none was given.
    if (listed == devices_.end()) listed = devices_.begin();
    settings_.set_device_id(listed->id);
    root_->set_devices(labels, static_cast<int>(listed - devices_.begin()));
    if (trainer_) trainer_->show_devices(labels, root_->device_index(), root_->device_text());
    return true;
}

// Handles the plug events gathered since the last look: it notes which device was selected, lists
// anew, selects the same instance again if it is still there, and reports one message. A lost
// selection is reported before an arrival, and an arrival before the removal of some other device.
void OverlayApp::follow_device_changes() {
    using platform::PadEvent;
    const std::vector<PadEvent> events = manager_.take_device_events();
    if (events.empty() || !root_) return;
    const Settings::Batch saved_at_end(settings_);
    // The selected device is known by its instance: the new list may give it another id.
    std::optional<std::uint32_t> selected;
    bool selected_gone = false;
    if (const platform::PadInfo* info = settings_.device_id() ? manager_.cached_device(*settings_.device_id()) : nullptr) {
        // The instance, identity and name are copied out of the cached record before list_devices
        // runs below, so nothing afterwards depends on the record of the old list.
        selected = info->instance;
        selected_gone = std::any_of(events.begin(), events.end(), [&](const PadEvent& e) {
            return e.change == PadEvent::Change::removed && e.instance == info->instance;
        });
        if (selected_gone) {
            // Remembers the lost pad together with the instances of all other devices in the old
            // list. select_listed_device uses these to tell a replugged pad from one that was
            // there all along.
            unplugged_ = UnpluggedDevice{info->identity, info->name, {}};
            for (const DeviceInfo& device : devices_) {
                const platform::PadInfo* other = manager_.cached_device(device.id);
                if (other && other->instance != info->instance) unplugged_->stayed.push_back(other->instance);
            }
        }
    }
    devices_ = manager_.list_devices();
    // Finds the entry for an instance in the current devices_, or null if it is not listed or no
    // instance is given. The pointer leads into devices_ and holds only until that list is
    // assigned again.
    const auto listed_instance = [&](std::optional<std::uint32_t> instance) -> const DeviceInfo* {
        for (const DeviceInfo& device : devices_) {
            const platform::PadInfo* info = manager_.cached_device(device.id);
            if (instance && info && info->instance == *instance) return &device;
        }
        return nullptr;
    };
    const DeviceInfo* kept = selected_gone ? nullptr : listed_instance(selected);
    // Without a kept device no id is wanted. A pad that went and has come back can still be
    // matched, and otherwise the first listed device takes over.
    select_listed_device(kept ? std::optional(kept->id) : std::nullopt);

    // The newest device still listed that came in, and the last one that went.
    const DeviceInfo* added = nullptr;
    const PadEvent* removed = nullptr;
    // Later events overwrite earlier ones, so the last of each kind is left. An arrival counts
    // only if its instance is in the new list; a pad plugged in and pulled out again between two
    // looks is not announced as connected.
    for (const PadEvent& event : events) {
        if (event.change == PadEvent::Change::removed) {
            removed = &event;
        } else if (const DeviceInfo* device = listed_instance(event.instance)) {
            added = device;
        }
    }
    // If the lost pad is back in the same batch, select_listed_device has already cleared
    // unplugged_. The disconnect is then passed over and the arrival is reported instead.
    if (selected_gone && unplugged_) {
        set_status(tr("Controller disconnected"));
        // What was held when the pad went stays no longer lit.
        last_state_.reset();
        const ButtonMap mapping = settings_.effective_mapping();
        update_overlay(InputState{}, mapping);
        if (trainer_views_) trainer_views_->record_input(InputState{}, mapping, InputInterpreter::steady_seconds());
    } else if (added) {
        set_status(tr("Controller connected: %1.").arg(QString::fromStdString(added->label())));
    } else if (removed) {
        set_status(tr("Controller removed: %1.").arg(QString::fromStdString(removed->name)));
    }
}

// Acts on the index the overlay's box holds at this moment. An index outside the profile list,
// such as the -1 of an empty combo box, changes nothing.
void OverlayApp::on_profile_change() {
    const int index = root_->profile_index();
    if (index < 0 || index >= static_cast<int>(settings_.profiles.size())) return;
    // The new key and anything the window placement stores below are held together and saved once,
    // when this leaves scope.
    const Settings::Batch saved_at_end(settings_);
    const Profile& chosen = settings_.profiles.at(static_cast<std::size_t>(index));
    settings_.set_profile_key(chosen.key);  // the views redraw on hearing of it
    set_status(tr("%1 selected. Calibrate for best accuracy.")
                   .arg(QString::fromStdString(chosen.label)));
    placement_.snap_to_top_right();
    placement_.collapse_menu();
}

// Unlike select_listed_device, this leaves the overlay's box alone, because the choice was read
// from it; only the settings and the trainer's list have to follow.
void OverlayApp::on_device_change() {
    const int index = root_->device_index();
    if (index < 0 || index >= static_cast<int>(devices_.size())) return;
    const Settings::Batch saved_at_end(settings_);
    unplugged_.reset();  // the user's choice stands over a device that may come back
    settings_.set_device_id(devices_[static_cast<std::size_t>(index)].id);
    trainer_->show_devices(device_labels(), index, root_->device_text());
    set_status(tr("Using %1. Calibration is saved per controller.").arg(root_->device_text()));
    placement_.snap_to_top_right();
    placement_.collapse_menu();
}

// The result may be empty. The button captions are brought up to date in either case, and only
// actual texts replace the status lines.
void OverlayApp::toggle_calibration() {
    apply_calibration_texts(calibration_.toggle_calibration());
}

void OverlayApp::update_calibration_button_labels() {
    if (root_)
        root_->set_calibrate_caption(
            texts::translated("zorodiv::Calibration", calibration_.overlay_caption()));
    if (trainer_) trainer_->update_calibration_button_labels();
}

void OverlayApp::apply_calibration_texts(const std::optional<CalibrationTexts>& texts) {
    update_calibration_button_labels();
    if (!texts) return;
    set_status(texts::translated(texts->status));
    if (trainer_) trainer_->show_calibration_texts(*texts);
}

void OverlayApp::tick() {
    if (!root_) return;
    ++rounds_;
    // One round: devices plugged in or out (now and then), poll, prepare, calibration, input
    // events and trainer, highlights, refresh...
    const auto started = std::chrono::steady_clock::now();
    if (started >= next_device_look_) {
        // Counted from the start of this round, so looks that were missed are not made up for:
        // after a pause of several intervals there is one look and then the normal spacing again.
        next_device_look_ = started + device_look_every_;
        follow_device_changes();
    }
    // Without input this round, all the steps down to the trainer's progress are skipped, and
    // last_state_ keeps the previous value.
    if (const std::optional<LatchedInput> input = take_pass_input()) {
        InputState prepared = interpreter_.prepare_state(input->state, settings_.device_id());
        prepared.stick_reach = settings_.stick_reach();
        last_state_ = prepared;
        if (calibration_.running()) apply_calibration_texts(calibration_.process_calibration(prepared));
        session_.record_input_events(prepared);
        // Read after calibration and the session have run, so a mapping they change this round is
        // already used for the drawing, the trainer's views and the history below.
        const ButtonMap mapping = settings_.effective_mapping();
        show_pass_input(*input, prepared, mapping);
        if (trainer_views_) trainer_views_->record_input(prepared, mapping, input->time);
        if (root_->input_history_shown()) {
            // An entry starts when its input was read, however long the pass came after.
            history_.record(prepared, settings_.profile(), mapping, input->time);
            const double now = InputInterpreter::steady_seconds();
            // While the trainer hides the overlay the strip is not drawn; it catches up on the
            // first pass after the overlay shows again.
            if (root_->isVisible()) root_->history_strip().show_history(history_, settings_.profile(), now);
        }
        session_.update_trainer_progress();
    }
    // ...the practice record of the round's attempts, written at most once a second...
    if (stats_ && stats_->unsaved()) {
        // The trainer is told only when saving starts to fail or works again. A failure that lasts
        // is not announced anew on every round.
        const bool failed_before = stats_->save_failed();
        stats_->save_if_due();
        if (stats_->save_failed() != failed_before) trainer_->show_stats_problem(stats_->save_problem_text());
    }
    // ...then the timing work, whether or not the device answered.
    session_.update_apm();
    trainer_->take_finished_media();
    trainer_->animate_trainer_canvases();
    placement_.animate_slide();
    // The next round POLL_MS after this one ended. The timer repeats, so while it runs it fires
    // POLL_MS after this round began: a round shorter than the timer's own slack leaves it as it
    // is, since arming it anew (the timer given back and taken again) costs more than all the
    // rest of an idle round.
    if (!tick_timer_.isActive() || std::chrono::steady_clock::now() - started >= REARM_AFTER)
        tick_timer_.start();
}

// Takes the pass's input from the selected device. Every path also hands its result to recorded(),
// even when there is none, so the recorder hears of each pass and the end of a replay is noticed
// on idle ones too.
std::optional<LatchedInput> OverlayApp::take_pass_input() {
    const std::optional<int> id = settings_.device_id();
    if (!id && !followed_id_) {  // nothing followed, nothing to read: the usual idle pass
        recorded(std::nullopt);
        return std::nullopt;
    }
    // Another device under the same id (a list made anew, a replay) starts from nothing.
    const platform::PadInfo* info = id ? manager_.cached_device(*id) : nullptr;
    const std::optional<std::uint32_t> instance = info ? std::optional(info->instance) : std::nullopt;
    // Following nothing for a moment makes the input object begin afresh. If instance 4 under id 0
    // is replaced by instance 7, the id alone looks unchanged, and only this comparison notices
    // the new device.
    if (instance != followed_instance_) input_.follow(std::nullopt);
    followed_instance_ = instance;
    followed_id_ = id;
    input_.follow(id);
    std::optional<LatchedInput> input = input_.take_pass();
    // The state is recorded as it was read, before prepare_state and the stick reach are applied.
    // A replay passes through the same preparation again, so a prepared state would be prepared
    // twice.
    recorded(input ? std::optional(input->state) : std::nullopt);
    return input;
}

void OverlayApp::show_pass_input(const LatchedInput& input, const InputState& prepared, const ButtonMap& mapping) {
    // Returns before take_display, so the waiting state is not used up; show_latest_input fetches
    // it when the hold runs out.
    if (highlight_hold_.isActive()) return;
    const std::optional<DisplayInput> shown = input_.take_display();
    if (!shown) return;
    // If the state to show is the one this pass has read, its prepared form is reused. A different
    // one, such as a short press between two passes, is corrected separately.
    show_input(*shown, shown->state == input.state ? prepared : interpreter_.corrected(shown->state, settings_.device_id()),
               mapping);
}

// Reached from the input object's queued call and from the end of the highlight hold. A queued
// call can still arrive after close_app, so root_ is tested.
void OverlayApp::show_latest_input() {
    if (highlight_hold_.isActive() || !root_) return;
    if (const std::optional<DisplayInput> shown = input_.take_display())
        show_input(*shown, interpreter_.corrected(shown->state, settings_.device_id()), settings_.effective_mapping());
}

void OverlayApp::show_input(const DisplayInput& shown, const InputState& corrected, const ButtonMap& mapping) {
    update_overlay(corrected, mapping);
    // Shown now and gone at the next look would often never reach the screen.
    if (shown.let_go) highlight_hold_.start();
}

// Draws one state on the overlay and the trainer's panel. An empty InputState is how the callers
// put out all that was lit, after a disconnect and when a replay stops.
void OverlayApp::update_overlay(const InputState& state, const ButtonMap& mapping) {
    // Woken by the input thread or run by the pass, the stick is drawn against its learnt reach.
    InputState shown = state;
    shown.stick_reach = settings_.stick_reach();
    update_canvas_overlay_state(canvas(), canvas_items_, shown, mapping);
    // The trainer's controller panel lights by the same rule at the same time.
    if (trainer_views_) trainer_views_->light_panel(shown, mapping);
}

// The overlay's move box (drawn only while training) follows the trainer's progress text.
void OverlayApp::show_move_box_text(const std::string& text) {
    // trainer_text holds an item only while the move box is drawn; at other times the text is
    // dropped. The next HUD drawing builds the box from the current move.
    if (root_ && hud_.trainer_text) canvas().set_text(*hud_.trainer_text, QString::fromStdString(text));
}

// Works out the scale, redraws what has changed and fits the window around it. The display size
// has to be set first, because current_art and the drawing both read it. The window must be open.
void OverlayApp::load_profile_art() {
    const Profile& profile = settings_.profile();
    // A width of zero or less counts as 1, which keeps the division below valid.
    const double width = profile.width > 0 ? profile.width : 1;
    // Screen pixels per profile unit, with image_scale raised to at least 0.2. A profile 800 wide
    // and 500 high with display_width 400, scale factor 1.5 and image_scale 1 gives 400 * 1.5 /
    // 800 = 0.75, so the display size is 600 by 375.
    scale_ = profile.display_width * settings_.scale_factor() / width * std::max(0.2, profile.image_scale);
    display_width_ = static_cast<int>(profile.width * scale_);
    display_height_ = static_cast<int>(profile.height * scale_);
    canvas().set_size(display_width_, display_height_);
    // Compares what was last drawn with what would be drawn now. If they match, only the APM and
    // move boxes are renewed, which is the usual case when training starts or stops.
    const bool art_unchanged = drawn_art_ && *drawn_art_ == current_art();
    if (art_unchanged) {
        draw_training_hud();
    } else {
        draw_profile_art();
    }
    // The input history strip stands beside the controller at the controller's scale.
    int strip_width = 0;
    int strip_height = 0;
    if (root_->input_history_shown()) {
        InputHistoryStrip& strip = root_->history_strip();
        strip.fit_rows(settings_.scale_factor() / DEFAULT_SCALE, display_height_,
                       static_cast<std::size_t>(settings_.input_history_length()));
        strip_width = strip.drawing_width();
        strip_height = strip.drawing_height();
    }
    // The strip adds to the width, while the taller of the two sets the height: a 600 by 375
    // controller with a strip 120 wide and 300 high needs 720 by 375.
    placement_.set_display_size(display_width_ + strip_width, std::max(display_height_, strip_height));
    placement_.position_window(true);
    // The canvas may have a new size inside a window of the same size.
    root_->relayout();
    // Once the new drawing is shown, the old pictures and the decode's buffers are gone.
    if (!art_unchanged) QTimer::singleShot(0, this, [] { return_freed_memory_to_system(); });
}

// Describes the drawing the current profile and size call for. The picture's cache key stands in
// for its content and is 0 when there is no picture or it is deferred, so the arrival of a
// deferred picture makes the art count as changed.
OverlayApp::DrawnArt OverlayApp::current_art() {
    const Profile& profile = settings_.profile();
    qint64 picture = 0;
    if (!(defer_profile_picture_ && pictures_.profile_image_path(profile))) {
        if (auto scaled = pictures_.get_scaled_profile_image(profile, display_width_, display_height_))
            picture = scaled->cacheKey();
    }
    return {profile, display_width_, display_height_, picture};
}

// Rebuilds the whole canvas: first the shell, then the shapes that light up, then the HUD. scale_
// and the display size must already be current.
void OverlayApp::draw_profile_art() {
    const Profile& profile = settings_.profile();
    Canvas& surface = canvas();
    surface.delete_all();
    canvas_items_.clear();
    draw_profile_shell();
    // The old HUD ids named items that delete_all has removed; they are forgotten here so that
    // draw_training_hud does not try to delete them again.
    hud_ = {};
    canvas_items_ = draw_overlay_shapes(surface, profile, scale_);
    draw_training_hud();
    // Noted last, after the picture has been fetched, so the key matches what is on the canvas and
    // the next load_profile_art can skip the work.
    drawn_art_ = current_art();
}

void OverlayApp::draw_training_hud() {
    Canvas& surface = canvas();
    // The APM ids are plain and the move box ids optional, so all four are wrapped alike. An id of
    // 0 means not drawn, the same rule show_apm goes by.
    for (const std::optional<ItemId> id :
         {std::optional(hud_.apm_box), std::optional(hud_.apm_text), hud_.trainer_box, hud_.trainer_text}) {
        if (id && *id != 0) surface.delete_item(*id);
    }
    // Stays empty outside training, and draw_hud then gets no move to show. In training the steps
    // are joined, so "A" and "B" become "A / B".
    std::optional<QString> hint;
    if (session_.trainer_active()) {
        QStringList tokens;
        for (const auto& token : current_move_sequence(session_.selection()))
            tokens << QString::fromStdString(token);
        hint = tokens.join(QStringLiteral(" / "));
    }
    // Remembered so that show_apm can skip a text that the item already carries from this drawing.
    apm_shown_ = session_.apm_text();
    hud_ = draw_hud(surface, display_width_, display_height_, QString::fromStdString(apm_shown_), hint,
                    apm_box_place(settings_.profile(), scale_, display_width_, display_height_));
}

void OverlayApp::draw_profile_shell() {
    const Profile& profile = settings_.profile();
    Canvas& surface = canvas();
    // Only a profile with a picture file is put off. One without a file goes on to the generated
    // drawing at once, even during the boot.
    if (defer_profile_picture_ && pictures_.profile_image_path(profile)) {
        profile_picture_deferred_ = true;  // drawn when the worker has it, see the constructor
        return;
    }
    if (auto picture = pictures_.get_scaled_profile_image(profile, display_width_, display_height_)) {
        // The offsets are in profile units and take the same scale as the shapes, so picture and
        // highlights stay aligned: an offset of 20 at scale 0.75 puts the corner at 15 pixels.
        surface.create_image(profile.image_offset_x * scale_, profile.image_offset_y * scale_, *picture,
                             Anchor::NW);
        return;
    }
    // Reached when the profile has no usable picture: the controller is drawn from its key, with a
    // callback that adds the d-pad base at the current scale.
    draw_generated_controller(surface, profile.key, display_width_, display_height_, [&] {
        draw_dpad_base(surface, profile, CanvasMapping{0, 0, scale_});
    });
}

void OverlayApp::show_apm(const QString& apm_text) {
    if (!root_ || hud_.apm_text == 0) return;
    std::string text = apm_text.toStdString();
    if (apm_shown_ == text) return;  // the item was drawn with it
    apm_shown_ = std::move(text);
    canvas().set_text(hud_.apm_text, apm_text);
}

void OverlayApp::show_overlay_window() {
    if (!root_) return;
    // Changing the flags of a visible window makes Qt hide it, so the flag is set before
    // showNormal, which also brings the window back from a minimised state.
    root_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    root_->showNormal();
    root_->raise();
    root_->activateWindow();
}

// Ends the program from the window's close request; a second call finds root_ null and does
// nothing. The timer and the input stop before the trainer and the boot screen are taken down.
void OverlayApp::close_app() {
    if (!root_) return;
    tick_timer_.stop();
    input_.follow(std::nullopt);
    trainer_.reset();  // an open trainer window goes with the program, without its closing steps
    boot_.reset();
    editor_.close_hotspot_editor();
    // Deleted later because this can run inside a signal of that very window, which must outlive
    // the call. Clearing root_ straight away makes the methods that test it return early from now
    // on.
    root_->deleteLater();
    root_ = nullptr;
    QCoreApplication::quit();
}

// Like a window that has never been placed, report 0 until a size has been given.
int OverlayApp::window_width() const {
    return root_ && root_->testAttribute(Qt::WA_Resized) ? root_->width() : 0;
}

int OverlayApp::window_height() const {
    return root_ && root_->testAttribute(Qt::WA_Resized) ? root_->height() : 0;
}

int OverlayApp::screen_width() const {
    // The screen the window is on comes first, then the primary one. With no screen at all a width
    // of 1920 is reported, so the caller still gets a usable number.
    const QScreen* screen = root_ && root_->screen() ? root_->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1920;
}

std::vector<ScreenBox> OverlayApp::screens() const {
    std::vector<ScreenBox> boxes;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        // Right and bottom lie just past the screen. QRect::right() would be one less: a screen
        // 1920 wide at 0 gives 1920 here, not 1919.
        boxes.push_back({area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    }
    return boxes;
}

int OverlayApp::panel_requested_height() const {
    return root_->panel_requested_height();
}

int OverlayApp::panel_requested_width() const {
    return root_->panel_requested_width();
}

void OverlayApp::set_window_geometry(int width, int height, int x, int y) {
    // The size comes first in the parameters, but QWidget::setGeometry takes the position first.
    root_->setGeometry(x, y, width, height);
}

void OverlayApp::set_panel_shown(bool shown) {
    root_->set_panel_shown(shown);
}

// --- Recording and replay ---

std::optional<InputState> OverlayApp::recorded(std::optional<InputState> state) {
    if (recorder_ && !recorder_->take(state)) {
        // A false result from take() ends the recording. The problem and the path are copied
        // before reset() destroys the writer that holds them.
        const QString problem = texts::translated(recorder_->problem());
        const QString file = QString::fromStdString(path_utf8(recorder_->path()));
        recorder_.reset();
        show_record_controls();
        tell(looking_at(), tr("Recording stopped: %1. What was recorded is in %2.").arg(problem, file), true);
    }
    // Checked on every pass but told once per replay; start_replay clears the flag. The finished
    // replay stays selected until the user stops it or picks another device.
    if (!replay_end_told_ && replay_source_.finished()) {
        replay_end_told_ = true;
        tell(looking_at(), tr("Replay finished. Click Stop Replay to go back to your controller."));
    }
    return state;
}

// Chooses the window for messages nobody has asked for, such as a recording that breaks off: the
// trainer if its window is visible, otherwise the overlay.
OverlayApp::Asker OverlayApp::looking_at() const {
    const TrainerWindow* window = trainer_ ? trainer_->trainer_window() : nullptr;
    return window && window->isVisible() ? Asker::trainer : Asker::overlay;
}

void OverlayApp::tell(Asker asker, const QString& text, bool problem) {
    // If the trainer asked but its window no longer exists, the message goes to the overlay's
    // status line instead of being lost.
    TrainerWindow* window = asker == Asker::trainer && trainer_ ? trainer_->trainer_window() : nullptr;
    if (window) {
        window->sidebar().set_controller_status(text, problem ? palette::VIDAVE_PINK : palette::VIDAVE_LIME);
    } else {
        set_status(text);
    }
}

// Reads the state from recorder_ and replay_source_ themselves, so it has to be called after they
// have changed, not before.
void OverlayApp::show_record_controls() {
    if (root_) {
        root_->set_recording(recorder_ != nullptr);
        root_->set_replaying(replay_source_.playing());
    }
    if (TrainerWindow* window = trainer_ ? trainer_->trainer_window() : nullptr) {
        window->sidebar().set_recording(recorder_ != nullptr);
        window->sidebar().set_replaying(replay_source_.playing());
    }
}

// Starts recording into the given file, or into a new one in the recordings folder when the path
// is empty. If a recording is already running it goes on in its own file and the result is true.
bool OverlayApp::start_recording(const std::filesystem::path& file, Asker asker) {
    if (recorder_) return true;
    record::RecordingHeader header;
    header.profile = settings_.profile_key();
    header.mapping = settings_.effective_mapping();
    header.poll_ms = POLL_MS;
    for (const DeviceInfo& device : devices_) {
        // With no device selected nothing compares equal, and the header's device name keeps its
        // initial value.
        if (device.id == settings_.device_id()) header.device = device.name;
    }
    Message problem;
    recorder_ = file.empty() ? record::RecordingWriter::open_in(settings_.data_dir() / record::RECORDINGS_DIR, header,
                                                                recording_clock_, problem)
                             : record::RecordingWriter::open(file, header, recording_clock_, problem);
    show_record_controls();
    // With an empty path the writer chose the name, so it is asked for the path; after a failure
    // only the requested one is known.
    const QString where = QString::fromStdString(path_utf8(recorder_ ? recorder_->path() : file));
    if (!recorder_) {
        tell(asker,
             file.empty() ? tr("Cannot record: %1.").arg(texts::translated(problem))
                          : tr("Cannot record into %1: %2.").arg(where, texts::translated(problem)),
             true);
        return false;
    }
    tell(asker, tr("Recording into %1.").arg(where));
    return true;
}

void OverlayApp::stop_recording(Asker asker) {
    if (!recorder_) return;
    // Flushed first, then the path and the count are read, since both are gone once the writer is
    // reset.
    recorder_->flush();
    const QString where = QString::fromStdString(path_utf8(recorder_->path()));
    const auto changes = recorder_->polls_written();
    recorder_.reset();
    show_record_controls();
    tell(asker, tr("Recording saved: %1 (%2).").arg(where, changes_text(changes)));
}

void OverlayApp::toggle_recording(Asker asker) {
    if (recorder_) {
        stop_recording(asker);
    } else {
        // The empty path lets the recorder pick a new file in the recordings folder.
        start_recording({}, asker);
    }
}

bool OverlayApp::start_replay(const std::filesystem::path& file, double speed, bool loop, Asker asker) {
    const QString name = QString::fromStdString(path_utf8(file.filename()));
    // The file is read before anything is changed, so a recording that cannot be read leaves the
    // profile, the device and a running replay as they were.
    record::RecordingRead read = record::read_recording(file);
    if (!read.recording) {
        tell(asker, tr("%1 cannot be replayed: %2.").arg(name, texts::translated(read.problem)), true);
        return false;
    }
    const Settings::Batch saved_at_end(settings_);
    const std::string profile = read.recording->header.profile;
    // A profile that is not known here is not selected; the current one stays and the message
    // below says so.
    if (profile != settings_.profile_key() && settings_.profiles.contains(profile)) settings_.set_profile_key(profile);
    // Starting a second replay during the first must not store the replay's own device, or
    // stopping would have no real controller to go back to.
    if (!replay_source_.playing()) device_before_replay_ = settings_.device_id();
    // Counted now, because the recording is moved into the replay source on the next line.
    const auto changes = read.recording->polls.size();
    replay_source_.play(std::move(*read.recording), path_utf8(file.stem()), speed, loop);
    replay_end_told_ = false;
    if (root_) root_->set_replay_options(speed < 1.0, loop);
    manager_.take_device_events();  // the new list holds the replay
    devices_ = manager_.list_devices();
    // An unplugged pad found again would win over the wanted id in select_listed_device and take
    // the replay's place.
    unplugged_.reset();
    // Has to come before the mapping is read below, which is meant to be the one in force with the
    // replay device selected.
    select_listed_device(replay_source_.device_id());
    // The recorded buttons light the same controls under this device's mapping.
    replay_source_.set_target_mapping(settings_.effective_mapping());
    show_record_controls();
    QString text = tr("Replaying %1: %2, %3, %4.")
                       .arg(name, changes_text(changes), speed < 1.0 ? tr("half speed") : tr("full speed"),
                            loop ? tr("looping") : tr("once"));
    if (!read.note.empty()) text += tr(" Note: %1.").arg(texts::translated(read.note));
    if (profile != settings_.profile_key())
        text += tr(" Its profile \"%1\" is not here.").arg(QString::fromStdString(profile));
    tell(asker, text);
    return true;
}

void OverlayApp::stop_replay(Asker asker) {
    if (!replay_source_.playing()) return;
    // Back to the device chosen before, unless the user has chosen another since.
    const bool replay_selected = settings_.device_id() && settings_.device_id() == replay_source_.device_id();
    const std::optional<int> back_to = replay_selected ? device_before_replay_ : settings_.device_id();
    replay_source_.stop();
    const Settings::Batch saved_at_end(settings_);
    manager_.take_device_events();
    devices_ = manager_.list_devices();
    select_listed_device(back_to);
    // The last replayed state is forgotten and an empty one drawn, so buttons held at the moment
    // of stopping do not stay lit.
    last_state_.reset();
    update_overlay(InputState{}, settings_.effective_mapping());
    show_record_controls();
    tell(asker, tr("Replay stopped. Using %1.").arg(root_ ? root_->device_text() : QString()));
}

// Works as a switch: it stops a running replay, and otherwise asks for a file and starts one.
void OverlayApp::replay_clicked(Asker asker) {
    if (replay_source_.playing()) {
        stop_replay(asker);
        return;
    }
    // The dialog belongs to the window the click came from, so it opens over the trainer when that
    // was asked from there.
    QWidget* parent = root_;
    if (TrainerWindow* window = asker == Asker::trainer && trainer_ ? trainer_->trainer_window() : nullptr)
        parent = window;
    std::filesystem::path folder = settings_.data_dir() / record::RECORDINGS_DIR;
    std::error_code ec;
    // With the error code this call does not throw; a folder that is missing or cannot be examined
    // gives false, and the dialog opens in the data folder.
    if (!std::filesystem::is_directory(folder, ec)) folder = settings_.data_dir();  // nothing recorded yet
    const QString file = QFileDialog::getOpenFileName(
        parent, tr("Replay a recording"), QString::fromStdString(path_utf8(folder)),
        tr("Recordings (*%1);;All files (*)").arg(QString::fromUtf8(record::FILE_EXTENSION.data(),
                                                                     record::FILE_EXTENSION.size())));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty()) return;
    // The choices are read after the dialog, which runs an event loop of its own. The overlay may
    // have been closed meanwhile, so root_ is tested again; without it the replay would run once
    // at full speed.
    const bool half = root_ && root_->replay_half_speed();
    const bool loop = root_ && root_->replay_looping();
    // Going through UTF-16 keeps file names with characters outside the local code page intact.
    start_replay(std::filesystem::path(file.toStdU16String()), half ? 0.5 : 1.0, loop, asker);
}

}  // namespace zorodiv
