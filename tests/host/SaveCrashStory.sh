#!/usr/bin/env bash
# A real run's save killed in the middle of putting itself in place leaves the save before it
# or the new one, whole: --load plays one of the two characters with its own quest state, and
# leaves no temporary file; so too a save whose renames fail, which says so. A save removes
# what the earlier save's own list names and it has not, and nothing else; a save's bad
# files are refused in one line.
set -u
gamehost=$1
shim=$2
# The one reader of a refusal's steps by hand, which does them (StepsByHand.h).
follow=$3
source "$(dirname "$0")/lib.sh"
# The shim is preloaded before the sanitizer's runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
save=$dir/run/hero.chr
# The old save (the quest complete) and the new one a crashed run writes (the quest active).
old=(--quiet --frames 400 --step 250)
new=(--quiet --frames 10)
mkdir "$dir/old" "$dir/run"
"$gamehost" "${old[@]}" --save "$dir/old/hero.chr" >/dev/null 2>&1 || fail "the old save failed"
# What --load plays of the save: the character, its tokens and its quest state.
holds() {
    "$gamehost" --quiet --frames 1 --load "$save" 2>&1 |
        grep '^gamehost: loaded \|^gamehost: quest state read from \|^gamehost: --load ' | sed "s|$save|SAVE|g"
}
restore() {
    rm -rf "$dir/run" && cp -a "$dir/old" "$dir/run"
    [ "$1" = earlier ] && rm "$save.id"
    return 0
}
leftovers() { find "$dir/run" -name '*.tmp' -o -name '*.commit'; }
restore id
was=$(holds)
grep -q 'quest complete$' <<<"$was" || fail "the old save does not load complete: $was"
"$gamehost" "${new[@]}" --save "$save" >/dev/null 2>&1 || fail "the new save failed"
now=$(holds)
grep -q 'quest active$' <<<"$now" && [ "$now" != "$was" ] || fail "the new save does not load as its own: $now"

# A real run's save killed in the middle of putting itself in place, and one whose renames
# fail from the third on: the next --load plays the old save or the new one, whole, and
# leaves no temporary file; the failed save says what it left. (SaveCrashMatrixTest.cpp kills
# and fails the save's commit at every rename, over each layout of the save before it.)
shimmed=(env LD_PRELOAD="$shim" SAVE_CRASH_PATH="$save")
restore id
"${shimmed[@]}" SAVE_CRASH_AFTER=3 "$gamehost" "${new[@]}" --save "$save" >/dev/null 2>&1
rc=$?
[ "$rc" = 137 ] || fail "the save was not killed at rename 3 (status $rc)"
got=$(holds)
[ "$got" = "$was" ] || [ "$got" = "$now" ] || fail "killed after rename 3, the save loads as neither run's: $got"
[ -z "$(leftovers)" ] || fail "killed after rename 3, the next run left $(leftovers)"
restore id
said=$("${shimmed[@]}" SAVE_CRASH_FAIL_FROM=3 "$gamehost" "${new[@]}" --save "$save" 2>/dev/null)
rc=$?
said=$(grep '^gamehost: saving to\|^gamehost: saved' <<<"$said" | sed "s|$save|SAVE|g")
[ "$rc" = 1 ] || fail "renames failing from 3: the save ended with status $rc: $said"
if grep -q '; no file of the save changed$' <<<"$said"; then
    diff -r -x '*.tmp' "$dir/old" "$dir/run" >/dev/null ||
        fail "renames failing from 3: the save says no file changed over files that did: $said"
else
    grep -q '; the save is left unfinished: SAVE.commit stays, and the next --save or --load of SAVE completes it' \
        <<<"$said" || fail "renames failing from 3: the save does not say what it left: $said"
    [ -e "$save.commit" ] || fail "renames failing from 3: the save says its journal stays, and it does not"
    got=$(holds)
    [ "$got" = "$was" ] || [ "$got" = "$now" ] || fail "renames failing from 3: the save loads as neither run's: $got"
    [ -z "$(leftovers)" ] || fail "renames failing from 3: the next run left $(leftovers)"
fi

# A resave killed after its 4th step, its journal then lost (a backup restored without
# *.commit), and the steps of the refusal done; then three saves, each by a new process whose
# id is the one the killed run had, as in a container (a process namespace's second process
# is 2 each time): each is saved, the folder grows by no file, and the last save loads.
if unshare --pid --fork true 2>/dev/null; then
    second=(unshare --pid --fork sh -c '"$@"; exit $?' sh)
    restore id
    "${second[@]}" "${shimmed[@]}" SAVE_CRASH_STEPS=1 SAVE_CRASH_AFTER=4 "$gamehost" "${new[@]}" --save "$save" \
        >/dev/null 2>&1
    [ -e "$save.commit" ] || fail "the resave was not killed after its 4th step"
    rm "$save.commit"
    "$gamehost" --quiet --frames 1 --load "$save" >/dev/null 2>"$dir/lost.txt" && fail "a save whose journal is lost loads"
    "$follow" "$dir/lost.txt" || fail "the steps could not be done: $(cat "$dir/lost.txt")"
    files=$(find "$dir/run" -type f | wc -l)
    for round in 1 2 3; do
        "${second[@]}" "$gamehost" "${new[@]}" --save "$save" >"$dir/round.txt" 2>&1 ||
            fail "save $round by a process whose id repeats failed: $(grep '^gamehost: saving to' "$dir/round.txt")"
        [ "$(find "$dir/run" -type f | wc -l)" = "$files" ] || fail "save $round left more files: $(ls -R "$dir/run")"
    done
    [ "$(holds)" = "$now" ] || fail "the last save by a process whose id repeats does not load as its own"
