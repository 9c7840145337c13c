#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives asm6801-lsp with a scripted client on a 30,000-line program and
prints: the time from a didChange of one line (incremental sync) to its
diagnostics, against one bare assembly of the same program with opt nol;
the time of hover, definition and references answers, of inlay hints for
100 lines, the file's code lenses, asm6801/cycles over the whole file and
formatting, each beside the bare assembly; and the peak
resident memory above the server's own after initialize, against the bare
assembler's peak above that of a minimal program.

    lsp.py BINARY_DIR WORK_DIR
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


def peak_kib(command, stdin=None, cwd=None):
    """The peak resident set of a command, in KiB, by GNU time (Debian:
    time): a child's own rusage from Python would count the memory of the
    forked Python before the exec."""
    out = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", os.path.join(cwd, "peak.txt"), *command],
                         input=stdin, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    del out
    return int(open(os.path.join(cwd, "peak.txt")).read().split()[-1])


def framed(messages):
    data = b""
    for m in messages:
        body = json.dumps(m).encode()
        data += b"Content-Length: %d\r\n\r\n" % len(body) + body
    return data


def session_messages(uri, text, root):
    return [{"jsonrpc": "2.0", "id": 1, "method": "initialize",
             "params": {"processId": None, "rootUri": root, "capabilities": {}}},
            {"jsonrpc": "2.0", "method": "initialized", "params": {}}] + (
        [{"jsonrpc": "2.0", "method": "textDocument/didOpen",
          "params": {"textDocument": {"uri": uri, "languageId": "asm6801", "version": 1, "text": text}}}]
        if text is not None else []) + [
        {"jsonrpc": "2.0", "id": 2, "method": "shutdown"}, {"jsonrpc": "2.0", "method": "exit"}]


def wait_diagnostics(c, uri, version):
    while True:
        m = c.read()
        p = m.get("params", {})
        if m.get("method") == "textDocument/publishDiagnostics" and p.get("uri") == uri and \
                p.get("version") == version:
            return p["diagnostics"]


def median_ms(samples):
    return statistics.median(samples) * 1000


def main():
    bindir, work = sys.argv[1], os.path.realpath(sys.argv[2])
    server = os.path.join(bindir, "asm6801-lsp")
    bare = os.path.join(bindir, "asm68hc11")
    prefix = os.path.join(work, "rom")
    subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "gen.py"), "--lines", "30000",
                    "--symbols", "2500", prefix], check=True, stdout=subprocess.DEVNULL)
    source, nol = prefix + ".asm", prefix + "_nol.asm"
    text = open(source, encoding="latin-1").read()
    lines = text.split("\n")

    # One bare assembly with opt nol: its median time.
    times = []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        subprocess.run([bare, nol], cwd=work, stdout=subprocess.DEVNULL, check=False)
        times.append(time.perf_counter() - start)
    bare_ms = median_ms(times)
    size = os.path.getsize(os.path.join(work, "m.out"))

    uri = "file://" + source
    c = Client(server, cwd=work)
    c.call("initialize", {"processId": None, "rootUri": "file://" + work, "capabilities": {}})
    c.notify("initialized", {})
    c.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "asm6801", "version": 1,
                                                       "text": text}})
    wait_diagnostics(c, uri, 1)

    # A line in the middle whose operand names a symbol: the change puts it
    # back as it was, so every round assembles the same program.
    middle = len(lines) // 2
    target = next(i for i in range(middle, len(lines))
                  if re.match(r"^\s+(jsr|ldx|ldaa|staa|ldd|std)\s+[A-Za-z_][A-Za-z0-9_]*\s*$", lines[i]))
    line = lines[target]
    change_times = []
    for k in range(ROUNDS):
        version = k + 2
        new = line if k % 2 else line.replace(line.strip(), line.strip() + " ", 1)
        start = time.perf_counter()
        c.notify("textDocument/didChange", {
            "textDocument": {"uri": uri, "version": version},
            "contentChanges": [{"range": {"start": {"line": target, "character": 0},
                                          "end": {"line": target, "character": len(lines[target])}},
                                "text": new}]})
        wait_diagnostics(c, uri, version)
        change_times.append(time.perf_counter() - start)
        lines[target] = new
    change_ms = median_ms(change_times)

    operand = lines[target].split()[1]
    at = {"line": target, "character": lines[target].index(operand) + 1}
    answers = {}
    for method, extra in (("textDocument/hover", {}), ("textDocument/definition", {}),
                          ("textDocument/references", {"context": {"includeDeclaration": True}})):
        samples = []
        for _ in range(ROUNDS):
            start = time.perf_counter()
            answer = c.call(method, {"textDocument": {"uri": uri}, "position": at, **extra})
            samples.append(time.perf_counter() - start)
            assert answer.get("result"), (method, answer)
        answers[method.split("/")[1]] = median_ms(samples)
    # The cycle answers and formatting, from the last assembly.
    def span(first, last):
        return {"start": {"line": first, "character": 0}, "end": {"line": last, "character": 0}}
    for method, extra in (("textDocument/inlayHint", {"range": span(middle, middle + 100)}),
                          ("textDocument/codeLens", {}),
                          ("asm6801/cycles", {"range": span(0, len(lines))}),
                          ("textDocument/formatting", {"options": {"tabSize": 8, "insertSpaces": True}})):
        samples = []
        for _ in range(ROUNDS):
            start = time.perf_counter()
            answer = c.call(method, {"textDocument": {"uri": uri}, **extra})
            samples.append(time.perf_counter() - start)
            assert "result" in answer, (method, answer)
        answers[method.split("/")[1]] = median_ms(samples)
    c.call("shutdown")
    c.notify("exit")
    c.finish()

    # Peak memory: the server with the program open, above the server after
    # initialize alone; the bare assembler on it, above a minimal program.
    root = "file://" + work
    with_program = peak_kib([server], framed(session_messages(uri, text, root)), work)
    initialized = peak_kib([server], framed(session_messages(uri, None, root)), work)
    minimal = os.path.join(work, "minimal.asm")
    with open(minimal, "w") as f:
        f.write("        opt nol\n        nop\n")
    bare_big = peak_kib([bare, nol], None, work)
    bare_small = peak_kib([bare, minimal], None, work)
    server_above = with_program - initialized
    bare_above = max(bare_big - bare_small, 1)

    print("program: %d lines, %d bytes of text, m.out %d bytes" % (len(lines), len(text), size))
    print("bare assembly (opt nol):       %8.2f ms" % bare_ms)
    print("didChange to diagnostics:      %8.2f ms  (%.2f x bare; goal at most 1.5)" % (change_ms, change_ms / bare_ms))
    for name, ms in answers.items():
        print("%-30s %8.3f ms  (%.3f x bare)" % (name + ":", ms, ms / bare_ms))
    print("peak memory above initialize:  %8d KiB (bare above minimal: %d KiB; %.2f x; goal at most 3)" % (
        server_above, bare_above, server_above / bare_above))


main()
