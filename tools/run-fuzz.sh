#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while from its seed corpus (seeds written by
# fuzz_seeds, plus the regression inputs kept in tests/fuzz/regressions) and prints one closing
# line per target: executions, coverage and whether anything was found. A target with a dictionary
# (tests/fuzz/<target>.dict) is run with it.
# Usage: tools/run-fuzz.sh BUILD_DIR SECONDS
set -uo pipefail
build=$(cd "${1:?build folder}" && pwd)
seconds=${2:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
bin="$build/fuzzbin"
corpus="$build/corpus"
logs="$build/fuzz-logs"
mkdir -p "$corpus" "$logs"
QT_QPA_PLATFORM=offscreen LD_PRELOAD="$(${CXX:-clang++} -print-file-name=libclang_rt.asan-x86_64.so)" \
  "$bin/fuzz_seeds" "$corpus" || exit 1
# The sanitizer runtime first of all libraries, as the targets share it with the suite's libraries.
runtime=$(${CXX:-clang++} -print-file-name=libclang_rt.asan-x86_64.so)
failed=0
summary=()
for exe in "$bin"/fuzz_*; do
  name=$(basename "$exe")
  [ "$name" = fuzz_seeds ] && continue
  target=${name#fuzz_}
  mkdir -p "$corpus/$target" "$logs/$target"
  if [ -d "$src/tests/fuzz/regressions/$target" ]; then
    cp -n "$src/tests/fuzz/regressions/$target"/* "$corpus/$target/" 2>/dev/null
  fi
  log="$logs/$target.log"
  # A target's dictionary of words, when it has one.
  dict=()
  [ -f "$src/tests/fuzz/$target.dict" ] && dict=(-dict="$src/tests/fuzz/$target.dict")
  (cd "$logs/$target" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 LD_PRELOAD="$runtime" \
     "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 "${dict[@]}" \
     "$corpus/$target") >"$log" 2>&1
  rc=$?
  done_line=$(grep -E '^#[0-9]+.*DONE' "$log" | tail -1)
  execs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
  cov=$(echo "$done_line" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
  ft=$(echo "$done_line" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')
  if [ $rc -eq 0 ]; then
    result="no finding"
  else
    result="FINDING (exit $rc, see $log and the crash-/timeout-/oom- files in $logs/$target)"
    failed=1
  fi
  summary+=("$(printf '%-14s %10s executions  coverage %6s edges  %6s features  %s' \
    "$target" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$result")")
done
echo
echo "Fuzzing, ${seconds} s per target:"
printf '  %s\n' "${summary[@]}"
exit $failed
