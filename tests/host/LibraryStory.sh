#!/usr/bin/env bash
# gamehost runs the game library it is given and the libraries those it loads need, never a
# library of the folder it is started in: a libenet.so.7 planted there leaves no mark, and
# the loader resolves no library the build made (the game library, the platform layer, the
# session) to one of that folder.
set -u
gamehost=$1
planted=$2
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
# The mark is left when the loader is told to look there.
(cd "$plant" && LD_LIBRARY_PATH=. "$gamehost" --quiet --frames 2) >"$dir/told.txt" 2>&1
[ -e "$mark" ] || fail "the planted library leaves no mark where the loader takes it"

exit 0
