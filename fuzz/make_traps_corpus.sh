#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Seeds for the trap checks' fuzz target (see fuzz/run.sh): the sources of
# make_corpus.sh, and the lines of the trap checks' unit tests, one seed each
# and all in one, every seed behind a first byte for each CPU.
#   fuzz/make_traps_corpus.sh DIR [MAX_BYTES]
set -eu
dir=${1:?usage: make_traps_corpus.sh DIR [MAX_BYTES]}
max=${2:-16384}
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dir"
sources=$(mktemp -d)
trap 'rm -rf "$sources"' EXIT
bash "$repo/fuzz/make_corpus.sh" "$sources" "$max" >/dev/null
python3 - "$repo/tests/unit/traps_test.cpp" "$sources" "$dir" "$max" <<'PY'
import os, re, sys
test, sources, out, limit = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
# The table rows: {CPUS, "line", ...}; C escapes as Python reads them.
lines = [bytes(m.group(1), 'ascii').decode('unicode_escape').encode('latin-1')
         for m in re.finditer(r'\{(?:both|hc11|hd6301), "((?:[^"\\]|\\.)*)"', open(test).read())]
seeds = [(f'line-{i}', line + b'\n') for i, line in enumerate(lines)]
seeds.append(('lines-all', b''.join(line + b'\n' for line in lines)))
# Names defined above a line, on it and below it, which the checks fed by
# the assembler's table and those of the text must tell alike.
seeds.append(('labels', b'\torg $1234\ntab\tfcb 1\n\tldaa #tab\nself\tldab #self\n\tldx #tab+$F000\n'
                        b'\tbset fwd,x $01\n\tbset tab $01\n\tldaa #fwd\nfwd\tequ $1240\n'))
seeds += [(name, open(os.path.join(sources, name), 'rb').read()) for name in sorted(os.listdir(sources))]
for name, text in seeds:
    for cpu in (0, 1):
        if len(text) + 1 <= limit:
            with open(os.path.join(out, f'{name}.{cpu}'), 'wb') as f:
                f.write(bytes([cpu]) + text)
PY
