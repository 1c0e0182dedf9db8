/*
 * Draws items on a Canvas and reads the result back, either as pixels of a snapshot or as boxes,
 * coordinates, tags and stacking order. The fixture tests share a small canvas with the colour-key
 * background, where an unpainted pixel has zero alpha, so "nothing was drawn here" can be checked
 * as firmly as a colour. The mouse, window and resize tests build their own widgets, because they
 * depend on a parent or on window events. Those that show a window and read its result run the
 * event loop first, as layout and painting happen there.
 */
#include "ui/canvas.h"
#include "support/gui_app.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace zorodiv {
namespace {

// Pure colours compared for exact equality, so a pixel blended at an edge fails the check. QColor
// is a plain value and may be built before the GUI application exists.
const QColor RED("#ff0000");
const QColor BLUE("#0000ff");

// Each test gets a fresh 120 x 80 canvas, so item order and ids don't carry over. The suite set-up
// runs before the first fixture is built, which matters because the canvas member is a widget and
// needs the application.
class CanvasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::gui_app(); }

    void SetUp() override {
        canvas.set_size(120, 80);
        canvas.set_background(QColor(palette::TRANSPARENT_COLOR));
    }

    // Renders the whole canvas anew on every call; tests that look at several pixels of one state
    // take a single snapshot instead.
    QColor pixel(int x, int y) { return canvas.snapshot().pixelColor(x, y); }

    // Pixels with any paint inside the rectangle.
    static int painted(const QImage& image, QRect area) {
        // QRect's bottom and right are the last row and column inside it, hence the inclusive
        // loops.
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            }
        }
        return count;
    }

    Canvas canvas;
};

TEST_F(CanvasTest, ColourKeyBackgroundIsTransparentOtherColoursArePainted) {
    const QImage keyed = canvas.snapshot();
    EXPECT_EQ(keyed.size(), QSize(120, 80));
    // The key colour itself must not appear: the snapshot is fully clear, not filled with it.
    EXPECT_EQ(painted(keyed, keyed.rect()), 0);

    canvas.set_background(QColor("#0d1623"));
    EXPECT_EQ(pixel(0, 0), QColor("#0d1623"));
    // The last pixel of a 120 x 80 canvas, so the background reaches the far corner.
    EXPECT_EQ(pixel(119, 79), QColor("#0d1623"));
}

TEST_F(CanvasTest, FilledRectangleCoversExactlyItsBox) {
    canvas.create_rectangle(10, 10, 50, 40, Style{.fill = RED});
    const QImage image = canvas.snapshot();
    EXPECT_EQ(image.pixelColor(10, 10), RED);
    // The right and bottom edges are exclusive: a box from 10 to 50 fills columns 10 to 49, and
    // column 50 stays clear.
    EXPECT_EQ(image.pixelColor(49, 39), RED);
    EXPECT_EQ(qAlpha(image.pixel(9, 20)), 0);
    EXPECT_EQ(qAlpha(image.pixel(50, 20)), 0);
    EXPECT_EQ(qAlpha(image.pixel(20, 40)), 0);
}

TEST_F(CanvasTest, OutlineIsDrawnInsideTheBox) {
    canvas.create_rectangle(10, 10, 50, 40, Style{.outline = BLUE, .outline_width = 2.0});
    const QImage image = canvas.snapshot();
    // The 2 wide outline takes columns 10 and 11. A stroke centred on the edge would spill into
    // column 9, which has to stay clear.
    EXPECT_EQ(image.pixelColor(10, 25), BLUE);
    EXPECT_EQ(image.pixelColor(11, 25), BLUE);
    EXPECT_EQ(qAlpha(image.pixel(9, 25)), 0);
    EXPECT_EQ(qAlpha(image.pixel(30, 25)), 0) << "no fill";
}

TEST_F(CanvasTest, HiddenItemsAreNotDrawnAndShowAgain) {
    const ItemId id = canvas.create_oval(10, 10, 50, 50, Style{.fill = RED});
    // Hiding keeps the item with its shape and colour, so showing it again needs nothing but the
    // flag.
    canvas.set_hidden(id, true);
    EXPECT_TRUE(canvas.is_hidden(id));
    EXPECT_EQ(painted(canvas.snapshot(), QRect(0, 0, 120, 80)), 0);
    canvas.set_hidden(id, false);
    EXPECT_FALSE(canvas.is_hidden(id));
    EXPECT_EQ(pixel(30, 30), RED);
}

