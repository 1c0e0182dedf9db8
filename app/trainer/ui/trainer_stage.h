#pragma once
// The trainer's preview stage, the feed strip under the game card, and the window's shake.
//
// The stage shows, framed by a header (game, character, move), a progress bar and a sweeping
// scan line: while no training runs, a gallery of the chosen table's first three moves with
// their animations looping; during training the chosen move frozen on its first frame, played
// once through after every success; and over either a green completion flash when the goal is
// reached. Its colours are the chosen move's accent pair.
//
// Retained drawing. What the stage shows is a function of the moment (the animation counter,
// the wall clock, the session), and it is drawn on every main-loop pass. Rather than deleting
// and re-creating a few dozen canvas items each time, TrainerStage builds its items once for
// a given look (canvas and its size on screen, accent colours, header texts, gallery moves) and on
// every later pass only changes what moved: the sweep line's and feed line's coordinates, the
// progress bar's length, the background colour, the shown frame of each animation, and which
// of the gallery, the training frame and the completion flash are visible. A pass in which
// nothing changed touches no item at all, so the canvas repaints nothing. Stacking (bottom to
// top: background, scan lines, sweep line, header, progress, middle, completion flash) is fixed
// by the order in which the items are built; showing and hiding never changes it.
#include "media/animated_media.h"
#include "platform/message.h"
#include "trainer/stage_geometry.h"
#include "trainer/trainer_colors.h"
#include "ui/canvas.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace zorodiv {

class TrainingSession;
class TrainerMedia;

// One gallery tile: a move of the chosen table and its animation (nullptr while it has none,
// or while it is not decoded yet; the tile then shows its frame and name only).
struct StageTile {
    std::string name;
    const AnimatedMedia* media = nullptr;
    bool operator==(const StageTile&) const = default;
};

// Everything one drawing of the stage reads, taken from the session, the selection and the
// media at the moment of drawing.
struct StageView {
    std::string game;
    std::string character;
    std::string move;
    QColor accent{trainer_colors::DEFAULT_MOVE_ACCENT};
    QColor accent_2{trainer_colors::DEFAULT_MOVE_ACCENT_2};
    std::optional<std::string> media_name;    // the chosen move's media file
    std::optional<std::string> media_source;  // the chosen move's media link
    bool training_active = false;
    double progress_ratio = 0.0;
    std::int64_t anim_tick = 0;
    double now = 0.0;             // wall-clock seconds
    double complete_until = 0.0;  // end of the completion flash
    std::string popup_text;       // the flash's text; "SUCCESS" when empty
    // The training frame: the preview animation's frame at the playback's index, or nullptr
    // when no animation is loaded.
    const QPixmap* preview_frame = nullptr;
    std::vector<StageTile> gallery;  // the first (up to) three moves of the table
    Message attempt_text;            // how the last attempt went (the feed strip's line)
    bool attempt_failed = false;
};

// Reads the stage's view from the session and the media and, as one drawing of the stage does,
// advances a running success playback by at most one frame and asks for the chosen move's
// animation in the stage's media box. Neither it nor the gallery's animations are waited for:
// what a worker still decodes is left out of this drawing (an empty frame box, a tile with its
// frame and name only) and appears in the first drawing after the media collected it.
StageView trainer_stage_view(const TrainingSession& session, TrainerMedia& media, std::int64_t anim_tick,
                             double now, stage::Size stage_size = stage::PREVIEW_SIZE);

// The host part of a link without its "www." parts: "https://www.example.com/x" -> "example.com".
std::string link_host(const std::string& link);

// The items of the preview canvas and the feed strip, kept between drawings.
class TrainerStage {
public:
    // The canvases belong to the trainer window; a canvas that is gone is simply not drawn.
    // The nominal sizes are those the canvases were created with.
    TrainerStage(Canvas* preview, Canvas* feed, stage::Size preview_size = stage::PREVIEW_SIZE,
                 stage::Size feed_size = stage::FEED_SIZE);
    ~TrainerStage();
    TrainerStage(const TrainerStage&) = delete;
    TrainerStage& operator=(const TrainerStage&) = delete;

