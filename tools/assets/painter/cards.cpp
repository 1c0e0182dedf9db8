/*
 * Paints title pictures in memory with Qt and hands each back as an opaque RGB32 image. The
 * painters work back to front on a premultiplied canvas, since each step draws over or adds light
 * to what is already there. Glows are drawn on separate transparent layers, blurred and then added
 * to the canvas. Text becomes paths whose bounding boxes steer gradients and the placing of nearby
 * items. Covers also pick a background pattern by number and shrink the title until it fits. Sizes
 * are mostly fractions of the card, but some strokes, offsets and patterns are in plain pixels and
 * do not scale.
 */
#include "cards.h"

#include "paint_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace painter {
namespace {

constexpr qreal kPi = 3.14159265358979323846;

// Small deterministic generator so that every run draws the same stars.
class Lcg {
public:
    // The same seed repeats the same sequence, so each picture passes a fixed seed to keep its
    // stars in place between runs.
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    // Returns a value from 0 up to but not including 1, so scaling it by a width never reaches the
    // far edge.
    qreal next() {
        // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus, so overflow
        // here is intended and well defined.
        state_ = state_ * 1664525u + 1013904223u;
        // Drops the low 8 bits, which repeat quickly in a generator with a power-of-two modulus.
        // The remaining 24 bits give at most (2^24 - 1) / 2^24, just below 1.
        return static_cast<qreal>(state_ >> 8) / static_cast<qreal>(1u << 24);
    }

private:
    std::uint32_t state_;
};

// Render hints belong to a painter, not to the image, so painters opened on glow layers do not
// inherit these and set antialiasing themselves.
void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// A layer the size of the card, for glows that are blurred before they are added.
QImage layer(const QSize& size) {
    return transparent_canvas(size.width(), size.height());
}

// The image is taken by value, so the blur leaves the caller's copy sharp. The boot pictures rely
// on this when they draw the same grid again on top of its own glow.
void add_glow(QPainter& p, QImage glow, int radius, int passes = 1) {
    blur(glow, radius);
    p.save();
    // Plus mode sums colours, so a glow brightens what lies under it and transparent areas change
    // nothing. The surrounding save and restore keep this mode from leaking into later drawing.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    // Each pass adds the same blurred light again. Two passes make the horizon line stronger
    // without making it wider.
    for (int i = 0; i < passes; ++i) p.drawImage(0, 0, glow);
    p.restore();
}

// Each star takes four numbers from the generator: two for position, one for size and one for
// opacity. Raising the count therefore keeps the existing stars and adds new ones after them. Pen
// and brush are both off on return.
void stars(QPainter& p, const QRectF& area, int count, std::uint32_t seed, const QColor& colour) {
    Lcg rng(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF at(area.left() + rng.next() * area.width(), area.top() + rng.next() * area.height());
        // This is a radius, from 1.2 up to just under 3.4 pixels.
        const qreal size = 1.2 + rng.next() * 2.2;
        // The alpha runs from 90 to 254, so no star is too faint to see and none overflows the
        // 0-255 range.
        p.setBrush(with_alpha(colour, static_cast<int>(90 + rng.next() * 165)));
        p.drawEllipse(at, size, size);
    }
    p.setBrush(Qt::NoBrush);
}

// Perspective floor grid from the horizon down to the bottom edge.
void floor_grid(QPainter& p, const QRectF& area, qreal horizon, const QColor& colour, qreal width) {
    const qreal cx = area.center().x();
    const qreal depth = area.bottom() - horizon;
    p.setPen(QPen(colour, width));
    for (int i = 1; i <= 14; ++i) {
        const qreal t = i / 14.0;
        // Squaring t crowds the rows near the horizon, which gives the depth effect. Row 7 has t =
        // 0.5 and lies only a quarter of the way down, while row 14 lands exactly on the bottom
        // edge.
        const qreal y = horizon + depth * t * t;
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    for (int i = -16; i <= 16; ++i) {
        const qreal spread = i * area.width() * 0.16;
        p.drawLine(QPointF(cx + i * area.width() * 0.012, horizon), QPointF(cx + spread, area.bottom()));
    }
    p.setPen(Qt::NoPen);
}

// Striped sun cut off at the horizon.
void striped_sun(QPainter& p, QPointF centre, qreal radius, qreal horizon, const QColor& top,
                 const QColor& bottom) {
    QPainterPath sun;
    sun.addEllipse(centre, radius, radius);
    QPainterPath keep;
    keep.addRect(
        QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, horizon - (centre.y() - radius)));
    // Gaps widen toward the horizon across the lower half of the visible disc.
    const qreal stripe_top = horizon - radius * 0.5;
    for (int i = 0; i < 7; ++i) {
        const qreal y = stripe_top + (horizon - stripe_top) * i / 7.0;
        // Cut heights are fixed pixels, from 2 to 16.4, while their spacing is a fourteenth of the
        // radius. With a radius of 324 the spacing is about 23, so bars remain between the cuts.
        // Below a radius of about 230 the last cut reaches the horizon.
        const qreal h = 2 + i * 2.4;
        QPainterPath cut;
        cut.addRect(QRectF(centre.x() - radius, y, 2 * radius, h));
        keep = keep.subtracted(cut);
    }
    sun = sun.intersected(keep);
    // Only the y values matter in this vertical gradient. It ends at the horizon, not at the
    // bottom of the disc, so the full range of colour falls in the visible part.
    QLinearGradient fill(QPointF(0, centre.y() - radius), QPointF(0, horizon));
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    p.fillPath(sun, fill);
}

// Horizontal scanlines over the whole card.
void scanlines(QPainter& p, const QSize& size, int period, int alpha) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, alpha));
    for (int y = 0; y < size.height(); y += period) p.drawRect(0, y, size.width(), 1);
    p.setBrush(Qt::NoBrush);
}

