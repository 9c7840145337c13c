# SPDX-License-Identifier: GPL-3.0-or-later
"""Folding ranges (blocks of two or more comment lines, each org to the
line before the next, the last to the last line with text) and document
highlight (a symbol's definition written, its uses in the file read)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Checks, Client  # noqa: E402

binary = sys.argv[1]
checks = Checks()
uri = "untitled:outline"
TEXT = ("* one\n"               # 0
        "* two\n"               # 1
        "        org  $E000\n"  # 2
        "loop    bra  loop\n"   # 3
        "* alone\n"             # 4
        "        ORG  $F000\n"  # 5
        "        fdb  loop\n"   # 6
        "        ; a\n"         # 7
        "        ; b\n"         # 8
        "\n")                   # 9

c = Client(binary)
c.call("initialize", {"processId": None, "capabilities": {}})
c.notify("initialized", {})
c.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "asm6801", "version": 1, "text": TEXT}})
c.read()


def rng(l1, c1, l2, c2):
    return {"start": {"line": l1, "character": c1}, "end": {"line": l2, "character": c2}}


checks.equal("folding ranges", c.call("textDocument/foldingRange", {"textDocument": {"uri": uri}})["result"], [
    {"startLine": 0, "endLine": 1, "kind": "comment"},
    {"startLine": 2, "endLine": 4, "kind": "region"},
    {"startLine": 7, "endLine": 8, "kind": "comment"},
    {"startLine": 5, "endLine": 8, "kind": "region"}])
checks.equal("document highlight", c.call("textDocument/documentHighlight", {
    "textDocument": {"uri": uri}, "position": {"line": 6, "character": 14}})["result"], [
    {"range": rng(3, 0, 3, 4), "kind": 3}, {"range": rng(3, 13, 3, 17), "kind": 2},
    {"range": rng(6, 13, 6, 17), "kind": 2}])
checks.equal("no symbol here", c.call("textDocument/documentHighlight", {
    "textDocument": {"uri": uri}, "position": {"line": 0, "character": 2}})["result"], [])
c.call("shutdown")
c.notify("exit")
checks.equal("exit status", c.finish(), 0)
checks.done("lsp outline")
