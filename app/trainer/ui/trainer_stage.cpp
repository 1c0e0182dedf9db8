/*
 * Draws the trainer's animated stage and feed strip, and shakes the window after certain events.
 * trainer_stage_view gathers the session, the library data and the current media frames into one
 * StageView, and TrainerStage::draw turns that into canvas items. A change of moves, colours,
 * sizes or canvases rebuilds all items through build(); everything else is patched by comparing it
 * with the values last drawn. Those remembered values must match the items on the canvas, so code
 * that touches one has to update the other. TrainerWindowHold works apart from the drawing and
 * moves either the window or its content.
 */
#include "trainer/ui/trainer_stage.h"

#include "trainer/library.h"
#include "trainer/trainer_media.h"
#include "trainer/training_session.h"
#include "ui/palette.h"
#include "ui/texts.h"
#include "ui/theme.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zorodiv {
namespace {

constexpr const char* STAGE_BG = palette::STAGE_BACKGROUND;
constexpr const char* COMPLETE_BG = palette::STAGE_COMPLETE_BACKGROUND;
constexpr const char* SCAN_LINE = palette::STAGE_SCAN_LINE;
constexpr const char* TRACK = palette::STAGE_TRACK;
constexpr const char* FRAME_FILL = palette::STAGE_FRAME_FILL;
constexpr const char* TILE_FILL = palette::STAGE_TILE_FILL;
constexpr const char* FLASH_FILL = palette::FLASH_FILL;
constexpr const char* FLASH_TEXT = palette::FLASH_TEXT;
constexpr int SCAN_LINE_SPACING = 28;

// A function and not a constant, so the translation is looked up at each use and follows the
// translator installed at that time.
QString success_text() {
    return QCoreApplication::translate("zorodiv::TrainerStage", "SUCCESS");
}

TextStyle text_style(const char* family, int points, const QColor& colour, Anchor anchor = Anchor::Center) {
    TextStyle style;
    style.family = QString::fromLatin1(family);
    style.point_size = points;
    // Bold and centred are the defaults of the stage; a caller that wants another weight changes
    // the returned style, as the media hint does.
    style.bold = true;
    style.fill = colour;
    style.anchor = anchor;
    style.justify = Justify::Center;
    return style;
}

// The feed strip's line on the last attempt, right of its title: pink after a failure, green
// after a success.
constexpr int FEED_ATTEMPT_X = 200;
// The W anchor makes the line start at FEED_ATTEMPT_X and grow to the right, away from the title.
TextStyle attempt_style(bool failed) {
    return text_style(theme::MONO_FAMILY, 10, QColor(failed ? palette::VIDAVE_PINK : palette::VIDAVE_LIME),
                      Anchor::W);
}

// The text shortened with an ellipsis to fit the width in the style's font, so that a long
// name never runs out of its tile or into the text beside it.
QString fitted(const QString& text, const TextStyle& style, double width) {
    // The font must be put together from the same family, size and weight as the drawn text, or
    // the measured width would not match it. text_width does the same.
    QFont font(style.family);
    font.setPointSize(style.point_size);
    font.setBold(style.bold);
    // The room left can be negative when a neighbouring text is very long; it then counts as 0.
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, width));
}

double text_width(const QString& text, const TextStyle& style) {
    QFont font(style.family);
    font.setPointSize(style.point_size);
    font.setBold(style.bold);
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The one-pixel lines of the stage (scan lines, sweep line, feed line) are filled rectangles
// covering exactly their pixels: they repaint on every pass, and the raster engine fills a
// rectangle far faster than it strokes a path.
Style line_style(const QColor& colour) {
    return Style{colour};
}

QString upper(const std::string& text) {
    return QString::fromStdString(text).toUpper();
}

}  // namespace

std::string link_host(const std::string& link) {
    std::string host = link;
    // The scheme goes first, because its slashes would otherwise be taken for the start of the
    // path and cut the host away. A link without a scheme skips this step.
    if (const auto scheme = host.find("://"); scheme != std::string::npos) host.erase(0, scheme + 3);
    if (const auto end = host.find_first_of("/?#"); end != std::string::npos) host.erase(end);
    // Removes each occurrence, not just one at the start.
    for (auto www = host.find("www."); www != std::string::npos; www = host.find("www.")) host.erase(www, 4);
    return host;
}

