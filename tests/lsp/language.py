# SPDX-License-Identifier: GPL-3.0-or-later
"""A program with an include and a macro: the included file is part of the
program (its messages are published on it, a symbol's definition leads into
it), a line of the source that uses the words has no message, a call's
definition is its macro line, a hover on it shows its expansion, semantic
tokens mark the words and the call, and completion offers the words and the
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
    f.write("PORT    equ     $1004\n        bogus\n        ldaa    # 5\n")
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
        published[m["params"]["uri"]] = sorted((d["range"]["start"]["line"], d["message"])
                                               for d in m["params"]["diagnostics"])
checks.equal("the source's messages", published.get(main_uri), [])
checks.equal("the included file's messages", [(n, text.split("\n")[0]) for n, text in published.get(inc_uri, [])],
             [(1, "Unrecognized Mnemonic"),
              (2, "a blank ends the operand: the immediate value is 0, and '5' is not read")])
# Its error, with the same note at the include.
checks.equal("the included file's error", published.get(inc_uri, [None])[0][1].split("\n")[-1],
             "note: included from %s:1" % os.path.join(work, "main.asm"))
# Its trap warning, with the note at the include as asm6801 gives it.
checks.equal("the included file's trap", published.get(inc_uri, [None])[-1][1].split("\n")[1:],
             ["note: write ldaa #5 without blanks", "note: included from %s:1" % os.path.join(work, "main.asm")])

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

# A hover on the call: the body's line as expanded, at the counter after
# ldx #PORT (3 bytes from $E000), staa extended with its 4 cycles.
answer = c.call("textDocument/hover", {"textDocument": {"uri": main_uri},
                                       "position": {"line": 6, "character": 9}})["result"]
checks.equal("put's expansion", answer["contents"]["value"],
             "macro `put` expands to 3 bytes, 4 cycles:\n\n```\n"
             "$E003 B7 10 04      4          staa    PORT\n```")
checks.equal("the hover's range", answer["range"], {"start": {"line": 6, "character": 8}, "end": {"line": 6, "character": 11}})


def tokens(data):
    """(line, character, length, type) of each token, from the relative encoding."""
    line = character = 0
    out = []
    for i in range(0, len(data), 5):
        line += data[i]
        character = data[i + 1] + (character if data[i] == 0 else 0)
        out.append((line, character, data[i + 2], data[i + 3]))
    return out


KEYWORD, MACRO, VARIABLE, STRING = 0, 1, 3, 5
marked = tokens(c.call("textDocument/semanticTokens/full", {"textDocument": {"uri": main_uri}})["result"]["data"])
checks.equal("include and its file", [t for t in marked if t[0] == 0], [(0, 8, 7, KEYWORD), (0, 16, 10, STRING)])
checks.equal("a macro line", [t for t in marked if t[0] == 1], [(1, 0, 3, MACRO), (1, 8, 5, KEYWORD)])
checks.equal("endm", [t for t in marked if t[0] == 3], [(3, 8, 4, KEYWORD)])
checks.equal("a call and its argument", [t for t in marked if t[0] == 6], [(6, 8, 3, MACRO), (6, 16, 4, VARIABLE)])

# Completion in the mnemonic field offers the words and the macros.
items = c.call("textDocument/completion", {"textDocument": {"uri": main_uri},
                                           "position": {"line": 6, "character": 9}})["result"]["items"]
labels = {i["label"]: i["kind"] for i in items}
checks.equal("the macro offered", labels.get("put"), 3)
checks.equal("a word offered", labels.get("include"), 14)
c.finish()

# References and rename through an include and macro bodies. A body's line
# read by two expansions is one place; a name an argument pastes in is
# written in the call, also when a body passes it on to another macro.
USES = ("        org     $E000\n"        # 0
        '        include "io.inc"\n'     # 1
        "out     macro\n"                # 2
        "        ldaa    \\1\n"          # 3
        "        jsr     PUTC\n"         # 4
        "        endm\n"                 # 5
        "start   out     COUNT\n"        # 6
        "        out     #1\n"           # 7
        "        bra     start\n"        # 8
        "COUNT   fcb     3\n"            # 9
        "tbl     macro\n"                # 10
        "        fcb     \\1,\\1,\\1,\\1\n"  # 11
        "        endm\n"                 # 12
        "        tbl     COUNT\n"        # 13
        "inner   macro\n"                # 14
        "        ldaa    \\1\n"          # 15
        "        endm\n"                 # 16
        "outer   macro\n"                # 17
        "        inner   \\1\n"          # 18
        "        endm\n"                 # 19
        "        outer   PORT\n"         # 20
        "lo      macro\n"                # 21
        "        ldaa    \\1_lo\n"       # 22
        "        endm\n"                 # 23
        "        lo      PORT\n"         # 24
        "PORT_lo equ     $1005\n"        # 25
        "        outer   #2\n")          # 26
work = os.path.realpath(tempfile.mkdtemp())
with open(os.path.join(work, "uses.asm"), "w") as f:
    f.write(USES)
with open(os.path.join(work, "io.inc"), "w") as f:
    f.write("PORT    equ     $1004\nPUTC    staa    PORT\n        rts\n")
# A program that keeps to the bare language keeps its 15-character names.
os.mkdir(os.path.join(work, "bare"))
with open(os.path.join(work, "bare", ".asm6801"), "w") as f:
    f.write("--no-extensions solo.asm\n")
with open(os.path.join(work, "bare", "solo.asm"), "w") as f:
    f.write("loop    bra     loop\n")
# The HD6301 counts its own cycles in an expansion: tab 1, mul 7.
SIX = "sq      macro\n        tab\n        mul\n        endm\n        org     $E000\n        sq\n"
os.mkdir(os.path.join(work, "six"))
with open(os.path.join(work, "six", ".asm6801"), "w") as f:
    f.write("-m hd6301 six.asm\n")
with open(os.path.join(work, "six", "six.asm"), "w") as f:
    f.write(SIX)
six_uri = "file://" + os.path.join(work, "six", "six.asm")
uses_uri = "file://" + os.path.join(work, "uses.asm")
io_uri = "file://" + os.path.join(work, "io.inc")
solo_uri = "file://" + os.path.join(work, "bare", "solo.asm")


def rng(l1, c1, l2, c2):
    return {"start": {"line": l1, "character": c1}, "end": {"line": l2, "character": c2}}


c = Client(binary, cwd=work)
c.call("initialize", {"processId": None, "rootUri": "file://" + work, "capabilities": {}})
c.notify("initialized", {})
for uri, text in ((uses_uri, USES), (solo_uri, "loop    bra     loop\n"), (six_uri, SIX)):
    c.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "asm6801", "version": 1,
                                                       "text": text}})


def ask(method, uri, line, character, **more):
    """A request's answer, past the diagnostics published before it."""
    c.request(method, {"textDocument": {"uri": uri}, "position": {"line": line, "character": character}, **more})
    while True:
        m = c.read()
        if "id" in m:
            return m


