#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives asm6801-lsp with a scripted client on a generated program (30,000
lines by default) and prints, for each kind of request, beside one bare
assembly of the same program (opt nol):

- its wall time through the client (median of ROUNDS): a didChange of one
  line (incremental sync) until its diagnostics, hover, definition,
  references, inlay hints for 100 lines, the file's code lenses,
  asm6801/cycles over the whole file, semantic tokens, document symbols
  and formatting;
- its instructions, counted by callgrind: a whole session that opens the
  program and sends the request once, less the same session without it
  (the first answer after an assembly, as an editor asks after each
  change), and "again": each of COUNTED more (an edit: the mean of
  2 x COUNTED, each undoing the one before); both include reading the
  request and writing the answer;
- the peak resident memory of a session that opens the program, against
  that of `asm6801` on the same program, and above the server's own after
  initialize, against the bare assembler's above a minimal program.

    lsp.py BINARY_DIR WORK_DIR [LINES]
"""
import json
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "lsp"))
from client import Client  # noqa: E402

ROUNDS = 15
COUNTED = 3


def peak_kib(command, stdin=None, cwd=None):
    """The peak resident set of a command, in KiB, by GNU time (Debian:
    time): a child's own rusage from Python would count the memory of the
    forked Python before the exec."""
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", os.path.join(cwd, "peak.txt"), *command],
                   input=stdin, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return int(open(os.path.join(cwd, "peak.txt")).read().split()[-1])


def instructions(command, stdin, cwd):
    """The instructions (Ir) a command executes, by callgrind (Debian:
    valgrind)."""
    out = os.path.join(cwd, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, *command],
                   input=stdin, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(out) as f:
        return next(int(line.split()[1]) for line in f if line.startswith(("summary:", "totals:")))


def framed(messages):
    data = b""
    for m in messages:
        body = json.dumps(m).encode()
        data += b"Content-Length: %d\r\n\r\n" % len(body) + body
    return data


def session(uri, text, root, middle=()):
    """initialize, the program opened (unless text is None), the messages
    of middle, shutdown and exit."""
    messages = [{"jsonrpc": "2.0", "id": 1, "method": "initialize",
                 "params": {"processId": None, "rootUri": root, "capabilities": {}}},
                {"jsonrpc": "2.0", "method": "initialized", "params": {}}]
    if text is not None:
        messages.append({"jsonrpc": "2.0", "method": "textDocument/didOpen",
                         "params": {"textDocument": {"uri": uri, "languageId": "asm6801", "version": 1,
                                                     "text": text}}})
    messages += list(middle)
    messages += [{"jsonrpc": "2.0", "id": 2, "method": "shutdown"}, {"jsonrpc": "2.0", "method": "exit"}]
    return framed(messages)


def wait_diagnostics(c, uri, version):
    while True:
        m = c.read()
        p = m.get("params", {})
        if m.get("method") == "textDocument/publishDiagnostics" and p.get("uri") == uri and \
                p.get("version") == version:
            return p["diagnostics"]


def median_ms(samples):
    return statistics.median(samples) * 1000


def span(first, last):
    return {"start": {"line": first, "character": 0}, "end": {"line": last, "character": 0}}


def change(uri, version, line, old, new):
    """A didChange that replaces the text of a line, old long."""
    return {"jsonrpc": "2.0", "method": "textDocument/didChange",
            "params": {"textDocument": {"uri": uri, "version": version},
                       "contentChanges": [{"range": {"start": {"line": line, "character": 0},
                                                     "end": {"line": line, "character": old}},
                                           "text": new}]}}


def edits(uri, lines, target, grow, count, first_version):
    """count didChanges of the line target, each undoing the one before:
    a blank added after its operand (no size, no symbol changes) or, with
    grow, a nop added as a line after it."""
    line = lines[target]
    other = line + ("\n        nop" if grow else " ")
    out = []
    for k in range(count):
        old, new = (line, other) if k % 2 == 0 else (other, line)
        out.append(change(uri, first_version + k, target, len(old.split("\n")[0]), new))
        if grow and k % 2 == 1:  # the nop's line goes too
            out[-1]["params"]["contentChanges"][0]["range"]["end"] = {"line": target + 1, "character": 11}
    return out


def main():
    bindir, work = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    length = int(sys.argv[3]) if len(sys.argv) > 3 else 30000
    server = os.path.join(bindir, "asm6801-lsp")
    bare = os.path.join(bindir, "asm68hc11")
    front = os.path.join(bindir, "asm6801")
    prefix = os.path.join(work, "rom")
    subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "gen.py"), "--lines", str(length),
                    "--symbols", str(2500 if length <= 30000 else 14000), prefix],
                   check=True, stdout=subprocess.DEVNULL)
    source, nol = prefix + ".asm", prefix + "_nol.asm"
    text = open(source, encoding="latin-1").read()
    lines = text.split("\n")
    root = "file://" + work
    uri = "file://" + source

    # One bare assembly with opt nol: its median time.
    times = []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        subprocess.run([bare, nol], cwd=work, stdout=subprocess.DEVNULL, check=False)
        times.append(time.perf_counter() - start)
    bare_ms = median_ms(times)
    size = os.path.getsize(os.path.join(work, "m.out"))

    # A line in the middle whose operand names a symbol: the edits put it
    # back as it was, so every other round assembles the same program.
    middle = len(lines) // 2
    target = next(i for i in range(middle, len(lines))
                  if re.match(r"^\s+(jsr|ldx|ldaa|staa|ldd|std)\s+[A-Za-z_][A-Za-z0-9_]*\s*$", lines[i]))
    operand = lines[target].split()[1]
    at = {"line": target, "character": lines[target].index(operand) + 1}
    requests = [("hover", "textDocument/hover", {"position": at}),
                ("definition", "textDocument/definition", {"position": at}),
                ("references", "textDocument/references",
                 {"position": at, "context": {"includeDeclaration": True}}),
                ("inlay hints, 100 lines", "textDocument/inlayHint", {"range": span(middle, middle + 100)}),
                ("code lenses", "textDocument/codeLens", {}),
                ("asm6801/cycles, whole file", "asm6801/cycles", {"range": span(0, len(lines))}),
                ("semantic tokens", "textDocument/semanticTokens/full", {}),
                ("document symbols", "textDocument/documentSymbol", {}),
                ("formatting", "textDocument/formatting", {"options": {"tabSize": 8, "insertSpaces": True}})]

    c = Client(server, cwd=work)
    c.call("initialize", {"processId": None, "rootUri": root, "capabilities": {}})
    c.notify("initialized", {})
    c.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "asm6801", "version": 1,
                                                       "text": text}})
    wait_diagnostics(c, uri, 1)
    version = 2
    wall = {}
    for name, grow in (("edit, same sizes", False), ("edit, a line added", True)):
        samples = []
        for m in edits(uri, lines, target, grow, ROUNDS + ROUNDS % 2, version):
            start = time.perf_counter()
            c.send(m)
            wait_diagnostics(c, uri, m["params"]["textDocument"]["version"])
            samples.append(time.perf_counter() - start)
        version += len(samples)
        wall[name] = median_ms(samples)
    for name, method, extra in requests:
        samples = []
        for _ in range(ROUNDS):
            start = time.perf_counter()
            answer = c.call(method, {"textDocument": {"uri": uri}, **extra})
            samples.append(time.perf_counter() - start)
            assert answer.get("result") is not None, (method, answer)
        wall[name] = median_ms(samples)
    c.call("shutdown")
    c.notify("exit")
    c.finish()

    # Instructions: each kind against the session without it.
    bare_ir = instructions([bare, nol], None, work)
    base_ir = instructions([server], session(uri, text, root), work)
    counted, repeated = {}, {}
    for name, grow in (("edit, same sizes", False), ("edit, a line added", True)):
        ir = instructions([server], session(uri, text, root, edits(uri, lines, target, grow, 2 * COUNTED, 2)),
                          work)
        counted[name] = (ir - base_ir) / (2 * COUNTED)
    for name, method, extra in requests:
        asks = [{"jsonrpc": "2.0", "id": 10 + k, "method": method,
                 "params": {"textDocument": {"uri": uri}, **extra}} for k in range(COUNTED + 1)]
        once = instructions([server], session(uri, text, root, asks[:1]), work)
        again = instructions([server], session(uri, text, root, asks), work)
        counted[name] = once - base_ir
        repeated[name] = (again - once) / COUNTED

    # Peak memory: a session with the program open against asm6801 on it;
    # above the server after initialize alone against the bare assembler
    # above a minimal program.
    with_program = peak_kib([server], session(uri, text, root), work)
    initialized = peak_kib([server], session(uri, None, root), work)
    minimal = os.path.join(work, "minimal.asm")
    with open(minimal, "w") as f:
        f.write("        opt nol\n        nop\n")
    front_peak = peak_kib([front, "-o", os.path.join(work, "out.s19"), source], None, work)
    bare_big = peak_kib([bare, nol], None, work)
    bare_small = peak_kib([bare, minimal], None, work)
    server_above = with_program - initialized
    bare_above = max(bare_big - bare_small, 1)

    print("program: %d lines, %d bytes of text, m.out %d bytes" % (len(lines), len(text), size))
    print("bare assembly (opt nol):      %9.2f ms %9.1f M instructions" % (bare_ms, bare_ir / 1e6))
    print("%-28s %9s %6s %11s %6s %11s %6s" % ("", "ms", "x bare", "M instr.", "x bare", "again", "x bare"))
    for name in counted:
        again = ("%11.3f %6.3f" % (repeated[name] / 1e6, repeated[name] / bare_ir)) if name in repeated else ""
        print("%-28s %9.3f %6.3f %11.3f %6.3f %s" % (name + ":", wall[name], wall[name] / bare_ms,
                                                     counted[name] / 1e6, counted[name] / bare_ir, again))
    print("peak memory of a session:     %8d KiB (asm6801 on the program: %d KiB; %.2f x; goal at most 3)" % (
        with_program, front_peak, with_program / front_peak))
    print("peak memory above initialize: %8d KiB (bare above minimal: %d KiB; %.2f x)" % (
        server_above, bare_above, server_above / bare_above))


main()
