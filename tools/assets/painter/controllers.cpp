/*
 * Draws one picture per controller profile, and a check view that lays the control boxes over a
 * finished picture. paint_controller picks the routine by profile key; the routine makes a
 * transparent canvas of the layout's frame size and paints from back to front, because later
 * strokes simply cover earlier ones. Control positions come from the layout, while body outlines
 * and much of the scenery are fixed pixel coordinates. A control moved in its profile therefore
 * takes its button along, but may leave the shell or a fixed well behind.
 */
#include "controllers.h"

#include "paint_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace painter {
namespace {

constexpr qreal kPi = 3.14159265358979323846;

// The d-pad cross that covers the four direction boxes of a layout: its centre, how far
// the arms reach (the outer edge of each direction box plus `margin`) and the arm width.
struct DpadGeometry {
    // Every length here is in picture pixels. The reaches run from the centre to the tip of an
    // arm, whereas the arm value is a full width, which matters when a well has to leave an even
    // gap around the cross.
    QPointF centre;
    qreal reach_x = 0;
    qreal reach_y = 0;
    qreal arm = 0;
};

// Needs all four direction spots in the layout. The centre takes x from left and right and y from
// up and down, so slightly uneven boxes still give one cross with straight arms.
DpadGeometry dpad_geometry(const ControllerLayout& l, qreal arm, qreal margin) {
    const ControlSpot& up = l.spot("up");
    const ControlSpot& down = l.spot("down");
    const ControlSpot& left = l.spot("left");
    const ControlSpot& right = l.spot("right");
    DpadGeometry g;
    g.centre = QPointF((left.x + right.x) / 2, (up.y + down.y) / 2);
    // Half the distance between the box centres, plus half a box, plus the margin. With left.x
    // 100, right.x 200, right.w 40 and margin 8 this is 50 + 20 + 8 = 78. Just the right and down
    // boxes are measured, so their opposites must have the same size to be covered equally.
    g.reach_x = (right.x - left.x) / 2 + right.w / 2 + margin;
    g.reach_y = (down.y - up.y) / 2 + down.h / 2 + margin;
    g.arm = arm;
    return g;
}

void draw_dpad(QPainter& p, const DpadGeometry& g, const Material& m) {
    dpad_cross(p, g.centre, g.arm, g.reach_x, g.reach_y, m);
}

// A circular or oval bowl around a d-pad or a button group.
void bowl(QPainter& p, QPointF centre, qreal rx, qreal ry, const QColor& floor) {
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    recess(p, path, floor);
}

// A short strain relief where the cable leaves the top of a wired pad; drawn before the
// body so that the body covers its foot.
void cable_stub(QPainter& p, qreal x, qreal body_top, qreal width, qreal height) {
    QPainterPath stub;
    // The stub begins `height` above body_top and runs 30 px below it, so the body has something
    // to hide. For the Genesis values (body_top 232, height 70) it spans y 162 to 262, while the
    // shell's edge there is at about 217.
    stub.addRoundedRect(QRectF(x - width / 2, body_top - height, width, height + 30), width * 0.35,
                        width * 0.35);
    // The gradient varies across the width alone, with its brightest stop left of the middle,
    // which makes the flat strip look like a round cable.
    QLinearGradient g(QPointF(x - width / 2, 0), QPointF(x + width / 2, 0));
    g.setColorAt(0.0, QColor(22, 23, 27));
    g.setColorAt(0.4, QColor(70, 72, 80));
    g.setColorAt(1.0, QColor(16, 17, 20));
    p.fillPath(stub, g);
    p.strokePath(stub, QPen(QColor(8, 8, 10, 220), 1.5));
    // Rings of the strain relief.
    p.setPen(QPen(QColor(0, 0, 0, 120), 2.0));
    // The rings lie at 22, 44 and 66 percent of the height. At height 70 that is about 15, 31 and
    // 46 px below the top, all on the part that stays visible above the body.
    for (int i = 1; i <= 3; ++i) {
        const qreal y = body_top - height + height * 0.22 * i;
        p.drawLine(QPointF(x - width / 2 + 3, y), QPointF(x + width / 2 - 3, y));
    }
    // The pen is painter state that outlives this call. Without the reset, the next shape drawn
    // with a brush would get a ring-coloured outline.
    p.setPen(Qt::NoPen);
}

// A shoulder bumper: a darker hinge block behind it reaching into the body, drawn first,
// then the bumper itself over exactly its control box.
void shoulder_hinge(QPainter& p, const QRectF& box, qreal body_top_at_box, const Material& m) {
    // The block runs from the vertical middle of the box to 40 px below body_top_at_box. That
    // lower part has to be painted before the body, which then covers it; a body top more than 40
    // px above the box's middle would give a negative height.
    QPainterPath hinge;
    // An inset of 12 percent on both sides leaves the hinge 76 percent as wide as the bumper, so
    // it does not show beside the bumper's rounded ends.
    const qreal inset = box.width() * 0.12;
    hinge.addRoundedRect(QRectF(box.left() + inset, box.center().y(), box.width() - 2 * inset,
                                body_top_at_box - box.center().y() + 40),
                         18, 18);
    QLinearGradient g(hinge.boundingRect().topLeft(), hinge.boundingRect().bottomLeft());
    g.setColorAt(0.0, tone(m.dark, 80));
    g.setColorAt(1.0, tone(m.dark, 55));
    p.fillPath(hinge, g);
}

void bumper(QPainter& p, const ControlSpot& s, const ButtonStyle& style) {
    QPainterPath path;
    const QRectF box = s.box();
    // A corner radius of half the height turns the box into a capsule as long as it is wider than
    // it is high.
    path.addRoundedRect(box, box.height() * 0.5, box.height() * 0.5);
    // This darker copy goes down first and is shifted by 12 percent of the height, so a thin lip
    // stays visible under the bumper. It is the part that reaches below the control box.
    p.fillPath(path.translated(0, box.height() * 0.12), tone(style.face.dark, 60));
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, style.face.light);
    fill.setColorAt(0.55, style.face.base);
    fill.setColorAt(1.0, style.face.dark);
    p.fillPath(path, fill);
    // The third argument is cut to a whole number: a 44 px high bumper gives 6 here and 4 in the
    // next call. Below about 7 px this one becomes 0, and below 10 px the next one does.
    inner_shade(p, path, QPointF(0, -box.height() * 0.1), static_cast<int>(box.height() * 0.14),
                with_alpha(tone(style.face.dark, 60), 170));
    inner_shade(p, path, QPointF(0, box.height() * 0.08), static_cast<int>(box.height() * 0.1),
                QColor(255, 255, 255, 90));
    p.strokePath(path, QPen(with_alpha(tone(style.face.dark, 50), 220), 1.8));
    // The label grows with the bumper: a 44 px box with a label_scale of 0.5 asks for a font of
    // size 22. It comes last so that no shading falls on the text.
    centred_text(p, box.center(), s.label, bold_font(box.height() * style.label_scale), style.label);
}

