#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The language's fuzz target over its seed corpus, once each: every
# seed keeps the target's rules (status 0, nothing on standard error), so
# fuzzing starts from inputs that pass.
#   expand_seeds.sh BIN_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../require.sh"
. "$here/../fail.sh"
bin=$(cd "${1:?usage: expand_seeds.sh BIN_DIR}" && pwd) || exit 1
[ -x "$bin/expand-fuzz" ] || unavailable "no expand-fuzz (not built)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/../../fuzz/make_expand_corpus.sh" "$work/seeds" >/dev/null || { echo "FAIL: no seed corpus"; exit 1; }
count=$(find "$work/seeds" -type f | wc -l)
[ "$count" -ge 8 ] || fail "only $count seeds"
mkdir "$work/run"
(cd "$work/run" && "$bin/expand-fuzz" "$work"/seeds/* 2>"$work/err")
status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "status $status:"$'\n'"$(cat "$work/err")"
checks_done
echo "$count seeds: no broken rule"
