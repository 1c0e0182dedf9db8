// Drawing helpers shared by every picture the painter makes: soft shadows and glows,
// shaded bodies, round and pill buttons, d-pad crosses, text and file output.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace painter {

// A blank ARGB32 (premultiplied) canvas, fully transparent.
QImage transparent_canvas(int width, int height);

// Blurs a premultiplied ARGB image in place with three box passes (close to a Gaussian
// of the given radius). Radius 0 leaves the image unchanged.
void blur(QImage& image, int radius);

// A soft shadow or glow of `path`: the path filled with `colour`, blurred and drawn
// shifted by `offset`. Draw it before the shape itself.
void soft_shadow(QPainter& p, const QPainterPath& path, QPointF offset, int blur_radius,
                 const QColor& colour);

// Shading inside `path` along its edges: the outside of the path, blurred and shifted by
// `offset`, clipped to the path. A dark colour with an upward offset darkens the lower rim;
// a light colour with a downward offset lights the upper rim.
void inner_shade(QPainter& p, const QPainterPath& path, QPointF offset, int blur_radius,
                 const QColor& colour);

// Three tones of one material, lit from above.
struct Material {
    QColor light;
    QColor base;
    QColor dark;
};

// Lightens (factor > 100) or darkens (factor < 100) a colour, keeping its alpha.
QColor tone(const QColor& colour, int factor);
QColor with_alpha(const QColor& colour, int alpha);

// A moulded plastic body: a side wall `depth` pixels deep below it, a top-to-bottom
// gradient, rim light and rim shade, a broad gloss near the top, and a thin outline.
void moulded_body(QPainter& p, const QPainterPath& path, const Material& m, qreal depth = 12.0);

// A recess pressed into a body (button wells, d-pad bowls): darker inside, lit lower rim.
void recess(QPainter& p, const QPainterPath& path, const QColor& floor);

struct ButtonStyle {
    Material face;
    QColor label;
    qreal label_scale = 0.46;  // label height relative to the button's smaller side
    bool socket = true;        // draw a dark ring around the button
};

// A convex round or oval button filling `box`, with its label centred on it.
void round_button(QPainter& p, const QRectF& box, const ButtonStyle& style, const QString& label);

// A pill (rounded bar) of `length` × `thickness` centred on `centre`, turned by
// `angle_deg` counter-clockwise, with its label along it.
void pill_button(QPainter& p, QPointF centre, qreal length, qreal thickness, qreal angle_deg,
                 const ButtonStyle& style, const QString& label);

// A d-pad cross centred on `centre`: arms `arm` wide reaching `reach_x` sideways and
// `reach_y` up and down from the centre, with arrow marks and a centre dimple.
void dpad_cross(QPainter& p, QPointF centre, qreal arm, qreal reach_x, qreal reach_y, const Material& m);

// The path of a d-pad cross (shared by the cross and the wells drawn around it).
QPainterPath cross_path(QPointF centre, qreal arm, qreal reach_x, qreal reach_y, qreal corner);

// Bold sans-serif font of the given pixel height (DejaVu Sans when installed, so output is
// the same on every developer machine that has it).
QFont bold_font(qreal pixel_size, int weight = QFont::Bold);

// Text centred on `centre`, turned by `angle_deg` counter-clockwise.
void centred_text(QPainter& p, QPointF centre, const QString& text, const QFont& font, const QColor& colour,
                  qreal angle_deg = 0.0);

// The outline of text as a path whose bounding box is centred on `centre`.
QPainterPath text_path(QPointF centre, const QString& text, const QFont& font);

// Writes a PNG with the strongest compression; returns false on failure.
bool save_png(const QImage& image, const QString& path);
// Writes a JPEG at the given quality (0-100); returns false on failure.
bool save_jpeg(const QImage& image, const QString& path, int quality);

// Reduces every channel to `levels` steps (keeps full alpha precision); used for large
// smooth backgrounds so that the PNG compresses well without visible banding.
void posterize(QImage& image, int levels);

}  // namespace painter