// Call it once per drawing, since it also moves the playback on. The view borrows the preview
// frame and the tile animations from `media` by pointer, so it should be drawn straight away and
// not kept.
StageView trainer_stage_view(const TrainingSession& session, TrainerMedia& media, std::int64_t anim_tick,
                             double now, stage::Size stage_size) {
    const TrainerSelection& selection = session.selection();
    // A drawing of the stage steps a running success playback (at most one frame), then asks
    // for the chosen move's animation in the stage's box; a new move stops the playback.
    media.advance_preview_playback();
    const stage::Size box = stage::preview_media_box(stage_size);
    media.request_preview_media(selection, QSize(box.width, box.height));

    const MoveMeta meta = current_move_meta(selection);
    StageView view;
    view.game = selection.game;
    view.character = selection.character;
    view.move = selection.move;
    view.accent = QColor(QString::fromStdString(meta.accent));
    view.accent_2 = QColor(QString::fromStdString(meta.accent_2));
    // A missing or malformed colour name yields an invalid QColor, which is replaced here so that
    // the stage has two usable accents.
    if (!view.accent.isValid()) view.accent = QColor(palette::VIDAVE_CYAN);
    if (!view.accent_2.isValid()) view.accent_2 = QColor(palette::VIDAVE_PINK);
    view.media_name = meta.media;
    view.media_source = meta.media_source;
    view.training_active = session.trainer_active();
    // The sequence length is the whole against which the completed steps are measured.
    view.progress_ratio =
        stage::progress_ratio(session.trainer_progress(), current_move_sequence(selection).size());
    view.anim_tick = anim_tick;
    view.now = now;
    view.complete_until = session.trainer_complete_until();
    view.popup_text = session.trainer_popup_text();
    view.preview_frame = media.preview_frame();
    view.attempt_text = session.attempt_text();
    view.attempt_failed = session.attempt_failed();

    const auto tiles = stage::gallery_slots(stage_size.width);
    // The first slot's box stands for all tiles, so their animations are requested at one common
    // size.
    const stage::Size tile_box = stage::gallery_media_box(tiles[0]);
    for (const auto& [name, tokens] : current_trainer_table(selection)) {
        // The table may hold more moves than there are slots; the first ones in table order get
        // the tiles.
        if (view.gallery.size() == tiles.size()) break;
        StageTile tile{name, nullptr};
        // A move without a media file keeps a null pointer, and its tile then shows just the frame
        // and the name.
        if (const std::optional<std::string> file = move_meta(selection, name).media) {
            tile.media = media.request_gallery_media(*file, QSize(tile_box.width, tile_box.height)).media;
        }
        view.gallery.push_back(std::move(tile));
    }
    return view;
}

// --- TrainerStage --------------------------------------------------------------------------------

TrainerStage::TrainerStage(Canvas* preview, Canvas* feed, stage::Size preview_size, stage::Size feed_size)
    : preview_(preview), feed_(feed), preview_size_(preview_size), feed_size_(feed_size) {
    // A resize shows the stage at its new scale at once, before the next drawing rebuilds it.
    if (preview_) preview_->on_resize = [this](int w, int h) { fit_scale(*preview_, {w, h}); };
}

TrainerStage::~TrainerStage() {
    // The resize hook captures this stage, so it must be gone before the stage is, in case the
    // canvas lives longer.
    if (preview_) preview_->on_resize = nullptr;
}

// On a canvas smaller than the nominal stage the whole stage is shown scaled down: the view
// scales, the drawing keeps its nominal coordinates, and the drawing area grows by the inverse.
double TrainerStage::fit_scale(Canvas& canvas, stage::Size on_screen) const {
    const double scale = stage::stage_scale(on_screen, preview_size_);
    // Setting an equal transform again would cost a needless update of the view. The same holds
    // for the scene rectangle below.
    if (canvas.transform().m11() != scale) canvas.setTransform(QTransform::fromScale(scale, scale));
    // At a scale of 0.5, a canvas 400 pixels wide shows 800 units of the drawing. The division
    // relies on a scale above zero.
    const QRectF area(0, 0, on_screen.width / scale, on_screen.height / scale);
    if (canvas.scene()->sceneRect() != area) canvas.scene()->setSceneRect(area);
    return scale;
}

