# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the editor tests: setting up and reporting, a two-file program
# with one warning and one error, and a source holding every mnemonic and
# pseudo-operation of both programs with the classes an editor must show.
# shellcheck shell=bash

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/require.sh"

# start EDITOR BINARY_DIR: exit 77 (skipped) without the editor, or fail
# under ASM_REQUIRE_PEERS=1; then work in a fresh directory, the programs
# first on PATH.
start() {
    editor=$1
    require_tools "$editor"
    bindir=$(cd "${2:?usage: check_$editor.sh BINARY_DIR}" && pwd) || exit 1
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work" || exit 1
    export PATH=$bindir:$PATH
    failures=0
}
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {   # name, expected text, actual file
    diff <(printf '%s\n' "$2") "$3" > diff.out || fail "$1:"$'\n'"$(cat diff.out)"
}
finish() {
    [ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
    echo "$editor: all checks passed"
}

# a.asm warns on its line 3 ("Value truncated", pass 1), b.asm has an unknown
# mnemonic on its line 2, so pass 2 never runs and each message comes once.
two_files() {   # dir
    printf '* a.asm\n        org  $E000\n        fcb  256\n' > "$1/a.asm"
    printf '* b.asm\n        bogus\n' > "$1/b.asm"
}

# all.asm: one statement per mnemonic, "        MNEMONIC word", alternate
# lines in upper case. all.expected: per line, the class of the mnemonic
# (mnemonic or pseudo) and of the word after it: comment after an instruction
# without operand and after the pseudo-operations that do nothing, the string
# of fcc, the operand otherwise.
all_mnemonics() {   # dir
    {
        for table in "$root/hc11/table.cpp" "$root/hd6301/table.cpp"; do
            grep -oE '^ *\{"[a-z0-9]+", *CL_[A-Z0-9_]+' "$table" |
                sed -E 's/^ *\{"([a-z0-9]+)", *(CL_[A-Z0-9_]+)/\1 \2/'
        done
        grep -oE '^ *\{"[a-z]+", *CL_PSEUDO, *PS_[A-Z]+' "$root/core/pseudo_table.cpp" |
            sed -E 's/^ *\{"([a-z]+)", *CL_PSEUDO, *(PS_[A-Z]+)/\1 \2/'
    } | awk '{ kind = "mnemonic operand" }
             $2 ~ /^CL_(PAGE2_)?INHERENT$/ { kind = "mnemonic comment" }
             $2 ~ /^PS_/ { kind = "pseudo operand" }
             $2 == "PS_NONE" { kind = "pseudo comment" }
             $2 == "PS_FCC" { kind = "pseudo string" }
             { print $1, kind }' |
    sort -u | awk -v src="$1/all.asm" -v expected="$1/all.expected" '
        { n++; print "        " (n % 2 ? toupper($1) : $1) " word" > src
          print n, $2, $3 > expected }'
}
