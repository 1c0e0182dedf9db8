/*
 * Builds a game's card: its cover art on the left, with title, facts and notes in a column beside
 * it. game_card_texts turns the library's record into finished strings without touching a widget,
 * and show_texts puts them on the labels. The art label is in one of three states, picture,
 * unavailable or loading, and each show_ function for it returns early when its state is already
 * shown, so repeated calls cause no new layout. The size recorded at each switch is what the
 * label's size hints and painting work from.
 */
#include "trainer/ui/trainer_game_card.h"

#include "trainer/library.h"
#include "trainer/ui/trainer_look.h"
#include "trainer/ui/trainer_panel.h"
#include "ui/palette.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace zorodiv {
namespace {

constexpr const char* ART_BG = palette::GAME_ART_BG;
constexpr int INFO_MIN_WIDTH = 90;
// Where the panel is low the art shrinks down to this height, keeping its proportions.
constexpr int ART_MIN_HEIGHT = 56;

}  // namespace

// The art label: its picture at its own size where there is room, else shrunk to fit.
class GameArtLabel : public QLabel {
public:
    explicit GameArtLabel(QWidget* parent) : QLabel(parent) {
        // Preferred lets the layout go below sizeHint, down to minimumSizeHint, which is what
        // allows the art to shrink.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    void set_full_size(QSize size) {
        full_ = size;
        // Without this the layout would keep using the old hint after the art changes.
        updateGeometry();
    }
    QSize sizeHint() const override { return full_; }
    QSize minimumSizeHint() const override {
        // Returning here for low or empty sizes also keeps a zero height out of the division
        // below.
        if (pixmap().isNull() || full_.height() <= ART_MIN_HEIGHT) {
            return {text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + 8,
                    std::min(full_.height(), ART_MIN_HEIGHT)};
        }
        // Art of 320 x 224 gives 320 * 56 / 224 = 80, so a minimum of 80 x 56.
        return {full_.width() * ART_MIN_HEIGHT / full_.height(), ART_MIN_HEIGHT};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const QPixmap art = pixmap();
        // Measured in layout units: a 640 x 448 pixmap with a device pixel ratio of 2 counts as
        // 320 x 224.
        const QSize own = art.deviceIndependentSize().toSize();
        if (art.isNull() || contentsRect().size() == own) {
            QLabel::paintEvent(event);
            return;
        }
        // The tighter side decides: 320 x 224 in a space of 80 x 100 becomes 80 x 56, then is
        // centred.
        const QSize fitted = own.scaled(contentsRect().size(), Qt::KeepAspectRatio);
        QRect box(QPoint(), fitted);
        box.moveCenter(contentsRect().center());
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(box, art);
    }

private:
    QSize full_;
};

namespace {

QString or_default(const std::string& value, const QString& fallback) {
    return value.empty() ? fallback : QString::fromStdString(value);
}

}  // namespace

GameCardTexts game_card_texts(const std::string& game) {
    const GameInfo* info = game_info().find(game);
    // Named so that it lives as long as the reference bound to it; for an unknown game its empty
    // fields select the fallbacks, and the title becomes the game's own key.
    const GameInfo empty;
    const GameInfo& card = info != nullptr ? *info : empty;
    GameCardTexts texts;
    texts.title = card.title.empty() ? QString::fromStdString(game) : QString::fromStdString(card.title);
    const QString unknown = TrainerGameCard::tr("Unknown");
    texts.meta =
        TrainerGameCard::tr("Release: %1   |   Genre: %2   |   Rating: %3")
            .arg(or_default(card.release, unknown), or_default(card.genre, TrainerGameCard::tr("Fighting")),
                 or_default(card.rating, unknown));
    texts.body = TrainerGameCard::tr("Platform focus: %1").arg(or_default(card.platforms, unknown));
    if (const std::string* note = game_version_notes().find(game); note != nullptr && !note->empty()) {
        texts.body += QLatin1Char('\n') + QString::fromStdString(*note);
    }
    if (!card.art_key.empty()) texts.art_key = card.art_key;
    return texts;
}

