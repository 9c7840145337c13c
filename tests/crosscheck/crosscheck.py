#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Assembles every instruction form of one program (see gen_forms.py) with our
assembler and with independent tools, and compares, form by form:
  - our bytes (m.out, and the listing) with each peer's bytes, or with the
    data-sheet bytes of the HD6301 mask and bit-number forms;
  - for asm68hc11, m68hc11-objdump's reading of our m.out: same instruction,
    same length;
  - the cycles our listing shows under "opt c" with cycles.tsv, looked up by
    the peers' prebyte and opcode; and that every opcode in cycles.tsv is
    reached by some form;
  - each row's set of forms with the syntax list of GNU as, so that a class
    that drops a form is caught even where an alias still reaches the opcode;
  - the cases where our assemblers deliberately read a statement unlike a peer,
    each with its expected bytes and the reason;
  - every m.out produced here, with check_srec.py.
None of the peers counts cycles, so cycles.tsv is the one source for them.

  crosscheck.py hc11|hd6301 BIN_DIR SOURCE_DIR CYCLES_TSV WORK_DIR

Exit status 0 all agree, 1 a difference, 77 a peer tool is missing (skipped),
which becomes 1 when ASM_REQUIRE_PEERS=1.
"""
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True              # leave no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import check_srec  # noqa: E402
import gen_forms   # noqa: E402
import srec        # noqa: E402

PROGRAM = {'hc11': 'asm68hc11', 'hd6301': 'asm6301'}
TSV_CPU = {'hc11': '68hc11', 'hd6301': 'hd6301'}
TOOLS = {'hc11': ['m68hc11-as', 'm68hc11-objcopy', 'm68hc11-nm', 'm68hc11-objdump', 'dasm'],
         'hd6301': ['dasm', 'crasm', 'm68hc11-as']}
PREBYTES = {'hc11': (0x18, 0x1A, 0xCD), 'hd6301': ()}

# The one cycle count that differs from the encoder's general rule, because
# the manufacturer says so: (cpu, statement, cycles, why).
MENDED = [('hd6301', 'jsr $12,x', 5, 'HD6301 data sheet; base 4 + 2 for indexed would give 6')]

# Statements our assemblers read unlike dasm reads the same text, on purpose:
# (cpu, statement, our bytes, our cycles, why).
IMM_LOW = 'the 8-bit immediate keeps the low byte without a message'
FORCE_EXT = '">" forces the extended form; dasm takes ">" for the high byte'
DEVIATIONS = [
    ('hc11', 'bset $10,$80', '1C 10 50', 7,
     'a comma after the address makes the X-indexed form with offset $10; the two characters '
     'after the comma are stepped over and the mask is read from "80", decimal'),
    ('hc11', 'ldaa #$1234', '86 34', 2, IMM_LOW),
    ('hc11', 'ldaa >$12', 'B6 00 12', 4, FORCE_EXT),
    ('hd6301', 'ldaa #$1234', '86 34', 2, IMM_LOW),
    ('hd6301', 'ldaa >$12', 'B6 00 12', 4, FORCE_EXT),
]

LISTED = re.compile(r'([0-9a-f]{4})((?: [0-9a-f]{2}){1,6})(?:   )*  \[([ \d]\d) -[ \d]{7}\d\]  ')
DIAGNOSTIC = re.compile(r'^(?:\S+,)?\d+: ')
DISASM = re.compile(r'^\s*([0-9a-f]+):\t((?:[0-9a-f]{2} )+) *(?:\t(\S+))?')


def hexs(bs):
    return ' '.join('%02X' % b for b in bs) if bs is not None else 'nothing'


def run(cmd, cwd):
    return subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, errors='replace')


def assemble_ours(program, source, cwd, problems):
    """Runs our program; returns (listing: address -> (bytes, cycles), image)."""
    p = run([program, source], cwd)
    out = p.stdout.splitlines()
    for line in out:
        if DIAGNOSTIC.match(line):
            problems.append('%s: unexpected diagnostic: %s' % (source, line))
    if p.returncode != 0 or not out or out[-1] != 'Errors: 0':
        problems.append('%s: exit status %d, last line %r' % (source, p.returncode, out[-1:]))
    listing = {}
    for line in out:
        m = LISTED.match(line)
        if m:
            listing[int(m[1], 16)] = (list(bytes.fromhex(m[2])), int(m[3]))
    mout = os.path.join(cwd, 'm.out')
    if not os.path.exists(mout):
        problems.append('%s: no m.out written' % source)
        return listing, {}
    problems += check_srec.check([mout])
    return listing, srec.image(mout)


def ours_at(listing, image, addr):
    """Our bytes at one slot: the listing's, which m.out must hold alone."""
    if addr not in listing:
        return None, None, 'no listing line with bytes and cycles at %04X' % addr
    bs, cycles = listing[addr]
    written = [image.get(addr + k) for k in range(len(bs) + 1)]
    if written != bs + [None]:
        return bs, cycles, 'm.out holds %s at %04X, the listing %s' % (
            hexs([b for b in written if b is not None]), addr, hexs(bs))
    return bs, cycles, None


