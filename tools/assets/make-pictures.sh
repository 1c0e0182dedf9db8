#!/usr/bin/env bash
# Builds the painter (tools/assets/painter, a stand-alone Qt 6 program) and redraws every
# shipped picture: the controller pictures, boot pictures and cover cards under assets/ and
# the installer picture under installer/assets/.
#
#   tools/assets/make-pictures.sh                 # redraw everything
#   tools/assets/make-pictures.sh --check /tmp/x  # also write hotspot check images to /tmp/x
#
# The build folder defaults to build-painter/ at the repository root (PAINTER_BUILD_DIR
# overrides it). The pictures are committed; building the program needs none of this.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${PAINTER_BUILD_DIR:-$root/build-painter}"

generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
cmake -S "$root/tools/assets/painter" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
"$build/zorodiv-painter" --root "$root" "$@"
