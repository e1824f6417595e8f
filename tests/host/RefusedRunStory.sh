#!/usr/bin/env bash
# A run that ends with status 2 leaves the save's folder byte for byte as it was, whatever
# refused it (a save missing, unreadable or a socket, a bad journal, a part of another save, a
# lock that is a link or cannot be held, a part the save would leave, a refusal after the
# lock was made). A save left unfinished is completed only by a run that alone holds its
# lock, a network client's before it joins its server: one whose server never answers is
# refused with its save completed. An interrupted flock is tried again. A client whose saved
# player its server refuses is told why and ends at once; an honest one still joins.
set -u
gamehost=$1
lockshim=$2
crashshim=$3
follow=$4
source "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
saves=$dir/saves
save=$saves/hero.chr
mkdir "$saves"
g=("$gamehost" --quiet --frames 10)
"${g[@]}" --save "$save" >"$dir/first.txt" 2>&1 || fail "the first save failed"
rm "$save.lock"
# Each refusal leaves the saves' folder as it was.
refused() { refused_leaving "$saves" "$@"; }
refused "gamehost: --load $saves/none.chr: no save there ($saves/none.chr does not exist)" "${g[@]}" --load "$saves/none.chr"
echo junk >"$saves/bad.chr"
refused "gamehost: --load $saves/bad.chr: $saves/bad.chr does not read (*)" "${g[@]}" --load "$saves/bad.chr"
python3 -c "import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])" "$saves/socket.chr"
refused "gamehost: --load $saves/socket.chr: $saves/socket.chr is not a regular file (a socket)" \
    "${g[@]}" --load "$saves/socket.chr"
refused "gamehost: --log nosuch: the game has no such log channel" "${g[@]}" --save "$save" --log nosuch
refused "gamehost: --input $dir/none.txt: *" "${g[@]}" --load "$save" --save "$save" --input "$dir/none.txt"
refused "gamehost: --save $save.tokens: it is a part of the save $save beside it: save to another file" \
    "${g[@]}" --save "$save.tokens"
ln -s "$dir/nowhere" "$save.lock"
refused "gamehost: --save $save: $save.lock is a link (a run that saves $save locks it, as a file of its own)" \
    "${g[@]}" --save "$save"
rm "$save.lock"
echo "frame 200" >"$save.village"
# A file beside the save that its list does not name: a --save is refused as a --load is.
refused "gamehost: --save $save: $save.village is no part of this save ($save.id does not list it); to finish it by hand, *" \
    "${g[@]}" --save "$save"
refused "gamehost: --load $save: $save.village is no part of this save ($save.id does not list it); to finish it by hand, *" \
    "${g[@]}" --load "$save"
rm "$save.village"
echo midway >"$save.commit"
refused "gamehost: --load $save: a save left unfinished there cannot be completed (*" "${g[@]}" --load "$save"
rm "$save.commit"
refused "gamehost: --save $save: $save.lock cannot be locked (No locks available): no run could be kept from saving $save at the same time" \
    env LD_PRELOAD="$lockshim" LOCK_SHIM=ENOLCK "${g[@]}" --save "$save"
# Another run removed the lock and made its own between this run's open and its flock.
out=$(env LD_PRELOAD="$lockshim" LOCK_SHIM=REPLACE LOCK_SHIM_PATH="$save.lock" "${g[@]}" --save "$save" 2>&1)
[ "$?" = 2 ] && [ "$out" = "gamehost: --save $save: $save.lock was replaced or removed while this run locked it: another run is saving $save, or was" ] ||
    fail "a lock replaced under the run is not refused: $out"
env LD_PRELOAD="$lockshim" LOCK_SHIM=EINTR "${g[@]}" --save "$save" >"$dir/eintr.txt" 2>&1 ||
    fail "a run whose flock was interrupted once did not save"

