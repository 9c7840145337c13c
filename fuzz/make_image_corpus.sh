#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Seeds for the image readers' fuzz target (see fuzz/run.sh): one small
# image in each format, its first byte the format's number.
#   fuzz/make_image_corpus.sh DIR
set -eu
dir=${1:?usage: make_image_corpus.sh DIR}
mkdir -p "$dir"
# In the order of ObjectFormat: ascii-hex, binary, ihex, srec, tektronix.
printf '\000\002 $AE000,\n86 01 $AF000,\nAA \003\n$S0131,\n' >"$dir/ascii-hex"
printf '\001\206\001\071' >"$dir/binary"
printf '\002:020000040000FA\n:02E00000860197\n:01F00000AA65\n:00000001FF\n' >"$dir/ihex"
printf '\003S00600004844521B\nS105E000860193\nS20500200039A1\nS104F000AA61\nS9030000FC\n' >"$dir/srec"
printf '\004/E00002108601''0F\n/F0000110AA14\n/00000000\n' >"$dir/tektronix"
