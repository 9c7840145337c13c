# SPDX-License-Identifier: GPL-3.0-or-later
"""Quick fixes: each warning whose note spells its replacement is offered
as that edit, preferred, for the lines the range touches, with the
context's diagnostic it answers; as documentChanges where the client takes
them."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Checks, Client  # noqa: E402

binary = sys.argv[1]
checks = Checks()
uri = "untitled:fixes"
TEXT = ("        ldaa # 5\n"      # operand-blank: the blank after '#' goes
        "        aim  #1, $10\n"  # comma-blank (HD6301): the blank after the comma goes
        "        ldaa *0x40\n")   # direct-star: <$40 for *0x40


def rng(l1, c1, l2, c2):
    return {"start": {"line": l1, "character": c1}, "end": {"line": l2, "character": c2}}


def started(capabilities, cpu="68hc11"):
    c = Client(binary)
    c.call("initialize", {"processId": None, "capabilities": capabilities, "initializationOptions": {"cpu": cpu}})
    c.notify("initialized", {})
    c.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "asm6801", "version": 3,
                                                       "text": TEXT}})
    c.read()
    return c


def fix(title, where, text, edit_of=lambda edits: {"changes": {uri: edits}}, **more):
    return {"title": title, "kind": "quickfix", "isPreferred": True,
            "edit": edit_of([{"range": where, "newText": text}]), **more}


def actions(c, where, diagnostics=()):
    return c.call("textDocument/codeAction", {"textDocument": {"uri": uri}, "range": where,
                                              "context": {"diagnostics": list(diagnostics)}})["result"]


blank = fix("Remove ' '", rng(0, 14, 0, 15), "")
comma = fix("Remove ' '", rng(1, 16, 1, 17), "")
star = fix("Write '<$40' for '*0x40'", rng(2, 13, 2, 18), "<$40")
for cpu, fixes in (("68hc11", [blank, star]), ("hd6301", [blank, comma, star])):
    c = started({}, cpu)
    checks.equal(cpu + " every fix of the file", actions(c, rng(0, 0, 3, 0)), fixes)
    checks.equal(cpu + " the fixes of one line", actions(c, rng(1, 4, 1, 4)), fixes[1:-1])
    c.call("shutdown")
    c.notify("exit")
    c.finish()

c = started({})
# The context's diagnostic that a fix answers goes with it.
seen = {"range": rng(0, 14, 0, 15), "severity": 2, "code": "operand-blank", "message": "m"}
other = {"range": rng(0, 14, 0, 15), "severity": 1, "message": "another"}
checks.equal("with its diagnostic", actions(c, rng(0, 0, 0, 0), [other, seen]), [dict(blank, diagnostics=[seen])])
c.call("shutdown")
c.notify("exit")
c.finish()

c = started({"workspace": {"workspaceEdit": {"documentChanges": True}}})
checks.equal("as documentChanges", actions(c, rng(2, 0, 2, 0)), [fix(
    "Write '<$40' for '*0x40'", rng(2, 13, 2, 18), "<$40",
    lambda edits: {"documentChanges": [{"textDocument": {"uri": uri, "version": 3}, "edits": edits}]})])
c.call("shutdown")
c.notify("exit")
checks.equal("exit status", c.finish(), 0)
checks.done("lsp actions")
