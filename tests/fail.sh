# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the test scripts that make many checks and report every failed
# one, not only the first: fail prints and counts a failure and the test goes
# on; checks_done ends it with status 1 if any check failed.
# shellcheck shell=bash

failures=0

# fail MESSAGE...: one check failed.
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# checks_done: exits 1, naming the count, if a check failed; else returns.
checks_done() {
    [ "$failures" -eq 0 ] && return 0
    echo "$failures check(s) failed"
    exit 1
}