TEST_F(CanvasTest, StippledFillsPaintTheirShareOfPixelsAndLeaveTheRestClear) {
    struct Case {
        Stipple stipple;
        double share;
    };
    for (const Case c : {Case{Stipple::Gray50, 0.5}, Case{Stipple::Gray25, 0.25}}) {
        // Removes the rectangle of the previous case, whose dots would otherwise show through the
        // gaps of the next pattern.
        canvas.delete_all();
        canvas.create_rectangle(0, 0, 40, 40, Style{.fill = RED, .stipple = c.stipple});
        const QImage image = canvas.snapshot();
        const QRect inner(4, 4, 32, 32);  // away from antialiased edges
        int full = 0;
        int clear = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            for (int x = inner.left(); x <= inner.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Counts only full colour and full transparency. If the two add up to the total,
                // the pattern is made of whole pixels and not of a half transparent fill.
                full += p == RED.rgba() ? 1 : 0;
                clear += qAlpha(p) == 0 ? 1 : 0;
            }
        }
        const int total = inner.width() * inner.height();
        EXPECT_EQ(full + clear, total) << "pixels are either painted or untouched";
        // The inner square has 32 x 32 = 1024 pixels, so 0.02 allows about 20 pixels more or fewer
        // than the share.
        EXPECT_NEAR(static_cast<double>(full) / total, c.share, 0.02);
    }
}

TEST_F(CanvasTest, TextAnchorsPlaceTheBoxAroundThePoint) {
    struct Case {
        Anchor anchor;
        double fx;  // where the point lies across the box, 0 = left edge, 1 = right edge
        double fy;
    };
    // NE, for example, has the point at the right end of the top edge, so left + 1.0 * width must
    // be 60 and top must be 40.
    const Case cases[] = {{Anchor::Center, 0.5, 0.5}, {Anchor::N, 0.5, 0.0},  {Anchor::NE, 1.0, 0.0},
                          {Anchor::E, 1.0, 0.5},      {Anchor::SE, 1.0, 1.0}, {Anchor::S, 0.5, 1.0},
                          {Anchor::SW, 0.0, 1.0},     {Anchor::W, 0.0, 0.5},  {Anchor::NW, 0.0, 0.0}};
    for (const Case& c : cases) {
        const ItemId id = canvas.create_text(60, 40, "APM 0", TextStyle{.anchor = c.anchor});
        const QRectF box = canvas.bbox(id);
        // Guards against an empty box, in which every anchor would give the same place and the
        // checks would prove nothing.
        ASSERT_GT(box.width(), 10.0);
        EXPECT_NEAR(box.left() + c.fx * box.width(), 60.0, 0.01) << int(c.anchor);
        EXPECT_NEAR(box.top() + c.fy * box.height(), 40.0, 0.01) << int(c.anchor);
    }
}

TEST_F(CanvasTest, RotatedTextTurnsCounterClockwiseAboutItsPoint) {
    canvas.set_size(200, 200);
    const TextStyle style{.point_size = 14, .bold = true, .fill = RED, .angle = 25.0};
    const ItemId id = canvas.create_text(100, 100, "SELECT SELECT", style);
    const QRectF box = canvas.bbox(id);
    // The box stays centred on the given point, so the turn is about that point and not about a
    // corner.
    EXPECT_NEAR(box.center().x(), 100.0, 0.5);
    EXPECT_NEAR(box.center().y(), 100.0, 0.5);

    // Counter-clockwise on screen: the right half of the text sits higher than the left half.
    const QImage image = canvas.snapshot();
    // Sums the rows of the painted pixels left and right of x = 100, to compare the average height
    // of the two halves.
    double left_y = 0, right_y = 0;
    int left_n = 0, right_n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Skips the faint pixels at the edges of the letters, so the averages rest on solid
            // ones.
            if (qAlpha(image.pixel(x, y)) < 128) continue;
            (x < 100 ? left_y : right_y) += y;
            ++(x < 100 ? left_n : right_n);
        }
    }
    // Enough pixels on both sides, which also keeps the divisions below from dividing by zero.
    ASSERT_GT(left_n, 20);
    ASSERT_GT(right_n, 20);
    // Rows count downwards, so a higher right half has the smaller average and the rise comes out
    // positive.
    const double rise = left_y / left_n - right_y / right_n;
    const double run = box.width() / 2;  // centroids lie about a quarter of the width apart
    // The box of turned text is wider than the text is along the line, and the letters aren't
    // spread evenly, so the angle is only an estimate and gets a wide tolerance. The next check
    // settles the direction.
    EXPECT_NEAR(std::atan2(rise, run) * 180 / M_PI, 25.0, 12.0);
    EXPECT_GT(rise, 5.0);
}

