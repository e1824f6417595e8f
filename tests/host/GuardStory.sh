#!/usr/bin/env bash
# The stories' guard (lib.sh), shortened to a second: a host started beside the story and a
# command run under `guarded`, that would run for minutes, are stopped, and the story
# names each on its own output.
set -u
source "$(dirname "$0")/lib.sh"
guard=1
exec {said}>"$dir/said"
story_out=$said
start_host hung "the host hung" sleep 300
finished "$host_pid" && fail "the hung host ended well"
guarded sleep 300 && fail "the hung command ended well"
for line in "guard: the host hung still ran after 1 s and was stopped" \
            "guard: sleep 300 still ran after 1 s and was stopped"; do
    grep -qxF "$line" "$dir/said" || fail "the guard did not say \"$line\": $(cat "$dir/said")"
done
echo "the guard stopped the hung host and command, and said so"
