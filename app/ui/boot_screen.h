#pragma once
// The boot screen: a borderless, always-on-top splash window centred on the screen with the
// boot picture (or the product name), a loading line and a 28-segment loading bar that fills
// with an eased progress, then fades out and runs a callback.
#include "ui/canvas.h"
#include "ui/palette.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace zorodiv {

inline constexpr const char* BOOT_IMAGE_NAME = "zorodiv-boot.png";
inline constexpr const char* TRAINER_BOOT_IMAGE_NAME = "trainer-mode-boot.png";

// Geometry, timing and colours of the boot screen, free of any toolkit so they can be checked
// number by number.
namespace boot {

inline constexpr int SPLASH_WIDTH = 960;
inline constexpr int FOOTER_HEIGHT = 132;
inline constexpr int TEXT_ONLY_HEIGHT = 420;  // picture area without a picture
inline constexpr int MAX_PICTURE_HEIGHT = 560;
inline constexpr int PICTURE_TOP = 8;
inline constexpr int SEGMENT_COUNT = 28;

inline constexpr int DEFAULT_DURATION_MS = 3800;
inline constexpr int STEP_DELAY_MS = 28;
inline constexpr int MIN_FILLING_STEPS = 80;
inline constexpr int FIRST_STEP_DELAY_MS = 120;  // from showing the splash to the first step
inline constexpr int FULL_PAUSE_MS = 200;        // from the full bar to the first fading step
inline constexpr int FADE_STEPS = 18;            // opacity goes 1.0 down to 0.0 in 18 steps
inline constexpr int FADE_STEP_MS = 40;

inline constexpr const char* BACKGROUND = palette::BOOT_BACKGROUND;
inline constexpr const char* EMPTY_SEGMENT = palette::BOOT_EMPTY_SEGMENT;
inline constexpr const char* INITIAL_SEGMENT_FILL = palette::BOOT_FIRST_SEGMENT;

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Where everything of the splash sits. Without a picture, has_picture is false and the picture
// fields describe the empty picture area (0, 0, 960, 420).
struct SplashLayout {
    int width = SPLASH_WIDTH;
    int height = 0;
    bool has_picture = false;
    double picture_left = 0.0;
    int picture_top = 0;
    int picture_width = 0;
    int picture_height = 0;

    int footer_top() const { return height - FOOTER_HEIGHT; }
};

// The splash for a picture of the given size (nullopt: no usable picture). The picture fills
// the 960-pixel width at its aspect ratio, capped at 560 pixels tall; a picture that would be
// drawn less than one pixel wide or tall counts as no picture.
SplashLayout splash_layout(std::optional<PictureSize> picture);

// Top-left corner that centres a splash on a screen (truncated toward zero).
std::pair<int, int> splash_position(int screen_width, int screen_height, int splash_width, int splash_height);

struct SegmentSlot {
    double left = 0.0;
    double right = 0.0;
};

struct LoadingBar {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;  // outer frame
    double segment_top = 0.0;
    double segment_bottom = 0.0;
    std::vector<SegmentSlot> segment_slots;  // left to right
};

LoadingBar loading_bar(int splash_width, int splash_height);

// Number of filling steps of a boot: duration / delay, but at least 80.
int filling_steps(int duration_ms, int step_delay_ms);

// Lit segments (a real number, 0..28) after `progress` of `steps` steps, eased so the bar fills
// quickly at first and slowly at the end.
double lit_segments(int progress, int steps);

// How much of segment `index` is lit, 0..1.
double segment_fraction(double lit, int index);

// Ramp colour of segment `index`, from "#2476ff" (first) to "#fa3ccf" (last), "#rrggbb".
std::string ramp_color(int index);

// Window opacity at fading step `step` (0..18).
double fade_opacity(int step);

}  // namespace boot

// A boot picture as the splash shows it: the file's size (absent when the file is missing or
// does not decode) and the picture resized to its place on the splash.
struct BootPicture {
    std::optional<boot::PictureSize> size;
    QImage scaled;
};
BootPicture load_boot_picture(const std::filesystem::path& path);

// Starts load_boot_picture on a worker thread ahead of the boot that shows the picture: the
// next splash of that file, from any BootScreen, takes the result (waiting for the rest if need
// be) instead of reading the file itself; a splash of another file reads its own. The program
// calls it first thing, so that the picture is decoded while the toolkit starts. Call it before
// other threads exist: it starts libvips, which sets an environment variable.
void prepare_boot_picture(const std::filesystem::path& path);

// Plays boot screens. Owned by the application object; the splash window is a secondary
// window of `owner` (which may stay hidden the whole time). Every timer of a boot is tied to
// that boot's splash window: when the window is gone the chain ends silently and the callback
// does not run; when the BootScreen itself goes, its window and timers go with it.
class BootScreen : public QObject {
public:
    // asset_dir: the folder the boot pictures are read from.
    explicit BootScreen(std::filesystem::path asset_dir, QWidget* owner = nullptr);
    ~BootScreen() override;
    BootScreen(const BootScreen&) = delete;
    BootScreen& operator=(const BootScreen&) = delete;

    // Starts a boot: an empty image_name means BOOT_IMAGE_NAME, a duration of 0 means 3800 ms.
    // A boot still playing is replaced: its splash closes and its callback is dropped.
    void play_boot_sequence(std::function<void()> callback, const std::string& image_name = {},
                            int duration_ms = 0);

    // The steps of a boot, each run by the timer chain; public so the chain can be driven
    // step by step.
    void show_boot_screen();
    void animate_boot_screen();
    void fade_boot_screen(int step);
    void finish_boot_screen();

    // --- state of the current (or last) boot --------------------------------------------------
    QWidget* boot_window() const { return boot_window_; }
    Canvas* boot_canvas() const { return boot_canvas_.data(); }
    const QPixmap& boot_image() const { return boot_image_; }
    const std::string& boot_image_name() const { return boot_image_name_; }
    int boot_duration_ms() const { return boot_duration_ms_; }
    int boot_step_delay_ms() const { return boot_step_delay_ms_; }
    int boot_progress() const { return boot_progress_; }
    const boot::SplashLayout& boot_layout() const { return layout_; }
    const std::vector<ItemId>& boot_segments() const { return boot_segments_; }
    const std::vector<boot::SegmentSlot>& boot_segment_slots() const { return boot_segment_slots_; }
    std::pair<double, double> boot_segment_y() const { return boot_segment_y_; }
    bool has_boot_callback() const { return static_cast<bool>(boot_callback_); }
    // Opacity last given to the splash window (1.0 while filling).
    double boot_opacity() const { return boot_opacity_; }

private:
    void draw_boot_loading_bar(int splash_w, int splash_h);
    // Runs `step` after `delay_ms` if the splash window that armed it is still the current one.
    void arm(int delay_ms, std::function<void()> step);

    std::filesystem::path asset_dir_;
    QPointer<QWidget> owner_;
    QPointer<QWidget> boot_window_;
    QPointer<Canvas> boot_canvas_;  // child of boot_window_
    QPixmap boot_image_;
    boot::SplashLayout layout_;
    std::string boot_image_name_ = BOOT_IMAGE_NAME;
    int boot_duration_ms_ = boot::DEFAULT_DURATION_MS;
    int boot_step_delay_ms_ = boot::STEP_DELAY_MS;
    int boot_progress_ = 0;
    std::vector<ItemId> boot_segments_;
    std::vector<boot::SegmentSlot> boot_segment_slots_;
    std::pair<double, double> boot_segment_y_{0.0, 0.0};
    std::function<void()> boot_callback_;
    double boot_opacity_ = 1.0;
};

}  // namespace zorodiv
