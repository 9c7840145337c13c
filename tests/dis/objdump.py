#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""dis6801 against an independent decoder: GNU objdump for the 68HC11.

    objdump.py BUILD_DIR WORK_DIR [SEED]

Random code images (with vectors into them, and every opcode after every
prebyte at an entry point of its own) are disassembled by dis6801; objdump
then decodes each run of instructions dis6801 found, started at its first
address, and must find the same instructions, byte for byte, spelled alike
(up to the aliases below). Where dis6801 sees data, objdump is not asked:
it decodes $00 as bgnd and a prebyte with no valid second byte as a
two-byte .byte, both data to dis6801.
"""
import os
import random
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..'))
sys.path.insert(0, HERE)
import disout  # noqa: E402
import srec  # noqa: E402

# objdump's spelling: ours.
ALIASES = {'lsld': 'asld', 'lsla': 'asla', 'lslb': 'aslb', 'lsl': 'asl', 'bhs': 'bcc', 'blo': 'bcs',
           'cmpd': 'cpd', 'cmpx': 'cpx', 'cmpy': 'cpy'}
LINE = re.compile(r'^\s*([0-9a-f]+):\t([0-9a-f ]+?)\s*(?:\t(\S+).*)?$')


def objdump(path, start, stop):
    p = subprocess.run(['m68hc11-objdump', '-D', '-b', 'srec', '-m', 'm68hc11',
                        '--start-address=0x%x' % start, '--stop-address=0x%x' % stop, path],
                       capture_output=True, text=True, check=True)
    found = []
    for line in p.stdout.split('\n'):
        m = LINE.match(line)
        if not m:
            continue
        data = bytes.fromhex(m[2])
        if m[3] is None and found:
            found[-1][2] += data
        elif m[3] is not None:
            found.append([int(m[1], 16), ALIASES.get(m[3], m[3]), bytearray(data)])
    return found


def blocks(statements):
    """(start, stop) of each run of instructions, one right after another."""
    runs, start, end = [], None, None
    for a in sorted(statements):
        mnemonic, _, data, _ = statements[a]
        if mnemonic in disout.DATA or mnemonic in ('org', 'equ'):
            continue
        if a != end:
            if start is not None:
                runs.append((start, end))
            start = a
        end = a + len(data)
    if start is not None:
        runs.append((start, end))
    return runs


def compare(path, statements):
    """The differences, and how many instructions objdump decoded."""
    faults, decoded = [], 0
    for start, stop in blocks(statements):
        for address, mnemonic, data in objdump(path, start, stop):
            decoded += 1
            ours = statements.get(address)
            if ours is None:
                faults.append('%04X: objdump decodes %s %s where dis6801 starts no instruction' %
                              (address, mnemonic, data.hex()))
                break
            if ours[0] != mnemonic or ours[2] != data:
                faults.append('%04X: dis6801 %s %s, objdump %s %s' % (address, ours[0], ours[2].hex(), mnemonic, data.hex()))
    return faults, decoded


def images(rng):
    code = bytearray(rng.randbytes(4000))
    vectors = [(0xFFD6 + 2 * i, 0xE000 + rng.randrange(4000)) for i in range(21)]
    yield {0xE000 + i: b for i, b in enumerate(code)} | {v + k: t.to_bytes(2, 'big')[k] for v, t in vectors for k in (0, 1)}, []
    data, entries = bytearray(), []
    for pre in (None, 0x18, 0x1A, 0xCD):
        for op in range(256):
            entries.append(0x8000 + len(data))
            data += (bytes([pre]) if pre is not None else b'') + bytes([op]) + rng.randbytes(4)
    yield {0x8000 + i: b for i, b in enumerate(data)}, entries


def main():
    build, work = sys.argv[1], sys.argv[2]
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 6801
    if shutil.which('m68hc11-objdump') is None:
        if os.environ.get('ASM_REQUIRE_PEERS') == '1':
            print('FAIL: m68hc11-objdump not installed (ASM_REQUIRE_PEERS=1)')
            return 1
        print('SKIP: m68hc11-objdump not installed (Debian: binutils-m68hc1x)')
        return 77
    os.makedirs(work, exist_ok=True)
    rng = random.Random(seed)
    faults, count = [], 0
    for n, (image, entries) in enumerate(images(rng)):
        path = os.path.join(work, 'image%d.s19' % n)
        addrs = sorted(image)
        lines = [srec.format_record('1', a, [image[a]]) for a in addrs]
        with open(path, 'w') as f:
            f.write('\n'.join(lines + [srec.TRAILER]) + '\n')
        statements = disout.disassemble(os.path.join(build, 'dis6801'), '68hc11', path, entries, work)
        found, decoded = compare(path, statements)
        faults += ['image%d: %s' % (n, f) for f in found]
        count += decoded
    for f in faults[:40]:
        print(f)
    print('%d instructions compared, %d differences' % (count, len(faults)))
    return 1 if faults or count == 0 else 0


if __name__ == '__main__':
    sys.exit(main())
