#include "trainer/ui/trainer_look.h"

#include <QFontMetrics>
#include <QHBoxLayout>

#include <QVariant>
#include <algorithm>

namespace zorodiv::trainer_look {
namespace {

QFont font_of(const QString& family, int points, bool bold) {
    QFont font(family);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The look is remembered on the button, so restyle can tell whether anything changed.
constexpr const char* LOOK_PROPERTY = "zorodiv_look";

QString style_sheet(const ButtonLook& look) {
    const QString border =
        look.border.isEmpty() ? QStringLiteral("none") : QStringLiteral("1px solid %1").arg(look.border);
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: %3; padding: %4px %5px; }"
               "QPushButton:pressed { background: %6; color: %7; }")
        .arg(look.background, look.text, border)
        .arg(look.pad_y)
        .arg(look.pad_x)
        .arg(look.pressed_background, look.pressed_text);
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

QWidget* with_margins(QWidget* widget, QMargins margins, Qt::Alignment align) {
    auto* cell = new QWidget(widget->parentWidget());
    auto* box = new QHBoxLayout(cell);
    box->setContentsMargins(margins);
    box->setSpacing(0);
    if (align == Qt::Alignment()) {
        box->addWidget(widget, 1);
    } else {
        box->addWidget(widget, 0, align);
        if (align & Qt::AlignLeft) box->addStretch(1);
        if (align & Qt::AlignRight) box->insertStretch(0, 1);
    }
    return cell;
}

void set_text(QLabel* label, const QString& text) {
    if (label != nullptr && label->text() != text) label->setText(text);
}

void set_text_colour(QLabel* label, const QString& colour) {
    if (label == nullptr) return;
    const QColor wanted(colour);
    QPalette palette = label->palette();
    if (palette.color(QPalette::WindowText) == wanted && label->testAttribute(Qt::WA_SetPalette)) return;
    palette.setColor(QPalette::WindowText, wanted);
    label->setPalette(palette);
}

QPushButton* flat_button(const QString& text, const QFont& font, const ButtonLook& look, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(style_sheet(look));
    button->setProperty(LOOK_PROPERTY, style_sheet(look));
    return button;
}

void restyle(QPushButton* button, const QString& text, const ButtonLook& look) {
    if (button == nullptr) return;
    if (button->text() != text) button->setText(text);
    const QString sheet = style_sheet(look);
    if (button->property(LOOK_PROPERTY).toString() == sheet) return;
    button->setProperty(LOOK_PROPERTY, sheet);
    button->setStyleSheet(sheet);
}

int chars_width(const QFont& font, int chars) {
    return QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * chars;
}

}  // namespace zorodiv::trainer_look
