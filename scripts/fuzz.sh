#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ into build-fuzz (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), runs each target once over its whole corpus (the seeds and every
# kept reproducer must pass), then fuzzes each for FUZZ_SECONDS seconds (60 unless set).
#   scripts/fuzz.sh [seconds] [target...]      targets: Jpeg Bmp Icon PluginPicture ImageEffect FontLayer CommandLine DesignFile
#   scripts/fuzz.sh ci [target...]
# (0 seconds: build and run the corpus only). `ci` is what the test command runs: instead of a
# time, a fixed number of runs from a fixed seed and an empty work corpus, so a run on one
# machine finds what it finds on any other, and a green build stays green when run again.
# A crash, leak, timeout or memory blow-up fails the script; the input that did it is kept in
# build-fuzz/fuzz-run/<target>/crashes/, and new corpus entries in build-fuzz/fuzz-run/<target>/corpus/,
# never in the repository.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
reproducible=false
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
elif [ $# -gt 0 ] && [ "$1" = ci ]; then
  reproducible=true
  shift
fi
all_targets=(Jpeg Bmp Icon PluginPicture ImageEffect FontLayer CommandLine DesignFile)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
build=${FUZZ_BUILD_DIR:-$here/build-fuzz}
scratch=$build/fuzz-run

bash "$here/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKNOTPLATE_FUZZ=ON -DKNOTPLATE_SANITIZE=ON -DBUILD_TESTING=OFF -DKNOTPLATE_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target knotplate_fuzzers

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$here/fuzz/lsan.supp

# The longest input worth trying: pictures big enough for several blocks and frames (icons less,
# as a compressed frame can unfold into a legitimately huge picture), a small picture and its
# settings for the pipeline, a short text, a command line, a design of a few small pictures.
max_len_of() {
  case $1 in
    Jpeg | Bmp | PluginPicture | DesignFile) echo 8192 ;;
    Icon) echo 4096 ;;
    ImageEffect) echo 2048 ;;
    FontLayer) echo 256 ;;
    *) echo 1024 ;;
  esac
}

# The runs of the reproducible mode: up to a minute each on a quiet 2-core machine (BMPs can
# legitimately declare 150 million pixels in a few bytes, and each such run takes a second; a
# design is read three times and written once per run, about 1,000 runs a second; the PNG, GIF,
# WebP and TIFF readers run about 400 to 1,500 times a second).
runs_of() {
  case $1 in
    ImageEffect | FontLayer) echo 8000 ;;
    Bmp) echo 200000 ;;
    PluginPicture) echo 50000 ;;
    DesignFile) echo 40000 ;;
    *) echo 500000 ;;
  esac
}

failed=()
report_failure() { # target, log
  failed+=("$1")
  echo "fuzz: $1 FAILED; the end of $2:" >&2
  tail -n 40 "$2" >&2
  grep -h 'Test unit written to' "$2" | sed 's/^.*written to /fuzz: crashing input kept in /' >&2 || true
}

for target in "${targets[@]}"; do
  program=$build/fuzz/${target}Fuzz
  corpus=$here/fuzz/corpus/$target
  if [ ! -x "$program" ] || [ ! -d "$corpus" ]; then
    echo "fuzz: no target named $target (known: ${all_targets[*]})" >&2
    exit 2
  fi
  work=$scratch/$target
  $reproducible && rm -rf "$work/corpus"
  mkdir -p "$work/corpus" "$work/crashes"
  options=(-rss_limit_mb=2048 -timeout=25 "-max_len=$(max_len_of "$target")" "-artifact_prefix=$work/crashes/")
  [ -f "$here/fuzz/$target.dict" ] && options+=("-dict=$here/fuzz/$target.dict")

  mapfile -t inputs < <(find "$corpus" -type f ! -name '.*' | sort)
  echo "fuzz: $target: ${#inputs[@]} corpus inputs"
  if ! "$program" "${options[@]}" "${inputs[@]}" >"$work/corpus.log" 2>&1; then
    report_failure "$target" "$work/corpus.log"
    continue
  fi

  if $reproducible; then
    # The time is only a backstop against a corpus of pictures at the size limits.
    limit=(-seed=1 "-runs=$(runs_of "$target")" -max_total_time=240)
    echo "fuzz: $target: fuzzing $(runs_of "$target") runs from seed 1"
  else
    [ "$seconds" -gt 0 ] || continue # 0: the corpus only (libFuzzer would take 0 as no limit)
    limit=(-max_total_time="$seconds")
    echo "fuzz: $target: fuzzing for $seconds s"
  fi
  # git keeps no empty folder, and libFuzzer stops at a corpus folder that is missing.
  folders=("$work/corpus")
  for folder in "$corpus/seed" "$corpus/regression"; do
    [ -d "$folder" ] && folders+=("$folder")
  done
  if ! "$program" "${options[@]}" "${limit[@]}" -print_final_stats=1 \
    "${folders[@]}" >"$work/fuzz.log" 2>&1; then
    report_failure "$target" "$work/fuzz.log"
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log")
  echo "fuzz: $target: ${runs:-?} runs, no findings"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target passed"
