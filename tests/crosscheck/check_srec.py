#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks object files for well-formed S-records and checksums with srecord's
srec_info and srec_cat, and for the record shapes our programs write: S1
records of 1 to 32 data bytes in upper-case hex, then the trailer S9030000FC.
An empty file is what a run with errors in pass 1 leaves, and is accepted.

  check_srec.py FILE...      exit 0 all good, 1 a bad file, 77 srecord missing
"""
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True              # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import srec  # noqa: E402

# Our files have no S0 header by design, and a program without bytes writes the
# trailer alone: srecord warns about those two things, and must say nothing else.
EXPECTED_WARNING = r': \d+: warning: (?:no header record|file contains no data)'


def shape_errors(path):
    with open(path, newline='') as f:
        return srec.object_faults(f.read())


def tool_errors(path):
    if os.path.getsize(path) == 0:
        return []
    errors = []
    # A program may org back over its own bytes or wrap past FFFF: record order
    # and overlap are its business, not faults of the format.
    lax = ['-disable-sequence-warnings']
    for cmd in (['srec_info'] + lax + [path],
                ['srec_cat'] + lax + ['-contradictory-bytes=ignore', '-redundant-bytes=ignore',
                                      path, '-o', os.devnull]):
        p = subprocess.run(cmd, capture_output=True, text=True)
        said = ' '.join(p.stderr.split())        # srecord wraps long messages
        noise = re.sub(re.escape('%s: %s' % (cmd[0], path)) + EXPECTED_WARNING, '', said).strip()
        if p.returncode != 0 or noise:
            errors.append('%s: status %d %s' % (cmd[0], p.returncode, noise))
    return errors


def check(paths):
    """Returns the list of problems found, each naming its file."""
    return ['%s: %s' % (p, e) for p in paths for e in shape_errors(p) + tool_errors(p)]


def require(needed, packages):
    """Ends the run when a tool or file is missing: skipped (77), or failed
    when ASM_REQUIRE_PEERS=1 says the machine must have them."""
    missing = [t for t in needed if not (shutil.which(t) or os.path.exists(t))]
    if missing:
        strict = os.environ.get('ASM_REQUIRE_PEERS') == '1'
        print('%s: missing %s (Debian packages: %s)' % (
            'FAILED' if strict else 'SKIPPED', ' '.join(missing), packages))
        sys.exit(1 if strict else 77)


def main():
    require(['srec_info', 'srec_cat'], 'srecord')
    problems = check(sys.argv[1:])
    print('\n'.join(problems) if problems else 'all S-records well formed')
    sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
