#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The round trip of dis6801 as a property: every image disassembles to a
source that both bare assemblers and asm6801 -Werror turn back into exactly
the image, and whose comments agree with the listing.

    roundtrip.py BUILD_DIR [SEED] [COUNT]

Each of COUNT rounds makes one image of every kind below for each CPU from
the random generator seeded with SEED (fixed in CI; fuzz/dis_roundtrip.sh
runs long ones). On the first failure the image, the source and the
assemblers' output stay in BUILD_DIR/tests/dis/fail-* and the test fails.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..'))
import annotations  # noqa: E402
import srec  # noqa: E402

CPUS = {'hc11': ('68hc11', 'asm68hc11', 0xFFD6), 'hd6301': ('hd6301', 'asm6301', 0xFFEE)}
PRINTABLE = bytes(range(0x20, 0x7F))


def records(image, rng, max_len=32):
    """S1 records of random lengths over the image's runs of addresses."""
    lines, addrs = [], sorted(image)
    i = 0
    while i < len(addrs):
        start, data = addrs[i], [image[addrs[i]]]
        i += 1
        limit = rng.randint(1, max_len)
        while i < len(addrs) and addrs[i] == start + len(data) and len(data) < limit:
            data.append(image[addrs[i]])
            i += 1
        lines.append(srec.format_record('1', start, data))
    return '\n'.join(lines + [srec.TRAILER]) + '\n'


def at(base, data):
    return {(base + i) & 0xFFFF: b for i, b in enumerate(data)}


def with_vectors(image, rng, vbase):
    """Vectors into the image's code below the vector table."""
    targets = [a for a in image if a < vbase] or [0]
    for v in range(vbase, 0x10000, 2):
        t = rng.choice(targets)
        image[v], image[v + 1] = t >> 8, t & 0xFF
    return image


def random_bytes(rng, cpu):
    base = rng.randrange(0x10000)
    return at(base, rng.randbytes(rng.randint(1, 600))), []


def random_code(rng, cpu):
    image = at(0xE000, rng.randbytes(rng.randint(200, 3000)))
    return with_vectors(image, rng, CPUS[cpu][2]), []


def wrapping(rng, cpu):
    """Bytes from below $FFFF through $0000 in one S1 record, which wraps."""
    n = rng.randint(2, 32)
    base, data = 0x10000 - rng.randint(1, n - 1), rng.randbytes(n)
    return at(base, data), [], srec.format_record('1', base, data) + '\n' + srec.TRAILER + '\n'


def sparse(rng, cpu):
    image = {}
    for _ in range(rng.randint(1, 40)):
        image.update(at(rng.randrange(0x10000), rng.randbytes(rng.randint(1, 6))))
    return image, [rng.randrange(0x10000) for _ in range(5)]


def every_opcode(rng, cpu):
    """Each opcode byte (after each prebyte) with random operand bytes, each
    at an entry point of its own."""
    data, entries = bytearray(), []
    prebytes = [None, 0x18, 0x1A, 0xCD] if cpu == 'hc11' else [None]
    for pre in prebytes:
        for op in range(256):
            entries.append(0x8000 + len(data) + rng.randint(0, 1))
            data += rng.randbytes(1) + (bytes([pre]) if pre is not None else b'') + bytes([op]) + rng.randbytes(4)
    return at(0x8000, data), entries


def truncated(rng, cpu):
    """Instructions cut short by the end of a run of addresses or by the
    vectors, each at an entry point."""
    image, entries = {}, []
    vbase = CPUS[cpu][2]
    for k in range(60):
        base = vbase - rng.randint(1, 4) if k == 0 else rng.randrange(0x10000)
        pre = [rng.choice([0x18, 0x1A, 0xCD])] if cpu == 'hc11' and rng.random() < 0.3 else []
        image.update(at(base, bytes(pre + [rng.randrange(256)]) + rng.randbytes(rng.randint(0, 3))))
        entries.append(base)
    return image, entries


def many_forward(rng, cpu):
    """More forward branch targets than the assemblers can record."""
    n = rng.randint(500, 700)
    code = bytes([0x26, 0x00]) * n + bytes([0x96, 0x40, 0xB6, 0x00, 0x10, 0x39])
    image = at(0xC000, code)
    image.update(at(0x0040, b'\x01\x02'))
    image.update(at(0x0010, b'\x03'))
    return image, [0xC000]


