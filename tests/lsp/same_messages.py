# SPDX-License-Identifier: GPL-3.0-or-later
"""The server gives the messages asm6801 gives, message for message: every
.asm file of the test cases and a set of generated programs, for both CPUs,
assembled by asm6801 (with its include, conditionals and macros, as the
server reads them) and opened in the server. Each message is compared
with its notes, its severity and, where the assembler's numbers are the
file's own lines (no continued or long lines), its line; asm6801's notes
that are trap warnings on a line it rejects are the server's warnings."""
import glob
import json
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Checks, Client  # noqa: E402

server = sys.argv[1]
asm6801 = sys.argv[2]
cases = sys.argv[3]
checks = Checks()
work = tempfile.mkdtemp()

PRIMARY = re.compile(r"^[^:]*:(\d+)(?::\d+)?: (error|warning|note): (.*)$")
PASS1 = "\n(an error in pass 1: pass 2 did not run, so no bytes were placed)"


def from_asm6801(cpu, text):
    """asm6801's messages of one source: (line, severity, text with notes)."""
    path = os.path.join(work, "src.asm")
    with open(path, "wb") as f:
        f.write(text)
    # The server reads asm6801's language, its extensions included.
    run = subprocess.run([asm6801, "-q", "-m", cpu, "-o", os.path.join(work, "out.s19"), path],
                         capture_output=True, timeout=60)
    items = []
    for line in run.stderr.decode("utf-8", "replace").splitlines():
        m = PRIMARY.match(line)
        if m is None:
            continue  # a message about the whole run
        number, severity, message = int(m.group(1)), m.group(2), m.group(3)
        trap = re.search(r" \[-W[a-z-]+\]$", message)
        if trap:
            message = message[:trap.start()]
        if severity == "note" and not trap and items:
            items[-1][2] += "\nnote: " + message
        else:
            items.append([number, 1 if severity == "error" else 2, message])
    return sorted(tuple(i) for i in items)


def from_server(c, uri, text, version):
    c.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "asm6801", "version": version,
                                                       "text": text.decode("utf-8")}})
    while True:
        message = c.read()
        if message.get("method") == "textDocument/publishDiagnostics" and message["params"]["uri"] == uri:
            break
    c.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
    return sorted((d["range"]["start"]["line"] + 1, d["severity"], d["message"].replace(PASS1, ""))
                  for d in message["params"]["diagnostics"])


def own_lines(text):
    """Whether the assembler numbers the file's own lines."""
    return b"\\\n" not in text and b"\r" not in text and all(len(line) < 252 for line in text.split(b"\n"))


def generated(seed):
    """A program of lines the notes and the traps are about, and plain ones."""
    rnd = random.Random(seed)
    names = ["start", "loop", "putc", "count", "table", "done"]
    lines = [" org $E000"]
    pieces = [
        lambda: "%s ldaa #%d" % (rnd.choice(names), rnd.randrange(300)),
        lambda: " ldaa %s" % rnd.choice(names + ["lop", "putx", "tabel", "nothing"]),
        lambda: " ldaa #%s" % rnd.choice(names + ["LATER"]),
        lambda: "LATER equ %d" % rnd.choice([5, 300]),
        lambda: " jsr %s" % rnd.choice(names + ["putd", "dne"]),
        lambda: " bra %s" % rnd.choice(names + ["far", "undefined"]),
        lambda: " %s $10" % rnd.choice(["staaa", "ldaaa", "stx", "aim", "idiv", "ldy", "xgdy", "slp"]),
        lambda: " %s 1" % rnd.choice([".org", ".byte", ".word", "db", "dw", "dc.b", "dc.w", "ds", ".equ"]),
        lambda: "  %s nop" % rnd.choice(names),
        lambda: " ldaa %d,y" % rnd.randrange(4),
        lambda: " rmb %d" % rnd.choice([1, 100, 200]),
        lambda: rnd.choice([" bset $1004 $01", " tim #%10, $17", " ldaa *0x40", " ldaa", " ldaa # 5",
                            " ldaa #$FG", " ldaa #(5)", " fcb 'H','i'", " nop;x", " ldaa #$1234"]),
        lambda: "far nop",
    ]
    for _ in range(rnd.randrange(10, 40)):
        lines.append(rnd.choice(pieces)())
    return ("\n".join(lines) + "\n").encode()


def utf8(text):
    """Only a source in UTF-8 reaches the server byte for byte."""
    try:
        text.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


sources = [open(p, "rb").read() for p in sorted(glob.glob(os.path.join(cases, "*", "*.asm")))]
sources = [s for s in sources if utf8(s)]
sources += [generated(seed) for seed in range(60)]
# A body's trap, once per message with a note at its first call or rept.
sources.append(b"put macro\n ldaa # \\1\n endm\n put 5\n put 5\n put 6\n rept 2\n ldab # 7\n endr\n")
for cpu in ("68hc11", "hd6301"):
    c = Client(server)
    c.call("initialize", {"processId": None, "rootUri": None, "capabilities": {},
                          "initializationOptions": {"cpu": cpu}})
    c.notify("initialized", {})
    for n, text in enumerate(sources):
        expected = from_asm6801(cpu, text)
        actual = from_server(c, "untitled:%d" % n, text, 1)
        if not own_lines(text):
            expected = sorted(e[1:] for e in expected)
            actual = sorted(a[1:] for a in actual)
        checks.equal("%s source %d" % (cpu, n), actual, expected)
    c.notify("exit")
    c.finish()
checks.done("the server's messages are asm6801's")
