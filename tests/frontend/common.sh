# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by asm6801's end-to-end scripts:  . common.sh BINARY_DIR
# Sets bin and A (the program), makes a private work directory (TMPDIR in
# it, removed at the end) and enters $work/run; fail counts, run, same and
# absent check, passed ends the script with the count.
# shellcheck shell=bash
. "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../fail.sh" || exit 1
bin=$(cd "$1" && pwd) || exit 1
A=$bin/asm6801
work=$(mktemp -d)
# Only this shell cleans up: a background command killed between bash's fork
# and its exec would run the trap too, and remove the work of the test.
trap '[ "$BASHPID" = "$$" ] && rm -rf "$work"' EXIT
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR" "$work/run"
cd "$work/run" || exit 1

# run STATUS ARGS...: runs asm6801 here, keeps out and err, checks the status.
run() {
    local want=$1
    shift
    "$A" "$@" >out 2>err </dev/null
    local got=$?
    [ "$got" = "$want" ] || fail "asm6801 $*: status $got, expected $want; stderr: $(cat err)"
}
# same FILE TEXT: the file holds exactly TEXT.
same() {
    if ! cmp -s "$1" <(printf '%s' "$2"); then
        fail "$1 differs from what was expected:"
        diff <(printf '%s' "$2") "$1" | head -20
    fi
}
absent() { [ ! -e "$1" ] || fail "$1 exists but must not"; }

# passed WHAT: the end of a script.
passed() {
    checks_done
    echo "$1: all checks passed"
}