def text_runs(rng, cpu):
    """Printable runs that hold every delimiter candidate, one ending in a
    backslash."""
    chars = bytearray(PRINTABLE)
    rng.shuffle(chars)
    data = bytes(chars) + b'\\' + bytes([0]) + b'ab\\' + bytes([1]) + bytes(rng.choice(PRINTABLE) for _ in range(40))
    return at(rng.randrange(0x100, 0xF000), data + b'\\'), []


def skip_two(rng, cpu):
    """The $8C idiom: a branch into the operand of a cpx #."""
    code = bytes([0x20, 0x03, 0x86, 0x01, 0x8C, 0x86, 0x02, 0x39])
    return at(0xE000, code), [0xE002, 0xE000]


def zero_page(rng, cpu):
    """Code in page zero, whose direct operands name labels further down."""
    code = bytes([0x96, 0x30, 0xD6, 0x31, 0x97, 0x32, 0x39]) + rng.randbytes(0x60)
    return at(0x0000, code), [0x0000, rng.randrange(0x40)]


def full(rng, cpu):
    return with_vectors(at(0, rng.randbytes(0x10000)), rng, CPUS[cpu][2]), []


KINDS = [random_bytes, random_code, wrapping, sparse, every_opcode, truncated, many_forward, text_runs, skip_two,
         zero_page]


def run(cmd, cwd, stdin=None):
    return subprocess.run(cmd, cwd=cwd, input=stdin, capture_output=True)


NAME_CHARS = 'abcdefghijklmnopqrstuvwxyz0123456789_.$'
# No '"', which ends a text, and nothing that reads as bytes first.
COMMENT_CHARS = ''.join(chr(c) for c in range(0x20, 0x7F) if chr(c) != '"')
RANGES = ['code', 'bytes', 'words', 'text', 'vectors']


def random_info(rng, cpu, image):
    """An info file of random directives that dis6801 takes without an error."""
    addrs = sorted(image)
    names, named = set(), {}
    vbase = CPUS[cpu][2]

    def fresh_name():
        while True:
            n = 'n' + ''.join(rng.choice(NAME_CHARS) for _ in range(rng.randint(0, 14)))
            if n not in names:
                names.add(n)
                return n

    def comment():
        return 'g' + ''.join(rng.choice(COMMENT_CHARS) for _ in range(rng.randint(0, 30)))

    lines = []
    if rng.random() < 0.5:
        # A part: its vectors from the same address or below, its registers by name.
        parts = ['68hc11a1', '68hc11e9', '68hc11f1'] if cpu == 'hc11' else ['hd6301v1', 'hd6303r', 'hd6301x0', 'hd6303x']
        lines.append('device %s' % rng.choice(parts))
    for _ in range(rng.randint(1, 30)):
        kind = rng.choice(RANGES * 2 + ['entry', 'label', 'comment', 'inline', 'vector', '#'])
        i = rng.randrange(len(addrs))
        a = addrs[i]
        if kind in RANGES:
            b = rng.choice([x for x in addrs[i:i + 80] if x - a < 80])
            lines.append('%s $%04X-$%04X' % (kind, a, b))
        elif kind == 'entry':
            lines.append('entry %d' % a)
        elif kind == 'label':
            a = a if rng.random() < 0.8 else rng.randrange(0x10000)
            if a not in named:
                named[a] = fresh_name()
                lines.append('label 0x%04X %s%s' % (a, named[a], ' "%s"' % comment() if rng.random() < 0.5 else ''))
        elif kind == 'comment':
            lines.append('comment $%04X "%s"   # a comment of the info file' % (a, comment()))
        elif kind == 'inline':
            lines.append('inline $%04X %s' % (a, rng.choice(['zero', str(rng.randint(1, 6))])))
        elif kind == 'vector':
            v = rng.randrange(vbase, 0x10000, 2)
            if v in image and v + 1 in image:
                target = image[v] << 8 | image[v + 1]
                if target not in named and all(not l.startswith('vector $%04X' % v) for l in lines):
                    named[target] = fresh_name()
                    lines.append('vector $%04X %s' % (v, named[target]))
        else:
            lines.append('# nothing')
    return '\n'.join(lines) + '\n'