TEST_F(CanvasTest, MultiLineTextIsJustifiedAndWrapped) {
    const ItemId one =
        canvas.create_text(0, 0, "wide line\nx", TextStyle{.anchor = Anchor::NW, .justify = Justify::Center});
    const ItemId single = canvas.create_text(0, 0, "wide line", TextStyle{.anchor = Anchor::NW});
    // The box is as wide as the longest line and, with two lines, twice as high as one.
    EXPECT_NEAR(canvas.bbox(one).width(), canvas.bbox(single).width(), 0.01);
    EXPECT_NEAR(canvas.bbox(one).height(), 2 * canvas.bbox(single).height(), 0.01);

    const ItemId wrapped = canvas.create_text(0, 0, "several words that wrap",
                                              TextStyle{.anchor = Anchor::NW, .wrap_width = 60});
    // Wrapping must keep within the 60 and take at least two lines; the 0.01 only absorbs
    // rounding.
    EXPECT_LE(canvas.bbox(wrapped).width(), 60.0);
    EXPECT_GE(canvas.bbox(wrapped).height(), 2 * canvas.bbox(single).height() - 0.01);
}

TEST_F(CanvasTest, FindOverlappingListsVisibleItemsBottomFirst) {
    const ItemId a = canvas.create_rectangle(0, 0, 50, 50, Style{.fill = RED});
    const ItemId b = canvas.create_oval(20, 20, 70, 70, Style{.fill = BLUE});
    // Has an outline but no fill. The probe from 38 to 42 crosses its left and top edges at 40, so
    // it counts as hit.
    const ItemId c = canvas.create_rectangle(40, 40, 45, 45, Style{.outline = RED});
    const ItemId far = canvas.create_rectangle(100, 60, 110, 70, Style{.fill = RED});
    EXPECT_EQ(canvas.find_overlapping(38, 38, 42, 42), (std::vector<ItemId>{a, b, c}));
    // A probe of no size works as a point query.
    EXPECT_EQ(canvas.find_overlapping(105, 65, 105, 65), (std::vector<ItemId>{far}));

    canvas.raise_item(a);
    // Raising puts the item last in the list, as the list runs from bottom to top; lowering puts
    // it first.
    EXPECT_EQ(canvas.find_overlapping(38, 38, 42, 42), (std::vector<ItemId>{b, c, a}));
    canvas.lower_item(c);
    EXPECT_EQ(canvas.find_overlapping(38, 38, 42, 42), (std::vector<ItemId>{c, b, a}));
    canvas.set_hidden(b, true);
    EXPECT_EQ(canvas.find_overlapping(38, 38, 42, 42), (std::vector<ItemId>{c, a}));
    // The full list still holds the hidden item and the one outside the probe: a, b, c, far became
    // b, c, far, a by the raise and c, b, far, a by the lowering.
    EXPECT_EQ(canvas.all_items(), (std::vector<ItemId>{c, b, far, a}));
}