void round_spot(QPainter& p, const ControlSpot& s, const ButtonStyle& style) {
    round_button(p, s.box(), style, s.label);
}

// A straight pill filling the spot's box, a little inset so that its socket fits the box.
void pill_spot(QPainter& p, const ControlSpot& s, const ButtonStyle& style, qreal inset = 0.0,
               qreal angle = 0.0) {
    // The inset is taken off at both ends, so a 100 by 40 box with inset 3 gives a 94 by 34 pill
    // around the same centre. It must stay below half of the smaller side.
    pill_button(p, s.centre(), s.w - 2 * inset, s.h - 2 * inset, angle, style, s.label);
}

Material material(const char* light, const char* base, const char* dark) {
    // The three colours are passed by position, so callers must keep the order light, base, dark;
    // a swapped pair would still compile and just reverse the shading.
    return {QColor(light), QColor(base), QColor(dark)};
}

ButtonStyle button(const Material& face, const QColor& label, bool socket = true, qreal label_scale = 0.46) {
    ButtonStyle s;
    s.face = face;
    s.label = label;
    s.socket = socket;
    s.label_scale = label_scale;
    return s;
}

QPainter& begin(QPainter& p) {
    // Render hints belong to one painter, so each painting routine calls this right after creating
    // its own. Without them the curves and text would have hard, stepped edges.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    return p;
}

// ---------------------------------------------------------------- Sega Genesis 6-button

QImage paint_genesis(const ControllerLayout& l) {
    QImage image = transparent_canvas(l.frame.width(), l.frame.height());
    QPainter p(&image);
    begin(p);

    cable_stub(p, 767, 232, 46, 70);

    // Crescent body: gently arched top, two rounded grips with a shallow notch between them.
    QPainterPath body;
    // The outline runs clockwise from the left edge and must return to its starting point (110,
    // 470). Where two curves meet, the control points before and after the joint should lie on one
    // line through it, or the shell gets a visible corner.
    body.moveTo(110, 470);
    body.cubicTo(110, 300, 230, 238, 420, 234);
    body.cubicTo(620, 226, 900, 204, 1130, 214);
    body.cubicTo(1330, 226, 1425, 320, 1425, 450);
    body.cubicTo(1425, 620, 1290, 748, 1080, 752);
    body.cubicTo(930, 754, 860, 664, 767, 664);
    body.cubicTo(672, 664, 600, 752, 450, 752);
    body.cubicTo(240, 752, 110, 640, 110, 470);
    body.closeSubpath();
    moulded_body(p, body, material("#3b3d44", "#222328", "#0d0d10"), 12);

    // Raised rim line following the outline.
    QPainterPath rim = QTransform().translate(767, 480).scale(0.955, 0.93).translate(-767, -480).map(body);
    // The rim is the body outline shrunk about (767, 480). QTransform applies the last call first:
    // move that point to the origin, scale, move back. The left edge at x 110 lands at 767 - 657 *
    // 0.955, about 140, so the line runs some 30 px inside the shell there.
    p.strokePath(rim, QPen(QColor(255, 255, 255, 22), 3.0));
    // The same line again, 3 px lower and dark; the light and dark pair is what makes a flat
    // stroke look raised.
    p.strokePath(rim.translated(0, 3), QPen(QColor(0, 0, 0, 90), 3.0));

    // D-pad: a dished disc with the cross on it.
    const DpadGeometry pad = dpad_geometry(l, 62, 8);
    bowl(p, pad.centre, 132, 132, QColor("#15161a"));
    QPainterPath disc;
    // The disc radius of 118 inside a bowl of 132 leaves a 14 px ring of the bowl's floor visible.
    disc.addEllipse(pad.centre, 118, 118);
    // The gradient's centre is moved up and to the left, so the dish seems lit from that side.
    QRadialGradient dish(pad.centre + QPointF(-30, -40), 150);
    dish.setColorAt(0.0, QColor("#3a3c43"));
    dish.setColorAt(1.0, QColor("#17181c"));
    soft_shadow(p, disc, QPointF(0, 6), 8, QColor(0, 0, 0, 150));
    p.fillPath(disc, dish);
    p.strokePath(disc, QPen(QColor(0, 0, 0, 200), 2.0));
    draw_dpad(p, pad, material("#4a4c54", "#2a2b31", "#111216"));

    // Button deck: a recessed band along the two slanted rows.
    const QPointF deck_centre(1046, 462);
    QPainterPath deck_local;
    // The band is built around the origin so that the rotation turns it about its own middle, and
    // is then moved to deck_centre. With y growing downwards, a negative angle lifts the right
    // end: the tip at 210 px lands near (1226, 354). The deck is fixed, so moving the six buttons
    // in the profile also means adjusting its centre and angle.
    deck_local.addRoundedRect(QRectF(-210, -118, 420, 236), 110, 110);
    const QPainterPath deck =
        QTransform().translate(deck_centre.x(), deck_centre.y()).rotate(-31).map(deck_local);
    recess(p, deck, QColor("#26282e"));

    const ButtonStyle face = button(material("#5a5d66", "#2b2d33", "#0f1013"), QColor("#e9edf4"));
    for (const char* key : {"x", "y", "z", "a", "b", "c"}) round_spot(p, l.spot(key), face);

    // Start: a small capsule in its own slot.
    const ButtonStyle start =
        button(material("#60636d", "#35373e", "#16171b"), QColor("#e9edf4"), true, 0.42);
    pill_spot(p, l.spot("start"), start, 3);

    // Ends painting before the return statement moves the image out; the painter's own destructor
    // would run after that move. The other painting routines do the same.
    p.end();
    return image;
}

// ---------------------------------------------------------------- Super Nintendo

