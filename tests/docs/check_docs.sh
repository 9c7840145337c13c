#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The user-facing material: the manual pages render without a warning and
# explain every diagnostic the programs print, the sections that the two
# programs share read the same in both pages, every example program
# assembles without a message into an m.out that srecord reads and converts,
# and the sessions shown in the pages, the guide and the README are what the
# programs print.
#
# Usage: check_docs.sh BINARY_DIR   (the directory holding asm68hc11, asm6301 and asm6801)
# Exit status 77 (skipped) when mandoc, groff, srec_info, srec_cat, python3 or make is
# missing, unless ASM_REQUIRE_PEERS=1 asks for them, which makes it a failure.
set -u

bindir=${1:?usage: check_docs.sh BINARY_DIR}

. "$(dirname "$0")/../require.sh"
require_tools mandoc groff srec_info srec_cat python3 make

bindir=$(cd "$bindir" && pwd) || exit 1
root=$(cd "$(dirname "$0")/../.." && pwd)
docs=$root/docs

. "$(dirname "$0")/../fail.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every message text the programs print, as the pages must spell it.
common=(
    "Bad fill" "Branch out of Range" "Can't create object file"
    "Can't write object file" "Continuation too long" "Division by zero"
    "EQU requires label" "Error in Mnemonic table" "Errors:" "Illegal Symbol Name"
    "Immediate Addressing Illegal" "Indexed Addressing Assumed" "Label too long"
    "Missing Delimiter" "No mem for fwd refs" "No space for fwd refs"
    "Phasing Error" "Pseudo error" "Symbol Redefined" "Symbol table full"
    "Symbol Undefined on Pass 2" "Unknown Addressing Mode" "Unrecognized Mnemonic"
    "Unrecognized OPT" "Usage:" "Value Truncated" "Value truncated"
    "Warning --- " "as: can't open" "as: can't read" "Can't write listing"
)
only_hc11=("Syntax" "bitop")
only_6301=("#mask expected" "Bit Number must be 0-7" "Comma expected"
           "Indexed addressing assumed")

# A page renders without a warning; its text, without the overstrikes of
# bold and underline, goes to $work/PAGE.txt.
render() {
    local page=$1 src=$docs/$1.1 out device
    out=$(mandoc -Tlint "$src" 2>&1) || fail "$page.1: mandoc -Tlint exits $?"
    [ -z "$out" ] || fail "$page.1: mandoc -Tlint: $out"
    for device in ps utf8; do
        out=$(groff -man -ww -z -T"$device" "$src" 2>&1) || fail "$page.1: groff -T$device exits $?"
        [ -z "$out" ] || fail "$page.1: groff -man -ww -T$device: $out"
    done
    mandoc -Tascii -O width=200 "$src" | sed $'s/.\b//g' > "$work/$page.txt"
}

for page in asm68hc11 asm6301; do
    render "$page"
    if [ "$page" = asm68hc11 ]; then own=("${only_hc11[@]}"); else own=("${only_6301[@]}"); fi
    for msg in "${common[@]}" "${own[@]}"; do
        grep -qF -- "$msg" "$work/$page.txt" || fail "$page.1 does not explain \"$msg\""
    done
done

