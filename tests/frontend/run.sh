#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# asm6801 end to end: each object format of a clean two-file program (checked
# with srecord and against the bare assembler's m.out), the listing file,
# diagnostics and exit statuses, stale outputs, usage errors, odd file names,
# standard input, and two runs at once in one directory.
#
# Usage: run.sh BINARY_DIR VERSION [SCENARIO...]   (default: every scenario)
# Exit status 77 (skipped) when srec_cmp or srec_info is missing, unless
# ASM_REQUIRE_PEERS=1 asks for them, which makes it a failure.
set -u
. "$(dirname "$0")/../require.sh"
require_tools srec_cmp srec_info
. "$(dirname "$0")/common.sh" "${1:?usage: run.sh BINARY_DIR VERSION}"
version=${2:?usage: run.sh BINARY_DIR VERSION}

# Each scenario below is a function run in a subshell, in a fresh directory
# of its own with a TMPDIR of its own, holding the two-file program a.asm
# b.asm: what one leaves or sets cannot change what a later one sees.

# bare FILES...: the bare assembler's m.out and standard output, in bare/
bare() {
    rm -rf bare && mkdir bare
    (cd bare && "$bin/asm68hc11" "${@/#/../}" >listing)
}

# The clean program of two files, and what it assembles to.
two_files() {
    cat >a.asm <<'EOF'
* two-file program
        org  $E000
start   ldaa #$41
        jsr  sub
        bra  start
EOF
    cat >b.asm <<'EOF'
sub     staa $1000
        rts
        fdb  start
EOF
}
srec='S10AE0008641BDE00720F991
S109E007B7100039E0002F
S9030000FC
'
hex=':0DE000008641BDE00720F9B7100039E000AF
:00000001FF
'
listing='                        * two-file program
e000                            org  $E000
e000 86 41              start   ldaa #$41
e002 bd e0 07                   jsr  sub
e005 20 f9                      bra  start
e007 b7 10 00           sub     staa $1000
e00a 39                         rts
e00b e0 00                      fdb  start
'

# Errors in two files: pass 1 stops the run.
error_files() {
    cat >e1.asm <<'EOF'
start   nop
        bogus
        fcb  300
EOF
    cat >e2.asm <<'EOF'
start   rts
EOF
}

try="Try 'asm6801 --help' for more information."
usage() {  # usage MESSAGE ARGS...
    local message=$1
    shift
    run 2 "$@"
    same err "asm6801: $message
$try
"
    same out ""
}

# scenario NAME: runs scenario_NAME in $work/NAME; nothing temporary may be
# left behind, there or in its TMPDIR.
scenario() {
    local dir=$work/$1
    mkdir -p "$dir/run" "$dir/tmp"
    (
        cd "$dir/run" || exit 1
        export TMPDIR=$dir/tmp
        failures=0
        two_files
        "scenario_$1"
        leftovers=$(find . "$TMPDIR" -name '.*.??????' -o -name 'asm6801.*' -o -name m.out | grep -v '^./bare/m.out$')
        [ -z "$leftovers" ] || fail "$1: temporary files left: $leftovers"
        echo "$failures" >"$dir/failures"
    )
    local count
    count=$(cat "$dir/failures" 2>/dev/null) || { fail "scenario $1 did not finish"; return; }
    failures=$((failures + count))
}

