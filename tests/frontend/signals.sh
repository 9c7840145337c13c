#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A signal that ends asm6801 removes this run's own temporaries and the
# outputs it has not kept, never anything else, on whichever thread it is
# taken. First deterministically: a preloaded shim (signal_shim.cpp) raises
# SIGTERM on a thread of its own right after each file or directory the run
# makes in turn, while the maker is still freeing memory. Then at random
# moments, a bounded number of times, with a file beside the outputs that
# must survive; run under the sanitizers too.
#
# Usage: signals.sh BINARY_DIR SHIM
set -u
. "$(dirname "$0")/common.sh" "${1:?usage: signals.sh BINARY_DIR SHIM}"
shim=${2:?usage: signals.sh BINARY_DIR SHIM}

# A program of several files, long enough to be caught in the middle.
printf '        org  $1000\nstart   ldaa #$41\n' >a.asm
awk 'BEGIN { for (i = 0; i < 4000; i++) printf "l%d      staa $%d\n        jsr  start\n", i, 4096 + i }' >b.asm
printf '        fdb  start\n' >c.asm
sources="a.asm b.asm c.asm"
cp a.asm a.orig && cp b.asm b.orig && cp c.asm c.orig
outputs="p.s19 p.lst p.map p.noi"
args="-o p.s19 -l p.lst --map p.map --noice p.noi $sources"

"$A" $args >/dev/null 2>&1 || fail "the program does not assemble"
mkdir fresh && cp $outputs fresh/

stale() { for f in $outputs; do echo stale >"$f"; done; }

# After a run ended by status: the sources and the bystander are intact, no
# temporary is left, and no stale output remains.
check_after() {  # WHAT
    local f
    for f in a b c; do
        cmp -s "$f.asm" "$f.orig" || fail "$1: $f.asm was changed or removed"
    done
    [ "$(cat keep.txt 2>/dev/null)" = "keep me" ] || fail "$1: keep.txt was changed or removed"
    [ -z "$(ls -A "$TMPDIR")" ] || fail "$1: left in TMPDIR: $(cd "$TMPDIR" && find . -mindepth 1)"
    [ -z "$(ls -a | grep '^\.p\.\|^\.asm6801\.')" ] ||
        fail "$1: temporaries left: $(ls -a | grep '^\.p\.\|^\.asm6801\.')"
    # A run killed before it registered its outputs leaves them all stale;
    # otherwise each is removed or the new one.
    local stale=0
    for f in $outputs; do
        [ "$(cat "$f" 2>/dev/null)" = stale ] && stale=$((stale + 1))
    done
    [ "$stale" = 4 ] && return
    for f in $outputs; do
        if [ -e "$f" ] && ! cmp -s "$f" "fresh/$f"; then
            fail "$1: $f is neither removed nor the new output"
        fi
    done
}

echo "keep me" >keep.txt

# ---- Deterministic: a signal on another thread after each file made ---------
if nm "$A" 2>/dev/null | grep -q __asan_init || ldd "$A" 2>/dev/null | grep -q libasan; then
    echo "the sanitizers' runtime replaces the shim's allocator hooks: deterministic part skipped"
else
    fired=0
    for n in $(seq 1 40); do
        stale
        ASM_SHIM_AT=$n LD_PRELOAD=$shim "$A" $args >/dev/null 2>err
        status=$?
        case $status in
        0) check_after "shim at $n (finished)"; break ;;
        143) fired=$((fired + 1)); check_after "shim at $n" ;;
        *) fail "shim at $n: status $status; stderr: $(head -c 300 err)"; check_after "shim at $n" ;;
        esac
    done
    [ "$fired" -gt 1 ] || fail "the shim ended only $fired run(s) by SIGTERM"
fi

# ---- At random moments -------------------------------------------------------
RANDOM=6801
for try in $(seq 1 150); do
    stale
    "$A" $args >/dev/null 2>err &
    pid=$!
    sleep "0.00$((RANDOM % 10))$((RANDOM % 10))"
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    case $status in
    0 | 143) ;;
    *) fail "try $try: status $status; stderr: $(head -c 300 err)" ;;
    esac
    check_after "try $try"
done

passed "signals"
