#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The mnemonic lists of the editor files are the opcode tables of both CPUs,
# the pseudo-operation table and asm6801's words: the VS Code grammar, the Vim syntax file
# and the Emacs mode each name every row once, in the class whose fields
# they highlight, and nothing else. A row added to a table fails this test
# until every editor file has it.
#
# Usage: check_mnemonics.sh
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/tests/fail.sh"

# Every row as "name class table", from the rows' own text.
{
    for table in hc11 hd6301; do
        sed -nE "s/^ *\{\"([a-z0-9]+)\", *(CL_[A-Z0-9_]+),.*/\1 \2 $table/p" "$root/$table/table.cpp"
    done
    sed -nE 's/^ *\{"([a-z0-9]+)", *CL_PSEUDO, *(PS_[A-Z]+),.*/\1 \2 pseudo/p' "$root/core/pseudo_table.cpp"
    sed -nE 's/^ *\{"([a-z]+)", *(W_[A-Z]+),.*/\1 \2 words/p' "$root/core/words.h"
} > "$work/rows"
for table in hc11 hd6301 pseudo words; do
    grep -q " $table\$" "$work/rows" || fail "no rows read from the $table table"
done

# The class each editor shows, by the fields that follow the mnemonic: the
# 68HC11 bit instructions take blank-separated fields, which the grammar
# follows; a name that is one in either CPU is one in the grammar.
awk '$2 ~ /^CL_(PAGE2_)?INHERENT$/ { kind = "inherent" }
     $2 !~ /^CL_(PAGE2_)?INHERENT$/ && $3 != "pseudo" { kind = "operand" }
     $3 == "hc11" && $2 == "CL_BIT_SET_CLEAR" { kind = "bit" }
     $3 == "hc11" && $2 == "CL_BIT_BRANCH" { kind = "bit-branch" }
     $3 == "pseudo" { kind = "pseudo-" $2 }
     $3 == "words" { kind = "word" }
     $2 ~ /^PS_(RMB|ORG|EQU|ZMB)$/ { kind = "pseudo-expression" }
     $2 ~ /^PS_(FCB|FDB|FILL)$/ { kind = "pseudo-list" }
     $2 == "PS_OPT" { kind = "pseudo-opt" }
     $2 == "PS_NONE" { kind = "pseudo-text" }
     $2 == "PS_FCC" { kind = "pseudo-fcc" }
     { if (!($1 in seen) || kind == "bit" || kind == "bit-branch") seen[$1] = kind }
     END { for (name in seen) print name, seen[name] }' "$work/rows" | sort > "$work/grammar.expected"
# Vim and Emacs know only whether an operand, a string or text follows.
sed -E 's/ (bit|bit-branch)$/ operand/; s/ pseudo-(expression|list|opt)$/ pseudo/;
        s/ pseudo-text$/ text/; s/ pseudo-fcc$/ fcc/' "$work/grammar.expected" |
    sort > "$work/coarse.expected"

# compare NAME EXPECTED ACTUAL
compare() {
    diff "$2" "$3" > "$work/diff" ||
        fail "$1 differs from the tables (< a table's row, > the editor's):"$'\n'"$(grep '^[<>]' "$work/diff")"
}

# The grammar: each repository rule whose begin is a list of mnemonics.
awk '/^    "[a-z-]+": \{/ { rule = $1; gsub(/[":]/, "", rule) }
     /"begin": "\\\\G\(\?i:\(/ {
         list = $0
         sub(/.*\\\\G\(\?i:\(/, "", list); sub(/\)\).*/, "", list)
         n = split(list, names, "|")
         for (i = 1; i <= n; i++) print names[i], rule
     }' "$root/editors/vscode/syntaxes/asm6801.tmLanguage.json" |
    sed -E 's/ mnemonic-/ /' | sort > "$work/grammar"
compare "editors/vscode/syntaxes/asm6801.tmLanguage.json" "$work/grammar.expected" "$work/grammar"

# The Vim syntax file: the words of each "syn keyword" group, continued
# lines included, without the options.
awk 'function flush() { for (i = 4; i <= n; i++) if (w[i] !~ /=|^(contained|skipwhite|skipnl|skipempty|transparent)$/) print w[i], group; n = 0 }
     /^syn keyword / { flush(); n = split($0, w, /[ \t]+/); group = w[3]; next }
     n && /^[ \t]*\\/ { line = $0; sub(/^[ \t]*\\/, "", line); m = split(line, more, /[ \t]+/)
                        for (j = 1; j <= m; j++) if (more[j] != "") w[++n] = more[j]; next }
     { flush() }
     END { flush() }' "$root/editors/vim/syntax/asm6801.vim" |
    sed -E 's/ asm6801Inherent$/ inherent/; s/ asm6801Mnemonic$/ operand/; s/ asm6801Pseudo$/ pseudo/;
            s/ asm6801PseudoText$/ text/; s/ asm6801Fcc$/ fcc/; s/ asm6801Word$/ word/' | sort > "$work/vim"
compare "editors/vim/syntax/asm6801.vim" "$work/coarse.expected" "$work/vim"

# The Emacs mode: the string lists of its defconsts, and fcc by name.
el=$root/editors/emacs/asm6801-mode.el
awk -v quote="'" '/^\(defconst asm6801-/ { kind = $2; sub(/^asm6801-/, "", kind); open = 0 }
     kind != "" && index($0, quote "(") { open = 1 }
     open { line = $0; sub(/\).*/, "", line)
            while (match(line, /"[a-z0-9]+"/)) { print substr(line, RSTART + 1, RLENGTH - 2), kind
                                                 line = substr(line, RSTART + RLENGTH) }
            if ($0 ~ /\)/) { open = 0; kind = "" } }' "$el" |
    sed -E 's/ inherent-mnemonics$/ inherent/; s/ operand-mnemonics$/ operand/;
            s/ operand-pseudo-ops$/ pseudo/; s/ text-pseudo-ops$/ text/; s/ words$/ word/' > "$work/emacs"
grep -qF "((equal m \"fcc\") 'fcc)" "$el" && echo "fcc fcc" >> "$work/emacs"
sort -o "$work/emacs" "$work/emacs"
compare "editors/emacs/asm6801-mode.el" "$work/coarse.expected" "$work/emacs"

checks_done
echo "mnemonics: the grammar, Vim and Emacs name every row of the tables"
