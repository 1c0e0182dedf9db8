/*
 * Draws shaded controls and text onto the caller's QPainter, and processes and saves finished
 * images. A control is built up in layers, back to front: a well, side wall or soft shadow where
 * it has one, then a gradient face, inner shades, an outline, and marks or a label on top. Shadows
 * and inner shades both go through blurred_mask, which renders the path onto a temporary canvas
 * and blurs it. Nothing is kept between calls except what stays set on the painter, so the order
 * of drawing calls decides what covers what. The saving functions create the target folder first
 * and report failure through their return value.
 */
#include "paint_kit.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace painter {

QImage transparent_canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

namespace {

// One box pass over a line of `count` pixels, `stride` uint32 apart, radius r.
void box_line(quint32* line, int count, int stride, int r, std::vector<quint32>& scratch) {
    // The line is overwritten while later pixels still need the old values, so the sums read from
    // this copy. The caller passes the same vector for each line, which avoids repeated
    // allocation.
    scratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) scratch[static_cast<size_t>(i)] = line[i * stride];
    const int window = 2 * r + 1;
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](int index, int sign) {
        // Positions past either end repeat the end pixel, so the window always holds 2r + 1
        // samples and the image border does not fade towards transparent.
        const int clamped = std::clamp(index, 0, count - 1);
        const quint32 px = scratch[static_cast<size_t>(clamped)];
        for (int c = 0; c < 4; ++c) sum[c] += sign * static_cast<int>((px >> (8 * c)) & 0xff);
    };
    for (int i = -r; i <= r; ++i) add(i, 1);
    for (int i = 0; i < count; ++i) {
        quint32 out = 0;
        // Adding half the window rounds to nearest. The sum is at most 255 × window, so each
        // result fits its byte, and a colour sum never exceeds the alpha sum, so the pixel stays
        // valid premultiplied data.
        for (int c = 0; c < 4; ++c) out |= static_cast<quint32>((sum[c] + window / 2) / window) << (8 * c);
        line[i * stride] = out;
        // Slides the window from i to i + 1, so the cost per pixel does not depend on r. With r =
        // 3 and i = 10 it covers 7 to 13; adding 14 and dropping 7 leaves 8 to 14.
        add(i + r + 1, 1);
        add(i - r, -1);
    }
}

}  // namespace

// Works on premultiplied pixels so that the colour of transparent pixels does not bleed into the
// edges. An image in another format is converted and stays converted for the caller.
void blur(QImage& image, int radius) {
    if (radius <= 0 || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes of radius r approximate a Gaussian of sigma ~ r.
    const int r = std::max(1, static_cast<int>(std::lround(radius / 1.7)));
    const int w = image.width();
    const int h = image.height();
    // bits() detaches a shared image, so other copies keep their pixels. It must come after the
    // conversion, which replaces the buffer.
    auto* bits = reinterpret_cast<quint32*>(image.bits());
    // Counted in pixels rather than bytes, because box_line steps through quint32 values; the
    // column passes use it to move down one row.
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    std::vector<quint32> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) box_line(bits + y * stride, w, 1, r, scratch);
        for (int x = 0; x < w; ++x) box_line(bits + x, h, stride, r, scratch);
    }
}

namespace {

// Renders `path` (in device coordinates) into a blurred mask covering its bounds plus a
// margin; `origin` receives the device position of the mask's top-left corner.
QImage blurred_mask(const QPainterPath& path, int blur_radius, const QColor& colour, QPoint& origin,
                    bool inverted) {
    // Three box passes spread colour by 3r pixels, and the margin has to exceed that or the shadow
    // would be cut off. A blur radius of 10 gives r = 6 and a reach of 18, within the margin of
    // 24.
    const int margin = blur_radius * 2 + 4;
    const QRect bounds = path.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    origin = bounds.topLeft();
    QImage mask = transparent_canvas(bounds.width(), bounds.height());
    QPainter mp(&mask);
    mp.setRenderHint(QPainter::Antialiasing);
    mp.translate(-origin);
    if (inverted) {
        mp.fillRect(bounds, colour);
        // Clear removes what was filled whatever the brush colour, leaving colour only outside the
        // path, with an antialiased edge to the hole.
        mp.setCompositionMode(QPainter::CompositionMode_Clear);
        mp.fillPath(path, Qt::black);
    } else {
        mp.fillPath(path, colour);
    }
    // The painter has to let go of the mask before blur changes its pixels directly.
    mp.end();
    blur(mask, blur_radius);
    return mask;
}

}  // namespace