# ---- A clean program of two files, to every format ------------------------
scenario_formats() {
bare a.asm b.asm
run 0 a.asm b.asm
same a.s19 "$srec"
cmp -s a.s19 bare/m.out || fail "a.s19 is not the bare assembler's m.out"
same out ""
same err ""

run 0 -o p.hex a.asm b.asm
same p.hex "$hex"
srec_cmp bare/m.out p.hex -intel 2>/dev/null || fail "srec_cmp: p.hex differs from m.out"
srec_info p.hex -intel 2>/dev/null | grep -q 'E000 - E00C' || fail "srec_info p.hex: $(srec_info p.hex -intel 2>&1)"

run 0 -o p.bin a.asm b.asm
[ "$(od -An -tx1 p.bin | tr -d ' \n')" = 8641bde00720f9b7100039e000 ] || fail "p.bin: $(od -An -tx1 p.bin)"
srec_cmp bare/m.out p.bin -binary -offset 0xE000 2>/dev/null || fail "srec_cmp: p.bin differs from m.out"

run 0 -O tektronix -o p.tek a.asm b.asm
same p.tek '/E0000D1B8641BDE00720F9B7100039E00087
/00000000
'
srec_cmp bare/m.out p.tek -tektronix 2>/dev/null || fail "srec_cmp: p.tek differs from m.out"

run 0 --format=ascii-hex --output=p.txt a.asm b.asm
srec_cmp bare/m.out p.txt -ascii-hex 2>/dev/null || fail "srec_cmp: p.txt differs from m.out"

# -O wins over the extension; an unknown extension means srec.
run 0 -O srec -o p2.hex a.asm b.asm
same p2.hex "$srec"
run 0 -o p.obj a.asm b.asm
same p.obj "$srec"

# S-records are the assembler's m.out renamed into place; from a work
# directory on another file system they are copied. Either way the file has
# the mode of a new file and replaces an old one, even a read-only one.
other_fs=
if [ -d /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d .)" ]; then
    other_fs=$(mktemp -d /dev/shm/asm6801-test.XXXXXX)
fi
# A relative TMPDIR too: the assembler runs in the work directory.
mkdir reltmp
mask=$(umask)
for tmp in "$TMPDIR" $other_fs reltmp; do
    echo stale >moved.s19
    chmod 0444 moved.s19
    umask 027
    TMPDIR=$tmp run 0 -o moved.s19 a.asm b.asm
    umask "$mask"
    same moved.s19 "$srec"
    [ "$(stat -c %a moved.s19)" = 640 ] || fail "moved.s19 by $tmp: mode $(stat -c %a moved.s19), expected 640"
done
[ -z "$other_fs" ] || { [ -z "$(ls -A "$other_fs")" ] || fail "files left in $other_fs"; rmdir "$other_fs"; }
rmdir reltmp || fail "files left in reltmp"

run 0 -l p.lst -o p.s19 a.asm b.asm
same p.lst "$listing"
cmp -s p.lst <(grep -v '^Errors: ' bare/listing) || fail "p.lst is not the bare assembler's listing"
run 0 -l - -o p.s19 a.asm b.asm
same out "$listing"
same err ""

# The HD6301 by -m: xgdx and slp are its one-byte forms.
printf ' xgdx\n slp\n' >h.asm
run 0 -m hd6301 h.asm
same h.s19 'S1050000181AC8
S9030000FC
'
run 1 --cpu=68hc11 h.asm
same err 'h.asm:2:2: error: Unrecognized Mnemonic
    2 |  slp
      |  ^
h.asm:2:2: note: '"'slp'"' is an instruction of the HD6301, not of the 68HC11: assemble for the HD6301 with -m hd6301
'
absent h.s19
}

