#!/usr/bin/env bash
# Builds the fuzz harnesses with clang, libFuzzer, ASan and UBSan into build-fuzz/ and runs each
# for the given number of seconds (default 60) on a copy of its committed corpus. New inputs
# stay in build-fuzz/corpus/<name>/; a crash, leak or hang leaves its input in
# build-fuzz/artifacts/ and makes the script fail. Keep a reproducer by copying it into
# fuzz/corpus/<name>/ once the fault is fixed.
#   tools/fuzz.sh [seconds] [harness...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${1:-60}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(settings profiles json_writer media installer recording)

if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZORODIV_TESTS=OFF -DZORODIV_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
fi
cmake --build build-fuzz --target "${harnesses[@]/%/_fuzz}"

mkdir -p build-fuzz/artifacts
status=0
for name in "${harnesses[@]}"; do
  mkdir -p "build-fuzz/corpus/$name"
  echo "fuzz: $name for ${seconds}s"
  if ! "build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/artifacts/${name}-" -print_final_stats=1 \
      "build-fuzz/corpus/$name" "fuzz/corpus/$name" 2> "build-fuzz/$name.log"; then
    status=1
    echo "fuzz: $name FOUND A FAULT, see build-fuzz/$name.log and build-fuzz/artifacts/" >&2
  fi
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "build-fuzz/$name.log" | sed "s/^/fuzz: $name /"
done
exit $status
