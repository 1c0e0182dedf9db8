#include "ui/canvas.h"

#include "ui/styles.h"

#include <QBitmap>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zorodiv {

namespace {

enum class Kind { Rectangle, Oval, Polygon, Line, Text, Image };

// Offset of a w x h box's top-left corner from its anchor point.
QPointF anchor_offset(Anchor anchor, qreal w, qreal h) {
    switch (anchor) {
        case Anchor::Center:
            return {-w / 2, -h / 2};
        case Anchor::N:
            return {-w / 2, 0};
        case Anchor::NE:
            return {-w, 0};
        case Anchor::E:
            return {-w, -h / 2};
        case Anchor::SE:
            return {-w, -h};
        case Anchor::S:
            return {-w / 2, -h};
        case Anchor::SW:
            return {0, -h};
        case Anchor::W:
            return {0, -h / 2};
        case Anchor::NW:
            return {0, 0};
    }
    return {0, 0};
}

// The fill brush; stippled fills paint through a 1-bit pattern, the other pixels stay clear.
QBrush fill_brush(const QColor& fill, Stipple stipple) {
    if (!fill.isValid()) {
        return Qt::NoBrush;
    }
    switch (stipple) {
        case Stipple::None:
            return QBrush(fill);
        case Stipple::Gray50:
            return QBrush(fill, Qt::Dense4Pattern);
        case Stipple::Gray25: {
            // One pixel in four, staggered from row to row: x...  ..x.  x...  ..x.
            static const uchar bits[] = {0x01, 0x04, 0x01, 0x04};
            return QBrush(fill, QBitmap::fromData(QSize(4, 4), bits, QImage::Format_MonoLSB));
        }
    }
    return QBrush(fill);
}

QPen outline_pen(const QColor& color, double width, const std::vector<double>& dash) {
    if (!color.isValid() || width <= 0.0) {
        return Qt::NoPen;
    }
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (!dash.empty()) {
        // Qt measures dashes in pen widths, the canvas in pixels.
        QList<qreal> pattern;
        const double unit = std::max(1.0, width);
        for (double d : dash) {
            pattern.append(std::max(d, 0.1) / unit);
        }
        if (pattern.size() % 2 != 0) {
            pattern.append(pattern);  // Qt needs on/off pairs
        }
        pen.setDashPattern(pattern);
    }
    return pen;
}

// A closed curve where each vertex is the control point of a quadratic Bezier arc running
// from the midpoint of the edge before it to the midpoint of the edge after it.
QPainterPath smoothed_polygon(const std::vector<QPointF>& points, int steps) {
    QPainterPath path;
    const std::size_t n = points.size();
    steps = std::max(1, steps);
    const auto mid = [](QPointF a, QPointF b) { return (a + b) / 2.0; };
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF control = points[i];
        const QPointF start = mid(points[(i + n - 1) % n], control);
        const QPointF end = mid(control, points[(i + 1) % n]);
        if (i == 0) {
            path.moveTo(start);
        }
        for (int k = 1; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            const double u = 1.0 - t;
            path.lineTo(start * (u * u) + control * (2 * u * t) + end * (t * t));
        }
    }
    path.closeSubpath();
    return path;
}

QPainterPath polyline(const std::vector<QPointF>& points, QPointF shift, bool closed) {
    QPainterPath path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            path.moveTo(points[i] + shift);
        } else {
            path.lineTo(points[i] + shift);
        }
    }
    if (closed && points.size() > 2) {
        path.closeSubpath();
    }
    return path;
}

QRectF box_of(const std::vector<QPointF>& coords) {
    if (coords.size() < 2) {
        return {};
    }
    return QRectF(coords[0], coords[1]).normalized();
}