QImage paint_snes(const ControllerLayout& l) {
    QImage image = transparent_canvas(l.frame.width(), l.frame.height());
    QPainter p(&image);
    begin(p);

    const Material shell = material("#e4e4ea", "#c6c7ce", "#9d9ea7");
    // Everything about this shell follows from the two end centres and the radius: the joints of
    // the bridge, and on the right also the well of the face buttons.
    const QPointF left_c(432, 478);
    const QPointF right_c(1086, 479);
    const qreal radius = 285;

    cable_stub(p, 759, 276, 44, 80);

    // Shoulder hinges first so the body overlaps their feet.
    const Material shoulder_m = material("#b9bac2", "#9a9ba4", "#74757e");
    // The hinge ends at y 205 + 40 = 245, well below the top of the round ends at 478 - 285 = 193,
    // so the shell painted later hides its lower edge.
    shoulder_hinge(p, l.spot("l").box(), 205, shoulder_m);
    shoulder_hinge(p, l.spot("r").box(), 205, shoulder_m);

    // Dog-bone: two round ends joined by a waisted bridge.
    QPainterPath body;
    body.addEllipse(left_c, radius, radius);
    QPainterPath right_end;
    right_end.addEllipse(right_c, radius, radius);
    // The bridge leaves each round end along its tangent, 30 degrees from the top and bottom,
    // so the waist flows into the ends without a crease.
    const qreal sx = radius * std::sin(kPi / 6);
    const qreal sy = radius * std::cos(kPi / 6);
    // The tangent at that point is perpendicular to the radius (sin 30, -cos 30), hence (cos 30,
    // sin 30): to the right and down. The other three joints use it with one or both signs
    // flipped.
    const QPointF tangent(std::cos(kPi / 6), std::sin(kPi / 6));
    const QPointF top_left(left_c.x() + sx, left_c.y() - sy);
    const QPointF top_right(right_c.x() - sx, right_c.y() - sy);
    const QPointF bottom_left(left_c.x() + sx, left_c.y() + sy);
    const QPointF bottom_right(right_c.x() - sx, right_c.y() + sy);
    // Length of the curve handles, which sets how deep the waist is. At 80 px each handle drops 40
    // px, and the top edge sags to about y 262 midway, some 30 px below the joints. A larger value
    // gives a narrower waist.
    const qreal pull = 80;
    QPainterPath bridge;
    // The bridge goes through both centres, so it overlaps the round ends by a wide area and the
    // union has no hairline gap at the joints.
    bridge.moveTo(left_c);
    bridge.lineTo(top_left);
    bridge.cubicTo(top_left + tangent * pull, top_right + QPointF(-tangent.x(), tangent.y()) * pull,
                   top_right);
    bridge.lineTo(right_c);
    bridge.lineTo(bottom_right);
    bridge.cubicTo(bottom_right + QPointF(-tangent.x(), -tangent.y()) * pull,
                   bottom_left + QPointF(tangent.x(), -tangent.y()) * pull, bottom_left);
    bridge.closeSubpath();
    // The three shapes have to become one outline. Merely added to one path, their overlaps would
    // be left empty by the default odd-even fill, and a stroke would show the inner edges.
    body = body.united(right_end).united(bridge).simplified();
    moulded_body(p, body, shell, 12);

    const ButtonStyle shoulder = button(shoulder_m, QColor("#4a4b52"), false, 0.5);
    // Drawn after the shell, so the whole bumper stays visible, and just the hinge disappears
    // behind the body.
    bumper(p, l.spot("l"), shoulder);
    bumper(p, l.spot("r"), shoulder);

    // D-pad in its shallow round well.
    const DpadGeometry pad = dpad_geometry(l, 54, 9);
    bowl(p, pad.centre, 118, 118, QColor("#b4b5bd"));
    draw_dpad(p, pad, material("#4d4f57", "#2d2e34", "#131418"));

    // Face buttons in a darker round well.
    bowl(p, right_c, 150, 150, QColor("#a5a6b0"));
    // The well behind these four is centred on the shell's right end, not on the buttons, so the
    // spots must stay grouped around right_c.
    round_spot(p, l.spot("x"), button(material("#8db4ff", "#3a6fd9", "#1f3f8c"), QColor("#f4f8ff")));
    round_spot(p, l.spot("y"), button(material("#8fe08f", "#36a447", "#1d6428"), QColor("#f4fff4")));
    round_spot(p, l.spot("b"), button(material("#ffe98a", "#e6bd25", "#9a7a0c"), QColor("#4a3a05")));
    round_spot(p, l.spot("a"), button(material("#ff9aa6", "#d9344a", "#8c1626"), QColor("#fff4f6")));

    // Select and start: slanted rubber pills in their grooves.
    const ButtonStyle small = button(material("#6d6f78", "#45474f", "#24252a"), QColor("#e8ebf2"), true, 0.5);
    for (const char* key : {"select", "start"}) {
        const ControlSpot& s = l.spot(key);
        // The pill has a fixed size of 62 by 19 and takes just its centre and label from the spot.
        // Resizing the box in the profile does not resize the drawing.
        pill_button(p, s.centre(), 62, 19, 25, small, s.label);
    }

    p.end();
    return image;
}

// ---------------------------------------------------------------- Nintendo 64

