#!/usr/bin/env bash
# A save is opened once and decided once. No run writes over another save's file, and FILE is
# no file of another save; a place that holds what no save keeps there (a link, a folder, a
# stray journal temporary) refuses the run at its start; every check of a save left
# unfinished is made of the save as it will stand, and a refused run (status 2) leaves the
# folder byte for byte, the unfinished save included. A journal's new file is the file its
# save wrote, not a copy of its bytes; a run saves into the folder it opened, whatever is
# linked in its place meanwhile; a refused run leaves a lock another run holds.
set -u
gamehost=$1
lockshim=$2
crashshim=$3
source "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
d=$dir/d
mkdir "$d"
g=("$gamehost" --quiet --frames 10)
refused() { refused_leaving "$d" "$@"; }
# journal STEM STATE FILE TEMPORARY NOWFILE HAD WASFILE INODE: a journal of one entry, its
# prints taken from the files named (an empty name: no bytes).
journal() {
    python3 - "$@" <<'EOF'
import struct, sys, zlib
stem, state, file, temporary, now, had, was, inode = sys.argv[1:]
def bytes_of(p): return open(p, 'rb').read() if p else b''
def u32(k, v): return b'\x04' + bytes([len(k)]) + k.encode() + struct.pack('<I', v)
def text(k, v): return b'\x05' + bytes([len(k)]) + k.encode() + struct.pack('<I', len(v)) + v.encode()
n, w = bytes_of(now), bytes_of(was)
out = b'GKPS' + struct.pack('<I', 1) + b'\x40' + u32('layout', 3) + u32('state', int(state)) + u32('files', 1)
out += text('file', file) + text('temporary', temporary) + text('kept', '')
out += u32('size', len(n)) + u32('crc', zlib.crc32(n)) + u32('had', int(had))
out += u32('wasSize', len(w)) + u32('wasCrc', zlib.crc32(w))
out += u32('inode', int(inode) & 0xffffffff) + u32('inodeHigh', int(inode) >> 32) + b'\x41'
open(stem + '.commit', 'wb').write(out)
EOF
}

# Another save's files are never this save's places, either way.
"${g[@]}" --save "$d/a.tokens" >/dev/null 2>&1 || fail "the save to a.tokens failed"
refused "gamehost: --save $d/a: $d/a.tokens is the file of another save ($d/a.tokens.tokens is there): save to another file" \
    "${g[@]}" --save "$d/a"
refused "gamehost: --load $d/a: $d/a.tokens is the file of another save ($d/a.tokens.tokens is there): save to another file" \
    "${g[@]}" --load "$d/a"
: >"$d/x.chr.lock"
refused "gamehost: --save $d/x.chr.lock: it is the lock of a save of $d/x.chr (*): save to another file" \
    "${g[@]}" --save "$d/x.chr.lock"
