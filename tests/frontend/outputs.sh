#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How asm6801 writes its outputs: names as long as a directory takes, each
# temporary made and written through one descriptor, the outputs of a run
# killed while they are put in place never mixed with an older run's, and a
# run that runs out of memory or threads failing like any other.
#
# Usage: outputs.sh BINARY_DIR SHIM
# SHIM is the library preloaded to refuse memory and threads; a sanitized
# build, whose runtime must come first, skips those checks.
set -u
. "$(dirname "$0")/../require.sh"
. "$(dirname "$0")/common.sh" "${1:?usage: outputs.sh BINARY_DIR SHIM}"
shim=${2:?usage: outputs.sh BINARY_DIR SHIM}

printf 'start   nop\n        bra  start\n' >p.asm
# nop is 01; bra back to 0000 from 0003 is 20 fd.
srec='S10600000120FDDB
S9030000FC
'
listing='0000 01                 start   nop
0001 20 fd                      bra  start
'
map='asm6801 symbol map: 1 symbol, by name, then by value
start            $0000  p.asm:1
start            $0000  p.asm:1
'
noice='DEFINE start 0x0000
FILE p.asm
LINE 1 0x0000
LINE 2 0x0001
'
# leftovers DIR: what a run left that is not an output.
leftovers() { find "$1" "$TMPDIR" -mindepth 1 -name '.asm6801.*' -o -mindepth 1 -name 'asm6801.*'; }

# ---- Names of 248 to 255 bytes ----------------------------------------------
mkdir long
for n in 248 251 255; do
    base=long/$(printf 'o%.0s' $(seq $((n - 4))))
    run 0 -o "$base.s19" -l "${base}.lst" --map "${base}.map" --noice "${base}.noi" p.asm
    same "$base.s19" "$srec"
    same "$base.lst" "$listing"
    same "$base.map" "$map"
    same "$base.noi" "$noice"
    rm -f "$base".*
done
[ -z "$(leftovers long)" ] || fail "temporaries left: $(leftovers long)"

if strace -qq -o /dev/null true 2>/dev/null; then
    untraced_leaks="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    mkdir dest

    # ---- A temporary is created once, exclusively, and written through its
    # descriptor: nothing can swap a link in under its name.
    ASAN_OPTIONS=$untraced_leaks strace -qq -o opens.txt -e trace=open,openat,creat \
        "$A" -o dest/p.s19 -l dest/p.lst --map dest/p.map --noice dest/p.noi p.asm 2>err ||
        fail "traced run: status $?; $(cat err)"
    python3 - opens.txt <<'PY' || fail "an output's file was created without O_EXCL or opened twice"
import collections, re, sys
opened = collections.Counter()
bad = False
for line in open(sys.argv[1]):
    m = re.search(r'"(dest/[^"]*)", ([A-Z_|]+)', line)
    if not m:
        continue
    opened[m[1]] += 1
    if "O_CREAT" in m[2] and "O_EXCL" not in m[2]:
        print("created without O_EXCL:", line.strip())
        bad = True
for path, n in opened.items():
    if n > 1:
        print(path, "opened", n, "times")
        bad = True
sys.exit(bad)
PY
    same dest/p.s19 "$srec"

    # ---- Killed at each rename: the outputs there are all of one run ----------
    outputs=(dest/p.s19 dest/p.lst dest/p.map dest/p.noi)
    for when in 1 2 3 4 5; do
        for f in "${outputs[@]}"; do echo old >"$f"; done
        (ASAN_OPTIONS=$untraced_leaks strace -qq -o /dev/null -e trace=rename \
            -e inject=rename:signal=KILL:when=$when \
            "$A" -o dest/p.s19 -l dest/p.lst --map dest/p.map --noice dest/p.noi p.asm) 2>/dev/null
        old=0 new=0
        for f in "${outputs[@]}"; do
            [ -e "$f" ] || continue
            if [ "$(cat "$f")" = old ]; then old=$((old + 1)); else new=$((new + 1)); fi
        done
        [ $((old * new)) = 0 ] || fail "killed at rename $when: $old old and $new new outputs"
        # What a kill leaves is found by the name asm6801(1) gives.
        for t in $(find dest -name '.*'); do
            [[ $t == dest/.asm6801.?????? ]] || fail "killed at rename $when: $t left"
            rm -f "$t"
        done
    done
    same dest/p.s19 "$srec"
    same dest/p.lst "$listing"