# Each peer gives (image, symbols), or the text of its complaints.
def peer_gas(work):
    p = run(['m68hc11-as', '-S', '-o', 'gas.o', 'gas.s'], work)
    if p.returncode:
        return p.stderr
    run(['m68hc11-objcopy', '-O', 'srec', '-j', '.text', 'gas.o', 'gas.s19'], work)
    syms = {}
    for line in run(['m68hc11-nm', 'gas.o'], work).stdout.splitlines():
        value, _, name = line.split()
        syms[name] = int(value, 16)
    return srec.image(os.path.join(work, 'gas.s19')), syms


def peer_dasm(work, stem='dasm'):
    p = run(['dasm', stem + '.asm', '-f3', '-o' + stem + '.bin', '-s' + stem + '.sym'], work)
    if p.returncode or 'error' in p.stdout.lower():
        return '\n'.join(l for l in p.stdout.splitlines() if 'error' in l.lower())
    syms = {}
    for line in open(os.path.join(work, stem + '.sym')):
        f = line.split()
        if len(f) >= 2 and re.fullmatch(r'[0-9a-f]{4}', f[1]):
            syms[f[0]] = int(f[1], 16)
    raw = open(os.path.join(work, stem + '.bin'), 'rb').read()
    return {gen_forms.BASE + k: b for k, b in enumerate(raw)}, syms


def peer_crasm(work):
    p = run(['crasm', '-o', 'crasm.s19', 'crasm.asm'], work)
    if 'ERRORS:       0' not in p.stdout:
        return '\n'.join(re.findall(r'^>>>.*\n.*', p.stdout, re.M))
    syms = {m[2].lower(): int(m[1], 16)
            for m in re.finditer(r'^.([0-9A-F]{4})\s+Abs\s+(\w+)', p.stdout, re.M)}
    return srec.image(os.path.join(work, 'crasm.s19')), syms


def cut(peer, slot):
    image, syms = peer
    start, end = syms['s%d' % slot], syms['e%d' % slot]
    return [image.get(a) for a in range(start, end)]


def load_cycles(path, cpu):
    table = {}
    for line in open(path):
        if line.strip() and not line.startswith('#'):
            c, pre, op, n = line.split()
            if c == TSV_CPU[cpu]:
                table[(None if pre == '-' else int(pre, 16), int(op, 16))] = int(n)
    return table


def cycle_key(cpu, bs):
    if len(bs) > 1 and bs[0] in PREBYTES[cpu]:
        return bs[0], bs[1]
    return None, bs[0]


def objdump_reading(work):
    """Address -> (mnemonic, length) as m68hc11-objdump decodes our m.out."""
    p = run(['m68hc11-objdump', '-D', '-b', 'srec', '-m', 'm68hc11', 'm.out'], work)
    reading, last = {}, None
    for line in p.stdout.splitlines():
        m = DISASM.match(line)
        if not m:
            continue
        n = len(m[2].split())
        if m[3]:
            last = int(m[1], 16)
            reading[last] = (m[3], n)
        elif last is not None:                   # long instruction, bytes on a second line
            reading[last] = (reading[last][0], reading[last][1] + n)
    return reading


