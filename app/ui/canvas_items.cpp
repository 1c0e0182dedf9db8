#include "ui/canvas_items.h"

#include <QBitmap>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zorodiv {

namespace {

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

QRectF box_of(const std::vector<QPointF>& coords, qreal inset) {
    QRectF rect = QRectF(coords.at(0), coords.at(1)).normalized();
    rect.adjust(inset, inset, -inset, -inset);
    if (rect.width() < 0) rect.setWidth(0);
    if (rect.height() < 0) rect.setHeight(0);
    return rect;
}

// Qt paints every item again on each repaint of its area: text is shaped anew, curves and
// antialiased edges rasterised anew, stippled fills go through the slow pattern path. Most of
// our items never change once made, while their area repaints often (a lit control flips beside
// them, a window moves over them), so they are drawn once into a picture and blitted afterwards.
// An item that is changed after it was made (a moving line, a pulsing colour, a counting text)
// would have its picture drawn again on every change, dearer than painting it directly, so it
// goes back to direct painting for good. Filled rectangles without an outline are never cached:
// filling them directly is cheaper than blending a picture of their whole box, and so is
// painting any large item. An outline is stroked anew in full even when only a sliver of it is
// repainted (a scan line sweeping over a framed box), so outlined rectangles are cached.
// Stippled fills are cached at any size.
constexpr int CHANGED_KEY = 1;  // data(0) holds the item's id

enum class Drawing { Plain, Costly, Stippled };

void cache_drawing(QGraphicsItem& item, Drawing drawing) {
    constexpr qreal MAX_CACHED_AREA = 360.0 * 360.0;
    const bool changed = item.data(CHANGED_KEY).isValid();
    item.setData(CHANGED_KEY, true);
    const QRectF box = item.boundingRect();
    const bool small = box.width() * box.height() <= MAX_CACHED_AREA;
    const bool worth_it = !changed && (drawing == Drawing::Stippled || (drawing == Drawing::Costly && small));
    const auto mode = worth_it ? QGraphicsItem::DeviceCoordinateCache : QGraphicsItem::NoCache;
    // Setting the mode again throws the cached picture away, even when the mode is the same.
    if (item.cacheMode() != mode) item.setCacheMode(mode);
}

}  // namespace

// A text laid out in lines, anchored at the item's position and drawn unrotated in item
// coordinates; the item's rotation turns it about the anchor point.
class TextGraphics : public QGraphicsItem {
public:
    void set(const QString& text, const TextStyle& style) {
        prepareGeometryChange();
        // A counter that changes its text every few passes keeps its font and metrics.
        if (!metrics_ || style.family != style_.family || style.point_size != style_.point_size ||
            style.bold != style_.bold) {
            font_ = QFont(style.family);
            font_.setPointSize(std::max(1, style.point_size));
            font_.setBold(style.bold);
            metrics_.emplace(font_);
        }
        style_ = style;
        const QFontMetricsF& metrics = *metrics_;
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
        cache_drawing(*this, Drawing::Costly);
        update();
    }

