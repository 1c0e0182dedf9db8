/*
 * Labels and buttons that work out their own size from font metrics and take their colours from
 * palettes or a look struct. The factories construct a widget, then set its font and colour; the
 * size hints read the font on each call, so that order does no harm. Wrapped and elided labels
 * share one line measurement, and the elided label uses it again when painting, so what it asks
 * for and what it cuts agree. The setters compare before they change anything.
 */
#include "trainer/ui/trainer_look.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace zorodiv::trainer_look {
namespace {

// The width a line of text takes as a label lays it out. The text layout may need a pixel or two
// more than the sum of the advances; a label sized by that sum wraps its last word.
int line_width(const QFontMetrics& metrics, const QString& line) {
    // Far wider than a line of text, so the wrapping layout is used for measuring but has no cause
    // to break the line.
    constexpr int ROOM = 1 << 20;
    const QRect laid_out =
        metrics.boundingRect(QRect(0, 0, ROOM, ROOM), Qt::AlignLeft | Qt::TextWordWrap, line);
    return std::max(metrics.horizontalAdvance(line), laid_out.width());
}

}  // namespace

QLabel* label(const QString& text, const QFont& font, const QString& colour, QWidget* parent) {
    auto* made = new QLabel(text, parent);
    made->setFont(font);
    // Plain text keeps characters such as < in the text from being read as markup.
    made->setTextFormat(Qt::PlainText);
    set_text_colour(made, colour);
    return made;
}

WrappedLabel::WrappedLabel(const QString& text, int wrap_width, int min_width, QWidget* parent)
    : QLabel(text, parent), wrap_width_(wrap_width), min_width_(min_width < 0 ? wrap_width : min_width) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Without this flag a layout would use the hint's height even after giving the label another
    // width, and extra wrapped lines would be cut off.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Text 120 pixels wide with a wrap width of 300 asks for 121; text of 400 asks for 300 and gets
// the height of its wrapped lines. Margins come on top of the wrap width. Empty text still takes
// the height of one line.
QSize WrappedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    int natural = 0;
    for (const QString& line : text().split(QLatin1Char('\n')))
        natural = std::max(natural, line_width(metrics, line));
    // One pixel of slack: text measured by the font metrics may lay out a hair wider.
    const int width = std::min(natural + 1, wrap_width_) + margins.left() + margins.right();
    const int height =
        text().isEmpty() ? metrics.height() + margins.top() + margins.bottom() : heightForWidth(width);
    return {width, height};
}

QSize WrappedLabel::minimumSizeHint() const {
    const QSize hint = sizeHint();
    const int width = std::min(hint.width(), min_width_);
    // A narrower label wraps into more lines, so the height is worked out again unless the width
    // is still that of the hint.
    return {width, width == hint.width() ? hint.height() : heightForWidth(width)};
}

WrappedLabel* wrapped_label(const QString& text, const QFont& font, const QString& colour, int wrap_width,
                            QWidget* parent, int min_width) {
    auto* made = new WrappedLabel(text, wrap_width, min_width, parent);
    made->setFont(font);
    set_text_colour(made, colour);
    return made;
}

ElidedLabel::ElidedLabel(const QString& text, int min_width, QWidget* parent)
    : QLabel(text, parent), min_width_(min_width) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    // Splitting empty text still gives one line, so the height below never falls under one line.
    const QStringList lines = text().split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, line_width(metrics, line));
    // One pixel of slack, as for the wrapped labels.
    return {widest + 1 + margins.left() + margins.right(),
            metrics.height() + (static_cast<int>(lines.size()) - 1) * metrics.lineSpacing() + margins.top() +
                margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize hint = sizeHint();
    // Lines are cut rather than wrapped, so narrowing leaves the height alone.
    return {std::min(hint.width(), min_width_), hint.height()};
}

