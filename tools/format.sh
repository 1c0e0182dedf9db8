#!/usr/bin/env bash
# Formats every C++ source of the tree with the style in .clang-format.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
git ls-files '*.cpp' '*.h' | xargs clang-format -i
