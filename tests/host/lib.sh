# What the stories share, sourced once `gamehost` is set:
#   source "$(dirname "$0")/lib.sh"      (tests/network: "$(dirname "$0")/../host/lib.sh")
# A scratch folder ($dir, kept under $KEEP_DIR when that is set), the only place a story
# writes; the hosts started in the background with their output in $dir/NAME.txt and
# $dir/NAME.err, the waits, the failure report and the clean-up of every host still running
# when the story ends.
# Each wait is for a line or for a process to end, never for a time: $guard only caps a run
# or a wait that would never end, so that a story ends by itself, and says what never came
# (on the story's standard output, whatever a command's is sent to).
# A story may define `show_lines FILE`: what a failure prints of a host's output (its last
# 30 lines unless defined).

# A story whose folder cannot be made (TMPDIR names no folder it may write in) stops here,
# before it writes anything: mktemp's reason is then what it printed.
dir=$(mktemp -d 2>&1) || { echo "FAIL: the story has no scratch folder ($dir)"; exit 1; }
# The seconds after which a host's run, or a wait for its line, that would otherwise never
# end (a host that hangs) is given up: far beyond what any story's host takes under the
# sanitizers on two cores each shared with a busy loop, so that slowness alone never
# reaches it. ctest's limit on a test stands above it (tests/CMakeLists.txt).
guard=600
exec {story_out}>&1
# The hosts (and helpers) started and not yet waited for, and the hosts' names by id.
pids=()
declare -A names=()
server_pid=
port=

cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "${KEEP_DIR:-}" ] && cp -r "$dir" "$KEEP_DIR"
    rm -rf "$dir"
}
trap cleanup EXIT

