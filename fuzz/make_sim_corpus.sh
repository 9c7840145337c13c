#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Seeds for the simulator's fuzz target (see fuzz/run.sh and sim_fuzz.cpp):
# a flags byte, then an image that ends at $FFFF. Small programs of both
# CPUs, one each with the IRQ, the trace and the ROM.
#   fuzz/make_sim_corpus.sh DIR
set -eu
dir=${1:?usage: make_sim_corpus.sh DIR}
mkdir -p "$dir"
# seed NAME FLAGS HEX: the image's bytes at the top of memory.
seed() { printf "\\x$2$(printf '%s' "$3" | sed 's/../\\x&/g')" >"$dir/$1"; }
# At $FFE0: lds #$00FF; ldx #$0040; cli; loop: inc 0,x; wai; bra loop;
# rti, the IRQ handler, at $FFEC; the vectors to it, reset to $FFE0.
program=8e00ffce00400e6c003e20fb3b000000
vectors=ffecffecffecffecffecffecffecffe0
seed hc11-loop 00 "$program$vectors"
seed hc11-irq 02 "$program$vectors"
seed hc11-trace 06 "$program$vectors"
seed hd6301-irq 03 "$program$vectors"
seed hd6301-rom 09 "$program$vectors"
# Every byte value once: illegal opcodes, prebytes and all.
seed bytes 04 "$(for i in $(seq 0 255); do printf '%02x' "$i"; done)"
seed empty 00 ""
