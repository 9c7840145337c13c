#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Check that asm68hc11 (asm6301 for the 6301 workload), m68hc11-as and dasm
# produce the same bytes for every benchmark workload, so that the timings
# compare the same work.
#
#   bench/check.sh [BINDIR [WORKDIR]]
#
# BINDIR holds asm68hc11 and asm6301 (default build/ in this repository); WORKDIR keeps the
# generated workloads and outputs (default $BENCH_DIR or /tmp/asm-bench).
# Per workload:
#   - asm68hc11 must end with "Errors: 0", status 0 and no diagnostic;
#     the "opt nol" variant must print only "Errors: 0" and write the same m.out;
#   - the GNU object is linked with PREFIX.ld (each section at its run
#     address, loaded at (segment + 1) * 64 KiB + address) and written as
#     S-records by m68hc11-objcopy;
#   - m.out and dasm's -f2 output are cut into the same segments by tosrec.py
#     and all three are compared with srec_cmp;
#   - for the --no-overlap workload, m.out itself is compared with the GNU
#     and dasm images at their run addresses.
# Exit status 0 when everything agrees, 1 otherwise.
set -u
. "$(dirname "$0")/common.sh"
BIN=${1:-$DEFAULT_BIN}
DIR=${2:-${BENCH_DIR:-/tmp/asm-bench}}
need m68hc11-as m68hc11-ld m68hc11-objcopy dasm srec_cmp python3
[[ -x $BIN/asm68hc11 ]] || { echo "no $BIN/asm68hc11" >&2; exit 2; }
make_workloads "$DIR"
OUT=$DIR/check
mkdir -p "$OUT"
status=0
bad() { echo "  FAIL $*"; status=1; ok=0; }

for w in "${WORKLOADS[@]}"; do
    read -r name _ <<<"$w"
    P=$DIR/$name
    O=$OUT/$name
    prog=$(assembler_for "$name")
    ASM=$BIN/$prog
    [[ -x $ASM ]] || { echo "$name: no $ASM, skipped"; continue; }
    mkdir -p "$O"
    ok=1
    echo "$name: $(cut -d: -f2- "$P.info")"

    (cd "$O" && "$ASM" "$P.asm" >listing.txt)
    rc=$?
    [[ $rc == 0 ]] || bad "$prog exit status $rc"
    [[ $(tail -n 1 "$O/listing.txt") == "Errors: 0" ]] || bad "$prog did not end with Errors: 0"
    if grep -Eq '^([^ ]+,)?[0-9]+: ' "$O/listing.txt"; then
        bad "$prog diagnostics:"
        grep -E '^([^ ]+,)?[0-9]+: ' "$O/listing.txt" | head -n 5
    fi
    mv "$O/m.out" "$O/ours.m.out" 2>/dev/null
    (cd "$O" && "$ASM" "$P"_nol.asm >nol.txt)
    [[ $(cat "$O/nol.txt") == "Errors: 0" ]] || bad "opt nol variant printed more than Errors: 0"
    cmp -s "$O/m.out" "$O/ours.m.out" || bad "opt nol variant wrote a different m.out"

    m68hc11-as -o "$O/gnu.o" "$P.s" || bad "m68hc11-as failed"
    m68hc11-ld --no-check-sections -T "$P.ld" -o "$O/gnu.elf" "$O/gnu.o" || bad "m68hc11-ld failed"
    m68hc11-objcopy -O srec --set-start 0 "$O/gnu.elf" "$O/gnu.srec" || bad "m68hc11-objcopy failed"
    dasm "$P.dasm" -f2 -o"$O/dasm.bin" >"$O/dasm.txt" || bad "dasm failed: $(tail -n 3 "$O/dasm.txt")"

    python3 "$BENCH_SRC/tosrec.py" ours "$O/ours.m.out" "$P.segs" "$O/ours.srec" || bad "m.out layout"
    python3 "$BENCH_SRC/tosrec.py" dasm "$O/dasm.bin" "$P.segs" "$O/dasm.srec" || bad "dasm layout"
    srec_cmp "$O/ours.srec" "$O/gnu.srec" >/dev/null 2>&1 || bad "$prog and m68hc11-as differ (srec_cmp -v $O/ours.srec $O/gnu.srec)"
    srec_cmp "$O/ours.srec" "$O/dasm.srec" >/dev/null 2>&1 || bad "$prog and dasm differ (srec_cmp -v $O/ours.srec $O/dasm.srec)"

    if [[ -f $P"_flat.ld" ]]; then
        m68hc11-ld -T "$P"_flat.ld -o "$O/flat.elf" "$O/gnu.o" || bad "m68hc11-ld (flat) failed"
        m68hc11-objcopy -O srec --set-start 0 "$O/flat.elf" "$O/gnu_flat.srec"
        python3 "$BENCH_SRC/tosrec.py" dasm "$O/dasm.bin" "$P.segs" "$O/dasm_flat.srec" --flat || bad "dasm layout"
        srec_cmp "$O/ours.m.out" "$O/gnu_flat.srec" >/dev/null 2>&1 || bad "m.out and m68hc11-as differ at run addresses"
        srec_cmp "$O/ours.m.out" "$O/dasm_flat.srec" >/dev/null 2>&1 || bad "m.out and dasm differ at run addresses"
    fi
    ((ok)) && echo "  bytes agree: $prog = m68hc11-as = dasm ($(grep -c . "$O/ours.m.out") records)"
done
exit $status