# ---- Errors in two files: pass 1 stops the run ------------------------------
scenario_errors() {
error_files
echo stale >e1.s19
echo stale >e1.lst
run 1 -l e1.lst e1.asm e2.asm
same err 'e1.asm:2: error: Unrecognized Mnemonic
    2 |         bogus
e1.asm:3: warning: Value truncated
    3 |         fcb  300
e2.asm:1: error: Symbol Redefined
    1 | start   rts
'
same out ""
absent e1.s19
absent e1.lst
run 1 -q e1.asm e2.asm
same err 'e1.asm:2: error: Unrecognized Mnemonic
e1.asm:3: warning: Value truncated
e2.asm:1: error: Symbol Redefined
'

# The line shown is the one the assembler numbered: a line of 300 characters
# takes two reads (and two numbers), and a continued statement is shown
# joined, under the number of its last line.
{ printf '*%299s\n' ''; printf ' bogus\n bogus2 1,\\\n2\n'; } >c.asm
run 1 c.asm
same err 'c.asm:3: error: Unrecognized Mnemonic
    3 |  bogus
c.asm:5: error: Unrecognized Mnemonic
    5 |  bogus2 1,2
'

# A pass-2 error: the listing is still written, the object file is not.
printf 'x bra y\n zmb 200\ny nop\n' >g.asm
bare g.asm
run 1 -l g.lst g.asm
same err 'g.asm:1:7: error: Branch out of Range
    1 | x bra y
      |       ^
g.asm:1:7: note: the target $00CA is 200 bytes after the end of the branch at $0002; a branch reaches from 128 bytes before its end to 127 after it
'
cmp -s g.lst <(grep -v -e '^Errors: ' -e '^[0-9]*: ' bare/listing) || fail "g.lst is not the bare assembler's listing"
absent g.s19
}

# ---- Warnings and -Werror ----------------------------------------------------
scenario_warnings() {
# fcb 300,400 warns twice in each pass, and is shown twice; 256-later warns
# only in pass 1, where later is still 0, and is not shown.
printf ' fcb 300,400\n fcb 256-later\nlater equ 5\n' >w.asm
run 0 w.asm
same err 'w.asm:1: warning: Value truncated
    1 |  fcb 300,400
w.asm:1: warning: Value truncated
    1 |  fcb 300,400
'
same w.s19 'S10600002C90FB42
S9030000FC
'
run 1 -q -Werror w.asm
same err 'w.asm:1: warning: Value truncated
w.asm:1: warning: Value truncated
asm6801: error: warnings are treated as errors (-Werror)
'
absent w.s19
printf ' fcb 256-later\nlater equ 5\n' >wf.asm
run 0 -Werror wf.asm
same err ""
}

# ---- A missing file: an error, whatever the assembler counts ---------------
scenario_missing() {
echo stale >a.s19
run 1 a.asm nope.asm b.asm
same err "asm6801: error: can't open nope.asm
"
absent a.s19
}

# ---- Outputs that cannot be written: status 1, no object file --------------
scenario_unwritable() {
run 1 -o nodir/p.s19 a.asm b.asm
same err "asm6801: error: can't create nodir/p.s19: No such file or directory
"
run 1 -l nodir/p.lst -o p9.s19 a.asm b.asm
same err "asm6801: error: can't create nodir/p.lst: No such file or directory
"
absent p9.s19
"$A" -l - -o p9.s19 a.asm b.asm >/dev/full 2>err
[ $? = 1 ] || fail "a listing to /dev/full: status not 1"
same err "asm6801: error: can't write the listing: No space left on device
"
absent p9.s19

run 1 -q -o /dev/full a.asm b.asm
same err "asm6801: error: can't write /dev/full: No space left on device
"
# A conversion too, in one line of the same form.
run 1 -q -o /dev/full -O ihex a.asm b.asm
same err "asm6801: error: can't write /dev/full: No space left on device
"
}

