#!/usr/bin/env bash
# A saved name of a thousand characters (250 letters, then CJK) is printed cut to its first
# 256 characters, "..." after, by every line that names the loaded player: the load, the
# player, the roster and the notification of its party.
#   LongNameStory.sh GAMEHOST
set -u
gamehost=$1
source "$(dirname "$0")/lib.sh"

save=$dir/hero.chr
"$gamehost" --quiet --frames 10 --save "$save" >"$dir/save.txt" 2>&1 || fail "the saving run failed"
# The save's name made long, and its list of parts made anew for the part changed.
python3 - "$save" <<'EOF' || fail "the save could not be renamed"
import os, struct, sys, zlib
stem = sys.argv[1]
b = open(stem, 'rb').read()
key = b'\x02\x0cmyPlayerName'
i = b.index(key) + len(key)
n = struct.unpack('<I', b[i:i + 4])[0]
name = ('L' * 250 + '\u65e5' * 750).encode('utf-16-le')
open(stem, 'wb').write(b[:i] + struct.pack('<I', len(name) // 2) + name + b[i + 4 + 2 * n:])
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
"$gamehost" --quiet --frames 30 --load "$save" >"$dir/load.txt" 2>"$dir/load.err" || fail "the loading run failed"

letters=$(printf 'L%.0s' $(seq 250))
cut="$letters日日日日日日\.\.\."
for line in "gamehost: loaded \"$cut\": level 2," "gamehost: the player ($cut)" \
    "gamehost: roster: player [0-9]* \"$cut\" level 2" "notification: frame [0-9]*: $cut has joined the party."; do
    grep -q "^$line" "$dir/load.txt" || fail "no line \"$line\""
done
whole=$(grep -c "${letters}日日日日日日日" "$dir/load.txt")
[ "$whole" = 0 ] || fail "$whole lines print more of the name than its first 256 characters"
echo "PASS: a long saved name is printed cut"
