#!/usr/bin/env bash
# gamehost runs the game library it is given and the libraries those it loads need, never a
# library of the folder it is started in: a libenet.so.7 planted there leaves no mark, and
# the loader resolves no library the build made (the game library, the platform layer, the
# session) to one of that folder. A library cut short by a byte, whose headers place a
# segment's bytes past its end, or built with sanitizers the host was not built with, is
# refused before it loads, with one line and exit status 2; a library named without a folder
# that is not there is told with the path looked at.
set -u
gamehost=$1
planted=$2
sanitized=$3
source "$(dirname "$0")/lib.sh"
dir=$(realpath "$dir")
build=$(realpath "$(dirname "$gamehost")/..")
library="$build/Game/libGame.so"

plant="$dir/plant"
mkdir "$plant"
cp "$planted" "$plant/libenet.so.7"
mark="$plant/planted-library-ran"
(cd "$plant" && "$gamehost" --quiet --frames 2 --library "$library") >"$dir/plant.txt" 2>&1 ||
    fail "a run from the planted folder: exit status $?"
[ -e "$mark" ] && fail "a run from the planted folder ran its libenet.so.7"
for built in "$library" "$build/Engine/libEngine.so" "$build/host/libgamehost_session.so"; do
    (cd "$plant" && ldd "$built") >"$dir/ldd.txt" 2>&1
    # A library the loader found by no absolute path was found in the working folder.
    awk '/\(0x/ && !/=> \// && $1 !~ /^(\/|linux-vdso)/ { found = 1 } END { exit !found }' "$dir/ldd.txt" &&
        fail "$built takes a library from the working folder: $(cat "$dir/ldd.txt")"
done
# The mark is left wherever the library is loaded.
(cd "$plant" && LD_PRELOAD="$plant/libenet.so.7" /bin/true) || fail "a program with the planted library preloaded failed"
[ -e "$mark" ] || fail "the planted library leaves no mark where it is loaded"

# refused NAME LINE ARGS...: exit status 2, nothing on standard output, LINE (a pattern
# matched whole) alone on standard error.
refused() {
    local name=$1 line=$2 status=0
    shift 2
    (cd "$dir" && "$gamehost" --quiet --frames 2 "$@") >"$dir/$name.out" 2>"$dir/$name.txt" || status=$?
    [ "$status" -eq 2 ] || fail "$name: exit status $status, not 2"
    [ -s "$dir/$name.out" ] && fail "$name: standard output is not empty"
    [ "$(wc -l <"$dir/$name.txt")" -eq 1 ] && grep -qx -- "$line" "$dir/$name.txt" ||
        fail "$name: the line on standard error is not: $line"
}
# Cut short, and with a segment whose bytes would run past the end of the file (its size in
# the file read as 2 GiB): the platform layer, the smaller library, serves.
engine="$build/Engine/libEngine.so"
size=$(stat -c %s "$engine")
head -c $((size - 1)) "$engine" >"$dir/libEngine.so"
refused cut_by_one "gamehost: --library $dir/libEngine.so: no game library (cut short: the file holds $((size - 1)) bytes, its headers say $size)" \
    --library "$dir/libEngine.so"
cp "$engine" "$dir/libEngine.so"
segments=$(od -An -t u8 -j 32 -N 8 "$engine")
offset=$(od -An -t u8 -j $((segments + 8)) -N 8 "$engine")
printf '\377\377\377\177' | dd of="$dir/libEngine.so" bs=1 seek=$((segments + 32)) conv=notrunc status=none
refused long_segment "gamehost: --library $dir/libEngine.so: no game library (cut short: the file holds $size bytes, its headers say $((offset + 2147483647)))" \
    --library "$dir/libEngine.so"
refused sanitized "gamehost: --library $sanitized: built with sanitizers this gamehost was not built with (it needs libtsan.so.[0-9]*)" \
    --library "$sanitized"
refused not_there "gamehost: --library libNone.so: $dir/libNone.so cannot be read (No such file or directory)" \
    --library libNone.so
exit 0
