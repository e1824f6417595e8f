#!/usr/bin/env python3
"""Does the steps by hand of a refusal, read by the rule docs/formats.md states ("Steps by
hand, as printed") and nothing more: each quoted path undone to its exact bytes. Reads the
refusal from the file named first; exits 1, saying why, where a step does not read or cannot
be done. A rename never replaces a file."""
import os
import sys


def quoted(text, at):
    """The bytes of the quoted path at `at`, and where it ends."""
    if text[at:at + 1] != b'"':
        raise ValueError("no quoted path at byte %d" % at)
    out, i = bytearray(), at + 1
    while i < len(text):
        c = text[i:i + 1]
        if c == b'"':
            return bytes(out), i + 1
        if c != b'\\':
            out += c
            i += 1
            continue
        e = text[i + 1:i + 2]
        if e in (b'\\', b'"'):
            out += e
            i += 2
        elif e == b't':
            out += b'\t'
            i += 2
        elif e == b'x':
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            raise ValueError("no escape %r at byte %d" % (e, i))
    raise ValueError("a quoted path does not end")


def steps(text):
    for start in (b"; to finish it by hand, ", b": to leave the name free by hand, "):
        at = text.find(start)
        if at >= 0:
            break
    else:
        raise ValueError("no step is named")
    at += len(start)
    for word in (b'keeping the save ', ):
        if text.startswith(word, at):
            _, at = quoted(text, at + len(word))
            if not text.startswith(b" lists, ", at):
                raise ValueError("the kept list is not followed by ' lists, '")
            at += 8
    lead = b"moving the files of the save left unfinished out of its names, "
    if text.startswith(lead, at):
        at += len(lead)
    while True:
        if text.startswith(b"rename ", at):
            source, at = quoted(text, at + 7)
            if not text.startswith(b" to ", at):
                raise ValueError("a rename has no ' to ' at byte %d" % at)
            target, at = quoted(text, at + 4)
            yield source, target
        elif text.startswith(b"remove ", at):
            source, at = quoted(text, at + 7)
            yield source, None
        else:
            raise ValueError("no step at byte %d" % at)
        if text.startswith(b", if no run is saving there", at):
            return
        for part in (b", then ", b", "):
            if text.startswith(part, at):
                at += len(part)
                break
        else:
            raise ValueError("steps are not parted by the rule at byte %d" % at)


def main():
    with open(sys.argv[1], "rb") as refusal:
        text = refusal.read()
    try:
        for source, target in list(steps(text)):
            if target is None:
                os.remove(source)
            elif os.path.lexists(target):
                raise ValueError("a step renames over %r" % target)
            else:
                os.rename(source, target)
    except (ValueError, OSError) as why:
        print("follow_steps: %s" % why, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