std::size_t TrainerStage::item_count() const {
    return preview_ ? preview_->item_count() : 0;
}

// The stage keeps its nominal size. When a layout makes the canvas larger, the background, the
// scan lines and the completion flash fill all of it and the rest is centred in it, so that a
// wide preview panel shows one finished stage rather than a drawing stuck in its corner.
void TrainerStage::build(const StageView& view, const Look& look) {
    Canvas& canvas = *preview_;
    const int W = preview_size_.width;
    const int H = preview_size_.height;
    const double scale = fit_scale(canvas, look.preview_size);
    // With a nominal width of 640, a canvas of 800 at scale 1 gives 800 here and an offset of 80.
    // A canvas of 320 at scale 0.5 gives 640 and no offset. Rounding up leaves no uncovered strip
    // at the edge.
    const int full_w = std::max(W, static_cast<int>(std::ceil(look.preview_size.width / scale)));
    const int full_h = std::max(H, static_cast<int>(std::ceil(look.preview_size.height / scale)));
    // Kept in fields because draw() needs the same offsets when it moves the sweep line and the
    // progress bar.
    ox_ = (full_w - W) / 2;
    oy_ = (full_h - H) / 2;
    const double ox = ox_;
    const double oy = oy_;
    // This makes every stored preview item id stale, which is why the lists and slots are emptied
    // before new items are added.
    canvas.delete_all();
    // Remembering the look is what lets the next draw() with an equal one skip the rebuild.
    look_ = look;
    ++build_count_;
    gallery_items_.clear();
    gallery_images_.clear();
    frame_items_.clear();
    media_source_items_.clear();
    flash_items_.clear();
    frame_image_ = {};
    // Differs from each value draw() can choose, so the first set_middle after a build takes
    // effect.
    middle_ = Middle::None;

    background_fill_ = QColor(STAGE_BG);
    background_ = canvas.create_rectangle(0, 0, full_w, full_h, Style{background_fill_});
    // Starting at the remainder lines the pattern up with the top of the centred stage. For an
    // offset of 40 the lines fall at 12, 40 and 68, just as they fall at 0 and 28 without one.
    for (int y = oy_ % SCAN_LINE_SPACING; y < full_h; y += SCAN_LINE_SPACING) {
        canvas.create_rectangle(0, y, full_w, y + 1, line_style(QColor(SCAN_LINE)));
    }
    sweep_x_ = stage::sweep_x(W, view.anim_tick);
    sweep_line_ = canvas.create_rectangle(ox + sweep_x_, oy + 42, ox + sweep_x_ + 1, oy + H - 35,
                                          line_style(view.accent_2));

    // Header: the move on the right; the game and character on the left, shortened when the two
    // would meet.
    const TextStyle right_style = text_style(theme::MONO_FAMILY, 12, view.accent, Anchor::E);
    const QString move_text = upper(view.move);
    header_items_.clear();
    header_items_.push_back(canvas.create_text(ox + W - 24, oy + 22, move_text, right_style));
    const TextStyle left_style = text_style(theme::MONO_FAMILY, 12, view.accent_2, Anchor::W);
    // The 48 are the two side margins of 24, and 16 is the gap between the texts. With a width of
    // 640 and a move text of 200 pixels, 376 remain.
    const double left_room = (W - 48) - text_width(move_text, right_style) - 16;
    header_items_.push_back(canvas.create_text(
        ox + 24, oy + 22,
        fitted(upper(view.game) + QStringLiteral(" · ") + upper(view.character), left_style, left_room),
        left_style));

    canvas.create_rectangle(ox + 24, oy + H - 28, ox + W - 24, oy + H - 18, Style{QColor(TRACK)});
    // The length last drawn is kept in whole pixels, so draw() leaves the bar alone until the
    // ratio changes it by at least one.
    progress_length_ = stage::progress_length(W, view.progress_ratio);
    progress_bar_ = canvas.create_rectangle(ox + 24, oy + H - 28, ox + 24 + progress_length_, oy + H - 18,
                                            Style{view.accent});
    // An empty bar is hidden, because a rectangle without width may still leave a mark.
    canvas.set_hidden(progress_bar_, progress_length_ <= 0);

    // Middle, gallery: a tile per move, its animation, its name.
    const auto tiles = stage::gallery_slots(W);
    const TextStyle name_style = text_style(theme::MONO_FAMILY, 9, QColor(palette::VIDAVE_TEXT));
    // Both bounds are checked, since a view may hold fewer tiles than there are slots.
    for (std::size_t k = 0; k < view.gallery.size() && k < tiles.size(); ++k) {
        const stage::Rect& s = tiles[k];
        gallery_items_.push_back(canvas.create_rectangle(ox + s.x1, oy + s.y1, ox + s.x2, oy + s.y2,
                                                         Style{QColor(TILE_FILL), view.accent_2, 1.0}));
        gallery_items_.push_back(canvas.create_rectangle(ox + s.x1 + 3, oy + s.y1 + 3, ox + s.x2 - 3,
                                                         oy + s.y2 - 3, Style{QColor(), view.accent, 1.0}));
        const stage::Point centre = stage::gallery_media_centre(s);
        // The picture is created after the tile's rectangles and before its name, and later items
        // lie on top. The 0 says that no pixmap is shown yet, which matches the hidden item.
        ImageSlot image{canvas.create_image(ox + centre.x, oy + centre.y, QPixmap()), 0};
        canvas.set_hidden(image.item, true);
        gallery_images_.push_back(image);
        gallery_items_.push_back(canvas.create_text(
            ox + (s.x1 + s.x2) / 2.0, oy + s.y2 - 10,
            fitted(QString::fromStdString(view.gallery[k].name), name_style, s.x2 - s.x1 - 8), name_style));
    }

    // Middle, training: the frame box, the frame, the caption.
    const stage::Rect box = stage::preview_frame_box(preview_size_);
    frame_items_.push_back(canvas.create_rectangle(ox + box.x1, oy + box.y1, ox + box.x2, oy + box.y2,
                                                   Style{QColor(FRAME_FILL), view.accent_2, 2.0}));
    const stage::Point centre = stage::preview_frame_centre(preview_size_);
    // Not part of frame_items_, because its visibility depends on the pixmap and belongs to
    // show_image.
    frame_image_.item = canvas.create_image(ox + centre.x, oy + centre.y, QPixmap());
    const QString caption = QCoreApplication::translate("zorodiv::TrainerStage", "GIF PREVIEW · %1")
                                .arg(QString::fromStdString(view.media_name.value_or(std::string())));
    frame_items_.push_back(canvas.create_text(ox + W / 2, oy + H - 42, caption,
                                              text_style(theme::MONO_FAMILY, 9, view.accent_2, Anchor::S)));

    // Middle, training a move that has only a media link: where its animation would come from.
    if (view.media_source) {
        // Without a media link this list stays empty, and showing or hiding the group then does
        // nothing.
        media_source_items_.push_back(canvas.create_rectangle(ox + box.x1, oy + box.y1, ox + box.x2,
                                                              oy + box.y2,
                                                              Style{QColor(FRAME_FILL), view.accent_2, 2.0}));
        media_source_items_.push_back(canvas.create_text(
            ox + W / 2, oy + 104, QCoreApplication::translate("zorodiv::TrainerStage", "MEDIA SOURCE READY"),
            text_style(theme::MONO_FAMILY, 16, view.accent)));
        media_source_items_.push_back(
            canvas.create_text(ox + W / 2, oy + 138,
                               QCoreApplication::translate("zorodiv::TrainerStage", "Source queued from\n%1")
                                   .arg(QString::fromStdString(link_host(*view.media_source))),
                               text_style(theme::UI_FAMILY, 11, QColor(palette::VIDAVE_TEXT))));
        TextStyle hint = text_style(theme::UI_FAMILY, 9, QColor(palette::PANEL_MUTED));
        hint.bold = false;
        media_source_items_.push_back(
            canvas.create_text(ox + W / 2, oy + 182,
                               QCoreApplication::translate(
                                   "zorodiv::TrainerStage",
                                   "Add a local GIF or image to assets/trainer-media\nto display it here."),
                               hint));
    }
    // The hidden state has to agree with Middle::None set above; draw() reveals the group it needs
    // through set_middle.
    set_group_hidden(canvas, gallery_items_, true);
    set_group_hidden(canvas, frame_items_, true);
    canvas.set_hidden(frame_image_.item, true);
    set_group_hidden(canvas, media_source_items_, true);

    // Completion flash, on top of everything.
    flash_items_.push_back(canvas.create_rectangle(
        0, 0, full_w, full_h, Style{QColor(FLASH_FILL), QColor(), 1.0, Stipple::Gray25}));
    // Kept on its own as well as in the group, because draw() changes its words while the
    // rectangle stays the same.
    flash_text_ = canvas.create_text(ox + W / 2, oy + 34, success_text(),
                                     text_style(theme::MONO_FAMILY, 22, QColor(FLASH_TEXT)));
    flash_items_.push_back(flash_text_);
    set_group_hidden(canvas, flash_items_, true);
    // Matches the group just hidden, so a rebuild during a completion shows the flash again in the
    // same draw().
    flash_shown_ = false;

    build_feed(view, look);
}