QString ElidedLabel::shown_text() const {
    const int room = contentsRect().width();
    const QFontMetrics metrics(font());
    QStringList lines = text().split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // The same measure as in sizeHint(), so a label given its full hint width has no line cut.
        // Each line is judged on its own: a long one does not shorten its neighbours.
        if (line_width(metrics, line) > room) line = metrics.elidedText(line, Qt::ElideRight, room);
    }
    return lines.join(QLatin1Char('\n'));
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    const QString shown = shown_text();
    // The whole text stays within reach where it is cut short.
    const QString tip = shown == text() ? QString() : text();
    // Set while painting because only the present width decides whether text is cut; the
    // comparison avoids a tooltip change event on every repaint.
    if (toolTip() != tip) setToolTip(tip);
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    const QRect box = contentsRect();
    const QStringList lines = shown.split(QLatin1Char('\n'));
    // The block of lines stands where the alignment puts one line of its height.
    const int block = metrics.height() + (static_cast<int>(lines.size()) - 1) * metrics.lineSpacing();
    int y = box.top();
    // A 16-pixel block in a 40-pixel box starts 12 pixels down. A block taller than the box gets a
    // negative offset and overhangs both ends.
    if (alignment() & Qt::AlignVCenter) y += (box.height() - block) / 2;
    if (alignment() & Qt::AlignBottom) y += box.height() - block;
    for (const QString& line : lines) {
        painter.drawText(
            QRect(box.left(), y, box.width(), metrics.height()),
            static_cast<int>(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
            line);
        y += metrics.lineSpacing();
    }
}

ElidedLabel* elided_label(const QString& text, const QFont& font, const QString& colour, int min_width,
                          QWidget* parent) {
    auto* made = new ElidedLabel(text, min_width, parent);
    made->setFont(font);
    set_text_colour(made, colour);
    return made;
}

void set_text(QLabel* label, const QString& text) {
    if (label != nullptr && label->text() != text) label->setText(text);
}

// Borrows the label's text for a moment, since sizeHint() measures whatever text is set, then puts
// the old one back. Font and margins must be final before the call because the fixed size does not
// follow them later. The label must not be null.
void fix_size_for(QLabel* label, const QString& widest) {
    const QString shown = label->text();
    label->setText(widest);
    label->setFixedSize(label->sizeHint());
    label->setText(shown);
}

void set_text_colour(QLabel* label, const QString& colour) {
    if (label == nullptr) return;
    const QColor wanted(colour);
    QPalette palette = label->palette();
    // The colour alone is not enough to skip: a label may merely inherit the wanted colour from
    // its parent and would change with it. WA_SetPalette tells that the label has a palette of its
    // own.
    if (label->testAttribute(Qt::WA_SetPalette) && palette.color(QPalette::WindowText) == wanted) return;
    palette.setColor(QPalette::WindowText, wanted);
    label->setPalette(palette);
}

FlatButton::FlatButton(const QString& text, const QFont& font, const ButtonLook& look, QWidget* parent)
    : QAbstractButton(parent), look_(look) {
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    // Clicking the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void FlatButton::restyle(const QString& text, const ButtonLook& look) {
    if (text != this->text()) setText(text);  // repaints and asks the layout again
    if (look == look_) return;
    look_ = look;
    // Padding and border are part of sizeHint(), so a new look can change the size even when the
    // text stays the same.
    updateGeometry();
    update();
}

QSize FlatButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // One pixel on each side. With text 60 wide and pad_x 8, a bordered button asks for 60 + 16 +
    // 2 = 78 pixels plus margins.
    const int border = look_.border.isEmpty() ? 0 : 2;
    const QMargins margins = contentsMargins();
    return {metrics.horizontalAdvance(text()) + 2 * look_.pad_x + border + margins.left() + margins.right(),
            metrics.height() + 2 * look_.pad_y + border + margins.top() + margins.bottom()};
}

bool FlatButton::hitButton(const QPoint& pos) const {
    // The same rectangle that paintEvent() fills, so the clickable area matches the visible box.
    return contentsRect().contains(pos);
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool pressed = isDown();
    QRect box = contentsRect();
    if (!look_.border.isEmpty()) {
        // The border is a full box in its colour; the background then covers all but the outermost
        // pixel.
        painter.fillRect(box, QColor(look_.border));
        box.adjust(1, 1, -1, -1);
    }
    painter.fillRect(box, QColor(pressed ? look_.pressed_background : look_.background));
    painter.setPen(QColor(pressed ? look_.pressed_text : look_.text));
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
}

FlatButton* flat_button(const QString& text, const QFont& font, const ButtonLook& look, QWidget* parent) {
    return new FlatButton(text, font, look, parent);
}

int chars_width(const QFont& font, int chars) {
    // The digit 0 stands for the average character: at 8 pixels each, 12 characters give 96.
    return QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * chars;
}

}  // namespace zorodiv::trainer_look
