# SPDX-License-Identifier: GPL-3.0-or-later
"""Which files make a program: a file that two programs of the program file
name belongs to the first, and only the first's diagnostics reach it; no
program file above the workspace folder counts."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Checks, Client  # noqa: E402

binary = sys.argv[1]
checks = Checks()


def diagnostics(uri, items, version=None):
    params = {"uri": uri, "diagnostics": items}
    if version is not None:
        params["version"] = version
    return {"jsonrpc": "2.0", "method": "textDocument/publishDiagnostics", "params": params}


with tempfile.TemporaryDirectory() as work:
    work = os.path.realpath(work)
    root = "file://" + work
    # shared.asm is right for the HD6301 (aim) and wrong for the 68HC11.
    files = {".asm6801": "-m hd6301 first.asm shared.asm\n-m 68hc11 shared.asm second.asm\n",
             "first.asm": "start   jsr  sub\n",
             "shared.asm": "sub     aim  #$01,$10\n        rts\n",
             "second.asm": "        nop\n"}
    for name, text in files.items():
        with open(os.path.join(work, name), "w") as f:
            f.write(text)
    c = Client(binary)
    c.call("initialize", {"processId": None, "rootUri": root, "capabilities": {}})
    c.notify("initialized", {})

    def opened(name):
        c.notify("textDocument/didOpen", {"textDocument": {"uri": root + "/" + name, "languageId": "asm6801",
                                                           "version": 1, "text": files[name]}})

    opened("shared.asm")
    for uri, version in ((".asm6801", None), ("first.asm", None), ("shared.asm", 1)):
        checks.equal("open shared.asm: " + uri, c.read(), diagnostics(root + "/" + uri, [], version))
    # The second program reads shared.asm as 68HC11 source, but shared.asm
    # is the first program's: its list stays as that one made it.
    opened("second.asm")
    for uri, version in ((".asm6801", None), ("second.asm", 1)):
        checks.equal("open second.asm: " + uri, c.read(), diagnostics(root + "/" + uri, [], version))
    checks.equal("nothing more for shared.asm", c.call("shutdown"),
                 {"jsonrpc": "2.0", "id": 2, "result": None})
    c.notify("exit")
    checks.equal("exit status", c.finish(), 0)
# A program file above the workspace folder is none of the workspace's,
# also where the client names the folder by the old rootPath alone.
with tempfile.TemporaryDirectory() as work:
    work = os.path.realpath(work)
    os.mkdir(os.path.join(work, "ws"))
    for name, text in ((".asm6801", "--bogus ws/a.asm\n"), ("ws/a.asm", "        nop\n")):
        with open(os.path.join(work, name), "w") as f:
            f.write(text)
    source = "file://" + work + "/ws/a.asm"
    c = Client(binary)
    c.call("initialize", {"processId": None, "rootPath": work + "/ws", "capabilities": {}})
    c.notify("initialized", {})
    c.notify("textDocument/didOpen", {"textDocument": {"uri": source, "languageId": "asm6801", "version": 1,
                                                       "text": "        nop\n"}})
    checks.equal("rootPath bounds the search", c.read(), diagnostics(source, [], 1))
    c.call("shutdown")
    c.notify("exit")
    c.finish()

# A broken program (a bad -m, a missing source) says so on the first line
# of each of its sources, pointing at its line, and a source of a refused
# line is not assembled on its own for another CPU (aim is the HD6301's).
with tempfile.TemporaryDirectory() as work:
    work = os.path.realpath(work)
    root = "file://" + work
    files = {".asm6801": "-m bogus a.asm\nmissing.asm b.asm\n", "a.asm": "        aim  #1,$10\n",
             "b.asm": "        nop\n"}
    for name, text in files.items():
        with open(os.path.join(work, name), "w") as f:
            f.write(text)
    c = Client(binary)
    c.call("initialize", {"processId": None, "rootUri": root,
                          "capabilities": {"textDocument": {"publishDiagnostics": {"relatedInformation": True}}}})
    c.notify("initialized", {})

    def line_range(line):
        return {"start": {"line": line, "character": 0}, "end": {"line": line + 1, "character": 0}}

    def error(line, message):
        return {"range": line_range(line), "severity": 1, "source": "asm6801", "message": message}

    def pointing(line, width, message):
        return {"range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": width}},
                "severity": 1, "source": "asm6801",
                "message": "the program on line %d of .asm6801: %s" % (line + 1, message),
                "relatedInformation": [{"location": {"uri": root + "/.asm6801", "range": line_range(line)},
                                        "message": message}]}

    cpu = "unknown CPU 'bogus' (choose 68hc11 or hd6301)"
    missing = "as: can't open " + work + "/missing.asm"
    for name in ("a.asm", "b.asm"):
        c.notify("textDocument/didOpen", {"textDocument": {"uri": root + "/" + name, "languageId": "asm6801",
                                                           "version": 1, "text": files[name]}})
    checks.equal("bad -m: the program file", c.read(), diagnostics(root + "/.asm6801", [error(0, cpu)]))
    checks.equal("bad -m: the source", c.read(), diagnostics(root + "/a.asm", [pointing(0, 19, cpu)], 1))
    checks.equal("missing source: the program file", c.read(),
                 diagnostics(root + "/.asm6801", [error(0, cpu), error(1, missing)]))
    checks.equal("missing source: itself", c.read(), diagnostics(root + "/missing.asm", [pointing(1, 0, missing)]))
    checks.equal("missing source: the other source", c.read(),
                 diagnostics(root + "/b.asm", [pointing(1, 11, missing)], 1))
    c.call("shutdown")
    c.notify("exit")
    c.finish()
checks.done("lsp programs")
