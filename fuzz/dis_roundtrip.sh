#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The disassembler's round trip at length: tests/dis/roundtrip.py with a
# fresh seed (or SEED) and many rounds; the first failure stops it and keeps
# its files (see roundtrip.py).
#   fuzz/dis_roundtrip.sh [BUILD_DIR] [ROUNDS]
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
rounds=${2:-200}
seed=${SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
exec python3 "$repo/tests/dis/roundtrip.py" "$build" "$seed" "$rounds"