# Prints the reason, what each host printed last, which hosts the guard stopped and any
# sanitizer report, and ends the story as failed.
fail() {
    local f
    echo "FAIL: $*"
    # A host that ended and was not waited for yet: a server the guard stopped ends its
    # clients, which may fail first.
    for f in "${pids[@]}"; do
        kill -0 "$f" 2>/dev/null || { wait "$f" 2>/dev/null; said_stopped "$f"; }
    done
    for f in "$dir"/*.txt; do
        [ -e "$f" ] || continue
        echo "---- $(basename "$f")"
        if declare -F show_lines >/dev/null; then show_lines "$f"; else tail -30 "$f"; fi
    done
    # A host that was refused, or ended short, says why on the last line of its standard
    # error (a client that could not join, while the story waited on its server).
    for f in "$dir"/*.err; do
        [ -s "$f" ] && echo "---- $(basename "$f"), its last line: $(tail -1 "$f")"
    done
    for f in "$dir"/*.err; do
        [ -e "$f" ] && grep -q 'Sanitizer' "$f" && { echo "---- $(basename "$f")"; head -40 "$f"; }
    done
    exit 1
}

# Until FILE has COUNT (1 unless given) lines matching PATTERN, or the process PID that
# writes it is gone (or $guard seconds have gone by); false, saying which, when the lines
# never came.
wait_for() {
    local file=$1 pattern=$2 pid=$3 count=${4:-1} until=$((SECONDS + guard))
    while [ "$SECONDS" -lt "$until" ]; do
        has_lines "$file" "$pattern" "$count" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    has_lines "$file" "$pattern" "$count" && return 0
    local waited="$(basename "$file") has not $count line(s) matching $pattern"
    if kill -0 "$pid" 2>/dev/null; then
        echo "guard: $guard s went by and $waited; ${names[$pid]:-process} $pid still runs" >&"$story_out"
    else
        echo "wait_for: ${names[$pid]:-process} $pid ended and $waited" >&"$story_out"
    fi
    return 1
}

has_lines() {
    local found
    found=$(grep -c "$2" "$1" 2>/dev/null)
    [ "${found:-0}" -ge "$3" ]
}

# Waits for PID to end; it is no longer cleaned up. False when it failed.
finished() {
    local pid=$1 status=0 kept=() p
    wait "$pid" || status=$?
    said_stopped "$pid"
    for p in "${pids[@]}"; do [ "$p" != "$pid" ] && kept+=("$p"); done
    pids=("${kept[@]}")
    return "$status"
}

# start_host NAME WHO COMMAND...: COMMAND in the background, its output in $dir/NAME.txt and
# $dir/NAME.err, WHO naming it in the story's lines; sets host_pid, COMMAND's own id (the one
# a story waits for and kills, -9 too). Its guard watches beside it rather than around it:
# once $guard s went by, the guard ends it and marks so ($dir/PID.guarded), which finished and
# fail tell.
start_host() {
    local name=$1 who=$2
    shift 2
    "$@" >"$dir/$name.txt" 2>"$dir/$name.err" &
    host_pid=$!
    pids+=("$host_pid")
    names[$host_pid]=$who
    # Ends with the host (tail --pid), or stops it once `timeout` ran out (status 124). It
    # holds none of the story's output, which ends with the story.
    (
        timeout "$guard" tail --pid="$host_pid" -f /dev/null
        [ "$?" = 124 ] && kill -0 "$host_pid" && : >"$dir/$host_pid.guarded" && kill "$host_pid"
    ) </dev/null >/dev/null 2>&1 {story_out}>&- &
}

# start_server NAME ARGS...: a guarded server on a free port (start_host); sets server_pid
# and, once it listens, port.
start_server() {
    local name=$1
    shift
    start_host "$name" "the server $name" "$gamehost" --role server --listen 0 "$@"
    server_pid=$host_pid
    wait_for "$dir/$name.txt" '^gamehost: listening on port [0-9]*$' "$server_pid" || fail "the server never listened"
    port=$(sed -n 's/^gamehost: listening on port \([0-9]*\)$/\1/p' "$dir/$name.txt")
}

# start_client NAME ARGS...: a guarded client of that server (start_host); sets client_pid.
start_client() {
    local name=$1
    shift
    start_host "$name" "the client $name" "$gamehost" --role client --connect "127.0.0.1:$port" "$@"
    client_pid=$host_pid
}

# await_join NAME PID: waits until the client NAME (start_client; PID its process) has joined its
# server, else fails the story; sets joined_host to the host number the server gave it. A
# server that several clients join is given --clients N, so that its game starts once every
# one of them has: its frames never run out before a slow client joins.
await_join() {
    wait_for "$dir/$1.txt" '^gamehost: joined 127.0.0.1:[0-9]* as host [0-9]*$' "$2" || fail "$1 never joined"
    joined_host=$(sed -n 's/^gamehost: joined 127.0.0.1:[0-9]* as host \([0-9]*\)$/\1/p' "$dir/$1.txt")
}

# said_stopped PID: says so when the guard stopped PID, a host of start_host.
said_stopped() {
    [ -e "$dir/$1.guarded" ] || return 0
    echo "guard: ${names[$1]:-process $1} still ran after $guard s and was stopped" >&"$story_out"
}

# guarded COMMAND...: COMMAND under `timeout $guard`, which ends a run that would never end
# (status 124) and says so.
guarded() {
    local status=0
    timeout "$guard" "$@" || status=$?
    [ "$status" != 124 ] || echo "guard: $* still ran after $guard s and was stopped" >&"$story_out"
    return "$status"
}

# What two hosts that run their frames at their own pace both promise to print, for the
# stories that compare a server's output with a client's:
# per_object SED: the lines read, each object's in their own order and the objects one
# after the other. SED turns a line into its object's key, a tab and the line; a line it
# does not turn keeps the key "-". Packets travel in order, but one host's lines about two
# objects interleave as its frames happen to take them (a client's own packets and the
# server's cross on the way).
per_object() {
    sed "$1" | awk -F'\t' 'NF < 2 { print "-\t" $0; next } { print }' | sort -s -t"$(printf '\t')" -k1,1 | cut -f2-
}
# seen_by_both SED FILE OTHER: the keys (SED prints one a line) of what both hosts saw, as
# an alternative for grep -E ("x", which no number matches, when there is none). What a
# host sees only at a frame's end (a monster that rolls its loot, a thing that lies on the
# ground, a spirit that stands) a host whose frames pass over its short life never sees.
seen_by_both() {
    local keys
    keys=$(comm -12 <(sed -n "$1" "$2" | sort -u) <(sed -n "$1" "$3" | sort -u) | paste -sd'|')
    echo "${keys:-x}"
}
# seen_only_by SED FILE OTHER: the keys FILE saw and OTHER did not.
seen_only_by() {
    comm -23 <(sed -n "$1" "$2" | sort -u) <(sed -n "$1" "$3" | sort -u) | paste -sd' '
}

# seal_save STEM: the save STEM's list of parts (STEM.id) made anew for its parts as they are
# now, as a player that edits a part by hand would make it.
seal_save() {
    python3 - "$1" <<'EOF' || fail "$1: its list of parts could not be made"
import os, struct, sys, zlib
stem = sys.argv[1]
def u32(k, v): return b'\x04' + bytes([len(k)]) + k.encode() + struct.pack('<I', v)
def text(k, v): return b'\x05' + bytes([len(k)]) + k.encode() + struct.pack('<I', len(v)) + v.encode()
parts = ['', '.tokens'] + sorted('.quests/' + q for q in os.listdir(stem + '.quests'))
body, crc = b'', 0
for part in parts:
    p = open(stem + part, 'rb').read()
    body += text('part', part) + u32('size', len(p)) + u32('crc', zlib.crc32(p))
    crc = zlib.crc32(struct.pack('<II', len(p), zlib.crc32(p)), zlib.crc32(part.encode(), crc))
open(stem + '.id', 'wb').write(b'GKPS' + struct.pack('<I', 1) + b'\x40' + text('save', '%08x' % crc) +
                               u32('parts', len(parts)) + body + b'\x41')
EOF
}
# set_saved STEM KEY VALUE: the save STEM's first whole number named KEY (32 bits, signed or
# not) set to VALUE in its main part, the save sealed again (seal_save).
set_saved() {
    python3 - "$@" <<'EOF' || fail "$1: $2 could not be set"
import struct, sys
stem, key, value = sys.argv[1], sys.argv[2].encode(), int(sys.argv[3])
b = open(stem, 'rb').read()
at = [b.find(bytes([kind, len(key)]) + key) for kind in (4, 7)]
i = min(a for a in at if a >= 0) + 2 + len(key)
open(stem, 'wb').write(b[:i] + struct.pack('<I', value & 0xffffffff) + b[i + 4:])
EOF
    seal_save "$1"
}

# listing FOLDER: every entry under FOLDER, its kind, size and link, and every file's hash.
listing() { (cd "$1" && find . -printf '%p %y %s %l\n' | sort && find . -type f -exec sha256sum {} + | sort); }
# refused_leaving FOLDER PATTERN COMMAND...: status 2, standard error that PATTERN matches
# whole, and FOLDER as it was.
refused_leaving() {
    local folder=$1 pattern=$2 before rc=0
    shift 2
    before=$(listing "$folder")
    "$@" >"$dir/out.txt" 2>"$dir/err.txt" || rc=$?
    [ "$rc" = 2 ] || fail "$*: status $rc, not 2: $(cat "$dir/err.txt")"
    # shellcheck disable=SC2053
    [[ "$(cat "$dir/err.txt")" == $pattern ]] || fail "$*: said \"$(cat "$dir/err.txt")\", not $pattern"
    [ "$(listing "$folder")" = "$before" ] || fail "$*: the folder changed: $(diff <(echo "$before") <(listing "$folder"))"
}
