# SPDX-License-Identifier: GPL-3.0-or-later
"""Rename over a continued statement: the assembler reads a logical line
into 254 bytes, the joined pieces' line ends counted, so a new name that
fits every physical line can still overflow the statement, whose rest
would then be read as a line of its own."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Checks, Client  # noqa: E402

binary = sys.argv[1]
checks = Checks()
uri = "untitled:continued"
# Line 2: 134 characters and its newline leave 119 bytes of room, so line 3
# may hold 117 characters before its newline: "val" may grow by 2.
text = "val     equ  1\n        fcb  " + "1," * 60 + "\\\n" + "1," * 56 + "val\n"

c = Client(binary)
c.call("initialize", {"processId": None, "capabilities": {}})
c.notify("initialized", {})
c.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "asm6801", "version": 1, "text": text}})
c.read()


def rename(new_name):
    return c.call("textDocument/rename", {"textDocument": {"uri": uri}, "position": {"line": 0, "character": 1},
                                          "newName": new_name})


def edit(line, first, last, new_name):
    return {"range": {"start": {"line": line, "character": first}, "end": {"line": line, "character": last}},
            "newText": new_name}


checks.equal("the longest name that fits", rename("abcde").get("result"),
             {"changes": {uri: [edit(0, 0, 5, "abcde"), edit(2, 112, 115, "abcde")]}})
for new_name in ("abcdef", "abcdefghijklmno"):
    checks.equal("a name too long for the statement: " + new_name, rename(new_name).get("error"), {
        "code": -32803,
        "message": "the new name makes the statement ending on line 3 of untitled:continued longer than the assembler "
                   "reads as one line"})

# A name followed by spaces takes them or gives them back, one kept, so the
# fields after it keep their columns; a tab or another character after it
# is left alone.
columns = "untitled:columns"
c.notify("textDocument/didOpen", {"textDocument": {"uri": columns, "languageId": "asm6801", "version": 1,
                                                   "text": "putch   ldx  #1\n        jsr  putch  ; out\n"
                                                           "        ldx  #putch+1\n        jmp  putch\t; tab\n"}})
c.read()
for new_name, edits in (
        ("putcharx", [edit(0, 0, 7, "putcharx"), edit(1, 13, 19, "putcharx"), edit(2, 14, 19, "putcharx"),
                      edit(3, 13, 18, "putcharx")]),
        ("pc", [edit(0, 0, 5, "pc   "), edit(1, 13, 18, "pc   "), edit(2, 14, 19, "pc"), edit(3, 13, 18, "pc")])):
    checks.equal("columns kept: " + new_name, c.call("textDocument/rename", {
        "textDocument": {"uri": columns}, "position": {"line": 0, "character": 1}, "newName": new_name}).get("result"),
        {"changes": {columns: edits}})
c.call("shutdown")
c.notify("exit")
checks.equal("exit status", c.finish(), 0)
checks.done("lsp rename")