void soft_shadow(QPainter& p, const QPainterPath& path, QPointF offset, int blur_radius,
                 const QColor& colour) {
    QPoint origin;
    const QImage mask = blurred_mask(path, blur_radius, colour, origin, false);
    p.drawImage(QPointF(origin) + offset, mask);
}

// The shifted mask must still cover the whole path, so the offset has to stay below the mask
// margin of twice the blur radius plus 4.
void inner_shade(QPainter& p, const QPainterPath& path, QPointF offset, int blur_radius,
                 const QColor& colour) {
    QPoint origin;
    const QImage mask = blurred_mask(path, blur_radius, colour, origin, true);
    p.save();
    // Intersecting keeps a clip that the caller has already set, and the restore below brings it
    // back unchanged.
    p.setClipPath(path, Qt::IntersectClip);
    p.drawImage(QPointF(origin) + offset, mask);
    p.restore();
}

QColor tone(const QColor& colour, int factor) {
    // darker() divides brightness, so the percentage is inverted: factor 80 becomes 125, which
    // leaves 80% of the brightness. The lower bound of 1 avoids dividing by zero.
    QColor c = factor >= 100 ? colour.lighter(factor) : colour.darker(10000 / std::max(1, factor));
    c.setAlpha(colour.alpha());
    return c;
}

QColor with_alpha(const QColor& colour, int alpha) {
    QColor c = colour;
    c.setAlpha(alpha);
    return c;
}

void moulded_body(QPainter& p, const QPainterPath& path, const Material& m, qreal depth) {
    const QRectF r = path.boundingRect();
    // Rim width is 3.5% of the shorter side, held between 3 and 22 pixels: a side of 400 gives 14,
    // 60 gives 3 and 1000 gives 22.
    const int edge = static_cast<int>(std::clamp(std::min(r.width(), r.height()) * 0.035, 3.0, 22.0));
    // The side wall of the shell, seen below its face: opaque, so the outline stays crisp
    // when the picture is shown on a colour-keyed window (a blurred drop shadow would turn
    // into a hard dark band there).
    if (depth > 0) {
        // The wall also covers the face area, which the face fill below paints over, so mainly the
        // strip shifted down by depth remains visible. This has to be drawn before the face.
        const QPainterPath wall = path.translated(0, depth).united(path);
        QLinearGradient side(r.topLeft(), r.bottomLeft() + QPointF(0, depth));
        side.setColorAt(0.0, tone(m.dark, 80));
        side.setColorAt(1.0, tone(m.dark, 55));
        p.fillPath(wall, side);
        p.strokePath(wall, QPen(with_alpha(tone(m.dark, 45), 230), 2.0));
    }

    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, m.light);
    fill.setColorAt(0.45, m.base);
    fill.setColorAt(1.0, m.dark);
    p.fillPath(path, fill);

    inner_shade(p, path, QPointF(0, -edge * 0.8), edge, with_alpha(tone(m.dark, 60), 200));
    inner_shade(p, path, QPointF(0, edge * 0.7), edge, with_alpha(tone(m.light, 130), 150));

    // Broad gloss across the upper half.
    p.save();
    // The gloss is filled as a plain rectangle over the bounds, so without this clip it would
    // spill past curved edges.
    p.setClipPath(path, Qt::IntersectClip);
    QRadialGradient gloss(QPointF(r.center().x(), r.top() + r.height() * 0.18), r.width() * 0.55);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 46));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(r, gloss);
    p.restore();

    // Stroked last so that the shades and gloss do not cover it; half of the 2 pixel pen lies
    // outside the path.
    p.strokePath(path, QPen(with_alpha(tone(m.dark, 55), 230), 2.0));
}

