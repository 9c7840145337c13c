#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a full 64 KiB 68HC11 image of code for bench/dis.sh: instructions
of every common kind from $0000 to the vectors (loads and stores of every
addressing mode, arithmetic, short branches, calls to earlier routines,
bit instructions, page-2 and page-3 forms), the vectors pointing at $0000.

    dis_image.py OUT.s19 [SEED]
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests'))
import srec  # noqa: E402

VECTORS = 0xFFD6


def instruction(rng, here, starts):
    r = rng.randrange(12)
    b = rng.randrange
    if r == 0:
        return bytes([0x86, b(256)])                       # ldaa #
    if r == 1:
        return bytes([0xB7, 0x10, b(256)])                 # staa ext
    if r == 2:
        return bytes([0x96, b(256)])                       # ldaa dir
    if r == 3:
        return bytes([0xCE, b(256), b(256)])               # ldx #
    if r == 4:
        return bytes([0xA6, b(256)])                       # ldaa ,x
    if r == 5:
        return bytes([0x18, 0xE6, b(256)])                 # ldab ,y
    if r == 6:
        return bytes([0x1A, 0x83, b(256), b(256)])         # cpd #
    if r == 7:
        return bytes([0x26, 0x00])                         # bne to the next
    if r == 8 and starts:
        t = rng.choice(starts[-200:])
        return bytes([0xBD, t >> 8, t & 0xFF])             # jsr back
    if r == 9:
        return bytes([0x14, b(256), 1 << b(8)])            # bset dir
    if r == 10:
        return bytes([0x1B])                               # aba
    return bytes([0x08])                                   # inx


def main():
    out = sys.argv[1]
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 6801)
    image, starts = bytearray(), []
    while True:
        i = instruction(rng, len(image), starts)
        if len(image) + len(i) + 1 > VECTORS:
            break
        starts.append(len(image))
        image += i
    image += bytes([0x39]) * (VECTORS - len(image))        # rts to the vectors
    image += bytes([0x00, 0x00]) * ((0x10000 - VECTORS) // 2)
    lines = [srec.format_record('1', a, image[a:a + 32]) for a in range(0, 0x10000, 32)]
    with open(out, 'w') as f:
        f.write('\n'.join(lines + [srec.TRAILER]) + '\n')


if __name__ == '__main__':
    main()
