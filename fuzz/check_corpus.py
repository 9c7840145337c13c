#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks what must hold for every input, beyond "no crash", over a corpus.

    check_corpus.py PROGRAM DIR_OR_FILE...

Each input is assembled in a scratch directory; the run must satisfy:
- nothing on standard error (the programs never write there, the sanitizers do);
- the last line is "Errors: N" and the status is N, at most 255; or the run
  ended on a fatal diagnostic with status 255 and no count line;
- after a pass 2 (no errors, or errors found in pass 2) m.out holds valid S1
  records of 1 to 32 bytes with correct counts and checksums, none running
  past address FFFF, and ends with the trailer S9030000FC; after errors in
  pass 1 it is empty;
- an input without carriage returns gives the same listing, object file and
  status when every line feed is turned into CR LF.
AFL's queue after a run is the natural corpus. Exits 1 on the first input
that breaks a rule, after printing what broke.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True              # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests'))
import srec  # noqa: E402

COUNT = re.compile(rb'^Errors: (\d+)$')


def assemble(program, work, data):
    source = os.path.join(work, 'in.asm')
    obj = os.path.join(work, 'm.out')
    with open(source, 'wb') as f:
        f.write(data)
    if os.path.exists(obj):
        os.remove(obj)
    run = subprocess.run([program, source], cwd=work, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    m_out = None
    if os.path.exists(obj):
        with open(obj, 'rb') as f:
            m_out = f.read()
    return run.returncode, run.stdout, run.stderr, m_out


def faults(program, work, data):
    status, out, err, m_out = assemble(program, work, data)
    if err:
        return 'standard error: %r' % err[:300]
    last = out.rstrip(b'\n').rsplit(b'\n', 1)[-1]
    match = COUNT.match(last)
    if match is None:
        if status != 255:
            return 'no count line and status %d' % status
    else:
        errors = int(match.group(1))
        if status != min(errors, 255):
            return 'status %d after %r' % (status, last)
        if m_out is None:
            return 'no m.out'
        if errors == 0 and not m_out:
            return 'm.out is empty after a pass 2'
        broken = srec.object_faults(m_out.decode('latin-1'))
        if broken:
            return broken[0]
    if b'\r' not in data and b'\n' in data:
        if assemble(program, work, data.replace(b'\n', b'\r\n')) != (status, out, err, m_out):
            return 'the CR LF form of the input assembles differently'
    return None


def main():
    if len(sys.argv) < 3:
        sys.exit('usage: check_corpus.py PROGRAM DIR_OR_FILE...')
    program = os.path.abspath(sys.argv[1])
    inputs = []
    for arg in sys.argv[2:]:
        if os.path.isdir(arg):
            inputs += sorted(os.path.join(arg, name) for name in os.listdir(arg)
                             if os.path.isfile(os.path.join(arg, name)) and not name.startswith('.')
                             and name != 'README.txt')
        else:
            inputs.append(arg)
    work = tempfile.mkdtemp(prefix='asm-check-')
    try:
        for path in inputs:
            with open(path, 'rb') as f:
                data = f.read()
            fault = faults(program, work, data)
            if fault:
                print('%s: %s' % (path, fault))
                sys.exit(1)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print('%d inputs checked: every rule holds' % len(inputs))


if __name__ == '__main__':
    main()
