#pragma once
// The item kinds of a Canvas: rectangles and ovals, polygons, lines, texts and pictures. Each
// keeps the coordinates it was created with and its options, and (re)builds its Qt graphics
// item from them; the Canvas gives them ids, tags and stacking.
#include "ui/theme.h"

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

class QGraphicsItem;

namespace zorodiv {

// Item ids start at 1; 0 never names an item.
using ItemId = int;

// Where a text or picture sits relative to its point (compass directions, like Tk).
enum class Anchor { Center, N, NE, E, SE, S, SW, W, NW };

// Fill stipple: unpainted pixels show what lies beneath.
enum class Stipple {
    None,
    Gray25,  // one pixel in four painted (regular dot pattern)
    Gray50,  // every other pixel painted (checkerboard)
};

enum class Justify { Left, Center, Right };

// Fill and outline of rectangles, ovals and polygons. An invalid QColor (the default) means
// "none": no fill, or no outline at all. The outline is drawn inside the item's box.
struct Style {
    QColor fill{};
    QColor outline{};
    double outline_width = 1.0;
    Stipple stipple = Stipple::None;  // applies to the fill
    std::vector<double> dash{};       // outline dash pattern in pixels (on, off, ...); empty = solid
};

// Stroke of lines.
struct LineStyle {
    QColor color = Qt::black;
    double width = 1.0;
    std::vector<double> dash{};  // in pixels; empty = solid
};

// Text: font family and size in points, colour, anchor, rotation (degrees counter-clockwise
// about the anchor point), justification of the lines of a multi-line text and the width at
// which it wraps (0 = no wrapping; lines break only at '\n').
struct TextStyle {
    QString family = QString::fromLatin1(theme::UI_FAMILY);
    int point_size = 10;
    bool bold = false;
    QColor fill = Qt::black;
    Anchor anchor = Anchor::Center;
    double angle = 0.0;
    Justify justify = Justify::Left;
    double wrap_width = 0.0;
};

// Mouse position in canvas coordinates and on the screen.
struct PointerEvent {
    QPointF pos{};
    QPointF global_pos{};
};

class CanvasItem {
public:
    virtual ~CanvasItem();
    CanvasItem(const CanvasItem&) = delete;
    CanvasItem& operator=(const CanvasItem&) = delete;

    QGraphicsItem& graphics() { return *graphics_; }
    const QGraphicsItem& graphics() const { return *graphics_; }
    const std::vector<QPointF>& coords() const { return coords_; }
    QStringList& tags() { return tags_; }
    const QStringList& tags() const { return tags_; }

    // Moves the item without rebuilding it.
    void move_by(QPointF by);
    // Replaces the coordinates (as many as the kind takes; fewer are refused) and rebuilds.
    void set_coords(const std::vector<QPointF>& points);
    // The drawn extent in canvas coordinates.
    virtual QRectF extent() const;

    // Options; each kind ignores those that do not apply to it.
    virtual void set_fill(const QColor&) {}
    virtual void set_outline(const QColor&) {}
    virtual void set_style(const Style&) {}
    virtual void set_text(const QString&) {}
    virtual QString text() const { return {}; }
    virtual void set_text_style(const TextStyle&) {}
    virtual void set_image(const QPixmap&) {}

    // Builds the graphics item's geometry and paint from the coordinates and options.
    virtual void apply() = 0;

protected:
    CanvasItem(QGraphicsItem* graphics, std::vector<QPointF> coords);
    // How many coordinates the kind takes; 0: any number (polygons and lines).
    virtual std::size_t coord_count() const { return 0; }

    QGraphicsItem* graphics_;  // owned; deleting it takes it off the scene
    std::vector<QPointF> coords_;
    QStringList tags_;
};

// A rectangle or an oval between two corners; the outline is drawn inside the box.
class ShapeItem : public CanvasItem {
public:
    enum class Form { Rectangle, Oval };
    ShapeItem(Form form, QPointF a, QPointF b, const Style& style);
    void set_fill(const QColor& fill) override;
    void set_outline(const QColor& outline) override;
    void set_style(const Style& style) override;
    void apply() override;

private:
    std::size_t coord_count() const override { return 2; }
    Form form_;
    Style style_;
};

// A closed polygon, optionally smoothed into quadratic arcs.
class PolygonItem : public CanvasItem {
public:
    PolygonItem(const std::vector<QPointF>& points, const Style& style, bool smooth, int spline_steps);
    void set_fill(const QColor& fill) override;
    void set_outline(const QColor& outline) override;
    void set_style(const Style& style) override;
    void apply() override;

private:
    Style style_;
    bool smooth_;
    int spline_steps_;
};

// An open polyline.
class LineItem : public CanvasItem {
public:
    LineItem(const std::vector<QPointF>& points, const LineStyle& style);
    void set_fill(const QColor& colour) override;
    void apply() override;

private:
    LineStyle style_;
};

class TextGraphics;

// A text laid out in lines around its anchor point, optionally rotated and wrapped.
class TextItem : public CanvasItem {
public:
    TextItem(QPointF at, const QString& text, const TextStyle& style);
    QRectF extent() const override;
    void set_fill(const QColor& colour) override;
    void set_text(const QString& text) override;
    QString text() const override { return text_; }
    void set_text_style(const TextStyle& style) override;
    void apply() override;

private:
    std::size_t coord_count() const override { return 1; }
    TextGraphics& text_graphics();
    QString text_;
};

// A picture anchored at its point.
class ImageItem : public CanvasItem {
public:
    ImageItem(QPointF at, const QPixmap& pixmap, Anchor anchor);
    void set_image(const QPixmap& pixmap) override;
    void apply() override;

private:
    std::size_t coord_count() const override { return 1; }
    Anchor anchor_;
};

}  // namespace zorodiv