    // Shows the view: builds the items when the look changed, then updates what moved.
    void draw(const StageView& view);

    // The middle of the stage as last drawn.
    enum class Middle { None, Gallery, Frame, MediaSource, Empty };
    Middle middle() const { return middle_; }
    // How many times the items were built (a test of the retained drawing).
    int build_count() const { return build_count_; }
    // Canvas item count of the preview (0 before the first drawing).
    std::size_t item_count() const;

private:
    // What forces a rebuild: everything drawn once per look.
    struct Look {
        const Canvas* preview = nullptr;
        const Canvas* feed = nullptr;
        QColor accent;
        QColor accent_2;
        std::string game;
        std::string character;
        std::string move;
        std::optional<std::string> media_name;
        std::optional<std::string> media_source;
        std::vector<std::string> gallery_names;
        stage::Size preview_size;  // the canvases' sizes on screen
        stage::Size feed_size;
        bool operator==(const Look&) const = default;
    };
    // A picture item and the pixmap it shows (cacheKey 0: none shown).
    struct ImageSlot {
        ItemId item = 0;
        qint64 shown = 0;
    };

    void build(const StageView& view, const Look& look);
    // Scales the preview's view so that the nominal stage shows whole; gives the scale.
    double fit_scale(Canvas& canvas, stage::Size on_screen) const;
    void build_feed(const StageView& view, const Look& look);
    // The feed strip's line on the last attempt, changed only when it did.
    void show_attempt(const StageView& view);
    void show_image(Canvas& canvas, ImageSlot& slot, const QPixmap* pixmap);
    void set_middle(Canvas& canvas, Middle middle);
    void set_group_hidden(Canvas& canvas, const std::vector<ItemId>& items, bool hidden);

    QPointer<Canvas> preview_;
    QPointer<Canvas> feed_;
    stage::Size preview_size_;
    stage::Size feed_size_;
    std::optional<Look> look_;
    // Where the nominal stage stands on a canvas that a layout made larger (centred), in the
    // stage's own coordinates (a canvas smaller than the stage shows it scaled down).
    int ox_ = 0;
    int oy_ = 0;
    int build_count_ = 0;

    // Preview items.
    ItemId background_ = 0;
    QColor background_fill_;
    ItemId sweep_line_ = 0;
    int sweep_x_ = -1;
    std::vector<ItemId> header_items_;
    ItemId progress_bar_ = 0;
    int progress_length_ = -1;
    std::vector<ItemId> gallery_items_;  // frames and names of the tiles
    std::vector<ImageSlot> gallery_images_;
    std::vector<ItemId> frame_items_;  // training frame box and caption
    ImageSlot frame_image_;
    std::vector<ItemId> media_source_items_;
    std::vector<ItemId> flash_items_;
    ItemId flash_text_ = 0;
    bool flash_shown_ = false;
    Middle middle_ = Middle::None;

    // Feed strip items.
    ItemId feed_line_ = 0;
    int feed_line_y_ = -1;
    ItemId feed_attempt_ = 0;
    std::optional<std::pair<Message, bool>> feed_attempt_shown_;  // text and failed
};

// Keeps the trainer window at its resting place and shows the completion shake. A bare window
// (no window manager frames it) is itself shaken around the place it stood at on the first step
// after opening and held there. A window that a window manager frames (maximised or not), or
// that is full screen, is never moved: moving it would take its maximised state and its place
// from the window manager. Its content is shaken inside it instead and comes back to rest at the
// window's top-left corner.
class TrainerWindowHold {
public:
    // Forgets the resting place (the window opened or closed).
    void forget_base() { base_.reset(); }
    const std::optional<stage::Point>& base() const { return base_; }

    // One animation step. `content` is a child that fills the window, shaken inside it where the
    // window must stay put (nullptr: the window has none). The window's size is never touched,
    // and it is moved only when it is elsewhere.
    void step(QWidget& window, QWidget* content, std::int64_t anim_tick, double now, double shake_until);

    // Whether the window must not be moved: framed by a window manager, full screen or minimised.
    static bool window_stays_put(const QWidget& window);

private:
    std::optional<stage::Point> base_;
};

}  // namespace zorodiv