# Operand kinds of our forms, to compare with the syntax list of GNU as.
KIND = {'imm8': 'imm', 'imm16': 'imm', 'dir': 'dir', 'ext': 'ext', 'ext8': 'ext', 'ix': 'ix',
        'iy': 'iy', 'rel+': 'rel', 'rel-': 'rel', 'bdir': 'dir', 'bix': 'ix', 'biy': 'iy',
        'bdir+': 'dir', 'bdir-': 'dir', 'bix+': 'ix', 'bix-': 'ix', 'biy+': 'iy', 'biy-': 'iy'}


def gas_kinds():
    """Mnemonic -> operand kinds, from GNU as's own list of the 68HC11 syntax,
    where the second "<imm8>,X" stands for the Y-indexed form."""
    kinds = {}
    for line in run(['m68hc11-as', '--print-opcodes'], '.').stdout.splitlines():
        if not line.strip():
            continue
        found = set()
        for group in re.findall(r'\[([^]]*)\]', line):
            group = group.replace(' #<mask>', '').replace(' <label>', '')
            kind = {'*<abs8>': 'dir', '<abs>': 'ext', '<label>': 'rel'}.get(group)
            if group.startswith('#'):
                kind = 'imm'
            elif group == '<imm8>,X':
                kind = 'iy' if 'ix' in found else 'ix'
            found.add(kind)
        kinds[line.split()[0]] = found
    return kinds


def check_form_sets(cpu, rows, forms, problems):
    """Each row of the 6801 and 68HC11 sets has the forms GNU as knows for it
    (the 6801 ones without Y): a class that loses or gains a form is caught
    even where an alternative spelling still reaches every opcode."""
    known = gas_kinds()
    for mn, cls, _, _ in rows:
        theirs = known.get(gen_forms.CANONICAL.get(mn, mn))
        if theirs is None or cls in ('CL_BIT_SET_CLEAR', 'CL_MASK_MEMORY') and cpu == 'hd6301':
            continue
        if cpu == 'hd6301':
            theirs = theirs - {'iy'}
        ours = {KIND[f['form']] for f in forms if f['mnemonic'] == mn and f['form'] != 'inh'}
        if ours != theirs:
            problems.append('%s %s (%s): forms %s, GNU as knows %s' % (
                cpu, mn, cls, sorted(ours), sorted(theirs)))


def check_listed_cases(cpu, program, work, problems):
    """The mended cycle count and the deliberate deviations, each in its slot."""
    cases = [(text, bytes.fromhex(want), n, why) for c, text, want, n, why in DEVIATIONS if c == cpu]
    cases += [(text, None, n, why) for c, text, n, why in MENDED if c == cpu]
    work = os.path.join(work, 'listed')
    os.makedirs(work)
    addr = [gen_forms.BASE + gen_forms.SLOT * k for k in range(len(cases))]
    with open(os.path.join(work, 'listed.asm'), 'w') as fh:
        fh.write('\topt\tc\n' + ''.join('\torg\t$%04X\n\t%s\n' % (a, c[0]) for a, c in zip(addr, cases)))
    listing, image = assemble_ours(program, 'listed.asm', work, problems)
    for a, (text, want, cycles, why) in zip(addr, cases):
        bs, got_cycles, err = ours_at(listing, image, a)
        if err or (want is not None and bs != list(want)) or got_cycles != cycles:
            problems.append('%s %s: ours %s, %s cycles; expected %s, %d cycles (%s) %s' % (
                cpu, text, hexs(bs), got_cycles, hexs(want or bs), cycles, why, err or ''))
        if want is None:
            print('mended:     %-14s %d cycles (%s)' % (text, cycles, why))
            continue
        with open(os.path.join(work, 'dasm.asm'), 'w') as fh:
            fh.write('\n'.join(DASM_HEAD[cpu] + ['\torg\t$%04X' % gen_forms.BASE,
                                                 's0\t' + text, 'e0']) + '\n')
        got = peer_dasm(work)
        theirs = None if isinstance(got, str) else cut(got, 0)
        if theirs == list(want):
            problems.append('%s %s: dasm agrees with us, so it is no deviation' % (cpu, text))
        print('deliberate: %-14s ours %-9s dasm %-9s %s' % (
            text, hexs(want), hexs(theirs) if theirs else 'rejects', why))


