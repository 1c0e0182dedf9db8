#!/usr/bin/env bash
# Compiles the Windows platform sources (app/platform/*_win32.cpp and the portable joystick
# helpers they build with) with mingw-w64, so the Windows build cannot rot unnoticed on Linux.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cxx="${MINGW_CXX:-x86_64-w64-mingw32-g++}"
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "check-windows-build: $cxx not found" >&2
  exit 1
fi

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

shopt -s nullglob
sources=("$root"/app/platform/*_win32.cpp "$root"/app/platform/joystick_text.cpp)
status=0
for src in "${sources[@]}"; do
  name="$(basename "$src" .cpp)"
  if "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -DUNICODE -D_UNICODE \
      -I"$root/app" -c "$src" -o "$out/$name.o"; then
    echo "check-windows-build: ok   ${src#"$root"/}"
  else
    echo "check-windows-build: FAIL ${src#"$root"/}" >&2
    status=1
  fi
done
exit $status