// The strip's background and line run across all of a stretched strip; its title stays left.
void TrainerStage::build_feed(const StageView& view, const Look& look) {
    if (!feed_) return;
    Canvas& strip = *feed_;
    // A strip wider than nominal stretches the background and the line; a narrower one keeps the
    // nominal width.
    const int w = std::max(feed_size_.width, look.feed_size.width);
    const int h = feed_size_.height;
    strip.delete_all();
    strip.create_rectangle(0, 0, w, std::max(h, look.feed_size.height), Style{QColor(STAGE_BG)});
    feed_line_y_ = stage::feed_line_y(h, view.anim_tick);
    feed_line_ =
        strip.create_rectangle(18, feed_line_y_, w - 18, feed_line_y_ + 1, line_style(view.accent_2));
    strip.create_text(22, 22, QCoreApplication::translate("zorodiv::TrainerStage", "SPECIAL MOVE FEED"),
                      text_style(theme::MONO_FAMILY, 12, view.accent_2, Anchor::W));
    feed_attempt_ = strip.create_text(FEED_ATTEMPT_X, 22, QString(), attempt_style(false));
    // The new text item is empty, so forgetting what was shown makes show_attempt fill it in
    // again.
    feed_attempt_shown_.reset();
}

void TrainerStage::show_attempt(const StageView& view) {
    if (!feed_) return;
    std::pair<Message, bool> shown{view.attempt_text, view.attempt_failed};
    // Measuring and shortening text is costly for every frame, so it happens just when the message
    // or its outcome changes. After a rebuild nothing is remembered, which compares unequal to any
    // pair.
    if (feed_attempt_shown_ == shown) return;
    Canvas& strip = *feed_;
    const TextStyle style = attempt_style(view.attempt_failed);
    // What is left from the start of the text to a right margin of 22: a strip of 640 leaves 640 -
    // 200 - 22 = 418. The look is set once build() has run; without it the nominal width counts.
    const double width = std::max(feed_size_.width, look_ ? look_->feed_size.width : 0) - FEED_ATTEMPT_X - 22;
    strip.set_text(feed_attempt_, fitted(texts::translated(view.attempt_text), style, width));
    strip.set_fill(feed_attempt_, style.fill);
    feed_attempt_shown_ = std::move(shown);
}