QImage paint_n64(const ControllerLayout& l) {
    QImage image = transparent_canvas(l.frame.width(), l.frame.height());
    QPainter p(&image);
    begin(p);

    const Material shell = material("#9598a2", "#6f727c", "#474a52");

    // Z trigger behind the centre of the top edge.
    const ControlSpot& z = l.spot("z");
    // The hinge reaches y 230 + 40 = 270, while the body's top edge near the middle is at about
    // 222, so its last 48 px are hidden.
    shoulder_hinge(p, z.box(), 230, shell);

    // Three-pronged body: a wide top bar with left, centre and right grips.
    QPainterPath body;
    body.moveTo(140, 420);
    body.cubicTo(140, 300, 230, 245, 350, 240);
    body.cubicTo(500, 235, 640, 225, 768, 222);
    body.cubicTo(900, 222, 1040, 232, 1185, 236);
    body.cubicTo(1320, 240, 1400, 320, 1400, 430);
    // From here the outline goes down the right grip, around the centre grip and up the left one.
    // The points between (1338, 830) and (198, 830) mirror each other about x = 768, for example
    // 872 with 664 and 852 with 684, so a change on one side needs its partner changed too.
    body.cubicTo(1400, 560, 1346, 700, 1338, 830);
    body.cubicTo(1330, 905, 1190, 915, 1170, 850);
    body.cubicTo(1150, 780, 1110, 660, 1020, 642);
    body.cubicTo(960, 632, 890, 642, 872, 700);
    body.cubicTo(862, 760, 862, 820, 852, 862);
    body.cubicTo(836, 934, 700, 934, 684, 862);
    body.cubicTo(674, 820, 674, 760, 664, 700);
    body.cubicTo(646, 642, 576, 632, 516, 642);
    body.cubicTo(426, 660, 386, 780, 366, 850);
    body.cubicTo(346, 915, 206, 905, 198, 830);
    body.cubicTo(190, 700, 140, 560, 140, 420);
    body.closeSubpath();
    moulded_body(p, body, shell, 12);

    // The trigger is painted after the body and so lies in front of the top edge; it is the hinge
    // that makes it seem to come from behind.
    bumper(p, z, button(material("#7fd892", "#2f9c4f", "#17602c"), QColor("#f2fff4"), false, 0.5));

    // D-pad in a cross-shaped well.
    const DpadGeometry pad = dpad_geometry(l, 42, 8);
    // The arm grows by 14 but the reaches by 7, because the arm is a full width and a reach starts
    // at the centre. Both leave a gap of 7 px around the cross.
    recess(p, cross_path(pad.centre, pad.arm + 14, pad.reach_x + 7, pad.reach_y + 7, 10), QColor("#585b64"));
    draw_dpad(p, pad, material("#6a6d76", "#3d3f46", "#1c1d21"));

    // Analogue stick on the centre grip (no hotspot; part of the look).
    const QPointF stick(768, 612);
    bowl(p, stick, 78, 78, QColor("#4a4d55"));
    // The stem serves as the source of the shadow. The cap, with radius 48 against 40, is filled
    // over it afterwards.
    QPainterPath stem;
    stem.addEllipse(stick, 40, 40);
    soft_shadow(p, stem, QPointF(0, 8), 10, QColor(0, 0, 0, 160));
    QRadialGradient cap(stick + QPointF(-12, -16), 56);
    cap.setColorAt(0.0, QColor("#c9ccd4"));
    cap.setColorAt(0.6, QColor("#8c8f98"));
    cap.setColorAt(1.0, QColor("#5a5d66"));
    QPainterPath top;
    top.addEllipse(stick, 48, 48);
    p.fillPath(top, cap);
    p.strokePath(top, QPen(QColor(40, 42, 48, 220), 2.0));
    p.setPen(QPen(QColor(60, 62, 70, 120), 2.0));
    // Draws grip rings with radii 16, 26 and 36, which stay inside the 48 px cap.
    for (int ring = 16; ring <= 36; ring += 10) p.drawEllipse(stick, ring, ring);
    p.setPen(Qt::NoPen);

    round_spot(p, l.spot("start"), button(material("#ff8a80", "#d0322c", "#7e1512"), QColor("#fff2f0")));
    round_spot(p, l.spot("b"), button(material("#8fe3a0", "#2f9c4f", "#17602c"), QColor("#f2fff4")));
    round_spot(p, l.spot("a"), button(material("#9bbcff", "#3b6ae0", "#1c3a8e"), QColor("#f4f8ff")));
    const ButtonStyle c_button = button(material("#fff0a0", "#f1c21c", "#9b7a06"), QColor("#4a3a00"));
    for (const char* key : {"cUp", "cLeft", "cRight", "cDown"}) round_spot(p, l.spot(key), c_button);

    p.end();
    return image;
}

// ---------------------------------------------------------------- PlayStation

