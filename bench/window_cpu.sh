#!/usr/bin/env bash
# What the game's window costs the machine: the CPU of the game process while the autoplay plays
# one cake in a real window under Xvfb (the software path of a laptop without graphics drivers),
# at two window sizes at once, and while a screen where nothing moves is shown. Each figure is
# also given as a ratio to a floor measured in the same run: copying a window-sized frame 60
# times a second (memcpy). Game time against wall time tells whether the window keeps real time.
#
#   bench/window_cpu.sh [path/to/tortivo]      (default build/release/tortivo)
#
# Not a test: it reports, it never fails on a figure. Needs xvfb-run (scripts/setup's xvfb).
set -uo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/tortivo}
[ -x "$game" ] || { echo "window_cpu: $game is not built" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "window_cpu: xvfb-run is missing (scripts/setup)" >&2; exit 1; }
idle_seconds=${TORTIVO_BENCH_IDLE_SECONDS:-30}
idle_settle=${TORTIVO_BENCH_IDLE_SETTLE:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
hz=$(getconf CLK_TCK)

# The game's own process under xvfb-run's shell: the one running the binary.
game_pid() {
  local parent=$1 p
  for p in $(pgrep -P "$parent"); do
    if [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = "$(readlink -f "$game")" ]; then echo "$p"; return; fi
    game_pid "$p"
  done
}

# CPU ticks (user + system, every thread) of a process.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }

# Samples a process's CPU once a second into $2 (one line: cores) until it ends or $3 says stop.
sample() {
  local pid=$1 out=$2 stopfile=$3 before now t0 t1
  before=$(ticks "$pid") || return
  t0=$(date +%s.%N)
  while [ -e "/proc/$pid" ] && [ ! -e "$stopfile" ]; do
    sleep 1
    now=$(ticks "$pid") || break
    [ -n "$now" ] || break
    t1=$(date +%s.%N)
    awk -v a="$before" -v b="$now" -v s="$t0" -v e="$t1" -v hz="$hz" 'BEGIN { printf "%.4f\n", (b - a) / hz / (e - s) }' >>"$out"
    before=$now
    t0=$t1
  done
}

# A run of the window: $1 a name, $2 the window size, the rest the game's options. Plays until
# "cake 1 done" is in the log (or, for an idle screen, for idle_seconds), then stops the game.
run_window() {
  local name=$1 size=$2
  shift 2
  local dir="$work/$name" w=${size%x*} h=${size#*x}
  mkdir -p "$dir/data"
  xvfb-run -a -s "-screen 0 $((w > 1920 ? w : 1920))x$((h > 1200 ? h : 1200))x24" \
    "$game" --window "$size" --mute --data-dir "$dir/data" --log "$dir/log.jsonl" "$@" >"$dir/out" 2>&1 &
  local runner=$! pid="" i
  for i in $(seq 100); do
    pid=$(game_pid "$runner")
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "$name: the game did not start" >"$dir/error"; return; }
  # A screen left alone is measured once it has settled: the launch and the stage coming in
  # are not idle.
  [ "$name" = idle ] && sleep "$idle_settle"
  local start
  start=$(date +%s.%N)
  sample "$pid" "$dir/cpu" "$dir/stop" &
  local sampler=$!
  if [ "$name" = idle ]; then
    sleep "$idle_seconds"
  else
    while [ -e "/proc/$pid" ] && ! grep -q '"cake 1 done"' "$dir/log.jsonl" 2>/dev/null; do sleep 0.2; done
  fi
  local end
  end=$(date +%s.%N)
  touch "$dir/stop"
  wait "$sampler" 2>/dev/null
  echo "$start $end" >"$dir/wall"
  [ -e "/proc/$pid" ] && kill "$pid"
  wait "$runner" 2>/dev/null
}

# The floor: a window-sized frame copied (memcpy) 60 times a second, in cores; median of 9.
floor_cores() {
  python3 - "$1" "$2" <<'EOF'
import sys, time
w, h = int(sys.argv[1]), int(sys.argv[2])
src = bytearray(w * h * 4); dst = bytearray(w * h * 4)
mv_src, mv_dst = memoryview(src), memoryview(dst)
for _ in range(5): mv_dst[:] = mv_src
runs = []
for _ in range(9):
    t = time.perf_counter()
    for _ in range(30): mv_dst[:] = mv_src
    runs.append((time.perf_counter() - t) / 30 * 60)
runs.sort()
print("%.5f %.5f %.5f" % (runs[4], runs[0], runs[-1]))
EOF
}

echo "window_cpu: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); playing one cake at 768x1024 and 1920x1080, and an idle screen"
floor_small_before=$(floor_cores 768 1024)
floor_big_before=$(floor_cores 1920 1080)
run_window small 768x1024 --autoplay --cakes 1 --seed 7 &
run_window big 1920x1080 --autoplay --cakes 1 --seed 7 &
# The tasting stage, left alone: once its cake has come in nothing on it moves.
run_window idle 768x1024 --stage 7 --seed 7 &
wait
floor_small=$(printf '%s\n%s\n' "$floor_small_before" "$(floor_cores 768 1024)" | awk '{print $1}' | sort -n | head -1)
floor_big=$(printf '%s\n%s\n' "$floor_big_before" "$(floor_cores 1920 1080)" | awk '{print $1}' | sort -n | head -1)

report() {
  local name=$1 floor=$2 dir="$work/$1"
  if [ -e "$dir/error" ]; then cat "$dir/error"; return; fi
  [ -s "$dir/cpu" ] || { echo "$name: no CPU samples"; sed -n 1,5p "$dir/out"; return; }
  local wall game_t
  wall=$(awk '{printf "%.1f", $2 - $1}' "$dir/wall")
  game_t=$(grep '"cake 1 done"' "$dir/log.jsonl" 2>/dev/null | sed -n 's/.*"t":\([0-9.]*\).*/\1/p' | head -1)
  sort -n "$dir/cpu" | awk -v name="$name" -v floor="$floor" -v wall="$wall" -v game="$game_t" '
    { v[NR] = $1; sum += $1 }
    END {
      n = NR; med = v[int((n + 1) / 2)]; p10 = v[int(n * 0.1) + 1]; p90 = v[int(n * 0.9) > 0 ? int(n * 0.9) : 1]
      printf "%-6s cores: mean %.3f, median %.3f (p10 %.3f, p90 %.3f) over %d s | floor %.4f | ratio to floor: mean %.1f, median %.1f (p10 %.1f, p90 %.1f)",
             name, sum / n, med, p10, p90, n, floor, sum / n / floor, med / floor, p10 / floor, p90 / floor
      if (game != "") printf " | game %.1f s in %.1f s of wall time (game/wall %.3f)", game, wall, game / wall
      printf "\n"
    }'
}
echo "floor (memcpy of a frame at 60 fps, cores): 768x1024 $floor_small, 1920x1080 $floor_big"
report small "$floor_small"
report big "$floor_big"
report idle "$floor_small"
exit 0
