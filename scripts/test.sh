#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built for use,
# once more under AddressSanitizer and UndefinedBehaviorSanitizer; then runs every fuzz
# target over its corpus and fuzzes each for a fixed number of runs from a fixed seed
# (scripts/fuzz.sh ci), so the same commit passes or fails the same everywhere.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

bash "$here/scripts/build.sh" "$here/build"
ctest --test-dir "$here/build" --output-on-failure -j "$(nproc)"

bash "$here/scripts/build.sh" "$here/build-asan" -DKNOTPLATE_SANITIZE=ON -DKNOTPLATE_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$here/build-asan" --output-on-failure -j "$(nproc)"

bash "$here/scripts/fuzz.sh" ci
