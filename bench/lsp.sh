#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The language server's benchmark: a scripted client on a 30,000-line
# program (bench/lsp.py says what it measures).
#   bench/lsp.sh [BINARY_DIR]   (default: this checkout's build/)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/lsp.py" "$bin" "$work"
