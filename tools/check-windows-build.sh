#!/usr/bin/env bash
# Builds the installer's Windows code with mingw-w64 so it cannot rot unnoticed on Linux: every
# source of the installer's widget-free core (paths, install folder and manifest, payload,
# shortcuts with their PowerShell process, the worker), each compiled with its _WIN32 branches;
# the parts free of libarchive are linked into a probe program. No libarchive or Qt is built
# for mingw here: libarchive's own headers serve to compile the payload code, and the installer
# window (Qt, no Windows-only code) is left to the native build.
# The main program's Windows code (the winmm pad source, the MCI sound player, the user32 window
# style, the model, input and the trainer's core) is built and tested under Wine by
# tools/windows/test-under-wine.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The installer runs a worker thread: std::thread and std::mutex need the POSIX thread model.
cxx_threads="${MINGW_THREADS_CXX:-x86_64-w64-mingw32-g++-posix}"
if ! command -v "$cxx_threads" >/dev/null 2>&1; then
  echo "check-windows-build: $cxx_threads not found" >&2
  exit 1
fi

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# nlohmann-json is header-only and libarchive's headers are plain C declarations; give mingw only
# those of the system's headers.
mkdir -p "$out/include"
ln -s /usr/include/nlohmann "$out/include/nlohmann"
ln -s /usr/include/archive.h "$out/include/archive.h"
ln -s /usr/include/archive_entry.h "$out/include/archive_entry.h"

status=0
flags=(-std=c++20 -Wall -Wextra -Wpedantic -DUNICODE -D_UNICODE -isystem "$out/include" -I"$root/app")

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

# --- installer ------------------------------------------------------------------------------
# The installer's core takes its texts from app/platform/message.h, built with it.
installer_sources=("$root"/installer/*.cpp "$root"/app/platform/message.cpp)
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
