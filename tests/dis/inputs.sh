#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# dis6801's inputs are bounded whatever they are: a device, a pipe, a
# process substitution or a symbol file of more than 64 MiB ends with one
# message and status 1, not with the memory full; and a run that cannot get
# memory (a preloaded library refuses each allocation in turn) ends with a
# message and status 1, never on an uncaught exception.
#   inputs.sh BUILD_DIR FAILSHIM
set -u
. "$(dirname "$0")/../fail.sh"
dis=$1/dis6801
shim=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# expect STATUS STDERR command...
expect() {
    local status=$1 err=$2
    shift 2
    "$@" >out 2>err
    local got=$?
    [ "$got" = "$status" ] || fail "$*: status $got, not $status"
    [ "$(cat err)" = "$err" ] || fail "$*: standard error: $(head -c 300 err)"
}

bound=": more than 64 MiB from a source that is not a regular file"
expect 1 "dis6801: can't read /dev/zero$bound" "$dis" /dev/zero
expect 1 "dis6801: can't read standard input$bound" bash -c "yes | '$dis' -"
printf '\071' >rom.bin
expect 1 "dis6801: can't read /dev/zero$bound" "$dis" --symbols /dev/zero rom.bin
"$dis" <(yes) >out 2>err
status=$?
[ "$status" = 1 ] && grep -qx "dis6801: can't read /dev/fd/[0-9]*$bound" err ||
    fail "<(yes): status $status, $(head -c 300 err)"
# A /proc file tells no size: it is read to its end.
"$dis" -I binary -b 0 /proc/self/cmdline >out 2>err || fail "/proc/self/cmdline: $(cat err)"

# Each allocation refused in turn, until a run needs no more than it got.
printf 'S1051000860163\nS104E00739DB\nS9030000FC\n' >rom.s19
for n in $(seq 1 400); do
    rm -f refused
    LD_PRELOAD=$shim ASM_FAIL_NEW_AT=$n ASM_FAIL_MARK=refused "$dis" rom.s19 >out 2>err
    status=$?
    [ -e refused ] || break
    [ "$status" = 1 ] && [ "$(cat err)" = "dis6801: error: out of memory" ] ||
        fail "allocation $n refused: status $status, $(head -c 300 err)"
done
[ -e refused ] && fail "still refusing at allocation 400"
checks_done