# Each page's footer gives the version of the project.
version=$(sed -n 's/^project(asm6801 VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
for page in asm68hc11 asm6301 asm6801 dis6801 sim6801 asm6801-lsp; do
    grep -q "^\.TH [A-Z0-9-]* 1 [0-9-]* \"asm6801 $version\" " "$docs/$page.1" ||
        fail "$page.1: the footer does not give version $version"
done

# The language server's page renders cleanly and names its options, the
# program file and every error code it answers with.
render asm6801-lsp
for word in --stdio --clientProcessId --help --version .asm6801 initializationOptions -32700 -32002 -32600 \
            -32601 "EXIT STATUS"; do
    grep -qF -- "$word" "$work/asm6801-lsp.txt" || fail "asm6801-lsp.1 does not mention \"$word\""
done

# The front end's page names every option and format.
render asm6801
for word in -m --cpu -o --output -O --format -l --listing --map --noice -Werror -q --quiet --help --version \
            --range --fill --checksum --patch --patch-base --patch-report --equ sum8 sum16 sum16c crc16 \
            srec ihex binary ascii-hex tektronix "EXIT STATUS" "no input files" "can't open" \
            -I -D --no-extensions --depfile -MD include ifdef ifndef elseif endif macro endm mexit rept endr \
            "include cycle" "if needs a value defined before it" "in the expansion of macro" "included from"; do
    grep -qF -- "$word" "$work/asm6801.txt" || fail "asm6801.1 does not mention \"$word\""
done

# The disassembler's page names every option and format, and the vectors.
render dis6801
for word in -m --cpu -I --input-format -b --base -e --entry --symbols -c --cycles -o --output --help --version \
            srec ihex binary ascii-hex tektronix "EXIT STATUS" "No space for fwd refs" RESET IRQ2 S9030000FC --info --write-info --device --no-guess --for \
            "INFO FILE"; do
    grep -qF -- "$word" "$work/dis6801.txt" || fail "dis6801.1 does not mention \"$word\""
done

# The simulator's page names every option, status and message of its own.
render sim6801
for word in -m --cpu -I --input-format -b --base -e --entry --symbols --call --set --poke --rom --putchar \
            --getchar --exit --read --irq-every --max-cycles --dump --registers --trace --help --version \
            "EXIT STATUS" 124 125 126 "cycle limit reached at" "write of" "wai with no interrupt to come" \
            "wai with the I bit set" "stop at" "slp at" '$FFF8' '$FFEE' '$FFF2'; do
    grep -qF -- "$word" "$work/sim6801.txt" || fail "sim6801.1 does not mention \"$word\""
done

# Every warning name of asm6801 has its entry under WARNINGS.
warnings=$(awk '/^\.SH WARNINGS/ {on = 1; next} /^\.SH / {on = 0} on' "$docs/asm6801.1")
names=$(sed -n '/^constexpr const char\* names\[\] = {/,/^};/p' "$docs/../traps/switches.cpp" |
        grep -o '"[a-z-]*"' | tr -d '"')
[ -n "$names" ] || fail "no warning names found in traps/switches.cpp"
for name in $names; do
    grep -Fqx -- ".B ${name//-/\\-}" <<<"$warnings" || fail "asm6801.1: WARNINGS has no entry for $name"
done

# Sections about the core read the same in both pages.
section() { awk -v s=".SH $2" '$0 == s {on = 1; print; next} /^\.SH / {on = 0} on' "$1"; }
for name in "SOURCE FORMAT" "PSEUDO-OPERATIONS" "OPTIONS" "LISTING" \
            "EXIT STATUS" "FILES" "LIMITS"; do
    a=$(section "$docs/asm68hc11.1" "$name")
    b=$(section "$docs/asm6301.1" "$name")
    [ -n "$a" ] || fail "asm68hc11.1 has no section $name"
    [ "$a" = "$b" ] || fail "section $name differs between asm68hc11.1 and asm6301.1"
done

# Each example: program, source, first code address, vector block.  The code
# starts at its org; the vector block runs from the first vector to FFFF and
# the reset vector points at the first instruction.
check_example() {
    local prog=$1 source=$2 code=$3 vectors=$4
    local dir=$work/$prog
    mkdir -p "$dir"
    (cd "$dir" && "$bindir/$prog" "$root/$source" > listing)
    local status=$?
    [ "$status" = 0 ] || fail "$source: $prog exits $status"
    [ "$(tail -n 1 "$dir/listing")" = "Errors: 0" ] || fail "$source: last line is not \"Errors: 0\""
    ! grep -q -- "Warning --- " "$dir/listing" || fail "$source: warnings: $(grep -- 'Warning --- ' "$dir/listing")"
    grep -qE '^.{24}\[ ?[0-9]+ - +[0-9]+\]  ' "$dir/listing" || fail "$source: no cycle field in the listing"
    [ "$(tail -n 1 "$dir/m.out")" = "S9030000FC" ] || fail "$source: m.out does not end with S9030000FC"

    local info
    info=$(srec_info "$dir/m.out" 2>/dev/null) || fail "$source: srec_info rejects m.out"
    grep -qE "(Data:)? +$code - " <<< "$info" || fail "$source: no data from $code: $info"
    grep -qE "(Data:)? +$vectors - FFFF$" <<< "$info" || fail "$source: no vectors $vectors - FFFF: $info"

    local reset
    reset=$(srec_cat "$dir/m.out" -crop 0xFFFE 0x10000 -offset -0xFFFE -o - -binary 2>/dev/null |
            od -An -tx1 | tr -d ' \n')
    [ "$reset" = "$(tr 'A-F' 'a-f' <<< "$code")" ] || fail "$source: reset vector is $reset, not $code"

    srec_cat "$dir/m.out" -o "$dir/out.hex" -intel -address-length=2 2>/dev/null ||
        fail "$source: srec_cat cannot convert m.out to Intel HEX"
    [ "$(tail -n 1 "$dir/out.hex" 2>/dev/null)" = ":00000001FF" ] || fail "$source: Intel HEX has no end record"
}

check_example asm68hc11 examples/68hc11/echo.asm E000 FFD6
check_example asm6301 examples/hd6301/timer.asm F000 FFEE

# The worked sessions shown to the reader are what the programs print: the
# EXAMPLES of each page (source, listing, m.out) and the guide's cycle count.
roff_example() {    # page, n[, section]: the n-th example block of the section, EXAMPLES by default
    awk -v n="$2" -v s=".SH ${3:-EXAMPLES}" '$0 == s {on = 1; next} /^\.SH / {on = 0}
                   on && /^\.EX/ {k++; p = (k == n); next} /^\.EE/ {p = 0} p' "$1" |
        sed 's/\\-/-/g; s/\\e/\\/g'
}
guide_block() {     # n: the n-th code block of the guide's cycle-count section
    awk -v n="$1" '/^## / {on = ($0 == "## Cycle counting"); k = 0}
                   on && /^```/ {k++; next} on && k == 2 * n - 1' "$docs/guide.md"
}
for prog in asm68hc11 asm6301; do
    dir=$work/session-$prog
    mkdir -p "$dir"
    roff_example "$docs/$prog.1" 1 > "$dir/hello.asm"
    (cd "$dir" && "$bindir/$prog" hello.asm > listing)
    diff <(roff_example "$docs/$prog.1" 2) "$dir/listing" > "$dir/diff" ||
        fail "$prog.1: the EXAMPLES listing is not what $prog prints: $(cat "$dir/diff")"
    diff <(roff_example "$docs/$prog.1" 3) "$dir/m.out" > "$dir/diff" ||
        fail "$prog.1: the EXAMPLES m.out is not what $prog writes: $(cat "$dir/diff")"
done
# Each page's LISTING example is what the program prints for the source shown
# with it, and its OBJECT FILE recipes, run on the m.out of its example
# program, give Intel HEX with 16-bit addresses only (data and end records)
# and the image of the page's ROM block, whose last two bytes, the reset
# vector, hold the block's first address.
for prog in asm68hc11 asm6301; do
    dir=$work/listing-$prog
    mkdir -p "$dir"
    roff_example "$docs/$prog.1" 1 LISTING > "$dir/listing.asm"
    (cd "$dir" && "$bindir/$prog" listing.asm > listing)
    diff <(roff_example "$docs/$prog.1" 2 LISTING; echo "Errors: 0") "$dir/listing" > "$dir/diff" ||
        fail "$prog.1: the LISTING example is not what $prog prints: $(cat "$dir/diff")"

    dir=$work/$prog     # where check_example assembled the example program
    for n in 1 2; do
        (cd "$dir" && bash -c "$(roff_example "$docs/$prog.1" $n "OBJECT FILE")" 2> warning) ||
            fail "$prog.1: OBJECT FILE recipe $n fails"
        [ "$(cat "$dir/warning")" = "srec_cat: m.out: 1: warning: no header record" ] ||
            fail "$prog.1: OBJECT FILE recipe $n warns otherwise: $(cat "$dir/warning")"
    done
    [ "$(tail -n 1 "$dir/prog.hex")" = ":00000001FF" ] && ! grep -qv '^:......0[01]' "$dir/prog.hex" ||
        fail "$prog.1: the Intel HEX recipe writes other records"
    if [ "$prog" = asm68hc11 ]; then size=8192 reset=e000; else size=4096 reset=f000; fi
    [ "$(wc -c < "$dir/prog.bin")" = "$size" ] &&
        [ "$(tail -c 2 "$dir/prog.bin" | od -An -tx1 | tr -d ' \n')" = "$reset" ] ||
        fail "$prog.1: the binary recipe does not give the $size-byte image"
done

# asm6801's EXAMPLES: a clean run to Intel HEX, then a run with an error.
# The front end is built where the srecord library is installed.
if [ -x "$bindir/asm6801" ]; then
    dir=$work/session-asm6801
    mkdir -p "$dir"
    roff_example "$docs/asm6801.1" 1 > "$dir/hello.asm"
    roff_example "$docs/asm6801.1" 3 > "$dir/bad.asm"
    (cd "$dir" && "$bindir/asm6801" -o hello.hex hello.asm > out 2>&1) || fail "asm6801.1: the hello example exits $?"
    [ -s "$dir/out" ] && fail "asm6801.1: the hello example prints: $(cat "$dir/out")"
    diff <(roff_example "$docs/asm6801.1" 2) "$dir/hello.hex" > "$dir/diff" ||
        fail "asm6801.1: the EXAMPLES hello.hex is not what asm6801 writes: $(cat "$dir/diff")"
    (cd "$dir" && "$bindir/asm6801" bad.asm > out 2> err)
    status=$?
    [ "$status" = 1 ] || fail "asm6801.1: the bad example exits $status, not 1"
    [ -e "$dir/bad.s19" ] && fail "asm6801.1: the bad example writes bad.s19"
    diff <(roff_example "$docs/asm6801.1" 4) "$dir/err" > "$dir/diff" ||
        fail "asm6801.1: the EXAMPLES diagnostics are not what asm6801 prints: $(cat "$dir/diff")"
    # The SYMBOL MAPS example: its source, the map and the NoICE file.
    roff_example "$docs/asm6801.1" 1 "SYMBOL MAPS" > "$dir/blink.asm"
    (cd "$dir" && "$bindir/asm6801" --map blink.map --noice blink.noi blink.asm > out 2>&1) ||
        fail "asm6801.1: the SYMBOL MAPS example exits $?"
    [ -s "$dir/out" ] && fail "asm6801.1: the SYMBOL MAPS example prints: $(cat "$dir/out")"
    for n in 2 3; do
        if [ $n = 2 ]; then file=blink.map; else file=blink.noi; fi
        diff <(roff_example "$docs/asm6801.1" $n "SYMBOL MAPS") "$dir/$file" > "$dir/diff" ||
            fail "asm6801.1: the SYMBOL MAPS $file is not what asm6801 writes: $(cat "$dir/diff")"
    done

    # The warning shown under WARNINGS is what asm6801 prints for it.
    dir=$work/session-warning
    mkdir -p "$dir"
    printf '* prog\n org $E000\n ldaa #(5)\n' > "$dir/prog.asm"
    (cd "$dir" && "$bindir/asm6801" prog.asm > out 2> err) || fail "asm6801.1: the warning example exits $?"
    awk '/^\.SH WARNINGS/ {on = 1; next} /^\.SH / {on = 0} on && /^\.EX/ {p = 1; next} /^\.EE/ {p = 0} p' "$docs/asm6801.1" |
        sed 's/\\-/-/g; s/\\(ha/^/g' > "$dir/want"
    diff "$dir/want" "$dir/err" > "$dir/diff" ||
        fail "asm6801.1: the WARNINGS example is not what asm6801 prints: $(cat "$dir/diff")"
elif [ "${ASM_REQUIRE_PEERS:-0}" = 1 ]; then
    fail "asm6801 was not built (ASM_REQUIRE_PEERS=1)"
fi

# The sessions of the README and the guide, command by command; one that
# runs the front end, a peer or make is left out where that is missing.
session() {     # file, heading, tools it needs...
    local file=$1 heading=$2 tool
    shift 2
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "$bindir/$tool" ]; then
            if [ "${ASM_REQUIRE_PEERS:-0}" = 1 ]; then
                fail "${file#"$root"/}: session '$heading' needs $tool (ASM_REQUIRE_PEERS=1)"
            else
                echo "SKIP: ${file#"$root"/}: session '$heading' needs $tool"
            fi
            return
        fi
    done
    python3 "$root/tests/docs/session.py" "$file" "$heading" "$bindir" ||
        fail "${file#"$root"/}: the session '$heading'"
}
session "$root/README.md" "A short session" asm6801
session "$docs/guide.md" "Building with make" asm6801 make
session "$docs/guide.md" "Larger programs: include, conditionals and macros" asm6801
session "$docs/guide.md" "Symbol maps for debuggers" asm6801
session "$docs/guide.md" "Making the ROM" asm6801
session "$docs/guide.md" "From a ROM dump to an editable source" asm6801 dis6801
session "$docs/guide.md" "Testing firmware without the board" asm6801 sim6801 make cmake ctest
session "$docs/guide.md" "From m.out to Intel HEX or a binary"
session "$docs/guide.md" "Building the bare programs with make" make
session "$docs/guide.md" "Porting from GNU as or dasm" m68hc11-as m68hc11-ld m68hc11-objcopy dasm

dir=$work/session-cycles
mkdir -p "$dir"
guide_block 1 > "$dir/cycles.asm"
(cd "$dir" && "$bindir/asm68hc11" cycles.asm > listing)
diff <(guide_block 2) "$dir/listing" > "$dir/diff" ||
    fail "guide.md: the cycle-count listing is not what asm68hc11 prints: $(cat "$dir/diff")"

# The files the README and the guide link to are there, and the guide's are
# installed beside it, where its links look for them.
links() {           # the relative link targets of a Markdown file
    grep -oE '\]\([^)]+\)' "$1" | sed 's/^](//; s/)$//; s/#.*//' | grep -vE '^([a-z]+:|$)' | sort -u
}
while read -r target; do
    [ -e "$root/$target" ] || fail "README.md links to $target, which is not there"
done < <(links "$root/README.md")
cmake --install "$bindir" --prefix "$work/inst" > "$work/install.log" 2>&1 ||
    fail "install: $(cat "$work/install.log")"
guide=$(find "$work/inst" -name guide.md -print -quit)
[ -n "$guide" ] || fail "install puts no guide.md"
while read -r target; do
    [ -e "$docs/$target" ] || fail "guide.md links to $target, which is not there"
    [ -e "$(dirname "$guide")/$target" ] || fail "guide.md links to $target, which is not installed beside it"
done < <(links "$docs/guide.md")

checks_done
echo "docs and examples: all checks passed"