// A text laid out in lines, anchored at the item's position and drawn unrotated in item
// coordinates; the item's rotation turns it about the anchor point.
class TextGraphics : public QGraphicsItem {
public:
    void set(const QString& text, const TextStyle& style) {
        prepareGeometryChange();
        style_ = style;
        font_ = QFont(style.family);
        font_.setPointSize(std::max(1, style.point_size));
        font_.setBold(style.bold);
        const QFontMetricsF metrics(font_);
        lines_.clear();
        const QStringList paragraphs = text.split(QLatin1Char('\n'));
        for (const QString& paragraph : paragraphs) {
            if (style.wrap_width <= 0.0 || paragraph.isEmpty()) {
                lines_.push_back(paragraph);
                continue;
            }
            QTextLayout layout(paragraph, font_);
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(style.wrap_width);
                lines_.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
            }
            layout.endLayout();
        }
        line_height_ = metrics.height();
        ascent_ = metrics.ascent();
        widths_.clear();
        qreal w = 0.0;
        for (const QString& line : lines_) {
            widths_.push_back(metrics.horizontalAdvance(line));
            w = std::max(w, widths_.back());
        }
        const qreal h = line_height_ * static_cast<qreal>(lines_.size());
        rect_ = QRectF(anchor_offset(style.anchor, w, h), QSizeF(w, h));
        setRotation(-style.angle);  // Qt turns clockwise on screen; the canvas counter-clockwise
        update();
    }

    void set_color(const QColor& color) {
        style_.fill = color;
        update();
    }

    const TextStyle& style() const { return style_; }
    QRectF layout_rect() const { return rect_; }

    QRectF boundingRect() const override { return rect_.adjusted(-2, -2, 2, 2); }
    QPainterPath shape() const override {
        QPainterPath path;
        path.addRect(rect_);
        return path;
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->setFont(font_);
        painter->setPen(style_.fill);
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            qreal x = rect_.left();
            if (style_.justify == Justify::Center) {
                x += (rect_.width() - widths_[i]) / 2;
            } else if (style_.justify == Justify::Right) {
                x += rect_.width() - widths_[i];
            }
            const qreal baseline = rect_.top() + line_height_ * static_cast<qreal>(i) + ascent_;
            painter->drawText(QPointF(x, baseline), lines_[i]);
        }
    }

private:
    TextStyle style_;
    QFont font_;
    std::vector<QString> lines_;
    std::vector<qreal> widths_;
    qreal line_height_ = 0.0;
    qreal ascent_ = 0.0;
    QRectF rect_;
};

}  // namespace

struct Canvas::Item {
    Kind kind;
    QGraphicsItem* graphics = nullptr;  // owned; deleting it takes it off the scene
    std::vector<QPointF> coords;
    QStringList tags;
    Style style;
    LineStyle line;
    QString text;
    bool smooth = false;
    int spline_steps = 12;
    Anchor anchor = Anchor::Center;

    Item(Kind k, QGraphicsItem* g, std::vector<QPointF> c) : kind(k), graphics(g), coords(std::move(c)) {}
    ~Item() { delete graphics; }
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
};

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
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setInteractive(false);
    setFocusPolicy(Qt::NoFocus);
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
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void Canvas::set_size(int w, int h) {
    w = std::max(0, w);
    h = std::max(0, h);
    if (resizable_) {
        setMinimumSize(std::min(minimumWidth(), w), std::min(minimumHeight(), h));
        resize(w, h);
    } else {
        setFixedSize(w, h);
    }
    update_scene_rect(w, h);
    updateGeometry();
}

void Canvas::set_resizable(bool resizable, int min_w, int min_h) {
    resizable_ = resizable;
    if (resizable) {
        setMinimumSize(std::max(0, min_w), std::max(0, min_h));
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFixedSize(size_);
    }
    updateGeometry();
}

int Canvas::width() const {
    return size_.width();
}
int Canvas::height() const {
    return size_.height();
}

QSize Canvas::sizeHint() const {
    return size_;
}

void Canvas::set_background(const QColor& color) {
    background_ = color;
    viewport()->update();
}

void Canvas::drawBackground(QPainter* painter, const QRectF& rect) {
    if (background_.isValid() && background_ != QColor(palette::TRANSPARENT_COLOR)) {
        painter->fillRect(rect, background_);
    }
}