DASM_HEAD = {cpu: list(next(d for d in ds if d.name == 'dasm').head)
             for cpu, ds in gen_forms.DIALECTS.items()}


def check_forms(cpu, forms, listing, image, peers, reading, cycles, problems):
    """Bytes against every peer of the form, the objdump reading, the listed
    cycles against cycles.tsv; returns the (prebyte, opcode) keys reached."""
    reached = set()
    for f in (f for f in forms if not f['pad']):
        what = '%s %s [%s]' % (cpu, f['text']['ours'], f['form'])
        bs, our_cycles, err = ours_at(listing, image, f['addr'])
        if err:
            problems.append('%s: %s' % (what, err))
            continue
        expected = {p: f['hand'] if p == 'hand' else peers[p] and cut(peers[p], f['slot'])
                    for p in f['peers']}
        for peer, theirs in expected.items():
            if theirs is not None and theirs != bs:
                problems.append('%s: ours %s, %s %s (%s)' % (
                    what, hexs(bs), peer, hexs(theirs), f['text'].get(peer, 'data sheet')))
        if reading is not None:
            name = gen_forms.CANONICAL.get(f['mnemonic'], f['mnemonic'])
            if reading.get(f['addr']) != (name, len(bs)):
                problems.append('%s: m68hc11-objdump reads our %s as %s, expected %s of %d bytes' % (
                    what, hexs(bs), reading.get(f['addr']), name, len(bs)))
        agreed = [v for v in expected.values() if v is not None]
        if not agreed and None not in peers.values():
            problems.append('%s: no independent source knows this form' % what)
        if agreed:
            key = cycle_key(cpu, agreed[0])
            reached.add(key)
            if cycles.get(key) != our_cycles:
                problems.append('%s: listing shows %s cycles, cycles.tsv %s for %s' % (
                    what, our_cycles, cycles.get(key), hexs([b for b in key if b is not None])))
    return reached


def main():
    if len(sys.argv) != 6 or sys.argv[1] not in PROGRAM:
        sys.exit('usage: crosscheck.py hc11|hd6301 BIN_DIR SOURCE_DIR CYCLES_TSV WORK_DIR')
    cpu, bin_dir, src_dir, tsv, work = sys.argv[1:]
    check_srec.require(TOOLS[cpu] + ['srec_info', 'srec_cat', tsv],
                       'binutils-m68hc1x dasm crasm srecord')

    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    program = os.path.abspath(os.path.join(bin_dir, PROGRAM[cpu]))
    if not os.access(program, os.X_OK):
        sys.exit('no program ' + program)
    rows, forms = gen_forms.generate(cpu, os.path.join(src_dir, cpu, 'table.cpp'), work)

    problems = []
    listing, image = assemble_ours(program, 'ours.asm', work, problems)
    run_peer = {'gas': peer_gas, 'dasm': peer_dasm, 'crasm': peer_crasm}
    peers = {}
    for name in sorted({p for f in forms for p in f['peers'] if p in run_peer}):
        peers[name] = run_peer[name](work)
        if isinstance(peers[name], str):
            problems.append('%s rejected its source %s:\n%s' % (
                name, gen_forms.FILES[name], '\n'.join(peers[name].splitlines()[:10])))
            peers[name] = None
    reading = objdump_reading(work) if cpu == 'hc11' else None
    cycles = load_cycles(tsv, cpu)
    reached = check_forms(cpu, forms, listing, image, peers, reading, cycles, problems)
    if None not in peers.values():
        for key in sorted(set(cycles) - reached, key=lambda k: (k[0] or 0, k[1])):
            problems.append('%s: no form produces %s, which cycles.tsv lists' % (
                cpu, hexs([b for b in key if b is not None])))
    check_form_sets(cpu, rows, forms, problems)
    check_listed_cases(cpu, program, work, problems)

    real = [f for f in forms if not f['pad']]
    sources = sorted({p for f in real for p in f['peers']} | ({'objdump'} if reading else set()))
    print('%s: %d table rows, %d forms, checked against %s, GNU as syntax list and cycles.tsv' % (
        PROGRAM[cpu], len(rows), len(real), ', '.join(sources)))
    if problems:
        print('\n'.join(problems))
        print('differences found; sources and outputs kept in ' + work)
    sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
