#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The trap checks' fuzz target over its whole seed corpus, once each: every
# seed keeps the target's rules (status 0, nothing on standard error), so
# fuzzing starts from inputs that pass.
#   traps_seeds.sh BIN_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../require.sh"
. "$here/../fail.sh"
require_tools python3
bin=$(cd "${1:?usage: traps_seeds.sh BIN_DIR}" && pwd) || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/../../fuzz/make_traps_corpus.sh" "$work/seeds" 4096 || { echo "FAIL: no seed corpus"; exit 1; }
count=$(find "$work/seeds" -type f | wc -l)
[ "$count" -gt 100 ] || fail "only $count seeds"
"$bin/traps-fuzz" "$work"/seeds/* 2>"$work/err"
status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "status $status:"$'\n'"$(cat "$work/err")"
checks_done
echo "$count seeds: no broken rule"
