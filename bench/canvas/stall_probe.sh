#!/usr/bin/env bash
# Longest user-interface stalls of the suite with a large drawing, on a virtual screen: the end of
# its import and wheel zooms over it, measured by the program's own stall probe (VL_STALL_PROBE).
#
#   stall_probe.sh BIN_DIR DRAWING.dxf [OUT_DIR]
#
# Starts Xvfb and the suite, hands the drawing to it as a second instance would (the import runs
# as from the file menu), waits for its busy window to come and go, then zooms in and out with the
# wheel over the view (8 steps each way). Prints when each phase began (seconds since the start)
# and the probe's gaps over 30 ms: wall time, the UI thread's own processor time in the gap and
# when it ended. Needs Xvfb and xdotool; stops all it started.
set -euo pipefail
bin=$1; drawing=$(readlink -f "$2"); out=${3:-/tmp/stall-probe}
mkdir -p "$out"
d=90; while [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ]; do d=$((d+1)); done
Xvfb :$d -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
app=
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null; sleep 0.5; [ -n "$app" ] && kill -9 "$app" 2>/dev/null; kill "$xpid" 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done
export DISPLAY=:$d
export VL_STALL_PROBE=30
t0=$(date +%s.%N)
"$bin/Vorlenta" >"$out/app.log" 2>&1 & app=$!
since() { echo "$(date +%s.%N) - $t0" | bc; }
sleep 8
echo "import-start $(since)" >"$out/phases"
count() { xdotool search --onlyvisible --name . 2>/dev/null | wc -l; }
base=$(count)
"$bin/Vorlenta" "$drawing" >>"$out/second.log" 2>&1 &
# The import has ended when its busy window has come and gone again.
seen=0
for _ in $(seq 1500); do
  n=$(count)
  if [ "$seen" = 0 ] && [ "$n" -gt "$base" ]; then seen=1; echo "busy-window $(since)" >>"$out/phases"; fi
  if [ "$seen" = 1 ] && [ "$n" -le "$base" ]; then break; fi
  sleep 0.1
done
echo "import-end $(since)" >>"$out/phases"
sleep 3
echo "zoom-start $(since)" >>"$out/phases"
xdotool mousemove 960 600
for i in $(seq 8); do xdotool click 4; sleep 0.6; done
for i in $(seq 8); do xdotool click 5; sleep 0.6; done
echo "zoom-end $(since)" >>"$out/phases"
sleep 1
cat "$out/phases"
grep stall-probe "$out/app.log" || true