void recess(QPainter& p, const QPainterPath& path, const QColor& floor) {
    const QRectF r = path.boundingRect();
    const int edge = static_cast<int>(std::clamp(std::min(r.width(), r.height()) * 0.06, 2.0, 14.0));
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, tone(floor, 80));
    fill.setColorAt(1.0, tone(floor, 108));
    p.fillPath(path, fill);
    // The downward offset pulls the dark outside over the upper rim, the reverse of the lower-rim
    // shade in moulded_body, which makes the surface look sunken.
    inner_shade(p, path, QPointF(0, edge), edge, QColor(0, 0, 0, 150));
    // A lit lip on the lower edge, where the surrounding surface faces the light.
    p.save();
    // Limits the lip to the lower half, with 2 extra pixels for the half of the pen that falls
    // below the path. This replaces the caller's clip until the restore.
    p.setClipRect(QRectF(r.left(), r.center().y(), r.width(), r.height() / 2 + 2));
    p.strokePath(path, QPen(QColor(255, 255, 255, 55), 2.0));
    p.restore();
}

// The socket ring and shadow extend beyond the box. With a side of 100 the ring adds 11 pixels on
// each side, so the well is 122 wide, and a label scale of 0.46 gives a 46 pixel font.
void round_button(QPainter& p, const QRectF& box, const ButtonStyle& style, const QString& label) {
    const qreal side = std::min(box.width(), box.height());
    if (style.socket) {
        const qreal ring = std::max(3.0, side * 0.11);
        QPainterPath well;
        well.addEllipse(box.adjusted(-ring, -ring, ring, ring));
        recess(p, well, QColor(18, 20, 24, 230));
    }
    QPainterPath face;
    face.addEllipse(box);
    soft_shadow(p, face, QPointF(0, side * 0.07), static_cast<int>(std::max(2.0, side * 0.08)),
                QColor(0, 0, 0, 150));

    // The bright spot sits up and to the left of the middle. For a 100 pixel circle it is at (38,
    // 30), and the farthest rim point is about 73 away, just inside the radius of 75, so the dark
    // tone is nearly reached there.
    QRadialGradient fill(QPointF(box.left() + box.width() * 0.38, box.top() + box.height() * 0.3),
                         side * 0.75);
    fill.setColorAt(0.0, style.face.light);
    fill.setColorAt(0.55, style.face.base);
    fill.setColorAt(1.0, style.face.dark);
    p.fillPath(face, fill);
    inner_shade(p, face, QPointF(0, -side * 0.05), static_cast<int>(std::max(2.0, side * 0.07)),
                with_alpha(tone(style.face.dark, 60), 170));
    p.strokePath(face, QPen(with_alpha(tone(style.face.dark, 50), 220), std::max(1.5, side * 0.03)));

    // Specular highlight on the upper left.
    QRectF glint(box.left() + box.width() * 0.2, box.top() + box.height() * 0.1, box.width() * 0.42,
                 box.height() * 0.26);
    QLinearGradient shine(glint.topLeft(), glint.bottomLeft());
    shine.setColorAt(0.0, QColor(255, 255, 255, 120));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    // Pen and brush are changed without a save, so the painter is left with neither; code drawing
    // afterwards must set its own.
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(glint);
    p.setBrush(Qt::NoBrush);

    if (!label.isEmpty())
        centred_text(p, box.center(), label, bold_font(side * style.label_scale), style.label);
}