void TrainerStage::set_group_hidden(Canvas& canvas, const std::vector<ItemId>& items, bool hidden) {
    for (ItemId id : items) canvas.set_hidden(id, hidden);
}

// At most one of the three groups is visible. Middle::Empty and Middle::None match none of them,
// so all are hidden.
void TrainerStage::set_middle(Canvas& canvas, Middle middle) {
    if (middle == middle_) return;
    set_group_hidden(canvas, gallery_items_, middle != Middle::Gallery);
    set_group_hidden(canvas, frame_items_, middle != Middle::Frame);
    set_group_hidden(canvas, media_source_items_, middle != Middle::MediaSource);
    if (middle != Middle::Gallery) {
        // The pictures are outside the groups and are hidden one by one. This also clears their
        // remembered keys, so that they appear again when the gallery returns.
        for (ImageSlot& image : gallery_images_) show_image(canvas, image, nullptr);
    }
    if (middle != Middle::Frame) show_image(canvas, frame_image_, nullptr);
    middle_ = middle;
}

void TrainerStage::show_image(Canvas& canvas, ImageSlot& slot, const QPixmap* pixmap) {
    // The cache key identifies a pixmap's content, so no pixels need comparing. A null pointer and
    // a null pixmap both count as 0, meaning nothing to show.
    const qint64 key = pixmap != nullptr && !pixmap->isNull() ? pixmap->cacheKey() : 0;
    // An animation frame often lasts for several drawings; the item is left untouched until the
    // next frame is due.
    if (key == slot.shown) return;
    if (key == 0) {
        canvas.set_hidden(slot.item, true);
    } else {
        // The new picture is set before the item is revealed, so the old one does not flash up.
        canvas.set_image(slot.item, *pixmap);
        canvas.set_hidden(slot.item, false);
    }
    slot.shown = key;
}

