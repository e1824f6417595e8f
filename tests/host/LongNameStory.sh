#!/usr/bin/env bash
# A saved name is printed as every line prints a name, by every line that names the loaded
# player (the load, the player, the roster, the notification of its party) and by the save
# made again: a name of a thousand characters (250 letters, then CJK) cut to its first 256
# characters, "..." after; a name holding a line break, a carriage return and an escape
# without them, each line it is on one line, and its double quotes escaped. A name holding the
# game's colour codes and directional marks prints without them in every kind of line, on a
# server and on its client that both play it: its codes left out before the cut, so that
# 250 letters after 100 codes print whole, and a lone UTF-16 surrogate left out, not put as
# U+FFFD. The server names the client's player in its notifications as in its other lines, its leave too.
#   LongNameStory.sh GAMEHOST
set -u
gamehost=$1
source "$(dirname "$0")/lib.sh"

save=$dir/hero.chr
"$gamehost" --quiet --frames 10 --save "$save" >"$dir/save.txt" 2>&1 || fail "the saving run failed"
cp "$save" "$dir/plain.chr"
# The save's player named NAME (a Python expression), and its list of parts made anew for the
# part changed (seal_save).
rename() {
    python3 - "$save" "$dir/plain.chr" "$1" <<'EOF' || fail "the save could not be renamed"
import struct, sys
stem = sys.argv[1]
b = open(sys.argv[2], 'rb').read()
key = b'\x02\x0cmyPlayerName'
i = b.index(key) + len(key)
n = struct.unpack('<I', b[i:i + 4])[0]
name = eval(sys.argv[3]).encode('utf-16-le', 'surrogatepass')
open(stem, 'wb').write(b[:i] + struct.pack('<I', len(name) // 2) + name + b[i + 4 + 2 * n:])
EOF
    seal_save "$save"
}
# Loads the save and saves it again; each line that names the player names it as $1 (a pattern).
load_names() {
    "$gamehost" --quiet --frames 30 --load "$save" --save "$dir/again.chr" >"$dir/load.txt" 2>&1 || fail "the load failed"
    for line in "gamehost: loaded \"$1\": level 2," "gamehost: the player ($1)" "gamehost: saved \"$1\" to " \
        "gamehost: roster: player [0-9]* \"$1\" level 2" "notification: frame [0-9]*: $1 has joined the party."; do
        grep -q "^$line" "$dir/load.txt" || fail "no line \"$line\""
    done
}

rename "'L' * 250 + '\u65e5' * 750"
letters=$(printf 'L%.0s' $(seq 250))
load_names "$letters日日日日日日\.\.\."
whole=$(grep -c "${letters}日日日日日日日" "$dir/load.txt")
[ "$whole" = 0 ] || fail "$whole lines print more of the name than its first 256 characters"

rename "'Ann\ngamehost: loaded \"Forged\": level 99\r\x1b[2KBee'"
load_names 'Anngamehost: loaded \\"Forged\\": level 99\[2KBee'
held=$(grep -c -e '^gamehost: loaded "Forged"' -e $'[\r\x1b]' "$dir/load.txt")
[ "$held" = 0 ] || fail "$held lines start at the name's line break or print its carriage return or escape"
# A server and its client play the same save, named with 100 colour codes ("^a"), a lone
# surrogate and the marks that reorder what stands beside them, then 242 letters: every line
# of each, of every kind, prints it alike, its 250 characters whole.
rename "'^a' * 100 + 'Qz^aMy\u200e^bName\u200f\u061c\ud800' + 'L' * 242"
name=QzMyName$(printf 'L%.0s' $(seq 242))
start_server s --quiet --frames 380 --step 250 --pace --load "$save"
start_client c --quiet --frames 100000 --step 250 --load "$save"
finished "$server_pid" || fail "the server failed"
finished "$client_pid" || fail "the client failed"
for host in s c; do
    # The client's own player takes its host's number after the name (HostPlayerName).
    own=$name
    [ "$host" = c ] && own="$name 1"
    for line in "gamehost: loaded \"$name\": level 2," "gamehost: the player ($own):" \
        "gamehost: roster: player [0-9]* \"$own\" level 2" "net: player [0-9]* \"$name\" life" \
        "gamehost: roster at the end: player [0-9]* \"$name\" party"; do
        grep -q "^$line" "$dir/$host.txt" || fail "$host: no line \"$line\""
    done
    printed=$(grep -o 'Qz[^ "):]*' "$dir/$host.txt" | sort -u | tr '\n' ' ')
    [ "$printed" = "$name " ] || fail "$host prints the name otherwise than its 250 characters: $printed"
    replaced=$(grep -c $'\xef\xbf\xbd' "$dir/$host.txt")
    [ "$replaced" = 0 ] || fail "$host prints U+FFFD in $replaced lines"
done
# The client's player joins the server's party: the server names it with its host's number.
grep -q "^notification: frame [0-9]*: $name 1 has joined the party\.$" "$dir/s.txt" ||
    fail "s: no notification names the client's player as its other lines do"
grep -q "^dialog: frame [0-9]*: $name invites you" "$dir/c.txt" || fail "c: no dialog names the server's player"
# A name of colour codes alone is "Nameless" on every line. A client that leaves is named by its
# label in the server's notice; the next, on its host number and player id, is invited as it was.
rename "'^a^b^c^d'"
start_server s --quiet --frames 100000 --step 250 --pace --load "$save"
start_client c --quiet --frames 40 --step 250 --load "$save"
wait_for "$dir/s.txt" '^session: frame [0-9]*: player [0-9]* ".*" leaves the game' "$server_pid" || fail "s: c never left"
start_client d --quiet --frames 600 --step 250 --load "$save"
wait_for "$dir/d.txt" '^dialog: frame [0-9]*: Nameless invites you' "$client_pid" || fail "d: never invited"
kill "$server_pid" "$client_pid"
grep -q '^notification: frame [0-9]*: Nameless 1 has left the game\.$' "$dir/s.txt" || fail "s: the leave names no label"
grep -q '^gamehost: the player (Nameless 1):' "$dir/c.txt" || fail "c: its player is not \"Nameless 1\""
echo "PASS: a saved name is printed cut and without control characters, colour codes or lone surrogates"