void ps_symbol(QPainter& p, const ControlSpot& s, const QColor& colour) {
    // All sizes derive from the box width, so the box should be square. A 60 px button gives r =
    // 14.4 and a pen 4.5 px wide.
    const QPointF c = s.centre();
    const qreal r = s.w * 0.24;
    QPen pen(colour, s.w * 0.075, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (s.key == "triangle") {
        QPolygonF tri;
        for (int i = 0; i < 3; ++i) {
            // Starts at -90 degrees, which points up because y grows downwards, and then steps by
            // 120 degrees to the two lower corners.
            const qreal a = -kPi / 2 + i * 2 * kPi / 3;
            // A triangle centred by its corner radius looks too high, so it is moved down a
            // little. With r = 10 the tip is at -11 + 1.2 = -9.8 and the base at 5.5 + 1.2 = 6.7.
            tri << c + QPointF(std::cos(a) * r * 1.1, std::sin(a) * r * 1.1 + r * 0.12);
        }
        p.drawPolygon(tri);
    } else if (s.key == "circle") {
        p.drawEllipse(c, r, r);
    } else if (s.key == "cross") {
        p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
    } else {
        // Any key not matched above ends here, so a new symbol needs its own branch or it will
        // appear as a square.
        p.drawRect(QRectF(c.x() - r * 0.9, c.y() - r * 0.9, r * 1.8, r * 1.8));
    }
    // Clears the thick symbol pen for the shapes that follow; the brush is left at NoBrush.
    p.setPen(Qt::NoPen);
}

// Unlike the other pads with shoulder buttons, this one paints its bumpers before the body, so the
// shell overlaps whatever part of them reaches below its top edge.
QImage paint_ps1(const ControllerLayout& l) {
    QImage image = transparent_canvas(l.frame.width(), l.frame.height());
    QPainter p(&image);
    begin(p);

    const Material shell = material("#e3e4e9", "#c3c4cb", "#9899a2");
    const Material shoulder_m = material("#c4c5cc", "#a3a4ad", "#7a7b84");

    cable_stub(p, 745, 296, 44, 80);

    // Shoulder blocks behind the body with the upper (2) and lower (1) bumpers.
    for (const char* side : {"l", "r"}) {
        const QRectF upper = l.spot(QString(side) + "2").box();
        const QRectF lower = l.spot(QString(side) + "1").box();
        // The block spans both bumpers, widened by 2 px on each side. Its top is lowered by 16 px,
        // so the upper bumper stands out above it, and its bottom is extended by 60 px to end
        // behind the body. Boxes covering y 100 to 200 give a block from 116 to 260.
        const QRectF block = upper.united(lower).adjusted(-2, 16, 2, 60);
        QPainterPath path;
        path.addRoundedRect(block, 44, 44);
        QLinearGradient g(block.topLeft(), block.bottomLeft());
        g.setColorAt(0.0, tone(shell.base, 96));
        g.setColorAt(1.0, tone(shell.dark, 80));
        p.fillPath(path, g);
        inner_shade(p, path, QPointF(0, 6), 8, QColor(255, 255, 255, 80));
        p.strokePath(path, QPen(with_alpha(tone(shell.dark, 60), 200), 2.0));
    }

    // Body: two wings with long grips and a curved belly between them.
    QPainterPath body;
    body.moveTo(70, 470);
    body.cubicTo(70, 300, 170, 192, 330, 190);
    body.cubicTo(470, 188, 540, 282, 650, 290);
    body.lineTo(840, 290);
    body.cubicTo(950, 282, 1010, 188, 1150, 190);
    body.cubicTo(1320, 192, 1420, 300, 1420, 470);
    body.cubicTo(1420, 620, 1400, 780, 1340, 880);
    body.cubicTo(1300, 952, 1180, 952, 1150, 890);
    body.cubicTo(1110, 820, 1060, 700, 980, 662);
    body.cubicTo(880, 616, 600, 616, 500, 662);
    body.cubicTo(420, 700, 370, 820, 330, 890);
    body.cubicTo(300, 952, 180, 952, 140, 880);
    body.cubicTo(80, 780, 70, 620, 70, 470);
    body.closeSubpath();

    const ButtonStyle bumper_style = button(shoulder_m, QColor("#3e3f46"), false, 0.5);
    // The upper pair comes first, so that where the boxes touch, the lower pair lies in front.
    bumper(p, l.spot("l2"), bumper_style);
    bumper(p, l.spot("r2"), bumper_style);
    bumper(p, l.spot("l1"), bumper_style);
    bumper(p, l.spot("r1"), bumper_style);
    moulded_body(p, body, shell, 12);

    // D-pad: four separate arms in a round well.
    const DpadGeometry pad = dpad_geometry(l, 50, 7);
    bowl(p, pad.centre, 122, 122, QColor("#a9aab3"));
    draw_dpad(p, pad, material("#d8d9de", "#b3b4bc", "#7f808a"));
    QPainterPath hub;
    // The hub is 60 px across and the arms are 50 px wide, so it cuts right through the middle of
    // the cross and leaves four arms that look separate.
    hub.addEllipse(pad.centre, 30, 30);
    recess(p, hub, QColor("#9fa0a9"));

    // Face buttons in their round well, each with its symbol.
    const QPointF face_centre(1122.67, 476);
    bowl(p, face_centre, 122, 122, QColor("#a9aab3"));
    const ButtonStyle face = button(material("#f0f0f3", "#c9cad1", "#8e8f98"), QColor("#000000"));
    const std::map<QString, QColor> symbol = {{"triangle", QColor("#2fae9e")},
                                              {"square", QColor("#d466b8")},
                                              {"circle", QColor("#e0464f")},
                                              {"cross", QColor("#4c78d2")}};
    for (const auto& [key, colour] : symbol) {
        // The empty label keeps round_button from writing a name on the cap; the symbol is stroked
        // over it in the next step. That is also why the label colour of `face` has no effect
        // here.
        round_button(p, l.spot(key).box(), face, QString());
        ps_symbol(p, l.spot(key), colour);
    }

    const ButtonStyle small =
        button(material("#6a6c75", "#43454d", "#212227"), QColor("#eceff5"), true, 0.36);
    pill_spot(p, l.spot("select"), small, 4);
    pill_spot(p, l.spot("start"), small, 4);

    p.end();
    return image;
}

// ---------------------------------------------------------------- Game Boy

void lcd_scene(QPainter& p, const QRectF& screen, const QColor shades[4], int pixel) {
    // A small original landscape in four tones, drawn on a coarse pixel grid.
    const int cols = static_cast<int>(screen.width()) / pixel;
    // Counts whole cells, dropping any remainder. The Game Boy's 392 by 352 screen at 8 px gives
    // 49 by 44 cells with nothing left over; otherwise `origin` splits the remainder evenly
    // between opposite edges. The pixel size must not be zero.
    const int rows = static_cast<int>(screen.height()) / pixel;
    const QPointF origin(screen.left() + (screen.width() - cols * pixel) / 2.0,
                         screen.top() + (screen.height() - rows * pixel) / 2.0);
    auto cell = [&](int c, int r, const QColor& colour) {
        p.fillRect(QRectF(origin.x() + c * pixel, origin.y() + r * pixel, pixel, pixel), colour);
    };
    // The lightest tone fills the whole grid first. Sun, hills and ground marks then overwrite
    // single cells, so the order of these loops decides what is in front.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) cell(c, r, shades[0]);
    // Sun.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double dx = c - cols * 0.72;
            const double dy = r - rows * 0.26;
            // Compares squared distances, so the sun has a radius of about 4.5 cells. On the 49 by
            // 44 grid its centre lies near column 35, row 11.
            if (dx * dx + dy * dy < 20) cell(c, r, shades[1]);
        }
    // Two rows of hills.
    for (int c = 0; c < cols; ++c) {
        // Row numbers grow downwards, so subtracting the sine terms raises the ridge. For column 0
        // of 44 rows, 25.52 - 0 - 2.52 = 22.99 is cut to row 22, and the nearer hill begins at row
        // 29.
        const int far = static_cast<int>(rows * 0.58 - 5 * std::sin(c * 0.21) - 3 * std::sin(c * 0.47 + 1));
        const int near = static_cast<int>(rows * 0.74 - 3 * std::sin(c * 0.16 + 2));
        for (int r = far; r < rows; ++r) cell(c, r, shades[1]);
        // The near hill has to follow the far one, since both are filled down to the bottom row.
        for (int r = near; r < rows; ++r) cell(c, r, shades[2]);
        // Integer division groups the columns in threes: 0 to 2 are marked, 3 to 5 are skipped,
        // and so on, which gives a dashed line in the third row from the bottom.
        if ((c / 3) % 2 == 0) cell(c, rows - 3, shades[3]);
    }
}

