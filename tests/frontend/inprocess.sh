#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# asm6801 assembles in its own process: it starts no process and makes no
# directory, calls nothing of the C library outside POSIX.1-2017 (and
# getopt_long), bounds a source that never ends, takes as many sources as
# its own command line holds, and shows the messages of a file named twice
# in the order the assembler met them.
#
# Usage: inprocess.sh BINARY_DIR POSIX_LIST
set -u
. "$(dirname "$0")/../require.sh"
. "$(dirname "$0")/common.sh" "${1:?usage: inprocess.sh BINARY_DIR POSIX_LIST}"
posix=${2:?usage: inprocess.sh BINARY_DIR POSIX_LIST}

printf 'start   nop\n        bra  start\n' >p.asm

# ---- No process, no directory --------------------------------------------------
if strace -qq -o /dev/null true 2>/dev/null; then
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -o trace.txt \
        -e trace=process,mkdir,mkdirat "$A" -o p.s19 -l p.lst --map p.map p.asm 2>err ||
        fail "traced run: status $?; $(cat err)"
    # The one execve is strace's start of asm6801; threads are clones that
    # share the process (CLONE_THREAD).
    bad=$(grep -E 'execve|fork|clone|mkdir' trace.txt | sed 1d | grep -v 'CLONE_THREAD')
    [ -z "$bad" ] || fail "asm6801 started a process or made a directory: $bad"
    [ "$(grep -c execve trace.txt)" = 1 ] || fail "more than one execve: $(grep execve trace.txt)"
elif [ "${ASM_REQUIRE_PEERS:-0}" = 1 ]; then
    fail "strace missing or not allowed to trace (ASM_REQUIRE_PEERS=1)"
fi

# ---- POSIX only ------------------------------------------------------------------
# The C library's names it imports, but those of its own implementation
# (a leading underscore and a capital or a second underscore: __errno_location,
# the _FORTIFY_SOURCE checks) that the compiler puts there, and bcmp, which
# clang calls for a memcmp whose result is only compared with zero, on
# systems whose C library has it: no call of the source's own.
if command -v nm >/dev/null 2>&1; then
    extra=$(nm -D --undefined-only "$A" | awk '$2 ~ /@GLIBC_/ || $2 ~ /@LIBC/ {sub(/@.*/, "", $2); print $2}' |
        grep -v -E '^__' | sort -u | grep -v -x -F -f "$posix" -e getopt_long -e bcmp)
    [ -z "$extra" ] || fail "asm6801 calls outside POSIX.1-2017: $extra"
fi

# ---- A source that never ends ------------------------------------------------
echo stale >z.s19
run 1 -o z.s19 /dev/zero
same err "asm6801: error: can't read /dev/zero: more than 64 MiB from a source that is not a regular file
"
absent z.s19

# ---- As many sources as the command line holds -----------------------------------
# 100,000 names of one file of one nop: a byte at each address, the last
# 34,464 of them past the wrap, and one record each, since a file's end cuts
# the record.
printf ' nop\n' >s.asm
mapfile -t many < <(yes s.asm | head -n 100000)
run 0 -q -Wno-traps -o many.s19 "${many[@]}"
[ "$(grep -c '^S104' many.s19)" = 100000 ] || fail "many.s19 does not hold 100,000 records"
same err ""

# ---- A file named twice ------------------------------------------------------------
printf ' bogus\n nop\n bogus2\n' >t.asm
run 1 -q t.asm t.asm
same err 't.asm:1: error: Unrecognized Mnemonic
t.asm:3: error: Unrecognized Mnemonic
t.asm:1: error: Unrecognized Mnemonic
t.asm:3: error: Unrecognized Mnemonic
'

passed "asm6801 in its own process"
