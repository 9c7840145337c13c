# SPDX-License-Identifier: GPL-3.0-or-later
"""What a program file may name and what a client may do: sources outside
the program file's folder or the workspace are refused, a program's sources
are bounded in all, the program file search stays in the file's own folder
outside $HOME and the workspace, "params": null is no params, and a client
that stops reading still cannot keep the server alive once it is gone."""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Checks, Client  # noqa: E402

binary = sys.argv[1]
checks = Checks()


def diagnostics(uri, items, version=None):
    params = {"uri": uri, "diagnostics": items}
    if version is not None:
        params["version"] = version
    return {"jsonrpc": "2.0", "method": "textDocument/publishDiagnostics", "params": params}


def problem(line, message):
    return {"range": {"start": {"line": line, "character": 0}, "end": {"line": line + 1, "character": 0}},
            "severity": 1, "source": "asm6801", "message": message}


def put(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def started(root=None, pid=None):
    c = Client(binary)
    params = {"processId": pid, "capabilities": {}}
    if root is not None:
        params["rootUri"] = "file://" + root
    c.call("initialize", params)
    c.notify("initialized", {})
    return c


def open_doc(c, path, text):
    c.notify("textDocument/didOpen", {"textDocument": {"uri": "file://" + path, "languageId": "asm6801",
                                                       "version": 1, "text": text}})


def ended(c):
    """Shuts the server down; what it still published is dropped."""
    request_id = c.request("shutdown")
    while c.read().get("id") != request_id:
        pass
    c.notify("exit")
    return c.finish()


with tempfile.TemporaryDirectory() as work:
    work = os.path.realpath(work)
    ws = work + "/ws"
    put(work + "/outside/victim.asm", "secret  equ  1\n")
    put(ws + "/main.asm", "        nop\n")
    os.symlink("../outside/victim.asm", ws + "/link.asm")
    put(ws + "/.asm6801", "../outside/victim.asm main.asm\n/etc/passwd\nlink.asm\nmain.asm\n")
    # Each line naming a file outside is refused on its own line; the
    # source is the fourth line's program.
    c = started(ws)
    open_doc(c, ws + "/main.asm", "        nop\n")
    why = "' lies outside the program file's folder or the workspace: it is no source here"
    checks.equal("sources outside refused", c.read(), diagnostics("file://" + ws + "/.asm6801", [
        problem(0, "'" + work + "/outside/victim.asm" + why), problem(1, "'/etc/passwd" + why),
        problem(2, "'" + ws + "/link.asm" + why)]))
    checks.equal("the source inside", c.read(), diagnostics("file://" + ws + "/main.asm", [], 1))
    checks.equal("nothing of the file outside", ended(c), 0)
    checks.equal("nothing of the file outside: no more messages", c.leftover, b"")

    # 3 times 30 MiB: refused before any of it is read.
    big = work + "/big"
    put(big + "/main.asm", "        nop\n")
    with open(big + "/large.asm", "wb") as f:
        f.truncate(30 << 20)
    put(big + "/.asm6801", "main.asm large.asm large.asm large.asm\n")
    c = started(big)
    open_doc(c, big + "/main.asm", "        nop\n")
    checks.equal("64 MiB in all", c.read(), diagnostics("file://" + big + "/.asm6801", [
        problem(0, "the sources of this program exceed 64 MiB in all: it is not assembled")]))
    checks.equal("64 MiB in all: the source", c.read(), diagnostics("file://" + big + "/main.asm", [{
        "range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 11}}, "severity": 1,
        "source": "asm6801", "message": "the program on line 1 of .asm6801: the sources of this program exceed "
                                        "64 MiB in all: it is not assembled"}], 1))
    ended(c)

    # Outside $HOME and any workspace folder only the file's own folder
    # is searched: a program file planted above does not count.
    shared = work + "/shared"
    put(shared + "/.asm6801", "--planted sub/x.asm\n")
    put(shared + "/sub/x.asm", "        nop\n")
    os.environ["HOME"] = work + "/home"
    c = started()
    open_doc(c, shared + "/sub/x.asm", "        nop\n")
    checks.equal("no search above the file's folder", c.read(),
                 diagnostics("file://" + shared + "/sub/x.asm", [], 1))
    put(shared + "/sub/.asm6801", "--own x.asm\n")
    c.notify("textDocument/didChange", {"textDocument": {"uri": "file://" + shared + "/sub/x.asm", "version": 2},
                                        "contentChanges": [{"text": "        nop\n"}]})
    checks.equal("its own folder is searched", c.read(), diagnostics("file://" + shared + "/sub/.asm6801", [
        problem(0, "unknown option '--own'")]))
    c.read()
    ended(c)

# "params": null is no params, also for shutdown and exit.
c = started()
c.send({"jsonrpc": "2.0", "id": 9, "method": "shutdown", "params": None})
checks.equal("shutdown with params null", c.read(), {"jsonrpc": "2.0", "id": 9, "result": None})
c.send({"jsonrpc": "2.0", "method": "exit", "params": None})
checks.equal("exit with params null", c.proc.wait(timeout=30), 0)

# A client that stops reading: the server blocks on its write of a large
# answer, and still ends when the client's process is gone.
parent = subprocess.Popen(["sleep", "600"])
c = started(pid=parent.pid)
c.notify("textDocument/didOpen", {"textDocument": {"uri": "untitled:big", "languageId": "asm6801", "version": 1,
                                                   "text": "        nop\n" * 50000}})
c.read()
c.request("textDocument/semanticTokens/full", {"textDocument": {"uri": "untitled:big"}})
time.sleep(1)
parent.kill()
parent.wait()
try:
    checks.equal("parent gone while a write blocks", c.proc.wait(timeout=30), 1)
except subprocess.TimeoutExpired:
    c.proc.kill()
    checks.equal("parent gone while a write blocks", "still running", 1)
checks.done("lsp reliability")
