#pragma once
// Canvas: the one drawing surface of every window (overlay, boot screens, hotspot editor,
// trainer panels, installer bar). It speaks the item vocabulary the program draws in:
// rectangles, ovals, polygons, lines, texts and pictures with integer ids and string tags,
// stacked in creation order, shown or hidden, moved and restyled in place.
#include "ui/canvas_items.h"
#include "ui/palette.h"

#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QGraphicsItem;
class QGraphicsScene;

namespace zorodiv {

class Canvas : public QGraphicsView {
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // --- size and background ----------------------------------------------------------------
    // Fixes the widget to w x h pixels; the drawing area is (0, 0)..(w, h), items outside it
    // are clipped. Never scrolls.
    void set_size(int w, int h);
    // Lets a layout make the canvas larger than (or, down to the minimum, smaller than) the size
    // given by set_size; the drawing area then follows the widget and on_resize is called.
    void set_resizable(bool resizable, int min_w = 0, int min_h = 0);
    // The drawing area's size (the widget's own size is QWidget::width() and height()).
    int drawing_width() const;
    int drawing_height() const;
    // palette::TRANSPARENT_COLOR paints nothing (fully transparent); any other colour is painted.
    void set_background(const QColor& color);
    QColor background() const { return background_; }

    // --- creating items (each returns the new item's id, on top of the stack) ---------------
    ItemId create_rectangle(double x1, double y1, double x2, double y2, const Style& style);
    ItemId create_oval(double x1, double y1, double x2, double y2, const Style& style);
    // A closed polygon. When smooth, every vertex becomes the control point of a quadratic
    // Bezier arc from the midpoint of the edge before it to the midpoint of the edge after it,
    // drawn as spline_steps straight pieces.
    ItemId create_polygon(const std::vector<QPointF>& points, const Style& style, bool smooth = false,
                          int spline_steps = 12);
    // An open polyline through the points.
    ItemId create_line(const std::vector<QPointF>& points, const LineStyle& style);
    ItemId create_line(double x1, double y1, double x2, double y2, const LineStyle& style);
    ItemId create_text(double x, double y, const QString& text, const TextStyle& style);
    ItemId create_image(double x, double y, const QPixmap& pixmap, Anchor anchor = Anchor::Center);
    // An item of a kind of its own, one that keeps its geometry and paints itself.
    ItemId add_item(std::unique_ptr<CanvasItem> item) { return add(std::move(item)); }
    // The item as the kind it was made as, or nullptr (no such item, or another kind).
    template <class Kind>
    Kind* item_as(ItemId id) {
        return dynamic_cast<Kind*>(find(id));
    }

    // --- tags ---------------------------------------------------------------------------------
    void add_tag(ItemId id, const QString& tag);
    QStringList tags(ItemId id) const;
    bool has_tag(ItemId id, const QString& tag) const;
    // Items carrying the tag, bottom of the stack first.
    std::vector<ItemId> find_withtag(const QString& tag) const;

    // --- state --------------------------------------------------------------------------------
    bool exists(ItemId id) const;
    void set_hidden(ItemId id, bool hidden);
    bool is_hidden(ItemId id) const;

    // Moves an item, or every item with the tag, by (dx, dy).
    void move(ItemId id, double dx, double dy);
    void move(const QString& tag, double dx, double dy);
    // Replaces an item's coordinates, in the form it was created with: two corners for
    // rectangles and ovals, the points of polygons and lines, one point for texts and images.
    void set_coords(ItemId id, const std::vector<QPointF>& points);
    void set_coords(ItemId id, double x1, double y1, double x2, double y2);
    void set_coords(ItemId id, double x, double y);
    std::vector<QPointF> coords(ItemId id) const;
    // The item's drawn extent in canvas coordinates (empty when hidden or unknown).
    QRectF bbox(ItemId id) const;

    // --- configuring (ignored for kinds the option does not apply to) ----------------------
    void set_fill(ItemId id, const QColor& fill);        // shapes; text colour; line colour
    void set_outline(ItemId id, const QColor& outline);  // shapes
    void set_style(ItemId id, const Style& style);       // shapes
    void set_text(ItemId id, const QString& text);
    QString text(ItemId id) const;
    void set_text_style(ItemId id, const TextStyle& style);
    void set_image(ItemId id, const QPixmap& pixmap);

    // --- stacking -----------------------------------------------------------------------------
    void raise_item(ItemId id);  // to the top of the stack
    void lower_item(ItemId id);  // to the bottom of the stack

    // --- deleting -----------------------------------------------------------------------------
    void delete_item(ItemId id);
    void delete_withtag(const QString& tag);
    void delete_all();

    // --- finding ------------------------------------------------------------------------------
    // Visible items whose extent overlaps the rectangle, bottom of the stack first.
    std::vector<ItemId> find_overlapping(double x1, double y1, double x2, double y2) const;
    // Every item, bottom of the stack first.
    std::vector<ItemId> all_items() const;
    std::size_t item_count() const { return items_.size(); }

    // What the canvas shows, background included, as an ARGB32 premultiplied image; the
    // colour-key background stays fully transparent.
    QImage snapshot();

    // --- mouse (left button only; events without a hook pass on to the parent widget) ----
    std::function<void(const PointerEvent&)> on_press;
    std::function<void(const PointerEvent&)> on_motion;  // while the left button is held
    std::function<void(const PointerEvent&)> on_release;
    std::function<void(int delta, const PointerEvent&)> on_wheel;  // delta: 120 per notch
    std::function<void(int w, int h)> on_resize;                   // resizable canvases only

    QSize sizeHint() const override;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    CanvasItem* find(ItemId id);
    const CanvasItem* find(ItemId id) const;
    ItemId add(std::unique_ptr<CanvasItem> item);
    template <class Fn>
    void for_each_tagged(const QString& tag, Fn&& fn);
    void update_scene_rect(int w, int h);
    void remove(ItemId id);
    qreal take_top_z() { return top_z_ += 1.0; }
    qreal take_bottom_z() { return bottom_z_ -= 1.0; }

    QGraphicsScene* scene_;
    std::unordered_map<ItemId, std::unique_ptr<CanvasItem>> items_;
    ItemId next_id_ = 1;
    qreal top_z_ = 0.0;     // z of the topmost item; stacking follows z
    qreal bottom_z_ = 0.0;  // z of the lowest item
    // Whether drawBackground fills: any colour but none and the colour key.
    bool paints_background() const;
    QColor background_{Qt::white};
    QSize size_{0, 0};
    bool resizable_ = false;
};

}  // namespace zorodiv
