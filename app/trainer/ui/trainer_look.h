#pragma once
// The trainer window's vocabulary of looks: the theme's two fonts, plain labels and flat
// buttons. Colours of labels live in their palettes, so changing one (an accent that follows
// the move, a status colour) repaints one label instead of re-polishing a style sheet.
#include "ui/palette.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QFont>
#include <QLabel>
#include <QString>

namespace zorodiv::trainer_look {

using theme::mono_font;
using theme::ui_font;

// A label on a transparent background (it lies on a panel of the same colour).
QLabel* label(const QString& text, const QFont& font, const QString& colour, QWidget* parent);
// A label that is as wide as its text up to `wrap_width` pixels and wraps longer text there,
// lines left-aligned, and is as tall as its wrapped lines. Where its layout has less room it
// may narrow down to `min_width` and wrap there instead.
class WrappedLabel : public QLabel {
public:
    WrappedLabel(const QString& text, int wrap_width, int min_width, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int wrap_width_;
    int min_width_;
};

// A label of one line per line of its text that is as wide as its widest line where there is
// room and, where its layout has less, narrows down to `min_width` and shows each line that does
// not fit cut short with "…"; the whole text is then its tooltip. text() is always the whole text.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, int min_width, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as it is painted at the label's present width.
    QString shown_text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int min_width_;
};

ElidedLabel* elided_label(const QString& text, const QFont& font, const QString& colour, int min_width,
                          QWidget* parent);

// min_width < 0: never narrower than the text up to wrap_width.
WrappedLabel* wrapped_label(const QString& text, const QFont& font, const QString& colour, int wrap_width,
                            QWidget* parent, int min_width = -1);

// Each changes the label only when the value differs, so refreshing every main-loop pass costs
// no layout or repaint while nothing changes.
void set_text(QLabel* label, const QString& text);
void set_text_colour(QLabel* label, const QString& colour);
// For a label whose text changes many times a second (a running clock): fixes its size to fit
// `widest`, so a new text only repaints the label instead of laying the whole window out again.
void fix_size_for(QLabel* label, const QString& widest);

// The look of a flat button: no relief, the hand cursor; pressed colours while the mouse
// button is held on it.
struct ButtonLook {
    QString background;
    QString pressed_background;
    QString text = palette::VIDAVE_TEXT;
    QString pressed_text = palette::BUTTON_PRESSED_TEXT;
    QString border;  // 1-pixel border colour; empty: none
    int pad_x = 0;
    int pad_y = 0;

    bool operator==(const ButtonLook&) const = default;
};

// A flat button that paints itself: a filled box, an optional 1-pixel border and its centred
// text with the padding around it. A new look or text repaints it; nothing is re-polished, so
// switching a button between Start and Stop costs no more than a repaint. Its contents margins
// are space around it in its cell: unpainted and not clickable.
class FlatButton : public QAbstractButton {
public:
    FlatButton(const QString& text, const QFont& font, const ButtonLook& look, QWidget* parent = nullptr);

    const ButtonLook& look() const { return look_; }
    // Changes the text and look; repaints only when either differs.
    void restyle(const QString& text, const ButtonLook& look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    ButtonLook look_;
};

FlatButton* flat_button(const QString& text, const QFont& font, const ButtonLook& look, QWidget* parent);

// Width in pixels of `chars` average characters of the font, as text-measured widgets size
// themselves.
int chars_width(const QFont& font, int chars);

}  // namespace zorodiv::trainer_look
