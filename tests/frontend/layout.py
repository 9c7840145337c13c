# SPDX-License-Identifier: GPL-3.0-or-later
"""asm6801 --format: exact layouts (default columns, other columns, tabs,
-i, the lines that stay), then its properties on both CPUs over every
source of tests/cases and examples, over each of them with its blanks
between fields scattered at random, and over a generated program: the laid
out source assembles to the same bytes, the same listing but for blanks and
the same diagnostics on the same lines, and laying it out again changes
nothing."""
import glob
import os
import random
import re
import subprocess
import sys
import tempfile

bindir = sys.argv[1]
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
asm = os.path.join(bindir, "asm6801")
failures = 0


def fail(what):
    global failures
    failures += 1
    print("FAIL: " + what)


def run(*args, stdin=None):
    p = subprocess.run([asm, *args], input=stdin, capture_output=True)
    return p.returncode, p.stdout, p.stderr


def laid(data, *options):
    status, out, err = run("--format", *options, "-", stdin=data)
    if status != 0:
        fail("--format %s: status %d, %r" % (" ".join(options), status, err))
    return out


# ---- Exact layouts ------------------------------------------------------------
# A label too long for its column, a list with a blank after a comma, an
# operand holding a character constant, and a continued statement stay as
# they are; a CR LF line end is kept; blanks at a line's end stay.
SOURCE = (b"* head\n"
          b"start ldaa #1 load it\n"
          b"  staa $10   \n"
          b"loop: bra loop ; forever\n"
          b" nop done\n"
          b"verylonglabel nop\n"
          b"        fcb 1, 2\n"
          b"\tldab\t#2\n"
          b"        ldaa #' x\n"
          b"x equ 5\r\n"
          b"        fcb 1,\\\n"
          b"  2\n"
          b"        bogus   1\n")
EXPECTED = (b"* head\n"
            b"start   ldaa    #1              load it\n"
            b"        staa    $10   \n"
            b"loop:   bra     loop            ; forever\n"
            b"        nop                     done\n"
            b"verylonglabel nop\n"
            b"        fcb     1, 2\n"
            b"        ldab    #2\n"
            b"        ldaa    #' x\n"
            b"x       equ     5\r\n"
            b"        fcb 1,\\\n"
            b"  2\n"
            b"        bogus   1\n")
if laid(SOURCE) != EXPECTED:
    fail("default columns:\n%s" % laid(SOURCE).decode())
# Columns 7,12,20: "start" (columns 1 to 5) leaves one blank before 7;
# "verylonglabel" leaves none. With tabs the stops are 9, 17, 25, 33: tab to 9, then blanks to
# 12; from 14 a tab to 17, then blanks to 20.
narrow = laid(b"start ldaa #1 load it\nverylonglabel nop\n", "--format-columns=7,12,20")
if narrow != b"start ldaa #1      load it\nverylonglabel nop\n":
    fail("--format-columns=7,12,20: %r" % narrow)
tabs = laid(b"start ldaa #1 load it\n", "--format-tabs")
if tabs != b"start\tldaa\t#1\t\tload it\n":
    fail("--format-tabs: %r" % tabs)
tabs = laid(b"start ldaa #1 load it\n", "--format-tabs", "--format-columns=12,20,30")
if tabs != b"start\t   ldaa\t   #1\t     load it\n":
    fail("--format-tabs, columns 12,20,30: %r" % tabs)
with tempfile.TemporaryDirectory() as work:
    one, two = os.path.join(work, "one.asm"), os.path.join(work, "two.asm")
    for path in (one, two):
        with open(path, "wb") as f:
            f.write(b"a nop\n")
    status, out, err = run("--format", "-i", one, two)
    if (status, out, err) != (0, b"", b"") or [open(p, "rb").read() for p in (one, two)] != [b"a       nop\n"] * 2:
        fail("-i: %r" % ((status, out, err),))
    if sorted(os.listdir(work)) != ["one.asm", "two.asm"]:
        fail("-i left files: %s" % os.listdir(work))
for args, message in ((["-i", "x.asm"], "-i goes with --format"),
                      (["--format", "--format-columns=9,9,33", "x.asm"],
                       "option '--format-columns' needs M,O,C, each column above the one before, as 9,17,33, "
                       "not '9,9,33'"),
                      (["--format", "-i", "-"], "standard input ('-') cannot be rewritten in place")):
    status, out, err = run(*args)
    if (status, err) != (2, ("asm6801: %s\nTry 'asm6801 --help' for more information.\n" % message).encode()):
        fail("%s: %r" % (args, (status, err)))


# ---- Properties -------------------------------------------------------------------
def assembled(work, name, data, cpu):
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(data)
    status, _, err = run("-q", "-m", cpu, "-o", path + ".s19", "-l", path + ".lst", path)
    read = lambda p: open(p, "rb").read() if os.path.exists(p) else None
    listing = read(path + ".lst")
    # Diagnostics by file, line and text: a column may move with its field.
    lines = [re.sub(rb"^([^:]*):(\d+):\d+:", rb"\1:\2:", l).replace(name.encode(), b"SRC")
             for l in err.splitlines()]
    return (status, read(path + ".s19"), listing and re.sub(rb"[ \t]+", b"", listing), lines)


def scattered(data, rng):
    """Each run of blanks between two fields made 1 to 9 blanks or tabs."""
    out = []
    for line in data.split(b"\n"):
        if line.startswith(b"*") or b"'" in line or b'"' in line or line.endswith(b"\\"):
            out.append(line)
            continue
        out.append(re.sub(rb"(?<=\S)[ \t]+(?=\S)",
                          lambda m: bytes(rng.choice(b" \t") for _ in range(rng.randint(1, 9))), line))
    return b"\n".join(out)


def check(name, data, cpu, work):
    once = laid(data, "-m", cpu)
    if laid(once, "-m", cpu) != once:
        fail("%s (%s): laying out twice changes it" % (name, cpu))
    before = assembled(work, "before.asm", data, cpu)
    after = assembled(work, "after.asm", once, cpu)
    if before != after:
        fail("%s (%s): the laid-out source assembles otherwise:\n  %r\n  %r" % (name, cpu, before[3], after[3]))


sources = sorted(glob.glob(os.path.join(root, "tests/cases/*/*.asm")) + glob.glob(os.path.join(root, "examples/*/*.asm")))
rng = random.Random(6801)
with tempfile.TemporaryDirectory() as work:
    subprocess.run([sys.executable, os.path.join(root, "bench/gen.py"), os.path.join(work, "gen"), "--lines", "3000",
                    "--symbols", "300", "--fwd", "40"], check=True, capture_output=True)
    generated = [(os.path.join(work, "gen.asm"), open(os.path.join(work, "gen.asm"), "rb").read())]
    corpus = [(path, open(path, "rb").read()) for path in sources] + generated
    for cpu in ("68hc11", "hd6301"):
        for path, data in corpus:
            name = os.path.relpath(path, root)
            check(name, data, cpu, work)
            check(name + " scattered", scattered(data, rng), cpu, work)
if failures:
    print("%d check(s) failed" % failures)
    sys.exit(1)
print("asm6801 --format: all checks passed (%d sources, both CPUs)" % len(corpus))
