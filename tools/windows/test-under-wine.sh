#!/usr/bin/env bash
# Builds the GUI-free core and its tests for Windows with mingw-w64 (CMakeLists.txt here) into
# build-windows/ and runs them under Wine: each test program once, in a Wine prefix of its own
# that is made for the run and removed after it. Headless: no display and no sound card; the
# sound goes to ALSA's null device, so winmm's MCI opens and plays files as on a real machine.
# Fails when a test fails or a program cannot be built.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${ZORODIV_WINDOWS_BUILD_DIR:-$root/build-windows}"

# Debian's wine64 package keeps its programs in /usr/lib/wine (the wrappers in /usr/bin come
# with the "wine" package).
export PATH="$PATH:/usr/lib/wine"
wineserver="$(command -v wineserver || command -v wineserver64 || true)"
if ! command -v wine64 >/dev/null 2>&1 || [ -z "$wineserver" ]; then
  echo "test-under-wine: wine64 not found (tools/setup.sh installs it)" >&2
  exit 1
fi

# A configure that failed half-way leaves a cache but no build file: configure again then.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root/tools/windows" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/toolchain-mingw-w64.cmake"
fi
cmake --build "$build" --parallel "$(nproc)"

scratch="$(mktemp -d)"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all
# No Mono or Gecko installer prompts while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# Wine plays through ALSA's default device: made the null device here, so the tests need no
# sound card and make no sound. HOME is the scratch folder for the Wine processes only, so ALSA
# reads this file.
printf 'pcm.!default {\n  type null\n}\n' > "$scratch/.asoundrc"
# Wine's MCI reads files through GStreamer, whose list of plugins takes seconds to make: it is
# kept with the build.
export GST_REGISTRY="$build/gstreamer-registry.bin"

started=$SECONDS
if ! HOME="$scratch" wine64 wineboot --init >"$scratch/wineboot.log" 2>&1; then
  cat "$scratch/wineboot.log" >&2
  echo "test-under-wine: could not make a Wine prefix" >&2
  exit 1
fi
"$wineserver" -w
prefix_made=$SECONDS
status=0
HOME="$scratch" ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 || status=1
echo "test-under-wine: prefix made in $((prefix_made - started)) s, tests ran in $((SECONDS - prefix_made)) s"
exit $status
