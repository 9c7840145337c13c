#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The language server's benchmark: a scripted client on a generated
# program of 30,000 lines, or LINES (bench/lsp.py says what it measures).
#   bench/lsp.sh [BINARY_DIR [LINES]]   (default: this checkout's build/)
# Debian packages: python3 valgrind time
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/lsp.py" "$bin" "$work" "${2:-30000}"
