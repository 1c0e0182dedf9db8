#!/usr/bin/env bash
# Rebuilds the move animations (GIF) and stills (JPEG) in
# assets/trainer-media/. Every frame is drawn by media/make_media.py in a
# low-resolution pixel style and enlarged four times; fixed seeds make each
# run give the same files.
# Needs: python3 with Pillow (Debian: python3-pil).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$root/assets/trainer-media"

# The first python3 that has Pillow (a pyenv shim may shadow Debian's).
py="$(for c in ${PYTHON:-} python3 /usr/bin/python3; do
  "$c" -c "import PIL" 2>/dev/null && { echo "$c"; break; }; done)"
[ -n "$py" ] || { echo "make-media: python3 with Pillow is needed" >&2; exit 1; }

"$py" "$here/media/make_media.py" "$out"