    void set_color(const QColor& color) {
        if (color == style_.fill) return;  // a repaint would also redraw the cached picture
        cache_drawing(*this, Drawing::Costly);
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
    std::optional<QFontMetricsF> metrics_;
    std::vector<QString> lines_;
    std::vector<qreal> widths_;
    qreal line_height_ = 0.0;
    qreal ascent_ = 0.0;
    QRectF rect_;
};

// --- CanvasItem ------------------------------------------------------------------------------

CanvasItem::CanvasItem(QGraphicsItem* graphics, std::vector<QPointF> coords)
    : graphics_(graphics), coords_(std::move(coords)) {}

CanvasItem::~CanvasItem() {
    delete graphics_;
}

void CanvasItem::move_by(QPointF by) {
    for (QPointF& p : coords_) p += by;
    graphics_->moveBy(by.x(), by.y());
}

void CanvasItem::set_coords(const std::vector<QPointF>& points) {
    const std::size_t needed = coord_count();
    if (points.size() < std::max<std::size_t>(needed, 1)) return;
    coords_.assign(points.begin(), needed > 0 ? points.begin() + static_cast<long>(needed) : points.end());
    apply();
}

QRectF CanvasItem::extent() const {
    return graphics_->sceneBoundingRect();
}

// --- ShapeItem -------------------------------------------------------------------------------

ShapeItem::ShapeItem(Form form, QPointF a, QPointF b, const Style& style)
    : CanvasItem(form == Form::Rectangle ? static_cast<QGraphicsItem*>(new QGraphicsRectItem)
                                         : new QGraphicsEllipseItem,
                 {a, b}),
      form_(form),
      style_(style) {}

void ShapeItem::set_fill(const QColor& fill) {
    style_.fill = fill;
    apply();
}

void ShapeItem::set_outline(const QColor& outline) {
    style_.outline = outline;
    apply();
}

void ShapeItem::set_style(const Style& style) {
    style_ = style;
    apply();
}

void ShapeItem::apply() {
    const QPen pen = outline_pen(style_.outline, style_.outline_width, style_.dash);
    // The outline is drawn inside the box, so the item covers exactly its coordinates.
    const QRectF rect = box_of(coords_, pen.style() == Qt::NoPen ? 0.0 : style_.outline_width / 2);
    auto* shape = static_cast<QAbstractGraphicsShapeItem*>(graphics_);
    shape->setPen(pen);
    shape->setBrush(fill_brush(style_.fill, style_.stipple));
    if (form_ == Form::Rectangle) {
        static_cast<QGraphicsRectItem*>(shape)->setRect(rect);
    } else {
        static_cast<QGraphicsEllipseItem*>(shape)->setRect(rect);
    }
    graphics_->setPos(0, 0);
    // An outline goes through Qt's stroker, which costs more than blitting its picture.
    cache_drawing(*graphics_, style_.stipple != Stipple::None                  ? Drawing::Stippled
                              : form_ == Form::Oval || pen.style() != Qt::NoPen ? Drawing::Costly
                                                                               : Drawing::Plain);
}

// --- PolygonItem -----------------------------------------------------------------------------

PolygonItem::PolygonItem(const std::vector<QPointF>& points, const Style& style, bool smooth,
                         int spline_steps)
    : CanvasItem(new QGraphicsPathItem, points),
      style_(style),
      smooth_(smooth),
      spline_steps_(spline_steps) {}

void PolygonItem::set_fill(const QColor& fill) {
    style_.fill = fill;
    apply();
}

void PolygonItem::set_outline(const QColor& outline) {
    style_.outline = outline;
    apply();
}

void PolygonItem::set_style(const Style& style) {
    style_ = style;
    apply();
}

void PolygonItem::apply() {
    auto* path = static_cast<QGraphicsPathItem*>(graphics_);
    QPen pen = outline_pen(style_.outline, style_.outline_width, style_.dash);
    pen.setJoinStyle(Qt::RoundJoin);
    path->setPen(pen);
    path->setBrush(fill_brush(style_.fill, style_.stipple));
    path->setPath(smooth_ && coords_.size() > 2 ? smoothed_polygon(coords_, spline_steps_)
                                                : polyline(coords_, {}, true));
    graphics_->setPos(0, 0);
    cache_drawing(*graphics_, style_.stipple != Stipple::None ? Drawing::Stippled : Drawing::Costly);
}

// --- LineItem --------------------------------------------------------------------------------

LineItem::LineItem(const std::vector<QPointF>& points, const LineStyle& style)
    : CanvasItem(new QGraphicsPathItem, points), style_(style) {}

void LineItem::set_fill(const QColor& colour) {
    style_.color = colour;
    apply();
}

void LineItem::apply() {
    auto* path = static_cast<QGraphicsPathItem*>(graphics_);
    QPen pen = outline_pen(style_.color, style_.width, style_.dash);
    pen.setJoinStyle(Qt::RoundJoin);
    path->setPen(pen);
    path->setBrush(Qt::NoBrush);
    // Odd whole-pixel widths sit on pixel centres so that straight lines stay crisp.
    const bool odd = std::fmod(std::round(style_.width), 2.0) == 1.0;
    path->setPath(polyline(coords_, odd ? QPointF(0.5, 0.5) : QPointF(), false));
    graphics_->setPos(0, 0);
    cache_drawing(*graphics_, Drawing::Costly);
}

// --- TextItem --------------------------------------------------------------------------------

TextItem::TextItem(QPointF at, const QString& text, const TextStyle& style)
    : CanvasItem(new TextGraphics, {at}), text_(text) {
    text_graphics().set(text, style);
}

TextGraphics& TextItem::text_graphics() {
    return *static_cast<TextGraphics*>(graphics_);
}

QRectF TextItem::extent() const {
    const auto* text = static_cast<const TextGraphics*>(graphics_);
    return text->mapRectToScene(text->layout_rect());
}

void TextItem::set_fill(const QColor& colour) {
    text_graphics().set_color(colour);
}

void TextItem::set_text(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    text_graphics().set(text, text_graphics().style());
}

void TextItem::set_text_style(const TextStyle& style) {
    text_graphics().set(text_, style);
}

void TextItem::apply() {
    graphics_->setPos(coords_.at(0));
}

// --- ImageItem -------------------------------------------------------------------------------

// A picture drawn at an offset from its position. Unlike QGraphicsPixmapItem, a new picture of
// the same size only repaints: animation frames and the input history's digits change every
// pass, and telling the scene of a geometry change each time (it re-indexes the item) cost more
// than the paint.
class PictureGraphics : public QGraphicsItem {
public:
    explicit PictureGraphics(const QPixmap& pixmap) : pixmap_(pixmap) {}

    const QPixmap& pixmap() const { return pixmap_; }
    void set_pixmap(const QPixmap& pixmap) {
        if (pixmap.deviceIndependentSize() != pixmap_.deviceIndependentSize()) prepareGeometryChange();
        pixmap_ = pixmap;
        update();
    }
    void set_offset(QPointF offset) {
        if (offset == offset_) return;
        prepareGeometryChange();
        offset_ = offset;
    }

    QRectF boundingRect() const override { return {offset_, pixmap_.deviceIndependentSize()}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->drawPixmap(offset_, pixmap_);
    }

private:
    QPixmap pixmap_;
    QPointF offset_;
};

ImageItem::ImageItem(QPointF at, const QPixmap& pixmap, Anchor anchor)
    : CanvasItem(new PictureGraphics(pixmap), {at}), anchor_(anchor) {}

void ImageItem::set_image(const QPixmap& pixmap) {
    static_cast<PictureGraphics*>(graphics_)->set_pixmap(pixmap);
    apply();
}

void ImageItem::apply() {
    auto* picture = static_cast<PictureGraphics*>(graphics_);
    const QSizeF size = picture->pixmap().deviceIndependentSize();
    picture->set_offset(anchor_offset(anchor_, size.width(), size.height()));
    picture->setPos(coords_.at(0));
}

}  // namespace zorodiv
