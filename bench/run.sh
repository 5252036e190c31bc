#!/usr/bin/env bash
# Runs the benchmark programs of a build one after another, then prints every RATIO row again
# together (RATIO <row> <measured> <goal>). Ends with a failure when a benchmark failed.
#
#   run.sh BENCH_DIR [program...]   (every program in BENCH_DIR when none is named)
set -uo pipefail
dir=$1
shift
if [ $# -gt 0 ]; then programs=("$@"); else mapfile -t programs < <(ls "$dir"); fi
export QT_QPA_PLATFORM=offscreen
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=()
for p in "${programs[@]}"; do
  [ -x "$dir/$p" ] || { echo "no benchmark $dir/$p"; failed+=("$p"); continue; }
  echo "== $p"
  start=$SECONDS
  "$dir/$p" 2>&1 | tee -a "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed+=("$p")
  echo "== $p took $((SECONDS - start)) s"
done
echo "== RATIO rows"
grep '^RATIO ' "$log"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}"
  exit 1
fi