# A save killed midway: its journal stays for the next run to complete.
env LD_PRELOAD="$crashshim" SAVE_CRASH_PATH="$save" SAVE_CRASH_AFTER=2 "${g[@]}" --save "$save" >/dev/null 2>&1
[ -e "$save.commit" ] || fail "the save killed midway left no journal"
exec 9<"$save.lock"
flock -s 9
refused "gamehost: --load $save: another run is loading $save now (it holds $save.lock until it ends)" "${g[@]}" --load "$save"
exec 9<&-
# A client refused by the save's lock is refused before it joins its server: it says nothing
# of waiting for the server's answer.
start_server server --quiet --frames 100000 --step 250
exec 9<"$save.lock"
flock -x 9
refused "gamehost: --load $save: another run is saving $save, or completing a save left unfinished there, now (it holds $save.lock alone)" \
    "$gamehost" --quiet --frames 10 --role client --connect "127.0.0.1:$port" --load "$save"
exec 9<&-
kill "$server_pid"
"${g[@]}" --load "$save" >"$dir/load.txt" 2>&1 || fail "the save left unfinished does not load"
[ -e "$save.commit" ] && fail "the load did not complete the save left unfinished"
# A port nobody answers on: the client completes its save before it asks to join, and is
# refused once it has waited for its server.
env LD_PRELOAD="$crashshim" SAVE_CRASH_PATH="$save" SAVE_CRASH_AFTER=2 "${g[@]}" --save "$save" >/dev/null 2>&1
[ -e "$save.commit" ] || fail "the save killed midway left no journal"
port=$(python3 -c "import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])")
out=$("${g[@]}" --role client --connect "127.0.0.1:$port" --load "$save" 2>&1 >/dev/null)
[ "$?" = 2 ] && [[ "$(tail -1 <<<"$out")" == "gamehost: --connect 127.0.0.1:$port: cannot join the server: "* ]] ||
    fail "a client whose server never answers was not refused: $out"
[ -e "$save.commit" ] && fail "the client did not complete its save before it asked to join"

# A client whose saved player its server refuses is told why, in the server's own words: it
# prints them and ends at once, in the frame the word came in, with status 2 and its save's
# folder as it was, long before the server would drop it for not joining. An honest client
# joins that server after it.
forged=$dir/forged
mkdir "$dir/honest"
"${g[@]}" --save "$dir/honest/hero.chr" >"$dir/honest-save.txt" 2>&1 || fail "the honest save failed"
rm "$dir/honest/hero.chr.lock"
start_server refuser --quiet --frames 100000 --step 250
for field in currentStats.charLevel=99 currentStats.experiencePoints=99999999 skillLevel=99; do
    rm -rf "$forged" && cp -r "$dir/honest" "$forged"
    set_saved "$forged/hero.chr" "${field%=*}" "${field#*=}"
    refused_leaving "$forged" "*" "$gamehost" --quiet --frames 100000 --step 250 --role client \
        --connect "127.0.0.1:$port" --load "$forged/hero.chr"
    said=$(tail -1 "$dir/err.txt")
    [[ "$said" == "gamehost: --load $forged/hero.chr: the server refused this client's player: it "?* ]] ||
        fail "$field: the client did not say that the server refused its player, and why: $said"
    told=$(sed -n "s/^session: frame \([0-9]*\): the server refused this client's player: \(.*\)$/\1 \2/p" "$dir/out.txt")
    [ "${said#*player: }" = "${told#* }" ] || fail "$field: the reason printed is not the one told: $told"
    last=$(grep -o '^[a-z]*: frame [0-9]*' "$dir/out.txt" | tail -1 | sed 's/.* //')
    [ "$last" = "${told%% *}" ] || fail "$field: the client played on to frame $last past the refusal: $told"
    grep -q 'went away' "$dir/out.txt" "$dir/err.txt" && fail "$field: the client said the server went away"
    grep -q "SpawnPlayerPacket from host [0-9]* dropped: ${said#*player: }" \
        "$dir/refuser.err" || fail "$field: the server's log does not give the reason the client printed: $said"
    echo "$field: ${said#gamehost: }"
