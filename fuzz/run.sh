#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes one of the two assemblers, the disassembler, the trap checks or
# the language server's message reader with AFL++ for a bounded time.
#   fuzz/run.sh PROGRAM SECONDS
# PROGRAM is asm68hc11 or asm6301; dis6801-decode (images),
# dis6801-symbols (symbol files) or dis6801-info (info files, whose written
# back form must give the same source) for the disassembler's fuzz target, whose
# run must end with status 0 and nothing on standard error; or asm6801-lsp
# for the server's target lsp_fuzz, which reads a file as the client's input
# and must end with status 0 and print nothing; or traps for the trap
# checks' target traps-fuzz (in-process, persistent mode), whose run must
# end with status 0 and nothing on standard error; or options for asm6801's
# option reader's target options-fuzz (in-process, persistent mode), whose
# run must end the same way; or image for the image readers' target
# image-fuzz (in-process, persistent mode), likewise; or sim for the
# simulator's target sim-fuzz (in-process, persistent mode), which runs
# images for a bounded count of cycles, likewise; or expand for asm6801's
# language's target expand-fuzz (in-process, persistent mode: includes,
# conditionals, macros), likewise. The script
# builds an instrumented copy of the programs with AddressSanitizer and UBSan
# (no recovery: the first report
# aborts the run, which AFL counts as a crash), seeds AFL with the test and
# example sources, fuzzes for SECONDS and then fails if a seed or a generated
# input crashed, drew a sanitizer report or hung, or if an input AFL kept
# breaks one of the rules of check_corpus.py. It runs unattended (no terminal
# needed) and installs nothing: afl++ and clang must be there (Debian
# packages afl++ and clang; CI installs them).
#
# Environment, all optional:
#   FUZZ_BUILD    build directory (default: one per checkout under $TMPDIR)
#   FUZZ_OUT      AFL output directory, kept afterwards (default: a fresh
#                 temporary directory, removed after a clean run)
#   FUZZ_TIMEOUT  time limit of one run in milliseconds (default 5000): an
#                 input that runs longer is a hang
#   FUZZ_MAXLEN   largest input AFL generates, in bytes (default 4096)
set -u

