/*
 * Shows a splash and moves it along by one-shot timers, each step arming the next: filling, a
 * pause, fading, then the callback. The functions in boot only compute geometry, colours and
 * opacity from numbers; the BootScreen methods apply the results to the window and its canvas. A
 * picture decoded ahead on a worker waits in a single mutex-guarded slot, which a splash empties
 * when it asks for the same path. boot_window_ says which boot is current, so it has to be set
 * before a step is armed and cleared when a boot ends or is replaced.
 */
#include "ui/boot_screen.h"

#include "media/picture.h"
#include "platform/startup_trace.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <mutex>

namespace zorodiv {

namespace boot {

// A 1000x1000 picture would be 960 tall, so it is capped to 560x560, placed at left 200, and the
// splash becomes 560 + 132 + 8 = 700 tall.
SplashLayout splash_layout(std::optional<PictureSize> picture) {
    SplashLayout layout;
    if (picture) {
        const double aspect = static_cast<double>(picture->width) / std::max(1, picture->height);
        int drawn_width = SPLASH_WIDTH;
        // The 0.1 floor bounds the height for extremely narrow pictures; the cap below then works
        // out the width from the real aspect.
        int drawn_height = static_cast<int>(SPLASH_WIDTH / std::max(0.1, aspect));
        if (drawn_height > MAX_PICTURE_HEIGHT) {
            drawn_height = MAX_PICTURE_HEIGHT;
            drawn_width = static_cast<int>(MAX_PICTURE_HEIGHT * aspect);
        }
        // Truncation can leave zero pixels: a 2000x1 picture gets height 0, a 1x2000 one gets
        // width 0. Both fall through to the text-only layout.
        if (drawn_width >= 1 && drawn_height >= 1) {
            layout.has_picture = true;
            layout.picture_width = drawn_width;
            layout.picture_height = drawn_height;
            layout.picture_top = PICTURE_TOP;
            layout.picture_left = (SPLASH_WIDTH - drawn_width) / 2.0;
            layout.height = drawn_height + FOOTER_HEIGHT + PICTURE_TOP;
            return layout;
        }
    }
    layout.picture_width = SPLASH_WIDTH;
    layout.picture_height = TEXT_ONLY_HEIGHT;
    layout.height = TEXT_ONLY_HEIGHT + FOOTER_HEIGHT;
    return layout;
}

// Halves as real numbers, then truncates: a spare width of 405 gives 202. A splash larger than the
// screen gets a negative offset, so it sticks out equally on both sides.
std::pair<int, int> splash_position(int screen_width, int screen_height, int splash_width,
                                    int splash_height) {
    return {static_cast<int>((screen_width - splash_width) / 2.0),
            static_cast<int>((screen_height - splash_height) / 2.0)};
}

// At width 960 the frame runs from 86 to 874. Taking off two insets of 8 and 27 gaps of 4 leaves
// 664 pixels, about 23.7 for each of the 28 segments, and the last one ends at 866.
LoadingBar loading_bar(int splash_width, int splash_height) {
    constexpr double inset = 8.0;  // from the frame to the first and last segment
    constexpr double gap = 4.0;
    LoadingBar bar;
    bar.left = 86.0;
    bar.top = splash_height - 44.0;
    bar.right = splash_width - 86.0;
    bar.bottom = splash_height - 16.0;
    bar.segment_top = bar.top + 7.0;
    bar.segment_bottom = bar.bottom - 7.0;
    const double segment_width =
        (bar.right - bar.left - 2 * inset - gap * (SEGMENT_COUNT - 1)) / SEGMENT_COUNT;
    bar.segment_slots.reserve(SEGMENT_COUNT);
    for (int i = 0; i < SEGMENT_COUNT; ++i) {
        const double x1 = bar.left + inset + i * (segment_width + gap);
        bar.segment_slots.push_back({x1, x1 + segment_width});
    }
    return bar;
}

// With the defaults, 3800 / 28 gives 135 steps. A 1000 ms boot would get 35 and is raised to 80,
// so it fills for longer than asked. A delay of 0 counts as 1, which avoids dividing by zero.
int filling_steps(int duration_ms, int step_delay_ms) {
    return std::max(MIN_FILLING_STEPS, duration_ms / std::max(1, step_delay_ms));
}

// Halfway through, 1 - 0.5^2.2 is about 0.78, so roughly 21.9 segments are lit. Capping the ratio
// at 1 keeps the base of pow from going negative, which would yield NaN with this exponent.
double lit_segments(int progress, int steps) {
    const double ratio = std::min(1.0, static_cast<double>(progress) / std::max(1, steps));
    const double eased = 1.0 - std::pow(1.0 - ratio, 2.2);
    return eased * SEGMENT_COUNT;
}

// With 21.9 lit, segment 20 is full, segment 21 is 0.9 lit and segment 22 is empty.
double segment_fraction(double lit, int index) {
    return std::clamp(lit - index, 0.0, 1.0);
}

// Mixes each channel linearly. Indices 0 to 27 keep the channels within two hex digits, so the
// text and its terminator exactly fill the 8 bytes.
std::string ramp_color(int index) {
    const double mix = static_cast<double>(index) / std::max(1, SEGMENT_COUNT - 1);
    const int red = static_cast<int>(36 + 214 * mix);
    const int green = static_cast<int>(118 - 58 * mix);
    const int blue = static_cast<int>(255 - 48 * mix);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", red, green, blue);
    return text;
}

// Step 9 gives 0.5; steps past the last stay at 0.
double fade_opacity(int step) {
    return std::max(0.0, 1.0 - static_cast<double>(step) / FADE_STEPS);
}

}  // namespace boot

namespace {

// A file's size and modification time, or nullopt when it cannot be read.
std::optional<std::pair<std::uintmax_t, std::filesystem::file_time_type>> file_version(
    const std::filesystem::path& path) {
    // The error_code overloads report a missing file through the return value instead of throwing.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return std::pair(size, time);
}

// The future comes from std::async, so destroying or overwriting it while the worker still runs
// blocks until the worker ends.
struct PreparedBootPicture {
    std::filesystem::path path;
    std::optional<std::pair<std::uintmax_t, std::filesystem::file_time_type>> version;
    std::future<BootPicture> picture;
};

std::mutex prepared_mutex;

// Hold prepared_mutex for as long as the returned reference is used.
std::optional<PreparedBootPicture>& prepared_boot_picture() {
    static std::optional<PreparedBootPicture> prepared;
    return prepared;
}

// The prepared picture of `path`, taken (it serves one splash); nullopt when none was prepared
// or the file has changed since.
std::optional<BootPicture> take_prepared_boot_picture(const std::filesystem::path& path) {
    // Lives outside the locked block so that the wait for the worker below happens with the mutex
    // released.
    std::optional<PreparedBootPicture> taken;
    {
        const std::lock_guard lock(prepared_mutex);
        auto& prepared = prepared_boot_picture();
        // A request for another path leaves the prepared picture in place for a later splash.
        if (!prepared || prepared->path != path) return std::nullopt;
        taken = std::move(prepared);
        // A moved-from optional still counts as holding a value; without the reset a second caller
        // would take a future that has no state.
        prepared.reset();
    }
    BootPicture picture = taken->picture.get();
    // Compared after the wait, so a change made during decoding is noticed too. A file missing
    // both times compares equal, and the empty result stands.
    if (taken->version != file_version(path)) return std::nullopt;
    return picture;
}

Style solid(const char* fill) {
    Style style;
    style.fill = QColor(QString::fromLatin1(fill));
    return style;
}

Style frame(const char* outline, double width) {
    Style style;
    style.outline = QColor(QString::fromLatin1(outline));
    style.outline_width = width;
    return style;
}

// Bold and centred on its anchor point, so the coordinates given with it are the middle of the
// text.
TextStyle font(const char* family, int point_size, const char* colour) {
    TextStyle style;
    style.family = QString::fromLatin1(family);
    style.point_size = point_size;
    style.bold = true;
    style.fill = QColor(QString::fromLatin1(colour));
    style.anchor = Anchor::Center;
    style.justify = Justify::Center;
    return style;
}

}  // namespace

// Failures give an empty result, never an error. The size is recorded even when the layout finds
// the picture too thin to draw; scaled then stays null.
BootPicture load_boot_picture(const std::filesystem::path& path) {
    BootPicture result;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return result;
    const std::optional<QImage> picture = decode_picture(path);
    if (!picture) return result;
    result.size = boot::PictureSize{picture->width(), picture->height()};
    // The same function later lays out the splash from this size, so the scaled picture matches
    // the place reserved for it.
    const boot::SplashLayout layout = boot::splash_layout(result.size);
    if (layout.has_picture)
        result.scaled = resize_picture(*picture, layout.picture_width, layout.picture_height);
    return result;
}

void prepare_boot_picture(const std::filesystem::path& path) {
    ensure_vips_started();
    auto version = file_version(path);  // before the worker reads it
    // The async policy forces a real thread; a deferred task would only start decoding at get().
    // The path is captured by copy because the worker may outlive the caller's argument.
    std::future<BootPicture> picture =
        std::async(std::launch::async, [path] { return load_boot_picture(path); });
    const std::lock_guard lock(prepared_mutex);
    // Overwriting an earlier unused entry waits for its worker with the mutex held; the worker
    // never takes this mutex, so it can still finish.
    prepared_boot_picture() = PreparedBootPicture{path, version, std::move(picture)};
}

BootScreen::BootScreen(std::filesystem::path asset_dir, QWidget* owner)
    : asset_dir_(std::move(asset_dir)), owner_(owner) {}

// If the owner went first, it has already deleted the window and the QPointer yields null, which
// delete accepts.
BootScreen::~BootScreen() {
    delete boot_window_.data();
}

void BootScreen::play_boot_sequence(std::function<void()> callback, const std::string& image_name,
                                    int duration_ms) {
    if (boot_window_) {  // a boot still playing gives way to the new one
        QWidget* old = boot_window_;
        // The old window lives on until deleteLater takes effect; clearing the pointer is what
        // stops its pending steps, since arm compares against it.
        boot_window_ = nullptr;
        old->hide();
        old->deleteLater();
    }
    boot_callback_ = std::move(callback);
    boot_image_name_ = image_name.empty() ? std::string(BOOT_IMAGE_NAME) : image_name;
    boot_duration_ms_ = duration_ms == 0 ? boot::DEFAULT_DURATION_MS : duration_ms;
    boot_progress_ = 0;
    boot_segments_.clear();
    boot_segment_slots_.clear();
    show_boot_screen();
}

// Builds layout, window, canvas and bar in that order, as each needs the one before, then arms the
// first filling step. The picture's name also selects the loading text.
void BootScreen::show_boot_screen() {
    const bool trainer_boot = boot_image_name_ == TRAINER_BOOT_IMAGE_NAME;

    // The picture, when there is one that decodes; otherwise the text-only splash.
    const std::filesystem::path picture_path = asset_dir_ / boot_image_name_;
    std::optional<BootPicture> prepared = take_prepared_boot_picture(picture_path);
    const BootPicture picture = prepared ? std::move(*prepared) : load_boot_picture(picture_path);
    platform::startup_trace("boot picture ready");
    layout_ = boot::splash_layout(picture.size);
    boot_image_ = QPixmap();
    if (layout_.has_picture) {
        // A size without a scaled picture means resizing failed; the layout is recomputed so that
        // no empty picture area is reserved.
        if (picture.scaled.isNull()) {
            layout_ = boot::splash_layout(std::nullopt);
        } else {
            boot_image_ = to_pixmap(picture.scaled);
        }
    }
    const int width = layout_.width;
    const int height = layout_.height;

    QRect screen_area;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) screen_area = screen->geometry();
    const auto [left, top] = boot::splash_position(screen_area.width(), screen_area.height(), width, height);