done
grep -q 'did not join in time' "$dir/refuser.err" && fail "the server waited for a refused client to join"
start_client honest --quiet --frames 20 --step 250 --load "$dir/honest/hero.chr"
finished "$client_pid" || fail "the honest client failed: $(tail -1 "$dir/honest.err")"
grep -q '^gamehost: ran 20 frames' "$dir/honest.txt" || fail "the honest client did not play its frames"
kill "$server_pid"
# Steps by hand print each path whole and escaped once, the folder the user named included:
# done by the documented rule alone (follow_steps), they leave the save loading.
odd="$dir/my \"best\" \\saves"
mkdir "$odd"
"${g[@]}" --save "$odd/hero.chr" >"$dir/odd.txt" 2>&1 || fail "a save in a folder named with quotes failed"
rm "$odd/hero.chr.lock"
# Copies of a quest's state under a name longer than an excerpt, and one not UTF-8, as an old
# archive leaves it: the refusal quotes the latter raw, only its byte of no character escaped.
quest=$(ls "$odd/hero.chr.quests/" | grep -v '^quests.sav$' | head -1)
cp "$odd/hero.chr.quests/$quest" "$odd/hero.chr.quests/caf"$'\xe9'".que"
cp "$odd/hero.chr.quests/$quest" "$odd/hero.chr.quests/my-notes-about-the-quest-of-the-old-mill-and-the-boatman-who-sails.que"
refused_leaving "$odd" "gamehost: --load *caf\\\\xe9.que is no part of this save (*); to finish it by hand, keeping the save *" \
    "${g[@]}" --load "$odd/hero.chr"
# A line the rule does not allow (upper-case hex) is refused, and nothing is done.
sed 's/\\xe9/\\xE9/g' "$dir/err.txt" >"$dir/bad.txt"
"$follow" "$dir/bad.txt" 2>/dev/null && fail "the steps were read from a line the rule does not allow: $(cat "$dir/bad.txt")"
"$follow" "$dir/err.txt" || fail "the steps could not be done: $(cat "$dir/err.txt")"
"${g[@]}" --load "$odd/hero.chr" >"$dir/odd.txt" 2>&1 || fail "the steps done, the save does not load: $(cat "$dir/odd.txt")"
cmp -s "$odd/hero.chr.quests/$quest" "$odd/hero.chr.quests/caf"$'\xe9'".que.moved" || fail "the steps lost a file of the user's"
# A folder named with a tab and a line feed: the head of the refusal's line shows each as
# \xHH, as it shows every byte of no printable character, and the steps as every path.
tabbed="$dir/tab"$'\t'"line"$'\n'"fed"
mkdir "$tabbed"
"${g[@]}" --save "$tabbed/hero.chr" >"$dir/tabbed.txt" 2>&1 || fail "a save in a folder named with a tab failed"
rm "$tabbed/hero.chr.lock"
echo mine >"$tabbed/hero.chr.quests/stray.que"
for run in --load --save; do
    refused_leaving "$tabbed" "gamehost: $run $dir/tab\\\\x09line\\\\x0afed/hero.chr: the quest state in $dir/tab\\\\x09line\\\\x0afed/hero.chr.quests does not read (*); to finish it by hand, keeping the save \"$dir/tab\\\\tline\\\\x0afed/hero.chr.id\" lists, rename *" \
        "${g[@]}" "$run" "$tabbed/hero.chr"
    [ "$(wc -l <"$dir/err.txt")" = 1 ] && ! grep -q $'\t' "$dir/err.txt" || fail "$run: the refusal is not one line without a tab"
done
"$follow" "$dir/err.txt" || fail "the steps could not be done: $(cat "$dir/err.txt")"
"${g[@]}" --load "$tabbed/hero.chr" >"$dir/tabbed.txt" 2>&1 || fail "the steps done, the save does not load: $(cat "$dir/tabbed.txt")"
# A folder that stops reading part-way, as on a failing disk: no step is named on what was seen.
echo mine >"$odd/hero.chr.quests/stray.que"
refused_leaving "$odd" "gamehost: --load *; no step by hand is named, since the files of the save's names there are not all known: *" \
    env LD_PRELOAD="$crashshim" SAVE_CRASH_READDIR_FAILS="$odd" "${g[@]}" --load "$odd/hero.chr"
echo "the refused runs left the folder as it was"
