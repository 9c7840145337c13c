#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The image readers' fuzz target over its seed corpus, once each: every seed
# keeps the target's rules (status 0, nothing on standard error), so fuzzing
# starts from inputs that pass.
#   image_seeds.sh BIN_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../require.sh"
. "$here/../fail.sh"
bin=$(cd "${1:?usage: image_seeds.sh BIN_DIR}" && pwd) || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/../../fuzz/make_image_corpus.sh" "$work/seeds" >/dev/null || { echo "FAIL: no seed corpus"; exit 1; }
count=$(find "$work/seeds" -type f | wc -l)
[ "$count" -eq 5 ] || fail "$count seeds, not one a format"
"$bin/image-fuzz" "$work"/seeds/* 2>"$work/err"
status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "status $status:"$'\n'"$(cat "$work/err")"
checks_done
echo "$count seeds: no broken rule"
