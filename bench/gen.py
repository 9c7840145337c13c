#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generate benchmark workloads for asm68hc11 and its peers.

One run writes the same program three times, once for each assembler:

  PREFIX.asm       asm68hc11 source (Motorola style, listing on)
  PREFIX_nol.asm   the same with "opt nol" as its first line
  PREFIX.s         GNU as (m68hc11-as) source: one section per segment
  PREFIX.dasm      dasm source (processor 68hc11)
  PREFIX.ld        linker script for the byte check: every section at its
                   run address, loaded at (segment + 1) * 64 KiB + address
                   so that overlapping segments stay apart
  PREFIX_flat.ld   with --no-overlap only: every section loaded where it runs
  PREFIX.segs      manifest: one line per segment, "index base length"
  PREFIX.syms      every symbol defined, "name value line" (value in hex,
                   line of PREFIX.asm), in the order of definition

The program is a typical mix: a register block and direct-page variables
equated at the top, then modules (segments, each opened by org) made of
subroutines with comment headers, loops with backward branches, a few
forward branches, jsr to subroutines of earlier modules, every addressing
mode of the 68HC11, and data tables (fcb, fdb, fcc, zmb, fill).

The generator lays the code out itself, byte by byte, so that every branch
is in range, every segment ends before the address space wraps, and each
operand takes the same form in all three dialects:
  - direct operands are only direct-page variables equated before use
    (GNU as gets them with the "*" prefix, which it needs for direct);
  - extended operands are only labels and registers at 0x0100 or above;
  - forward references are few (--fwd, under the 499 per run that
    asm68hc11 records); everything else refers backward.
