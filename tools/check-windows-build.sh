#!/usr/bin/env bash
# Builds the Windows-only code with mingw-w64 so the Windows build cannot rot unnoticed on Linux:
# - the main program's platform sources (winmm/user32 facades) and the GUI-free model, linked
#   against winmm and user32 into a small probe program;
# - every source of the installer's widget-free core (paths, install folder and manifest, payload,
#   shortcuts with their PowerShell process, the worker), each compiled with its _WIN32 branches;
#   the parts free of libarchive are linked into a second probe program. No libarchive or Qt is
#   built for mingw here: libarchive's own headers serve to compile the payload code, and the
#   installer window (Qt, no Windows-only code) is left to the native build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cxx="${MINGW_CXX:-x86_64-w64-mingw32-g++}"
# The installer runs a worker thread: std::thread and std::mutex need the POSIX thread model.
cxx_threads="${MINGW_THREADS_CXX:-x86_64-w64-mingw32-g++-posix}"
for compiler in "$cxx" "$cxx_threads"; do
  if ! command -v "$compiler" >/dev/null 2>&1; then
    echo "check-windows-build: $compiler not found" >&2
    exit 1
  fi
done

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# nlohmann-json is header-only and libarchive's headers are plain C declarations; give mingw only
# those of the system's headers.
mkdir -p "$out/include"
ln -s /usr/include/nlohmann "$out/include/nlohmann"
ln -s /usr/include/archive.h "$out/include/archive.h"
ln -s /usr/include/archive_entry.h "$out/include/archive_entry.h"

status=0
flags=(-std=c++20 -Wall -Wextra -Wpedantic -DUNICODE -D_UNICODE -isystem "$out/include")

# compile <array> <compiler> <include root> <object folder> <sources...>: appends the objects
# built to the named array; a failure sets status.
compile() {
  local -n objects="$1"
  local compiler="$2" include="$3" objdir="$4"
  shift 4
  mkdir -p "$objdir"
  for src in "$@"; do
    local name
    name="$(basename "$src" .cpp)"
    if "$compiler" "${flags[@]}" -I"$include" -c "$src" -o "$objdir/$name.o"; then
      echo "check-windows-build: ok   ${src#"$root"/}"
      objects+=("$objdir/$name.o")
    else
      echo "check-windows-build: FAIL ${src#"$root"/}" >&2
      status=1
    fi
  done
}

# --- main program ---------------------------------------------------------------------------
shopt -s nullglob
app_sources=("$root"/app/platform/*_win32.cpp "$root"/app/platform/joystick_text.cpp
             "$root"/app/platform/mci_facade.cpp "$root"/app/platform/unicode.cpp
             "$root"/app/model/*.cpp)
cat > "$out/probe.cpp" <<'CPP'
#include "model/settings.h"
#include "platform/mci.h"
#include "platform/window_style.h"
#include "platform/winmm_joystick.h"

int main() {
    using namespace zorodiv;
    platform::JOYCAPSW caps{};
    platform::joyGetDevCapsW(0, &caps, sizeof caps);
    platform::mciSendStringW(L"close nothing", nullptr, 0, nullptr);
    platform::GetWindowLongW(nullptr, platform::GWL_EXSTYLE);
    Settings settings(executable_dir());
    return platform::joyGetNumDevs() > 64 ? 1 : 0;
}
CPP
app_objects=()
compile app_objects "$cxx" "$root/app" "$out/app" "${app_sources[@]}" "$out/probe.cpp"
if [ ${#app_objects[@]} -eq $((${#app_sources[@]} + 1)) ]; then
  if "$cxx" -static -o "$out/probe.exe" "${app_objects[@]}" -lwinmm -luser32; then
    echo "check-windows-build: ok   linked against winmm and user32"
  else
    echo "check-windows-build: FAIL linking against winmm and user32" >&2
    status=1
  fi
fi

# --- installer ------------------------------------------------------------------------------
installer_sources=("$root"/installer/*.cpp)
installer_objects=()
compile installer_objects "$cxx_threads" "$root" "$out/installer" "${installer_sources[@]}"
cat > "$out/installer_probe.cpp" <<'CPP'
#include "installer/install_error.h"
#include "installer/install_folder.h"
#include "installer/install_manifest.h"
#include "installer/install_paths.h"
#include "installer/shortcuts.h"

int main() {
    using namespace zorodiv::installer;
    const auto env = process_environment();
    const InstallPaths paths = derive_install_paths(env, home_dir(env));
    const auto writer = make_platform_shortcut_writer();
    const std::string line = windows_command_line({"powershell", "-Command", "$x = 'a b';"});
    const InstallFolder folder = inspect_install_folder(paths.install_dir);
    const std::string text = manifest_text(manifest_of_folder(paths.install_dir.parent_path()));
    const bool refused = refused_location(paths.install_dir, home_dir(env), {}).has_value();
    return (writer->file_name() == "Zorodiv.lnk" && !line.empty() && !text.empty() && is_program_file(paths.exe_path) &&
            folder.kind != FolderKind::Link && !refused) ? 0 : 1;
}
CPP
compile installer_objects "$cxx_threads" "$root" "$out/installer" "$out/installer_probe.cpp"
if [ ${#installer_objects[@]} -eq $((${#installer_sources[@]} + 1)) ]; then
  linked=()
  for object in "${installer_objects[@]}"; do
    # The payload and the worker need libarchive, which is not built for mingw here.
    case "$(basename "$object")" in payload.o|install_worker.o) ;; *) linked+=("$object") ;; esac
  done
  if "$cxx_threads" -static -o "$out/installer_probe.exe" "${linked[@]}"; then
    echo "check-windows-build: ok   linked the installer's paths, folders, manifest and shortcuts"
  else
    echo "check-windows-build: FAIL linking the installer's paths, folders, manifest and shortcuts" >&2
    status=1
  fi
fi
exit $status
