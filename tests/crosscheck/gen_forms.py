#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes every instruction form of one opcode table as statements for our
assembler and the same statements in the dialects of the peer assemblers.

  gen_forms.py CPU TABLE_CPP OUT_DIR        CPU is hc11 or hd6301

The forms come from the rows of the back end's table.cpp: each row's class
says which addressing forms the encoder gives it. Every form sits alone in a
16-byte slot (label sN at the slot, eN after the statement), so the peers'
bytes and lengths can be cut out of their images by symbol, and one wrong
form cannot shift the others. Branches reach 8 slots forward and 7 back.
Writes ours.asm, gas.s, dasm.asm, crasm.asm (those the CPU has peers for)
and forms.json, the list the check walks.
"""
import json
import os
import re
import sys

ROW = re.compile(r'\{\s*"(\w+)",\s*(CL_\w+),\s*0x([0-9A-Fa-f]+),\s*(\d+)\s*\}')

BASE, SLOT, PAD = 0x0100, 16, 8      # PAD nop slots at each end for branch targets
IMM8, IMM16, DIR, EXT, OFS, MASK = 0x5A, 0xA55A, 0x44, 0x1234, 0x12, 0x81

# Alternative spellings that peers do not know, by their common name.
CANONICAL = {
    'lda': 'ldaa', 'ldb': 'ldab', 'ora': 'oraa', 'orb': 'orab', 'sta': 'staa',
    'stb': 'stab', 'ldad': 'ldd', 'stad': 'std', 'lsl': 'asl', 'lsla': 'asla',
    'lslb': 'aslb', 'lsld': 'asld', 'bhs': 'bcc', 'blo': 'bcs', 'cmpd': 'cpd',
    'cmpx': 'cpx', 'cmpy': 'cpy',
}

# HD6301 data sheet: aim/oim/eim/tim are opcode, mask, address (direct) or
# offset (indexed by X). dasm, the one peer that knows them, drops the mask,
# so their bytes come from here. The bit-number forms are these instructions
# with the mask of one bit (inverted for bclr, an AND).
MASK_OPS = {'aim': (0x71, 0x61), 'oim': (0x72, 0x62), 'eim': (0x75, 0x65), 'tim': (0x7B, 0x6B)}
BIT_OPS = {'bclr': 'aim', 'bset': 'oim', 'btgl': 'eim', 'bchg': 'eim', 'btst': 'tim'}

# Operand forms each class has, in our encoders. hc11 adds the Y-indexed ones.
FORMS = {
    'CL_INHERENT': ['inh'],
    'CL_PAGE2_INHERENT': ['inh'],
    'CL_RELATIVE': ['rel+', 'rel-'],
    'CL_GENERAL': ['imm8', 'dir', 'ext', 'ix', 'iy'],
    'CL_NO_IMMEDIATE': ['dir', 'ext', 'ix', 'iy'],
    'CL_LONG_IMMEDIATE': ['imm16', 'dir', 'ext', 'ix', 'iy'],
    'CL_PAGE3_LONG_IMMEDIATE': ['imm16', 'dir', 'ext', 'ix', 'iy'],
    'CL_X_LONG_IMMEDIATE': ['imm16', 'dir', 'ext', 'ix', 'iy'],
    'CL_X_NO_IMMEDIATE': ['dir', 'ext', 'ix', 'iy'],
    'CL_Y_LONG_IMMEDIATE': ['imm16', 'dir', 'ext', 'ix', 'iy'],
    'CL_Y_NO_IMMEDIATE': ['dir', 'ext', 'ix', 'iy'],
    # memory-only: a short address still takes the extended form ("ext8")
    'CL_MEMORY_ONLY': ['ext', 'ext8', 'ix', 'iy'],
    'CL_BIT_SET_CLEAR': ['bdir', 'bix', 'biy'],
    'CL_BIT_BRANCH': ['bdir+', 'bdir-', 'bix+', 'bix-', 'biy+', 'biy-'],
    'CL_MASK_MEMORY': ['mdir', 'mix'],
}
HD6301_BIT_FORMS = ['n%d%s' % (n, m) for m in ('dir', 'ix') for n in range(8)]

# Mnemonics of the HD6301 table that the 6801 (crasm) lacks.
NOT_6801 = {'xgdx', 'slp'}


def parse_table(path):
    rows = [(m[1], m[2], int(m[3], 16), int(m[4])) for m in ROW.finditer(open(path).read())]
    if not rows:
        sys.exit('no opcode rows found in ' + path)
    return rows


def forms_of(cpu, cls):
    if cls not in FORMS:
        sys.exit('the cross-check knows no forms of class ' + cls)
    if cpu == 'hc11':
        return FORMS[cls]
    return HD6301_BIT_FORMS if cls == 'CL_BIT_SET_CLEAR' else [f for f in FORMS[cls] if 'iy' not in f]


def hand_bytes(mn, form):
    """Data-sheet bytes of the HD6301 mask and bit-number forms (None for a
    mnemonic the data sheet has no such form of)."""
    if mn not in (MASK_OPS if form[0] == 'm' else BIT_OPS):
        return None
    if form[0] == 'm':
        ops, mask = MASK_OPS[mn], MASK
    else:
        n = int(form[1])
        ops, mask = MASK_OPS[BIT_OPS[mn]], 1 << n
        if mn == 'bclr':
            mask ^= 0xFF
    indexed = form.endswith('ix')
    return [ops[1] if indexed else ops[0], mask, OFS if indexed else DIR]


class Dialect:
    """How one assembler writes numbers, labels, origins and operands."""
    def __init__(self, name, hexfmt, label, org, end_label, direct='', bit_sep=' ', mask='#',
                 head=()):
        self.name, self.hexfmt, self.label, self.org = name, hexfmt, label, org
        self.end_label, self.direct, self.bit_sep, self.mask, self.head = \
            end_label, direct, bit_sep, mask, head

    def h(self, v):
        return self.hexfmt % v

    def operand(self, form, target):
        h, plain = self.h, form.rstrip('+-')
        mem = {'dir': self.direct + h(DIR), 'ext': h(EXT), 'ext8': h(DIR),
               'ix': h(OFS) + ',x', 'iy': h(OFS) + ',y'}
        if form == 'inh':
            return ''
        if form.startswith('rel'):
            return target
        if form.startswith('imm'):
            return '#' + h(IMM8 if form == 'imm8' else IMM16)
        if form in mem:
            return mem[form]
        if form[0] == 'b':                       # hc11 bset/bclr/brset/brclr
            return self.bit_sep.join([mem[plain[1:]], self.mask + h(MASK)] + [target] * (form != plain))
        if form[0] == 'm':                       # hd6301 aim/oim/eim/tim
            return '#%s,%s' % (h(MASK), mem[form[1:]])
        return '%s,%s' % (form[1], mem[form[2:]])  # hd6301 bit number n


OURS = Dialect('ours', '$%02X', '%s', '\torg\t$%04X', '%s', mask='')
DIALECTS = {
    'hc11': [OURS,
             Dialect('gas', '0x%02X', '%s:', '\t.org\t0x%04X', '%s:', direct='*',
                     head=('\t.text',)),
             Dialect('dasm', '$%02X', '%s', '\torg\t$%04X', '%s', bit_sep=',',
                     head=('\tprocessor 68hc11',))],
    'hd6301': [OURS,
               Dialect('dasm', '$%02X', '%s', '\torg\t$%04X', '%s', head=('\tprocessor hd6303',)),
               Dialect('crasm', '$%02X', '%s', '\t* = $%04X', '%s\t= *',
                       head=('\tcpu 6801', '\tcode'))],
}
FILES = {'ours': 'ours.asm', 'gas': 'gas.s', 'dasm': 'dasm.asm', 'crasm': 'crasm.asm'}


def peers_of(cpu, mn, form):
    if cpu == 'hc11':
        return ['gas', 'dasm']
    if form[0] in 'mn':
        return ['hand']
    return ['dasm'] if mn in NOT_6801 else ['dasm', 'crasm']


def build(cpu, rows):
    """The list of forms: padding nops first and last, so that every branch
    target exists in every dialect."""
    slots = [('nop', 'CL_INHERENT', 'inh')] * PAD
    for mn, cls, _, _ in rows:
        slots += [(mn, cls, f) for f in forms_of(cpu, cls)]
    slots += [('nop', 'CL_INHERENT', 'inh')] * PAD
    forms = []
    for i, (mn, cls, form) in enumerate(slots):
        target = 's%d' % (i + 8 if form.endswith('+') else i - 7)
        pad = i < PAD or i >= len(slots) - PAD
        forms.append({'slot': i, 'addr': BASE + SLOT * i, 'mnemonic': mn, 'class': cls,
                      'form': form, 'target': target, 'pad': pad,
                      'peers': [] if pad else peers_of(cpu, mn, form),
                      'hand': hand_bytes(mn, form) if form[0] in 'mn' else None})
    return forms


def write_sources(cpu, forms, out):
    for d in DIALECTS[cpu]:
        lines = list(d.head) + (['\topt\tc'] if d is OURS else [])
        for f in forms:
            mn, opnd = 'nop', ''                 # keeps the slot's label for branches
            if d is OURS or f['pad'] or d.name in f['peers']:
                mn = f['mnemonic'] if d is OURS else CANONICAL.get(f['mnemonic'], f['mnemonic'])
                opnd = d.operand(f['form'], f['target'])
                f.setdefault('text', {})[d.name] = (mn + ' ' + opnd).strip()
            lines += [d.org % f['addr'],
                      '%s\t%s\t%s' % (d.label % ('s%d' % f['slot']), mn, opnd),
                      d.end_label % ('e%d' % f['slot'])]
        with open(os.path.join(out, FILES[d.name]), 'w') as fh:
            fh.write('\n'.join(lines) + '\n')


def generate(cpu, table, out):
    """Writes the sources and forms.json into out; returns (rows, forms)."""
    os.makedirs(out, exist_ok=True)
    rows = parse_table(table)
    forms = build(cpu, rows)
    write_sources(cpu, forms, out)
    with open(os.path.join(out, 'forms.json'), 'w') as fh:
        json.dump(forms, fh, indent=0)
    return rows, forms


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in DIALECTS:
        sys.exit('usage: gen_forms.py hc11|hd6301 TABLE_CPP OUT_DIR')
    generate(*sys.argv[1:])


if __name__ == '__main__':
    main()
