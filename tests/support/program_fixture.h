#pragma once
// The whole program in a test: a data folder holding some of the shipped assets, an SDL virtual
// pad, and the application object with its main loop, driven round by round.
#include "overlay/ui/overlay_app.h"
#include "support/audio_calls.h"
#include "support/gui_app.h"
#include "support/pad_rounds.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"
#include "trainer/ui/trainer_controller.h"
#include "trainer/ui/trainer_window.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zorodiv::test {

class ProgramTest : public ::testing::Test {
protected:
    void TearDown() override {
        app.reset();
        pad.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The named shipped assets in the data folder, then the program with a pad attached.
    // Folders are linked; single files are copied, since cleaning the folder up would reach
    // through a link.
    void start_program(const std::vector<std::string>& shipped, const char* pad_name,
                       std::chrono::milliseconds device_look_every = DEVICE_LOOK_MS) {
        std::filesystem::create_directories(dir / "assets");
        for (const auto& name : shipped) {
            const auto source = source_dir() / "assets" / name;
            if (std::filesystem::is_directory(source)) {
                std::filesystem::create_directory_symlink(source, dir / "assets" / name);
            } else {
                std::filesystem::copy_file(source, dir / "assets" / name);
            }
        }
        pad = std::make_unique<VirtualPad>(pad_name, 2, 16, 1);
        app = std::make_unique<OverlayApp>(OverlayApp::Options{dir.path(), false, &sounds, {}, device_look_every});
    }

    TrainerWindow& window() { return *app->trainer().trainer_window(); }

    // One main-loop round with the stick at (x, y) and button 0 (genesis "a") up or down.
    void round(Sint16 x, Sint16 y, bool a = false) {
        pad_round(
            *pad, [&] { app->tick(); }, x, y, a);
    }
    void hadouken() {
        roll_hadouken(*pad, [&] { app->tick(); });
    }

    TempDir dir;
    SoundCallLog sounds;  // every sound the program plays, passed on to the real player
    std::unique_ptr<VirtualPad> pad;
    std::unique_ptr<OverlayApp> app;
};

}  // namespace zorodiv::test
