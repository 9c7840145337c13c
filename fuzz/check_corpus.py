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

RECORD = re.compile(rb'^S1([0-9A-F]{2})([0-9A-F]{4})((?:[0-9A-F]{2})*)([0-9A-F]{2})$')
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


def object_file_faults(m_out):
    lines = m_out.split(b'\n')
    if len(lines) < 2 or lines[-1] != b'' or lines[-2] != b'S9030000FC':
        return 'm.out does not end with the trailer S9030000FC'
    for line in lines[:-2]:
        match = RECORD.match(line)
        if not match:
            return 'malformed record %r' % line[:80]
        count = int(match.group(1), 16)
        address = int(match.group(2), 16)
        data = bytes.fromhex(match.group(3).decode())
        checksum = int(match.group(4), 16)
        if count != len(data) + 3 or not 1 <= len(data) <= 32:
            return 'record with a wrong count %r' % line[:80]
        if ~(count + (address >> 8) + (address & 0xFF) + sum(data)) & 0xFF != checksum:
            return 'record with a wrong checksum %r' % line[:80]
        if address + len(data) > 0x10000:
            return 'record running past FFFF %r' % line[:80]
    return None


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
        if errors == 0 or m_out:
            fault = object_file_faults(m_out)
            if fault:
                return fault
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