# ---- Usage errors: status 2, the fix named, no object file ------------------
scenario_usage() {
usage "no input files"
usage "unknown CPU 'hc12' (choose 68hc11 or hd6301)" -m hc12 a.asm
usage "unknown option '--bogus'" --bogus a.asm
usage "unknown option '-x'" -x a.asm
usage "option '--help' takes no argument" --help=x a.asm
usage "option '--version' takes no argument" --version=1
usage "option '--qui' takes no argument" --qui=1 a.asm
usage "unknown option '--bogus=1'" --bogus=1 a.asm
usage "unknown format 'elf' (choose ascii-hex, binary, ihex, srec or tektronix)" -O elf a.asm
usage "option '-o' needs an argument" a.asm -o
usage "option '--listing' needs an argument" a.asm --listing
usage "unknown warning option '-Wformat' (-Werror, -Wno-traps, or -Wno-NAME with a NAME of asm6801(1))" -Wformat a.asm
usage "unknown warning option '-Werror=such' (-Werror, -Wno-traps, or -Wno-NAME with a NAME of asm6801(1))" -Werror=such a.asm
usage "no object file name for standard input (give one with -o)" -
usage "option '-o' needs a file name, not an empty one" -o '' a.asm
usage "option '--map' needs a file name, not an empty one" --map= a.asm
usage "a source file needs a name, not an empty one" a.asm ''
usage "'a.asm' is a source: it cannot be an output too" -o a.asm a.asm
[ -s a.asm ] || fail "a.asm was removed"
usage "'a.asm' is a source: it cannot be an output too" -l a.asm a.asm
[ -s a.asm ] || fail "a.asm was removed as a listing"
# A usage error writes nothing and removes nothing: the command line may name
# a source where an output was meant.
echo stale >u.lst
usage "unknown option '--bogus'" -l u.lst --bogus a.asm
same u.lst "stale
"
usage "'x.map' is named for two outputs" -o x.map --map x.map a.asm
usage "'out.lst' is named for two outputs" -l out.lst --noice ./out.lst a.asm
echo stale >old.s19
usage "unknown CPU '6809' (choose 68hc11 or hd6301)" --cpu 6809 -o old.s19 a.asm
same old.s19 "stale
"
cp a.asm main.asm
usage "no input files" -l main.asm
cmp -s main.asm a.asm || fail "main.asm, taken for the listing, was changed or removed"
echo "keep me" >notes.txt
usage "unknown CPU '6811' (choose 68hc11 or hd6301)" -m 6811 -l notes.txt a.asm
same notes.txt "keep me
"
ls -a | grep -q '^\.notes\.txt\.' && fail "a temporary of notes.txt was left"

run 0 --help
same err ""
for word in --cpu --output --format --listing -Werror --quiet --help --version \
            ascii-hex binary ihex srec tektronix; do
    grep -q -e "$word" out || fail "--help does not mention $word"
done
run 0 --version
same out "asm6801 $version
"
}

