# SPDX-License-Identifier: GPL-3.0-or-later
"""A program with an include and a macro: the included file is part of the
program (its messages are published on it, a symbol's definition leads into
it), a line of the source that uses the words has no message, a call's
definition is its macro line, and completion offers the words and the
program's macros."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Checks, Client  # noqa: E402

binary = sys.argv[1]
checks = Checks()
work = os.path.realpath(tempfile.mkdtemp())
MAIN = ('        include "regs.inc"\n'  # 0
        "put     macro\n"              # 1
        "        staa    \\1\n"        # 2
        "        endm\n"               # 3
        "        org     $E000\n"      # 4
        "start   ldx     #PORT\n"      # 5
        "        put     PORT\n"       # 6
        "        bra     start\n")     # 7
with open(os.path.join(work, "main.asm"), "w") as f:
    f.write(MAIN)
with open(os.path.join(work, "regs.inc"), "w") as f:
    f.write("PORT    equ     $1004\n        bogus\n")
main_uri = "file://" + os.path.join(work, "main.asm")
inc_uri = "file://" + os.path.join(work, "regs.inc")

c = Client(binary, cwd=work)
c.call("initialize", {"processId": None, "rootUri": "file://" + work, "capabilities": {}})
c.notify("initialized", {})
c.notify("textDocument/didOpen", {"textDocument": {"uri": main_uri, "languageId": "asm6801", "version": 1,
                                                   "text": MAIN}})
published = {}
while len(published) < 2:
    m = c.read()
    if m.get("method") == "textDocument/publishDiagnostics":
        published[m["params"]["uri"]] = [(d["range"]["start"]["line"], d["message"].split("\n")[0])
                                         for d in m["params"]["diagnostics"]]
checks.equal("the source's messages", published.get(main_uri), [])
checks.equal("the included file's messages", published.get(inc_uri), [(1, "Unrecognized Mnemonic")])

# Mended, the program assembles, and PORT's definition is in regs.inc.
with open(os.path.join(work, "regs.inc"), "w") as f:
    f.write("PORT    equ     $1004\n")
c.notify("textDocument/didChange", {"textDocument": {"uri": main_uri, "version": 2},
                                    "contentChanges": [{"text": MAIN}]})
seen = set()
while len(seen) < 2:
    m = c.read()
    if m.get("method") == "textDocument/publishDiagnostics":
        seen.add(m["params"]["uri"])
        checks.equal("no message on " + m["params"]["uri"], m["params"]["diagnostics"], [])
answer = c.call("textDocument/definition", {"textDocument": {"uri": main_uri},
                                            "position": {"line": 5, "character": 18}})["result"]
checks.equal("PORT's definition", answer,
             {"uri": inc_uri, "range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 4}}})
# A macro call's name leads to its macro line.
answer = c.call("textDocument/definition", {"textDocument": {"uri": main_uri},
                                            "position": {"line": 6, "character": 9}})["result"]
checks.equal("put's definition", answer,
             {"uri": main_uri, "range": {"start": {"line": 1, "character": 0}, "end": {"line": 1, "character": 3}}})

# Completion in the mnemonic field offers the words and the macros.
items = c.call("textDocument/completion", {"textDocument": {"uri": main_uri},
                                           "position": {"line": 6, "character": 9}})["result"]["items"]
labels = {i["label"]: i["kind"] for i in items}
checks.equal("the macro offered", labels.get("put"), 3)
checks.equal("a word offered", labels.get("include"), 14)
c.finish()
checks.done("include and macro in the server")
