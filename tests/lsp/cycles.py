# SPDX-License-Identifier: GPL-3.0-or-later
"""Cycles in the editor, on both CPUs: inlay hints at the end of each
instruction's line (off by asm6801.cycleHints, in the initialization options
or the settings), a code lens on each code label with its run's cycles,
bytes and references, and asm6801/cycles over the lines a range touches."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Checks, Client  # noqa: E402

binary = sys.argv[1]
checks = Checks()
uri = "untitled:cycles"
# mul: 10 cycles on the 68HC11, 7 on the HD6301. The fcb is continued: one
# statement on lines 5 and 6. val is no code label: no lens, and the run of
# start ends at it.
TEXT = ("* cycles\n"          # 0
        "start   ldaa #1\n"   # 1  2 cycles, 2 bytes
        "        staa $10\n"  # 2  3 cycles, 2 bytes
        "val     equ  5\n"    # 3
        "loop    bra  loop\n" # 4  3 cycles, 2 bytes
        "        fcb  1,\\\n" # 5
        "2\n"                 # 6  2 bytes
        "        mul\n"       # 7
        "        jsr  loop\n")  # 8 direct: 5 cycles, 2 bytes


def rng(l1, c1, l2, c2):
    return {"start": {"line": l1, "character": c1}, "end": {"line": l2, "character": c2}}


def hint(line, character, cycles):
    return {"position": {"line": line, "character": character}, "label": "%d cycles" % cycles, "kind": 2,
            "paddingLeft": True}


def started(cpu, **options):
    c = Client(binary)
    c.call("initialize", {"processId": None, "capabilities": {}, "initializationOptions": {"cpu": cpu, **options}})
    c.notify("initialized", {})
    c.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "asm6801", "version": 1,
                                                       "text": TEXT}})
    c.read()
    return c


def ask(c, method, **params):
    return c.call(method, {"textDocument": {"uri": uri}, **params}).get("result")


whole = rng(0, 0, 9, 0)
for cpu, mul, jsr in (("68hc11", 10, 5), ("hd6301", 7, 5)):
    c = started(cpu)
    checks.equal(cpu + " inlay hints", ask(c, "textDocument/inlayHint", range=whole), [
        hint(1, 15, 2), hint(2, 16, 3), hint(4, 17, 3), hint(7, 11, mul), hint(8, 17, jsr)])
    checks.equal(cpu + " inlay hints of a range", ask(c, "textDocument/inlayHint", range=rng(2, 0, 4, 3)),
                 [hint(2, 16, 3), hint(4, 17, 3)])
    checks.equal(cpu + " code lenses", ask(c, "textDocument/codeLens"), [
        {"range": rng(1, 0, 1, 5), "command": {"title": "5 cycles, 4 bytes | 0 references", "command": ""}},
        {"range": rng(4, 0, 4, 4), "command": {
            "title": "%d cycles, 7 bytes | 2 references" % (3 + mul + jsr), "command": ""}}])
    # The lines a range touches: a selection that ends at the start of a
    # line leaves that line out; one inside the fcb's second line takes it.
    for name, where, answer in (("all", whole, (5 + 3 + mul + jsr, 11, 7)),
                                ("whole lines 2 to 4", rng(2, 0, 5, 0), (6, 4, 3)),
                                ("inside the fcb", rng(6, 0, 6, 1), (0, 2, 1)),
                                ("a comment", rng(0, 3, 0, 3), (0, 0, 0))):
        checks.equal(cpu + " cycles of " + name, ask(c, "asm6801/cycles", range=where),
                     {"cycles": answer[0], "bytes": answer[1], "statements": answer[2]})
    # Off by the settings: no hints; the rest stays.
    c.notify("workspace/didChangeConfiguration", {"settings": {"asm6801": {"cycleHints": False}}})
    checks.equal(cpu + " hints off by the settings", ask(c, "textDocument/inlayHint", range=whole), [])
    c.notify("workspace/didChangeConfiguration", {"settings": {"asm6801": {"cycleHints": True}}})
    checks.equal(cpu + " hints on again", len(ask(c, "textDocument/inlayHint", range=whole)), 5)
    c.call("shutdown")
    c.notify("exit")
    c.finish()

# A macro: its body's lines count one expansion each (the fewest and the
# most cycles where the expansions differ: ldaa #1 takes 2, ldaa $10 3), a
# call's line what its expansion makes, and a label on a call starts code.
# nop: 2 cycles on the 68HC11, 1 on the HD6301; both calls are 3 bytes.
MACRO = ("twice   macro\n"       # 0
         "        nop\n"         # 1
         "        ldaa \\1\n"    # 2
         "        endm\n"        # 3
         "go      twice #1\n"    # 4
         "        twice $10\n"   # 5
         "        bra  go\n")    # 6
for cpu, nop in (("68hc11", 2), ("hd6301", 1)):
    c = started(cpu)
    c.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 2},
                                        "contentChanges": [{"text": MACRO}]})
    c.read()
    hints = ask(c, "textDocument/inlayHint", range=rng(0, 0, 7, 0))
    checks.equal(cpu + " macro hints", [(h["position"]["line"], h["position"]["character"], h["label"])
                                        for h in hints],
                 [(1, 11, "%d cycle%s" % (nop, "s" if nop > 1 else "")), (2, 15, "2-3 cycles"),
                  (4, 16, "%d cycles" % (nop + 2)), (5, 17, "%d cycles" % (nop + 3)), (6, 15, "3 cycles")])
    checks.equal(cpu + " lens on a call's label", ask(c, "textDocument/codeLens"), [
        {"range": rng(4, 0, 4, 2), "command": {
            "title": "%d cycles, 8 bytes | 1 reference" % (2 * nop + 2 + 3 + 3), "command": ""}}])
    # The call line's own statement, and the two its expansion makes.
    checks.equal(cpu + " cycles of a call", ask(c, "asm6801/cycles", range=rng(5, 0, 5, 5)),
                 {"cycles": nop + 3, "bytes": 3, "statements": 3})
    c.call("shutdown")
    c.notify("exit")
    c.finish()

c = started("68hc11", cycleHints=False)
checks.equal("hints off by the initialization options", ask(c, "textDocument/inlayHint", range=whole), [])
# An error in pass 1: nothing is placed, so no cycles are known.
c.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 2},
                                    "contentChanges": [{"text": "        bogus\n        nop\n"}]})
c.read()
checks.equal("pass 1 error: cycles", c.call("asm6801/cycles", {"textDocument": {"uri": uri}, "range": whole}).get(
    "error"), {"code": -32803, "message": "an error in pass 1 stopped the assembly: no cycles are known"})
checks.equal("pass 1 error: lenses", ask(c, "textDocument/codeLens"), [])
c.call("shutdown")
c.notify("exit")
checks.equal("exit status", c.finish(), 0)
checks.done("lsp cycles")