# ---- Odd file names, --, subdirectories --------------------------------------
scenario_names() {
error_files
mkdir -p sub
cp a.asm -- -lead.asm
cp b.asm "sp ace 'q\".asm"
run 0 -o "out put.hex" -- -lead.asm "sp ace 'q\".asm"
same "out put.hex" "$hex"
printf ' nop\n bogus\n' >"sub/c,1: d.asm"
run 1 -q -- -lead.asm "sub/c,1: d.asm"
same err 'sub/c,1: d.asm:2: error: Unrecognized Mnemonic
'
# /dev/null takes the object code and stays what it is, also for all the
# outputs at once.
run 0 -o /dev/null a.asm b.asm
[ -c /dev/null ] || fail "/dev/null is no longer a device"
run 0 -o /dev/null -l /dev/null --map /dev/null a.asm b.asm
# An output named '-' is standard output. A name for standard output, here a
# link like /dev/stdout, is written through it while standard output is a
# regular file (out): the link stays, and is not removed after an error.
run 0 -o - a.asm b.asm
same out "$srec"
run 0 --noice - -o p10.s19 a.asm b.asm
same out 'DEFINE start 0xE000
DEFINE sub 0xE007
FILE a.asm
LINE 3 0xE000
LINE 4 0xE002
LINE 5 0xE005
FILE b.asm
LINE 1 0xE007
LINE 2 0xE00A
LINE 3 0xE00B
'
ln -sf /proc/self/fd/1 to-stdout
run 0 -O ihex -o to-stdout a.asm b.asm
same out ':0DE000008641BDE00720F9B7100039E000AF
:00000001FF
'
run 1 -q -o to-stdout e1.asm e2.asm
same out ""
usage "'-' is named for two outputs" -l - -o - a.asm
# Written through the stream, at its offset: nothing before or after is lost.
{ echo header; "$A" -o - a.asm b.asm; echo trailer; } >log 2>err
same log "header
${srec}trailer
"
"$A" --map - -o p10.s19 a.asm b.asm >&- 2>err
[ $? = 1 ] || fail "a map to a closed standard output: status not 1"
same err "asm6801: error: can't write standard output: Bad file descriptor
"
usage "'to-stdout' is named for two outputs" --map - -o to-stdout a.asm
"$A" -o to-stdout --map - a.asm b.asm 2>err | cat >/dev/null
[ "${PIPESTATUS[0]}" = 2 ] || fail "two outputs on one pipe: status not 2"
same err "asm6801: 'to-stdout' is named for two outputs
$try
"
"$A" -o to-stdout a.asm b.asm >&- 2>err
[ $? = 1 ] || fail "an object file by name to a closed standard output: status not 1"
same err "asm6801: error: can't write to-stdout: Bad file descriptor
"
[ -L to-stdout ] || fail "the link to standard output was replaced or removed"
# The stream is written last, since it cannot be taken back: when it fails,
# the files put in place go, and a file named '-' is not touched.
echo keep >./-
"$A" -o - --map late.map a.asm b.asm >/dev/full 2>err
[ $? = 1 ] || fail "an object file to a full standard output: status not 1"
same err "asm6801: error: can't write standard output: No space left on device
"
absent late.map
same ./- "keep
"
ln -sf /proc/self/fd/2 to-stderr
"$A" -o - --map to-stderr a.asm b.asm 2>/dev/full >out
[ $? = 1 ] || fail "a map to a full standard error: status not 1"
same out ""
same ./- "keep
"
rm ./-
# Killed by SIGPIPE in writing standard output (its reader is gone), the
# run leaves no file.
status=$(python3 -c '
import os, subprocess, sys
r, w = os.pipe()
os.close(r)
print(subprocess.run(sys.argv[1:], stdout=w, stderr=subprocess.DEVNULL).returncode)' \
    "$A" -o - --map piped.map a.asm b.asm)
[ "$status" = -13 ] || fail "standard output without a reader: status $status, not SIGPIPE"
absent piped.map
# /dev/null for several outputs while standard output goes there too.
"$A" -o /dev/null --map /dev/null a.asm b.asm >/dev/null 2>err || fail "outputs to /dev/null: status $?"

# Files and options in any order, also where POSIXLY_CORRECT would end the
# options at the first file.
POSIXLY_CORRECT=1 "$A" a.asm -o posix.s19 b.asm 2>err || fail "POSIXLY_CORRECT: status $?"
same posix.s19 "$srec"
}

# ---- Standard input and pipes ------------------------------------------------
scenario_stdin() {
"$A" -o s.s19 - b.asm <a.asm 2>err || fail "a.asm from standard input: status $?"
same s.s19 "$srec"
printf ' nop\n bogus\n' | "$A" -q -o s.s19 - 2>err
[ $? = 1 ] || fail "standard input with an error: status not 1"
same err '<stdin>:2: error: Unrecognized Mnemonic
'
"$A" -o f.s19 <(cat a.asm) <(cat b.asm) 2>err || fail "pipes as sources: status $?"
same f.s19 "$srec"
echo stale >cl.s19
"$A" -o cl.s19 - <&- 2>err
[ $? = 1 ] || fail "a closed standard input: status not 1"
same err "asm6801: error: can't read <stdin>: Bad file descriptor
"
absent cl.s19
# An output by a name of standard input is written through it (here it is
# read-only): the link and the file stay.
ln -sf /proc/self/fd/0 to-stdin
echo keep >in.txt
"$A" -o to-stdin a.asm b.asm <in.txt 2>err
[ $? = 1 ] || fail "an object file to standard input: status not 1"
same err "asm6801: error: can't write to-stdin: Bad file descriptor
"
[ -L to-stdin ] || fail "the link to standard input was replaced or removed"
same in.txt "keep
"
# The same by a name of it: no wait for a writer, no empty program.
ln -sf /proc/self/fd/0 from-stdin
timeout 20 "$A" -o cl.s19 from-stdin <&- 2>err
[ $? = 1 ] || fail "a closed standard input by name: status not 1"
same err "asm6801: error: can't read from-stdin: Bad file descriptor
"
}

# ---- Two runs at once in one directory ---------------------------------------
scenario_parallel() {
for i in $(seq 6000); do echo " ldaa #$((i % 256))"; done >big1.asm
for i in $(seq 6000); do echo " ldab $((i % 256)),x"; done >big2.asm
bare big1.asm && mv bare/m.out big1.expected
bare big2.asm && mv bare/m.out big2.expected
for round in 1 2 3; do
    "$A" -o big1.s19 big1.asm 2>err1 &
    "$A" -O ihex -o big2.hex big2.asm 2>err2 &
    wait
    cmp -s big1.s19 big1.expected || fail "round $round: big1.s19 is not the bare assembler's m.out"
    srec_cmp big2.expected big2.hex -intel 2>/dev/null || fail "round $round: big2.hex differs from its m.out"
done
}

# ---- A fatal message in pass 2: no listing kept, no object file -----------
scenario_fatal() {
# The first read of the source in pass 2 fails (each pass reads it alike).
# LeakSanitizer cannot work under a tracer: a sanitized build runs without it.
if strace -f -qq -o /dev/null true 2>/dev/null; then
    untraced_leaks="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    for ((i = 0; i < 20000; i++)); do echo " nop"; done >big.asm
    ASAN_OPTIONS=$untraced_leaks strace -f -qq -o reads.txt -P "$PWD/big.asm" -e trace=read \
        "$A" -o /dev/null big.asm
    when=$(( $(grep -c 'read(' reads.txt) / 2 + 1 ))
    echo stale >big.lst
    echo stale >big.s19
    ASAN_OPTIONS=$untraced_leaks strace -f -qq -o /dev/null -P "$PWD/big.asm" -e trace=read \
        -e inject=read:error=EIO:when=$when "$A" -l big.lst big.asm 2>err
    [ $? = 1 ] || fail "a read error in pass 2: status not 1"
    same err "asm6801: error: can't read big.asm
"
    absent big.lst
    absent big.s19
elif [ "${ASM_REQUIRE_PEERS:-0}" = 1 ]; then
    fail "strace missing or not allowed to trace (ASM_REQUIRE_PEERS=1)"
fi
}

# ---- Interrupted: no file left, and no stale object file -------------------
scenario_interrupted() {
# asm6801 opens the FIFO to read once its handlers are set; the writer's
# open returns then, and holds the FIFO open, so asm6801 waits in reading.
mkfifo never.asm
for signal in TERM:143 HUP:129 USR1:138 ALRM:142; do
    echo stale >never.s19
    rm -f opened
    "$A" never.asm 2>/dev/null &
    pid=$!
    { exec 3>never.asm && : >opened && while [ -e opened ]; do sleep 0.01; done; } &
    writer=$!
    for _ in $(seq 1000); do
        [ -e opened ] && break
        sleep 0.01
    done
    kill -"${signal%:*}" "$pid"
    wait "$pid"
    [ $? = "${signal#*:}" ] || fail "asm6801 killed by SIG${signal%:*} does not end by it"
    # A writer still blocked in its open (asm6801 never opened the FIFO) ends too.
    rm -f opened
    kill "$writer" 2>/dev/null
    wait "$writer" 2>/dev/null
    absent never.s19
done
}

names=("${@:3}")
[ ${#names[@]} -gt 0 ] || mapfile -t names < <(compgen -A function scenario_ | sed 's/^scenario_//')
for name in "${names[@]}"; do
    declare -F "scenario_$name" >/dev/null || { fail "no scenario $name"; continue; }
    scenario "$name"
done
passed "asm6801 end to end"
