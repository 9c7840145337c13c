# SPDX-License-Identifier: GPL-3.0-or-later
"""The robustness rules of asm6801-lsp, one case each: what a broken or
untimely message gets, how positions are clamped, what bytes that are not
UTF-8 become, and how the server ends."""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Checks, Client  # noqa: E402

binary = sys.argv[1]
checks = Checks()
work = os.path.realpath(tempfile.mkdtemp())
root = "file://" + work


def error(request_id, code, message):
    return {"jsonrpc": "2.0", "id": request_id, "error": {"code": code, "message": message}}


def log(message):
    return {"jsonrpc": "2.0", "method": "window/logMessage", "params": {"type": 1, "message": message}}


def started(**params):
    c = Client(binary)
    c.call("initialize", {"processId": None, "rootUri": root, "capabilities": {}, **params})
    c.notify("initialized", {})
    return c


def write(name, data):
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(data)
    return "file://" + path


def diagnostics(uri, items, version=None):
    params = {"uri": uri, "diagnostics": items}
    if version is not None:
        params["version"] = version
    return {"jsonrpc": "2.0", "method": "textDocument/publishDiagnostics", "params": params}


def rng(l1, c1, l2, c2):
    return {"start": {"line": l1, "character": c1}, "end": {"line": l2, "character": c2}}


def open_doc(c, uri, text, version=1):
    c.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "asm6801",
                                                       "version": version, "text": text}})


# Broken JSON: a parse error with id null.
c = started()
c.send_raw(b"Content-Length: 9\r\n\r\n{\"id\": 1,")
checks.equal("broken JSON", c.read(), error(None, -32700, "the message is no valid JSON"))
c.finish()

# A notification before initialize is dropped; a request gets -32002.
c = Client(binary)
open_doc(c, root + "/early.asm", "        bogus\n")
checks.equal("request before initialize", c.call("shutdown"),
             error(1, -32002, "the server is not initialized yet"))
checks.equal("end of input before shutdown", c.finish(), 1)
checks.equal("nothing else was sent", c.leftover, b"")

# A request after shutdown: -32600; end of input after shutdown: status 0.
c = started()
c.call("shutdown")
checks.equal("request after shutdown", c.call("textDocument/hover", {}),
             error(3, -32600, "the server is shut down"))
checks.equal("end of input after shutdown", c.finish(), 0)

# An unknown request: -32601; a request with bad parameters: -32602; a
# response from the client: no answer.
c = started()
checks.equal("unknown request", c.call("textDocument/unknown", {}),
             error(2, -32601, "no method textDocument/unknown"))
c.send({"jsonrpc": "2.0", "id": 77, "result": None})
checks.equal("bad parameters", c.call("textDocument/hover", {"textDocument": {"uri": root + "/x.asm"}}),
             error(3, -32602, "the document is not open"))

# A notification with bad parameters: no answer, a log message.
c.notify("textDocument/didOpen", {"textDocument": 5})
checks.equal("notification with bad params", c.read(),
             log("textDocument/didOpen: 'textDocument' must be an object"))

# A header without a valid Content-Length is skipped to the next blank line.
for header in (b"Content-Length: twelve\r\n", b"Content-Type: x\r\nX: y\r\n"):
    c.send_raw(header + b"\r\n")
    checks.equal("bad header %r" % header, c.read(), log("a header without a valid Content-Length was skipped"))
checks.equal("bad header: the next message is read", c.call("shutdown")["result"], None)
c.notify("exit")
checks.equal("shutdown then exit", c.finish(), 0)

# A body above 64 MiB and JSON nested deeper than 256 levels: read, dropped,
# -32600; the stream goes on.
c = started()
size = 64 * 1024 * 1024 + 1
c.send_raw(b"Content-Length: %d\r\n\r\n" % size)
chunk = b" " * (1 << 20)
for _ in range(64):
    c.send_raw(chunk)
c.send_raw(b" ")
checks.equal("body above 64 MiB", c.read(), error(None, -32600, "a message above 64 MiB was dropped"))
deep = b"[" * 257 + b"]" * 257
c.send_raw(b"Content-Length: %d\r\n\r\n" % len(deep) + deep)
checks.equal("nested 257 deep", c.read(),
             error(None, -32600, "a message nested deeper than 256 levels was dropped"))
checks.equal("the stream goes on", c.call("shutdown")["result"], None)
c.notify("exit")
c.finish()

# Bytes that are not UTF-8 are sent as U+FFFD: a bad option in a program
# file, and a source on disk that the editor may read otherwise.
write(".asm6801", b"--\xff x.asm\nnotutf8.asm\n")
write("notutf8.asm", b"        fcc /\xe9/\n")
opened = write("opened.asm", b"        nop\n")
c = started()
open_doc(c, opened, "        nop\n")
checks.equal("invalid UTF-8 in a message", c.read(), diagnostics(root + "/.asm6801", [
    {"range": rng(0, 0, 1, 0), "severity": 1, "source": "asm6801", "message": "unknown option '--\ufffd'"}]))