void TrainerStage::draw(const StageView& view) {
    if (!preview_) return;
    Canvas& canvas = *preview_;
    // Holds what build() lays out in fixed form. A value that changes with the clock must stay out
    // of it, or each drawing would rebuild the whole stage.
    Look look{preview_.data(),
              feed_.data(),
              view.accent,
              view.accent_2,
              view.game,
              view.character,
              view.move,
              view.media_name,
              view.media_source,
              {},
              {},
              {}};
    look.gallery_names.reserve(view.gallery.size());
    for (const StageTile& tile : view.gallery) look.gallery_names.push_back(tile.name);
    look.preview_size = {canvas.drawing_width(), canvas.drawing_height()};
    if (feed_) look.feed_size = {feed_->drawing_width(), feed_->drawing_height()};
    // A canvas emptied by someone else (or a feed strip that came or went) is rebuilt too.
    if (!look_ || *look_ != look || !canvas.exists(background_) || (feed_ && !feed_->exists(feed_line_))) {
        // Afterwards the fields hold exactly what was drawn, so the comparisons below find no more
        // than the remaining differences, such as the completion colour.
        build(view, look);
    }

    const int W = preview_size_.width;
    const int H = preview_size_.height;
    // The end time itself no longer counts: with an end of 12.5 the flash shows at 12.4 and is
    // gone at 12.5.
    const bool complete = view.now < view.complete_until;

    const QColor fill(complete ? COMPLETE_BG : STAGE_BG);
    if (fill != background_fill_) {
        canvas.set_fill(background_, fill);
        background_fill_ = fill;
    }
    if (const int x = stage::sweep_x(W, view.anim_tick); x != sweep_x_) {
        // Adds the same offsets and uses the same upper and lower limits as build(); the two
        // places have to change together.
        canvas.set_coords(sweep_line_, ox_ + x, oy_ + 42, ox_ + x + 1, oy_ + H - 35);
        sweep_x_ = x;
    }
    if (const int length = stage::progress_length(W, view.progress_ratio); length != progress_length_) {
        // A length of 0 keeps the old coordinates and just hides the bar; they are set again
        // before it reappears.
        if (length > 0) {
            canvas.set_coords(progress_bar_, ox_ + 24, oy_ + H - 28, ox_ + 24 + length, oy_ + H - 18);
        }
        canvas.set_hidden(progress_bar_, length <= 0);
        progress_length_ = length;
    }

    // Stays Empty while training a move with neither a frame nor a link. Outside training the
    // gallery wins over everything, and during training a local frame wins over the link.
    Middle middle = Middle::Empty;
    if (!view.training_active) {
        middle = Middle::Gallery;
    } else if (view.preview_frame != nullptr) {
        middle = Middle::Frame;
    } else if (view.media_source) {
        middle = Middle::MediaSource;
    }
    set_middle(canvas, middle);
    if (middle == Middle::Gallery) {
        // Every tile's animation runs by the wall clock, so tiles of one file stay in step.
        const auto now_ms = static_cast<std::int64_t>(view.now * 1000.0);
        for (std::size_t k = 0; k < gallery_images_.size(); ++k) {
            // The index fits both lists: the tile names are part of the look, so a view with
            // another number of tiles has caused a rebuild before this point.
            const AnimatedMedia* media = view.gallery[k].media;
            const QPixmap* frame =
                media != nullptr ? animated_media_frame(media->frames, media->delays, now_ms) : nullptr;
            // A null frame hides the picture, so a tile without media keeps its frame and name.
            show_image(canvas, gallery_images_[k], frame);
        }
    } else if (middle == Middle::Frame) {
        show_image(canvas, frame_image_, view.preview_frame);
    }

    if (complete) {
        // Set on each drawing of the flash and not just when it appears, since a second completion
        // can bring another text before the first has faded.
        canvas.set_text(flash_text_, view.popup_text.empty()
                                         ? success_text()
                                         : texts::translated("zorodiv::TrainingSession", view.popup_text));
    }
    // Visibility changes only when the flash begins or ends. After a rebuild the header is visible
    // and the flash hidden, which is what flash_shown_ then says.
    if (complete != flash_shown_) {
        // The popup takes the header's row while it shows, rather than printing over it.
        set_group_hidden(canvas, flash_items_, !complete);
        set_group_hidden(canvas, header_items_, complete);
        flash_shown_ = complete;
    }

    if (feed_) {
        if (const int y = stage::feed_line_y(feed_size_.height, view.anim_tick); y != feed_line_y_) {
            // Repeats the width from build_feed, so the line keeps its length as it moves. The
            // look is set here, because build() runs before this whenever it was missing.
            const int w = std::max(feed_size_.width, look_->feed_size.width);
            feed_->set_coords(feed_line_, 18, y, w - 18, y + 1);
            feed_line_y_ = y;
        }
        show_attempt(view);
    }
}