else
    echo "no process namespace may be made here: the saves by a process whose id repeats are not run"
fi

# A bundled save over a village's removes the village's progress and quest, which its list
# names; files no save listed stay, in a save's quest folder as beside it: a save that would
# leave them is refused at its start.
rm -rf "$dir/run" && mkdir "$dir/run" "$dir/elsewhere"
"$gamehost" --quiet --level village --frames 205 --save "$save" >/dev/null 2>&1
[ -e "$save.village" ] || fail "the village did not save"
"$gamehost" "${new[@]}" --save "$save" >/dev/null 2>&1 || fail "the save over the village's failed"
[ -e "$save.village" ] && fail "the save left the village's progress it does not hold"
[ "$(holds)" = "$now" ] || fail "the save over the village's does not load as its own"
rm -rf "$dir/run"/* && mkdir "$save.quests" && touch "$save.quests/keep.que"
"$gamehost" "${new[@]}" --save "$save" >/dev/null 2>&1
[ $? = 2 ] || fail "a fresh save beside a quest file it would leave is not refused"
mv "$save.quests/keep.que" "$dir/keep.que"
"$gamehost" "${new[@]}" --save "$save" >/dev/null 2>&1 || fail "the fresh save failed"
mv "$dir/keep.que" "$save.quests/keep.que"
touch "$save.quests/stray.que" "$save.village"
"$gamehost" "${new[@]}" --save "$save" >/dev/null 2>&1
[ $? = 2 ] || fail "a save beside files no save listed is not refused"
for file in "$save.quests/keep.que" "$save.quests/stray.que" "$save.village"; do
    [ -e "$file" ] || fail "a save removed $file, which no save listed"
done

# Bad files of a save are refused in one line: a list of parts that is a pipe (at once), a
# quest state's main file that is a folder or a pipe (said as what it is), a part changed
# in place. A refused run leaves the folder it would save to as it was; one that waits on a
# pipe is ended by the guard.
refused() {
    local rc
    said=$(guarded "$gamehost" --quiet --frames 1 "$@" 2>&1 >/dev/null)
    rc=$?
    [ "$rc" = 2 ] && [ "$(wc -l <<<"$said")" = 1 ] || fail "$* is not refused in one line (status $rc): $said"
}
restore id
rm "$save.id" && mkfifo "$save.id"
refused --load "$save"
restore id
rm "$save.quests/quests.sav" && mkdir "$save.quests/quests.sav"
refused --load "$save"
[ "$said" = "gamehost: --load $save: $save.quests/quests.sav is a folder, not a file" ] ||
    fail "a quest state's main file that is a folder is not told so: $said"
rmdir "$save.quests/quests.sav" && mkfifo "$save.quests/quests.sav"
refused --load "$save"
grep -q 'holds no' <<<"$said" && fail "a quest state's main file that is a pipe is told missing: $said"
restore id
printf 'x' | dd of="$save.tokens" bs=1 seek=20 conv=notrunc status=none
refused --load "$save"
[[ "$said" == "gamehost: --load $save: $save.tokens differs from the part $save.id lists (it changed after the save); no step by hand is named, since no save is whole there: the save \"$save.id\" lists lacks \"$save.tokens\": it lies in "* ]] ||
    fail "a part changed in place is not told so: $said"
# A quest folder that is a link to another folder (where a journal could reach) is refused
# before the run plays, as is a journal that does not read.
restore id
mv "$save.quests" "$dir/elsewhere/quests" && ln -s "$dir/elsewhere/quests" "$save.quests"
refused --save "$save"
[ "$said" = "gamehost: --save $save: $save.quests is a link (a save keeps its quest state in a folder of its own)" ] ||
    fail "a quest folder that is a link is not told so: $said"
restore id
: >"$save.commit"
refused --save "$save"
grep -qF "; to finish it by hand, keeping the save \"$save.id\" lists, remove \"$save.commit\", if no run is saving there" <<<"$said" ||
    fail "an empty journal is not told what to do: $said"
rm "$save.commit"
before=$(stat -c %y "$dir/run")
refused --level BossArena --save "$save"
[ "$(stat -c %y "$dir/run")" = "$before" ] || fail "a refused run touched the folder it would save to"
echo "PASS: a save killed or failing midway leaves the old save or the new one, removes only its own files and refuses bad ones"