answer = ask("textDocument/references", uses_uri, 4, 17, context={"includeDeclaration": True})["result"]
checks.equal("PUTC's references", answer, [{"uri": io_uri, "range": rng(1, 0, 1, 4)},
                                           {"uri": uses_uri, "range": rng(4, 16, 4, 20)}])
answer = ask("textDocument/references", uses_uri, 20, 17, context={"includeDeclaration": False})["result"]
checks.equal("PORT's references", answer, [{"uri": io_uri, "range": rng(1, 16, 1, 20)},
                                           {"uri": uses_uri, "range": rng(20, 16, 20, 20)}])
answer = ask("textDocument/rename", uses_uri, 9, 2, newName="TOTAL")["result"]
checks.equal("COUNT renamed", answer, {"changes": {uses_uri: [
    {"range": rng(9, 0, 9, 5), "newText": "TOTAL"}, {"range": rng(6, 16, 6, 21), "newText": "TOTAL"},
    {"range": rng(13, 16, 13, 21), "newText": "TOTAL"}]}})
answer = ask("textDocument/rename", uses_uri, 20, 17, newName="PT")["result"]
checks.equal("PORT renamed", answer, {"changes": {
    io_uri: [{"range": rng(0, 0, 0, 4), "newText": "PT  "}, {"range": rng(1, 16, 1, 20), "newText": "PT"}],
    uses_uri: [{"range": rng(20, 16, 20, 20), "newText": "PT"}]}})
# 63 characters fit a name, but not four times in line 11 as tbl expands it
# (16 + 4 * 63 + 3 characters).
long_name = "c" * 63
answer = ask("textDocument/rename", uses_uri, 9, 2, newName=long_name)
checks.equal("too long where tbl pastes it", answer.get("error"), {
    "code": -32803, "message": "the new name makes a line of the expansion of the call at uses.asm:14 longer than "
                               "the 252 characters the assembler reads as one line"})
answer = ask("textDocument/rename", uses_uri, 25, 2, newName="X")
checks.equal("a name pasted together", answer.get("error"), {
    "code": -32803, "message": "the server cannot find where 'PORT_lo' is written for 1 of its uses "
                               "(a name a macro's expansion pastes together): no rename"})
answer = ask("textDocument/rename", solo_uri, 0, 2, newName="a" * 16)
checks.equal("15 characters with --no-extensions", answer.get("error"), {
    "code": -32803, "message": "'%s' is longer than 15 characters, the longest label the assembler keeps" % ("a" * 16)})
