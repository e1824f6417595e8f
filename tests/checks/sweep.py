#!/usr/bin/env python3
"""Takes each listed server check out in turn and runs the tests named for it.

    tests/checks/sweep.py BUILD_DIR LIST [LIST ...] [--only NAME[,NAME...]]

A list holds one check a line, five fields split by tabs (a line starting with # is a comment):

    name  file  text  replacement  tests

`text` must occur exactly once in `file` (from the top of the tree); `\\n` in it or in the
replacement stands for a line break. `tests` is one or more `program:filter` separated by
spaces, such as `test_network:HostileTradeTest.*`. Each check is taken out by replacing its
text, the named programs are rebuilt and run with their filters, and the file is put back
byte for byte. A check is KILLED when some named test fails, SURVIVED when all pass, NOT
BUILT when the change does not compile, NOT APPLIED when its text is not found once.
The outcome of each is written beside the list, in LIST with `.results` for its suffix; a
run of some rows (--only) keeps the outcomes recorded there of the others.

Sweeps run under the sanitizers, so that a check whose removal reads past the end of a
client's message, or through a pointer it no longer holds, is KILLED by the report however the
tests' own assertions fare. The detail of such a row says `sanitizer`. Use a build of its own
without unity batches, so that one file recompiles alone:
    cmake -S . -B build/mutasan -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \\
      -DGAME_UNITY_BUILD=OFF -DGAME_BUILD_BENCH=OFF -DGAME_SANITIZE=ON
The named tests of each row are first run on the tree as it stands: a row whose tests fail
there is BASELINE FAILS, not taken out.
"""
import os
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def rows(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 5:
                sys.exit(f"{path}:{number}: {len(fields)} fields, not 5")
            name, file, text, replacement, tests = fields
            yield name, file, text.replace("\\n", "\n"), replacement.replace("\\n", "\n"), tests.split()


# A sanitizer's report stops the program at once; leaks count as faults too.
SANITIZED_ENV = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
                     UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
SANITIZER_MARKS = (b"ERROR: AddressSanitizer", b"ERROR: LeakSanitizer", b"runtime error:")


def build(build_dir, programs):
    return subprocess.run(["cmake", "--build", build_dir, "--target", *programs],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT).returncode == 0


def run_tests(build_dir, tests):
    """The tests that fail, each marked when a sanitizer reported in it."""
    failed = []
    for test in tests:
        program, _, pattern = test.partition(":")
        exe = os.path.join(build_dir, "tests", program)
        args = [exe] + ([f"--gtest_filter={pattern}"] if pattern else [])
        try:
            ran = subprocess.run(args, cwd=os.path.join(build_dir, "tests"), timeout=900, env=SANITIZED_ENV,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if ran.returncode != 0:
                reported = any(mark in ran.stdout for mark in SANITIZER_MARKS)
                failed.append(test + (" (sanitizer)" if reported else ""))
        except subprocess.TimeoutExpired:
            failed.append(test + " (timed out)")
    return failed


def run_check(build_dir, name, file, text, replacement, tests):
    path = os.path.join(TOP, file)
    with open(path, "rb") as f:
        original = f.read()
    source = original.decode("utf-8")
    if source.count(text) != 1:
        return "NOT APPLIED", f"found {source.count(text)} times in {file}"
    programs = sorted({t.split(":", 1)[0] for t in tests})
    try:
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(source.replace(text, replacement))
        if not build(build_dir, programs):
            return "NOT BUILT", ""
        failed = run_tests(build_dir, tests)
        return ("KILLED", " ".join(failed)) if failed else ("SURVIVED", "")
    finally:
        with open(path, "wb") as f:
            f.write(original)


def baseline(build_dir, tests, known):
    """Whether the tests pass on the tree as it stands, run once for each set of tests."""
    key = " ".join(tests)
    if key not in known:
        programs = sorted({t.split(":", 1)[0] for t in tests})
        known[key] = build(build_dir, programs) and not run_tests(build_dir, tests)
    return known[key]


def main():
    args = sys.argv[1:]
    only = None
    if "--only" in args:
        at = args.index("--only")
        only = set(args[at + 1].split(","))
        del args[at:at + 2]
    if len(args) < 2:
        sys.exit(__doc__)
    build_dir = os.path.abspath(args[0])
    status = 0
    passing = {}
    for listed in args[1:]:
        names = [name for name, *_ in rows(listed)]
        for name, file, text, replacement, tests in rows(listed):
            if only and name not in only:
                continue
            if baseline(build_dir, tests, passing):
                outcome, detail = run_check(build_dir, name, file, text, replacement, tests)
            else:
                outcome, detail = "BASELINE FAILS", "its tests fail with the check in place"
            line = f"{name}\t{outcome}\t{detail}".rstrip()
            print(line, flush=True)
            # Recorded at once, so that a run cut short keeps what it found.
            write_results(os.path.splitext(listed)[0] + ".results", names, [line])
            if outcome != "KILLED":
                status = 1
    return status


def write_results(path, names, outcomes):
    """Records the outcomes run now: a row recorded before keeps its line's place, a new one
    follows in the order run, and a row no longer listed goes."""
    order, kept = [], {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.strip():
                    name = line.split("\t", 1)[0]
                    order.append(name)
                    kept[name] = line.rstrip("\n")
    for line in outcomes:
        name = line.split("\t", 1)[0]
        if name not in kept:
            order.append(name)
        kept[name] = line
    listed = set(names)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(kept[name] for name in order if name in listed) + "\n")


if __name__ == "__main__":
    sys.exit(main())
