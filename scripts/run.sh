#!/usr/bin/env bash
# Installs what is missing, builds Vantor into build/ and shows what it does
# so far on the project's sample data:
#   - checks the built skin pack build/KTUDE.PACK the way the player loads it,
#   - lists the controls of the main window's script as the player parses it,
#   - makes a demo card under build/demo-card (recordings in every category,
#     a dashcam settings file and a time file) and shows what the player reads
#     from its settings file and from one recording.
# Safe to run again: the demo card is made afresh every time.
# Runs as root or as a user with sudo (only the package installation needs root).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
jobs=$(nproc)

bash scripts/install-deps.sh

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs"

pack_tool="$build/tools/vantor-pack"
card_tool="$build/tools/vantor-card"
mkrec_tool="$build/tools/vantor-mkrec"
inspect_tool="$build/tools/vantor-inspect"
pack="$build/KTUDE.PACK"

echo
echo "== The skin pack, as the player would load it at start-up"
"$pack_tool" check "$pack"

echo
echo "== The main window's script as the player parses it (abbreviated)"
"$pack_tool" dump-script "$pack" MAIN --json >"$build/main-script.json"
echo "title: $(grep -m1 -o '"title": "[^"]*"' "$build/main-script.json" | cut -d'"' -f4)"
echo "controls ($(grep -c '"typeLower"' "$build/main-script.json")):"
grep -o '"id": "main[.][^"]*"' "$build/main-script.json" | cut -d'"' -f4 | paste -sd' ' | fold -s -w 100
echo "the whole description: $build/main-script.json ($(wc -l <"$build/main-script.json") lines)"

echo
echo "== A demo memory card: $build/demo-card"
card="$build/demo-card"
rm -rf "$card"
"$mkrec_tool" --demo-card "$card"
find "$card" -type f | sort | sed "s|^$card/|  |"
"$card_tool" show "$card/DASHCAM.CFG"
"$card_tool" time "$card" --pack "$pack"
echo "time file $card/TIME.TXT: $(cat "$card/TIME.TXT")"

echo
first=$(find "$card/NORMAL" -type f | sort | sed -n 1p)
echo "== What the player sees in $first"
"$inspect_tool" "$first" --json
"$inspect_tool" "$first" --gps >"$build/first-gps.csv"
echo "first GPS records ($(($(wc -l <"$build/first-gps.csv") - 1)) in all, $build/first-gps.csv):"
head -n 4 "$build/first-gps.csv"

echo
echo "== The windows of the skin, composed as the player will first paint them"
for target in MAIN SETTING NOTIFY; do
  "$pack_tool" preview "$pack" "$target" --out "$build/preview-$target.png"
  echo "  $build/preview-$target.png"
done
echo
echo "Done. The player window is not built yet; the tools above are in $build/tools/."