    auto* window = new QWidget(owner_, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(QString::fromLatin1(boot::BACKGROUND)));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFixedSize(width, height);
    // splash_position knows only the screen's size, so the screen's own origin is added here.
    window->move(screen_area.left() + left, screen_area.top() + top);
    // Has to come before arm, which ties the step to this pointer and schedules nothing while it
    // is null.
    boot_window_ = window;

    auto* canvas = new Canvas(window);
    canvas->set_size(width, height);
    canvas->set_background(QColor(QString::fromLatin1(boot::BACKGROUND)));
    boot_canvas_ = canvas;

    if (layout_.has_picture) {
        canvas->create_image(layout_.picture_left, layout_.picture_top, boot_image_, Anchor::NW);
    } else {
        canvas->create_rectangle(0, 0, width, height, solid(boot::BACKGROUND));
        canvas->create_text(width / 2.0, height / 2.0 - 30,
                            QCoreApplication::translate("zorodiv::BootScreen", "ZORODIV"),
                            font(theme::UI_FAMILY, 34, palette::BOOT_TITLE));
        canvas->create_text(width / 2.0, height / 2.0 + 18,
                            QCoreApplication::translate("zorodiv::BootScreen", "by Vidave"),
                            font(theme::UI_FAMILY, 20, palette::BOOT_BYLINE));
    }