// --- TrainerWindowHold ---------------------------------------------------------------------------

bool TrainerWindowHold::window_stays_put(const QWidget& window) {
    // Without a window manager a window asked to be maximised keeps its size and only says it is
    // maximised; with one, it has a frame around it.
    if (window.windowState() & (Qt::WindowFullScreen | Qt::WindowMinimized)) return true;
    // A frame around the window makes the outer rectangle larger than the inner one. The
    // difference shows that something else manages its position, so step() leaves it in place.
    return window.frameGeometry() != window.geometry();
}

// Meant to be called again and again while the window is open. A window that stays put shakes its
// content inside itself, while one without a frame is moved as a whole and held at its base
// position.
void TrainerWindowHold::step(QWidget& window, QWidget* content, std::int64_t anim_tick, double now,
                             double shake_until) {
    const auto place_content = [&](QPoint at) {
        // Skips moves to the same place, so a call without a shake causes no move events. A
        // missing content widget is accepted.
        if (content != nullptr && content->pos() != at) content->move(at);
    };
    if (window_stays_put(window)) {
        // The base is forgotten here, so a window that later becomes free is held where it is then
        // and not where it once was.
        base_.reset();
        // With a base of zero the result is the bare shake offset, which is the content's position
        // inside the window.
        const stage::Point shaken = stage::held_window_position({0, 0}, anim_tick, now, shake_until);
        place_content(QPoint(shaken.x, shaken.y));
        return;
    }
    // Brings the content back in case the window changed over in the middle of a shake, since it
    // would otherwise keep its last offset.
    place_content(QPoint(0, 0));
    const QPoint here = window.pos();
    // Taken once and then kept. With a base of 100 and an offset of 4 the window goes to 104, and
    // the next step again starts from 100, so offsets do not add up.
    if (!base_) base_ = stage::Point{here.x(), here.y()};
    const stage::Point target = stage::held_window_position(*base_, anim_tick, now, shake_until);
    // Also pulls the window back to its base when something else has moved it between two steps.
    if (here != QPoint(target.x, target.y)) window.move(target.x, target.y);
}

}  // namespace zorodiv