void pill_button(QPainter& p, QPointF centre, qreal length, qreal thickness, qreal angle_deg,
                 const ButtonStyle& style, const QString& label) {
    QPainterPath local;
    local.addRoundedRect(QRectF(-length / 2, -thickness / 2, length, thickness), thickness / 2,
                         thickness / 2);
    QTransform t;
    t.translate(centre.x(), centre.y());
    // Qt turns clockwise for positive angles because y points down, hence the minus sign.
    // Translating first means that points are rotated about the origin and then moved to the
    // centre.
    t.rotate(-angle_deg);
    // Only the path is rotated, not the painter, so the gradient, shadow and shade offsets below
    // stay vertical and the light comes from above at any angle.
    const QPainterPath body = t.map(local);

    if (style.socket) {
        const qreal ring = std::max(3.0, thickness * 0.2);
        QPainterPath well_local;
        // The corner radius grows by the ring width as well, which keeps the well an even distance
        // from the pill around its ends.
        well_local.addRoundedRect(
            QRectF(-length / 2 - ring, -thickness / 2 - ring, length + 2 * ring, thickness + 2 * ring),
            thickness / 2 + ring, thickness / 2 + ring);
        recess(p, t.map(well_local), QColor(18, 20, 24, 220));
    }
    soft_shadow(p, body, QPointF(0, thickness * 0.12), static_cast<int>(std::max(2.0, thickness * 0.15)),
                QColor(0, 0, 0, 150));
    const QRectF r = body.boundingRect();
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, style.face.light);
    fill.setColorAt(0.5, style.face.base);
    fill.setColorAt(1.0, style.face.dark);
    p.fillPath(body, fill);
    inner_shade(p, body, QPointF(0, -thickness * 0.1), static_cast<int>(std::max(2.0, thickness * 0.12)),
                with_alpha(tone(style.face.dark, 60), 160));
    p.strokePath(body, QPen(with_alpha(tone(style.face.dark, 50), 220), 1.5));

    if (!label.isEmpty())
        centred_text(p, centre, label, bold_font(thickness * style.label_scale), style.label, angle_deg);
}

QPainterPath cross_path(QPointF centre, qreal arm, qreal reach_x, qreal reach_y, qreal corner) {
    QPainterPath vertical;
    vertical.addRoundedRect(QRectF(centre.x() - arm / 2, centre.y() - reach_y, arm, 2 * reach_y), corner,
                            corner);
    QPainterPath horizontal;
    horizontal.addRoundedRect(QRectF(centre.x() - reach_x, centre.y() - arm / 2, 2 * reach_x, arm), corner,
                              corner);
    // Merging the bars into one outline keeps strokes and inner shades from following the edges
    // hidden where they overlap.
    return vertical.united(horizontal).simplified();
}

// Blur radii are truncated to whole pixels: an arm of 60 gives 9, 6 and 4. For arms below 12.5 the
// last becomes 0, which leaves that shade unblurred.
void dpad_cross(QPainter& p, QPointF centre, qreal arm, qreal reach_x, qreal reach_y, const Material& m) {
    const QPainterPath cross = cross_path(centre, arm, reach_x, reach_y, arm * 0.16);
    soft_shadow(p, cross, QPointF(0, arm * 0.14), static_cast<int>(arm * 0.16), QColor(0, 0, 0, 170));

    const QRectF r = cross.boundingRect();
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0.0, m.light);
    fill.setColorAt(0.5, m.base);
    fill.setColorAt(1.0, m.dark);
    p.fillPath(cross, fill);
    inner_shade(p, cross, QPointF(0, -arm * 0.06), static_cast<int>(arm * 0.1),
                with_alpha(tone(m.dark, 55), 200));
    inner_shade(p, cross, QPointF(0, arm * 0.05), static_cast<int>(arm * 0.08),
                with_alpha(tone(m.light, 150), 120));
    p.strokePath(cross, QPen(with_alpha(tone(m.dark, 50), 230), 2.0));

    // Arrow marks near the end of each arm, pressed slightly into the plastic.
    const qreal tri = arm * 0.2;
    // `dir` must be a unit vector pointing outwards; the base lies behind the tip, towards the
    // centre. With an arm of 60, tri is 12, so the mark is 13.2 long and 24 wide.
    auto arrow = [&](QPointF tip, QPointF dir) {
        const QPointF side(-dir.y(), dir.x());
        QPainterPath a;
        a.moveTo(tip);
        a.lineTo(tip - dir * tri * 1.1 + side * tri);
        a.lineTo(tip - dir * tri * 1.1 - side * tri);
        a.closeSubpath();
        // The light copy 1.5 pixels lower shows as a thin lit edge under the dark mark, so it has
        // to be drawn first.
        p.fillPath(a.translated(0, 1.5), with_alpha(tone(m.light, 150), 70));
        p.fillPath(a, with_alpha(tone(m.dark, 70), 190));
    };
    const qreal inset_x = reach_x - arm * 0.28;
    const qreal inset_y = reach_y - arm * 0.28;
    arrow(centre + QPointF(0, -inset_y), QPointF(0, -1));
    arrow(centre + QPointF(0, inset_y), QPointF(0, 1));
    arrow(centre + QPointF(-inset_x, 0), QPointF(-1, 0));
    arrow(centre + QPointF(inset_x, 0), QPointF(1, 0));

    // Shallow dimple in the centre.
    const qreal dimple = arm * 0.3;
    // The gradient centre lies below the circle's centre, so the dimple fades out before its top
    // edge but is still visible at its lower edge.
    QRadialGradient dip(centre + QPointF(0, dimple * 0.4), dimple);
    dip.setColorAt(0.0, with_alpha(tone(m.dark, 70), 150));
    dip.setColorAt(0.8, with_alpha(tone(m.dark, 80), 60));
    dip.setColorAt(1.0, with_alpha(m.base, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(dip);
    p.drawEllipse(centre, dimple, dimple);
    p.setBrush(Qt::NoBrush);
}

QFont bold_font(qreal pixel_size, int weight) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Qt rejects pixel sizes of 0 or less, so very small sizes are raised to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixel_size))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Centres the inked outline, unlike centred_text, which uses the advance width and cap height;
// descenders and accents therefore shift the result here.
QPainterPath text_path(QPointF centre, const QString& text, const QFont& font) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF b = path.boundingRect();
    return path.translated(centre - b.center());
}

