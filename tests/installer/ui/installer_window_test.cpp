// The installer window under a display: texts, the segmented bar as progress arrives, and a
// whole installation driven through the buttons.
#include "installer/ui/installer_app.h"
#include "installer/ui/progress_model.h"
#include "support/gui_app.h"
#include "support/installer_env.h"
#include "support/test_support.h"
#include "support/zip_writer.h"
#include "ui/canvas.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <thread>

namespace zorodiv::installer {
namespace {

namespace fs = std::filesystem;

// Lets the event loop run until the condition holds or the time is up.
bool wait_until(const std::function<bool()>& condition, int timeout_ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(ProgressModelTest, FilledSegmentsRoundHalvesToEven) {
    const std::pair<double, int> cases[] = {{0, 0},  {25, 6},   {50, 11},  {100, 22},
                                            {-5, 0}, {120, 22}, {2.27, 0}, {2.28, 1}};
    for (auto [percent, filled] : cases) EXPECT_EQ(filled_segments(percent), filled) << percent;
}

TEST(ProgressModelTest, EasingSteps) {
    int steps = 0;
    for (double shown = 0; shown < 100; shown = ease_progress(shown, 100)) ++steps;
    EXPECT_EQ(steps, 67);
    steps = 0;
    for (double shown = 100; shown > 0; shown = ease_progress(shown, 0)) ++steps;
    EXPECT_EQ(steps, 34);
    EXPECT_EQ(ease_progress(99.0, 100), 100.0);
    EXPECT_EQ(ease_progress(50.0, 50), 50.0);
}

TEST(ProgressModelTest, SegmentWidthFollowsTheCanvas) {
    EXPECT_EQ(bar_segment_width(952), 38);
    EXPECT_EQ(bar_segment_width(600), bar_segment_width(860));
    EXPECT_EQ(bar_segment_width(860), 34);
}

class InstallerWindowTest : public ::testing::Test {
protected:
    InstallerWindowTest() : env_(temp_.path()) {
        test::gui_app();
        own_dir_ = temp_ / "installer";
        fs::create_directories(own_dir_ / "assets");
        fs::copy_file(test::source_dir() / "installer" / "assets" / "installer-screen.png",
                      own_dir_ / "assets" / "installer-screen.png");
        payload_ = own_dir_ / "assets" / "zorodiv-payload.zip";
    }

    std::unique_ptr<InstallerApp> open_window() {
        auto app = std::make_unique<InstallerApp>(own_dir_);
        app->show();
        EXPECT_TRUE(wait_until([&] { return app->isVisible(); }));
        QCoreApplication::processEvents();
        return app;
    }

    // Segments showing a filled colour near a corner (the percentage text covers the middle
    // of one segment, never both of its corners).
    static int shown_filled_segments(InstallerApp& app) {
        const QImage shot = app.progress_canvas()->snapshot();
        const QColor filled_colors[] = {QColor("#2f78ff"), QColor("#3797ff"), QColor("#48bcff"),
                                        QColor("#64dbff")};
        auto is_filled = [&](int x, int y) {
            const QColor pixel = shot.pixelColor(x, y);
            return std::find(std::begin(filled_colors), std::end(filled_colors), pixel) !=
                   std::end(filled_colors);
        };
        int filled = 0;
        for (int id : app.segment_items()) {
            const QRect box = app.progress_canvas()->bbox(id).toRect();
            if (is_filled(box.left() + 3, box.top() + 3) || is_filled(box.right() - 3, box.bottom() - 3))
                ++filled;
        }
        return filled;
    }

    test::TempDir temp_;
    test::ScopedUserFolders env_;
    fs::path own_dir_;
    fs::path payload_;
};

TEST_F(InstallerWindowTest, ShowsItsTextsAndFields) {
    auto app = open_window();
    const fs::path install_dir = temp_ / "data" / "Zorodiv";
    EXPECT_EQ(app->windowTitle(), "Zorodiv Installer");
    EXPECT_EQ(app->status_label()->text(), "Ready to install Zorodiv.");
    EXPECT_EQ(app->detail_label()->text(),
              QString::fromStdString("Install location: " + install_dir.string()));
    EXPECT_EQ(app->install_path_field()->text(), QString::fromStdString(install_dir.string()));
    EXPECT_EQ(app->install_button()->text(), "Install");
    EXPECT_EQ(app->cancel_button()->text(), "Cancel");
    EXPECT_EQ(app->launch_button()->text(), "Launch Zorodiv");
    EXPECT_FALSE(app->launch_button()->isEnabled());
    EXPECT_FALSE(app->picture_label()->pixmap().isNull());
    EXPECT_GE(app->width(), 980);
    EXPECT_EQ(app->segment_items().size(), 22u);
    EXPECT_EQ(app->progress_canvas()->text(app->overlay_text()), "0%");
}

TEST_F(InstallerWindowTest, SegmentsFillAsProgressArrives) {
    auto app = open_window();
    EXPECT_EQ(shown_filled_segments(*app), 0);

    app->message_queue().push(
        InstallMessage::progress(25, Message::plain("Extracting application files..."), Message::plain("Install location: X")));
    app->process_messages();
    EXPECT_EQ(app->progress_value(), 25);
    EXPECT_EQ(app->status_label()->text(), "Extracting application files...");
    EXPECT_EQ(app->detail_label()->text(), "Install location: X");
    // Every redraw eases one step, whoever calls it.
    for (int step = 0; step < 20; ++step) app->redraw_progress_bar();
    EXPECT_EQ(app->displayed_progress(), 25.0);
    EXPECT_EQ(shown_filled_segments(*app), 6);
    EXPECT_EQ(app->progress_canvas()->text(app->overlay_text()), "25%");

    // An absent detail keeps the shown one.
    app->message_queue().push(InstallMessage::progress(100, Message::plain("Installation complete.")));
    app->process_messages();
    EXPECT_EQ(app->detail_label()->text(), "Install location: X");
    for (int step = 0; step < 60; ++step) app->redraw_progress_bar();
    EXPECT_EQ(app->displayed_progress(), 100.0);
    EXPECT_EQ(shown_filled_segments(*app), 22);
    EXPECT_EQ(app->progress_canvas()->text(app->overlay_text()), "100%");
}

TEST_F(InstallerWindowTest, InstallsThroughTheButtons) {
    test::write_zip(payload_, test::program_entries());
    auto app = open_window();
    const fs::path target = temp_ / "Chosen" / "Zorodiv";
    app->install_path_field()->setText(QString::fromStdString(target.string()));
    app->install_button()->click();
    EXPECT_TRUE(app->installing());
    EXPECT_FALSE(app->install_button()->isEnabled());
    EXPECT_FALSE(app->install_path_field()->isEnabled());
    app->close();  // refused while installing
    EXPECT_TRUE(app->isVisible());

    ASSERT_TRUE(wait_until([&] { return !app->installing(); }));
    EXPECT_TRUE(fs::is_regular_file(target / EXE_NAME));
    EXPECT_EQ(app->status_label()->text(), "Zorodiv installation was a success.");
    EXPECT_EQ(app->detail_label()->text(), QString::fromStdString("Installed to: " + target.string()));
    EXPECT_EQ(app->cancel_button()->text(), "Close");
    EXPECT_TRUE(app->cancel_button()->isEnabled());
    EXPECT_TRUE(app->launch_button()->isEnabled());
    EXPECT_EQ(app->install_button()->text(), "Installed");
    EXPECT_FALSE(app->install_button()->isEnabled());
    ASSERT_NE(app->result_dialog(), nullptr);
    EXPECT_EQ(app->result_dialog()->windowTitle(), "Installation Complete");
    EXPECT_TRUE(app->result_dialog()->isModal());
    app->result_dialog()->close();

    // Launching a program that has gone meanwhile does nothing.
    fs::remove(target / EXE_NAME);
    app->launch_button()->click();
    EXPECT_TRUE(app->isVisible());
    app->cancel_button()->click();
    EXPECT_FALSE(app->isVisible());
}

TEST_F(InstallerWindowTest, MissingPayloadReportsOnceAndAllowsAnotherAttempt) {
    auto app = open_window();
    app->install_button()->click();
    ASSERT_TRUE(wait_until([&] { return !app->installing(); }));
    const QString expected = QString::fromStdString("Missing installer payload: " + payload_.string());
    EXPECT_EQ(app->status_label()->text(), "Installation failed.");
    EXPECT_EQ(app->detail_label()->text(), expected);
    EXPECT_EQ(app->progress_value(), 0);
    EXPECT_TRUE(app->install_button()->isEnabled());
    EXPECT_TRUE(app->cancel_button()->isEnabled());
    EXPECT_TRUE(app->browse_button()->isEnabled());
    ASSERT_NE(app->result_dialog(), nullptr);
    EXPECT_EQ(app->result_dialog()->windowTitle(), "Installation Error");
    const auto labels = app->result_dialog()->findChildren<QLabel*>();
    const auto shows = [&](const QString& text) {
        return std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == text; });
    };
    EXPECT_TRUE(shows("Zorodiv could not be installed."));
    EXPECT_TRUE(shows(expected));
    app->result_dialog()->close();
}

// Typing the home folder is refused in the error dialog; nothing in home is touched.
TEST_F(InstallerWindowTest, RefusesTheHomeFolder) {
    test::write_zip(payload_, test::program_entries());
    const fs::path home = temp_ / "home";
    test::write_file(home / "Documents" / "thesis.odt", "years of work");
    fs::create_directories(home / "Zorodiv");
    auto app = open_window();
    const auto before = test::tree_snapshot(home);
    app->install_path_field()->setText("~");
    app->install_button()->click();
    ASSERT_TRUE(wait_until([&] { return !app->installing(); }));
    EXPECT_EQ(test::tree_snapshot(home), before);
    EXPECT_EQ(app->status_label()->text(), "Installation failed.");
    EXPECT_TRUE(app->detail_label()->text().startsWith(
        QString::fromStdString("The install folder cannot be your home folder: " + home.string())));
    ASSERT_NE(app->result_dialog(), nullptr);
    EXPECT_EQ(app->result_dialog()->windowTitle(), "Installation Error");
    EXPECT_TRUE(app->install_button()->isEnabled());
    app->result_dialog()->close();
}

// A report from the worker's thread reaches the window as soon as the window's thread runs its
// events once: the worker signals, nothing polls on a timer.
TEST_F(InstallerWindowTest, ReportsArriveAsTheyAreSent) {
    auto app = open_window();
    std::thread worker(
        [&] { app->message_queue().push(InstallMessage::progress(24, Message::plain("Extracting application files..."))); });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(app->status_label()->text(), "Extracting application files...");
    EXPECT_EQ(app->progress_value(), 24);
    // Nothing arrives, nothing changes.
    app->status_label()->setText("unchanged");
    QCoreApplication::processEvents();
    EXPECT_EQ(app->status_label()->text(), "unchanged");
}

// A payload holding a device entry is refused in the payload's words, in the window and its
// dialog; the bar eases back to empty.
TEST_F(InstallerWindowTest, RefusedPayloadIsToldInTheWindow) {
    auto entries = test::program_entries();
    entries.push_back({"assets/null", {}, {}, false, 020666});
    test::write_zip(payload_, entries);
    auto app = open_window();
    const fs::path target = temp_ / "Chosen" / "Zorodiv";
    app->install_path_field()->setText(QString::fromStdString(target.string()));
    app->install_button()->click();
    ASSERT_TRUE(wait_until([&] { return !app->installing(); }));
    EXPECT_EQ(app->status_label()->text(), "Installation failed.");
    EXPECT_TRUE(
        app->detail_label()->text().startsWith("The installer's payload is damaged; download the installer "
                                               "again. (it holds a device, pipe or socket"))
        << app->detail_label()->text().toStdString();
    EXPECT_FALSE(fs::exists(temp_ / "Chosen"));
    ASSERT_NE(app->result_dialog(), nullptr);
    EXPECT_EQ(app->result_dialog()->windowTitle(), "Installation Error");
    app->result_dialog()->close();
}

}  // namespace
}  // namespace zorodiv::installer