checks.equal("the opened file alone", c.read(), diagnostics(opened, [], 1))
open_doc(c, root + "/notutf8.asm", "        fcc /\u00e9/\n")
c.read(), c.read()
c.notify("textDocument/didClose", {"textDocument": {"uri": root + "/notutf8.asm"}})
lists = {m["params"]["uri"]: m for m in (c.read(), c.read())}
checks.equal("a source on disk that is not UTF-8", lists.get(root + "/notutf8.asm"), diagnostics(root + "/notutf8.asm", [
    {"range": rng(0, 0, 0, 15), "severity": 2, "source": "asm6801",
     "message": "this file is not valid UTF-8: the editor and the assembler may see different bytes"}]))
os.remove(os.path.join(work, ".asm6801"))

# A position past the end of a line or of the file is clamped to that end.
nop = {"contents": {"kind": "markdown",
                    "value": "**nop** (68HC11)\n- `inherent` 01, 2 cycles\n\nthis line: $0000: 01, 2 cycles"},
       "range": rng(0, 8, 0, 11)}
clamped = write("clamp.asm", b"")
open_doc(c, clamped, "        nop")
c.read()
for position in ({"line": 0, "character": 999}, {"line": 7, "character": 3}):
    checks.equal("clamped %s" % json.dumps(position),
                 c.call("textDocument/hover", {"textDocument": {"uri": clamped}, "position": position})["result"],
                 nop)

# A file deleted while open keeps its buffer's text.
os.remove(os.path.join(work, "clamp.asm"))
c.notify("textDocument/didSave", {"textDocument": {"uri": clamped}})
checks.equal("deleted while open: diagnostics", c.read(), diagnostics(clamped, [], 1))
checks.equal("deleted while open: hover",
             c.call("textDocument/hover", {"textDocument": {"uri": clamped},
                                           "position": {"line": 0, "character": 9}})["result"], nop)

# A change of a program file reported by the client, which was asked to
# watch them, reads it again: the bad option is gone.
c.notify("exit")
c.finish()
write(".asm6801", b"--bad\n")
c = Client(binary)
c.call("initialize", {"processId": None, "rootUri": root,
                      "capabilities": {"workspace": {"didChangeWatchedFiles": {"dynamicRegistration": True}}}})
c.notify("initialized", {})
checks.equal("program files watched", c.read(), {
    "jsonrpc": "2.0", "id": "watch-program-files", "method": "client/registerCapability",
    "params": {"registrations": [{"id": "program-files", "method": "workspace/didChangeWatchedFiles",
                                  "registerOptions": {"watchers": [{"globPattern": "**/.asm6801"}]}}]}})
c.send({"jsonrpc": "2.0", "id": "watch-program-files", "result": None})
open_doc(c, opened, "        nop\n")
checks.equal("before the change", c.read(), diagnostics(root + "/.asm6801", [
    {"range": rng(0, 0, 1, 0), "severity": 1, "source": "asm6801", "message": "unknown option '--bad'"}]))
c.read()
write(".asm6801", b"opened.asm\n")
c.notify("workspace/didChangeWatchedFiles", {"changes": [{"uri": root + "/.asm6801", "type": 2}]})
checks.equal("after the change", c.read(), diagnostics(root + "/.asm6801", []))
checks.equal("after the change: the source", c.read(), diagnostics(opened, [], 1))
os.remove(os.path.join(work, ".asm6801"))