# The whole script is one function, read completely before it starts, so that
# editing the file during a long run cannot disturb that run.
main() {
    usage() { echo "usage: fuzz/run.sh asm68hc11|asm6301|dis6801-decode|dis6801-symbols|dis6801-info|traps|options|image|sim|expand|asm6801-lsp SECONDS" >&2; exit 2; }
    [ $# -eq 2 ] || usage
    prog=$1
    seconds=$2
    # kind: asm for the assemblers, dis, traps and lsp for the targets whose
    # own run is their whole rule (status 0, nothing on stderr, and for lsp
    # nothing on stdout either); the disassembler's takes its mode first.
    mode=()
    case $prog in
    asm68hc11|asm6301) kind=asm target=$prog ;;
    dis6801-decode|dis6801-symbols|dis6801-info) kind=dis target=dis6801-fuzz mode=("${prog#dis6801-}") ;;
    traps) kind=traps target=traps-fuzz ;;
    image) kind=image target=image-fuzz ;;
    options) kind=options target=options-fuzz ;;
    sim) kind=sim target=sim-fuzz ;;
    expand) kind=expand target=expand-fuzz ;;
    asm6801-lsp) kind=lsp target=lsp_fuzz ;;
    *) usage ;;
    esac
    case $seconds in ''|*[!0-9]*) usage ;; esac
    [ "$seconds" -gt 0 ] || usage

    repo=$(cd "$(dirname "$0")/.." && pwd)
    tmp=${TMPDIR:-/tmp}
    timeout_ms=${FUZZ_TIMEOUT:-5000}
    maxlen=${FUZZ_MAXLEN:-4096}

    say() { echo "fuzz[$prog]: $*"; }
    die() { say "$*"; exit 1; }

    # ---- Tools -------------------------------------------------------------------
    command -v afl-fuzz >/dev/null && command -v afl-clang-fast++ >/dev/null \
        || die "afl-fuzz and afl-clang-fast++ are needed (Debian packages afl++ and clang)"

    # ---- Instrumented, sanitized build --------------------------------------------
    # One build directory per checkout; a lock keeps two runs started at once
    # from building into it together.
    build=${FUZZ_BUILD:-$tmp/asm6801-afl-$(printf %s "$repo" | cksum | cut -d' ' -f1)}
    mkdir -p "$build"
    (
        flock 9
        if [ ! -f "$build/CMakeCache.txt" ]; then
            CC=afl-clang-fast CXX=afl-clang-fast++ AFL_QUIET=1 \
                cmake -S "$repo" -B "$build" -DASM_SANITIZE=ON -DBUILD_TESTING=OFF \
                >"$build/configure.log" 2>&1 || { tail -30 "$build/configure.log"; exit 1; }
        fi
        AFL_QUIET=1 cmake --build "$build" -j"$(nproc)" --target "$target" \
            >"$build/build.log" 2>&1 || { tail -30 "$build/build.log"; exit 1; }
    ) 9>"$build.lock" || die "build failed in $build"
    bin=$build/$target
    [ -x "$bin" ] || die "no program $bin"

    # ---- Output directory, seeds, scratch directory -------------------------------
    if [ -n "${FUZZ_OUT:-}" ]; then
        out=$FUZZ_OUT
        # Only what an earlier run left there is cleared.
        rm -rf "$out/seeds" "$out/work" "$out/afl" "$out"/afl.log "$out"/replay.*
        mkdir -p "$out"
        keep=1
    else
        out=$(mktemp -d "$tmp/asm-fuzz-$prog.XXXXXX")
        keep=0
    fi
    case $kind in
    dis) bash "$repo/fuzz/make_dis_corpus.sh" "$out/seeds" "${mode[0]}" ;;
    traps) bash "$repo/fuzz/make_traps_corpus.sh" "$out/seeds" "$maxlen" ;;
    image) bash "$repo/fuzz/make_image_corpus.sh" "$out/seeds" ;;
    options) bash "$repo/fuzz/make_options_corpus.sh" "$out/seeds" ;;
    sim) bash "$repo/fuzz/make_sim_corpus.sh" "$out/seeds" ;;
    expand) bash "$repo/fuzz/make_expand_corpus.sh" "$out/seeds" ;;
    lsp) bash "$repo/fuzz/lsp_seeds.sh" "$out/seeds" ;;
    *) bash "$repo/fuzz/make_corpus.sh" "$out/seeds" "$maxlen" ;;
    esac || die "cannot build the seed corpus"
    # The programs write m.out into the current directory: each run gets a
    # scratch directory of its own, never the checkout.
    mkdir -p "$out/work"

    export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
    export AFL_NO_AFFINITY=1 AFL_FAST_CAL=1
    # Every status from 0 to 255 is a possible error count, so no exit code
    # can mark a sanitizer report: a report aborts the program (the options
    # below), and only a signal is a crash. AFL, once it finds the sanitizer
    # in the binary, also takes the statuses 23 and 86 (the codes it expects
    # from LeakSanitizer and MemorySanitizer) for crashes; skipping that
    # check of the binary makes them the error counts they are, while the
    # map size still comes from the program's own handshake.
    export AFL_SKIP_BIN_CHECK=1
    # The in-process targets end with 0 or a signal only, so they keep the
    # check, which is also where AFL finds their persistent loop.
    case $kind in traps|options|image|sim|expand) unset AFL_SKIP_BIN_CHECK ;; esac
    export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1:handle_abort=1
    export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0:print_stacktrace=1
    unset AFL_AUTORESUME AFL_SKIP_CRASHES

    # Runs the program once on a file, in the scratch directory, within the
    # time limit, and sorts the run: "ok" (it ended with its count line and
    # the matching status, or on a fatal diagnostic with 255), "hang", or
    # "fault" (a signal, a sanitizer report, anything else).
    limit=$(printf '%d.%03d' $((timeout_ms / 1000)) $((timeout_ms % 1000)))
    replay() {
        (cd "$out/work" && exec timeout "$limit" "$bin" "${mode[@]}" "$1" \
            >"$out/replay.stdout" 2>"$out/replay.stderr" </dev/null)
        status=$?
        if [ "$kind" != asm ]; then
            if [ "$status" -eq 124 ]; then verdict=hang
            elif [ "$status" -eq 0 ] && [ ! -s "$out/replay.stderr" ] &&
                { [ "$kind" != lsp ] || [ ! -s "$out/replay.stdout" ]; }; then verdict=ok
            else verdict=fault
            fi
            return
        fi
        local last
        last=$(tail -n 1 "$out/replay.stdout")
        if [ "$status" -eq 124 ]; then
            verdict=hang
        elif [ -s "$out/replay.stderr" ]; then
            verdict=fault
        elif [[ $last =~ ^Errors:\ ([0-9]+)$ ]]; then
            local count=${BASH_REMATCH[1]}
            if [ "$count" -eq "$status" ] || { [ "$count" -gt 255 ] && [ "$status" -eq 255 ]; }; then
                verdict=ok
            else
                verdict=fault
            fi
        elif [ "$status" -eq 255 ]; then
            verdict=ok
        else
            verdict=fault
        fi
    }

    # A seed that already fails would be set aside by AFL without failing
    # the run; replay them all first so that such a fault is reported.
    seed_faults=0
    for seed in "$out"/seeds/*; do
        replay "$seed"
        if [ "$verdict" != ok ]; then
            say "seed $seed: $verdict, status $status"
            head -20 "$out/replay.stderr"
            seed_faults=$((seed_faults + 1))
        fi
    done

    # ---- Fuzz ---------------------------------------------------------------------------
    # The assemblers' dictionary is of source words, no help with images.
    case $kind in
    asm|traps|expand) dict=(-x "$repo/fuzz/asm.dict") ;;
    lsp) dict=(-x "$repo/fuzz/lsp.dict") ;;
    options) dict=(-x "$repo/fuzz/options.dict") ;;
    *) dict=() ;;
    esac
    say "fuzzing $bin for ${seconds}s, output in $out"
    (cd "$out/work" && timeout -s INT $((seconds + 600)) \
        afl-fuzz -V "$seconds" -t "$timeout_ms" -G "$maxlen" \
            -i "$out/seeds" -o "$out/afl" "${dict[@]}" \
            -- "$bin" "${mode[@]}" @@ </dev/null >"$out/afl.log" 2>&1)
    afl_status=$?

    stats=$out/afl/default/fuzzer_stats
    if [ ! -f "$stats" ]; then
        tail -30 "$out/afl.log"
        die "afl-fuzz did not run (status $afl_status); log in $out/afl.log"
    fi
    stat_of() { sed -n "s/^$1 *: //p" "$stats"; }
    say "time $(stat_of run_time)s, executions $(stat_of execs_done) ($(stat_of execs_per_sec)/s)," \
        "edges $(stat_of edges_found) of $(stat_of total_edges) ($(stat_of bitmap_cvg))," \
        "corpus $(stat_of corpus_count), crashes $(stat_of saved_crashes), hangs $(stat_of saved_hangs)"

    # Every finding is replayed: a crash must crash again, and a hang counts
    # when the replay exceeds the time limit again.
    findings=0
    skipped=0
    for found in crashes hangs; do
        for file in "$out"/afl/default/$found/id*; do
            [ -e "$file" ] || continue
            replay "$file"
            if [ "$verdict" = ok ]; then
                skipped=$((skipped + 1))
                continue
            fi
            findings=$((findings + 1))
            say "$found: $file: $verdict, status $status on replay"
            head -15 "$out/replay.stderr"
        done
    done
    [ "$skipped" -eq 0 ] || say "$skipped finding(s) of AFL ran normally on replay (a passing slowness): no fault"

    # Beyond not crashing, every input AFL kept must give a consistent result:
    # the count line and the status agree, m.out is valid S-records, and CR LF
    # line ends change nothing.
    rules=0
    if [ "$kind" != asm ]; then
        :  # the target's own run is its whole rule
    elif command -v python3 >/dev/null; then
        (cd "$out/work" && python3 "$repo/fuzz/check_corpus.py" "$bin" "$out/afl/default/queue") || rules=1
    else
        say "python3 missing: the corpus rules are not checked"
    fi

    # A seed that AFL set aside as a crash although its replay ran normally
    # means AFL misreads an error count (the corpus holds runs with 23 and 86
    # errors), and inputs near it were never mutated.
    misread=0
    [ "$seed_faults" -ne 0 ] || misread=$(grep -ac 'results in a crash' "$out/afl.log")
    [ "$misread" -eq 0 ] || say "AFL took $misread seed(s) that run normally for crashes"

    if [ "$afl_status" -ne 0 ] || [ "$findings" -ne 0 ] || [ "$seed_faults" -ne 0 ] || [ "$rules" -ne 0 ] ||
        [ "$misread" -ne 0 ]; then
        say "FAILED: $findings finding(s), $seed_faults faulty seed(s), corpus rules broken: $rules," \
            "afl-fuzz status $afl_status; kept $out"
        exit 1
    fi
    say "no crash, no sanitizer report, no hang"
    [ "$keep" -eq 1 ] || rm -rf "$out"
    exit 0
}

main "$@"
