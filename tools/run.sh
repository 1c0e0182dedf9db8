#!/usr/bin/env bash
# Sets up, builds and starts Zorodiv from its program folder in the build tree.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup.sh"
exec "$root/build/Zorodiv/Zorodiv" "$@"