// The spacing is in pixels and becomes part of the font, so text must be measured and drawn with
// the same spaced font for the widths to agree.
QFont spaced(QFont font, qreal spacing) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// A large title: glow, dark drop, gradient fill and a bright edge.
void neon_title(QPainter& p, const QSize& size, const QPainterPath& title, const QColor& glow_colour,
                const QLinearGradient& fill, const QColor& edge) {
    QImage glow = layer(size);
    {
        // The inner scope ends this painter before the layer is passed on to be blurred. An image
        // should not be changed or copied while a painter is still active on it.
        QPainter g(&glow);
        g.setRenderHint(QPainter::Antialiasing);
        // Half of the 14 pixel stroke lies outside the letters, so the light is already wider than
        // the title before it is blurred.
        g.setPen(QPen(glow_colour, 14));
        g.drawPath(title);
        g.fillPath(title, glow_colour);
    }
    add_glow(p, glow, 26);
    soft_shadow(p, title, QPointF(0, 10), 8, QColor(0, 0, 0, 170));
    p.fillPath(title, fill);
    p.strokePath(title, QPen(edge, 3));
}

}  // namespace

QImage paint_zorodiv_boot(int width, int height) {
    const QSize size(width, height);
    // A new QImage holds uninitialised pixels. The sky and ground fills together must therefore
    // cover the whole canvas before anything is blended on it.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    prepare(p);
    const qreal horizon = height * 0.62;

    QLinearGradient sky(QPointF(0, 0), QPointF(0, horizon));
    sky.setColorAt(0.0, QColor("#05010d"));
    sky.setColorAt(0.55, QColor("#1e0838"));
    sky.setColorAt(1.0, QColor("#6a1466"));
    p.fillRect(QRectF(0, 0, width, horizon), sky);
    stars(p, QRectF(0, 0, width, horizon * 0.7), 140, 7u, QColor("#dfe8ff"));

    // The centre sits on the horizon, so exactly the upper half of the disc is visible.
    const QPointF sun_centre(width / 2.0, horizon);
    striped_sun(p, sun_centre, height * 0.3, horizon, QColor("#ffe27a"), QColor("#ff3c9a"));

    // Mountain silhouettes on both sides, rimmed in cyan.
    auto ridge = [&](const std::vector<QPointF>& points) {
        QPainterPath path;
        path.moveTo(points.front());
        for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
        path.closeSubpath();
        // The shading spans the top fifth of the card's height above the horizon. At a height of
        // 1080 that is 216 pixels, so a peak of 240 simply keeps the first colour at its tip.
        QLinearGradient fill(QPointF(0, horizon - height * 0.2), QPointF(0, horizon));
        fill.setColorAt(0.0, QColor("#2a0f4f"));
        fill.setColorAt(1.0, QColor("#12041f"));
        p.fillPath(path, fill);
        p.strokePath(path, QPen(QColor(114, 210, 255, 170), 2.5));
    };
    const qreal w = width;
    // Positions across scale with the card, but peak heights are plain pixels. At 1920 by 1080 the
    // ridge ends near x = 730 and the sun begins at 636, so drawing it after the sun hides the
    // sun's foot.
    ridge({{0, horizon},
           {0, horizon - 120},
           {w * 0.08, horizon - 210},
           {w * 0.15, horizon - 130},
           {w * 0.23, horizon - 240},
           {w * 0.33, horizon - 90},
           {w * 0.38, horizon}});
    ridge({{w, horizon},
           {w, horizon - 150},
           {w * 0.93, horizon - 230},
           {w * 0.85, horizon - 120},
           {w * 0.77, horizon - 200},
           {w * 0.67, horizon - 70},
           {w * 0.62, horizon}});

    // Floor with a glowing grid.
    QLinearGradient ground(QPointF(0, horizon), QPointF(0, height));
    ground.setColorAt(0.0, QColor("#1a0530"));
    ground.setColorAt(1.0, QColor("#05010d"));
    p.fillRect(QRectF(0, horizon, width, height - horizon), ground);
    QImage grid = layer(size);
    {
        QPainter g(&grid);
        g.setRenderHint(QPainter::Antialiasing);
        floor_grid(g, QRectF(0, horizon, width, height - horizon), horizon, QColor(255, 60, 200, 230), 3);
    }
    // The blurred grid is added first and the sharp one drawn over it, so the lines stay crisp
    // inside their own light.
    add_glow(p, grid, 10);
    p.drawImage(0, 0, grid);

    // Horizon line glow.
    QImage line = layer(size);
    {
        QPainter g(&line);
        g.fillRect(QRectF(0, horizon - 3, width, 6), QColor(255, 120, 220));
    }
    add_glow(p, line, 18, 2);
    // This opaque bar also covers the seam at the horizon, where a fractional y would leave a row
    // only partly filled by the sky and by the ground.
    p.fillRect(QRectF(0, horizon - 1.5, width, 3), QColor(255, 210, 245));

    // Title.
    const QFont title_font = spaced(bold_font(height * 0.24, QFont::Black), height * 0.02);
    const QPainterPath title = text_path(QPointF(width / 2.0, height * 0.3), "ZORODIV", title_font);
    const QRectF tb = title.boundingRect();
    // Tying the gradient to the title's box keeps the bands on the letters at any size. The jump
    // from light at 0.45 to dark at 0.5 and back by 0.56 makes the mirrored horizon of polished
    // metal.
    QLinearGradient chrome(tb.topLeft(), tb.bottomLeft());
    chrome.setColorAt(0.0, QColor("#f4fbff"));
    chrome.setColorAt(0.45, QColor("#8fdcff"));
    chrome.setColorAt(0.5, QColor("#2a2a7a"));
    chrome.setColorAt(0.56, QColor("#ff7fd8"));
    chrome.setColorAt(1.0, QColor("#ffe1f6"));
    neon_title(p, size, title, QColor(255, 70, 210, 200), chrome, QColor("#ffffff"));

    const QFont sub_font = spaced(bold_font(height * 0.036), height * 0.012);
    // Placed from the measured bottom of the title, so the subtitle follows if the title's size or
    // position changes.
    const QPainterPath sub = text_path(QPointF(width / 2.0, tb.bottom() + height * 0.075),
                                       "CONTROLLER OVERLAY  \u00b7  MOVE TRAINER", sub_font);
    soft_shadow(p, sub, QPointF(0, 3), 6, QColor(0, 0, 0, 230));
    p.fillPath(sub, QColor("#72d2ff"));

    // Comes last so that the lines cross the title and subtitle too, not just the background.
    scanlines(p, size, 4, 46);
    // The painter is ended before the conversion so that it no longer holds the image. RGB32 has
    // no alpha, so the result is opaque.
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage paint_trainer_boot(int width, int height) {
    const QSize size(width, height);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    prepare(p);
    const qreal horizon = height * 0.64;
    const QPointF focus(width / 2.0, horizon);

    QLinearGradient sky(QPointF(0, 0), QPointF(0, horizon));
    sky.setColorAt(0.0, QColor("#07020a"));
    sky.setColorAt(0.6, QColor("#3a0812"));
    sky.setColorAt(1.0, QColor("#b0301a"));
    p.fillRect(QRectF(0, 0, width, horizon), sky);

    // Light rays fanning out from the arena's centre.
    for (int i = 0; i < 18; ++i) {
        // With y pointing down, angles from pi to 2 pi point upward. Rays are 5 degrees wide and
        // start every 10 degrees: the first covers 180 to 185 and the last 350 to 355.
        const qreal a0 = kPi + i * kPi / 18;
        const qreal a1 = a0 + kPi / 36;
        QPainterPath ray;
        ray.moveTo(focus);
        ray.lineTo(focus + QPointF(std::cos(a0), std::sin(a0)) * width);
        ray.lineTo(focus + QPointF(std::cos(a1), std::sin(a1)) * width);
        ray.closeSubpath();
        p.fillPath(ray, QColor(255, 150, 60, 22));
    }
    stars(p, QRectF(0, 0, width, horizon * 0.5), 60, 11u, QColor("#ffd9b0"));

    // Arena floor: a ring on a dark teal grid.
    QLinearGradient ground(QPointF(0, horizon), QPointF(0, height));
    ground.setColorAt(0.0, QColor("#0b2a33"));
    ground.setColorAt(1.0, QColor("#03090c"));
    p.fillRect(QRectF(0, horizon, width, height - horizon), ground);
    QImage grid = layer(size);
    {
        QPainter g(&grid);
        g.setRenderHint(QPainter::Antialiasing);
        floor_grid(g, QRectF(0, horizon, width, height - horizon), horizon, QColor(60, 230, 255, 210), 3);
        // The ring shares the layer with the grid, so both are blurred and added as one glow. A
        // new pen is needed because floor_grid leaves none set.
        g.setPen(QPen(QColor(255, 170, 60, 240), 5));
        g.setBrush(Qt::NoBrush);
        // The ring's centre is 48% of the way down the floor and its vertical radius is 30%, so it
        // spans 18% to 78% of the floor and stays clear of the horizon and the bottom edge.
        g.drawEllipse(QPointF(width / 2.0, horizon + (height - horizon) * 0.48), width * 0.3,
                      (height - horizon) * 0.3);
    }
    add_glow(p, grid, 10);
    p.drawImage(0, 0, grid);

    QImage line = layer(size);
    {
        QPainter g(&line);
        g.fillRect(QRectF(0, horizon - 3, width, 6), QColor(255, 150, 70));
    }
    add_glow(p, line, 18, 2);
    p.fillRect(QRectF(0, horizon - 1.5, width, 3), QColor(255, 230, 200));

    // Title in two lines of weight: the big "TRAINER MODE" and the subtitle.
    const QFont title_font = spaced(bold_font(height * 0.17, QFont::Black), height * 0.012);
    const QPainterPath title = text_path(QPointF(width / 2.0, height * 0.3), "TRAINER MODE", title_font);
    const QRectF tb = title.boundingRect();
    QLinearGradient fire(tb.topLeft(), tb.bottomLeft());
    fire.setColorAt(0.0, QColor("#fff7d6"));
    fire.setColorAt(0.45, QColor("#ffc640"));
    fire.setColorAt(0.5, QColor("#7a1a08"));
    fire.setColorAt(0.56, QColor("#ff6a2a"));
    fire.setColorAt(1.0, QColor("#ffd0a0"));
    neon_title(p, size, title, QColor(255, 110, 30, 210), fire, QColor("#fffaf0"));

    const QFont sub_font = spaced(bold_font(height * 0.05), height * 0.008);
    const QPainterPath sub =
        text_path(QPointF(width / 2.0, tb.bottom() + height * 0.085), "Special Move Trainer", sub_font);
    QImage sub_glow = layer(size);
    {
        QPainter g(&sub_glow);
        g.setRenderHint(QPainter::Antialiasing);
        g.fillPath(sub, QColor(60, 220, 255, 200));
    }
    // The glow goes under the shadow and the fill. Added later, it would brighten the shadow and
    // wash out the letters.
    add_glow(p, sub_glow, 14);
    soft_shadow(p, sub, QPointF(0, 4), 6, QColor(0, 0, 0, 220));
    p.fillPath(sub, QColor("#dff8ff"));

    // Thin rules either side of the subtitle.
    const QRectF sb = sub.boundingRect();
    p.setPen(QPen(QColor(60, 220, 255, 200), 3));
    // Each rule is 12% of the card's width long and stops 2% short of the measured text, so the
    // pair stays symmetrical about the subtitle whatever its width.
    p.drawLine(QPointF(sb.left() - width * 0.14, sb.center().y()),
               QPointF(sb.left() - width * 0.02, sb.center().y()));
    p.drawLine(QPointF(sb.right() + width * 0.02, sb.center().y()),
               QPointF(sb.right() + width * 0.14, sb.center().y()));
    p.setPen(Qt::NoPen);

    scanlines(p, size, 4, 46);
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage paint_installer_card(int width, int height) {
    const QSize size(width, height);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    prepare(p);

    QLinearGradient back(QPointF(0, 0), QPointF(width, height));
    back.setColorAt(0.0, QColor("#0b2140"));
    back.setColorAt(1.0, QColor("#040c18"));
    p.fillRect(image.rect(), back);
    QRadialGradient light(QPointF(width * 0.28, height * 0.3), width * 0.55);
    light.setColorAt(0.0, QColor(53, 168, 255, 60));
    // The outer stop keeps the same colour at zero alpha, so the light fades out with no visible
    // rim.
    light.setColorAt(1.0, QColor(53, 168, 255, 0));
    p.fillRect(image.rect(), light);

    // Quiet horizontal lines in the lower third.
    for (int i = 0; i < 6; ++i) {
        const qreal y = height * (0.7 + i * 0.05);
        // Going down the card the lines grow stronger, with alpha from 26 at 70% of the height to
        // 56 at 95%.
        p.setPen(QPen(QColor(53, 168, 255, 26 + i * 6), 1.5));
        p.drawLine(QPointF(0, y), QPointF(width, y));
    }

    // A simple line drawing of a game pad on the right.
    const QPointF pad(width * 0.76, height * 0.46);
    // The pad's measurements are pixels for a card 540 high, and s scales them; at 1080 it is 2.
    // The pad reaches 215 * s to each side, so a card needs to be about 1.66 times as wide as high
    // for the right end to stay inside.
    const qreal s = height / 540.0;
    QPainterPath outline;
    outline.addEllipse(pad + QPointF(-120 * s, 0), 95 * s, 95 * s);
    QPainterPath right_end;
    right_end.addEllipse(pad + QPointF(120 * s, 0), 95 * s, 95 * s);
    QPainterPath bridge;
    bridge.addRoundedRect(QRectF(pad.x() - 120 * s, pad.y() - 70 * s, 240 * s, 140 * s), 40 * s, 40 * s);
    // Merging the two discs and the bridge leaves a single outer contour. Stroked separately,
    // their edges would show as lines inside the body.
    outline = outline.united(right_end).united(bridge).simplified();
    QImage glow = layer(size);
    {
        QPainter g(&glow);
        g.setRenderHint(QPainter::Antialiasing);
        g.strokePath(outline, QPen(QColor(53, 168, 255, 160), 8 * s));
    }
    add_glow(p, glow, 16);
    // The body is slightly transparent and is painted over the glow, so the light is dimmed inside
    // the pad and stays bright around it.
    p.fillPath(outline, QColor(9, 24, 39, 200));
    p.strokePath(outline, QPen(QColor("#35a8ff"), 3 * s));
    const QPainterPath cross = cross_path(pad + QPointF(-120 * s, 0), 26 * s, 52 * s, 52 * s, 5 * s);
    p.strokePath(cross, QPen(QColor("#8fc8ff"), 2.5 * s));
    const QColor dots[4] = {QColor("#57f287"), QColor("#35a8ff"), QColor("#ff6b8a"), QColor("#ffcc66")};
    // Offsets run top, right, bottom, left in step with the colours. Neighbours are about 54 units
    // apart and 34 across, so they do not touch, and they reach 55 units from the centre of a disc
    // with radius 95.
    const QPointF offsets[4] = {{0, -38}, {38, 0}, {0, 38}, {-38, 0}};
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(dots[i], 3 * s));
        p.setBrush(with_alpha(dots[i], 60));
        p.drawEllipse(pad + QPointF(120 * s, 0) + offsets[i] * s, 17 * s, 17 * s);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::NoBrush);

    // Wording.
    const QFont name_font = spaced(bold_font(height * 0.2), height * 0.004);
    const QPainterPath name = text_path(QPointF(0, 0), "Zorodiv", name_font);
    const QRectF nb = name.boundingRect();
    // The text is built at the origin, measured and then moved, so its visible left edge lands at
    // 8% of the width and its lowest point at 44% of the height, wherever the path first lay.
    const QPainterPath placed_name = name.translated(width * 0.08 - nb.left(), height * 0.44 - nb.bottom());
    soft_shadow(p, placed_name, QPointF(0, 6), 10, QColor(0, 0, 0, 160));
    p.fillPath(placed_name, QColor("#eef5ff"));

    const QFont sub_font = spaced(bold_font(height * 0.085, QFont::DemiBold), height * 0.01);
    const QPainterPath sub = text_path(QPointF(0, 0), "Installer", sub_font);
    const QRectF sb = sub.boundingRect();
    const QPainterPath placed_sub = sub.translated(width * 0.08 + 4 - sb.left(), height * 0.58 - sb.bottom());
    p.fillPath(placed_sub, QColor("#8fc8ff"));

    // The accent bar lies between the two lines of text and shares the subtitle's left edge,
    // including the 4 pixel offset.
    p.fillRect(QRectF(width * 0.08 + 4, height * 0.475, width * 0.07, 4), QColor("#35a8ff"));

    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Entries are filled by position: swapping the two background colours would still
// compile and turn the gradient round. Two entries differ only in file name and so give the same
// picture.
const std::vector<CoverCard>& cover_cards() {
    static const std::vector<CoverCard> cards = {
        {"street_fighter_ii.jpg", "Street Fighter II", "1992", QColor("#1a0b2e"), QColor("#c2410c"),
         QColor("#fbbf24"), 0},
        {"super_street_fighter_ii.jpg", "Super Street Fighter II", "1993", QColor("#0b1e3a"),
         QColor("#1d6fb8"), QColor("#e0f2fe"), 1},
        {"street_fighter_ii_turbo.jpg", "Street Fighter II Turbo", "1992", QColor("#2b0a0a"),
         QColor("#b91c1c"), QColor("#fde047"), 2},
        {"mortal_kombat.JPG", "Mortal Kombat", "1992", QColor("#0d0d0d"), QColor("#6b5514"),
         QColor("#f59e0b"), 3},
        {"mortal_kombat_ii.png", "Mortal Kombat II", "1993", QColor("#07121a"), QColor("#0f5f5a"),
         QColor("#5eead4"), 4},
        {"mortal_kombat_ii.jpg", "Mortal Kombat II", "1993", QColor("#07121a"), QColor("#0f5f5a"),
         QColor("#5eead4"), 4},
        {"mortal_kombat_3.JPG", "Mortal Kombat 3", "1995", QColor("#120822"), QColor("#4c1d95"),
         QColor("#c084fc"), 5},
        {"ultimate_mortal_kombat_3.jpg", "Ultimate Mortal Kombat 3", "1995", QColor("#031a12"),
         QColor("#166534"), QColor("#86efac"), 6},
        {"killer_instinct.jpg", "Killer Instinct", "1994", QColor("#050b1f"), QColor("#1e3a8a"),
         QColor("#fb923c"), 7},
        {"art_of_fighting.jpg", "Art of Fighting", "1992", QColor("#1c0f05"), QColor("#9a3412"),
         QColor("#fed7aa"), 8},
    };
    return cards;
}

namespace {

// Draws one pattern over the background in two strengths of the accent colour. A number without
// its own case falls through to the hills. Pen and brush are cleared at the end, whatever the
// pattern set.
void cover_motif(QPainter& p, const CoverCard& card, const QRectF& r) {
    const QPointF c = r.center();
    const QColor soft = with_alpha(card.accent, 40);
    const QColor firm = with_alpha(card.accent, 90);
    switch (card.motif) {
        case 0:  // rays from the lower centre
            for (int i = 0; i < 16; ++i) {
                const qreal a0 = i * 2 * kPi / 16;
                QPainterPath ray;
                const QPointF o(c.x(), r.bottom() - r.height() * 0.2);
                ray.moveTo(o);
                ray.lineTo(o + QPointF(std::cos(a0), std::sin(a0)) * r.width());
                // Each ray is 0.18 radians wide while rays start about 0.39 apart, so a little
                // over half of the circle stays open between them.
                ray.lineTo(o + QPointF(std::cos(a0 + 0.18), std::sin(a0 + 0.18)) * r.width());
                ray.closeSubpath();
                p.fillPath(ray, soft);
            }
            break;
        case 1:  // rings
            p.setBrush(Qt::NoBrush);
            for (int i = 1; i <= 7; ++i) {
                p.setPen(QPen(i % 2 ? firm : soft, 10));
                p.drawEllipse(QPointF(r.right() - r.width() * 0.2, r.top() + r.height() * 0.25), i * 46.0,
                              i * 46.0);
            }
            break;
        case 2:  // speed stripes
            // The bands lean right by 0.6 of the height, so starting 420 pixels left of the card
            // keeps the upper left filled. On a card 600 high, the first band's top edge begins at
            // -60.
            for (int i = -6; i < 14; ++i) {
                QPainterPath band;
                const qreal x = r.left() + i * 70;
                band.moveTo(x, r.bottom());
                band.lineTo(x + 30, r.bottom());
                band.lineTo(x + 30 + r.height() * 0.6, r.top());
                band.lineTo(x + r.height() * 0.6, r.top());
                band.closeSubpath();
                p.fillPath(band, i % 3 == 0 ? firm : soft);
            }
            break;
        case 3:  // chevrons
            for (int i = 0; i < 6; ++i) {
                QPainterPath chevron;
                const qreal y = r.top() + 40 + i * 80;
                // The path is left open so that only the V is stroked. Closing it would add a bar
                // across the top.
                chevron.moveTo(r.left(), y);
                chevron.lineTo(c.x(), y + 90);
                chevron.lineTo(r.right(), y);
                p.strokePath(chevron,
                             QPen(i % 2 ? firm : soft, 16, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            }
            break;
        case 4:  // hexagon lattice
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(soft, 3));
            for (int row = -1; row < 10; ++row)
                for (int col = -1; col < 14; ++col) {
                    // For row -1 the remainder is -1, which shifts the row left by 33 rather than
                    // right. That is half the column step of 66, so the lattice still lines up.
                    const QPointF h(r.left() + col * 66 + (row % 2) * 33, r.top() + row * 57);
                    QPolygonF hex;
                    for (int k = 0; k < 6; ++k)
                        hex << h + QPointF(std::cos(kPi / 6 + k * kPi / 3), std::sin(kPi / 6 + k * kPi / 3)) *
                                       36;
                    p.drawPolygon(hex);
                }
            break;
        case 5:  // lightning zigzags
            for (int i = 0; i < 3; ++i) {
                QPainterPath bolt;
                const qreal x = r.left() + r.width() * (0.2 + i * 0.3);
                bolt.moveTo(x, r.top());
                // Odd steps swing 40 pixels to the right and even ones to the left, and the sixth
                // step ends on the bottom edge.
                for (int k = 1; k <= 6; ++k)
                    bolt.lineTo(x + (k % 2 ? 40 : -40), r.top() + k * r.height() / 6);
                p.strokePath(bolt,
                             QPen(i == 1 ? firm : soft, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            }
            break;
        case 6:  // diamond lattice
            p.setPen(QPen(soft, 4));
            for (int i = -10; i < 20; ++i) {
                // Each line moves sideways by the full height, which makes it exactly 45 degrees.
                // Starting at i = -10 lets lines that begin left of the card still cross it.
                p.drawLine(QPointF(r.left() + i * 60, r.top()),
                           QPointF(r.left() + i * 60 + r.height(), r.bottom()));
                p.drawLine(QPointF(r.left() + i * 60, r.bottom()),
                           QPointF(r.left() + i * 60 + r.height(), r.top()));
            }
            break;
        case 7: {  // horizon grid with a low sun
            const qreal horizon = r.top() + r.height() * 0.68;
            p.setBrush(firm);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(c.x(), horizon), r.width() * 0.22, r.width() * 0.22);
            // The solid ground hides the lower half of the sun, so it must come after the sun and
            // before the grid.
            p.fillRect(QRectF(r.left(), horizon, r.width(), r.bottom() - horizon), card.deep);
            floor_grid(p, QRectF(r.left(), horizon, r.width(), r.bottom() - horizon), horizon, firm, 2);
            break;
        }
        default: {  // layered hills at dusk
            for (int layer_index = 0; layer_index < 3; ++layer_index) {
                QPainterPath hills;
                // The hills are drawn from far to near. Each layer starts lower, is darker and is
                // more opaque than the one before: alpha 200, 225, then 250.
                const qreal base = r.top() + r.height() * (0.62 + layer_index * 0.12);
                hills.moveTo(r.left(), r.bottom());
                for (int x = 0; x <= static_cast<int>(r.width()); x += 20)
                    hills.lineTo(r.left() + x, base - 40 * std::sin(x * 0.011 + layer_index * 1.7) -
                                                   18 * std::sin(x * 0.031));
                hills.lineTo(r.right(), r.bottom());
                hills.closeSubpath();
                p.fillPath(hills, with_alpha(card.deep.lighter(100 + 25 * (2 - layer_index)),
                                             200 + layer_index * 25));
            }
            break;
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::NoBrush);
}

// Splits the title into at most three lines that fit `max_width` with `font`.
QStringList wrap_title(const QString& title, const QFont& font, qreal max_width) {
    const QStringList words = title.split(' ');
    QStringList lines;
    QString current;
    for (const QString& word : words) {
        const QString candidate = current.isEmpty() ? word : current + ' ' + word;
        // The check for an empty line keeps a first word that is too wide from pushing out a blank
        // line before it.
        if (!current.isEmpty() && text_path(QPointF(), candidate, font).boundingRect().width() > max_width) {
            lines << current;
            current = word;
        } else {
            current = candidate;
        }
    }
    if (!current.isEmpty()) lines << current;
    return lines;
}

}  // namespace

QImage paint_cover(const CoverCard& card, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    prepare(p);
    const QRectF r(0, 0, width, height);

    QLinearGradient back(r.topLeft(), r.bottomRight());
    back.setColorAt(0.0, card.bright);
    back.setColorAt(1.0, card.deep);
    p.fillRect(r, back);
    cover_motif(p, card, r);
    // The middle stays clear out to half the radius, 37.5% of the width, and then darkens toward
    // the corners. It is painted over the pattern but under the title, so the letters keep their
    // full brightness.
    QRadialGradient vignette(r.center(), width * 0.75);
    vignette.setColorAt(0.5, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 150));
    p.fillRect(r, vignette);

    // Title: upper case, as large as three lines allow.
    const QString title = card.title.toUpper();
    qreal size = height * 0.2;
    QStringList lines;
    // Wrapping depends on the font size, so the title is wrapped again at each step. Three lines
    // need a size of at most about 0.185 of the height, so the start at 0.2 and the next step,
    // 0.188, both fail and 0.177 is the first that can pass.
    for (;; size *= 0.94) {
        const QFont font = spaced(bold_font(size, QFont::Black), size * 0.02);
        lines = wrap_title(title, font, width * 0.84);
        bool fits = lines.size() <= 3;
        for (const QString& line : lines)
            fits = fits && text_path(QPointF(), line, font).boundingRect().width() <= width * 0.84;
        if (fits && lines.size() * size * 1.12 <= height * 0.62) break;
    }
    // Must use the same formula as the font in the loop, or the drawn lines would no longer match
    // the widths that were tested.
    const QFont font = spaced(bold_font(size, QFont::Black), size * 0.02);
    const qreal line_step = size * 1.1;
    // Centres the block of lines on 44% of the height. Three lines at size 0.177 of the height are
    // anchored at about 0.246, 0.44 and 0.634.
    const qreal first = height * 0.44 - (lines.size() - 1) * line_step / 2;
    for (int i = 0; i < lines.size(); ++i) {
        const QPainterPath path = text_path(QPointF(width / 2.0, first + i * line_step), lines[i], font);
        // Shadow offset and blur grow with the letters: a size of 100 gives 6 pixels down and a
        // blur of 8.
        soft_shadow(p, path, QPointF(0, size * 0.06), static_cast<int>(size * 0.08), QColor(0, 0, 0, 200));
        QLinearGradient fill(path.boundingRect().topLeft(), path.boundingRect().bottomLeft());
        fill.setColorAt(0.0, QColor("#ffffff"));
        fill.setColorAt(1.0, card.accent.lighter(130));
        p.fillPath(path, fill);
        p.strokePath(path, QPen(QColor(0, 0, 0, 120), 2));
    }

    // Footer: year and genre between two rules, and a thin frame.
    const QFont foot_font = spaced(bold_font(height * 0.05), height * 0.01);
    const QPainterPath foot =
        text_path(QPointF(width / 2.0, height * 0.86), card.year + "  \u00b7  FIGHTING", foot_font);
    p.fillPath(foot, card.accent);
    const QRectF fb = foot.boundingRect();
    // The two rules run from the 8% and 92% margins to 18 pixels short of the measured text, so
    // they adapt to the width of the footer.
    p.fillRect(QRectF(width * 0.08, fb.center().y() - 1.5, fb.left() - width * 0.08 - 18, 3), card.accent);
    p.fillRect(QRectF(fb.right() + 18, fb.center().y() - 1.5, width * 0.92 - fb.right() - 18, 3),
               card.accent);
    p.setPen(QPen(with_alpha(card.accent, 200), 4));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the rectangle, so the 4 pixel frame covers 12 to 16 pixels in from
    // each edge.
    p.drawRect(r.adjusted(14, 14, -14, -14));

    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace painter