QImage paint_gameboy(const ControllerLayout& l) {
    QImage image = transparent_canvas(l.frame.width(), l.frame.height());
    QPainter p(&image);
    begin(p);

    // Upright handheld with a large round lower right corner.
    const QRectF outline(372, 28, 792, 968);
    const qreal r = 30;
    const qreal big = 160;
    QPainterPath body;
    body.moveTo(outline.left() + r, outline.top());
    body.lineTo(outline.right() - r, outline.top());
    body.quadTo(outline.right(), outline.top(), outline.right(), outline.top() + r);
    body.lineTo(outline.right(), outline.bottom() - big);
    // The control points lie 160 * 0.45 = 72 px from the corner, so each handle is 88 px long,
    // 0.55 of the radius. That ratio comes very close to a true quarter circle.
    body.cubicTo(outline.right(), outline.bottom() - big * 0.45, outline.right() - big * 0.45,
                 outline.bottom(), outline.right() - big, outline.bottom());
    body.lineTo(outline.left() + r, outline.bottom());
    body.quadTo(outline.left(), outline.bottom(), outline.left(), outline.bottom() - r);
    body.lineTo(outline.left(), outline.top() + r);
    body.quadTo(outline.left(), outline.top(), outline.left() + r, outline.top());
    body.closeSubpath();
    moulded_body(p, body, material("#ece9e2", "#d3cfc6", "#a7a39a"), 12);

    // Groove lines along the top edge.
    p.setPen(QPen(QColor(0, 0, 0, 40), 3));
    p.drawLine(QPointF(outline.left() + 40, 70), QPointF(outline.right() - 40, 70));
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    p.drawLine(QPointF(outline.left() + 40, 73), QPointF(outline.right() - 40, 73));
    p.setPen(Qt::NoPen);

    // Screen bezel with its rounded lower right corner, and the LCD.
    const QRectF bezel(440, 100, 656, 452);
    QPainterPath bezel_path;
    bezel_path.moveTo(bezel.left() + 20, bezel.top());
    bezel_path.lineTo(bezel.right() - 20, bezel.top());
    bezel_path.quadTo(bezel.right(), bezel.top(), bezel.right(), bezel.top() + 20);
    bezel_path.lineTo(bezel.right(), bezel.bottom() - 80);
    bezel_path.cubicTo(bezel.right(), bezel.bottom() - 30, bezel.right() - 30, bezel.bottom(),
                       bezel.right() - 80, bezel.bottom());
    bezel_path.lineTo(bezel.left() + 20, bezel.bottom());
    bezel_path.quadTo(bezel.left(), bezel.bottom(), bezel.left(), bezel.bottom() - 20);
    bezel_path.lineTo(bezel.left(), bezel.top() + 20);
    bezel_path.quadTo(bezel.left(), bezel.top(), bezel.left() + 20, bezel.top());
    bezel_path.closeSubpath();
    QLinearGradient bezel_fill(bezel.topLeft(), bezel.bottomLeft());
    bezel_fill.setColorAt(0.0, QColor("#5d6070"));
    bezel_fill.setColorAt(1.0, QColor("#43454f"));
    p.fillPath(bezel_path, bezel_fill);
    inner_shade(p, bezel_path, QPointF(0, 6), 8, QColor(0, 0, 0, 140));

    const QRectF lcd(572, 146, 392, 352);
    QPainterPath lcd_path;
    lcd_path.addRect(lcd);
    // The order matters: lcd_scene takes index 0 as the sky and index 3 as the darkest marks.
    const QColor greens[4] = {QColor("#a9c23a"), QColor("#7f9a2c"), QColor("#4f6b24"), QColor("#2c4318")};
    lcd_scene(p, lcd, greens, 8);
    // Comes after the scene so that the shade at the glass edge falls on the picture as well.
    inner_shade(p, lcd_path, QPointF(4, 6), 10, QColor(0, 0, 0, 120));

    // Power lamp.
    QRadialGradient lamp(QPointF(500, 270), 22);
    lamp.setColorAt(0.0, QColor(255, 90, 90, 255));
    lamp.setColorAt(0.35, QColor(220, 30, 40, 255));
    // The last stop is fully transparent and lies at the same 22 px as the ellipse, so the glow
    // fades out without an edge. This also relies on the pen having been cleared above.
    lamp.setColorAt(1.0, QColor(220, 30, 40, 0));
    p.setBrush(lamp);
    p.drawEllipse(QPointF(500, 270), 22, 22);
    p.setBrush(Qt::NoBrush);

    // D-pad in a cross-shaped well.
    const DpadGeometry pad = dpad_geometry(l, 70, 8);
    recess(p, cross_path(pad.centre, pad.arm + 18, pad.reach_x + 9, pad.reach_y + 9, 14), QColor("#b5b1a8"));
    draw_dpad(p, pad, material("#4b4d55", "#2a2b31", "#101114"));

    // A and B on a slanted shallow plate.
    const ControlSpot& a = l.spot("a");
    const ControlSpot& b = l.spot("b");
    const QPointF mid = (a.centre() + b.centre()) / 2;
    // The slant is measured from b to a, so the plate follows the layout. With a 100 px right of
    // and 50 px above b, the angle is about -27 degrees, and the right end rises.
    const qreal angle = std::atan2(a.y - b.y, a.x - b.x) * 180 / kPi;
    // The distance between the centres plus one button width just encloses both buttons; the extra
    // 34 px leaves 17 px at each end. For the same example and 80 px buttons the span is 111.8 +
    // 80 + 34, about 226. The plate's height is fixed at 104, so larger buttons would stick out.
    const qreal span = std::hypot(a.x - b.x, a.y - b.y) + a.w + 34;
    QPainterPath plate_local;
    plate_local.addRoundedRect(QRectF(-span / 2, -52, span, 104), 52, 52);
    recess(p, QTransform().translate(mid.x(), mid.y()).rotate(angle).map(plate_local), QColor("#bdb9b0"));
    const ButtonStyle ab = button(material("#e46a9b", "#b3245f", "#6b0f34"), QColor("#fbe9f1"));
    round_spot(p, a, ab);
    round_spot(p, b, ab);

    const ButtonStyle rubber =
        button(material("#9c9da6", "#73747d", "#4a4b52"), QColor("#f3f4f7"), true, 0.36);
    pill_spot(p, l.spot("select"), rubber, 6);
    pill_spot(p, l.spot("start"), rubber, 6);

    // Speaker slots in the lower right.
    for (int i = 0; i < 6; ++i) {
        // Each slot is built around the origin, tilted there and then moved into place, so the
        // tilt does not shift it. The centres step from (960, 870) to (1110, 840).
        QPainterPath slot_local;
        slot_local.addRoundedRect(QRectF(-8, -62, 16, 124), 8, 8);
        const QPointF c(960 + i * 30, 870 - i * 6);
        recess(p, QTransform().translate(c.x(), c.y()).rotate(-28).map(slot_local), QColor("#6f6c66"));
    }

    p.end();
    return image;
}

