#include "trainer/ui/trainer_look.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace zorodiv::trainer_look {
namespace {

QFont font_of(const QString& family, int points, bool bold) {
    QFont font(family);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

}  // namespace

QFont ui_font(int points, bool bold) {
    return font_of(QStringLiteral("Segoe UI"), points, bold);
}

QFont mono_font(int points, bool bold) {
    return font_of(QStringLiteral("Consolas"), points, bold);
}

QLabel* label(const QString& text, const QFont& font, const QString& colour, QWidget* parent) {
    auto* made = new QLabel(text, parent);
    made->setFont(font);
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
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize WrappedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    int natural = 0;
    for (const QString& line : text().split(QLatin1Char('\n')))
        natural = std::max(natural, metrics.horizontalAdvance(line));
    // One pixel of slack: text measured by the font metrics may lay out a hair wider.
    const int width = std::min(natural + 1, wrap_width_) + margins.left() + margins.right();
    const int height =
        text().isEmpty() ? metrics.height() + margins.top() + margins.bottom() : heightForWidth(width);
    return {width, height};
}

QSize WrappedLabel::minimumSizeHint() const {
    const QSize hint = sizeHint();
    const int width = std::min(hint.width(), min_width_);
    return {width, width == hint.width() ? hint.height() : heightForWidth(width)};
}

WrappedLabel* wrapped_label(const QString& text, const QFont& font, const QString& colour, int wrap_width,
                            QWidget* parent, int min_width) {
    auto* made = new WrappedLabel(text, wrap_width, min_width, parent);
    made->setFont(font);
    set_text_colour(made, colour);
    return made;
}

void set_text(QLabel* label, const QString& text) {
    if (label != nullptr && label->text() != text) label->setText(text);
}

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
    if (label->testAttribute(Qt::WA_SetPalette) && palette.color(QPalette::WindowText) == wanted) return;
    palette.setColor(QPalette::WindowText, wanted);
    label->setPalette(palette);
}

FlatButton::FlatButton(const QString& text, const QFont& font, const ButtonLook& look, QWidget* parent)
    : QAbstractButton(parent), look_(look) {
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void FlatButton::restyle(const QString& text, const ButtonLook& look) {
    if (text != this->text()) setText(text);  // repaints and asks the layout again
    if (look == look_) return;
    look_ = look;
    updateGeometry();
    update();
}

QSize FlatButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int border = look_.border.isEmpty() ? 0 : 2;
    const QMargins margins = contentsMargins();
    return {metrics.horizontalAdvance(text()) + 2 * look_.pad_x + border + margins.left() + margins.right(),
            metrics.height() + 2 * look_.pad_y + border + margins.top() + margins.bottom()};
}

bool FlatButton::hitButton(const QPoint& pos) const {
    return contentsRect().contains(pos);
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool pressed = isDown();
    QRect box = contentsRect();
    if (!look_.border.isEmpty()) {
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
    return QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * chars;
}

}  // namespace zorodiv::trainer_look
