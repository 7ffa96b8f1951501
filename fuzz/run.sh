#!/usr/bin/env bash
# Runs each fuzz target of the "fuzz" preset for a bounded time (first argument, seconds each; 35 by
# default) over a fresh corpus seeded from assets/. Crashes are written to a temporary folder whose
# path is printed; any crash fails the run. Inputs kept in fuzz/regressions/<target>/ (earlier findings) are
# run first and must pass. A fuzzer uses one core: CURB_FUZZ_JOBS targets (default one per core, at
# most all six) run side by side, so the run takes about ceil(6 / jobs) x seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-35}
targets=(SceneFuzz TrackFuzz StoreFuzz PromoFeedFuzz PromoImageFuzz DownloadAddressFuzz)
parallel=${CURB_FUZZ_JOBS:-$(nproc)}
((parallel >= 1)) || parallel=1
((parallel <= ${#targets[@]})) || parallel=${#targets[@]}
bin=build/fuzz/fuzz
work=$(mktemp -d "${TMPDIR:-/tmp}/curb-fuzz-run-XXXXXX")
trap 'rm -rf "$work/corpus"' EXIT
for t in "${targets[@]}"; do mkdir -p "$work/corpus/$t"; done
mkdir -p "$work/crashes"

# Scenes as shipped, each prefab by name and as the fuzzed prefab of a one-object scene.
cp assets/scenes/*.json "$work/corpus/SceneFuzz/"
for p in assets/prefabs/*.json; do
  n=$(basename "$p" .json)
  printf '{"objects": [{"name": "P", "prefab": "%s"}]}' "$n" >"$work/corpus/SceneFuzz/by-name-$n.json"
  { printf '{"objects": [{"name": "P", "prefab": "fuzz", "children": [{"name": "C", "prefab": "fuzz"}]}]}\n@@\n'
    cat "$p"; } >"$work/corpus/SceneFuzz/as-fuzz-$n.json"
done
cp assets/tracks/*.json "$work/corpus/TrackFuzz/"
# The sample promotion feed (and with installed package names after "@@"), and its banners.
cp assets/promo/ad/1.json "$work/corpus/PromoFeedFuzz/"
{ cat assets/promo/ad/1.json; printf '\n@@\ncom.vantrell.harbourtow\ncom.hollin.\n'; } >"$work/corpus/PromoFeedFuzz/installed.json"
cp assets/promo/ad/banners/*.png "$work/corpus/PromoImageFuzz/"
"$bin/ImageSeeds" "$work/corpus/PromoImageFuzz"
# Download addresses: a source the player set, "@@", an address a server named.
a=$(pwd)/assets
n=0
for pair in "file://$a/promo/ad/1.json|file://$a/promo/ad/banners/harbourtow.png?4" \
            "file://$a/promo/ad/1.json|file://$a/promo/ad/../../../etc/passwd" \
            "file://$a/ads|file://$a/ads/full-harbor-hop.png" "file://$a/ads|file:///dev/ptmx" \
            "https://promo.example.com/ad/1.json|file:///proc/self/fd/0" \
            "https://promo.example.com/ad/1.json|https://cdn.example.com/b%2e%2e/x.png?3#f" \
            "file:///srv/x/1.json|file://localhost/srv/x/%2e%2e%2fy/a.png"; do
  printf '%s\n@@\n%s' "${pair%%|*}" "${pair#*|}" >"$work/corpus/DownloadAddressFuzz/seed-$((n++))"
done
# Stores: a saved game as the game writes it (one file, and with its write-ahead log beside it).
python3 - "$work/corpus/StoreFuzz" <<'PY'
import os, sqlite3, sys, tempfile
out = sys.argv[1]
def make(wal):
    d = tempfile.mkdtemp()
    f = os.path.join(d, "prefs.sqlite3")
    db = sqlite3.connect(f, isolation_level=None)
    db.execute("PRAGMA journal_mode=" + ("WAL" if wal else "DELETE"))
    if wal:
        db.execute("PRAGMA wal_autocheckpoint=0")
    db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
    for k, v in [("NumberOfCoin", 420), ("LevelUnLock1", 1), ("SelectedCar", 2), ("ModeSelection", 0)]:
        db.execute("INSERT INTO prefs VALUES(?, ?)", (k, v))
    data = open(f, "rb").read()
    if wal:
        data += b"\n@@\n" + open(f + "-wal", "rb").read()
    db.close()
    return data
open(os.path.join(out, "plain.bin"), "wb").write(make(False))
open(os.path.join(out, "with-wal.bin"), "wb").write(make(True))
PY

# One target: its earlier findings, then the run; what it says goes to $work/$t.report and its
# outcome (0 clean) to $work/$t.status, so targets can run side by side.
fuzz_target() {
  local t=$1 failed=0
  {
    # Inputs that once broke a target stay checked, and seed its corpus.
    if compgen -G "fuzz/regressions/$t/*" >/dev/null; then
      if ! "$bin/$t" fuzz/regressions/"$t"/* >"$work/$t-regressions.log" 2>&1; then
        echo "fuzz: $t fails on an earlier finding:"; tail -40 "$work/$t-regressions.log"
        failed=1
      fi
      cp fuzz/regressions/"$t"/* "$work/corpus/$t/"
    fi
    echo "fuzz: $t for ${seconds}s"
    # A fixed seed and a count of runs: a CI run walks the same inputs as the run checked before it
    # landed.
    if ! "$bin/$t" "$work/corpus/$t" -seed=1 -runs="${CURB_FUZZ_RUNS:-20000}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
          -artifact_prefix="$work/crashes/$t-" -print_final_stats=1 >"$work/$t.log" 2>&1; then
      echo "fuzz: $t FOUND A CRASH; log $work/$t.log, input(s):"; ls "$work/crashes"; tail -40 "$work/$t.log"
      failed=1
    else
      grep -E '^stat::number_of_executed_units|^Done' "$work/$t.log" || true
    fi
  } >"$work/$t.report" 2>&1
  echo "$failed" >"$work/$t.status"
}

for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
  fuzz_target "$t" &
done
wait
failed=0
for t in "${targets[@]}"; do
  cat "$work/$t.report" 2>/dev/null || true
  [ "$(cat "$work/$t.status" 2>/dev/null)" = 0 ] || { echo "fuzz: $t did not finish clean"; failed=1; }
done
if ((failed)); then exit 1; fi
rm -rf "$work"
echo "fuzz: all targets ran clean"
