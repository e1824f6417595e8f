#!/usr/bin/env bash
# A save is opened once and decided once, however it is spelled. No run writes over another
# save's file, and FILE is no file of another save; a place that holds what no save keeps there
# (a link, a folder, a stray journal temporary) refuses the run at its start; every check of a
# save left unfinished, and the game's read, is made of the save as it will stand, and a
# refused run (status 2) leaves the folder byte for byte, the unfinished save included. A
# journal's new file is the file its save wrote, not a copy of its bytes, and it removes no
# file no list of the save names; a run saves into the folder it opened, whatever is linked in
# its place meanwhile; a refused run leaves a lock another run holds, and a run looks again at
# a lock that a run on a copy made by hard links holds only to leave it.
# The saves the trials start from are copies of one save, or written here: a run each costs.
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
# Files of a save written as a save writes them, in the keyed stream:
#   journal STEM STATE FILE TEMPORARY NOWFILE HAD WASFILE INODE: a journal of one entry, its
#     prints taken from the files named (an empty name: no bytes); FILE "-": of no entry;
#   list STEM: STEM.id, listing the parts there as they are;
#   stranger FILE: a well-formed stream of one value, no player.
cat >"$dir/save.py" <<'EOF'
import os, struct, sys, zlib
def bytes_of(p): return open(p, 'rb').read() if p else b''
def u32(k, v): return b'\x04' + bytes([len(k)]) + k.encode() + struct.pack('<I', v)
def text(k, v): return b'\x05' + bytes([len(k)]) + k.encode() + struct.pack('<I', len(v)) + v.encode()
def stream(body): return b'GKPS' + struct.pack('<I', 1) + b'\x40' + body + b'\x41'
mode, args = sys.argv[1], sys.argv[2:]
if mode == 'journal':
    stem, state, file, temporary, now, had, was, inode = args
    body = u32('layout', 3) + u32('state', int(state)) + u32('files', 0 if file == '-' else 1)
    if file != '-':
        n, w = bytes_of(now), bytes_of(was)
        body += text('file', file) + text('temporary', temporary) + text('kept', '')
        body += u32('size', len(n)) + u32('crc', zlib.crc32(n)) + u32('had', int(had))
        body += u32('wasSize', len(w)) + u32('wasCrc', zlib.crc32(w))
        body += u32('inode', int(inode) & 0xffffffff) + u32('inodeHigh', int(inode) >> 32)
    open(stem + '.commit', 'wb').write(stream(body))
elif mode == 'list':
    stem = args[0]
    parts = [s for s in ('', '.tokens', '.village') if os.path.exists(stem + s)]
    parts += sorted('.quests/' + n for n in os.listdir(stem + '.quests'))
    body, crc = b'', 0
    for part in parts:
        b = bytes_of(stem + part)
        body += text('part', part) + u32('size', len(b)) + u32('crc', zlib.crc32(b))
        crc = zlib.crc32(struct.pack('<II', len(b), zlib.crc32(b)), zlib.crc32(part.encode(), crc))
    open(stem + '.id', 'wb').write(stream(text('save', '%08x' % crc) + u32('parts', len(parts)) + body))
else:
    open(args[0], 'wb').write(stream(u32('value', 1)))
EOF
journal() { python3 "$dir/save.py" journal "$@"; }
# copy_save FROM TO: the save FROM, its parts and their list, at TO.
copy_save() { for place in "" .tokens .id .quests; do cp -a "$1$place" "$2$place"; done; }
# One save, of a run of its own length: the trials copy it, or take it as another run's.
mkdir "$dir/base"
base=$dir/base/hero.chr
"$gamehost" --quiet --frames 60 --save "$base" >/dev/null 2>&1 || fail "the first save failed"