    // In a 700-pixel splash the footer starts at 568, right where a picture 560 tall placed at 8
    // ends.
    const int footer = layout_.footer_top();
    canvas->create_rectangle(0, footer, width, height, solid(boot::BACKGROUND));
    canvas->create_text(
        width / 2.0, footer + 36,
        trainer_boot ? QCoreApplication::translate("zorodiv::BootScreen", "LOADING SPECIAL MOVE TRAINER...")
                     : QCoreApplication::translate("zorodiv::BootScreen", "LOADING ZORODIV..."),
        font(theme::MONO_FAMILY, 18, palette::BOOT_LOADING_TEXT));
    canvas->create_text(width / 2.0, footer + 70,
                        QCoreApplication::translate("zorodiv::BootScreen", "by Vidave"),
                        font(theme::MONO_FAMILY, 12, palette::BOOT_FOOTER_BYLINE));
    draw_boot_loading_bar(width, height);

    boot_opacity_ = 1.0;
    window->setWindowOpacity(boot_opacity_);
    platform::startup_trace("splash drawn");
    window->show();
    platform::startup_trace("splash shown");
    arm(boot::FIRST_STEP_DELAY_MS, [this] { animate_boot_screen(); });
}

// Gives each segment two rectangles: an empty one that stays as drawn, and a zero-width one over
// the same slot that animate_boot_screen widens. Only the second kind is kept in boot_segments_,
// index for index with boot_segment_slots_.
void BootScreen::draw_boot_loading_bar(int splash_w, int splash_h) {
    const boot::LoadingBar bar = boot::loading_bar(splash_w, splash_h);
    boot_canvas_->create_rectangle(bar.left, bar.top, bar.right, bar.bottom,
                                   frame(palette::BOOT_BAR_FRAME, 2));
    boot_canvas_->create_rectangle(bar.left + 4, bar.top + 4, bar.right - 4, bar.bottom - 4,
                                   frame(palette::BOOT_BAR_INNER_FRAME, 1));
    boot_segment_y_ = {bar.segment_top, bar.segment_bottom};
    boot_segments_.clear();
    boot_segment_slots_ = bar.segment_slots;
    for (const boot::SegmentSlot& slot : bar.segment_slots) {
        boot_canvas_->create_rectangle(slot.left, bar.segment_top, slot.right, bar.segment_bottom,
                                       solid(boot::EMPTY_SEGMENT));
        boot_segments_.push_back(boot_canvas_->create_rectangle(
            slot.left, bar.segment_top, slot.left, bar.segment_bottom, solid(boot::INITIAL_SEGMENT_FILL)));
    }
}