void centred_text(QPainter& p, QPointF centre, const QString& text, const QFont& font, const QColor& colour,
                  qreal angle_deg) {
    // Centre on the font's cap height rather than the glyph box, so "A" and "C" line up.
    const QFontMetricsF fm(font);
    const qreal width = fm.horizontalAdvance(text);
    const qreal cap = fm.capHeight();
    p.save();
    p.translate(centre);
    p.rotate(-angle_deg);
    p.setFont(font);
    p.setPen(colour);
    // drawText places the baseline, so a cap height of 30 puts it 15 below the centre and capitals
    // span 15 either way.
    p.drawText(QPointF(-width / 2, cap / 2), text);
    p.restore();
}

namespace {

bool prepare_folder(const QString& path) {
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

}  // namespace

bool save_png(const QImage& image, const QString& path) {
    if (!prepare_folder(path)) return false;
    QImageWriter writer(path, "png");
    writer.setQuality(0);  // PNG: quality 0 selects the strongest zlib compression
    // PNG stores colours that are not premultiplied. An image without alpha goes out as RGB32, so
    // no alpha channel is written.
    const QImage out = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                               : image.convertToFormat(QImage::Format_RGB32);
    return writer.write(out);
}

bool save_jpeg(const QImage& image, const QString& path, int quality) {
    if (!prepare_folder(path)) return false;
    QImageWriter writer(path, "jpeg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(true);
    return writer.write(image.convertToFormat(QImage::Format_RGB32));
}

void posterize(QImage& image, int levels) {
    // Also guards the division below: 1 level would divide by zero, and more than 256 would make
    // the step 0.
    if (levels < 2 || levels >= 256) return;
    // Rounding premultiplied colours separately from alpha could lift them above it, so the work
    // is done on straight colours.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int step = 255 / (levels - 1);
    // Rounds to the nearest multiple of the step. With 48 levels the step is 5 and 128 becomes
    // 130; with 32 it is 8 and 255 would become 256, which the clamp brings back to 255.
    auto q = [&](int v) { return std::clamp(((v + step / 2) / step) * step, 0, 255); };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            line[x] = qRgba(q(qRed(px)), q(qGreen(px)), q(qBlue(px)), qAlpha(px));
        }
    }
}

}  // namespace painter
