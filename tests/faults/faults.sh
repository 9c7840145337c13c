#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Faults on the operating system's side, injected for real: sources that can
# be read only once (pipe, FIFO), a read error, a source that disappears
# between the passes, and a standard output that cannot be written or is
# closed. Each check compares the exact listing, m.out, standard error and
# exit status.
#   faults.sh BIN_DIR CHECK
# The checks that inject a system-call failure need strace; without it they
# are skipped (status 77), unless ASM_REQUIRE_PEERS=1 makes that a failure.
set -u
bin_dir=$(cd "$1" && pwd) || exit 1
check=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../require.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$here"/prog.asm "$here"/prog.stdout "$here"/prog.m.out .

. "$here/../fail.sh"

# run PROGRAM ARGS...: runs in the work directory, stdout to out, stderr to
# err, the status in $status. The caller redirects its own stdout and stdin
# where a check needs them elsewhere.
run() {
    local prog=$1
    shift
    (exec -a "$prog" "$bin_dir/$prog" "$@") 2> err
    status=$?
}

expect_status() { [ "$status" = "$1" ] || fail "exit status $status, expected $1"; }
expect_file() {     # expected-file actual-file
    cmp -s "$1" "$2" || fail "$2 differs from $1: $(diff "$1" "$2" 2>&1 | head -20)"
}
expect_err() {      # the exact standard error
    [ "$(cat err)" = "$1" ] || fail "stderr is '$(cat err)', expected '$1'"
}
expect_empty_m_out() { [ -f m.out ] && [ ! -s m.out ] || fail "m.out is not an empty file"; }

# The program that a pipe, a FIFO or a process substitution delivers gives
# exactly what the same text in a regular file gives.
expect_prog() {
    expect_status 0
    expect_file prog.stdout out
    expect_file prog.m.out m.out
    expect_err ""
}

# strace must be installed and allowed to trace (a container may forbid it).
need_strace() {
    strace -qq -o /dev/null true 2>/dev/null || unavailable "strace missing or not allowed to trace"
}

# strace -P PATH -e inject=...: the failure hits only system calls on that
# file, which the program must name by the same absolute path. LeakSanitizer cannot work under a tracer, so a sanitized build runs
# without it here.
traced() {     # FILE SYSCALL WHEN ERROR PROGRAM ARGS...
    local file=$PWD/$1 call=$2 when=$3 error=$4 prog=$5
    shift 5
    (exec env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        strace -qq -o /dev/null -P "$file" -e trace="$call" \
        -e inject="$call:error=$error:when=$when" "$bin_dir/$prog" "$@") > out 2> err
    status=$?
}

case $check in
pipe)
    for prog in asm68hc11 asm6301; do
        rm -f m.out
        run "$prog" /dev/stdin < <(cat prog.asm) > out
        expect_prog
    done
    ;;
fifo)
    mkfifo src.asm
    cat prog.asm > src.asm &
    timeout 60 "$bin_dir/asm68hc11" src.asm > out 2> err
    status=$?
    wait
    expect_prog
    ;;
process-substitution)
    run asm68hc11 <(cat prog.asm) > out
    expect_prog
    ;;
stdin-regular-file)
    # /dev/stdin redirected from a regular file is read from disk in both passes.
    run asm68hc11 /dev/stdin < prog.asm > out
    expect_prog
    ;;
pipe-among-files)
    # Each kept text belongs to its own file number: the second name of the
    # same pipe reads nothing, in both passes alike.
    printf ' fcb 3\n' > last.asm
    run asm68hc11 /dev/stdin /dev/stdin last.asm < <(printf ' jmp later\n') > out
    cat > expected.stdout <<'EOF'
/dev/stdin,1: Symbol Undefined on Pass 2
0000 7e 00 00            jmp later
0003 03                  fcb 3
Errors: 1
EOF
    printf 'S10600007E00007B\nS104000303F5\nS9030000FC\n' > expected.m.out
    expect_status 1
    expect_file expected.stdout out
    expect_file expected.m.out m.out
    ;;
read-error)
    need_strace
    # 100000 bytes: the first block of 65536 is read, the second read fails.
    for ((i = 0; i < 20000; i++)); do echo " nop"; done > big.asm
    traced big.asm read 2 EIO asm68hc11 "$PWD/big.asm"
    expect_status 255
    [ "$(cat out)" = "as: can't read $PWD/big.asm" ] || fail "stdout is '$(head -c 300 out)'"
    expect_err ""
    expect_empty_m_out
    ;;
gone-in-pass-2)
    need_strace
    # b.asm opens in pass 1; its second open, in pass 2, is refused.
    printf ' nop\n' > a.asm
    printf ' fcb 2\n' > b.asm
    traced b.asm openat 2 EACCES asm68hc11 a.asm "$PWD/b.asm"
    printf '0000 01                  nop\nas: can'"'"'t open %s\nErrors: 1\n' "$PWD/b.asm" > expected.stdout
    printf 'S104000001FA\nS9030000FC\n' > expected.m.out
    expect_status 1
    expect_file expected.stdout out
    expect_file expected.m.out m.out
    expect_err ""
    ;;
stdout-full)
    run asm68hc11 prog.asm > /dev/full
    expect_status 255
    expect_err "Can't write listing"
    expect_file prog.m.out m.out
    # The write failure wins over the error count.
    rm m.out
    printf ' nop\n bogus\n' > bad.asm
    run asm6301 bad.asm > /dev/full
    expect_status 255
    expect_err "Can't write listing"
    expect_empty_m_out
    ;;
stdout-full-stderr-closed)
    # With descriptor 2 closed, m.out must not take it and receive the message.
    run asm68hc11 prog.asm > /dev/full 2>&-
    expect_status 255
    expect_file prog.m.out m.out
    ;;
stdout-pipe-closed)
    # The reader of the pipe has quit and SIGPIPE is ignored: every write fails.
    python3 - "$bin_dir/asm68hc11" <<'EOF'
import os, signal, subprocess, sys
r, w = os.pipe()
os.close(r)
with open("err", "wb") as err:
    p = subprocess.run([sys.argv[1], "prog.asm"], stdout=w, stderr=err,
                       preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
open("status", "w").write(str(p.returncode))
EOF
    status=$(cat status)
    expect_status 255
    expect_err "Can't write listing"
    expect_file prog.m.out m.out
    ;;
stdout-closed)
    run asm68hc11 prog.asm >&-
    expect_status 255
    expect_err "Can't write listing"
    expect_file prog.m.out m.out
    # A listing past the 64 KiB stream buffer must not end up in m.out.
    for ((i = 0; i < 3000; i++)); do echo " fcb 1"; done > long.asm
    run asm68hc11 long.asm > /dev/null
    expect_status 0
    mv m.out long.m.out
    run asm68hc11 long.asm >&-
    expect_status 255
    expect_err "Can't write listing"
    expect_file long.m.out m.out
    ;;
*)
    echo "no check $check"
    exit 2
    ;;
esac

checks_done
