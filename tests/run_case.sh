#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one command of an end-to-end case directory and compares standard
# output, m.out and the exit status with the expected files.
#   run_case.sh CASE_DIR BIN_DIR [VARIANT]
# A case directory holds:
#   cmd              program name and arguments, e.g. "asm68hc11 prog.asm"
#   *.asm            the sources
#   expected.stdout  exact standard output
#   expected.m.out   exact object file, or the empty file no-m.out when
#                    no object file may be written
#   expected.status  exit status
#   setup            optional: shell lines run in the work directory first
# One source may serve both programs: a further command VARIANT is the file
# cmd.VARIANT, and its expectations are the files above with the same
# suffix (expected.stdout.VARIANT, ..., no-m.out.VARIANT).
# A source line may end in a "; bytes [cycles]" annotation, which must agree
# with the listing; annotations.py defines the form.
set -u
here=$(cd "$(dirname "$0")" && pwd)
case_dir=$(cd "$1" && pwd)
bin_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
sfx=${3:+.$3}

cp -r "$case_dir"/. "$work"/
cd "$work" || exit 1
rm -f cmd.* expected.* no-m.out*
read -r -a words < "$case_dir/cmd$sfx"
prog=${words[0]}
[ -f "$case_dir/setup" ] && bash "$case_dir/setup"

# The program sees its plain name as argument 0, as when it is run from PATH.
(exec -a "$prog" "$bin_dir/$prog" "${words[@]:1}") > actual.stdout < /dev/null
status=$?

. "$here/fail.sh"
cmp -s "$case_dir/expected.stdout$sfx" actual.stdout ||
  fail "stdout differs:"$'\n'"$(diff -u "$case_dir/expected.stdout$sfx" actual.stdout | cat -A | head -60)"
if [ -f "$case_dir/no-m.out$sfx" ]; then
  # No object file was written: none exists, or what stands there was not
  # written by the program (a directory or a link the setup made).
  if [ -f m.out ] && [ ! -L m.out ]; then fail "m.out exists but should not"; fi
elif ! cmp -s "$case_dir/expected.m.out$sfx" m.out; then
  fail "m.out differs:"$'\n'"$(diff -u "$case_dir/expected.m.out$sfx" m.out | head -40)"
fi
python3 "$here/annotations.py" actual.stdout "${words[@]:1}" ||
  fail "annotations differ from the listing"
expected_status=$(cat "$case_dir/expected.status$sfx")
[ "$status" = "$expected_status" ] || fail "exit status $status, expected $expected_status"
checks_done
