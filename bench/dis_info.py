#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes an info file of COUNT directives for the image of dis_image.py, as a
person's file of a whole ROM grows: names and their comments, comment
lines, entries, ranges of every kind, calls followed by data.

    dis_info.py OUT.info [COUNT] [SEED]
"""
import random
import sys

VECTORS = 0xFFD6


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 6801)
    lines, named = [], set()
    while len(lines) < count:
        r = rng.randrange(10)
        a = rng.randrange(VECTORS - 64)
        if r < 3 and a not in named:
            named.add(a)
            lines.append('label $%04X n%04X "what the routine at $%04X does"' % (a, a, a))
        elif r < 6:
            lines.append('comment $%04X "a note on the line at $%04X"' % (a, a))
        elif r < 7:
            lines.append('entry $%04X' % a)
        elif r < 9:
            kind = rng.choice(['code', 'bytes', 'words', 'text', 'vectors'])
            lines.append('%s $%04X-$%04X' % (kind, a, a + rng.randrange(1, 48)))
        else:
            lines.append('inline $%04X %d' % (a, rng.randrange(1, 4)))
    with open(out, 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
