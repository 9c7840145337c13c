#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the extension's icon, icon.png: a chip with eight pins a side and
# "6801" on it, 128 by 128 on a transparent ground.
# Usage: icon.py [OUTPUT]
import struct, sys, zlib

SIZE = 128
CLEAR, BODY, EDGE, PIN, TEXT = (0, 0, 0, 0), (38, 44, 52, 255), (90, 100, 112, 255), \
    (196, 200, 206, 255), (255, 214, 92, 255)
# 5 by 7 digits, a row a string.
DIGITS = {
    '6': ['01110', '10000', '10000', '11110', '10001', '10001', '01110'],
    '8': ['01110', '10001', '10001', '01110', '10001', '10001', '01110'],
    '0': ['01110', '10001', '10011', '10101', '11001', '10001', '01110'],
    '1': ['00100', '01100', '00100', '00100', '00100', '00100', '01110'],
}

pixels = [[CLEAR] * SIZE for _ in range(SIZE)]

def fill(x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            pixels[y][x] = colour

# Pins first, the body over their inner ends.
for i in range(8):
    y = 14 + i * 13
    fill(8, y, 28, y + 7, PIN)
    fill(100, y, 120, y + 7, PIN)
fill(22, 6, 106, 122, EDGE)
fill(25, 9, 103, 119, BODY)
# The notch that marks pin 1.
for y in range(9, 17):
    for x in range(56, 72):
        if (x - 63.5) ** 2 + (y - 9) ** 2 <= 49:
            pixels[y][x] = EDGE
# "6801" at three pixels a dot, across the middle.
scale, x = 3, 64 - (4 * 5 + 3) * 3 // 2
for digit in '6801':
    for row, bits in enumerate(DIGITS[digit]):
        for col, bit in enumerate(bits):
            if bit == '1':
                fill(x + col * scale, 54 + row * scale, x + (col + 1) * scale, 54 + (row + 1) * scale, TEXT)
    x += 6 * scale

def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in pixels)
png = (b'\x89PNG\r\n\x1a\n'
       + chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0))
       + chunk(b'IDAT', zlib.compress(raw, 9))
       + chunk(b'IEND', b''))
with open(sys.argv[1] if len(sys.argv) > 1 else 'icon.png', 'wb') as out:
    out.write(png)