rm -rf "$d"/*

# Places that hold what no save keeps there refuse the run at its start.
save=$d/hero.chr
"${g[@]}" --save "$save" >/dev/null 2>&1 || fail "the first save failed"
mkdir "$save.commit.tmp"
refused "gamehost: --save $save: \"$save.commit.tmp\" is there, and it is a folder (*): move it away" "${g[@]}" --save "$save"
rmdir "$save.commit.tmp"
mv "$save.tokens" "$d/tokens" && ln -s tokens "$save.tokens"
refused "gamehost: --save $save: $save.tokens is a link (a save keeps its parts as files of its own)" "${g[@]}" --save "$save"
rm "$save.tokens" && mv "$d/tokens" "$save.tokens"
mv "$save.quests" "$d/quests" && ln -s quests "$save.quests"
refused "gamehost: --save $save: $save.quests is a link (a save keeps its quest state in a folder of its own)" \
    "${g[@]}" --save "$save"
rm "$save.quests" && mv "$d/quests" "$save.quests"

# A journal whose new file is a copy of its bytes, not the file its save wrote, removes
# nothing; the file the save wrote, it does.
cp "$save" "$d/copy" && mv "$d/copy" "$save.1.1.tmp"
journal "$save" 2 "" .1.1.tmp "$save.1.1.tmp" 0 "" 7
mv "$save.1.1.tmp" "$d/new"
refused "gamehost: --load $save: *\"$save.commit\" does not match the files there (\"$save\" is not the file *" \
    "${g[@]}" --load "$save"
journal "$save" 2 "" .1.1.tmp "$save" 0 "" "$(stat -c %i "$save")"
refused "gamehost: --load $save: no save there ($save does not exist)" "${g[@]}" --load "$save"
# Before its renames, a journal removes a temporary only as long as its bytes at most.
echo "longer than the new bytes" >"$save.1.1.tmp"
journal "$save" 0 "" .1.1.tmp "$d/new" 0 "" 0
head -c 4 "$d/new" >"$d/short"
journal "$save" 0 "" .1.1.tmp "$d/short" 0 "" 0
refused "gamehost: --load $save: *\"$save.1.1.tmp\" is not the file its save recorded*" "${g[@]}" --load "$save"
# A journal that removes a part its own list requires is refused, touching nothing.
rm "$save.1.1.tmp"
journal "$save" 1 .quests/quests.sav "" "" 1 "$save.quests/quests.sav" 0
refused "gamehost: --load $save: the save left unfinished there ($save.commit) would not be whole once completed ($save.quests holds no quests.sav)" \
    "${g[@]}" --load "$save"
refused "gamehost: --save $save: the save left unfinished there ($save.commit) would not be whole once completed (*)" "${g[@]}" --save "$save"
# A journal is refused by the name it gives that no save gives.
journal "$save" 1 "" /../victim.txt "" 0 "" 0
refused "gamehost: --load $save: a save left unfinished there cannot be completed (\"$save.commit\" names \"$save/../victim.txt\" as the new bytes' temporary, *" \
    "${g[@]}" --load "$save"
rm "$save.commit"

# A save killed midway, a stray part beside it: every run refused leaves it as it was.
env LD_PRELOAD="$crashshim" SAVE_CRASH_PATH="$save" SAVE_CRASH_AFTER=3 "${g[@]}" --save "$save" >/dev/null 2>&1
[ -e "$save.commit" ] || fail "the save killed after its third rename left no journal"
# A village's run reads the save as it will stand: it has no progress.
refused "gamehost: --load $save: $save.village does not exist (*)" "$gamehost" --quiet --level village --frames 10 --load "$save"
echo "frame 200" >"$save.village"
refused "gamehost: --load $save: the save left unfinished there ($save.commit) would not be whole once completed ($save.village is no part of this save (*))" \
    "${g[@]}" --load "$save"
refused "gamehost: --save $save: the save left unfinished there ($save.commit) would not be whole once completed ($save.village is no part of this save (*))" "${g[@]}" --save "$save"
refused "gamehost: --load $save: the save left unfinished there ($save.commit) would not be whole once completed ($save.village is no part of this save (*))" \
    "${g[@]}" --load "$save" --save "$save"
rm "$save.village"
# A client of a server of another level is refused once it hears so: the save stays unfinished.
start_server other --quiet --level BossArena --frames 100000 --step 250
refused "*gamehost: --connect 127.0.0.1:$port: the server plays the level BossArena*" \
    "$gamehost" --quiet --frames 200 --role client --connect "127.0.0.1:$port" --load "$save"
kill "$server_pid"
# Its character replaced by another run's: refused, saved over or not.
"$gamehost" --quiet --frames 60 --save "$d/other.chr" >/dev/null 2>&1 || fail "the other save failed"
cmp -s "$d/other.chr" "$save" && fail "the other run saved the same character"
rm "$save.commit" "$save".*.tmp "$save.quests"/*.tmp 2>/dev/null
env LD_PRELOAD="$crashshim" SAVE_CRASH_PATH="$save" SAVE_CRASH_AFTER=2 "${g[@]}" --save "$save" >/dev/null 2>&1
cp "$d/other.chr" "$save"
refused "gamehost: --load $save: *" "${g[@]}" --load "$save"
refused "gamehost: --load $save: *" "${g[@]}" --load "$save" --save "$save"
rm -rf "$d"/*

# A save changes a listed part only as it was listed; a run that completed a load lets other
# loads in.
"$gamehost" --quiet --level village --frames 205 --save "$save" >/dev/null 2>&1
[ -e "$save.village" ] || fail "the village did not save"
echo "frame 9" >>"$save.village"
refused "gamehost: --save $save: $save.village is there, and this save would neither replace nor remove it (it differs from the part $save.id lists): *" \
    "${g[@]}" --save "$save"
rm -rf "$d"/*
"${g[@]}" --save "$save" >/dev/null 2>&1 || fail "the save failed"
env LD_PRELOAD="$crashshim" SAVE_CRASH_PATH="$save" SAVE_CRASH_AFTER=3 "${g[@]}" --save "$save" >/dev/null 2>&1
start_server loader --quiet --frames 100000 --step 250 --load "$save"
# It completes the save once the game has read it, before it waits for its first client.
wait_for "$dir/loader.txt" '^gamehost: the server waits up to' "$server_pid" || fail "the loading server never waited for a client"
[ -e "$save.commit" ] && fail "the accepted load did not complete the save"
"${g[@]}" --load "$save" >"$dir/second.txt" 2>&1 || fail "a second load was kept out: $(tail -1 "$dir/second.txt")"
refused "gamehost: --save $save: another run is loading $save now (*)" "${g[@]}" --save "$save"
kill "$server_pid"

# A run saves into the folder it opened: the folder swapped for a link to another meanwhile
# is never written through.
mkdir "$d/g" "$d/victim"
start_server saver --quiet --frames 40 --step 250 --save "$d/g/hero.chr"
mv "$d/g" "$d/g.away" && ln -s victim "$d/g"
start_client guest --quiet --frames 100000
finished "$server_pid" || fail "the server that saved failed"
[ -z "$(ls -A "$d/victim")" ] || fail "the save went through the link: $(ls "$d/victim")"
[ -e "$d/g.away/hero.chr.id" ] || fail "the save is not in the folder it opened"

# A refused run leaves the lock another run took between its making it and its flock.
out=$(env LD_PRELOAD="$lockshim" LOCK_SHIM=TAKE LOCK_SHIM_PATH="$d/new.chr.lock" "${g[@]}" --save "$d/new.chr" 2>&1)
[ "$?" = 2 ] || fail "a run whose lock another took was not refused: $out"
[ -e "$d/new.chr.lock" ] || fail "the refused run removed the lock another run holds"
echo "each save was opened once and decided once"
