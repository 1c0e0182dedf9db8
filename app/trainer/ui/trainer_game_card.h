#pragma once
// The game card of the details panel: the chosen game's cover art beside its title, release,
// genre, rating, platforms and version note.
#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

namespace zorodiv {

class GameArtLabel;
class TrainerPanel;

// The card's texts for a game; a game without card data shows its own name, "Unknown" and
// "Fighting".
struct GameCardTexts {
    QString title;
    QString meta;  // "Release: {release}   |   Genre: {genre}   |   Rating: {rating}"
    QString body;  // "Platform focus: {platforms}", then the version note on a line of its own
    std::optional<std::string> art_key;

    bool operator==(const GameCardTexts&) const = default;
};
GameCardTexts game_card_texts(const std::string& game);

// The box the cover art is shrunk into.
inline constexpr QSize GAME_ART_BOX{180, 126};
inline constexpr const char* ART_UNAVAILABLE = "ART UNAVAILABLE";

class TrainerGameCard : public QWidget {
    Q_OBJECT
public:
    explicit TrainerGameCard(QWidget* parent = nullptr);

    void show_texts(const GameCardTexts& texts);
    // The fitted cover art, the label sized to it.
    void show_art(const QPixmap& art);
    // "ART UNAVAILABLE", the label 24 characters wide and 8 lines tall.
    void show_art_unavailable();
    // The art is being decoded: the unavailable label's place, empty.
    void show_art_loading();

    const QLabel& art_label() const;
    const QLabel& title_label() const { return *title_; }
    const QLabel& meta_label() const { return *meta_; }
    const QLabel& body_label() const { return *body_; }

private:
    void size_art_label(QSize size);

    TrainerPanel* art_frame_;
    GameArtLabel* art_label_;
    QLabel* title_;
    QLabel* meta_;
    QLabel* body_;
    QSize unavailable_size_;
    qint64 art_key_ = 0;  // cache key of the shown pixmap; 0: text or empty
};

}  // namespace zorodiv