def check(build, cpu, image, entries, text, work, cycles, info=None):
    """What is wrong with one round trip, or None. With an info file, the
    info file dis6801 writes back gives the same source too."""
    name, program, _ = CPUS[cpu]
    with open(os.path.join(work, 'image.s19'), 'w') as f:
        f.write(text)
    cmd = [os.path.join(build, 'dis6801'), '-m', name] + (['-c'] if cycles else []) + ['-o', 'out.asm', 'image.s19']
    for e in entries:
        cmd += ['-e', '$%04X' % e]
    if info is not None:
        with open(os.path.join(work, 'given.info'), 'w') as f:
            f.write(info)
        cmd += ['--info', 'given.info', '--write-info', 'written.info']
    p = run(cmd, work)
    if p.returncode != 0 or (p.stderr and not p.stderr.startswith(b'dis6801: no entry point found')):
        return 'dis6801 exit %d: %s' % (p.returncode, p.stderr.decode(errors='replace'))
    with open(os.path.join(work, 'out.asm'), 'rb') as f:
        for n, line in enumerate(f.read().split(b'\n')[:-1], 1):
            # The assembler reads 252 characters of a line at a time and joins
            # a line that ends in a backslash to the next.
            if len(line) > 252 or line.endswith(b'\\') or any(b < 0x20 or b > 0x7E for b in line):
                return 'out.asm:%d: a line the assembler would not read as written' % n
    p = run([os.path.join(build, program), 'out.asm'], work)
    with open(os.path.join(work, 'listing'), 'wb') as f:
        f.write(p.stdout)
    if p.returncode != 0:
        return '%s exit %d' % (program, p.returncode)
    got = srec.image(os.path.join(work, 'm.out'))
    if got != image:
        diff = sorted(a for a in set(got) | set(image) if got.get(a) != image.get(a))
        return '%s: %d addresses differ, first %04X' % (program, len(diff), diff[0])
    source = os.path.join(work, 'out.asm')
    faults = annotations.faults(os.path.join(work, 'listing'), [source])
    if faults:
        return 'comments: ' + faults[0]
    with open(source) as f:
        statements = sum(1 for line in f if ' ; ' in line and line[16:24] != 'equ     ')
    if len(annotations.annotated([source])) != statements:
        return 'comments: not every statement has one in the form the check reads'
    p = run([os.path.join(build, 'asm6801'), '-m', name, '-Werror', '-o', 'again.s19', 'out.asm'], work)
    if p.returncode != 0:
        return 'asm6801 -Werror exit %d: %s' % (p.returncode, p.stderr.decode(errors='replace')[:400])
    if srec.image(os.path.join(work, 'again.s19')) != image:
        return 'asm6801: the image differs'
    if info is not None:
        cmd[cmd.index('given.info')] = 'written.info'
        cmd[cmd.index('out.asm')] = 'again.asm'
        p = run(cmd[:-2], work)
        if p.returncode != 0:
            return 'dis6801 --info written.info exit %d: %s' % (p.returncode, p.stderr.decode(errors='replace')[:400])
        with open(source) as a, open(os.path.join(work, 'again.asm')) as b:
            if a.read() != b.read():
                return 'the info file written back gives another source'
    return None


def main():
    build = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 6801
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    rng = random.Random(seed)
    rounds = [(cpu, kind) for _ in range(count) for cpu in CPUS for kind in KINDS]
    rounds += [(cpu, full) for cpu in CPUS]
    with tempfile.TemporaryDirectory() as work:
        for n, (cpu, kind) in enumerate(rounds):
            image, entries, *text = kind(rng, cpu)
            text = text[0] if text else records(image, rng)
            # With and without -c, each kind in turn from one round to the next.
            cycles = (n + n // (2 * len(KINDS))) % 2 == 0
            fault = check(build, cpu, image, entries, text, work, cycles)
            if not fault and image:
                fault = check(build, cpu, image, entries, text, work, cycles, random_info(rng, cpu, image))
            if fault:
                keep = os.path.join(build, 'tests', 'dis', 'fail-%s-%s' % (cpu, kind.__name__))
                shutil.rmtree(keep, ignore_errors=True)
                shutil.copytree(work, keep)
                print('FAIL round %d (%s, %s, seed %d): %s; files in %s' % (n, cpu, kind.__name__, seed, fault, keep))
                return 1
    print('%d round trips, with and without info files, seed %d: all assemble back to their images' %
          (len(rounds), seed))
    return 0


if __name__ == '__main__':
    sys.exit(main())
