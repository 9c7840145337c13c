# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the test scripts that need tools a machine may lack. Without
# one, a test is skipped (status 77, which ctest shows as skipped), unless
# ASM_REQUIRE_PEERS=1 says this machine must have them: then it fails.
# shellcheck shell=bash

# unavailable WHAT: ends the test, skipped or failed.
unavailable() {
    if [ "${ASM_REQUIRE_PEERS:-0}" = 1 ]; then
        echo "FAIL: $1 (ASM_REQUIRE_PEERS=1)"
        exit 1
    fi
    echo "SKIP: $1"
    exit 77
}

# require_tools TOOL...: each must be on PATH.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || unavailable "$tool not installed"
    done
}
