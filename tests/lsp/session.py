# SPDX-License-Identifier: GPL-3.0-or-later
"""Every method of asm6801-lsp on a small two-file program, once per CPU,
with the exact answers: the program file names the two sources (and has a
line with a bad option), main.asm has a trap warning that an edit fixes,
then an error of pass 2, then one of pass 1 that stops the assembly."""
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
# Line 3 is 250 characters long: a rename that adds 3 makes it too long.
IO = """putc    staa $1000
        rts
        jmp  putc """ + "x" * 232 + "\n"

CAPABILITIES = {
    "positionEncoding": "utf-16",
    "textDocumentSync": {"openClose": True, "change": 2, "save": {"includeText": False}},
    "hoverProvider": True,
    "completionProvider": {},
    "definitionProvider": True,
    "referencesProvider": True,
    "renameProvider": {"prepareProvider": True},
    "documentSymbolProvider": True,
    "workspaceSymbolProvider": True,
    "semanticTokensProvider": {
        "legend": {"tokenTypes": ["keyword", "macro", "function", "variable", "number", "string",
                                  "comment", "operator"],
                   "tokenModifiers": []},
        "full": True},
    "inlayHintProvider": True,
    "documentFormattingProvider": True,
    "foldingRangeProvider": True,
    "documentHighlightProvider": True,
    "documentRangeFormattingProvider": True,
    "codeActionProvider": {"codeActionKinds": ["quickfix"]},
    "codeLensProvider": {"resolveProvider": False},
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
          0, 5, 4, 2, 0,                    # putc, a code label of the other file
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

    def at(line, character, **more):
        return {"textDocument": {"uri": main}, "position": {"line": line, "character": character}, **more}

    def hover(line, character):
        return c.call("textDocument/hover", at(line, character))["result"]

    def md(text, r):
        return {"contents": {"kind": "markdown", "value": text}, "range": r}

    forms = ("- `#imm8` 86 nn, 2 cycles\n- `direct` 96 nn, 3 cycles\n- `extended` B6 nn nn, 4 cycles\n"
             "- `off,x` A6 nn, 4 cycles")
    if cpu == "68hc11":
        forms += "\n- `off,y` 18 A6 nn, 5 cycles"
    ldaa = "**ldaa** (%s)\n%s\n\n" % (name, forms)
    checks.equal(cpu + " hover ldaa", hover(1, 9), md(ldaa + "this line: $0000: 86 41, 2 cycles", rng(1, 8, 1, 12)))
    checks.equal(cpu + " hover 'A", hover(1, 15), md("`'A` = $0041 = 65 = %0000000001000001", rng(1, 14, 1, 16)))
    checks.equal(cpu + " hover 0", hover(3, 14), md("`0` = $0000 = 0 = %0000000000000000", rng(3, 14, 3, 15)))
    checks.equal(cpu + " hover putc", hover(2, 14), md("`putc` = $0009 = 9, defined at io.asm:1", rng(2, 13, 2, 17)))
    checks.equal(cpu + " hover in a comment", hover(1, 23), None)

    checks.equal(cpu + " definition", c.call("textDocument/definition", at(2, 14))["result"],
                 {"uri": io, "range": rng(0, 0, 0, 4)})
    checks.equal(cpu + " definition of no symbol", c.call("textDocument/definition", at(1, 9))["result"], None)
    checks.equal(cpu + " references with the declaration",
                 c.call("textDocument/references", at(4, 14, context={"includeDeclaration": True}))["result"],
                 [{"uri": main, "range": rng(4, 0, 4, 4)}, {"uri": main, "range": rng(4, 13, 4, 17)}])
    checks.equal(cpu + " references across files",
                 c.call("textDocument/references", at(0 + 2, 13, context={"includeDeclaration": False}))["result"],
                 [{"uri": main, "range": rng(2, 13, 2, 17)}, {"uri": io, "range": rng(2, 13, 2, 17)}])

    checks.equal(cpu + " prepareRename", c.call("textDocument/prepareRename", at(2, 14))["result"],
                 {"range": rng(2, 13, 2, 17), "placeholder": "putc"})
    checks.equal(cpu + " prepareRename on a mnemonic", c.call("textDocument/prepareRename", at(1, 9))["result"], None)
    checks.equal(cpu + " rename", c.call("textDocument/rename", at(2, 14, newName="outc"))["result"], {"changes": {
        io: [{"range": rng(0, 0, 0, 4), "newText": "outc"}, {"range": rng(2, 13, 2, 17), "newText": "outc"}],
        main: [{"range": rng(2, 13, 2, 17), "newText": "outc"}]}})

    def refused(new_name, why, line=2, character=14):
        answer = c.call("textDocument/rename", at(line, character, newName=new_name))
        checks.equal("%s rename to %s" % (cpu, new_name), answer.get("error"), {"code": -32803, "message": why})

    refused("1abc", "'1abc' is no valid label: a letter, '_' or '.' first, then letters, digits, '_', '.' or '$'")
    refused("n" * 64, "'%s' is longer than 63 characters, the longest label the assembler keeps" % ("n" * 64))
    refused("loop", "'loop' is already defined in the program")
    refused("putc_xy", "the new name makes line 3 of io.asm longer than the 252 characters the assembler reads "
                      "as one line")

    checks.equal(cpu + " document symbols", c.call("textDocument/documentSymbol", {"textDocument": {"uri": main}})["result"], [
        {"name": "start", "detail": "$0000", "kind": 12, "range": rng(1, 0, 1, 26), "selectionRange": rng(1, 0, 1, 5)},
        {"name": "loop", "detail": "$0007", "kind": 12, "range": rng(4, 0, 4, 17), "selectionRange": rng(4, 0, 4, 4)}])
    checks.equal(cpu + " workspace symbols", c.call("workspace/symbol", {"query": "P"})["result"], [
        {"name": "loop", "kind": 12, "location": {"uri": main, "range": rng(4, 0, 4, 4)}},
        {"name": "putc", "kind": 12, "location": {"uri": io, "range": rng(0, 0, 0, 4)}}])

    # The mnemonic field offers mnemonics, pseudo-operations and asm6801's
    # twelve words, the operand field symbols.
    items = c.call("textDocument/completion", at(2, 8))["result"]
    labels = [item["label"] for item in items["items"]]
    checks.equal(cpu + " completion count", len(labels), (172 if cpu == "68hc11" else 152) + 12)
    checks.equal(cpu + " completion of aim", "aim" in labels, cpu == "hd6301")
    checks.equal(cpu + " completion of xgdy", "xgdy" in labels, cpu == "68hc11")
    checks.equal(cpu + " every instruction has its forms",
                 [i["label"] for i in items["items"] if i["kind"] == 14 and i["detail"].endswith(":")], [])
    pick = {i["label"]: i for i in items["items"] if i["label"] in ("fcb", "ldaa")}
    checks.equal(cpu + " completion items", pick, {
        "fcb": {"label": "fcb", "kind": 14, "detail": "pseudo-operation"},
        "ldaa": {"label": "ldaa", "kind": 14,
                 "detail": name + ": #imm8, direct, extended, off,x" + (", off,y" if cpu == "68hc11" else "")}})
    checks.equal(cpu + " completion in the operand field", c.call("textDocument/completion", at(2, 15))["result"], {
        "isIncomplete": False, "items": [{"label": "loop", "kind": 3, "detail": "$0007"},
                                         {"label": "putc", "kind": 3, "detail": "$0009"},
                                         {"label": "start", "kind": 3, "detail": "$0000"}]})
    checks.equal(cpu + " no completion in a comment", c.call("textDocument/completion", at(0, 5))["result"],
                 {"isIncomplete": False, "items": []})

    tokens = c.call("textDocument/semanticTokens/full", {"textDocument": {"uri": main}})["result"]
    checks.equal(cpu + " semantic tokens", tokens, {"data": TOKENS})

    def change(version, line, first, last, text):
        c.notify("textDocument/didChange", {"textDocument": {"uri": main, "version": version},
                                            "contentChanges": [{"range": rng(line, first, line, last), "text": text}]})

    # The trap fixed by an incremental change: every file gets its list again.
    change(2, 3, 14, 18, "$10")
    published("change", [(programs, None, [bad_option]), (main, 2, []), (io, None, [])])

    # An error of pass 2, on its line; a name used but not defined is no
    # name to rename to.
    change(3, 2, 13, 17, "putx")
    published("pass 2 error", [(programs, None, [bad_option]), (main, 3, [
        {"range": rng(2, 13, 2, 17), "severity": 1, "source": "asm6801",
         "message": "Symbol Undefined on Pass 2\nnote: 'putx' is not defined; did you mean 'putc'?",
         "data": {"fix": {"range": rng(2, 13, 2, 17), "newText": "putc"}}}]),
        (io, None, [])])
    refused("putx", "'putx' is already used in the program", 1, 2)

    # An error of pass 1 stops the assembly: it says so, and a hover of this
    # line's bytes too; the symbols are those of pass 1.
    change(4, 3, 8, 17, "bogus")
    published("pass 1 error", [(programs, None, [bad_option]), (main, 4, [
        {"range": rng(3, 0, 3, 13), "severity": 1, "source": "asm6801",
         "message": "Unrecognized Mnemonic\n(an error in pass 1: pass 2 did not run, so no bytes were placed)"}]),
        (io, None, [])])
    checks.equal(cpu + " hover after a pass-1 error", hover(1, 9), md(
        ldaa + "this line: the bytes are not known (an error in pass 1 stopped the assembly before pass 2)",
        rng(1, 8, 1, 12)))
    checks.equal(cpu + " hover on a label after a pass-1 error", hover(1, 2),
                 md("`start` = $0000 = 0, defined at main.asm:2", rng(1, 0, 1, 5)))

    # The program file open in the editor is no source: it gets its own
    # problems only.
    c.notify("textDocument/didOpen", {"textDocument": {"uri": programs, "languageId": "plaintext", "version": 1,
                                                       "text": open(os.path.join(folder, ".asm6801")).read()}})
    published("open the program file", [(programs, 1, [bad_option])])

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
