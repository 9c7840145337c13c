#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One golden case of dis6801: runs the case's cmd (bash, in a copy of its
# directory, with $DIS and the assemblers set) and compares its standard
# output and error with expected.stdout and expected.stderr (none: empty).
#   golden.sh CASE_DIR BUILD_DIR
set -u
case_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$case_dir"/. "$work"
cd "$work" || exit 1
export DIS=$build/dis6801 ASM68HC11=$build/asm68hc11 ASM6301=$build/asm6301 ASM6801=$build/asm6801
bash ./cmd >actual.stdout 2>actual.stderr
[ -f expected.stderr ] || : >expected.stderr
status=0
diff -u expected.stdout actual.stdout || status=1
diff -u expected.stderr actual.stderr || status=1
exit $status
