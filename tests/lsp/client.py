# SPDX-License-Identifier: GPL-3.0-or-later
"""A scripted client of asm6801-lsp: starts the server, frames messages,
and reads its answers. A read that gets nothing for a long while fails the
test instead of hanging it; no answer's speed is judged."""
import json
import os
import select
import subprocess
import sys

WAIT = 30  # seconds without a byte before a read gives up


class Client:
    def __init__(self, binary, args=(), cwd=None):
        self.proc = subprocess.Popen([binary, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     cwd=cwd)
        self.buffer = b""
        self.next_id = 0

    def send_raw(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send(self, message):
        body = json.dumps(message, ensure_ascii=False).encode()
        self.send_raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def request(self, method, params=None):
        self.next_id += 1
        message = {"jsonrpc": "2.0", "id": self.next_id, "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)
        return self.next_id

    def notify(self, method, params=None):
        message = {"jsonrpc": "2.0", "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)

    def _more(self):
        ready, _, _ = select.select([self.proc.stdout], [], [], WAIT)
        if not ready:
            raise AssertionError("the server sent nothing for %d s" % WAIT)
        data = os.read(self.proc.stdout.fileno(), 65536)
        if not data:
            raise EOFError
        self.buffer += data

    def read(self):
        """The next message, checking its framing exactly."""
        while b"\r\n\r\n" not in self.buffer:
            self._more()
        header, _, rest = self.buffer.partition(b"\r\n\r\n")
        assert header.startswith(b"Content-Length: "), header
        length = int(header[len(b"Content-Length: "):])
        while len(rest) < length:
            self._more()
            rest = self.buffer.partition(b"\r\n\r\n")[2]
        self.buffer = rest[length:]
        return json.loads(rest[:length].decode("utf-8"))

    def call(self, method, params=None):
        """A request and its answer, which must come next."""
        request_id = self.request(method, params)
        answer = self.read()
        assert answer.get("id") == request_id, answer
        return answer

    def finish(self):
        """Closes the input; the status of the server."""
        self.proc.stdin.close()
        rest = self.proc.stdout.read()
        status = self.proc.wait(timeout=WAIT)
        self.leftover = self.buffer + rest
        return status


class Checks:
    def __init__(self):
        self.failures = 0

    def equal(self, name, actual, expected):
        if actual != expected:
            self.failures += 1
            print("FAIL: %s\n  expected: %s\n  actual:   %s" % (
                name, json.dumps(expected, ensure_ascii=False), json.dumps(actual, ensure_ascii=False)))

    def done(self, what):
        if self.failures:
            print("%d check(s) failed" % self.failures)
            sys.exit(1)
        print("%s: all checks passed" % what)
