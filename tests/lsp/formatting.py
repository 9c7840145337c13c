# SPDX-License-Identifier: GPL-3.0-or-later
"""Formatting as asm6801 --format lays out: an edit for each line that
changes, tabs where the client asks for no spaces (its tabSize moves no
column), a range's lines only, and the columns a program file sets."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Checks, Client  # noqa: E402

binary = sys.argv[1]
checks = Checks()
TEXT = "start ldaa #1 load\n        nop\nloop bra loop\n"


def rng(l1, c1, l2, c2):
    return {"start": {"line": l1, "character": c1}, "end": {"line": l2, "character": c2}}


def edit(line, old, new):
    return {"range": rng(line, 0, line, len(old)), "newText": new}


def session(root, uri):
    c = Client(binary)
    c.call("initialize", {"processId": None, "rootUri": root, "capabilities": {}})
    c.notify("initialized", {})
    c.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "asm6801", "version": 1,
                                                       "text": TEXT}})
    while c.read()["params"]["uri"] != uri:
        pass
    return c


def ask(c, uri, method, spaces=True, **more):
    return c.call(method, {"textDocument": {"uri": uri}, "options": {"tabSize": 4, "insertSpaces": spaces},
                           **more})["result"]


with tempfile.TemporaryDirectory() as work:
    work = os.path.realpath(work)
    root = "file://" + work
    uri = root + "/a.asm"
    with open(os.path.join(work, "a.asm"), "w") as f:
        f.write(TEXT)
    c = session(root, uri)
    first = "start   ldaa    #1              load"
    checks.equal("formatting", ask(c, uri, "textDocument/formatting"),
                 [edit(0, "start ldaa #1 load", first), edit(2, "loop bra loop", "loop    bra     loop")])
    checks.equal("formatting with tabs", ask(c, uri, "textDocument/formatting", spaces=False),
                 [edit(0, "start ldaa #1 load", "start\tldaa\t#1\t\tload"), edit(1, "        nop", "\tnop"),
                  edit(2, "loop bra loop", "loop\tbra\tloop")])
    checks.equal("range formatting", ask(c, uri, "textDocument/rangeFormatting", range=rng(1, 0, 2, 0)), [])
    checks.equal("range formatting of line 3", ask(c, uri, "textDocument/rangeFormatting", range=rng(2, 3, 2, 3)),
                 [edit(2, "loop bra loop", "loop    bra     loop")])
    c.call("shutdown")
    c.notify("exit")
    c.finish()
    # The program file's columns for its program.
    with open(os.path.join(work, ".asm6801"), "w") as f:
        f.write("--format-columns=7,12,20 a.asm\n")
    c = session(root, uri)
    checks.equal("the program's columns", ask(c, uri, "textDocument/formatting"),
                 [edit(0, "start ldaa #1 load", "start ldaa #1      load"), edit(1, "        nop", "      nop"),
                  edit(2, "loop bra loop", "loop  bra  loop")])
    c.call("shutdown")
    c.notify("exit")
    checks.equal("exit status", c.finish(), 0)
checks.done("lsp formatting")