# Another save's files are never this save's places, either way.
copy_save "$base" "$d/a.tokens"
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
copy_save "$base" "$save"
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
refused "gamehost: --load $save: no save there ($save is the own file of a first save that failed, which completing that save removes)" "${g[@]}" --load "$save"
# Before its renames, a journal removes a temporary only as long as its bytes at most.
echo "longer than the new bytes" >"$save.1.1.tmp"
journal "$save" 0 "" .1.1.tmp "$d/new" 0 "" 0
head -c 4 "$d/new" >"$d/short"
journal "$save" 0 "" .1.1.tmp "$d/short" 0 "" 0
refused "gamehost: --load $save: *\"$save.1.1.tmp\" is not the file its save recorded*" "${g[@]}" --load "$save"
# A journal that removes a part its own list requires is refused, touching nothing.
rm "$save.1.1.tmp"
journal "$save" 1 .quests/quests.sav "" "" 1 "$save.quests/quests.sav" 0
# The steps it names keep the save its list names, which is whole there.
refused "gamehost: --load $save: the save left unfinished there ($save.commit) would not be whole once completed ($save.quests holds no quests.sav); to finish it by hand, keeping the save \"$save.id\" lists, remove \"$save.commit\", if no run is saving there" \
    "${g[@]}" --load "$save"
refused "gamehost: --save $save: the save left unfinished there ($save.commit) would not be whole once completed (*); to finish it by hand, keeping the save \"$save.id\" lists, remove \"$save.commit\", if no run is saving there" "${g[@]}" --save "$save"
# A journal removes no file no list of the save names, bound to its bytes or not.
rm "$save.commit"
echo "mine" >"$save.quests/mine.que"
journal "$save" 1 .quests/mine.que "" "" 1 "$save.quests/mine.que" 0
refused "gamehost: --load $save: a save left unfinished there cannot be completed (\"$save.commit\" would remove \"$save.quests/mine.que\", which \"$save.id\" does not list); *" \
    "${g[@]}" --load "$save"
refused "gamehost: --save $save: a save left unfinished there cannot be completed (\"$save.commit\" would remove \"$save.quests/mine.que\", *" \
    "${g[@]}" --save "$save"
rm "$save.quests/mine.que"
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
# The new save is whole beside it: the steps put it in place and move the stray part out of
# the save's names.
either="to finish it by hand, keeping the save \"$save.id.*.tmp\" lists, *, rename \"$save.village\" to \"$save.village.moved\", *, then remove \"$save.commit\", if no run is saving there; after them, the save \"$save.id\" lists is whole: *"
refused "gamehost: --load $save: the save left unfinished there ($save.commit) would not be whole once completed ($save.village is no part of this save (*)); $either" \
    "${g[@]}" --load "$save"
refused "gamehost: --save $save: the save left unfinished there ($save.commit) would not be whole once completed ($save.village is no part of this save (*)); $either" "${g[@]}" --save "$save"
refused "gamehost: --load $save: the save left unfinished there ($save.commit) would not be whole once completed ($save.village is no part of this save (*)); $either" \
    "${g[@]}" --load "$save" --save "$save"
rm "$save.village"
# A client of a server of another level is refused once it hears so, and the lock it made goes
# with it, the save spelled two ways. (A client completes a save left unfinished before it
# joins: this one is whole.)
mkdir "$d/l"
copy_save "$base" "$d/l/hero.chr"
start_server other --quiet --level BossArena --frames 100000 --step 250
refused_leaving "$d/l" "*gamehost: --connect 127.0.0.1:$port: the server plays the level BossArena*" \
    "$gamehost" --quiet --frames 200 --role client --connect "127.0.0.1:$port" --load "$d/l/hero.chr" --save "$d/l/./hero.chr"
kill "$server_pid"
rm -r "$d/l"
# Spelled two ways, it is one save: read as it will stand (the folder mixes two saves), then
# completed and saved; a load writes nothing outside the folder, wherever TMPDIR points.
(cd "$dir" && TMPDIR="$d/none" "${g[@]}" --load d/hero.chr --save ./d/hero.chr >"$dir/twice.txt" 2>&1) ||
    fail "the save spelled two ways did not load and save: $(tail -1 "$dir/twice.txt")"
