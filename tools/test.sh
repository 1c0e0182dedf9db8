#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and GUI tests under a virtual
# 1920x1080 display, the tests of a pad the kernel reports in a small virtual machine, the
# GUI-free core built for Windows with mingw-w64 and tested under Wine, and a build of the
# installer's Windows sources.
#   tools/test.sh              the normal build in build/
#   tools/test.sh --sanitize   the whole suite built with ASan and UBSan in build-sanitize/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export ZORODIV_BUILD_DIR=build
if [ "${1:-}" = "--sanitize" ]; then
  export ZORODIV_BUILD_DIR=build-sanitize
  # Read by CMake when it first configures the folder.
  export CXXFLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
  export LDFLAGS="-fsanitize=address,undefined"
  # Third-party noise only; each entry names its library.
  export LSAN_OPTIONS="suppressions=$root/tools/sanitizer/lsan.supp:print_suppressions=0"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
"$root/tools/setup.sh"

status=0
# Includes only point down the layers.
python3 tools/check-layers.py || status=1

# -noreset: the server must not reset when its last client leaves, or a test that
# connects during the reset finds no display. A test that fails is run once more before the
# run fails; its first failure stays in the output (a flaky GUI test is a fault to find).
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
  ctest --test-dir "$ZORODIV_BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 300 \
  --repeat until-pass:2 || status=1

# A pad made with uinput, read through evdev, in a small virtual machine (this machine may have
# no input devices at all). Normal build only: the sanitizers' options do not reach the machine.
if [ "$ZORODIV_BUILD_DIR" = build ]; then
  tools/linux/test-evdev-in-vm.sh build || status=1
fi

# The Windows builds take no sanitizer flags: mingw-w64 has no sanitizer runtime.
env -u CXXFLAGS -u LDFLAGS tools/windows/test-under-wine.sh || status=1
if [ -x tools/check-windows-build.sh ]; then
  env -u CXXFLAGS -u LDFLAGS tools/check-windows-build.sh || status=1
fi
exit $status
