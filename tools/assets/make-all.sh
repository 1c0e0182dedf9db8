#!/usr/bin/env bash
# Regenerates every generated asset by running each tools/assets/make-*.sh in turn
# (pictures, sounds, media). Stops at the first one that fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for script in "$here"/make-*.sh; do
  [ "$(basename "$script")" = "make-all.sh" ] && continue
  echo "== $(basename "$script")"
  bash "$script"
done
