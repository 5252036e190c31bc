#!/usr/bin/env bash
# Starts the suite from a build's program folder: the controller simulator on loopback (when it
# is built) and the main program linked to it. Extra arguments are files to open.
set -euo pipefail
BIN="$(cd "$1" && pwd)"; shift || true
if [ ! -x "$BIN/Vorlenta" ]; then
  echo "The main program is not built yet: $BIN holds only the libraries so far."
  exit 0
fi
SIM_PID=
if [ -x "$BIN/MotionKitSim" ]; then
  "$BIN/MotionKitSim" --listen 127.0.0.1 --state "$BIN/Data/SimController" &
  SIM_PID=$!
  trap '[ -n "$SIM_PID" ] && kill $SIM_PID 2>/dev/null || true' EXIT
fi
"$BIN/Vorlenta" "$@"