TEST_F(CanvasTest, TagsFindMoveAndDeleteGroups) {
    const ItemId box = canvas.create_rectangle(10, 10, 20, 20, Style{.fill = RED});
    const ItemId label = canvas.create_text(15, 5, "a", TextStyle{});
    const ItemId other = canvas.create_rectangle(60, 10, 70, 20, Style{.fill = BLUE});
    // Both items carry a shared tag and a narrower one, so a group can be addressed by either.
    for (ItemId id : {box, label}) {
        canvas.add_tag(id, "editor-overlay");
        canvas.add_tag(id, "editor:a");
    }
    EXPECT_EQ(canvas.find_withtag("editor:a"), (std::vector<ItemId>{box, label}));
    EXPECT_EQ(canvas.tags(box), (QStringList{"editor-overlay", "editor:a"}));

    // Moves by an offset, not to a place: the box corner 10,10 goes to 40,50 and the label's point
    // 15,5 to 45,45.
    canvas.move("editor:a", 30, 40);
    EXPECT_EQ(canvas.coords(box), (std::vector<QPointF>{{40, 50}, {50, 60}}));
    EXPECT_EQ(canvas.coords(label), (std::vector<QPointF>{{45, 45}}));
    EXPECT_EQ(canvas.coords(other), (std::vector<QPointF>{{60, 10}, {70, 20}}));
    EXPECT_EQ(pixel(45, 55), RED);
    // The old place is clear again, so the item was moved and not drawn twice.
    EXPECT_EQ(qAlpha(canvas.snapshot().pixel(15, 15)), 0);

    // Deletes by the other tag, which the third item doesn't have.
    canvas.delete_withtag("editor-overlay");
    EXPECT_FALSE(canvas.exists(box));
    EXPECT_FALSE(canvas.exists(label));
    EXPECT_TRUE(canvas.exists(other));
}

TEST_F(CanvasTest, SetCoordsReplacesGeometryAfterAMove) {
    // Starts with zero width, like a bar that is filled later by setting its coordinates.
    const ItemId bar = canvas.create_rectangle(10, 10, 10, 20, Style{.fill = RED});
    canvas.move(bar, 5, 0);
    // The new coordinates are absolute and the earlier move must not be added to them. If the
    // shift of 5 were kept, the bar would be drawn from 15 to 65: column 10 would be clear and
    // column 61 painted.
    canvas.set_coords(bar, 10, 10, 60, 20);
    EXPECT_EQ(canvas.coords(bar), (std::vector<QPointF>{{10, 10}, {60, 20}}));
    const QImage image = canvas.snapshot();
    EXPECT_EQ(image.pixelColor(10, 15), RED);
    EXPECT_EQ(image.pixelColor(59, 15), RED);
    EXPECT_EQ(qAlpha(image.pixel(61, 15)), 0);

    const ItemId text = canvas.create_text(0, 0, "t", TextStyle{});
    // A text has a single point, so two numbers are enough here.
    canvas.set_coords(text, 30, 30);
    EXPECT_NEAR(canvas.bbox(text).center().x(), 30.0, 0.01);
}

TEST_F(CanvasTest, ItemConfigurationChangesWhatIsDrawn) {
    const ItemId rect = canvas.create_rectangle(0, 0, 20, 20, Style{.fill = RED});
    canvas.set_fill(rect, BLUE);
    EXPECT_EQ(pixel(10, 10), BLUE);

    const ItemId text = canvas.create_text(60, 40, "APM 0", TextStyle{.anchor = Anchor::W});
    const double narrow = canvas.bbox(text).width();
    canvas.set_text(text, "APM 12345");
    EXPECT_EQ(canvas.text(text), "APM 12345");
    EXPECT_GT(canvas.bbox(text).width(), narrow);
    // The box is measured anew for the longer text, and the W anchor holds the left edge at 60
    // while the text grows to the right.
    EXPECT_NEAR(canvas.bbox(text).left(), 60.0, 0.01);
}

TEST_F(CanvasTest, ImagesAreAnchoredAndKeepTheirAlpha) {
    QPixmap square(10, 10);
    square.fill(RED);
    const ItemId nw = canvas.create_image(5, 5, square, Anchor::NW);
    // With no anchor given the point is the centre: 60 - 5 = 55 and 40 - 5 = 35.
    const ItemId centre = canvas.create_image(60, 40, square);
    EXPECT_EQ(canvas.bbox(nw), QRectF(5, 5, 10, 10));
    EXPECT_EQ(canvas.bbox(centre), QRectF(55, 35, 10, 10));

    QPixmap clear(10, 10);
    clear.fill(Qt::transparent);
    // The new image is fully transparent, so the red one must vanish and the canvas background
    // show, with no dark box left behind.
    canvas.set_image(nw, clear);
    const QImage image = canvas.snapshot();
    EXPECT_EQ(qAlpha(image.pixel(8, 8)), 0);
    EXPECT_EQ(image.pixelColor(60, 40), RED);
}