# A file that no program names is assembled for the CPU of the client's
# initialization options, and a character constant is read as that CPU's
# assembler reads it: the first byte of "é" ($C3) sign-extended by
# asm68hc11 only. An unsaved buffer is a program too.
c.notify("exit")
c.finish()
for cpu, value in (("68hc11", "$FFC3 = -61 (65475) = %1111111111000011"),
                   ("hd6301", "$00C3 = 195 = %0000000011000011")):
    c = started(initializationOptions={"cpu": cpu})
    open_doc(c, "untitled:1", "        fcb  '\u00e9\n")
    checks.equal(cpu + " buffer without a file", c.read(), diagnostics("untitled:1", [], 1))
    checks.equal(cpu + " character constant", c.call("textDocument/hover", {
        "textDocument": {"uri": "untitled:1"}, "position": {"line": 0, "character": 14}})["result"],
        {"contents": {"kind": "markdown", "value": "`'\u00e9` = " + value}, "range": rng(0, 13, 0, 15)})
    # An apostrophe that ends the operand is 0: the line end is no
    # character of it, and no token reaches over it.
    open_doc(c, "untitled:quote", "        fcb  '\n")
    c.read()
    checks.equal(cpu + " apostrophe at the end", c.call("textDocument/hover", {
        "textDocument": {"uri": "untitled:quote"}, "position": {"line": 0, "character": 13}})["result"],
        {"contents": {"kind": "markdown", "value": "`'` = $0000 = 0 = %0000000000000000"}, "range": rng(0, 13, 0, 14)})
    checks.equal(cpu + " apostrophe at the end: tokens", c.call("textDocument/semanticTokens/full", {
        "textDocument": {"uri": "untitled:quote"}})["result"], {"data": [0, 8, 3, 1, 0, 0, 5, 1, 5, 0]})

    # The line's own bytes and cycles also under opt nol, with opt c off.
    open_doc(c, "untitled:2", "        opt  nol\n        ldaa #1\n")
    c.read()
    forms = "- `#imm8` 86 nn, 2 cycles\n- `direct` 96 nn, 3 cycles\n- `extended` B6 nn nn, 4 cycles\n" \
            "- `off,x` A6 nn, 4 cycles" + ("\n- `off,y` 18 A6 nn, 5 cycles" if cpu == "68hc11" else "")
    name = "68HC11" if cpu == "68hc11" else "HD6301"
    checks.equal(cpu + " hover under opt nol", c.call("textDocument/hover", {
        "textDocument": {"uri": "untitled:2"}, "position": {"line": 1, "character": 9}})["result"],
        {"contents": {"kind": "markdown",
                      "value": "**ldaa** (%s)\n%s\n\nthis line: $0000: 86 01, 2 cycles" % (name, forms)},
         "range": rng(1, 8, 1, 12)})

    # A message on the physical line it belongs to: a continued statement's
    # on its last line, a long line's second piece on that line.
    open_doc(c, "untitled:3", "        fcb  1,\\\nzz\n")
    checks.equal(cpu + " continued statement", c.read(), diagnostics("untitled:3", [
        {"range": rng(1, 0, 1, 2), "severity": 1, "source": "asm6801",
         "message": "Symbol Undefined on Pass 2\nnote: 'zz' is not defined"}], 1))
    # A backslash that continues a comment is on its own physical line, at
    # its own column, also where the statement goes on past it.
    note = "\nnote: remove the backslash, or write another character after it"
    open_doc(c, "untitled:swallowed", "        fcb  1 one\\\ntwo\\\nthree\n")
    checks.equal(cpu + " comment continued", c.read(), diagnostics("untitled:swallowed", [
        {"range": rng(0, 18, 0, 19), "severity": 2, "source": "asm6801", "code": "comment-continued",
         "message": "the backslash at the end of this comment continues the line: line 2 is read as part of the "
                    "comment" + note},
        {"range": rng(1, 3, 1, 4), "severity": 2, "source": "asm6801", "code": "comment-continued",
         "message": "the backslash at the end of this comment continues the line: line 3 is read as part of the "
                    "comment" + note}], 1))
    # A statement the end of the file leaves unfinished is dropped: its
    # warning points at the backslash that left it waiting.
    open_doc(c, "untitled:lost", "        fcb  1,\\\n")
    checks.equal(cpu + " unfinished statement", c.read(), diagnostics("untitled:lost", [
        {"range": rng(0, 15, 0, 16), "severity": 2, "source": "asm6801", "code": "lost-line",
         "message": "the file ends after a line that ends in a backslash: the statement waits for its "
                    "continuation and is dropped\nnote: remove the backslash, or add a line after this one"}], 1))
    open_doc(c, "untitled:4", "*" + "x" * 252 + " bogus\n")
    checks.equal(cpu + " second piece of a long line", c.read(), diagnostics("untitled:4", [
        {"range": rng(0, 253, 0, 259), "severity": 1, "source": "asm6801",
         "message": "Unrecognized Mnemonic\n(an error in pass 1: pass 2 did not run, so no bytes were placed)"}], 1))
    # A message without a column, and a symbol's line, span the line in
    # UTF-16 units, not bytes: "é" is 2 bytes and 1 unit, the emoji 4 and 2.
    open_doc(c, "untitled:5", "zz      equ  1 ; \u00e9\U0001F600\n        ldaa 300,x ; \u00e9\U0001F600\n")
    checks.equal(cpu + " whole line in UTF-16 units", c.read(), diagnostics("untitled:5", [
        {"range": rng(1, 0, 1, 24), "severity": 2, "source": "asm6801", "message": "Value Truncated"}], 1))
    checks.equal(cpu + " symbol's line in UTF-16 units",
                 c.call("textDocument/documentSymbol", {"textDocument": {"uri": "untitled:5"}})["result"],
                 [{"name": "zz", "detail": "$0001", "kind": 14, "range": rng(0, 0, 0, 20),
                   "selectionRange": rng(0, 0, 0, 2)}])

# exit without shutdown: status 1.
c.notify("exit")
checks.equal("exit alone", c.finish(), 1)

# The client's process gone: the server ends by itself (given in
# initialize, or on the command line).
gone = subprocess.Popen(["true"])
gone.wait()
c = Client(binary)
c.call("initialize", {"processId": gone.pid, "capabilities": {}})
checks.equal("processId gone", c.proc.wait(timeout=60), 1)
c = Client(binary, ["--clientProcessId=%d" % gone.pid])
checks.equal("clientProcessId gone", c.proc.wait(timeout=60), 1)

subprocess.run(["rm", "-rf", work])
checks.done("lsp robustness")