void Canvas::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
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
    QImage image(std::max(1, size_.width()), std::max(1, size_.height()),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Paints through the view itself, exactly as on screen (background, clipping, stacking).
    QWidget::render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// --- items -------------------------------------------------------------------------------------

Canvas::Item* Canvas::find(ItemId id) {
    const auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second.get();
}

const Canvas::Item* Canvas::find(ItemId id) const {
    const auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second.get();
}

ItemId Canvas::add(std::unique_ptr<Item> item) {
    const ItemId id = next_id_++;
    item->graphics->setData(0, id);
    item->graphics->setZValue(take_top_z());
    apply(*item);
    scene_->addItem(item->graphics);
    items_.emplace(id, std::move(item));
    return id;
}

// (Re)builds an item's geometry and paint from its coordinates and options, at its origin.
void Canvas::apply(Item& item) {
    switch (item.kind) {
        case Kind::Rectangle:
        case Kind::Oval: {
            const Style& s = item.style;
            const QPen pen = outline_pen(s.outline, s.outline_width, s.dash);
            // The outline is drawn inside the box, so the item covers exactly its coordinates.
            const qreal inset = pen.style() == Qt::NoPen ? 0.0 : s.outline_width / 2;
            QRectF rect = box_of(item.coords);
            rect.adjust(inset, inset, -inset, -inset);
            if (rect.width() < 0) rect.setWidth(0);
            if (rect.height() < 0) rect.setHeight(0);
            auto* shape = static_cast<QAbstractGraphicsShapeItem*>(item.graphics);
            shape->setPen(pen);
            shape->setBrush(fill_brush(s.fill, s.stipple));
            if (item.kind == Kind::Rectangle) {
                static_cast<QGraphicsRectItem*>(shape)->setRect(rect);
            } else {
                static_cast<QGraphicsEllipseItem*>(shape)->setRect(rect);
            }
            item.graphics->setPos(0, 0);
            break;
        }
        case Kind::Polygon: {
            auto* path = static_cast<QGraphicsPathItem*>(item.graphics);
            const Style& s = item.style;
            QPen pen = outline_pen(s.outline, s.outline_width, s.dash);
            pen.setJoinStyle(Qt::RoundJoin);
            path->setPen(pen);
            path->setBrush(fill_brush(s.fill, s.stipple));
            path->setPath(item.smooth && item.coords.size() > 2
                              ? smoothed_polygon(item.coords, item.spline_steps)
                              : polyline(item.coords, {}, true));
            item.graphics->setPos(0, 0);
            break;
        }
        case Kind::Line: {
            auto* path = static_cast<QGraphicsPathItem*>(item.graphics);
            QPen pen = outline_pen(item.line.color, item.line.width, item.line.dash);
            pen.setJoinStyle(Qt::RoundJoin);
            path->setPen(pen);
            path->setBrush(Qt::NoBrush);
            // Odd whole-pixel widths sit on pixel centres so that straight lines stay crisp.
            const bool odd = std::fmod(std::round(item.line.width), 2.0) == 1.0;
            path->setPath(polyline(item.coords, odd ? QPointF(0.5, 0.5) : QPointF(), false));
            item.graphics->setPos(0, 0);
            break;
        }
        case Kind::Text: {
            auto* text = static_cast<TextGraphics*>(item.graphics);
            text->setPos(item.coords.at(0));
            break;
        }
        case Kind::Image: {
            auto* image = static_cast<QGraphicsPixmapItem*>(item.graphics);
            const QPixmap pixmap = image->pixmap();
            image->setOffset(anchor_offset(item.anchor, pixmap.width(), pixmap.height()));
            image->setPos(item.coords.at(0));
            break;
        }
    }
}

ItemId Canvas::create_rectangle(double x1, double y1, double x2, double y2, const Style& style) {
    auto item = std::make_unique<Item>(Kind::Rectangle, new QGraphicsRectItem,
                                       std::vector<QPointF>{{x1, y1}, {x2, y2}});
    item->style = style;
    return add(std::move(item));
}

ItemId Canvas::create_oval(double x1, double y1, double x2, double y2, const Style& style) {
    auto item = std::make_unique<Item>(Kind::Oval, new QGraphicsEllipseItem,
                                       std::vector<QPointF>{{x1, y1}, {x2, y2}});
    item->style = style;
    return add(std::move(item));
}

ItemId Canvas::create_polygon(const std::vector<QPointF>& points, const Style& style, bool smooth,
                              int spline_steps) {
    auto item = std::make_unique<Item>(Kind::Polygon, new QGraphicsPathItem, points);
    item->style = style;
    item->smooth = smooth;
    item->spline_steps = spline_steps;
    return add(std::move(item));
}

ItemId Canvas::create_line(const std::vector<QPointF>& points, const LineStyle& style) {
    auto item = std::make_unique<Item>(Kind::Line, new QGraphicsPathItem, points);
    item->line = style;
    return add(std::move(item));
}

ItemId Canvas::create_line(double x1, double y1, double x2, double y2, const LineStyle& style) {
    return create_line(std::vector<QPointF>{{x1, y1}, {x2, y2}}, style);
}

ItemId Canvas::create_text(double x, double y, const QString& text, const TextStyle& style) {
    auto* graphics = new TextGraphics;
    graphics->set(text, style);
    auto item = std::make_unique<Item>(Kind::Text, graphics, std::vector<QPointF>{{x, y}});
    item->text = text;
    return add(std::move(item));
}

ItemId Canvas::create_image(double x, double y, const QPixmap& pixmap, Anchor anchor) {
    auto* graphics = new QGraphicsPixmapItem(pixmap);
    // Hit tests use the picture's box; a per-pixel mask would be computed from the pixels.
    graphics->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    auto item = std::make_unique<Item>(Kind::Image, graphics, std::vector<QPointF>{{x, y}});
    item->anchor = anchor;
    return add(std::move(item));
}

// --- tags --------------------------------------------------------------------------------------

void Canvas::add_tag(ItemId id, const QString& tag) {
    if (Item* item = find(id); item != nullptr && !item->tags.contains(tag)) {
        item->tags.append(tag);
    }
}

QStringList Canvas::tags(ItemId id) const {
    const Item* item = find(id);
    return item != nullptr ? item->tags : QStringList{};
}

bool Canvas::has_tag(ItemId id, const QString& tag) const {
    const Item* item = find(id);
    return item != nullptr && item->tags.contains(tag);
}

std::vector<ItemId> Canvas::find_withtag(const QString& tag) const {
    std::vector<ItemId> found;
    for (ItemId id : all_items()) {
        if (has_tag(id, tag)) {
            found.push_back(id);
        }
    }
    return found;
}

template <class Fn>
void Canvas::for_each_tagged(const QString& tag, Fn&& fn) {
    for (auto& [id, item] : items_) {
        if (item->tags.contains(tag)) {
            fn(*item);
        }
    }
}

// --- state -------------------------------------------------------------------------------------

bool Canvas::exists(ItemId id) const {
    return find(id) != nullptr;
}

void Canvas::set_hidden(ItemId id, bool hidden) {
    if (Item* item = find(id)) {
        item->graphics->setVisible(!hidden);
    }
}

bool Canvas::is_hidden(ItemId id) const {
    const Item* item = find(id);
    return item != nullptr && !item->graphics->isVisible();
}

namespace {
void shift(std::vector<QPointF>& points, QPointF by) {
    for (QPointF& p : points) {
        p += by;
    }
}
}  // namespace

void Canvas::move(ItemId id, double dx, double dy) {
    if (Item* item = find(id)) {
        shift(item->coords, {dx, dy});
        item->graphics->moveBy(dx, dy);
    }
}

void Canvas::move(const QString& tag, double dx, double dy) {
    for_each_tagged(tag, [&](Item& item) {
        shift(item.coords, {dx, dy});
        item.graphics->moveBy(dx, dy);
    });
}

void Canvas::set_coords(ItemId id, const std::vector<QPointF>& points) {
    Item* item = find(id);
    if (item == nullptr) {
        return;
    }
    const std::size_t needed = item->kind == Kind::Text || item->kind == Kind::Image       ? 1
                               : item->kind == Kind::Rectangle || item->kind == Kind::Oval ? 2
                                                                                           : 0;
    if (points.size() < std::max<std::size_t>(needed, 1)) {
        return;
    }
    item->coords.assign(points.begin(),
                        needed > 0 ? points.begin() + static_cast<long>(needed) : points.end());
    apply(*item);
}

void Canvas::set_coords(ItemId id, double x1, double y1, double x2, double y2) {
    set_coords(id, std::vector<QPointF>{{x1, y1}, {x2, y2}});
}

void Canvas::set_coords(ItemId id, double x, double y) {
    set_coords(id, std::vector<QPointF>{{x, y}});
}

std::vector<QPointF> Canvas::coords(ItemId id) const {
    const Item* item = find(id);
    return item != nullptr ? item->coords : std::vector<QPointF>{};
}

QRectF Canvas::bbox(ItemId id) const {
    const Item* item = find(id);
    if (item == nullptr || !item->graphics->isVisible()) {
        return {};
    }
    if (item->kind == Kind::Text) {
        const auto* text = static_cast<const TextGraphics*>(item->graphics);
        return text->mapRectToScene(text->layout_rect());
    }
    return item->graphics->sceneBoundingRect();
}

// --- configuring -------------------------------------------------------------------------------

void Canvas::set_fill(ItemId id, const QColor& fill) {
    Item* item = find(id);
    if (item == nullptr) {
        return;
    }
    switch (item->kind) {
        case Kind::Text:
            static_cast<TextGraphics*>(item->graphics)->set_color(fill);
            return;
        case Kind::Line:
            item->line.color = fill;
            break;
        case Kind::Image:
            return;
        default:
            item->style.fill = fill;
            break;
    }
    apply(*item);
}

void Canvas::set_outline(ItemId id, const QColor& outline) {
    Item* item = find(id);
    if (item == nullptr || item->kind == Kind::Text || item->kind == Kind::Image ||
        item->kind == Kind::Line) {
        return;
    }
    item->style.outline = outline;
    apply(*item);
}

void Canvas::set_style(ItemId id, const Style& style) {
    Item* item = find(id);
    if (item == nullptr || item->kind == Kind::Text || item->kind == Kind::Image ||
        item->kind == Kind::Line) {
        return;
    }
    item->style = style;
    apply(*item);
}

void Canvas::set_text(ItemId id, const QString& text) {
    Item* item = find(id);
    if (item == nullptr || item->kind != Kind::Text || item->text == text) {
        return;
    }
    item->text = text;
    auto* graphics = static_cast<TextGraphics*>(item->graphics);
    graphics->set(text, graphics->style());
}

QString Canvas::text(ItemId id) const {
    const Item* item = find(id);
    return item != nullptr ? item->text : QString();
}

void Canvas::set_text_style(ItemId id, const TextStyle& style) {
    Item* item = find(id);
    if (item == nullptr || item->kind != Kind::Text) {
        return;
    }
    static_cast<TextGraphics*>(item->graphics)->set(item->text, style);
}

void Canvas::set_image(ItemId id, const QPixmap& pixmap) {
    Item* item = find(id);
    if (item == nullptr || item->kind != Kind::Image) {
        return;
    }
    static_cast<QGraphicsPixmapItem*>(item->graphics)->setPixmap(pixmap);
    apply(*item);
}

// --- stacking ----------------------------------------------------------------------------------

void Canvas::raise_item(ItemId id) {
    if (Item* item = find(id)) {
        item->graphics->setZValue(take_top_z());
    }
}

void Canvas::lower_item(ItemId id) {
    if (Item* item = find(id)) {
        item->graphics->setZValue(take_bottom_z());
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
    std::erase_if(items_, [&](const auto& entry) { return entry.second->tags.contains(tag); });
}

void Canvas::delete_all() {
    items_.clear();
    top_z_ = 0.0;
    bottom_z_ = 0.0;
}

// --- finding -----------------------------------------------------------------------------------

namespace {
std::vector<ItemId> ids_of(const QList<QGraphicsItem*>& graphics) {
    std::vector<ItemId> ids;
    ids.reserve(static_cast<std::size_t>(graphics.size()));
    for (const QGraphicsItem* g : graphics) {
        ids.push_back(g->data(0).toInt());
    }
    return ids;
}
}  // namespace

std::vector<ItemId> Canvas::find_overlapping(double x1, double y1, double x2, double y2) const {
    const QRectF area = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    // A zero-sized area still hits what lies under its point.
    const QRectF probe = area.isEmpty() ? area.adjusted(-0.01, -0.01, 0.01, 0.01) : area;
    return ids_of(scene_->items(probe, Qt::IntersectsItemShape, Qt::AscendingOrder));
}

std::vector<ItemId> Canvas::all_items() const {
    std::vector<std::pair<qreal, ItemId>> stack;
    stack.reserve(items_.size());
    for (const auto& [id, item] : items_) {
        stack.emplace_back(item->graphics->zValue(), id);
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
    dispatch(event, (event->buttons() & Qt::LeftButton) != 0, on_motion);
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    dispatch(event, event->button() == Qt::LeftButton, on_release);
}

void Canvas::wheelEvent(QWheelEvent* event) {
    if (on_wheel) {
        on_wheel(event->angleDelta().y(), PointerEvent{event->position(), event->globalPosition()});
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace zorodiv
