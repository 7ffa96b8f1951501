#!/usr/bin/env bash
# Records the shipped drives of every parking and stunt level with the autopilot (tools/autopilot),
# after a change to a level, a car or the physics: assets/tracks/parking-N.json and stunt-N.json
# complete their level, parking-N-ram.json rams into the bay and must not park. A course the
# autopilot cannot finish at the route's speeds is tried a little slower and faster. The levels' grade
# thresholds come from these drives: `tools/regen --only grades` derives them again afterwards.
#   bash tools/record_tracks.sh [build dir, default build/release]
set -uo pipefail
cd "$(dirname "$0")/.."
pilot=${1:-build/release}/tools/curb_autopilot
tracks=assets/tracks
failed=0
"$pilot" --mode 0 --level 0 >/dev/null 2>&1
[ $? -eq 2 ] && { echo "record_tracks: the autopilot cannot run (is the build current?)" >&2; exit 2; }
record() {  # mode level style file
  for scale in 1.0 0.95 1.05 0.9 1.1 0.85 1.15 0.8 1.2; do
    if "$pilot" --mode "$1" --level "$2" --style "$3" --speed-scale "$scale" --out "$tracks/$4" >/dev/null; then
      return 0
    fi
    [ "$3" = ram ] && break
  done
  echo "record_tracks: no drive for mode $1 level $2 ($3)" >&2
  return 1
}
for level in $(seq 0 19); do
  record 0 "$level" drive "parking-$level.json" & a=$!
  record 0 "$level" ram "parking-$level-ram.json" & b=$!
  record 1 "$level" drive "stunt-$level.json" & c=$!
  for pid in $a $b $c; do wait "$pid" || failed=1; done
done
# The menu drive plays parking-0 from the gameplay scene's first frame, which depends on the scene.
tmp=$(mktemp -d)
# The menu steps of tools/make_menu_track.py (consent, garage, mode and level, each ad waited for).
printf '{"steps": [{"t": 0.3, "press": "Continue"}, {"t": 0.5, "press": "StartBTN"}, {"t": 8.0, "press": "CarS"}, {"t": 8.5, "press": "ModeSelection", "arg": 0}, {"t": 16.0, "press": "ParkingLevel", "arg": 0}, {"t": 18.0}]}' > "$tmp/menu.json"
"${1:-build/release}/curbline" --headless --data-dir "$tmp/data" --drive "$tmp/menu.json" --telemetry "$tmp/t.jsonl" >/dev/null 2>&1
first=$(grep -m1 '"position"' "$tmp/t.jsonl" | sed 's/.*"frame":\([0-9]*\).*/\1/')
rm -rf "$tmp"
[ -n "$first" ] || { echo "record_tracks: the menu run never reached the gameplay scene" >&2; exit 2; }
python3 tools/make_menu_track.py "$first"
exit $failed
