#!/usr/bin/env bash
# Builds the Windows platform sources (winmm/user32 facades) and the GUI-free model with
# mingw-w64 and links them against winmm and user32 into a small probe program, so the
# Windows build cannot rot unnoticed on Linux.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cxx="${MINGW_CXX:-x86_64-w64-mingw32-g++}"
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "check-windows-build: $cxx not found" >&2
  exit 1
fi

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# nlohmann-json is header-only; give mingw only that folder of the system's headers.
mkdir -p "$out/include"
ln -s /usr/include/nlohmann "$out/include/nlohmann"

shopt -s nullglob
sources=("$root"/app/platform/*_win32.cpp "$root"/app/platform/joystick_text.cpp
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
sources+=("$out/probe.cpp")
status=0
objects=()
for src in "${sources[@]}"; do
  name="$(basename "$src" .cpp)"
  if "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -DUNICODE -D_UNICODE \
      -I"$root/app" -isystem "$out/include" -c "$src" -o "$out/$name.o"; then
    echo "check-windows-build: ok   ${src#"$root"/}"
    objects+=("$out/$name.o")
  else
    echo "check-windows-build: FAIL ${src#"$root"/}" >&2
    status=1
  fi
done
if [ $status -eq 0 ]; then
  if "$cxx" -static -o "$out/probe.exe" "${objects[@]}" -lwinmm -luser32; then
    echo "check-windows-build: ok   linked against winmm and user32"
  else
    echo "check-windows-build: FAIL linking against winmm and user32" >&2
    status=1
  fi
fi
exit $status