// ---------------------------------------------------------------- Game Gear

void colour_scene(QPainter& p, const QRectF& screen) {
    p.setPen(Qt::NoPen);
    // Dusk sky, sun, sea and two hills: simple bands, no fine noise.
    QLinearGradient sky(screen.topLeft(), QPointF(screen.left(), screen.top() + screen.height() * 0.62));
    // The gradient is complete at 62 percent of the height, exactly where the sea begins, so the
    // warmest tone sits on the horizon.
    sky.setColorAt(0.0, QColor("#1c2a6b"));
    sky.setColorAt(0.6, QColor("#7a3d9c"));
    sky.setColorAt(1.0, QColor("#f08a5a"));
    p.fillRect(screen, sky);
    const QPointF sun(screen.left() + screen.width() * 0.64, screen.top() + screen.height() * 0.5);
    QRadialGradient sun_fill(sun, screen.width() * 0.14);
    sun_fill.setColorAt(0.0, QColor("#fff3b0"));
    sun_fill.setColorAt(1.0, QColor("#ffb347"));
    p.setBrush(sun_fill);
    // The sun must come before the sea, which cuts off its lower rim. On the 426 by 382 screen it
    // reaches 246 px down, while the horizon is at 237.
    p.drawEllipse(sun, screen.width() * 0.13, screen.width() * 0.13);
    const qreal horizon = screen.top() + screen.height() * 0.62;
    QLinearGradient sea(QPointF(0, horizon), QPointF(0, screen.bottom()));
    sea.setColorAt(0.0, QColor("#2a3f8f"));
    sea.setColorAt(1.0, QColor("#0c1538"));
    p.fillRect(QRectF(screen.left(), horizon, screen.width(), screen.bottom() - horizon), sea);
    p.setBrush(QColor(255, 210, 140, 150));
    for (int i = 0; i < 5; ++i) {
        // The reflections narrow from 20 to 8 percent of the screen width. Their vertical steps
        // are fixed pixels and end 79 px below the horizon, so a screen less than about 208 px
        // high would be too small for them.
        const qreal w = screen.width() * (0.2 - i * 0.03);
        p.drawRect(QRectF(sun.x() - w / 2, horizon + 10 + i * 16, w, 5));
    }
    QPainterPath hill;
    // The foot of the hill lies 1 px below the horizon, so that no line of sky shows between land
    // and sea.
    hill.moveTo(screen.left(), horizon + 1);
    hill.cubicTo(screen.left() + screen.width() * 0.15, horizon - screen.height() * 0.22,
                 screen.left() + screen.width() * 0.3, horizon - screen.height() * 0.1,
                 screen.left() + screen.width() * 0.42, horizon + 1);
    hill.closeSubpath();
    p.fillPath(hill, QColor("#241a4a"));
    p.setBrush(Qt::NoBrush);
}

QImage paint_gamegear(const ControllerLayout& l) {
    QImage image = transparent_canvas(l.frame.width(), l.frame.height());
    QPainter p(&image);
    begin(p);

    // Wide handheld: a long rounded slab with fuller grips at both ends.
    QPainterPath body;
    body.addRoundedRect(QRectF(40, 262, 1322, 626), 190, 190);
    QPainterPath left_grip;
    // Both grips are ellipses that reach 18 px beyond the slab's ends and 9 px above and below it.
    // The union turns them into gentle bulges of one outline.
    left_grip.addEllipse(QPointF(236, 575), 214, 322);
    QPainterPath right_grip;
    right_grip.addEllipse(QPointF(1166, 575), 214, 322);
    body = body.united(left_grip).united(right_grip).simplified();
    moulded_body(p, body, material("#3a3c43", "#202126", "#0b0b0d"), 12);

    // Screen: a dark glass panel over the colour screen, with a soft reflection.
    const QRectF bezel(418, 300, 566, 520);
    QPainterPath bezel_path;
    bezel_path.addRoundedRect(bezel, 26, 26);
    QLinearGradient glass(bezel.topLeft(), bezel.bottomLeft());
    glass.setColorAt(0.0, QColor("#1a1b20"));
    glass.setColorAt(1.0, QColor("#0c0d10"));
    // The negative offset moves this shadow upwards, so it shows along the top edge, as if the
    // panel were set into the shell.
    soft_shadow(p, bezel_path, QPointF(0, -3), 4, QColor(0, 0, 0, 160));
    p.fillPath(bezel_path, glass);
    p.strokePath(bezel_path, QPen(QColor(255, 255, 255, 40), 2.0));
    const QRectF screen(488, 352, 426, 382);
    colour_scene(p, screen);
    QPainterPath screen_path;
    screen_path.addRect(screen);
    inner_shade(p, screen_path, QPointF(3, 5), 10, QColor(0, 0, 0, 140));
    QPainterPath glare;
    glare.moveTo(bezel.left() + 170, bezel.top());
    glare.lineTo(bezel.left() + 270, bezel.top());
    glare.lineTo(bezel.left() + 120, bezel.bottom());
    glare.lineTo(bezel.left() + 20, bezel.bottom());
    glare.closeSubpath();
    p.save();
    // The glare's lower left corner is 20 px from the panel's side, within the 26 px corner
    // rounding, so without the clip it would spill onto the shell.
    p.setClipPath(bezel_path);
    QLinearGradient glare_fill(bezel.topLeft(), bezel.bottomLeft());
    glare_fill.setColorAt(0.0, QColor(255, 255, 255, 34));
    glare_fill.setColorAt(1.0, QColor(255, 255, 255, 4));
    p.fillPath(glare, glare_fill);
    // Drops the clip again; otherwise the d-pad, buttons and speaker holes would be cut off at the
    // panel.
    p.restore();

    // Power lamp above the d-pad.
    QRadialGradient lamp(QPointF(300, 360), 18);
    lamp.setColorAt(0.0, QColor(170, 255, 170));
    lamp.setColorAt(0.4, QColor(40, 200, 80));
    lamp.setColorAt(1.0, QColor(40, 200, 80, 0));
    p.setBrush(lamp);
    p.drawEllipse(QPointF(300, 360), 18, 18);
    p.setBrush(Qt::NoBrush);

    // Round d-pad disc with the cross on it.
    const DpadGeometry pad = dpad_geometry(l, 64, 8);
    bowl(p, pad.centre, 138, 142, QColor("#0e0f12"));
    draw_dpad(p, pad, material("#4c4e57", "#2c2d33", "#111216"));

    // Speaker holes under the buttons.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) {
            QPainterPath hole;
            // Odd rows are shifted by 14 px, half of the 28 px spacing, which staggers the holes:
            // row 0 starts at x 1100, row 1 at 1114.
            hole.addEllipse(QPointF(1100 + col * 28 + (row % 2) * 14, 700 + row * 26), 7, 7);
            recess(p, hole, QColor("#050506"));
        }

    const ButtonStyle face = button(material("#5a5c66", "#2c2e35", "#101114"), QColor("#e8ecf5"));
    round_spot(p, l.spot("1"), face);
    round_spot(p, l.spot("2"), face);
    round_spot(p, l.spot("start"),
               button(material("#8aa0ff", "#3a4fc9", "#1b2670"), QColor("#f0f3ff"), true, 0.5));

    p.end();
    return image;
}

