/*
 * Draws a game controller on a canvas, lights the controls being pressed or demonstrated, and
 * hosts that canvas in a frameless window placed beside the trainer window. A drawing pass
 * rebuilds the canvas items when their source has changed, then updates the ring, enters or leaves
 * a demonstration, and last applies the input state, so the order within a pass matters. Layout,
 * coordinate mapping and item ids are shared state: the layout is worked out before a build, and
 * the build sets the mapping and ids that the later steps use. While a demonstration is shown it
 * owns the highlights and player input leaves them alone. The window half creates the canvas
 * before the panel that draws on it and drops the panel first when closing; its calls do nothing
 * while there is no window.
 */
#include "trainer/ui/trainer_hud.h"

#include "media/picture_cache.h"
#include "ui/controller_drawing.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QImageReader>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <array>
#include <string_view>

namespace zorodiv {
namespace {

constexpr const char* PANEL_BG = palette::HUD_PANEL_BG;
constexpr const char* PANEL_EDGE = palette::HUD_PANEL_EDGE;
constexpr const char* IDLE_DOT = palette::HUD_IDLE_DOT;
// The lit control on the panel: its halo reaches 10 pixels beyond the control, its body 2, and
// its label is a little smaller and darker than on the overlay.
constexpr HighlightLook PANEL_HIGHLIGHT{10.0, 2.0, palette::HUD_LIT_LABEL, 0.28, 7};

bool is_direction(std::string_view control) {
    return control == "up" || control == "down" || control == "left" || control == "right";
}

// A row holds views of constant strings and owns nothing, which lets the whole table be constexpr.
struct ShellRow {
    std::string_view key;
    const char* fill;
    const char* outline;
};

constexpr std::array SHELLS{
    ShellRow{"genesis", palette::GENESIS_SHELL, palette::GENESIS_SHELL_EDGE},
    ShellRow{"snes", palette::SNES_SHELL, palette::SNES_SHELL_EDGE},
    ShellRow{"ps1", palette::PS1_SHELL, palette::PS1_SHELL_EDGE},
    ShellRow{"saturn", palette::SATURN_SHELL, palette::SATURN_SHELL_EDGE},
    ShellRow{"n64", palette::N64_SHELL, palette::N64_SHELL_EDGE},
    ShellRow{"gameboy", palette::GAMEBOY_SHELL, palette::GAMEBOY_SHELL_EDGE},
    ShellRow{"gamegear", palette::GAMEGEAR_SHELL, palette::GAMEGEAR_SHELL_EDGE},
};

// Brand lettering of the drawn body: text, point (fractions of the body), colour, and the font
// size max(minimum, int(body height x factor)).
struct Brand {
    std::string_view key;
    const char* text;
    double fx, fy;
    const char* colour;
    int minimum;
    double factor;
};

// A profile key without a row gets no lettering. For ps1, a scaled body height of 300 gives
// int(300 x 0.04) = 12 points; a height of 150 gives 6, which the minimum raises to 8.
constexpr std::array BRANDS{
    Brand{"genesis", "SEGA", 0.5, 0.28, palette::GENESIS_LOGO, 8, 0.045},
    Brand{"saturn", "SEGA SATURN", 0.52, 0.30, palette::SATURN_LOGO, 7, 0.03},
    Brand{"snes", "SUPER NINTENDO", 0.56, 0.27, palette::SNES_LOGO, 7, 0.03},
    Brand{"ps1", "SONY", 0.5, 0.26, palette::PS1_LOGO, 8, 0.04},
};

TextStyle header_style(int points, const QColor& colour, Anchor anchor) {
    TextStyle style;
    style.family = QString::fromLatin1(theme::MONO_FAMILY);
    style.point_size = points;
    style.bold = true;
    style.fill = colour;
    style.anchor = anchor;
    return style;
}

}  // namespace

QColor trainer_highlight_color(const std::string& profile_key, const std::string& control) {
    // The names must match exactly; any other control of these two pads takes the shared overlay
    // colour below.
    if ((profile_key == "genesis" || profile_key == "saturn") && is_direction(control)) {
        return QColor(palette::FACE_BUTTON_LIGHT);
    }
    return highlight_color(profile_key, control);
}

ShellColours trainer_shell_colours(const std::string& profile_key) {
    // A linear search is enough for so short a table. An unknown key is no error: it falls through
    // to the neutral shell colours.
    for (const ShellRow& row : SHELLS) {
        if (row.key == profile_key) return {QColor(row.fill), QColor(row.outline)};
    }
    return {QColor(palette::OTHER_SHELL), QColor(palette::OTHER_SHELL_EDGE)};
}

CanvasItemRegistry draw_trainer_controller_highlights(Canvas& canvas, const Profile& profile,
                                                      const CanvasMapping& mapping) {
    CanvasItemRegistry registry;
    registry.reserve(profile.shapes.size());
    for (const auto& [control, shape] : profile.shapes) {
        registry.emplace_back(control, create_highlight_items(canvas, profile.key, shape,
                                                              trainer_highlight_color(profile.key, control),
                                                              mapping, PANEL_HIGHLIGHT));
    }
    // The stick gets the registry itself, so whatever it adds comes after the shapes' entries and
    // is switched by the same state updates.
    append_analog_stick(canvas, profile, mapping, registry);
    return registry;
}

// --- ControllerPanel -----------------------------------------------------------------------------

ControllerPanel::ControllerPanel(Canvas& canvas, PictureCache& pictures, stage::Size size)
    : canvas_(&canvas), pictures_(pictures), size_(size) {}

// The crop box in profile-frame units. The cache measures it on the picture file; a picture of
// another pixel size than the profile's frame is stretched to the frame, so is its box.
hud::FrameBox ControllerPanel::frame_crop_box(const Profile& profile) {
    const std::optional<CropBox> box = pictures_.profile_crop_box(profile);
    // Without a measured crop box the whole frame counts as visible, and the layout then fits the
    // full profile.
    if (!box) return {0, 0, static_cast<double>(profile.width), static_cast<double>(profile.height)};
    const hud::FrameBox picture_box{static_cast<double>(box->left), static_cast<double>(box->top),
                                    static_cast<double>(box->right), static_cast<double>(box->bottom)};
    QSize picture_size;
    // The reader is asked for the size alone, not for the decoded image. Without a path,
    // picture_size keeps QSize's invalid default of -1 x -1, and those values go on to the
    // conversion below.
    if (const auto path = pictures_.profile_image_path(profile)) {
        picture_size = QImageReader(QString::fromStdString(path->string())).size();
    }
    return hud::crop_box_in_frame(picture_box, picture_size.width(), picture_size.height(), profile.width,
                                  profile.height);
}

void ControllerPanel::clear() {
    // The canvas is held by a QPointer and may already be gone with its window; the ids are
    // dropped in either case.
    if (canvas_) canvas_->delete_all();
    items_.clear();
    // With no source recorded, the next draw computes the layout and builds the items afresh. An
    // id of 0 stands for no item.
    source_.reset();
    picture_key_ = 0;
    ring_ = dot_ = 0;
    title_ = caption_ = badge_ = badge_text_ = 0;
    ring_active_.reset();
    demonstration_.reset();
}

// Places everything by fractions of the profile's frame, using the layout's offset and scale but
// no crop shift, as the mapping of the branch without a picture does. With offset 20, width 800
// and scale 0.5, the left edge at 0.06 lands at 20 + 24 = 44 and the right edge at 0.94 at 20 +
// 376 = 396.
void ControllerPanel::draw_shell(const Profile& profile) {
    Canvas& canvas = *canvas_;
    const double pw = profile.width;
    const double ph = profile.height;
    const double s = layout_.scale;
    const auto px = [&](double fx) { return layout_.offset_x + fx * pw * s; };
    const auto py = [&](double fy) { return layout_.offset_y + fy * ph * s; };
    const ShellColours colours = trainer_shell_colours(profile.key);
    // The corner radius follows the body height but stays at least 14: a scaled height of 300
    // gives 42, while 80 would give 11.2 and is raised.
    create_round_rect_on(canvas, px(0.06), py(0.12), px(0.94), py(0.88), std::max(14.0, ph * s * 0.14),
                         Style{colours.fill, colours.outline, 2.0});
    if (profile.key == "genesis" || profile.key == "saturn") {
        canvas.create_oval(px(0.16), py(0.22), px(0.84), py(0.70),
                           Style{QColor(), QColor(palette::SEGA_PAD_RING), 2.0});
    }
    for (const Brand& brand : BRANDS) {
        if (brand.key != profile.key) continue;
        TextStyle style;
        style.family = QString::fromLatin1(theme::UI_FAMILY);
        style.bold = true;
        style.fill = QColor(brand.colour);
        style.point_size = std::max(brand.minimum, static_cast<int>(ph * s * brand.factor));
        canvas.create_text(px(brand.fx), py(brand.fy), QString::fromLatin1(brand.text), style);
    }
}

// Replaces all items; the caller must have brought layout_ up to date for this profile. Items
// created later lie above earlier ones, so the order here is the stacking order: background,
// header, body, static controls, highlights, then the demonstration's caption and badge.
void ControllerPanel::build(const Profile& profile, const std::optional<QPixmap>& picture) {
    Canvas& canvas = *canvas_;
    const int W = size_.width;
    const int H = size_.height;
    canvas.delete_all();
    items_.clear();
    ++build_count_;

    canvas.create_rectangle(0, 0, W, H, Style{QColor(PANEL_BG)});
    canvas.create_rectangle(4, 4, W - 4, H - 4, Style{QColor(), QColor(PANEL_EDGE), 1.0});

    // Header: the profile's name on the left, clear of the device ring on the right.
    const TextStyle title = header_style(9, QColor(palette::VIDAVE_CYAN), Anchor::W);
    // Measured with the family, size and weight the title is drawn in, otherwise the shortened
    // text would not fit its room. The text is put in capitals before it is shortened, because
    // capitals change its width.
    QFont font(title.family);
    font.setPointSize(title.point_size);
    font.setBold(true);
    // The title starts at x 16 and ends at W - 58 at the latest. For a width of 400 the room is
    // 326, so the text stops at 342 while the ring is created from 366 on.
    const double room = (W - 24 - 18) - 16 - 16;
    title_ = canvas.create_text(
        16, 15,
        QFontMetricsF(font).elidedText(QString::fromStdString(profile.label).toUpper(), Qt::ElideRight, room),
        title);

    // The ring first, then the dot on it; both are restyled on every pass.
    ring_ = canvas.create_oval(W - 34, 4, W - 14, 24, Style{QColor(), QColor(palette::VIDAVE_LIME), 2.0});
    dot_ = canvas.create_oval(W - 28, 10, W - 20, 18, Style{QColor(palette::VIDAVE_LIME)});
    // An empty state equals neither true nor false, so the next update_ring restyles the fresh
    // ring and dot whatever the device's state is.
    ring_active_.reset();
    ring_tick_ = -1;

    if (picture) {
        // The crop's corner is part of the mapping because shapes are given in frame units while
        // the picture shows only the part inside the crop.
        mapping_ = CanvasMapping{layout_.offset_x, layout_.offset_y, layout_.scale, layout_.crop_left,
                                 layout_.crop_top};
        canvas.create_image(layout_.offset_x + profile.image_offset_x * layout_.scale,
                            layout_.offset_y + profile.image_offset_y * layout_.scale, *picture, Anchor::NW);
        draw_static_overlay_controls(canvas, profile, mapping_);
        items_ = draw_trainer_controller_highlights(canvas, profile, mapping_);
        // Remembered so that draw can tell when the cache hands out another pixmap; 0 marks the
        // drawn shell.
        picture_key_ = picture->cacheKey();
    } else {
        draw_shell(profile);
        mapping_ = CanvasMapping{layout_.offset_x, layout_.offset_y, layout_.scale};
        draw_static_overlay_controls(canvas, profile, mapping_);
        items_ = draw_trainer_controller_highlights(canvas, profile, mapping_);
        picture_key_ = 0;
    }

    // A demonstration's caption takes the title's place; its badge lies above everything.
    caption_ = canvas.create_text(16, 15, QString(), header_style(9, QColor(palette::DEMO_CAPTION), Anchor::W));
    // A placeholder of one pixel; show_demonstration gives it its real size and place.
    badge_ = canvas.create_rectangle(0, 0, 1, 1, Style{QColor(palette::DEMO_BADGE_BG)});
    TextStyle badge_style = header_style(12, QColor(palette::DEMO_BADGE_TEXT), Anchor::Center);
    badge_text_ = canvas.create_text(0, 0, QString(), badge_style);
    for (const ItemId item : {caption_, badge_, badge_text_}) canvas.set_hidden(item, true);
    // The new items show no demonstration yet. Forgetting the old one makes show_demonstration
    // apply a running one again in the same pass, instead of taking it for unchanged.
    demonstration_.reset();
}

void ControllerPanel::update_ring(const PanelView& view) {
    Canvas& canvas = *canvas_;
    const bool active = view.device_active;
    if (ring_active_ != active) {
        canvas.set_hidden(ring_, !active);
        canvas.set_fill(dot_, QColor(active ? palette::VIDAVE_LIME : IDLE_DOT));
        ring_active_ = active;
        // Forgets the last tick, so a ring that has just become visible is sized even if the tick
        // has not moved on.
        ring_tick_ = -1;
    }
    // A hidden ring is not animated, and a second pass within the same tick changes nothing.
    if (!active || view.anim_tick == ring_tick_) return;
    // The same centre as the oval made in build, which spans W - 34 to W - 14 and 4 to 24; the
    // ring pulses around the dot only while the two agree.
    const double cx = size_.width - 24;
    const double cy = 14;
    const double r = hud::ring_radius(view.anim_tick);
    canvas.set_coords(ring_, cx - r, cy - r, cx + r, cy + r);
    canvas.set_style(ring_, Style{QColor(), QColor(palette::VIDAVE_LIME),
                                  static_cast<double>(hud::ring_outline_width(view.anim_tick))});
    ring_tick_ = view.anim_tick;
}

void ControllerPanel::draw(const PanelView& view) {
    // The QPointer turns null when the canvas is destroyed, so a late pass ends here.
    if (!canvas_ || view.profile == nullptr) return;
    const Profile& profile = *view.profile;

    // The layout only changes with the profile or its crop box; the crop box comes from its
    // cache, so comparing them costs no decoding.
    const std::optional<CropBox> crop = pictures_.profile_crop_box(profile);
    // The key keeps the box in the picture's own pixels. Converting it to frame units needs the
    // picture's size from the file, so that is left to the branch where something changed.
    std::optional<hud::FrameBox> crop_key;
    if (crop) {
        crop_key = hud::FrameBox{static_cast<double>(crop->left), static_cast<double>(crop->top),
                                 static_cast<double>(crop->right), static_cast<double>(crop->bottom)};
    }
    // The profile is compared by value with the stored copy, so an edit made in place to the
    // caller's profile also triggers a rebuild.
    const bool same_source = source_ && source_->crop == crop_key && source_->profile == profile;
    if (!same_source) {
        layout_ = hud::controller_panel_layout(size_, frame_crop_box(profile), profile.image_scale);
    }
    // Asked for on every pass, because the cache may return a new pixmap although profile and crop
    // are unchanged.
    const std::optional<QPixmap> picture = pictures_.get_scaled_profile_image(
        profile, layout_.picture_width, layout_.picture_height, TRAINER_CROPPED_PREFIX);
    const qint64 picture_key = picture ? picture->cacheKey() : 0;
    // A changed picture alone rebuilds the items but keeps the layout. The ring stands for the
    // whole set: if it no longer exists, the canvas was emptied from elsewhere and the other ids
    // are stale too.
    if (!same_source || picture_key != picture_key_ || !canvas_->exists(ring_)) {
        build(profile, picture);
        source_ = Source{profile, crop_key};
    }

    update_ring(view);
    // Runs after a possible build, since it needs the new item ids and mapping, and before the
    // input state: when a demonstration ends, its lights go out first and the player's pressed
    // controls light in the same pass.
    show_demonstration(view.demonstration);
    if (demonstration_) return;
    if (view.last_state != nullptr && view.mapping != nullptr && !items_.empty()) {
        update_canvas_overlay_state(*canvas_, items_, *view.last_state, *view.mapping);
    }
}

void ControllerPanel::apply_state(const InputState& state, const ButtonMap& mapping) {
    // Lets input reach the highlights between drawing passes. Before the first build there are no
    // items to switch, and during a demonstration the input must not disturb its lights.
    if (!canvas_ || items_.empty() || demonstration_) return;
    update_canvas_overlay_state(*canvas_, items_, state, mapping);
}

bool ControllerPanel::control_lit(const std::string& control) const {
    for (const auto& [key, record] : items_) {
        // The lit body's visibility decides, not the halo's or label's. The first entry with the
        // name answers, and an unknown name counts as unlit.
        if (key == control) return canvas_ && !canvas_->is_hidden(record.shape);
    }
    return false;
}

// Sets the visibility of every registered control directly, without an input state; an empty list
// turns all of them off. The canvas is not checked here, so it must exist, as draw ensures before
// this is reached.
void ControllerPanel::light_only(const std::vector<std::string>& controls) {
    for (const auto& [control, record] : items_) {
        const bool hidden = std::find(controls.begin(), controls.end(), control) == controls.end();
        canvas_->set_hidden(record.glow, hidden);
        canvas_->set_hidden(record.shape, hidden);
        // A control without a label has text id 0, which names no item.
        if (record.text != 0) canvas_->set_hidden(record.text, hidden);
    }
}

// Enters, changes or leaves a demonstration. The view is copied, so the caller's object need not
// outlive the call, and a pass with an equal view returns early without touching any item.
void ControllerPanel::show_demonstration(const DemonstrationView* view) {
    Canvas& canvas = *canvas_;
    if (view == nullptr) {
        if (!demonstration_) return;
        demonstration_.reset();
        for (const ItemId item : {caption_, badge_, badge_text_}) canvas.set_hidden(item, true);
        canvas.set_hidden(title_, false);
        light_only({});  // the player's input lights the panel again from this pass on
        return;
    }
    if (demonstration_ == *view) return;
    demonstration_ = *view;
    canvas.set_hidden(title_, true);
    canvas.set_text(caption_, view->caption);
    canvas.set_hidden(caption_, false);
    light_only(view->controls);

    // The token's badge above the lit controls (below them where the header is in the way), or at
    // the panel's foot when no control gives it.
    const int W = size_.width;
    const int H = size_.height;
    const QFont font = theme::mono_font(12, true);
    // Leaves 8 pixels on each side of the text. The font has to match the 12 point bold style the
    // badge text was created with, or the box would not fit it.
    const double w = QFontMetricsF(font).horizontalAdvance(view->token) + 16;
    const double h = 24;
    QRectF lit;
    if (source_) {
        for (const std::string& control : view->controls) {
            // Controls the profile has no shape for are skipped. A shape's x and y are its centre,
            // hence the half sizes; the united rectangle covers all lit controls together.
            if (const Shape* shape = source_->profile.shape(control)) {
                lit |= QRectF(QPointF(mapping_.x(shape->x - shape->w / 2), mapping_.y(shape->y - shape->h / 2)),
                              QPointF(mapping_.x(shape->x + shape->w / 2), mapping_.y(shape->y + shape->h / 2)));
            }
        }
    }
    const double header = hud::PANEL_HEADER + 2;
    double x = W / 2.0 - w / 2;
    double y = H - 8 - h;
    // With lit controls at top 100, the badge's top lies at 100 - 12 - 24 = 64. If that would
    // reach into the header, the badge goes 12 pixels below the lowest lit edge instead.
    if (!lit.isEmpty()) {
        x = lit.center().x() - w / 2;
        y = lit.top() - 12 - h;
        if (y < header) y = lit.bottom() + 12;
    }
    // Keeps 6 pixels free at the sides: a badge 60 wide on a panel of 400 may start between 6 and
    // 334. The inner max matters for a badge wider than the panel, since std::clamp is undefined
    // when the upper bound is below the lower; such a badge starts at 6.
    x = std::clamp(x, 6.0, std::max(6.0, W - 6 - w));
    y = std::clamp(y, header, std::max(header, H - 6 - h));
    canvas.set_coords(badge_, x, y, x + w, y + h);
    canvas.set_text(badge_text_, view->token);
    canvas.set_coords(badge_text_, x + w / 2, y + h / 2);
    // An empty token hides the badge only; the caption and the lit controls stay.
    canvas.set_hidden(badge_, view->token.isEmpty());
    canvas.set_hidden(badge_text_, view->token.isEmpty());
}

// --- TrainerHud ----------------------------------------------------------------------------------

TrainerHud::TrainerHud(PictureCache& pictures) : pictures_(pictures) {}

TrainerHud::~TrainerHud() {
    destroy_window();
}

void TrainerHud::ensure_window(QWidget& trainer_window) {
    // Recorded before anything is placed, because position takes its coordinates from this window.
    trainer_window_ = &trainer_window;
    if (window_) {
        position();
        return;
    }
    // A secondary window of the trainer window: no title bar, border or taskbar entry, above
    // other windows, and it never takes the keyboard focus from the trainer.
    auto* window =
        new QWidget(&trainer_window, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setWindowTitle(QCoreApplication::translate("zorodiv::TrainerHud", "Zorodiv - Controller"));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    // The style sheet below selects by object name, so its background and border apply to these
    // two widgets and are not inherited as rules by others inside them.
    window->setObjectName(QStringLiteral("trainerHud"));
    // Each arg call fills the lowest numbered places still open: the first takes %1 and %2
    // together, then the border width goes to %3 and its colour to %4.
    window->setStyleSheet(
        QStringLiteral("QWidget#trainerHud { background: %1; }"
                       "QFrame#trainerHudFrame { background: %2; border: %3px solid %4; }")
            .arg(QLatin1String(palette::VIDAVE_BG), QLatin1String(palette::VIDAVE_PANEL_ALT))
            .arg(hud::FRAME_BORDER)
            .arg(QLatin1String(palette::VIDAVE_BORDER)));
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(window);
    frame->setObjectName(QStringLiteral("trainerHudFrame"));
    outer->addWidget(frame);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(hud::FRAME_PADDING, hud::FRAME_PADDING, hud::FRAME_PADDING, hud::FRAME_PADDING);
    // The panel is laid out for the canvas the frame leaves, so nothing falls outside it.
    const stage::Size size = hud::panel_canvas_size();
    auto* canvas = new Canvas(frame);
    canvas->set_size(size.width, size.height);
    canvas->set_background(QColor(PANEL_BG));
    inner->addWidget(canvas);
    window_ = window;
    canvas_ = canvas;
    // Removing first leaves exactly one filter when the window is closed and opened again for the
    // same trainer window.
    trainer_window.removeEventFilter(this);
    trainer_window.installEventFilter(this);
    // A new panel has no recorded source, so its first draw builds the items.
    panel_ = std::make_unique<ControllerPanel>(*canvas, pictures_, size);
    window->resize(hud::WINDOW_WIDTH, hud::WINDOW_HEIGHT);
    // Placed before it is shown, so it appears at its final position.
    position();
    window->show();
}

void TrainerHud::destroy_window() {
    // The panel goes before the canvas it draws on. The window is also a Qt child of the trainer
    // window; if that was destroyed first, the QPointer is null and the delete does nothing.
    panel_.reset();
    delete window_.data();
    window_ = nullptr;
    canvas_ = nullptr;
    strip_ = nullptr;
}

// Derived afresh from the trainer window's current position and width. With the history shown, the
// height grows by 6 + 6 x 18 = 114 pixels.
std::optional<hud::Geometry> TrainerHud::geometry() const {
    if (!trainer_window_) return std::nullopt;
    const QPoint at = trainer_window_->pos();
    hud::Geometry place = hud::trainer_hud_geometry(at.x(), at.y(), trainer_window_->width());
    // The history hangs below the panel, so the window grows downward from the same corner.
    if (strip_) place.height += HISTORY_GAP + HISTORY_HEIGHT;
    return place;
}

void TrainerHud::position() {
    if (!window_) return;
    const auto place = geometry();
    if (!place) return;
    const QRect target(place->left, place->top, place->width, place->height);
    // Compared first, so a window already in place is not moved or laid out again.
    if (window_->geometry() != target) window_->setGeometry(target);
}

// The trainer window is raised and activated when it shows, after the heads-up window was made,
// and again whenever the user brings it forward; where no window manager keeps "on top" windows
// above, that would bury the heads-up window, so it follows each activation.
bool TrainerHud::eventFilter(QObject* watched, QEvent* event) {
    if (watched == trainer_window_ && window_ && event->type() == QEvent::WindowActivate) {
        // Raising changes the stacking only and leaves the activation with the trainer window.
        window_->raise();
    }
    // The event is only observed; returning false lets the trainer window handle it as usual.
    return false;
}

void TrainerHud::draw_panel(const PanelView& view) {
    if (panel_) panel_->draw(view);
}

void TrainerHud::apply_state(const InputState& state, const ButtonMap& mapping) {
    if (panel_) panel_->apply_state(state, mapping);
}

void TrainerHud::set_history_shown(bool shown) {
    // Asking for the state already in force does nothing, so the strip is never added twice.
    if (!window_ || !canvas_ || shown == (strip_ != nullptr)) return;
    // The cast relies on ensure_window having put the canvas straight into the frame's
    // QVBoxLayout; another parent or layout type there would break it.
    auto* inner = static_cast<QVBoxLayout*>(canvas_->parentWidget()->layout());
    if (shown) {
        auto* strip = new InputHistoryStrip(canvas_->parentWidget());
        strip->setObjectName(QStringLiteral("trainerHudHistory"));
        strip->set_background(QColor(PANEL_BG));
        strip->set_scale(1.0, HISTORY_HEIGHT, canvas_->drawing_width());
        inner->setSpacing(HISTORY_GAP);
        inner->addWidget(strip);
        strip->show();
        strip_ = strip;
    } else {
        // Deleting a widget also takes it out of its layout, so no separate removal is needed.
        delete strip_.data();
        strip_ = nullptr;
    }
    // Lay the frame out, then the window, now: the window's minimum size follows at once and
    // the window may take its new size in this pass.
    inner->activate();
    window_->layout()->activate();
    // geometry reads strip_ to choose the height, so the pointer has to be set or cleared before
    // this call.
    position();
}

void TrainerHud::show_history(const InputHistory& history, const Profile& profile, double now,
                              const QColor& accent) {
    if (strip_) strip_->show_history(history, profile, now, accent, QColor(palette::VIDAVE_PINK));
}

}  // namespace zorodiv
