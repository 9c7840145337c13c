# SPDX-License-Identifier: GPL-3.0-or-later
"""Every method of asm6801-lsp on a small two-file program, once per CPU,
with the exact answers: the program file names the two sources (and has a
line with a bad option), main.asm has a trap warning that an edit fixes."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Checks, Client  # noqa: E402

MAIN = """* main: the start
start   ldaa #'A      load
        jsr  putc
        ldab #0x10
loop    bra  loop
"""
IO = """putc    staa $1000
        rts
"""

CAPABILITIES = {
    "positionEncoding": "utf-16",
    "textDocumentSync": {"openClose": True, "change": 2, "save": {"includeText": False}},
    "hoverProvider": True,
    "completionProvider": {},
    "semanticTokensProvider": {
        "legend": {"tokenTypes": ["keyword", "macro", "function", "variable", "number", "string",
                                  "comment", "operator"],
                   "tokenModifiers": []},
        "full": True},
}

# Per line: (delta line, delta start, length, type, modifiers); types by the
# legend above.
TOKENS = [0, 0, 17, 6, 0,                   # * main: the start
          1, 0, 5, 2, 0,                    # start (code label)
          0, 8, 4, 0, 0,                    # ldaa
          0, 5, 1, 7, 0,                    # #
          0, 1, 2, 5, 0,                    # 'A
          0, 8, 4, 6, 0,                    # load: the text after the operand
          1, 8, 3, 0, 0,                    # jsr
          0, 5, 4, 3, 0,                    # putc, defined in the other file
          1, 8, 4, 0, 0,                    # ldab
          0, 5, 1, 7, 0,                    # #
          0, 1, 1, 4, 0,                    # 0: the expression ends at the x
          1, 0, 4, 2, 0,                    # loop
          0, 8, 3, 0, 0,                    # bra
          0, 5, 4, 2, 0]                    # loop


def rng(l1, c1, l2, c2):
    return {"start": {"line": l1, "character": c1}, "end": {"line": l2, "character": c2}}


def session(binary, work, cpu, checks):
    folder = os.path.join(work, cpu)
    os.mkdir(folder)
    with open(os.path.join(folder, ".asm6801"), "w") as f:
        f.write("# two files, one program\n-m %s -o prog.s19 main.asm io.asm\n--bogus x.asm\n" % cpu)
    for name, text in (("main.asm", MAIN), ("io.asm", IO)):
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
    uri = "file://" + folder
    main, io, programs = uri + "/main.asm", uri + "/io.asm", uri + "/.asm6801"
    name = "68HC11" if cpu == "68hc11" else "HD6301"
    related = cpu == "68hc11"

    c = Client(binary, ["--stdio"])
    answer = c.call("initialize", {
        "processId": os.getpid(), "rootUri": uri,
        "capabilities": {"textDocument": {"publishDiagnostics": {"relatedInformation": related}}}})
    checks.equal(cpu + " initialize", answer["result"],
                 {"capabilities": CAPABILITIES, "serverInfo": {"name": "asm6801-lsp", "version": "1.0.0"}})
    c.notify("initialized", {})

    c.notify("textDocument/didOpen", {"textDocument": {"uri": main, "languageId": "asm6801", "version": 1,
                                                       "text": MAIN}})
    bad_option = {"range": rng(2, 0, 3, 0), "severity": 1, "source": "asm6801",
                  "message": "unknown option '--bogus'"}
    trap = {"range": rng(3, 14, 3, 18), "severity": 2, "source": "asm6801", "code": "number-prefix",
            "message": "0x10 is read as 0, and the text after the 0 is ignored\n"
                       "note: write $10 for a hexadecimal number"}
    if related:
        trap["relatedInformation"] = [{"location": {"uri": main, "range": rng(3, 14, 3, 18)},
                                       "message": "write $10 for a hexadecimal number"}]

    def published(step, expected):
        for uri_, version, diagnostics in expected:
            params = {"uri": uri_, "diagnostics": diagnostics}
            if version is not None:
                params["version"] = version
            checks.equal("%s %s: %s" % (cpu, step, uri_.rsplit("/", 1)[1]), c.read(),
                         {"jsonrpc": "2.0", "method": "textDocument/publishDiagnostics", "params": params})

    published("open", [(programs, None, [bad_option]), (main, 1, [trap]), (io, None, [])])

    def hover(line, character):
        return c.call("textDocument/hover", {"textDocument": {"uri": main},
                                             "position": {"line": line, "character": character}})["result"]

    forms = "#imm8, direct, extended, off,x, off,y" if cpu == "68hc11" else "#imm8, direct, extended, off,x"
    checks.equal(cpu + " hover ldaa", hover(1, 9), {
        "contents": {"kind": "markdown",
                     "value": "**ldaa** (%s): %s; base opcode $86, 2 cycles" % (name, forms)},
        "range": rng(1, 8, 1, 12)})
    checks.equal(cpu + " hover 'A", hover(1, 15), {
        "contents": {"kind": "markdown", "value": "`'A` = $0041 = 65 = %0000000001000001"},
        "range": rng(1, 14, 1, 16)})
    checks.equal(cpu + " hover 0", hover(3, 14), {
        "contents": {"kind": "markdown", "value": "`0` = $0000 = 0 = %0000000000000000"},
        "range": rng(3, 14, 3, 15)})
    checks.equal(cpu + " hover in a comment", hover(1, 23), None)

    items = c.call("textDocument/completion", {"textDocument": {"uri": main},
                                               "position": {"line": 2, "character": 8}})["result"]
    labels = [item["label"] for item in items["items"]]
    checks.equal(cpu + " completion count", len(labels), 172 if cpu == "68hc11" else 152)
    checks.equal(cpu + " completion of aim", "aim" in labels, cpu == "hd6301")
    checks.equal(cpu + " completion of xgdy", "xgdy" in labels, cpu == "68hc11")
    checks.equal(cpu + " completion of fcb", [i for i in items["items"] if i["label"] == "fcb"],
                 [{"label": "fcb", "kind": 14,
                   "detail": "**fcb** (pseudo-operation): places bytes: a list of expressions"}])

    tokens = c.call("textDocument/semanticTokens/full", {"textDocument": {"uri": main}})["result"]
    checks.equal(cpu + " semantic tokens", tokens, {"data": TOKENS})

    # The trap fixed by an incremental change: every file gets its list again.
    c.notify("textDocument/didChange", {"textDocument": {"uri": main, "version": 2},
                                        "contentChanges": [{"range": rng(3, 14, 3, 18), "text": "$10"}]})
    published("change", [(programs, None, [bad_option]), (main, 2, []), (io, None, [])])

    checks.equal(cpu + " shutdown", c.call("shutdown")["result"], None)
    c.notify("exit")
    checks.equal(cpu + " exit status", c.finish(), 0)


def main():
    binary = sys.argv[1]
    checks = Checks()
    with tempfile.TemporaryDirectory() as work:
        for cpu in ("68hc11", "hd6301"):
            session(binary, os.path.realpath(work), cpu, checks)
    checks.done("lsp session")


main()
