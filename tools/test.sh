#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and GUI tests under a virtual
# 1920x1080 display, and a build of the Windows sources with mingw-w64.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup.sh"
cd "$root"

status=0
# Includes only point down the layers.
python3 tools/check-layers.py || status=1

# -noreset: the server must not reset when its last client leaves, or a test that
# connects during the reset finds no display.
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
  ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300 || status=1

if [ -x tools/check-windows-build.sh ]; then
  tools/check-windows-build.sh || status=1
fi
exit $status