TEST_F(CanvasTest, ItemsBeyondTheEdgeAreClippedWithoutScrolling) {
    // Only the part from 0,0 to 9,9 is visible. If the canvas shifted its origin to fit the item
    // in, pixel 10,10 would be red.
    canvas.create_rectangle(-20, -20, 10, 10, Style{.fill = RED});
    canvas.create_rectangle(100, 60, 400, 300, Style{.fill = BLUE});
    const QImage image = canvas.snapshot();
    EXPECT_EQ(image.pixelColor(0, 0), RED);
    EXPECT_EQ(image.pixelColor(9, 9), RED);
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);
    EXPECT_EQ(image.pixelColor(100, 60), BLUE);
    EXPECT_EQ(image.pixelColor(119, 79), BLUE);
}

TEST_F(CanvasTest, SmoothedPolygonPassesThroughEdgeMidpointsNotCorners) {
    canvas.create_polygon({{0, 0}, {80, 0}, {80, 80}, {0, 80}}, Style{.fill = RED}, true, 12);
    // The size changes after the item was added, and the polygon must stay where it is.
    canvas.set_size(80, 80);
    const QImage image = canvas.snapshot();
    EXPECT_EQ(image.pixelColor(40, 40), RED);
    EXPECT_EQ(image.pixelColor(40, 2), RED);  // near the top edge's midpoint
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);  // the corner is cut
}

TEST_F(CanvasTest, DeleteAllEmptiesTheCanvasAndIdsAreNotReused) {
    const ItemId first = canvas.create_rectangle(0, 0, 20, 20, Style{.fill = RED});
    canvas.create_line(0, 30, 100, 30, LineStyle{.color = BLUE});
    canvas.delete_all();
    EXPECT_EQ(canvas.item_count(), 0u);
    EXPECT_FALSE(canvas.exists(first));
    EXPECT_EQ(painted(canvas.snapshot(), QRect(0, 0, 120, 80)), 0);
    // The new id lies beyond both the rectangle's and the one after it, so an id kept from before
    // delete_all can't come to mean another item.
    EXPECT_GT(canvas.create_oval(0, 0, 5, 5, Style{.fill = RED}), first + 1);
}

TEST_F(CanvasTest, OnePixelLinesAreCrisp) {
    canvas.create_line(0, 30, 120, 30, LineStyle{.color = BLUE});
    const QImage image = canvas.snapshot();
    // The line fills row 30 alone. A smoothed stroke centred on the boundary between rows 29 and
    // 30 would tint both at half strength.
    EXPECT_EQ(image.pixelColor(60, 30), BLUE);
    EXPECT_EQ(qAlpha(image.pixel(60, 29)), 0);
    EXPECT_EQ(qAlpha(image.pixel(60, 31)), 0);
}

// Records the mouse events that reach it.
class Parent : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        ++presses;
        // Accepting ends the event's way up, so each press that gets here is counted once.
        e->accept();
    }
};

TEST(CanvasMouse, HooksGetPressesAndUnhookedEventsReachTheParent) {
    test::gui_app();
    Parent parent;
    // The canvas and the layout belong to the parent widget, which deletes them when it goes out
    // of scope.
    auto* canvas = new Canvas(&parent);
    auto* layout = new QVBoxLayout(&parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas);
    canvas->set_size(100, 50);
    parent.show();

    const QPointF at(30, 20);
    const auto press = [&] {
        // Sent to the viewport, the child of the canvas on which the pointer events land.
        // sendEvent delivers at once, so the counters can be read right after it.
        QMouseEvent event(QEvent::MouseButtonPress, at, canvas->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas->viewport(), &event);
    };
    // Qt passes only spontaneous (window-system) wheel events on to the parent, so for the
    // wheel the test checks that the canvas leaves the event unaccepted.
    const auto wheel = [&] {
        QWheelEvent event(at, canvas->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas->viewport(), &event);
        return event.isAccepted();
    };

    // With no hook set, the press passes through the canvas to the parent.
    press();
    EXPECT_EQ(parent.presses, 1);
    EXPECT_FALSE(wheel());

    PointerEvent seen;
    int delta = 0;
    // From here on the canvas takes the events for itself, so the parent's count below stays at 1.
    canvas->on_press = [&](const PointerEvent& e) { seen = e; };
    canvas->on_wheel = [&](int d, const PointerEvent&) { delta = d; };
    press();
    EXPECT_TRUE(wheel());
    EXPECT_EQ(parent.presses, 1);
    EXPECT_EQ(seen.pos, at);
    EXPECT_EQ(seen.global_pos, QPointF(canvas->viewport()->mapToGlobal(at)));
    // The wheel hook gets the vertical angle of the event as it came, with its sign.
    EXPECT_EQ(delta, 120);
}