// Counts the step first, so the last one reaches the full ratio and lights all 28 segments before
// the pause. By default 135 steps have 134 delays of 28 ms between them, 3752 ms of filling.
void BootScreen::animate_boot_screen() {
    if (!boot_window_ || !boot_canvas_) return;
    ++boot_progress_;
    const int steps = boot::filling_steps(boot_duration_ms_, boot_step_delay_ms_);
    const double lit = boot::lit_segments(boot_progress_, steps);
    const auto [top, bottom] = boot_segment_y_;
    for (std::size_t i = 0; i < boot_segments_.size(); ++i) {
        const int index = static_cast<int>(i);
        const boot::SegmentSlot& slot = boot_segment_slots_[i];
        const double fraction = boot::segment_fraction(lit, index);
        boot_canvas_->set_coords(boot_segments_[i], slot.left, top,
                                 slot.left + (slot.right - slot.left) * fraction, bottom);
        // All segments start in the same colour; this gives each its place on the ramp.
        boot_canvas_->set_fill(boot_segments_[i], QColor(QString::fromStdString(boot::ramp_color(index))));
    }
    if (boot_progress_ >= steps) {
        arm(boot::FULL_PAUSE_MS, [this] { fade_boot_screen(0); });
    } else {
        arm(boot_step_delay_ms_, [this] { animate_boot_screen(); });
    }
}

// Step 0 still shows full opacity and step 18 shows none and finishes at once, so the fade takes
// 18 waits of 40 ms, 720 ms. If the window is gone it returns before finishing, and the callback
// stays uncalled.
void BootScreen::fade_boot_screen(int step) {
    if (!boot_window_) return;
    boot_opacity_ = boot::fade_opacity(step);
    boot_window_->setWindowOpacity(boot_opacity_);
    if (step >= boot::FADE_STEPS) {
        finish_boot_screen();
    } else {
        arm(boot::FADE_STEP_MS, [this, step] { fade_boot_screen(step + 1); });
    }
}

void BootScreen::finish_boot_screen() {
    if (boot_window_) {
        // This usually runs inside a timer of the splash's own chain, so the window is taken
        // down at the next turn of the event loop rather than under our feet.
        QWidget* window = boot_window_;
        boot_window_ = nullptr;
        window->hide();
        window->deleteLater();
    }
    // Emptied before the call, so it runs at most once, and a callback that starts another boot
    // can store a new one without it being wiped afterwards.
    std::function<void()> callback = std::exchange(boot_callback_, nullptr);
    if (callback) callback();
}

void BootScreen::arm(int delay_ms, std::function<void()> step) {
    const QPointer<QWidget> armed_for = boot_window_;
    if (!armed_for) return;
    // Passing this as the context object makes Qt drop the timer when the BootScreen is destroyed,
    // so the captured this is not used after that.
    QTimer::singleShot(delay_ms, this, [this, armed_for, step = std::move(step)] {
        // Stop when the splash that armed this step is gone or a newer boot replaced it.
        if (armed_for && armed_for == boot_window_) step();
    });
}

}  // namespace zorodiv