TrainerGameCard::TrainerGameCard(QWidget* parent) : QWidget(parent) {
    using namespace trainer_look;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    art_frame_ = new TrainerPanel(ART_BG, palette::VIDAVE_BORDER, 1, QMargins(8, 8, 8, 8), this);
    art_frame_->set_margins(QMargins(0, 8, 0, 0));
    art_label_ = new GameArtLabel(art_frame_);
    art_label_->setText(QString::fromLatin1(ART_UNAVAILABLE));
    art_label_->setTextFormat(Qt::PlainText);
    trainer_look::set_text_colour(art_label_, palette::VIDAVE_PINK);
    art_label_->setAlignment(Qt::AlignCenter);
    art_frame_->grid()->addWidget(art_label_, 0, 0);
    const QFontMetrics metrics(art_label_->font());
    // The unavailable and loading states share this size, so passing between them does not move
    // the text column.
    unavailable_size_ = QSize(chars_width(art_label_->font(), 24), metrics.lineSpacing() * 8);
    size_art_label(unavailable_size_);
    row->addWidget(art_frame_, 0, Qt::AlignLeft | Qt::AlignTop);

    auto* info = new QWidget(this);
    auto* column = new QVBoxLayout(info);
    column->setContentsMargins(10, 8, 0, 0);
    column->setSpacing(0);
    // One line each (the body's platforms and version note, two), cut short where the panel is
    // narrow, so that the card keeps its height from game to game.
    title_ = elided_label(QString(), ui_font(12, true), palette::VIDAVE_TEXT, INFO_MIN_WIDTH, info);
    meta_ = elided_label(QString(), ui_font(9, true), palette::VIDAVE_CYAN, INFO_MIN_WIDTH, info);
    meta_->setContentsMargins(0, 4, 0, 0);
    body_ = elided_label(QString(), ui_font(9), palette::PANEL_MUTED, INFO_MIN_WIDTH, info);
    body_->setContentsMargins(0, 6, 0, 0);
    // Room for the version note's line whether or not the game has one.
    const QFontMetrics body_metrics(body_->font());
    // The 6 repeats the top margin set above; with a height of 15 and a line spacing of 16 the
    // minimum is 6 + 15 + 16 = 37.
    body_->setMinimumHeight(6 + body_metrics.height() + body_metrics.lineSpacing());
    column->addWidget(title_, 0, Qt::AlignLeft);
    column->addWidget(meta_, 0, Qt::AlignLeft);
    column->addWidget(body_, 0, Qt::AlignLeft);
    column->addStretch(1);
    row->addWidget(info, 1);
}

void TrainerGameCard::show_texts(const GameCardTexts& texts) {
    trainer_look::set_text(title_, texts.title);
    trainer_look::set_text(meta_, texts.meta);
    trainer_look::set_text(body_, texts.body);
}

void TrainerGameCard::show_art(const QPixmap& art) {
    // Copies of one pixmap share a cache key, so handing over the same art again costs nothing. A
    // null pixmap's key is 0, the value that stands for no picture.
    if (art_key_ == art.cacheKey()) return;
    art_key_ = art.cacheKey();
    art_label_->setText(QString());
    art_label_->setPixmap(art);
    size_art_label(art.deviceIndependentSize().toSize());
}

void TrainerGameCard::show_art_unavailable() {
    // Key 0 also covers the loading state, so the text has to tell the two apart.
    if (art_key_ == 0 && art_label_->text() == QLatin1String(ART_UNAVAILABLE)) return;
    art_key_ = 0;
    art_label_->setText(QString::fromLatin1(ART_UNAVAILABLE));
    size_art_label(unavailable_size_);
}

void TrainerGameCard::show_art_loading() {
    if (art_key_ == 0 && art_label_->text().isEmpty() && art_label_->pixmap().isNull()) return;
    art_key_ = 0;
    // Removes text and picture alike, leaving a blank box while the art is awaited.
    art_label_->clear();
    size_art_label(unavailable_size_);
}

const QLabel& TrainerGameCard::art_label() const {
    return *art_label_;
}

void TrainerGameCard::size_art_label(QSize size) {
    art_label_->set_full_size(size);
}

}  // namespace zorodiv
