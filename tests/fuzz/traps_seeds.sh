#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The trap checks' fuzz target over its whole seed corpus, once each: every
# seed keeps the target's rules (status 0, nothing on standard error), so
# fuzzing starts from inputs that pass.
#   traps_seeds.sh BIN_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../require.sh"
require_tools python3
bin=$(cd "${1:?usage: traps_seeds.sh BIN_DIR}" && pwd) || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/../../fuzz/make_traps_corpus.sh" "$work/seeds" 4096 || { echo "FAIL: no seed corpus"; exit 1; }
count=$(find "$work/seeds" -type f | wc -l)
[ "$count" -gt 100 ] || { echo "FAIL: only $count seeds"; exit 1; }
"$bin/traps-fuzz" "$work"/seeds/* 2>"$work/err"
status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] || { echo "FAIL: status $status"; cat "$work/err"; exit 1; }
echo "$count seeds: no broken rule"
