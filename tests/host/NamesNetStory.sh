#!/usr/bin/env bash
# Four hosts name the players alike: a server and three clients of the bundled run, two of
# them playing a saved "Hero" beside the server's own "Hero" and one a new "Guest". Every
# line of every host that gives a player's id and its name in quotes gives, for one id, one
# name, the same on each host and from its first line to its last, and no two players share
# a name.
#   NamesNetStory.sh GAMEHOST
set -u
gamehost=$1
source "$(dirname "$0")/lib.sh"
show_lines() { grep -o 'player [0-9]* "[^"]*"' "$1" | sort | uniq -c; }

"$gamehost" --quiet --save "$dir/hero.chr" >"$dir/save.out" 2>"$dir/save.err" || fail "the saving run failed"
# The server's game starts once all three clients have joined, however slowly they come.
start_server s --quiet --frames 600 --step 250 --pace --clients 3
clients=()
for name in c1 c2 c3; do
    if [ "$name" = c1 ]; then start_client "$name" --quiet --frames 100000 --step 250
    else start_client "$name" --quiet --frames 100000 --step 250 --load "$dir/hero.chr"; fi
    clients+=("$client_pid")
    # One at a time, so that each takes the next host number.
    await_join "$name" "$client_pid"
done
finished "$server_pid" || fail "the server failed"
for pid in "${clients[@]}"; do finished "$pid" || fail "a client failed"; done
started=$(grep -n -m1 '^gamehost: the players of 3 clients arrived; the game starts$' "$dir/s.txt" | cut -d: -f1)
first=$(grep -n -m1 ': frame [1-9][0-9]*:' "$dir/s.txt" | cut -d: -f1)
[ -n "$started" ] && [ "$started" -lt "${first:-999999999}" ] ||
    fail "the server's first frame came before its three clients' players arrived"

# "HOST ID NAME" of each player named beside its id, on each host.
named() {
    local f
    for f in "$dir"/s.txt "$dir"/c[123].txt; do
        grep -o 'player [0-9]* "[^"]*"' "$f" | sed "s/^player \([0-9]*\) \"\(.*\)\"$/$(basename "$f" .txt) \1 \2/"
    done | sort -u
}
pairs=$(named | cut -d' ' -f2- | sort -u)
[ "$(cut -d' ' -f1 <<<"$pairs" | sort -u | wc -l)" -eq 4 ] || fail "not four players named: $pairs"
twice=$(cut -d' ' -f1 <<<"$pairs" | uniq -d)
[ -z "$twice" ] || fail "a player goes by two names: $(grep -E "^($(paste -sd'|' <<<"$twice")) " <<<"$pairs" | tr '\n' ';')"
shared=$(cut -d' ' -f2- <<<"$pairs" | sort | uniq -d)
[ -z "$shared" ] || fail "two players share a name: $shared"
# A client given --load is made as a Guest and reads its name with the save: no line, of any
# host, names its player otherwise than by the loaded name.
for name in c2 c3; do
    await_join "$name" "$server_pid"
    host=$joined_host
    grep -q "^gamehost: the player (Hero $host):" "$dir/$name.txt" || fail "$name does not name its player \"Hero $host\""
    early=$(grep -h "Guest $host\b" "$dir"/*.txt | head -1)
    [ -z "$early" ] || fail "$name's loaded player is named as its Guest: $early"
done
# The last client joins a game of three, and names all four.
[ "$(named | grep -c "^c3 ")" -eq 4 ] || fail "c3 names $(named | grep -c "^c3 ") players, not 4"
echo "PASS: names net story"