elif [ "${ASM_REQUIRE_PEERS:-0}" = 1 ]; then
    fail "strace missing or not allowed to trace (ASM_REQUIRE_PEERS=1)"
fi
rm -rf "$TMPDIR"/asm6801.*

# ---- A stream output is written last ----------------------------------------
# Whoever reads the object from standard output finds the files of the run
# in place at its first byte. The object is larger than a pipe holds, so a
# run that wrote it before putting the map in place would still be writing
# it, the map not yet there, when the reader looks.
mkdir last
printf '        zmb  $F000\nend     nop\n' >last/big.asm
"$A" -o - --map last/big.map last/big.asm 2>err </dev/null |
    { head -c 1 >/dev/null; [ -f last/big.map ] && echo placed >last/seen; cat >/dev/null; }
[ -e last/seen ] || fail "the map was not in place when the object on standard output began"
same last/big.map 'asm6801 symbol map: 1 symbol, by name, then by value
end              $F000  last/big.asm:2
end              $F000  last/big.asm:2
'

# ---- Out of memory or threads: a message, status 1, no output -----------------
# Each N fails one allocation at another point of the run, every one of the
# first 300 and then every 20th part of the way, until a run needs fewer:
# that one is whole, every other one fails as after errors.
if nm "$A" 2>/dev/null | grep -q __asan_init || ldd "$A" 2>/dev/null | grep -q libasan; then
    echo "SKIP: out of memory (the sanitizers' runtime must be loaded first)"
else
    mkdir oom
    stale() { for f in oom/p.s19 oom/p.lst oom/p.map; do echo old >"$f"; done; }
    # all_or_none_old WHEN: the old outputs stay when the run failed before it
    # knew them, and go together once it did; nothing new is left.
    all_or_none_old() {
        local left
        left=$(cat oom/* 2>/dev/null | tr '\n' ' ')
        [ -z "$left" ] || [ "$left" = "old old old " ] || fail "$1: left $(ls oom): $left"
    }
    n=0
    while [ $n -lt 1000000 ]; do
        n=$((n < 300 ? n + 1 : n + n / 20))
        stale
        rm -f refused
        LD_PRELOAD=$shim ASM_FAIL_NEW_AT=$n ASM_FAIL_MARK=refused \
            "$A" -o oom/p.s19 -l oom/p.lst --map oom/p.map p.asm >out 2>err </dev/null
        status=$?
        if [ -e refused ]; then
            [ $status = 1 ] || fail "allocation $n refused: status $status"
            same err "asm6801: error: out of memory
"
            all_or_none_old "allocation $n refused"
        else
            [ $status = 0 ] || fail "no allocation refused at $n: status $status"
            same oom/p.s19 "$srec"
            same oom/p.lst "$listing"
            same oom/p.map "$map"
            break
        fi
        [ -z "$(leftovers oom)" ] || fail "allocation $n refused: left $(leftovers oom)"
    done
    [ "$n" -gt 1 ] || fail "the shim refused no allocation"

    stale
    rm -f refused
    LD_PRELOAD=$shim ASM_FAIL_THREADS=1 ASM_FAIL_MARK=refused \
        "$A" -o oom/p.s19 -l oom/p.lst --map oom/p.map p.asm >out 2>err </dev/null
    status=$?
    if [ -e refused ]; then
        [ $status = 1 ] || fail "threads refused: status $status"
        same err "asm6801: error: out of system resources: Resource temporarily unavailable
"
        all_or_none_old "threads refused"
    else
        [ $status = 0 ] || fail "no thread started: status $status"
    fi
    [ -z "$(leftovers oom)" ] || fail "threads refused: left $(leftovers oom)"
fi

passed "asm6801 outputs"
