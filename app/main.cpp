// Zorodiv: a live picture of a console controller whose controls light up as they are pressed.
#include "media/pixel_memory.h"
#include "overlay/ui/overlay_app.h"
#include "platform/startup_trace.h"
#include "record/csv_export.h"
#include "ui/boot_screen.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// A Wayland compositor lets no program place its own window or keep it above the others, and
// the overlay needs both (docking at the top right, dragging, sliding). Unless the user chose a
// platform, run through XWayland, falling back to Wayland where there is none.
void prefer_x11_under_wayland() {
#if defined(__linux__) || defined(__FreeBSD__)
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    qInfo(
        "Zorodiv: a Wayland session; running through XWayland so the overlay can place itself and stay on "
        "top");
#endif
}

// What the command line asks for beyond the toolkit's own options.
struct CommandLine {
    std::optional<std::filesystem::path> record;  // --record FILE
    std::optional<std::filesystem::path> replay;  // --replay FILE
    double replay_speed = 1.0;                    // --half-speed
    bool replay_loop = false;                     // --loop
    std::optional<std::pair<std::filesystem::path, std::filesystem::path>> export_csv;  // --export-csv IN OUT
    std::string problem;
};

constexpr const char* USAGE =
    "Usage: Zorodiv [--record FILE] [--replay FILE [--half-speed] [--loop]]\n"
    "       Zorodiv --export-csv RECORDING OUT.csv\n";

CommandLine parse_command_line(int argc, char** argv) {
    CommandLine line;
    const auto value = [&](int& i) -> std::optional<std::filesystem::path> {
        if (i + 1 >= argc) return std::nullopt;
        return std::filesystem::path(argv[++i]);
    };
    for (int i = 1; i < argc && line.problem.empty(); ++i) {
        const std::string arg = argv[i];
        if (arg == "--record") {
            line.record = value(i);
            if (!line.record) line.problem = "--record needs a file";
        } else if (arg == "--replay") {
            line.replay = value(i);
            if (!line.replay) line.problem = "--replay needs a file";
        } else if (arg == "--half-speed") {
            line.replay_speed = 0.5;
        } else if (arg == "--loop") {
            line.replay_loop = true;
        } else if (arg == "--export-csv") {
            const auto in = value(i);
            const auto out = in ? value(i) : std::nullopt;
            if (!out) {
                line.problem = "--export-csv needs a recording and a CSV file";
            } else {
                line.export_csv.emplace(*in, *out);
            }
        }
        // Anything else is the toolkit's (-platform, -style...).
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine command = parse_command_line(argc, argv);
    if (!command.problem.empty()) {
        std::fprintf(stderr, "Zorodiv: %s.\n%s", command.problem.c_str(), USAGE);
        return 2;
    }
    // Exporting opens no window, so it runs where there is no display.
    if (command.export_csv) {
        const zorodiv::record::CsvExport result = zorodiv::record::export_csv_file(
            command.export_csv->first, command.export_csv->second, zorodiv::OverlayApp::Options{}.data_dir);
        std::fprintf(result.ok ? stdout : stderr, "%s\n", result.message.c_str());
        return result.ok ? 0 : 1;
    }
    zorodiv::platform::startup_trace_begin();
    zorodiv::set_up_pixel_memory();
    prefer_x11_under_wayland();
    // The boot picture is decoded on a worker thread while the toolkit starts and the overlay is
    // built; the splash takes it from there.
    zorodiv::prepare_boot_picture(zorodiv::resource_path(zorodiv::OverlayApp::Options{}.data_dir,
                                                         {"assets", zorodiv::BOOT_IMAGE_NAME}));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorodiv"));
    zorodiv::platform::startup_trace("application made");
    zorodiv::OverlayApp app;
    if (command.replay) {
        if (!app.start_replay(*command.replay, command.replay_speed, command.replay_loop))
            std::fprintf(stderr, "Zorodiv: %s\n", app.status_text().toStdString().c_str());
    }
    if (command.record) {
        if (!app.start_recording(*command.record))
            std::fprintf(stderr, "Zorodiv: %s\n", app.status_text().toStdString().c_str());
    }
    zorodiv::platform::startup_trace("event loop");
    return app.run();
}
