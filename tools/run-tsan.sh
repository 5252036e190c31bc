#!/usr/bin/env bash
# Runs test programs of a ThreadSanitizer build, each whole once (its tests shuffled), and fails
# when a program fails or the sanitizer reports a race. Known reports from outside code (Qt's own
# threads, which are not instrumented) are listed in tools/tsan.supp.
# Usage: tools/run-tsan.sh BUILD_DIR PROGRAM...
set -uo pipefail
build=$(cd "${1:?build folder}" && pwd)
shift
src=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen
# The fonts the install step installs and no other, as under CTest.
export FONTCONFIG_FILE="$src/tests/support/fonts.conf"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$src/tools/tsan.supp ${TSAN_OPTIONS:-}"
failed=0
for name in "$@"; do
  start=$(date +%s)
  if "$build/testbin/$name" --gtest_shuffle --gtest_brief=1 >"$build/$name.tsan.log" 2>&1; then
    echo "tsan: $name passed ($(( $(date +%s) - start )) s)"
  else
    failed=1
    echo "tsan: $name FAILED (log: $build/$name.tsan.log)"
    grep -m 40 -E "WARNING: ThreadSanitizer|^    #|FAILED|Failure" "$build/$name.tsan.log"
  fi
done
exit $failed
