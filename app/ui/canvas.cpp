/*
 * Implements a drawing surface on top of a QGraphicsView whose items are addressed by integer id
 * or string tag. Each create call wraps its arguments in a CanvasItem and passes it to add(),
 * which gives it an id and a stacking height, puts its graphics into the scene and keeps the
 * owning pointer in items_. Later calls look the item up through find() and do nothing, or return
 * an empty value, when the id is unknown. size_ holds the drawing area, which set_size() or a
 * resize event updates together with the scene rectangle. Mouse and wheel events bypass the scene
 * and go to the on_... hooks.
 */
#include "ui/canvas.h"

#include "ui/styles.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <mutex>

namespace zorodiv {

Canvas::Canvas(QWidget* parent) : QGraphicsView(parent), scene_(new QGraphicsScene(this)) {
    register_font_substitutions();
    // Items are few and visibility flips every frame; a spatial index would only be rebuilt.
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(scene_);
    setFrameShape(QFrame::NoFrame);
    setLineWidth(0);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(0, 0, 0, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Top-left alignment and the two missing anchors keep scene point (0, 0) at the corner of the
    // view when its size changes, so widget and canvas coordinates stay equal.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The scene gets no mouse events; the handlers at the end deal with them instead.
    setInteractive(false);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events arrive only while a button is held.
    setMouseTracking(false);
    // The background is painted in drawBackground (or not at all for the colour key), so
    // neither widget fills itself.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    set_size(1, 1);
}

Canvas::~Canvas() {
    items_.clear();  // the scene must still exist while its items go
}

// --- size and background ---------------------------------------------------------------------

void Canvas::update_scene_rect(int w, int h) {
    size_ = QSize(std::max(0, w), std::max(0, h));
    scene_->setSceneRect(0, 0, size_.width(), size_.height());
    // QGraphicsView takes its scroll offset from the bars even while they are hidden, and a new
    // scene rectangle changes their range. Both go back to 0 so that the origin stays in the
    // corner.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void Canvas::set_size(int w, int h) {
    w = std::max(0, w);
    h = std::max(0, h);
    if (resizable_) {
        // resize() cannot go below the minimum size, so the minimum is lowered first where it is
        // in the way: with a minimum width of 300, a w of 200 brings it down to 200, while a w of
        // 400 leaves it at 300.
        setMinimumSize(std::min(minimumWidth(), w), std::min(minimumHeight(), h));
        // A visible widget gets its resizeEvent inside this call, while size_ still holds the old
        // size, so on_resize may run before set_size() returns.
        resize(w, h);
    } else {
        setFixedSize(w, h);
    }
    // resizeEvent() ignores canvases that are not resizable, so the drawing area has to be updated
    // here.
    update_scene_rect(w, h);
    updateGeometry();
}

void Canvas::set_resizable(bool resizable, int min_w, int min_h) {
    resizable_ = resizable;
    if (resizable) {
        setMinimumSize(std::max(0, min_w), std::max(0, min_h));
        // setFixedSize() also set the maximum, which would keep a layout from enlarging the widget
        // until it is lifted.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Freezes the canvas at the drawing size it last had, which may come from a layout and not
        // from set_size().
        setFixedSize(size_);
    }
    updateGeometry();
}

int Canvas::drawing_width() const {
    return size_.width();
}
int Canvas::drawing_height() const {
    return size_.height();
}

QSize Canvas::sizeHint() const {
    return size_;
}

void Canvas::set_background(const QColor& color) {
    background_ = color;
    // A solid background covers every pixel the view paints, so Qt need not paint the widgets
    // beneath it first: a small change repaints the view alone, not every panel it stands in.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, paints_background() && background_.alpha() == 255);
    viewport()->update();
}

bool Canvas::paints_background() const {
    return background_.isValid() && background_ != QColor(palette::TRANSPARENT_COLOR);
}

void Canvas::drawBackground(QPainter* painter, const QRectF& rect) {
    // rect is only the area being repainted. Without a fill those pixels stay as they are, which
    // leaves them transparent.
    if (paints_background()) painter->fillRect(rect, background_);
}

void Canvas::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    // The size comparison keeps on_resize quiet when the drawing area already has this size, for
    // example when the event arrives after set_size() has stored it.
    if (resizable_ && event->size() != size_) {
        update_scene_rect(event->size().width(), event->size().height());
        if (on_resize) {
            on_resize(size_.width(), size_.height());
        }
    }
}

void Canvas::scrollContentsBy(int, int) {
    // The drawing area never scrolls; items that leave it are clipped.
}

QImage Canvas::snapshot() {
    // At least 1 x 1, because a QImage with a zero side is null and cannot be painted on.
    QImage image(std::max(1, size_.width()), std::max(1, size_.height()),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and a canvas that paints no background would leave
    // them showing.
    image.fill(Qt::transparent);
    // Paints through the view itself, exactly as on screen (background, clipping, stacking).
    QWidget::render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// --- items -------------------------------------------------------------------------------------

CanvasItem* Canvas::find(ItemId id) {
    const auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second.get();
}

const CanvasItem* Canvas::find(ItemId id) const {
    const auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second.get();
}

ItemId Canvas::add(std::unique_ptr<CanvasItem> item) {
    // Ids start at 1 and are not reused, not even after delete_all(), so an id kept after its item
    // is gone finds nothing instead of a newer item.
    const ItemId id = next_id_++;
    // Slot 0 leads from a graphics item back to its id, which ids_of() relies on. cache_drawing()
    // uses slot 1 of the same storage.
    item->graphics().setData(0, id);
    item->graphics().setZValue(take_top_z());
    // Builds the geometry before the scene sees the item. Call it just once here: for shapes,
    // polygons and lines, cache_drawing() takes a second apply() for a change and gives up the
    // cached picture.
    item->apply();
    scene_->addItem(&item->graphics());
    // From here the map entry owns the item. Erasing it runs ~CanvasItem, which deletes the
    // graphics, and a deleted QGraphicsItem takes itself out of its scene.
    items_.emplace(id, std::move(item));
    return id;
}

// (Re)builds an item's geometry and paint from its coordinates and options, at its origin.
ItemId Canvas::create_rectangle(double x1, double y1, double x2, double y2, const Style& style) {
    return add(
        std::make_unique<ShapeItem>(ShapeItem::Form::Rectangle, QPointF(x1, y1), QPointF(x2, y2), style));
}

ItemId Canvas::create_oval(double x1, double y1, double x2, double y2, const Style& style) {
    return add(std::make_unique<ShapeItem>(ShapeItem::Form::Oval, QPointF(x1, y1), QPointF(x2, y2), style));
}

ItemId Canvas::create_polygon(const std::vector<QPointF>& points, const Style& style, bool smooth,
                              int spline_steps) {
    // Smoothing needs at least three points; with fewer, the points are joined by straight lines.
    // A spline_steps below 1 counts as 1.
    return add(std::make_unique<PolygonItem>(points, style, smooth, spline_steps));
}

ItemId Canvas::create_line(const std::vector<QPointF>& points, const LineStyle& style) {
    return add(std::make_unique<LineItem>(points, style));
}

ItemId Canvas::create_line(double x1, double y1, double x2, double y2, const LineStyle& style) {
    return create_line(std::vector<QPointF>{{x1, y1}, {x2, y2}}, style);
}

ItemId Canvas::create_text(double x, double y, const QString& text, const TextStyle& style) {
    return add(std::make_unique<TextItem>(QPointF(x, y), text, style));
}

ItemId Canvas::create_image(double x, double y, const QPixmap& pixmap, Anchor anchor) {
    return add(std::make_unique<ImageItem>(QPointF(x, y), pixmap, anchor));
}

// --- tags --------------------------------------------------------------------------------------

void Canvas::add_tag(ItemId id, const QString& tag) {
    // A tag is stored once per item, however often it is added.
    if (CanvasItem* item = find(id); item != nullptr && !item->tags().contains(tag)) {
        item->tags().append(tag);
    }
}

QStringList Canvas::tags(ItemId id) const {
    const CanvasItem* item = find(id);
    return item != nullptr ? item->tags() : QStringList{};
}

bool Canvas::has_tag(ItemId id, const QString& tag) const {
    const CanvasItem* item = find(id);
    return item != nullptr && item->tags().contains(tag);
}

std::vector<ItemId> Canvas::find_withtag(const QString& tag) const {
    std::vector<ItemId> found;
    // Walks the sorted list because items_ itself has no useful order. This costs a sort and a
    // lookup per item, which for_each_tagged() avoids where order does not matter.
    for (ItemId id : all_items()) {
        if (has_tag(id, tag)) {
            found.push_back(id);
        }
    }
    return found;
}

// Visits the items in the map's unspecified order. fn must not add or delete items, since that
// could invalidate the running iteration.
template <class Fn>
void Canvas::for_each_tagged(const QString& tag, Fn&& fn) {
    for (auto& [id, item] : items_) {
        if (item->tags().contains(tag)) {
            fn(*item);
        }
    }
}

// --- state -------------------------------------------------------------------------------------

bool Canvas::exists(ItemId id) const {
    return find(id) != nullptr;
}

// A hidden item stays in the scene at opacity 0 instead of being made invisible: Qt throws an
// item's cached picture away whenever it is hidden, and lit controls and the history's marks
// are hidden and shown many times a second. Neither is drawn nor found by position.
void Canvas::set_hidden(ItemId id, bool hidden) {
    if (CanvasItem* item = find(id)) {
        item->graphics().setOpacity(hidden ? 0.0 : 1.0);
    }
}

bool Canvas::is_hidden(ItemId id) const {
    const CanvasItem* item = find(id);
    // The exact comparison works because set_hidden() writes only 0.0 or 1.0. An unknown id counts
    // as not hidden.
    return item != nullptr && item->graphics().opacity() == 0.0;
}

void Canvas::move(ItemId id, double dx, double dy) {
    if (CanvasItem* item = find(id)) {
        // Shifts the stored coordinates and the graphics position together without calling
        // apply(), so a move, unlike set_coords(), does not end the item's caching.
        item->move_by({dx, dy});
    }
}

void Canvas::move(const QString& tag, double dx, double dy) {
    for_each_tagged(tag, [&](CanvasItem& item) { item.move_by({dx, dy}); });
}

void Canvas::set_coords(ItemId id, const std::vector<QPointF>& points) {
    // A list with too few points for the item, or an empty one, leaves it unchanged; points beyond
    // those it needs are dropped.
    if (CanvasItem* item = find(id)) item->set_coords(points);
}

void Canvas::set_coords(ItemId id, double x1, double y1, double x2, double y2) {
    set_coords(id, std::vector<QPointF>{{x1, y1}, {x2, y2}});
}

void Canvas::set_coords(ItemId id, double x, double y) {
    set_coords(id, std::vector<QPointF>{{x, y}});
}

std::vector<QPointF> Canvas::coords(ItemId id) const {
    const CanvasItem* item = find(id);
    return item != nullptr ? item->coords() : std::vector<QPointF>{};
}

QRectF Canvas::bbox(ItemId id) const {
    const CanvasItem* item = find(id);
    if (item == nullptr || is_hidden(id)) return {};
    // Scene coordinates equal canvas coordinates here, as the view is neither scrolled nor scaled.
    // For a text this is the laid-out box, without the margin its boundingRect() adds for
    // painting.
    return item->extent();
}

// --- configuring -------------------------------------------------------------------------------

void Canvas::set_fill(ItemId id, const QColor& fill) {
    // On shapes, polygons and lines this rebuilds the item, which from then on is painted directly
    // instead of from a cached picture, even if the colour is the same as before.
    if (CanvasItem* item = find(id)) item->set_fill(fill);
}

void Canvas::set_outline(ItemId id, const QColor& outline) {
    if (CanvasItem* item = find(id)) item->set_outline(outline);
}

void Canvas::set_style(ItemId id, const Style& style) {
    if (CanvasItem* item = find(id)) item->set_style(style);
}

void Canvas::set_text(ItemId id, const QString& text) {
    // A text equal to the current one returns early in TextItem, so repeating it costs no new
    // layout.
    if (CanvasItem* item = find(id)) item->set_text(text);
}

QString Canvas::text(ItemId id) const {
    const CanvasItem* item = find(id);
    return item != nullptr ? item->text() : QString();
}

void Canvas::set_text_style(ItemId id, const TextStyle& style) {
    if (CanvasItem* item = find(id)) item->set_text_style(style);
}

void Canvas::set_image(ItemId id, const QPixmap& pixmap) {
    // The anchor point stays put when the size changes: a centred 40 x 20 picture starts at offset
    // (-20, -10), and a 60 x 20 one replacing it at (-30, -10).
    if (CanvasItem* item = find(id)) item->set_image(pixmap);
}

// --- stacking ----------------------------------------------------------------------------------

void Canvas::raise_item(ItemId id) {
    if (CanvasItem* item = find(id)) {
        // No other item is renumbered. With three items at z 1, 2 and 3, raising the first gives
        // it 4, and the next item created gets 5.
        item->graphics().setZValue(take_top_z());
    }
}

void Canvas::lower_item(ItemId id) {
    if (CanvasItem* item = find(id)) {
        // Counts down from 0, below the heights add() hands out: the first lowered item gets -1,
        // the next one -2 and so lies beneath it.
        item->graphics().setZValue(take_bottom_z());
    }
}

// --- deleting ----------------------------------------------------------------------------------

void Canvas::remove(ItemId id) {
    items_.erase(id);
}

void Canvas::delete_item(ItemId id) {
    remove(id);
}

void Canvas::delete_withtag(const QString& tag) {
    std::erase_if(items_, [&](const auto& entry) { return entry.second->tags().contains(tag); });
}

void Canvas::delete_all() {
    items_.clear();
    // The heights can start over only because no item is left to compare with. next_id_ keeps
    // counting so that old ids stay unknown.
    top_z_ = 0.0;
    bottom_z_ = 0.0;
}

// --- finding -----------------------------------------------------------------------------------

namespace {
std::vector<ItemId> ids_of(const QList<QGraphicsItem*>& graphics) {
    std::vector<ItemId> ids;
    ids.reserve(static_cast<std::size_t>(graphics.size()));
    for (const QGraphicsItem* g : graphics) {
        // Keeps the order of the list it is given. Graphics without an id would yield 0, which
        // add() never hands out.
        ids.push_back(g->data(0).toInt());
    }
    return ids;
}
}  // namespace

std::vector<ItemId> Canvas::find_overlapping(double x1, double y1, double x2, double y2) const {
    // The corners may come in any order: (10, 8) and (4, 2) give the 6 x 6 area starting at (4,
    // 2).
    const QRectF area = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    // A zero-sized area still hits what lies under its point.
    const QRectF probe = area.isEmpty() ? area.adjusted(-0.01, -0.01, 0.01, 0.01) : area;
    // Tests the item's shape and not its bounding box, so the empty corners of an oval's box are
    // not hit.
    return ids_of(scene_->items(probe, Qt::IntersectsItemShape, Qt::AscendingOrder));
}

std::vector<ItemId> Canvas::all_items() const {
    // Pairs compare by z first, so the plain sort below yields the stacking order, with the id
    // deciding between equal heights.
    std::vector<std::pair<qreal, ItemId>> stack;
    stack.reserve(items_.size());
    for (const auto& [id, item] : items_) {
        stack.emplace_back(item->graphics().zValue(), id);
    }
    std::sort(stack.begin(), stack.end());
    std::vector<ItemId> ids;
    ids.reserve(stack.size());
    for (const auto& entry : stack) {
        ids.push_back(entry.second);
    }
    return ids;
}

// --- mouse -------------------------------------------------------------------------------------

namespace {
// Hands a left-button event to its hook; without a hook (or for other buttons) the event is
// left unaccepted, so Qt passes it on to the parent widget.
void dispatch(QMouseEvent* event, bool left_button, const std::function<void(const PointerEvent&)>& hook) {
    if (left_button && hook) {
        hook(PointerEvent{event->position(), event->globalPosition()});
        event->accept();
    } else {
        event->ignore();
    }
}
}  // namespace

void Canvas::mousePressEvent(QMouseEvent* event) {
    dispatch(event, event->button() == Qt::LeftButton, on_press);
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second quick click is a press like any other.
    mousePressEvent(event);
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    // A move event reports no button of its own in button(), so the held buttons are checked
    // instead.
    dispatch(event, (event->buttons() & Qt::LeftButton) != 0, on_motion);
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    // On release, buttons() no longer contains the button that was let go; button() names it.
    dispatch(event, event->button() == Qt::LeftButton, on_release);
}

void Canvas::wheelEvent(QWheelEvent* event) {
    // Needs no mouse button, so it does not go through dispatch(). A purely sideways scroll still
    // calls the hook, with a delta of 0.
    if (on_wheel) {
        on_wheel(event->angleDelta().y(), PointerEvent{event->position(), event->globalPosition()});
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace zorodiv
