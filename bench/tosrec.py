#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Bring asm68hc11's m.out or dasm's -f2 output into the layout of the
GNU link made with PREFIX.ld, for a byte comparison with srec_cmp.

  tosrec.py ours m.out   PREFIX.segs out.srec [--flat]
  tosrec.py dasm out.bin PREFIX.segs out.srec [--flat]

Both inputs hold the program's bytes in the order they were produced, one
run of consecutive addresses per segment. The manifest PREFIX.segs tells
where each segment starts and how long it is; the bytes of segment k are
written at (k + 1) * 64 KiB + address, where PREFIX.ld loads section k,
so that segments sharing run addresses stay apart. With --flat the bytes
keep their run addresses (programs generated with --no-overlap).

Exits 1 when the input does not have the layout of the manifest (a byte at
an unexpected address, a segment too short or too long) or, for m.out, when
a record is malformed or the trailer is missing.
"""

import os
import sys

sys.dont_write_bytecode = True              # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import srec  # noqa: E402


def fail(msg):
    sys.exit("tosrec.py: " + msg)


def read_ours(path):
    """The records of m.out in file order, as (address, bytes)."""
    with open(path, newline="") as f:
        try:
            return srec.object_records(f.read())
        except ValueError as e:
            fail("%s: %s" % (path, e))


def read_dasm(path):
    """dasm -f2: per segment a 16-bit origin and length (low byte first),
    then the data."""
    data = open(path, "rb").read()
    chunks, i = [], 0
    while i < len(data):
        if i + 4 > len(data):
            fail("%s: truncated segment header" % path)
        org = data[i] | (data[i + 1] << 8)
        n = data[i + 2] | (data[i + 3] << 8)
        chunks.append((org, data[i + 4:i + 4 + n]))
        i += 4 + n
    return chunks


def read_segs(path):
    segs = []
    for line in open(path):
        if line.startswith("#") or not line.strip():
            continue
        k, base, length = line.split()
        segs.append((int(k), int(base, 16), int(length)))
    return segs


def split(chunks, segs, what):
    """Cut the byte stream along the manifest; check every address."""
    out = []
    it = iter(segs)
    cur = None
    for addr, data in chunks:
        p = 0
        while p < len(data):
            if cur is None or cur[3] == cur[2]:
                if cur is not None:
                    out.append(cur)
                try:
                    k, base, length = next(it)
                except StopIteration:
                    fail("%s: bytes beyond the last segment at 0x%04X" % (what, addr))
                cur = [k, base, length, 0, bytearray()]
                if addr != base:
                    fail("%s: segment %d starts at 0x%04X, expected 0x%04X"
                         % (what, k, addr, base))
            k, base, length, have, buf = cur
            if addr != ((base + have) & 0xFFFF):
                fail("%s: segment %d: byte at 0x%04X, expected 0x%04X"
                     % (what, k, addr, (base + have) & 0xFFFF))
            take = min(len(data) - p, length - have)
            buf += data[p:p + take]
            cur[3] += take
            addr = (addr + take) & 0xFFFF
            p += take
    if cur is not None:
        out.append(cur)
    if len(out) != len(segs) or any(c[3] != c[2] for c in out):
        fail("%s: %d of %d segments complete" %
             (what, sum(c[3] == c[2] for c in out), len(segs)))
    return out


def main():
    args = [a for a in sys.argv[1:] if a != "--flat"]
    flat = len(args) != len(sys.argv) - 1
    if len(args) != 4 or args[0] not in ("ours", "dasm"):
        sys.exit(__doc__)
    kind, src, segpath, dst = args
    chunks = read_ours(src) if kind == "ours" else read_dasm(src)
    chunks = [c for c in chunks if len(c[1])]
    segs = read_segs(segpath)
    parts = split(chunks, segs, "%s %s" % (kind, src))
    with open(dst, "w") as f:
        f.write(srec.format_record("0", 0, b"bench") + "\n")
        for k, base, length, _, buf in parts:
            lma = base if flat else ((k + 1) << 16) | base
            for i in range(0, len(buf), 32):
                f.write(srec.format_record("3", lma + i, buf[i:i + 32]) + "\n")
        f.write(srec.format_record("7", 0, b"") + "\n")


if __name__ == "__main__":
    main()
