# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads dis6801's output back: the statement at each address, from the
comment every statement carries (bytes, [cycles], address)."""
import re
import subprocess

COMMENT = re.compile(r' ; ((?:[0-9a-f]{2} )+)(?:\[(\d+)\] )?([0-9A-F]{4})(?: \S+)*$')
DATA = {'fcb', 'fcc', 'fdb'}


def statements(text):
    """address -> (mnemonic, operand, bytes, cycles or None)."""
    found = {}
    for line in text.split('\n'):
        m = COMMENT.search(line)
        if not m or line.startswith('*'):
            continue
        fields = line[16:m.start()].split(None, 1)
        operand = fields[1].strip() if len(fields) > 1 else ''
        found[int(m[3], 16)] = (fields[0], operand, bytes.fromhex(m[1]), int(m[2]) if m[2] else None)
    return found


def disassemble(dis, cpu, image_path, entries, cwd):
    cmd = [dis, '-m', cpu, '-c', image_path]
    for e in entries:
        cmd += ['-e', '$%04X' % e]
    p = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    if p.returncode != 0:
        raise RuntimeError('dis6801 exit %d: %s' % (p.returncode, p.stderr))
    return statements(p.stdout)
