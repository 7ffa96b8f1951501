#!/usr/bin/env bash
# A contact sheet of all 41 levels seen from their start camera: 20 parking levels, 20 stunt courses
# and the city, in one PNG (default contact-sheet.png), each with its name (tools/level_routes.json)
# under it. Needs a display (run under xvfb-run).
#   xvfb-run -a -s "-screen 0 1280x720x24" bash tools/contact_sheet.sh [OUT.png] [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-contact-sheet.png}
build=${2:-build/release}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shot() {  # name, prefs...
  local name=$1
  shift
  local args=()
  for p in "$@"; do args+=(--pref "$p"); done
  "$build/curbline" --scene FreeWorldScene --data-dir "$tmp/data-$name" --frames 4 --quality 2 "${args[@]}" \
    --screenshot "$tmp/$name.png" >/dev/null 2>&1 || echo "contact_sheet: no shot of $name" >&2
}
# Each level's caption, "Parking 7 - Roof Deck", one a line in level order.
mapfile -t names < <(python3 -c '
import json, sys
routes = json.load(open(sys.argv[1]))
for mode, label in (("parking", "Parking"), ("stunt", "Stunt")):
    for i, r in enumerate(routes[mode]):
        print(label, i + 1, "-", r.get("title", "(no name)"))
' tools/level_routes.json)
shots=()
for n in $(seq 0 19); do
  shot "p$n" ModeSelection=0 ParkingLevel=$n parkingmode=1 & shot "s$n" ModeSelection=1 StuntLevels=$n & wait
  shots+=("$tmp/p$n.png" "${names[$n]}")
done
for n in $(seq 0 19); do shots+=("$tmp/s$n.png" "${names[$((20 + n))]}"); done
shot city ModeSelection=2 FreeLevels=0
shots+=("$tmp/city.png" "Free drive - the city")
"$build/tools/curb_contact_sheet" "$out" 7 --captions "${shots[@]}"
echo "wrote $out"