Expressions use one operator at most, so left-to-right evaluation and the
peers' precedence agree.
"""

import argparse
import os
import random
import sys

CODE_LO = 0x0100          # code never goes below: page 0 holds the variables
CODE_HI = 0xFE00          # a segment is closed before it passes this address
MAX_FWD = 499             # forward references asm68hc11 records in one run

VERBS = ["get", "put", "set", "clr", "init", "read", "send", "wait", "calc",
         "conv", "chk", "upd", "load", "save", "scan", "copy", "fill", "move",
         "test", "show", "add", "sub", "mul", "div", "cmp", "find", "sort",
         "push", "pop", "poll", "tx", "rx", "isr", "fmt", "parse", "dump"]
NOUNS = ["uart", "adc", "tmr", "buf", "ptr", "cnt", "key", "lcd", "crc",
         "msg", "tab", "sum", "byte", "word", "line", "char", "hex", "dec",
         "spi", "sci", "port", "led", "pwm", "clk", "sec", "min", "hr", "ram",
         "eep", "cmd", "arg", "len", "idx", "flag", "mode", "stat", "err"]
LOCALS = ["lp", "loop", "next", "nxt", "again", "skip", "done", "wt", "cont",
          "ok", "bad", "chk", "more", "rep", "l", "go", "out", "ret"]
DATAS = ["tbl", "msg", "str", "vec", "jt", "txt", "dat", "ctab", "ptab", "lut"]
WORDS = ("the quick brown fox jumps over lazy dog ready error value count "
         "timer serial port data buffer input output reset start stop check "
         "sum overflow underflow ok fail press any key to continue version "
         "system monitor memory address range bad command line").split()

# 68HC11 register block, as a real program equates it
REGS = [("PORTA", 0x1000), ("PIOC", 0x1002), ("PORTC", 0x1003),
        ("PORTB", 0x1004), ("PORTCL", 0x1005), ("DDRC", 0x1007),
        ("PORTD", 0x1008), ("DDRD", 0x1009), ("PORTE", 0x100A),
        ("CFORC", 0x100B), ("OC1M", 0x100C), ("OC1D", 0x100D),
        ("TCNT", 0x100E), ("TIC1", 0x1010), ("TIC2", 0x1012),
        ("TIC3", 0x1014), ("TOC1", 0x1016), ("TOC2", 0x1018),
        ("TOC3", 0x101A), ("TOC4", 0x101C), ("TOC5", 0x101E),
        ("TCTL1", 0x1020), ("TCTL2", 0x1021), ("TMSK1", 0x1022),
        ("TFLG1", 0x1023), ("TMSK2", 0x1024), ("TFLG2", 0x1025),
        ("PACTL", 0x1026), ("PACNT", 0x1027), ("SPCR", 0x1028),
        ("SPSR", 0x1029), ("SPDR", 0x102A), ("BAUD", 0x102B),
        ("SCCR1", 0x102C), ("SCCR2", 0x102D), ("SCSR", 0x102E),
        ("SCDR", 0x102F), ("ADCTL", 0x1030), ("ADR1", 0x1031),
        ("ADR2", 0x1032), ("ADR3", 0x1033), ("ADR4", 0x1034),
        ("OPTION", 0x1039), ("COPRST", 0x103A), ("PPROG", 0x103B),
        ("HPRIO", 0x103C), ("INIT", 0x103D), ("CONFIG", 0x103F)]

# Instruction groups: (mnemonic, size) per addressing mode.
INH = [("aba", 1), ("abx", 1), ("asla", 1), ("aslb", 1), ("asld", 1),
       ("asra", 1), ("asrb", 1), ("cba", 1), ("clc", 1), ("cli", 1),
       ("clra", 1), ("clrb", 1), ("coma", 1), ("comb", 1), ("daa", 1),
       ("deca", 1), ("decb", 1), ("des", 1), ("dex", 1), ("inca", 1),
       ("incb", 1), ("ins", 1), ("inx", 1), ("lsra", 1), ("lsrb", 1),
       ("lsrd", 1), ("mul", 1), ("nega", 1), ("negb", 1), ("nop", 1),
       ("psha", 1), ("pshb", 1), ("pshx", 1), ("pula", 1), ("pulb", 1),
       ("pulx", 1), ("rola", 1), ("rolb", 1), ("rora", 1), ("rorb", 1),
       ("sba", 1), ("sec", 1), ("sei", 1), ("tab", 1), ("tap", 1),
       ("tba", 1), ("tpa", 1), ("tsta", 1), ("tstb", 1), ("tsx", 1),
       ("txs", 1), ("xgdx", 1), ("idiv", 1), ("fdiv", 1), ("lsld", 1),
       ("lsla", 1), ("lslb", 1), ("sev", 1), ("clv", 1)]
INH2 = [("aby", 2), ("dey", 2), ("iny", 2), ("pshy", 2), ("puly", 2),
        ("tsy", 2), ("tys", 2), ("xgdy", 2)]
ACC8 = ["ldaa", "ldab", "adda", "addb", "suba", "subb", "cmpa", "cmpb",
        "anda", "andb", "oraa", "orab", "eora", "eorb", "bita", "bitb",
        "adca", "adcb", "sbca", "sbcb"]
STO8 = ["staa", "stab"]
# 16-bit: mnemonic -> (immediate, direct, X-indexed, Y-indexed, extended);
# None where the form does not exist
W16 = {"ldd": (3, 2, 2, 3, 3), "std": (None, 2, 2, 3, 3),
       "addd": (3, 2, 2, 3, 3), "subd": (3, 2, 2, 3, 3),
       "ldx": (3, 2, 2, 3, 3), "stx": (None, 2, 2, 3, 3),
       "cpx": (3, 2, 2, 3, 3), "lds": (3, 2, 2, 3, 3),
       "sts": (None, 2, 2, 3, 3), "ldy": (4, 3, 3, 3, 4),
       "sty": (None, 3, 3, 3, 4), "cpy": (4, 3, 3, 3, 4),
       "cpd": (4, 3, 3, 3, 4)}
MEMONLY = ["inc", "dec", "clr", "tst", "com", "neg", "asl", "asr", "lsr",
           "rol", "ror", "lsl"]
BRANCHES = ["bne", "beq", "bne", "beq", "bcc", "bcs", "bpl", "bmi", "bge",
            "blt", "bgt", "ble", "bhi", "bls", "bra", "bra", "bvc", "bvs",
            "bhs", "blo", "brn"]


# The HD6301 variant keeps to the 6801 instruction set that the 68HC11 shares
# with it byte for byte (no Y register, no prebytes, no 68HC11 bit
# instructions; xgdx and slp are left out because the 68HC11 encodes them
# differently or not at all), so m68hc11-as and dasm can assemble it too.
INH_6301 = {m for m, _ in INH} - {"idiv", "fdiv", "xgdx"}
W16_6301 = {"ldd", "std", "addd", "subd", "ldx", "stx", "cpx", "lds", "sts"}


class Seg:
    def __init__(self, index, base):
        self.index = index
        self.base = base
        self.length = 0


class Gen:
    """Lays the program out and writes it in the three dialects at once."""

    def __init__(self, args):
        self.a = args
        self.r = random.Random(args.seed)
        self.out = {"ours": [], "gnu": [], "dasm": []}
        self.lines = 0                 # lines of the asm68hc11 source
        self.symbols = 0
        self.names = set()
        self.defined = []              # (name, value) in order of definition
        self.counter = 0
        self.fwd_used = 0
        self.fwd_kinds = {"branch": 0, "jsr": 0, "addr": 0}
        self.pc = CODE_LO
        self.segs = []
        self.seg = None
        self.bank_end = CODE_LO
        self.dvars = []                # (name, value) on the direct page
        self.consts = []               # 8-bit constants
        self.regs = []
        self.subs = []                 # (name, addr) of every subroutine
        self.datas = []                # (name, addr) of data labels
        self.near = []                 # (name, addr) labels of this segment
        self.pending = []              # [name, deadline] forward branch targets
        self.next_sub = None           # name promised to a forward jsr
        self.next_data = None          # name promised to a forward ldx #
        self.nbytes = 0
        self.hc11 = args.cpu == "68hc11"
        self.inh = INH if self.hc11 else [e for e in INH if e[0] in INH_6301]
        self.w16 = list(W16) if self.hc11 else [m for m in W16 if m in W16_6301]

    # ----- names and pacing -------------------------------------------

    def newname(self, kind):
        r = self.r
        while True:
            self.counter += 1
            n = self.counter
            if kind == "sub":
                s = r.choice(VERBS) + r.choice(NOUNS) + str(n)
            elif kind == "loc":
                s = r.choice(LOCALS) + str(n)
            elif kind == "data":
                s = r.choice(DATAS) + r.choice(["", "_"]) + str(n)
            elif kind == "var":
                s = r.choice(NOUNS) + r.choice(["", "_", "lo", "hi"]) + str(n)
            else:
                s = "K_" + r.choice(NOUNS) + str(n)
            if len(s) <= 15 and s not in self.names:
                break
        self.names.add(s)
        return s

    def define(self, name, addr, near=True):
        self.symbols += 1
        self.defined.append((name, addr))
        if near:
            self.near.append((name, addr))
            if len(self.near) > 64:
                del self.near[:32]

    def behind(self):
        """True while the program has fewer symbols than its share so far."""
        want = self.a.symbols * (self.lines + 1) / self.a.lines
        return self.symbols < want

    def fwd_allowed(self):
        want = self.a.fwd * (self.lines + 1) / self.a.lines
        return self.fwd_used < want and self.fwd_used < self.a.fwd

    # ----- rendering --------------------------------------------------

    @staticmethod
    def num(v, base, d):
        if base == "hex":
            w = 4 if v > 0xFF else 2
            return ("0x%0*X" if d == "gnu" else "$%0*X") % (w, v)
        if base == "bin":
            return ("0b" if d == "gnu" else "%") + format(v, "08b")
        return str(v)

    def expr(self, e, d):
        out = []
        for t in e:
            if isinstance(t, str):
                out.append(t)
            elif t[0] == "s":
                out.append(t[1])
            else:
                out.append(self.num(t[1], t[2], d))
        return "".join(out)

    def operand(self, op, d):
        k = op[0]
        if k == "none":
            return ""
        if k == "imm":
            return "#" + self.expr(op[1], d)
        if k == "dir":
            return ("*" if d == "gnu" else "") + self.expr(op[1], d)
        if k == "ext":
            return self.expr(op[1], d)
        if k == "idx":
            return self.expr(op[1], d) + "," + op[2]
        if k == "rel":
            return op[1]
        if k in ("bit", "brbit"):
            mem = self.operand(op[1], d)
            mask = "#" + self.num(op[2], "hex", d)
            sep = "," if d == "dasm" else " "
            s = mem + sep + mask
            if k == "brbit":
                s += sep + op[3]
            return s
        raise ValueError(k)

    def emit_line(self, label, mnem, op, comment, size):
        o, g, m = self.out["ours"], self.out["gnu"], self.out["dasm"]
        upper = self.r.random() < 0.08
        mn = mnem.upper() if upper else mnem
        a = self.operand(op, "ours")
        b = self.operand(op, "gnu")
        c = self.operand(op, "dasm")
        tail = ("\t; " + comment) if comment else ""
        lab = label or ""
        o.append(lab + "\t" + mn + ("\t" + a if a else "") + tail)
        g.append((lab + ":" if lab else "") + "\t" + mn + ("\t" + b if b else "") + tail)
        m.append(lab + "\t" + mn + ("\t" + c if c else "") + tail)
        self.advance(size)

    def emit_data(self, label, kind, items, comment, size):
        o, g, m = self.out["ours"], self.out["gnu"], self.out["dasm"]
        lab = label or ""
        tail = ("\t; " + comment) if comment else ""
        if kind == "fcb":
            o.append(lab + "\tfcb\t" + ",".join(self.expr(e, "ours") for e in items) + tail)
            g.append((lab + ":" if lab else "") + "\t.byte\t" + ",".join(self.expr(e, "gnu") for e in items) + tail)
            m.append(lab + "\tdc.b\t" + ",".join(self.expr(e, "dasm") for e in items) + tail)
        elif kind == "fdb":
            o.append(lab + "\tfdb\t" + ",".join(self.expr(e, "ours") for e in items) + tail)
            g.append((lab + ":" if lab else "") + "\t.word\t" + ",".join(self.expr(e, "gnu") for e in items) + tail)
            m.append(lab + "\tdc.w\t" + ",".join(self.expr(e, "dasm") for e in items) + tail)
        elif kind == "fcc":
            o.append(lab + "\tfcc\t/" + items + "/" + tail)
            g.append((lab + ":" if lab else "") + '\t.ascii\t"' + items + '"' + tail)
            m.append(lab + '\tdc.b\t"' + items + '"' + tail)
        elif kind == "zmb":
            o.append(lab + "\tzmb\t" + str(items) + tail)
            g.append((lab + ":" if lab else "") + "\t.skip\t" + str(items) + tail)
            m.append(lab + "\tds\t" + str(items) + tail)
        elif kind == "fill":
            v, n = items
            o.append(lab + "\tfill\t" + self.num(v, "hex", "ours") + "," + str(n) + tail)
            g.append((lab + ":" if lab else "") + "\t.fill\t%d,1,%s" % (n, self.num(v, "hex", "gnu")) + tail)
            m.append(lab + "\tds\t%d,%s" % (n, self.num(v, "hex", "dasm")) + tail)
        self.advance(size)

    def emit_label(self, label):
        self.out["ours"].append(label)
        self.out["gnu"].append(label + ":")
        self.out["dasm"].append(label)
        self.lines += 1

    def emit_equ(self, name, value, base, comment=None):
        tail = ("\t; " + comment) if comment else ""
        self.out["ours"].append(name + "\tequ\t" + self.num(value, base, "ours") + tail)
        self.out["gnu"].append(name + " = " + self.num(value, base, "gnu") + tail)
        self.out["dasm"].append(name + "\tequ\t" + self.num(value, base, "dasm") + tail)
        self.lines += 1
        self.symbols += 1
        self.defined.append((name, value))

    def emit_comment(self, text):
        self.out["ours"].append("* " + text)
        self.out["gnu"].append("* " + text)
        self.out["dasm"].append("; " + text)
        self.lines += 1

    def emit_blank(self):
        for v in self.out.values():
            v.append("")
        self.lines += 1

    def advance(self, size):
        self.pc += size
        self.seg.length += size
        self.nbytes += size
        self.lines += 1

    # ----- layout -----------------------------------------------------

    def text(self, lo, hi):
        return " ".join(self.r.choice(WORDS) for _ in range(self.r.randint(lo, hi)))

    def open_segment(self, est):
        """Start a module at a fresh origin; wrap to the bottom when full."""
        r = self.r
        base = (self.bank_end + 0xFF) & ~0xFF
        base += 0x100 * r.randint(0, 3)
        if base + est > CODE_HI:
            if self.a.no_overlap:
                sys.exit("gen.py: the program does not fit in 64 KiB; "
                         "use fewer lines or drop --no-overlap")
            base = CODE_LO + 0x100 * r.randint(0, 3)
        self.seg = Seg(len(self.segs), base)
        self.segs.append(self.seg)
        self.pc = base
        self.near = []
        idx = self.seg.index
        self.emit_blank()
        self.emit_comment("-" * 60)
        self.emit_comment("module %d: %s" % (idx, self.text(3, 7)))
        self.emit_comment("-" * 60)
        self.out["ours"].append("\torg\t" + self.num(base, "hex", "ours"))
        self.out["gnu"].append('\t.section .s%04d,"ax"' % idx)
        self.out["dasm"].append("\torg\t" + self.num(base, "hex", "dasm"))
        self.lines += 1

    def close_segment(self):
        self.flush_pending()
        self.bank_end = self.pc

    def place_label(self, name):
        """A label on a line of its own, at the current address."""
        self.emit_label(name)
        self.define(name, self.pc)

    def flush_pending(self):
        """Every promised branch target is placed before the origin moves."""
        while self.pending:
            self.place_label(self.pending.pop(0)[0])

    def place_due(self, next_size):
        """Labels whose branches would go out of range after next_size bytes
        are placed now; returns one to put on the coming line, if any."""
        due = [p for p in self.pending if self.pc + next_size > p[1]]
        if not due:
            return None
        for p in due:
            self.pending.remove(p)
        for p in due[1:]:
            self.place_label(p[0])
        return due[0][0]

    def place_due_alone(self, next_size):
        """Like place_due, but every due label goes on a line of its own."""
        lab = self.place_due(next_size)
        if lab is not None:
            self.place_label(lab)

    def line_label(self, next_size):
        """Label for the coming instruction line: a due branch target, or a
        new local label while the program is short of symbols."""
        lab = self.place_due(next_size)
        if lab is None and self.pending and self.r.random() < 0.15:
            lab = self.pending.pop(0)[0]
        if lab is None and self.behind() and self.r.random() < 0.7:
            lab = self.newname("loc")
        if lab is not None:
            self.define(lab, self.pc)
        return lab

    def comment(self):
        if self.r.random() < self.a.tail_comments:
            return self.text(1, 5)
        return None

    # ----- operands ---------------------------------------------------

    def dvar(self):
        name, v = self.r.choice(self.dvars)
        if v < 0xFE and self.r.random() < 0.15:
            return [("s", name), "+", ("n", 1, "dec")]
        return [("s", name)]

    def extaddr(self):
        r = self.r
        x = r.random()
        if x < 0.35 and self.datas:
            name, _ = r.choice(self.datas[-200:])
            if r.random() < 0.4:
                return [("s", name), "+", ("n", r.randint(1, 9), "dec")]
            return [("s", name)]
        if x < 0.75:
            return [("s", r.choice(self.regs))]
        if x < 0.9 and self.near:
            return [("s", r.choice(self.near)[0])]
        return [("n", r.randint(0x1040, 0xFFF0), "hex")]

    def imm8(self):
        r = self.r
        x = r.random()
        if x < 0.3:
            return [("n", r.randint(0, 255), "hex")]
        if x < 0.55:
            return [("n", r.randint(0, 255), "dec")]
        if x < 0.65:
            return [("n", r.randint(0, 255), "bin")]
        if x < 0.9:
            return [("s", r.choice(self.consts)[0])]
        name, v = r.choice(self.consts)
        if v < 0xF0:
            return [("s", name), "+", ("n", r.randint(1, 15), "dec")]
        return [("s", name)]

    def imm16(self, mnem):
        r = self.r
        if mnem in ("ldx", "ldy") and r.random() < 0.6:
            if self.fwd_allowed() and r.random() < 0.1:
                if self.next_data is None:
                    self.next_data = self.newname("data")
                self.fwd_used += 1
                self.fwd_kinds["addr"] += 1
                return [("s", self.next_data)]
            pool = self.datas[-300:] or self.subs[-300:]
            if pool:
                return [("s", r.choice(pool)[0])]
        if r.random() < 0.3:
            return [("n", r.randint(0, 0xFFFF), "dec")]
        return [("n", r.randint(0, 0xFFFF), "hex")]

    def offset(self):
        r = self.r
        if r.random() < 0.35:
            return [("n", 0, "dec")]
        return [("n", r.randint(1, 40), "dec")]

    # ----- instructions -----------------------------------------------

    def instruction(self):
        """Choose one instruction line; returns (mnem, operand, size)."""
        r = self.r
        x = r.random()
        if not self.hc11:
            # no Y-indexed forms and no 68HC11 bit instructions: their share
            # goes to X-indexed and inherent lines
            if 0.66 <= x < 0.71:
                x -= 0.05
            elif 0.88 <= x < 0.92:
                x = 0.0
            elif 0.11 <= x < 0.13:
                x = 0.0
        if x < 0.11:
            m, s = r.choice(self.inh)
            return m, ("none",), s
        if x < 0.13:
            m, s = r.choice(INH2)
            return m, ("none",), s
        if x < 0.25:
            return r.choice(ACC8), ("imm", self.imm8()), 2
        if x < 0.30:
            pool = ["ldd", "ldx", "ldx", "ldy", "addd", "subd", "cpx", "cpd", "cpy", "lds"]
            m = r.choice([m for m in pool if m in self.w16])
            return m, ("imm", self.imm16(m)), W16[m][0]
        if x < 0.44:
            if r.random() < 0.65:
                return r.choice(ACC8 + STO8 * 3), ("dir", self.dvar()), 2
            m = r.choice(self.w16)
            return m, ("dir", self.dvar()), W16[m][1]
        if x < 0.54:
            if r.random() < 0.6:
                return r.choice(ACC8 + STO8 * 2), ("ext", self.extaddr()), 3
            if r.random() < 0.5:
                return r.choice(MEMONLY), ("ext", self.extaddr()), 3
            m = r.choice(self.w16)
            return m, ("ext", self.extaddr()), W16[m][4]
        if x < 0.66:
            if r.random() < 0.65:
                return r.choice(ACC8 + STO8 * 2), ("idx", self.offset(), "x"), 2
            if r.random() < 0.5:
                return r.choice(MEMONLY), ("idx", self.offset(), "x"), 2
            m = r.choice(self.w16)
            return m, ("idx", self.offset(), "x"), W16[m][2]
        if x < 0.71:
            if r.random() < 0.65:
                return r.choice(ACC8 + STO8), ("idx", self.offset(), "y"), 3
            if r.random() < 0.5:
                return r.choice(MEMONLY), ("idx", self.offset(), "y"), 3
            m = r.choice(self.w16)
            return m, ("idx", self.offset(), "y"), W16[m][3]
        if x < 0.80:
            return self.branch()
        if x < 0.88:
            return self.call()
        if x < 0.92:
            return self.bitop()
        if x < 0.93:
            if self.near and r.random() < 0.5:
                return "jmp", ("ext", [("s", r.choice(self.near)[0])]), 3
            return "jmp", ("idx", [("n", 0, "dec")], "x"), 2
        if x < 0.95:
            return r.choice(STO8), ("dir", self.dvar()), 2
        return r.choice(ACC8), ("dir", self.dvar()), 2

    def back_target(self, after):
        """A label of this module that a branch ending at pc + after reaches."""
        end = self.pc + after
        cands = [n for n, a in self.near[-24:] if -128 <= a - end <= 127]
        if not cands:
            return None
        if self.r.random() < 0.6:
            return cands[-1]
        return self.r.choice(cands)

    def fwd_target(self, after):
        """A label still to come, reachable from a branch ending at pc+after."""
        self.fwd_used += 1
        self.fwd_kinds["branch"] += 1
        for p in self.pending:
            if p[1] <= self.pc + after + 127 and self.r.random() < 0.3:
                return p[0]
        name = self.newname("loc")
        self.pending.append([name, self.pc + after + 127])
        return name

    def branch(self):
        m = self.r.choice(BRANCHES)
        if self.fwd_allowed() and self.r.random() < 0.5:
            return m, ("rel", self.fwd_target(2)), 2
        t = self.back_target(2)
        if t is None:
            if self.fwd_allowed():
                return m, ("rel", self.fwd_target(2)), 2
            return self.r.choice(ACC8), ("imm", self.imm8()), 2
        return m, ("rel", t), 2

    def call(self):
        r = self.r
        if self.fwd_allowed() and r.random() < 0.3:
            if self.next_sub is None:
                self.next_sub = self.newname("sub")
            self.fwd_used += 1
            self.fwd_kinds["jsr"] += 1
            return "jsr", ("ext", [("s", self.next_sub)]), 3
        if not self.subs or r.random() < 0.04:
            return "jsr", ("idx", [("n", r.choice([0, 0, 2, 4]), "dec")], "x"), 2
        if r.random() < 0.5:
            name = r.choice(self.subs[-40:])[0]      # a neighbour
        else:
            name = r.choice(self.subs)[0]            # a far one
        # bsr when the target happens to be close
        for n, a in self.near[-8:]:
            if n == name and -128 <= a - (self.pc + 2) <= 127:
                return "bsr", ("rel", name), 2
        return "jsr", ("ext", [("s", name)]), 3

    def bitop(self):
        r = self.r
        mask = r.choice([0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
                         0x03, 0x0F, 0xF0, 0xC0])
        x = r.random()
        if x < 0.5:
            mem, size = ("dir", [("s", r.choice(self.dvars)[0])]), 3
        elif x < 0.85:
            mem, size = ("idx", self.offset(), "x"), 3
        else:
            mem, size = ("idx", self.offset(), "y"), 4
        if r.random() < 0.55:
            return r.choice(["bset", "bclr"]), ("bit", mem, mask), size
        size += 1
        m = r.choice(["brset", "brclr"])
        if self.fwd_allowed() and r.random() < 0.4:
            return m, ("brbit", mem, mask, self.fwd_target(size)), size
        t = self.back_target(size)
        if t is None:
            return r.choice(["bset", "bclr"]), ("bit", mem, mask), size - 1
        return m, ("brbit", mem, mask, t), size

    # ----- structure --------------------------------------------------

    def subroutine(self, body):
        r = self.r
        if r.random() < 0.7:
            self.emit_blank()
        if r.random() < 0.8:
            self.emit_comment("-" * 40)
            for _ in range(r.randint(1, 3)):
                self.emit_comment(self.text(3, 9))
        name = self.next_sub or self.newname("sub")
        self.next_sub = None
        self.place_due_alone(5)
        self.define(name, self.pc)
        self.subs.append((name, self.pc))
        first = True
        for _ in range(body):
            if self.lines >= self.a.lines or self.pc > CODE_HI - 64:
                break
            y = r.random()
            if y < self.a.comment_lines and not first:
                self.emit_comment(self.text(2, 8))
                continue
            if y < self.a.comment_lines + 0.03 and not first:
                self.emit_blank()
                continue
            # the label is settled before the instruction, so that a branch
            # never lands on the label it has just promised
            lab = name if first else self.line_label(5)
            m, op, size = self.instruction()
            self.emit_line(lab, m, op, self.comment(), size)
            first = False
        if first:
            self.emit_line(name, "rts", ("none",), None, 1)
            return
        lab = self.line_label(5)
        self.emit_line(lab, "rts", ("none",), self.comment() if r.random() < 0.5 else None, 1)

    def data_block(self):
        r = self.r
        self.emit_blank()
        name = self.next_data or self.newname("data")
        self.next_data = None
        self.place_due_alone(16)
        first = True
        for _ in range(r.randint(1, 6)):
            lab = name if first else None
            if not first and self.behind() and r.random() < 0.5:
                lab = self.newname("data")
            self.place_due_alone(48)
            if lab is not None:
                self.define(lab, self.pc)
                self.datas.append((lab, self.pc))
            x = r.random()
            if x < 0.4:
                items = []
                for _ in range(r.randint(2, 12)):
                    y = r.random()
                    if y < 0.5:
                        items.append([("n", r.randint(0, 255), "hex")])
                    elif y < 0.8:
                        items.append([("n", r.randint(0, 255), "dec")])
                    else:
                        items.append([("s", r.choice(self.consts)[0])])
                self.emit_data(lab, "fcb", items, self.comment(), len(items))
            elif x < 0.65:
                items = []
                for _ in range(r.randint(1, 8)):
                    if self.subs and r.random() < 0.6:
                        items.append([("s", r.choice(self.subs[-100:])[0])])
                    elif self.datas and r.random() < 0.5:
                        items.append([("s", r.choice(self.datas[-50:])[0]), "+",
                                      ("n", r.randint(1, 8), "dec")])
                    else:
                        items.append([("n", r.randint(0, 0xFFFF), "hex")])
                self.emit_data(lab, "fdb", items, self.comment(), 2 * len(items))
            elif x < 0.93:
                t = self.text(1, 6)[:40]
                self.emit_data(lab, "fcc", t, self.comment(), len(t))
            elif x < 0.97:
                n = r.randint(1, 16)
                self.emit_data(lab, "zmb", n, None, n)
            else:
                n = r.randint(1, 16)
                self.emit_data(lab, "fill", (r.choice([0xFF, 0x00, 0xAA, 0x55]), n), None, n)
            first = False

    def header(self):
        a, r = self.a, self.r
        if a.title:
            self.emit_comment(a.title)
        self.emit_comment("generated by bench/gen.py: %d lines, %d symbols, seed %d"
                          % (a.lines, a.symbols, a.seed))
        self.emit_blank()
        self.emit_comment("I/O registers" if not self.hc11 else "68HC11 register block")
        for name, v in REGS:
            self.emit_equ(name, v, "hex")
            self.regs.append(name)
        self.emit_blank()
        self.emit_comment("direct-page variables")
        nvar = max(16, min(200, a.symbols // 60))
        step = max(1, 0xF8 // nvar)
        for i in range(nvar):
            v = min(i * step, 0xFF)
            n = self.newname("var")
            self.emit_equ(n, v, "hex", self.text(1, 3) if r.random() < 0.3 else None)
            self.dvars.append((n, v))
        self.emit_blank()
        self.emit_comment("constants")
        for _ in range(max(16, min(200, a.symbols // 70))):
            n = self.newname("const")
            v = r.randint(0, 255)
            self.emit_equ(n, v, r.choice(["hex", "dec"]))
            self.consts.append((n, v))

    def run(self):
        a, r = self.a, self.r
        self.header()
        # subroutine length and data frequency follow the symbol density, so
        # that structural labels (subroutines, tables) never exceed the target
        density = a.symbols / a.lines
        body_mean = max(14, min(90, int(1.6 / max(density, 1e-6))))
        while self.lines < a.lines:
            seglines = r.randint(1500, 4000)
            self.open_segment(min(0xF000, int(seglines * 3.2)))
            start = self.lines
            while (self.lines - start < seglines and self.lines < a.lines
                   and self.pc < CODE_HI - 256):
                if r.random() < 0.2:
                    self.data_block()
                else:
                    self.subroutine(r.randint(body_mean // 2, body_mean * 3 // 2))
            if self.lines >= a.lines:
                break
            self.close_segment()
        # whatever was promised to a forward reference is delivered at the end
        self.flush_pending()
        if self.next_sub:
            self.define(self.next_sub, self.pc)
            self.emit_line(self.next_sub, "rts", ("none",), None, 1)
        if self.next_data:
            self.define(self.next_data, self.pc)
            self.emit_data(self.next_data, "fcb", [[("n", 0, "dec")]], None, 1)
        if self.fwd_used > MAX_FWD:
            sys.exit("gen.py: %d forward references, more than asm68hc11's %d"
                     % (self.fwd_used, MAX_FWD))

    # ----- files ------------------------------------------------------

    def write(self, prefix):
        def put(path, lines):
            with open(path, "w") as f:
                f.write("\n".join(lines))
                f.write("\n")
        put(prefix + ".asm", self.out["ours"])
        put(prefix + "_nol.asm", ["\topt\tnol"] + self.out["ours"])
        put(prefix + ".s", self.out["gnu"])
        put(prefix + ".dasm", ["\tprocessor " + ("68hc11" if self.hc11 else "6803")]
            + self.out["dasm"])
        ld = ["SECTIONS {"]
        for s in self.segs:
            ld.append("  .s%04d 0x%04X : AT(0x%08X) { *(.s%04d) }"
                      % (s.index, s.base, ((s.index + 1) << 16) | s.base, s.index))
        ld.append("}")
        put(prefix + ".ld", ld)
        if self.a.no_overlap:
            put(prefix + "_flat.ld", ["SECTIONS {"] +
                ["  .s%04d 0x%04X : { *(.s%04d) }" % (s.index, s.base, s.index)
                 for s in self.segs] + ["}"])
        segs = ["# index base length"] + ["%d 0x%04X %d" % (s.index, s.base, s.length)
                                           for s in self.segs if s.length]
        put(prefix + ".segs", segs)
        # a symbol's line is where its label was written, at the start of a line
        where = {}
        for n, text in enumerate(self.out["ours"], 1):
            if text[:1] not in ("", "\t", "*"):
                where[text.split("\t", 1)[0]] = n
        put(prefix + ".syms", ["%s %04X %d" % (name, value, where[name])
                               for name, value in self.defined])
        self.write_modular(prefix, put)

    # The same program as asm6801's larger programs are written: modules
    # included by one file, and every loop closed by a macro call, whose
    # expansion is the branch the plain form writes.
    def write_modular(self, prefix, put, modules=20):
        branches = set(BRANCHES)
        seen = set()
        body = []
        for text in self.out["ours"]:
            parts = text.split("\t")
            if (text.startswith("\t") and len(parts) >= 3 and parts[1] in branches
                    and parts[2] in seen):
                rest = "\t".join(parts[3:])
                text = "\tback\t%s,%s" % (parts[1], parts[2]) + ("\t" + rest if rest else "")
            if text[:1] not in ("", "\t", "*"):
                seen.add(parts[0].rstrip(":"))
            body.append(text)
        main = ["* the modules of " + os.path.basename(prefix) + ".asm, loops closed by back",
                "back\tmacro\tbranch,to", "\t\\branch\t\\to", "\tendm"]
        size = -(-len(body) // modules)
        start = 0
        for k in range(modules):
            end = min(len(body), start + size)
            # a continued statement stays in one module
            while 0 < end < len(body) and body[end - 1].endswith("\\"):
                end += 1
            name = "%s_mod%02d.inc" % (os.path.basename(prefix), k)
            put(os.path.join(os.path.dirname(prefix), name), body[start:end])
            main.append('\tinclude\t"%s"' % name)
            start = end
        put(prefix + "_mod.asm", main)

    def stats(self):
        chains = [0] * 100
        for n in self.names:
            chains[sum(n.encode()) % 100] += 1
        for n, _ in REGS:
            chains[sum(n.encode()) % 100] += 1
        used = [c for c in chains if c]
        return ("%d lines, %d symbols, %d forward references "
                "(%d branch, %d jsr, %d address), %d segments, %d bytes; "
                "hash chains: %d used, longest %d, mean %.1f"
                % (self.lines, self.symbols, self.fwd_used,
                   self.fwd_kinds["branch"], self.fwd_kinds["jsr"],
                   self.fwd_kinds["addr"], len(self.segs), self.nbytes,
                   len(used), max(chains), sum(chains) / 100))


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("prefix", help="output path without extension")
    p.add_argument("--lines", type=int, default=200000,
                   help="lines of the asm68hc11 source (default 200000)")
    p.add_argument("--symbols", type=int, default=14000,
                   help="symbols defined, labels and equates (default 14000)")
    p.add_argument("--fwd", type=int, default=400,
                   help="forward references in total (default 400, at most %d)" % MAX_FWD)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--no-overlap", action="store_true",
                   help="keep every segment at its own addresses (small programs only)")
    p.add_argument("--tail-comments", type=float, default=0.35,
                   help="share of instruction lines with a trailing comment")
    p.add_argument("--comment-lines", type=float, default=0.10,
                   help="share of comment lines inside subroutines")
    p.add_argument("--title", default="", help="first comment line")
    p.add_argument("--cpu", choices=["68hc11", "6301"], default="68hc11",
                   help="6301: the 6801 subset for asm6301 (default 68hc11)")
    a = p.parse_args()
    if a.fwd > MAX_FWD:
        p.error("--fwd must stay at or below %d" % MAX_FWD)
    if a.lines < 1000:
        p.error("--lines must be at least 1000")
    g = Gen(a)
    g.run()
    g.write(a.prefix)
    print("%s: %s" % (a.prefix, g.stats()))


if __name__ == "__main__":
    main()
