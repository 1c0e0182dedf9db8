#pragma once
// The trainer window: the large dark window with its header, sidebar, hero, preview, move
// list, insights and details panels. It lays the panels out and gives every live text and
// colour a named operation; what they show is decided by TrainerController. The preview and
// feed strip canvases are drawn by the stage (TrainerViewHooks), which also pulses the panel
// borders.
#include "trainer/ui/trainer_intro.h"

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <array>

class QLabel;

namespace zorodiv {

class Canvas;
class FrameMeter;
class TrainerGameCard;
class TrainerMoveRows;
class TrainerPanel;
class TrainerSidebar;
namespace trainer_look {
class FlatButton;
}

inline constexpr const char* TRAINER_WINDOW_TITLE = "Zorodiv - Special Move Trainer";
inline constexpr QSize TRAINER_WINDOW_SIZE{1220, 820};
inline constexpr QSize TRAINER_WINDOW_MIN_SIZE{1040, 720};
inline constexpr QSize PREVIEW_CANVAS_SIZE{460, 250};
// Where the window is small the preview shrinks down to this size.
inline constexpr QSize PREVIEW_CANVAS_MIN_SIZE{184, 40};
inline constexpr QSize GLOW_CANVAS_SIZE{320, 36};

class TrainerWindow : public QWidget {
    Q_OBJECT
public:
    // Builds every panel and widget in the order header, sidebar, main area, hero, move list,
    // preview, insights, details, with their initial texts. Not shown yet; opacity 0.
    explicit TrainerWindow(QWidget* parent = nullptr);
    ~TrainerWindow() override;

    // --- drawing surfaces and panels (the stage and the border pulse) -------------------------
    Canvas& preview_canvas() const { return *preview_canvas_; }
    Canvas& glow_canvas() const { return *glow_canvas_; }
    // Under the preview: the last attempt's inputs by frame.
    FrameMeter& frame_meter() const { return *frame_meter_; }
    TrainerPanel& panel(TrainerPanelId id) const;

    // --- parts with operations of their own ---------------------------------------------------
    TrainerSidebar& sidebar() const { return *sidebar_; }
    TrainerMoveRows& move_rows() const { return *move_rows_; }
    TrainerGameCard& game_card() const { return *game_card_; }

    // --- live texts ---------------------------------------------------------------------------
    void set_music_muted(bool muted);
    // The hero's Show Me button lit while the move plays on the controller panel.
    void set_show_me_playing(bool playing);
    bool show_me_playing() const;
    void set_progress_text(const QString& text);
    void set_sequence_text(const QString& text);
    void set_summary_text(const QString& text);
    // Under the status: how the last attempt went, in the given colour (empty: none yet).
    void set_attempt_text(const QString& text, const QString& colour);
    void set_move_title(const QString& text, const QString& colour);
    void set_move_subtitle(const QString& text, const QString& colour);
    void set_apm_text(const QString& text);
    // Both timer labels: the sidebar's and the insights panel's.
    void set_timer_text(const QString& text);
    // The insights' line of this run's practice, "Session: 3/5 landed (60%)"; empty: none yet.
    void set_session_text(const QString& text);

    QString music_text() const;
    QString progress_text() const;
    QString sequence_text() const;
    QString summary_text() const;
    QString attempt_text() const;
    QString move_title() const;
    QColor move_title_colour() const;
    QString move_subtitle() const;
    QColor move_subtitle_colour() const;
    QString apm_text() const;
    QString insights_timer_text() const;
    QString session_text() const;

    // --- intro ---------------------------------------------------------------------------------
    // The outer frame's padding around the panels.
    void set_outer_padding(QMargins padding);
    QMargins outer_padding() const;
    // The margins of every panel for an eased intro progress.
    void apply_intro_layout(double eased);

    // Everything the window shows: a child that fills the window, laid out for its size. The
    // completion shake moves it inside the window where the window itself must stay put.
    QWidget& content() const { return *outer_frame_; }

signals:
    void return_clicked();
    void music_clicked();
    // Show Me: play the current move on the controller panel, or end its playing.
    void show_me_clicked();
    // The system asks to close the window (its title bar's close box); its owner runs the
    // closing steps.
    void close_requested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* build_header();
    QWidget* build_main_area(QWidget* parent);
    void build_hero();
    void build_preview();
    void build_move_list();
    void build_insights();
    void build_details();

    QWidget* outer_frame_ = nullptr;
    QWidget* main_area_ = nullptr;
    std::array<TrainerPanel*, TRAINER_PANEL_COUNT> panels_{};
    TrainerSidebar* sidebar_ = nullptr;
    TrainerMoveRows* move_rows_ = nullptr;
    TrainerGameCard* game_card_ = nullptr;
    Canvas* preview_canvas_ = nullptr;
    Canvas* glow_canvas_ = nullptr;
    FrameMeter* frame_meter_ = nullptr;
    trainer_look::FlatButton* show_me_button_ = nullptr;
    trainer_look::FlatButton* music_button_ = nullptr;
    QLabel* progress_label_ = nullptr;
    QLabel* sequence_label_ = nullptr;
    QLabel* summary_label_ = nullptr;
    QLabel* attempt_label_ = nullptr;
    QLabel* move_title_ = nullptr;
    QLabel* move_subtitle_ = nullptr;
    QLabel* apm_label_ = nullptr;
    QLabel* insights_timer_ = nullptr;
    QLabel* insights_session_ = nullptr;
};

}  // namespace zorodiv
