#!/usr/bin/env bash
# Two runs with one seed print the same transcript, byte for byte: the bundled fight, the
# boss arena and the village played through its scripted clicks. The arena's two runs are
# the other runs apart, so a draw that followed the clock rather than the seed would show
# as a difference.
set -u
gamehost=$1
clicks=$2
source "$(dirname "$0")/lib.sh"
arena() { "$gamehost" --quiet --seed "$1" --level BossArena --frames 900 --step 100 2>/dev/null; }
bundled() { "$gamehost" --quiet --seed "$1" --frames 2400 --step 250 2>/dev/null; }
village() { "$gamehost" --quiet --seed "$1" --level village --input "$clicks" --frames 800 --step 250 2>/dev/null; }
arena 55 >"$dir/arena1.txt" || { echo "FAIL: the first arena run failed"; exit 1; }
bundled 7 >"$dir/bundled1.txt" || { echo "FAIL: the first bundled run failed"; exit 1; }
bundled 7 >"$dir/bundled2.txt" || { echo "FAIL: the second bundled run failed"; exit 1; }
village 3 >"$dir/village1.txt" || { echo "FAIL: the first village run did not finish"; exit 1; }
village 3 >"$dir/village2.txt" || { echo "FAIL: the second village run did not finish"; exit 1; }
arena 55 >"$dir/arena2.txt" || { echo "FAIL: the second arena run failed"; exit 1; }
for run in arena bundled village; do
    cmp -s "$dir/${run}1.txt" "$dir/${run}2.txt" || {
        echo "FAIL: the two $run runs differ"; diff "$dir/${run}1.txt" "$dir/${run}2.txt" | head -20; exit 1; }
done
# The transcripts are the game's own: each run played to its end.
grep -q "^ui: the end sequence runs" "$dir/arena1.txt" || { echo "FAIL: the arena did not reach its end"; exit 1; }
grep -q "^gamehost: game engine shut down" "$dir/bundled1.txt" || { echo "FAIL: the bundled run did not end"; exit 1; }
grep -q "^summary: level village finished$" "$dir/village1.txt" || { echo "FAIL: the village was not finished"; exit 1; }
echo "PASS"
