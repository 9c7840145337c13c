#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# sim6801's cost: host instructions (callgrind) per simulated instruction
# on a CRC-16 loop and on the bench's generated code, and the instructions
# of the start-up of one run. A cost per instruction is the difference of
# two runs of different lengths, divided by the difference of the
# instructions they simulated (counted from their traces), so that the
# start-up cancels out.
#
#   bench/sim.sh [BINDIR]
#
# BINDIR holds sim6801 and asm68hc11 (default: this repository's build/).
# Environment: BENCH_DIR (default /tmp/asm-bench). Debian packages:
# valgrind python3
set -eu
src=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$src/../build}" && pwd)
work=${BENCH_DIR:-/tmp/asm-bench}/sim
mkdir -p "$work"
cd "$work"
for tool in valgrind python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (Debian: valgrind python3)" >&2; exit 1; }
done

# host_instructions ARGS...: callgrind's count of one run of sim6801.
host_instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin/sim6801" "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *\([0-9]*\)/\1/p'
}
# simulated ARGS...: the instructions of one run, from its trace.
simulated() { "$bin/sim6801" --trace=trace.txt "$@" >/dev/null 2>&1 || true; wc -l <trace.txt; }

# per_instruction SHORT LONG -- ARGS...: the cost per simulated instruction
# between the runs whose options SHORT and LONG differ.
per_instruction() {
    local short=$1 long=$2
    shift 3
    local n1 n2 i1 i2
    # shellcheck disable=SC2086 # the option words
    n1=$(simulated $short "$@") n2=$(simulated $long "$@")
    # shellcheck disable=SC2086
    i1=$(host_instructions $short "$@") i2=$(host_instructions $long "$@")
    python3 -c "print(f'{($i2 - $i1) / ($n2 - $n1):.1f} host instructions per simulated one ({$n2 - $n1} simulated)')"
}

# The CRC-16 of "123456789", the count of rounds at $FF80.
cat >crc.asm <<'ASM'
crc     equ     $40
count   equ     $42
rounds  equ     $44
        org     $E000
start   lds     #$00FF
        ldd     $FF80
        std     rounds
again   ldd     #0
        std     crc
        ldx     #text
next    ldaa    0,x
        beq     done
        eora    crc
        staa    crc
        ldab    #8
        stab    count
bit     ldd     crc
        asld
        bcc     nox
        eora    #$10
        eorb    #$21
nox     std     crc
        dec     count
        bne     bit
        inx
        bra     next
done    ldx     rounds
        dex
        stx     rounds
        bne     again
        clra
        staa    $FF00
text    fcc     "123456789"
        fcb     0
        org     $FFFE
        fdb     start
ASM
"$bin/asm68hc11" crc.asm >crc.lst && mv m.out crc.s19
echo "CRC loop:       $(per_instruction "--poke 0xFF80=0,100" "--poke 0xFF80=0,200" -- --exit 0xFF00 crc.s19)"

# The generated program, each of its routines called in turn from a
# driver after it, with the stack and the index registers set anew.
python3 "$src/gen.py" gen --lines 20000 --symbols 1400 --no-overlap --seed 7 >/dev/null
python3 - <<'PY'
import re
lines = open("gen.asm").read().split("\n")
entries, after_rule = [], False
for line in lines:
    if line.startswith("* ----"):
        after_rule = True
    elif after_rule and re.match(r"^[A-Za-z_]\w*\s+[a-z]", line) and not re.match(
            r"^\S+\s+(equ|fcb|fdb|fcc|zmb|fill|rmb|org)\b", line):
        entries.append(line.split()[0])
        after_rule = False
driver = ["\torg\t$B000", "driver"]
for e in entries:
    driver += ["\tlds\t#$01FF", "\tldx\t#$0040", "\tldy\t#$0040", "\tjsr\t" + e]
driver += ["\tjmp\tdriver", "\torg\t$FFFE", "\tfdb\tdriver"]
open("driven.asm", "w").write("\n".join(lines + driver) + "\n")
PY
"$bin/asm68hc11" driven.asm >driven.lst && mv m.out driven.s19
echo "generated code: $(per_instruction "--max-cycles 200000" "--max-cycles 400000" -- driven.s19)"
echo "start-up:       $(host_instructions --max-cycles 0 crc.s19) host instructions (a run of no instruction)"
