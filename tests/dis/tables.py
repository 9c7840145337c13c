#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""dis6801 against the manufacturers' cycle counts and the cross-check's
forms list.

    tables.py BUILD_DIR SOURCE_DIR WORK_DIR

- Every opcode (after each 68HC11 prebyte) that tests/crosscheck/cycles.tsv
  lists decodes, with that cycle count; every other one is data.
- Every form of gen_forms.py's list, assembled by our assembler, decodes
  back to the same instruction in the same addressing form.
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..'))
sys.path.insert(0, os.path.join(HERE, '..', 'crosscheck'))
import disout  # noqa: E402
import gen_forms  # noqa: E402
import srec  # noqa: E402

CPUS = {'hc11': ('68hc11', 'asm68hc11', [None, 0x18, 0x1A, 0xCD]), 'hd6301': ('hd6301', 'asm6301', [None])}
SLOT, BASE = 8, 0x1000


def listed(tsv, cpu_name):
    rows = {}
    for line in open(tsv):
        if line.startswith('#') or not line.strip():
            continue
        cpu, pre, op, cycles = line.split()
        if cpu == cpu_name:
            rows[(None if pre == '-' else int(pre, 16), int(op, 16))] = int(cycles)
    return rows


def check_cycles(build, cpu, tsv, work):
    name, _, prebytes = CPUS[cpu]
    rows = listed(tsv, name)
    slots = [(pre, op) for pre in prebytes for op in range(256)]
    lines = []
    for i, (pre, op) in enumerate(slots):
        data = (bytes([pre]) if pre is not None else b'') + bytes([op]) + bytes(SLOT - 1 - (pre is not None))
        lines.append(srec.format_record('1', BASE + SLOT * i, data))
    path = os.path.join(work, 'opcodes.s19')
    with open(path, 'w') as f:
        f.write('\n'.join(lines + [srec.TRAILER]) + '\n')
    got = disout.disassemble(os.path.join(build, 'dis6801'), name, path, [BASE + SLOT * i for i in range(len(slots))], work)
    faults = []
    for i, slot in enumerate(slots):
        # No statement begins there: it is inside a data line.
        mnemonic, _, _, cycles = got.get(BASE + SLOT * i, ('fcb', '', b'', None))
        spelled = '%s%02X' % ('' if slot[0] is None else '%02X ' % slot[0], slot[1])
        if slot in rows and (mnemonic in disout.DATA or cycles != rows[slot]):
            faults.append('%s: %s [%s], the manufacturer gives %d cycles' % (spelled, mnemonic, cycles, rows[slot]))
        if slot not in rows and mnemonic not in disout.DATA:
            faults.append('%s: decodes as %s, which the manufacturer does not list' % (spelled, mnemonic))
    return faults


def expected_mnemonic(cpu, f):
    mn = f['mnemonic']
    if cpu == 'hd6301' and f['class'] == 'CL_BIT_SET_CLEAR':
        return gen_forms.BIT_OPS[mn]
    return gen_forms.CANONICAL.get(mn, mn)


def shape_fault(cpu, f, operand):
    form = f['form']
    # The HD6301 mask and bit-number forms decode as mask instructions.
    hash_first = form.startswith('imm') or (cpu == 'hd6301' and form[0] in 'mn')
    index = ',y' if 'iy' in form else ',x' if 'ix' in form else None
    if index and index not in operand:
        return 'no %s' % index
    if not index and (',x' in operand or ',y' in operand):
        return 'indexed'
    if hash_first != operand.startswith('#'):
        return 'immediate or not'
    return None


def check_forms(build, src, cpu, work):
    name, program, _ = CPUS[cpu]
    out = os.path.join(work, 'forms-' + cpu)
    _, forms = gen_forms.generate(cpu, os.path.join(src, cpu, 'table.cpp'), out)
    p = subprocess.run([os.path.join(build, program), 'ours.asm'], cwd=out, capture_output=True)
    if p.returncode != 0:
        return ['%s: the forms do not assemble' % program]
    entries = [f['addr'] for f in forms if not f['pad']]
    got = disout.disassemble(os.path.join(build, 'dis6801'), name, 'm.out', entries, out)
    faults = []
    for f in forms:
        if f['pad']:
            continue
        mnemonic, operand, _, _ = got.get(f['addr'], ('nothing', '', b'', None))
        shape = shape_fault(cpu, f, operand)
        if mnemonic != expected_mnemonic(cpu, f) or shape:
            faults.append('%s decodes as %s %s%s' % (f['text']['ours'], mnemonic, operand,
                                                     ' (%s)' % shape if shape else ''))
    return faults


def main():
    build, src, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    tsv = os.path.join(src, 'tests', 'crosscheck', 'cycles.tsv')
    faults = []
    for cpu in CPUS:
        faults += ['%s: %s' % (cpu, x) for x in check_cycles(build, cpu, tsv, work) + check_forms(build, src, cpu, work)]
    for x in faults:
        print(x)
    if not faults:
        print('every listed opcode decodes with its cycles, no other one does, and every form decodes back')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