TEST(CanvasWindow, ColourKeyShowsThroughATranslucentWindow) {
    test::gui_app();
    QWidget window;
    // Set before the window is shown; without it the window would have an opaque background under
    // the clear pixels.
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setWindowFlags(Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the window is as large as its canvas
    auto* canvas = new Canvas;
    layout->addWidget(canvas);
    canvas->set_size(60, 40);
    canvas->set_background(QColor(palette::TRANSPARENT_COLOR));
    canvas->create_rectangle(0, 0, 10, 10, Style{.fill = RED});
    window.show();
    // Lets the layout give the window its size before the picture is taken.
    QApplication::processEvents();
    const QImage shown = window.grab().toImage();
    // The pixel positions below only make sense at exactly this size, so the test stops if it
    // differs.
    ASSERT_EQ(shown.size(), QSize(60, 40));
    EXPECT_EQ(shown.pixelColor(5, 5), RED);
    // Clear through both layers: neither the canvas nor the window behind it painted here.
    EXPECT_EQ(qAlpha(shown.pixel(30, 20)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(59, 39)), 0);
}

// A change inside a canvas with a solid background repaints the canvas alone; a canvas that lets
// its parent show through (the colour key, a translucent colour) has the parent painted beneath.
TEST(CanvasWindow, OnlyASolidBackgroundSparesThePaintOfTheWidgetBeneath) {
    test::gui_app();
    // Counts how often the widget beneath is painted, which a pixel check could not tell.
    struct Parent : QWidget {
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    };
    const std::pair<QColor, bool> cases[] = {
        {QColor("#0d1623"), false},
        {QColor(palette::TRANSPARENT_COLOR), true},
        {QColor(13, 22, 35, 128), true},
    };
    for (const auto& [background, parent_painted] : cases) {
        Parent window;
        window.setWindowFlags(Qt::FramelessWindowHint);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto* canvas = new Canvas;
        layout->addWidget(canvas);
        canvas->set_size(60, 40);
        canvas->set_background(background);
        const ItemId box = canvas->create_rectangle(0, 0, 10, 10, Style{.fill = RED});
        window.show();
        // Nothing is painted before the window is exposed, so without this wait the first paint
        // could be mistaken for one caused by the change.
        ASSERT_TRUE(test::run_events_until([&] { return window.windowHandle()->isExposed(); }, 3000));
        QApplication::processEvents();
        // Read after the pending events have run, so the paints of the first showing are not
        // counted.
        const int before = window.paints;
        canvas->set_fill(box, BLUE);
        QApplication::processEvents();
        // Only whether the parent was painted again matters, not how often.
        EXPECT_EQ(window.paints > before, parent_painted) << background.name(QColor::HexArgb).toStdString();
        // The new colour has to arrive in each case, or a canvas that ignored the change would
        // pass the solid case.
        EXPECT_EQ(window.grab().toImage().pixelColor(5, 5), BLUE);
    }
}

TEST(CanvasResize, ResizableCanvasFollowsItsWidget) {
    test::gui_app();
    Canvas canvas;
    canvas.set_size(100, 100);
    canvas.set_resizable(true, 100, 100);
    QSize reported;
    // Set before the widget is resized and shown, so the first report is caught as well.
    canvas.on_resize = [&](int w, int h) { reported = QSize(w, h); };
    canvas.resize(300, 180);
    canvas.show();
    QApplication::processEvents();
    // The drawing area gives up the 100 x 100 set before and takes the widget's size, and the hook
    // reports that same size.
    EXPECT_EQ(canvas.drawing_width(), 300);
    EXPECT_EQ(canvas.drawing_height(), 180);
    EXPECT_EQ(reported, QSize(300, 180));
    EXPECT_EQ(canvas.snapshot().size(), QSize(300, 180));
}

}  // namespace
}  // namespace zorodiv
