#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Print the benchmark table from what bench/run.sh collected.

  report.py BENCH_DIR

Reads BENCH_DIR/results: one hyperfine JSON per workload, mem.tsv,
cg.tsv and profile.ours.txt; and BENCH_DIR/NAME.info for the workloads.
"""

import json
import os
import re
import sys

NAMES = {
    "floor": "floor: cat src src listing",
    "ours": "asm68hc11 (listing)",
    "ours-nol": "asm68hc11 (opt nol)",
    "gnu-al": "m68hc11-as -al",
    "gnu": "m68hc11-as",
    "dasm-l": "dasm -l",
    "dasm": "dasm",
}
PEERS_L = ("gnu-al", "dasm-l")     # peers with their listing on
PEERS_N = ("gnu", "dasm")          # peers with their listing off


def load(d, w):
    p = os.path.join(d, "results", w + ".json")
    if not os.path.exists(p):
        return None
    res = json.load(open(p))["results"]
    return {r["command"]: r for r in res}


def info(d, w):
    try:
        s = open(os.path.join(d, w + ".info")).read()
    except OSError:
        return ""
    m = re.search(r"(\d+) lines, (\d+) symbols, (\d+) forward", s)
    size = os.path.getsize(os.path.join(d, w + ".asm"))
    return "%s lines, %s symbols, %s forward references, %.1f MB" % (
        m.group(1), m.group(2), m.group(3), size / 1e6) if m else s.strip()


def ms(r):
    return r["median"] * 1000


def table(d, w, out, prog="asm68hc11"):
    t = load(d, w)
    if t is None:
        return None
    out.append("")
    out.append("%s: %s%s" % (w, info(d, w), ", " + prog if prog != "asm68hc11" else ""))
    out.append("  %-28s %10s %9s %14s %14s" % ("", "median ms", "+/- ms",
                                                "listing/this", "nol/this"))
    ours, nol = ms(t["ours"]), ms(t["ours-nol"])
    for k in NAMES:
        if k not in t:
            continue
        v = ms(t[k])
        a = "" if k in ("ours",) else "%.2f" % (ours / v)
        b = "" if k in ("ours-nol",) else "%.2f" % (nol / v)
        out.append("  %-28s %10.2f %9.2f %14s %14s" % (NAMES[k].replace("asm68hc11", prog), v,
                                                        t[k]["stddev"] * 1000, a, b))
    return t


def verdict(ok):
    return "meets" if ok else "MISSES"


def main():
    d = sys.argv[1]
    out = ["asm68hc11 benchmark (hyperfine medians; ratios are asm68hc11 time / the row's time,",
           "below 1 means asm68hc11 is faster)"]
    main_t = table(d, "w200k", out)
    table(d, "sym50k", out)
    h = table(d, "h200k", out, "asm6301")

    goals = []
    if main_t:
        t = main_t
        ours, nol, floor = ms(t["ours"]), ms(t["ours-nol"]), ms(t["floor"])
        peers_l = [k for k in PEERS_L if k in t]
        peers_n = [k for k in PEERS_N if k in t]
        fl = min(peers_l, key=lambda k: ms(t[k]))
        fn = min(peers_n, key=lambda k: ms(t[k]))
        goals.append(("listing on vs fastest peer with listing (%s): %.1fx faster" %
                      (NAMES[fl], ms(t[fl]) / ours), "at least 3x", ms(t[fl]) / ours >= 3))
        goals.append(("listing on vs fastest peer without listing (%s): %.2fx faster" %
                      (NAMES[fn], ms(t[fn]) / ours), "at least 1x", ms(t[fn]) / ours >= 1))
        goals.append(("opt nol vs fastest peer without listing (%s): %.1fx faster" %
                      (NAMES[fn], ms(t[fn]) / nol), "at least 3x", ms(t[fn]) / nol >= 3))
        goals.append(("listing on vs floor: %.2fx the floor" % (ours / floor),
                      "at most 3x", ours / floor <= 3))
        goals.append(("opt nol vs floor: %.2fx the floor" % (nol / floor),
                      "at most 3x", nol / floor <= 3))

    if h:
        fl = min((k for k in PEERS_L if k in h), key=lambda k: ms(h[k]))
        fn = min((k for k in PEERS_N if k in h), key=lambda k: ms(h[k]))
        goals.append(("asm6301 (h200k): listing %.1fx faster than %s, %.2fx than %s; "
                      "opt nol %.1fx faster than %s" %
                      (ms(h[fl]) / ms(h["ours"]), NAMES[fl], ms(h[fn]) / ms(h["ours"]), NAMES[fn],
                       ms(h[fn]) / ms(h["ours-nol"]), NAMES[fn]),
                      "same targets", ms(h[fl]) / ms(h["ours"]) >= 3 and ms(h[fn]) / ms(h["ours"]) >= 1
                      and ms(h[fn]) / ms(h["ours-nol"]) >= 3))

    lin = [(w, load(d, w)) for w in ("lin50k", "w200k", "lin800k")]
    lin = [(w, t) for w, t in lin if t]
    if len(lin) == 3:
        out.append("")
        out.append("linearity (14000 symbols each; time per 1000 lines)")
        out.append("  %-10s %8s %12s %12s %12s %12s" % ("workload", "lines", "listing ms",
                                                       "us/kline", "nol ms", "us/kline"))
        lines = {}
        for w, t in lin:
            n = int(re.search(r"(\d+) lines", open(os.path.join(d, w + ".info")).read()).group(1))
            lines[w] = n
            out.append("  %-10s %8d %12.2f %12.1f %12.2f %12.1f" % (
                w, n, ms(t["ours"]), ms(t["ours"]) / n * 1e6, ms(t["ours-nol"]),
                ms(t["ours-nol"]) / n * 1e6))
        (w1, t1), (w2, t2), (w3, t3) = lin
        # With the symbols held constant, the time is a fixed part (defining
        # and looking up the same symbols) plus a part per line; it grows
        # linearly when the extra time per extra line is the same on both steps.
        m1 = (ms(t2["ours"]) - ms(t1["ours"])) / (lines[w2] - lines[w1]) * 1e6
        m2 = (ms(t3["ours"]) - ms(t2["ours"])) / (lines[w3] - lines[w2]) * 1e6
        n1 = (ms(t2["ours-nol"]) - ms(t1["ours-nol"])) / (lines[w2] - lines[w1]) * 1e6
        n2 = (ms(t3["ours-nol"]) - ms(t2["ours-nol"])) / (lines[w3] - lines[w2]) * 1e6
        out.append("  extra time per extra 1000 lines: listing 50k->200k %.0f us, 200k->800k %.0f us;"
                   " opt nol %.0f us, %.0f us" % (m1, m2, n1, n2))
        out.append("  time ratio 800k/50k: listing %.1f, opt nol %.1f (line ratio 16.0)" % (
            ms(t3["ours"]) / ms(t1["ours"]), ms(t3["ours-nol"]) / ms(t1["ours-nol"])))
        r = m2 / m1 if m1 > 0 else float("inf")
        goals.append(("linear in lines: extra time per extra line 200k->800k is x%.2f that of 50k->200k"
                      % r, "within 0.8-1.25", 0.8 <= r <= 1.25))

    memp = os.path.join(d, "results", "mem.tsv")
    if os.path.exists(memp):
        mem = {}
        for line in open(memp):
            w, tool, kb = line.rstrip("\n").split("\t")
            mem.setdefault(w, {})[tool] = int(kb) if kb else 0
        ws = [w for w in ("lin50k", "w200k", "lin800k", "sym50k") if w in mem]
        tools = [k for k in NAMES if k != "floor" and any(k in mem[w] for w in ws)]
        out.append("")
        out.append("peak memory, MiB (/usr/bin/time -v, maximum resident set)")
        out.append("  %-28s" % "" + "".join("%10s" % w for w in ws))
        for k in tools:
            out.append("  %-28s" % NAMES[k] + "".join(
                "%10.1f" % (mem[w].get(k, 0) / 1024) for w in ws))
        if all(w in mem for w in ("lin50k", "lin800k", "w200k", "sym50k")):
            a, b = mem["lin50k"]["ours"], mem["lin800k"]["ours"]
            c = mem["sym50k"]["ours"]
            goals.append(("memory: 50k->800k lines (same symbols) %.1f->%.1f MiB; "
                          "14000->50000 symbols %.1f->%.1f MiB" %
                          (a / 1024, b / 1024, mem["w200k"]["ours"] / 1024, c / 1024),
                          "flat in lines", b <= a * 1.25 + 1024))

    cgp = os.path.join(d, "results", "cg.tsv")
    if os.path.exists(cgp):
        cg = dict(line.rstrip("\n").split("\t") for line in open(cgp))
        cg = {k: int(v) for k, v in cg.items() if v}
        out.append("")
        out.append("instructions (valgrind --tool=callgrind, w20k: %s)" % info(d, "w20k"))
        for k in ("ours", "ours-nol", "gnu-al", "gnu"):
            if k in cg:
                out.append("  %-28s %14s   ours/this %.3f" % (NAMES[k], format(cg[k], ","),
                                                             cg["ours"] / cg[k]))
        if "gnu" in cg:
            goals.append(("instructions, listing on: %.3f of m68hc11-as, %.3f of m68hc11-as -al"
                          % (cg["ours"] / cg["gnu"], cg["ours"] / cg.get("gnu-al", cg["gnu"])),
                          "at most 0.5", cg["ours"] / cg["gnu"] <= 0.5))

    if goals:
        out.append("")
        out.append("targets (w200k unless said)")
        for text, want, ok in goals:
            out.append("  %-6s %s [%s]" % (verdict(ok), text, want))

    prof = os.path.join(d, "results", "profile.ours.txt")
    if os.path.exists(prof):
        rows = []
        for line in open(prof):
            m = re.match(r"\s*([\d,]+)\s+\(\s*([\d.]+)%\)\s+(.*)", line)
            if m and not m.group(3).startswith("PROGRAM TOTALS"):
                rows.append((m.group(1), m.group(2), m.group(3).strip()))
        if rows:
            out.append("")
            out.append("asm68hc11 hot spots (callgrind, w20k, listing on, self cost)")
            for ir, pct, fn in rows[:15]:
                out.append("  %14s %6s%%  %s" % (ir, pct, fn[:90]))
    perf = os.path.join(d, "results", "perf.ours.txt")
    if os.path.exists(perf) and os.path.getsize(perf):
        out.append("")
        out.append("asm68hc11 wall-clock samples (perf, cpu-clock, w200k, listing on)")
        for line in open(perf):
            m = re.match(r"\s*([\d.]+%)\s+\[\.\]\s+(\S.*?)(\s+-)*\s*$", line)
            if m:
                out.append("  %8s  %s" % (m.group(1), m.group(2)[:90]))
    print("\n".join(out))


if __name__ == "__main__":
    main()
