#!/usr/bin/env bash
# Starts the suite from a build's program folder: the controller simulator on loopback (when it
# is built) and the main program linked to it. Extra arguments are files to open.
set -euo pipefail
if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "run-suite.sh: no program folder at '${1:-}' (usage: run-suite.sh <program folder> [files...])" >&2
  exit 1
fi
BIN="$(cd "$1" && pwd)"; shift
if [ ! -x "$BIN/Vorlenta" ]; then
  echo "run-suite.sh: the main program $BIN/Vorlenta is missing: the build did not make it." >&2
  exit 1
fi
SIM_PID=
if [ -x "$BIN/MotionKitSim" ]; then
  "$BIN/MotionKitSim" --listen 127.0.0.1 --state "$BIN/Data/SimController" &
  SIM_PID=$!
  trap '[ -n "$SIM_PID" ] && kill $SIM_PID 2>/dev/null || true' EXIT
fi
"$BIN/Vorlenta" "$@"
