#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Random programs of asm6801's words against their hand expansion.

    language_random.py BINARY_DIR [COUNT [SEED]]

Each program nests conditionals (if/elseif/else, ifdef), includes, macro
calls (parameters by number and name, \\0, \\@ labels, a macro calling
another, mexit) and repts; the generator writes it twice: with the words,
in a main file and the files it includes, and expanded by hand, as the
language defines it, in one file. asm6801 must give for the first the bytes
that asm68hc11 or asm6301 give for the second, for both CPUs. Lines in the
branches not taken are junk that no assembler would take.
"""
import os
import random
import subprocess
import sys
import tempfile

PLAIN = ["nop", "inx", "ldaa #{n}", "staa ${n:02X}", "fcb {n},{m}", "fdb {w}", "ldx #{w}", "adda #{n}"]
OPS = {"=": lambda a, b: a == b, "<>": lambda a, b: a != b, "<": lambda a, b: a < b,
       "<=": lambda a, b: a <= b, ">": lambda a, b: a > b, ">=": lambda a, b: a >= b}


class Gen:
    def __init__(self, r, work):
        self.r = r
        self.work = work
        self.unique = 0      # the expansion numbers \@ stands for, as asm6801 counts them
        self.values = {}     # symbols defined so far, with their values
        self.files = 0
        self.macros = []     # (name, params, body maker)

    def plain(self):
        r = self.r
        t = r.choice(PLAIN)
        return "\t" + t.format(n=r.randrange(256), m=r.randrange(256), w=r.randrange(65536)).replace(" ", "\t", 1)

    def symbol(self, words, plain):
        name = "s%d" % len(self.values)
        value = self.r.randrange(65536)
        self.values[name] = value
        words.append("%s\tequ\t%d" % (name, value))
        plain.append("%s\tequ\t%d" % (name, value))

    def condition(self):
        r = self.r
        name = r.choice(sorted(self.values))
        op = r.choice(sorted(OPS))
        n = r.randrange(65536)
        return "%s%s%d" % (name, op, n), OPS[op](self.values[name], n)

    def block(self, depth, words, plain):
        for _ in range(self.r.randrange(1, 4)):
            self.statement(depth, words, plain)

    def statement(self, depth, words, plain):
        r = self.r
        kind = r.choice(["plain", "plain", "symbol"] + ["if", "ifdef", "include", "call", "rept"] * (depth < 3))
        if kind == "plain":
            line = self.plain()
            words.append(line)
            plain.append(line)
        elif kind == "symbol":
            self.symbol(words, plain)
        elif kind == "if":
            self.conditional(depth, words, plain)
        elif kind == "ifdef":
            name = r.choice(sorted(self.values) + ["undefined"])
            want = r.random() < 0.5
            words.append("\t%s\t%s" % ("ifdef" if want else "ifndef", name))
            self.branch((name in self.values) == want, depth, words, plain)
            words.append("\tendif")
        elif kind == "include":
            self.files += 1
            name = "inc%d.inc" % self.files
            inner = []
            self.block(depth + 1, inner, plain)
            with open(os.path.join(self.work, name), "w") as f:
                f.write("\n".join(inner) + "\n")
            words.append('\tinclude\t"%s"' % name)
        elif kind == "call" and self.macros:
            self.call(r.choice(self.macros), words, plain)
        elif kind == "rept":
            count = r.randrange(1, 4)
            body = [self.plain() for _ in range(r.randrange(1, 3))]
            words.append("\trept\t%d" % count)
            words.extend(body)
            words.append("\tendr")
            self.unique += count
            for _ in range(count):
                plain.extend(body)

    def branch(self, taken, depth, words, plain):
        if taken:
            self.block(depth + 1, words, plain)
        else:
            words.append("\tbogus\t" + self.r.choice(["x", "'", "\\1", ")("]))
            # symbols defined in a branch not taken stay undefined, and its
            # calls expand nothing
            saved = dict(self.values), self.unique
            self.block(depth + 1, words, [])
            self.values, self.unique = saved

    def conditional(self, depth, words, plain):
        text, value = self.condition()
        words.append("\tif\t" + text)
        taken = value
        self.branch(value, depth, words, plain)
        for _ in range(self.r.randrange(0, 3)):
            text, value = self.condition()
            words.append("\telseif\t" + text)
            self.branch(value and not taken, depth, words, plain)
            taken = taken or value
        if self.r.random() < 0.5:
            words.append("\telse")
            self.branch(not taken, depth, words, plain)
        words.append("\tendif")

    def define_macros(self, words):
        # m0 a,b: an \@ label and a branch back to it, \0 and both names.
        words += ["m0\tmacro\ta,b", "m0l\\@\tldaa\t#\\a", "\tfcb\t\\0,\\b", "\tbne\tm0l\\@", "\tendm"]

        def m0(args, plain):
            u = self.unique
            plain += ["m0l%d\tldaa\t#%s" % (u, args[0]), "\tfcb\t%d,%s" % (len(args), args[1]),
                      "\tbne\tm0l%d" % u]
        # m1: leaves early when its one argument is 0, else calls m0.
        words += ["m1\tmacro", "\tif\t\\1=0", "\tmexit", "\tendif", "\tfdb\t\\1", "\tm0\t\\1,\\1", "\tendm"]

        def m1(args, plain):
            if int(args[0]) == 0:
                return
            plain.append("\tfdb\t%s" % args[0])
            self.unique += 1
            m0([args[0], args[0]], plain)
        self.macros = [("m0", 2, m0), ("m1", 1, m1)]

    def call(self, macro, words, plain):
        name, count, expand = macro
        args = [str(self.r.randrange(4)) for _ in range(count)]
        words.append("\t%s\t%s" % (name, ",".join(args)))
        self.unique += 1
        expand(args, plain)

    def program(self):
        words, plain = [], []
        self.define_macros(words)
        org = "\torg\t$%04X" % self.r.randrange(0x100, 0xE000)
        words.append(org)
        plain.append(org)
        self.symbol(words, plain)
        for _ in range(self.r.randrange(10, 30)):
            self.statement(0, words, plain)
        return words, plain


def run(cmd, cwd):
    return subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def main():
    bindir = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 150
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    failures = 0
    for i in range(count):
        for cpu, bare in (("68hc11", "asm68hc11"), ("hd6301", "asm6301")):
            with tempfile.TemporaryDirectory() as work:
                g = Gen(random.Random(seed * 100000 + i), work)
                words, plain = g.program()
                for name, lines in (("words.asm", words), ("plain.asm", plain)):
                    with open(os.path.join(work, name), "w") as f:
                        f.write("\n".join(lines) + "\n")
                ours = run([os.path.join(bindir, "asm6801"), "-m", cpu, "-o", "words.s19", "words.asm"], work)
                theirs = run([os.path.join(bindir, bare), "plain.asm"], work)
                got = open(os.path.join(work, "words.s19")).read() if ours.returncode == 0 else None
                want = open(os.path.join(work, "m.out")).read() if theirs.returncode == 0 else None
                if ours.returncode != 0 or theirs.returncode != 0 or got != want:
                    failures += 1
                    print("FAIL: program %d (seed %d, %s): asm6801 status %d, %s status %d"
                          % (i, seed, cpu, ours.returncode, bare, theirs.returncode))
                    print(ours.stderr[:2000])
                    if failures > 3:
                        return 1
    print("%d random programs, both CPUs: %d failures" % (count, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
