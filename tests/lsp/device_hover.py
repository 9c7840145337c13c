# SPDX-License-Identifier: GPL-3.0-or-later
"""A part's include file as a program's first source: the hover on one of
its register names shows the register's full name from its line.

    device_hover.py SERVER INCLUDE_DIR
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Checks, Client  # noqa: E402

binary, includes = sys.argv[1], sys.argv[2]
checks = Checks()
with tempfile.TemporaryDirectory() as work:
    work = os.path.realpath(work)
    root = "file://" + work
    shutil.copy(os.path.join(includes, "68hc11e1.inc"), work)
    main = "        ldaa BAUD\n"
    with open(os.path.join(work, ".asm6801"), "w") as f:
        f.write("68hc11e1.inc main.asm\n")
    with open(os.path.join(work, "main.asm"), "w") as f:
        f.write(main)
    c = Client(binary)
    c.call("initialize", {"processId": None, "rootUri": root, "capabilities": {}})
    c.notify("initialized", {})
    c.notify("textDocument/didOpen", {"textDocument": {"uri": root + "/main.asm", "languageId": "asm6801",
                                                       "version": 1, "text": main}})
    while c.read().get("params", {}).get("uri") != root + "/main.asm":
        pass
    # BAUD is the 33rd register of the E series, on line 34 after the title.
    answer = c.call("textDocument/hover", {"textDocument": {"uri": root + "/main.asm"},
                                           "position": {"line": 0, "character": 14}})["result"]
    checks.equal("hover on BAUD", answer["contents"]["value"],
                 "`BAUD` = $102B = 4139, defined at 68hc11e1.inc:34\n\nSCI baud rate control")
    c.call("shutdown")
    c.notify("exit")
    checks.equal("exit status", c.finish(), 0)
checks.done("a register's full name on hover")
