#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang, libFuzzer, AddressSanitizer,
# UBSan) into build-fuzz/ and runs them on their seed corpora.
#
#   scripts/fuzz.sh                    build only
#   scripts/fuzz.sh run TARGET [SECS]  run one target (default 600 s)
#   scripts/fuzz.sh all [SECS]         run every target, two at a time
#
# Targets: project rtf picture reply vcard_frames ledsd. Runs are niced, the
# corpus each run grows is kept in build-fuzz/corpus/TARGET (the committed
# seeds in fuzz/corpus/TARGET are only read), findings go to
# build-fuzz/findings/TARGET/ and each run's log to build-fuzz/logs/TARGET.log
# with its run count in the last lines.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(project rtf picture reply vcard_frames ledsd)

build() {
  # clang, its fuzzing and sanitizer runtimes, and the symbolizer.
  ./scripts/install-deps.sh clang libclang-rt-14-dev llvm
  CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  local names=()
  for t in "${targets[@]}"; do names+=("fuzz_$t"); done
  nice -n 19 cmake --build build-fuzz -j2 --target "${names[@]}"
}

# Longest input each target is given: a few records or frames, a small
# picture, a short document.
max_len() {
  case "$1" in
    ledsd) echo 16384 ;;
    project | picture) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

run_one() {
  local target=$1 seconds=$2
  local exe="build-fuzz/fuzz_$target"
  [ -x "$exe" ] || { echo "no $exe: build first" >&2; return 2; }
  mkdir -p "build-fuzz/corpus/$target" "build-fuzz/findings/$target" build-fuzz/logs
  local log="build-fuzz/logs/$target.log"
  echo "fuzzing $target for ${seconds}s (log: $log)"
  local status=0
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
  LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QT_QPA_PLATFORM=offscreen \
    nice -n 19 "$exe" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
      -timeout=30 -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$target/" \
      "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  if [ "$status" -eq 0 ]; then
    echo "$target: clean, ${runs:-?} runs in ${seconds}s"
  else
    echo "$target: FINDING (exit $status), see $log and build-fuzz/findings/$target/"
  fi
  return "$status"
}

case "${1:-build}" in
  build)
    build
    ;;
  run)
    [ $# -ge 2 ] || { echo "usage: $0 run TARGET [SECONDS]" >&2; exit 2; }
    build
    run_one "$2" "${3:-600}"
    ;;
  all)
    build
    seconds=${2:-600}
    failed=0
    # Two at a time: the machine is shared.
    for ((i = 0; i < ${#targets[@]}; i += 2)); do
      pids=()
      for t in "${targets[@]:i:2}"; do
        run_one "$t" "$seconds" &
        pids+=($!)
      done
      for p in "${pids[@]}"; do wait "$p" || failed=1; done
    done
    exit "$failed"
    ;;
  *)
    echo "usage: $0 [build | run TARGET [SECONDS] | all [SECONDS]]" >&2
    exit 2
    ;;
esac