# A macro's name renamed at a call in a body, or at its macro line: its
# definition and every call (a shorter name gives its space back).
answer = ask("textDocument/prepareRename", uses_uri, 18, 9)["result"]
checks.equal("inner to rename", answer, {"range": rng(18, 8, 18, 13), "placeholder": "inner"})
answer = ask("textDocument/rename", uses_uri, 18, 9, newName="deep")["result"]
checks.equal("inner renamed", answer, {"changes": {uses_uri: [
    {"range": rng(14, 0, 14, 5), "newText": "deep "}, {"range": rng(18, 8, 18, 13), "newText": "deep "}]}})
answer = ask("textDocument/rename", uses_uri, 2, 1, newName="put")["result"]
checks.equal("out renamed", answer, {"changes": {uses_uri: [
    {"range": rng(2, 0, 2, 3), "newText": "put"}, {"range": rng(6, 8, 6, 11), "newText": "put"},
    {"range": rng(7, 8, 7, 11), "newText": "put"}]}})
for new_name, why in (("LDAA", "a macro cannot be named like a mnemonic or pseudo-operation: 'LDAA'"),
                      ("rept", "a macro cannot be named like a mnemonic or pseudo-operation: 'rept'"),
                      ("tbl", "'tbl' is already a macro of the program")):
    answer = ask("textDocument/rename", uses_uri, 7, 9, newName=new_name)
    checks.equal("out to " + new_name, answer.get("error"), {"code": -32803, "message": why})
# inner's call in outer's body is expanded by both calls of outer: the
# hover shows the first (ldaa PORT, extended: 4 cycles) and says so.
answer = ask("textDocument/hover", uses_uri, 18, 9)["result"]
checks.equal("inner's first expansion", answer["contents"]["value"].split("\n")[0],
             "macro `inner` expands to 3 bytes, 4 cycles (the first of its 2 expansions):")
answer = ask("textDocument/hover", six_uri, 5, 9)["result"]
checks.equal("sq's expansion on the HD6301", answer["contents"]["value"],
             "macro `sq` expands to 2 bytes, 8 cycles:\n\n```\n"
             "$E000 16            1          tab\n"
             "$E001 3D            7          mul\n```")
c.finish()

# A client that shows related information gets the include and expansion
# notes there, each at its place, and not in the message.
NOTED = ("m       macro\n"              # 0
         "        bogus\n"              # 1
         "        endm\n"               # 2
         '        include "r.inc"\n'    # 3
         "        m\n")                 # 4
work = os.path.realpath(tempfile.mkdtemp())
with open(os.path.join(work, "main.asm"), "w") as f:
    f.write(NOTED)
with open(os.path.join(work, "r.inc"), "w") as f:
    f.write("        bogus\n        ldaa    # 5\n")
main_uri = "file://" + os.path.join(work, "main.asm")
r_uri = "file://" + os.path.join(work, "r.inc")
c = Client(binary, cwd=work)
c.call("initialize", {"processId": None, "rootUri": "file://" + work,
                      "capabilities": {"textDocument": {"publishDiagnostics": {"relatedInformation": True}}}})
c.notify("initialized", {})
c.notify("textDocument/didOpen", {"textDocument": {"uri": main_uri, "languageId": "asm6801", "version": 1,
                                                   "text": NOTED}})
published = {}
while len(published) < 2:
    m = c.read()
    if m.get("method") == "textDocument/publishDiagnostics":
        published[m["params"]["uri"]] = sorted(m["params"]["diagnostics"], key=lambda d: d["range"]["start"]["line"])
called = published.get(main_uri, [{}])[0]
checks.equal("the body's error", (called.get("range"), called.get("message", "").split("\n")[0]),
             (rng(1, 0, 1, 13), "Unrecognized Mnemonic"))
checks.equal("the call, related", called.get("relatedInformation"),
             [{"location": {"uri": main_uri, "range": rng(4, 8, 4, 9)},
               "message": "in the expansion of macro 'm' called here"}])
included = {"location": {"uri": main_uri, "range": rng(3, 0, 3, 23)}, "message": "included here"}
error, trap = (published.get(r_uri, []) + [{}, {}])[:2]
checks.equal("the included file's error, related", error.get("relatedInformation"), [included])
checks.equal("no include in its text", "included from" in error.get("message", ""), False)
checks.equal("the included file's trap", (trap.get("message"), trap.get("relatedInformation")),
             ("a blank ends the operand: the immediate value is 0, and '5' is not read\n"
              "note: write ldaa #5 without blanks",
              [{"location": {"uri": r_uri, "range": rng(1, 17, 1, 18)}, "message": "write ldaa #5 without blanks"},
               included]))
c.finish()
checks.done("include and macro in the server")