grep -q "^gamehost: saved \"Hero\" to d/hero.chr, " "$dir/twice.txt" || fail "the save spelled two ways was not saved"
# Its character replaced by another run's: refused, saved over or not.
cmp -s "$base" "$save" && fail "the other run saved the same character"
rm "$save.commit" "$save".*.tmp "$save.quests"/*.tmp 2>/dev/null
env LD_PRELOAD="$crashshim" SAVE_CRASH_PATH="$save" SAVE_CRASH_AFTER=2 "${g[@]}" --save "$save" >/dev/null 2>&1
cp "$base" "$save"
refused "gamehost: --load $save: *" "${g[@]}" --load "$save"
refused "gamehost: --load $save: *" "${g[@]}" --load "$save" --save "$save"
rm -rf "$d"/*

# A save changes a listed part only as it was listed.
copy_save "$base" "$save"
printf 'frame 200\nplayed 0\n' >"$save.village"
python3 "$dir/save.py" list "$save"
echo "frame 9" >>"$save.village"
refused "gamehost: --save $save: \"$save.village\" is there, and this save would neither replace nor remove it (it differs from the part $save.id lists): *" \
    "${g[@]}" --save "$save"
rm -rf "$d"/*
# The game's read of the player is a start check: a character it cannot read is refused before
# the save left unfinished is completed.
copy_save "$base" "$save"
rm "$save.id"
python3 "$dir/save.py" stranger "$save"
journal "$save" 1 - "" "" 0 "" 0
refused "gamehost: --load $save: $save does not read (*)" "${g[@]}" --load "$save"
# A run that completed a load lets other loads in; a journal that came while a load locked the
# save shared is completed only by a run that holds it alone.
cp "$base" "$save"
start_server loader --quiet --frames 100000 --step 250 --load "$save"
# It completes the save once the game has read it, before it waits for its first client.
wait_for "$dir/loader.txt" '^gamehost: the server waits up to' "$server_pid" || fail "the loading server never waited for a client"
[ -e "$save.commit" ] && fail "the accepted load did not complete the save"
"${g[@]}" --load "$save" >"$dir/second.txt" 2>&1 || fail "a second load was kept out: $(tail -1 "$dir/second.txt")"
out=$(env LD_PRELOAD="$lockshim" LOCK_SHIM=REPLACE LOCK_SHIM_PATH="$save.commit.tmp" "${g[@]}" --load "$save" 2>&1 >/dev/null)
[ "$?" = 2 ] && [[ "$out" == "gamehost: --load $save: another run is loading $save now ("* ]] ||
    fail "a load completed a journal beside another: $out"
[ -e "$save.commit.tmp" ] || fail "a load completed a journal beside another"
rm "$save.commit.tmp"
refused "gamehost: --save $save: another run is loading $save now (*)" "${g[@]}" --save "$save"
kill "$server_pid"

# A first save killed once its journal was committed loads as the new save: its quest state
# is checked as the save will stand, not as the folder holds it (no state yet).
mkdir "$d/f"
env LD_PRELOAD="$crashshim" SAVE_CRASH_PATH="$d/f/hero.chr" SAVE_CRASH_AFTER=2 "${g[@]}" --save "$d/f/hero.chr" >/dev/null 2>&1
[ -e "$d/f/hero.chr.commit" ] && [ ! -e "$d/f/hero.chr.quests/quests.sav" ] || fail "the first save was not killed after its journal"
"${g[@]}" --load "$d/f/hero.chr" >"$dir/first.txt" 2>&1 || fail "the first save killed after its journal did not load: $(tail -1 "$dir/first.txt")"
# A quest state that reads as a stream, and is listed, but holds no state: the refusal names
# the file and why.
que=$(cd "$d/f/hero.chr.quests" && ls ./*.que)
python3 -c 'import sys; b=open(sys.argv[1],"rb").read(); i=b.index(b"crcFile")+11; open(sys.argv[1],"wb").write(b[:i]+b"\x41")' \
    "$d/f/hero.chr.quests/$que"
python3 "$dir/save.py" list "$d/f/hero.chr"
out=$("${g[@]}" --load "$d/f/hero.chr" 2>&1 >/dev/null)
[ "$?" = 2 ] && [[ "$(tail -1 <<<"$out")" == "gamehost: --load $d/f/hero.chr: the quest state in $d/f/hero.chr.quests does not read (${que#./}: "?*")" ]] ||
    fail "a quest state that holds no state was not refused by its file and why: $out"
# A client's save left unfinished whose planned file changes while the client waits (for its
# clicks, from a pipe): its completion, before it joins, stops. The client is refused there,
# the journal kept, before it prints its player or its server hears of it.
env LD_PRELOAD="$crashshim" SAVE_CRASH_PATH="$d/f/hero.chr" SAVE_CRASH_AFTER=3 "${g[@]}" --save "$d/f/hero.chr" >/dev/null 2>&1
planned=$(ls "$d/f/"hero.chr*.tmp "$d/f/hero.chr.quests/"*.tmp 2>/dev/null | head -1)
[ -e "$d/f/hero.chr.commit" ] && [ -n "$planned" ] || fail "the save killed after its third rename left no journal"
start_server bundled --quiet --frames 100000 --step 250
mkfifo "$dir/clicks"
start_client client --quiet --frames 200 --load "$d/f/hero.chr" --save "$d/f/hero.chr" --input "$dir/clicks"
guarded bash -c 'exec 3>"$1" && echo x >>"$2"' _ "$dir/clicks" "$planned"
status=0
finished "$client_pid" || status=$?
[ "$status" = 2 ] && [[ "$(tail -1 "$dir/client.err")" == "gamehost: --load $d/f/hero.chr: a save left unfinished there cannot be completed ("*")" ]] &&
    [ "$(grep -c 'gamehost: --load ' "$dir/client.err")" = 1 ] || fail "the client whose completion stopped was not refused: status $status"
played=$(grep -m1 '^gamehost: \(loaded\|ran\|sav\)' "$dir/client.txt") && fail "the client whose completion stopped played: $played"
grep -q '^session: frame [0-9]*: host [0-9]* joined' "$dir/bundled.txt" && fail "the client whose completion stopped joined its server"
[ -e "$d/f/hero.chr.commit" ] || fail "the stopped completion did not keep its journal"
kill "$server_pid"

# A run saves into the folder it opened: the folder swapped for a link to another meanwhile,
# whose quest state is a link, is never written through, nor looked at.
mkdir "$d/g" "$d/victim" "$d/elsewhere"
ln -s ../elsewhere "$d/victim/hero.chr.quests"
start_server saver --quiet --frames 40 --step 250 --save "$d/g/hero.chr"
mv "$d/g" "$d/g.away" && ln -s victim "$d/g"
start_client guest --quiet --frames 100000
finished "$server_pid" || fail "the server that saved failed"
[ "$(ls -A "$d/victim")" = hero.chr.quests ] && [ -z "$(ls -A "$d/elsewhere")" ] ||
    fail "the save went through the link: $(ls "$d/victim" "$d/elsewhere")"
[ -e "$d/g.away/hero.chr.id" ] || fail "the save is not in the folder it opened"

# A refused run leaves the lock another run took between its making it and its flock.
out=$(env LD_PRELOAD="$lockshim" LOCK_SHIM=TAKE LOCK_SHIM_PATH="$d/new.chr.lock" "${g[@]}" --save "$d/new.chr" 2>&1)
[ "$?" = 2 ] || fail "a run whose lock another took was not refused: $out"
[ -e "$d/new.chr.lock" ] || fail "the refused run removed the lock another run holds"
# A copy of a folder made by hard links shares the save's lock file: a run of the copy is not
# told that another run saves it, and once none holds it the copy's save locks its own.
mkdir "$d/s"
copy_save "$base" "$d/s/hero.chr"
start_server holder --quiet --frames 100000 --step 250 --save "$d/s/hero.chr"
cp -al "$d/s" "$d/t"
refused_leaving "$d/t" "gamehost: --save $d/t/hero.chr: another run holds $d/t/hero.chr.lock, a file of 2 names (*" \
    "${g[@]}" --save "$d/t/hero.chr"
kill "$server_pid"
finished "$server_pid"
start_server copy --quiet --frames 100000 --step 250 --save "$d/t/hero.chr"
[ "$(stat -c %h "$d/s/hero.chr.lock")" = 1 ] || fail "the copy's save did not lock a file of its own"
"${g[@]}" --save "$d/s/hero.chr" >"$dir/own.txt" 2>&1 || fail "a save was kept out by its copy's run: $(tail -1 "$dir/own.txt")"
kill "$server_pid"
# A run on such a copy gives its name a file of its own, holding the shared lock meanwhile: a
# run on the original that finds it held looks again, the lock of two names or just renamed,
# and saves once that run lets go. The holder plays that run a step at each word of the
# story's; the shim stops the looking run as it lets go of each look, until the story acts.
mkdir "$d/u"
copy_save "$base" "$d/u/hero.chr"
: >"$d/u/hero.chr.lock"
cp -al "$d/u" "$d/v"
coproc holder { exec 3<"$d/v/hero.chr.lock" && flock -x 3 && echo held && read -r && rm "$d/v/hero.chr.lock" && echo gave && read -r; }
holder_pid=$holder_PID
holder_says() { local line; read -r -t "$guard" -u "${holder[0]}" line && [ "$line" = "$1" ]; }
holder_says held || fail "the holder did not lock the copy's lock"
mkfifo "$dir/looks" "$dir/go"
exec {looks}<>"$dir/looks" {go}<>"$dir/go"
# Each look let go of says "look", and the run's end "gone", as its standard error closes.
timeout "$guard" env LD_PRELOAD="$lockshim" LOCK_SHIM=TELL LOCK_SHIM_PATH="$dir/looks" LOCK_SHIM_GO="$dir/go" \
    "${g[@]}" --save "$d/u/hero.chr" >"$dir/looker.txt" 2> >(cat >"$dir/looker.err"; echo gone >&"$looks") &
looker_pid=$!
pids+=("$looker_pid")
looked() { local line; read -r -t "$guard" -u "$looks" line && [ "$line" = look ]; }
looked || fail "the run on the original did not look at the lock the copy's run held"
echo >&"${holder[1]}"
holder_says gave || fail "the holder did not remove the copy's name of the lock"
echo >&"$go"
looked || fail "the run on the original did not look again at the lock of two names the copy's run held"
echo >&"${holder[1]}"
wait "$holder_pid"
echo >&"$go"
wait "$looker_pid" && grep -q "^gamehost: saved \"Hero\" to $d/u/hero.chr, " "$dir/looker.txt" ||
    fail "the run on the original was refused at the lock whose names the copy's run had just changed"
# A save's probe of its folders leaves nothing there, even one it could not remove.
sh -c 'exec env LD_PRELOAD="$1" SAVE_CRASH_FAIL_UNLINK_OF="$2.quests/.gamehost-probe-$$-0" "$3" --quiet --frames 10 --save "$2"' \
    _ "$crashshim" "$d/s/hero.chr" "$gamehost" >/dev/null 2>&1
ls -A "$d/s" "$d/s/hero.chr.quests" | grep -q '^\.gamehost-probe' && fail "the probe of a save stayed: $(ls -A "$d/s/hero.chr.quests")"
# A save in a file's place (FILE/) is told so.
refused "gamehost: --save $save/: $save is a file, not a folder (*)" "${g[@]}" --save "$save/"
echo "each save was opened once and decided once"