// ---------------------------------------------------------------- Sega Saturn

QImage paint_saturn(const ControllerLayout& l) {
    QImage image = transparent_canvas(l.frame.width(), l.frame.height());
    QPainter p(&image);
    begin(p);

    const Material shell = material("#c3c5cd", "#a2a4ad", "#74767f");
    const Material shoulder_m = material("#5d5f68", "#34363c", "#15161a");

    // The body's top edge is at y 300 here, so the lowest 32 px of the stub, down to y 332, end up
    // behind it.
    cable_stub(p, 701, 302, 44, 74);
    shoulder_hinge(p, l.spot("l").box(), 262, shoulder_m);
    shoulder_hinge(p, l.spot("r").box(), 262, shoulder_m);

    // Rounded pad with two full grips and a dip in the middle of the top and bottom edges.
    QPainterPath body;
    body.moveTo(55, 560);
    body.cubicTo(55, 400, 130, 262, 290, 252);
    // The control points on both sides of (701, 300) share its y, so the dip is level and smooth
    // in the middle. The bottom edge does the same at (701, 762).
    body.cubicTo(450, 244, 560, 300, 701, 300);
    body.cubicTo(840, 300, 950, 244, 1110, 250);
    body.cubicTo(1290, 256, 1360, 390, 1360, 560);
    body.cubicTo(1360, 740, 1240, 836, 1110, 836);
    body.cubicTo(980, 836, 880, 762, 701, 762);
    body.cubicTo(520, 762, 420, 836, 290, 836);
    body.cubicTo(150, 836, 55, 720, 55, 560);
    body.closeSubpath();
    moulded_body(p, body, shell, 12);

    const ButtonStyle shoulder = button(shoulder_m, QColor("#e6e9f0"), false, 0.46);
    bumper(p, l.spot("l"), shoulder);
    bumper(p, l.spot("r"), shoulder);

    // Round d-pad disc.
    const DpadGeometry pad = dpad_geometry(l, 50, 8);
    bowl(p, pad.centre, 118, 122, QColor("#7c7e88"));
    QPainterPath disc;
    // Both radii are 12 px smaller than the bowl's 118 and 122, which leaves an even ring around
    // the slightly oval disc.
    disc.addEllipse(pad.centre, 106, 110);
    QRadialGradient dish(pad.centre + QPointF(-25, -35), 140);
    dish.setColorAt(0.0, QColor("#4a4c55"));
    dish.setColorAt(1.0, QColor("#1b1c21"));
    soft_shadow(p, disc, QPointF(0, 6), 8, QColor(0, 0, 0, 150));
    p.fillPath(disc, dish);
    draw_dpad(p, pad, material("#50525b", "#2c2d33", "#111216"));

    // Six face buttons in two slanted rows.
    const ButtonStyle face = button(material("#5a5d66", "#2b2d33", "#0f1013"), QColor("#eef1f7"));
    for (const char* key : {"x", "y", "z", "a", "b", "c"}) round_spot(p, l.spot(key), face);

    pill_spot(p, l.spot("start"),
              button(material("#7f93d6", "#3b4a86", "#1a2249"), QColor("#f0f3ff"), true, 0.4), 5);

    p.end();
    return image;
}

}  // namespace

// The lookup table is built on the first call and then reused. A profile key without an entry ends
// the program, so adding a built-in profile also means adding its routine here.
QImage paint_controller(const ControllerLayout& layout) {
    static const std::map<QString, std::function<QImage(const ControllerLayout&)>> painters = {
        {"genesis", paint_genesis}, {"snes", paint_snes},       {"n64", paint_n64},
        {"ps1", paint_ps1},         {"gameboy", paint_gameboy}, {"gamegear", paint_gamegear},
        {"saturn", paint_saturn},
    };
    const auto it = painters.find(layout.profile_key);
    if (it == painters.end()) {
        std::fprintf(stderr, "no painting routine for %s\n", qPrintable(layout.profile_key));
        std::abort();
    }
    return it->second(layout);
}

// Shows whether the drawn controls lie inside their boxes. It paints on an image of its own, and
// `picture` stays unchanged.
QImage hotspot_check(const QImage& picture, const ControllerLayout& layout) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    // DestinationOver puts new paint beneath the existing pixels, so the teal shows just where the
    // picture is partly or fully transparent. The mode must go back to SourceOver before the
    // outlines, or opaque parts of the picture would hide them.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    p.fillRect(out.rect(), QColor("#2a6f6f"));  // show the transparent margin as teal
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(QColor("#ff2bd6"), 2.5));
    p.setBrush(Qt::NoBrush);
    for (const ControlSpot& s : layout.spots) {
        // Capsules and pills are marked with an ellipse too. It touches the middle of each side of
        // the box but cuts off the rounded ends, so for these kinds judge the extent, not the
        // shape.
        if (s.kind == "rect")
            p.drawRect(s.box());
        else
            p.drawEllipse(s.box());
        p.setFont(bold_font(14));
        // The text position is a baseline, so 16 px below the box puts the key just under the
        // outline.
        p.drawText(s.box().bottomLeft() + QPointF(0, 16), s.key);
    }
    p.setPen(QPen(QColor(255, 255, 0, 200), 1));
    // The half pixel centres the 1 px pen on the outermost pixels: in an image 100 px wide the
    // frame runs from 0.5 to 99.5 and stays fully visible.
    p.drawRect(QRectF(0.5, 0.5, out.width() - 1, out.height() - 1));
    return out;
}

}  // namespace painter
