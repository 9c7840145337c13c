#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bare programs use no function of the C++ library (its std::string,
# streams, exceptions): loading libstdc++ at every start costs more than the
# 1% of a run that their speed may move. Skipped where nm cannot list a
# program's dynamic symbols.
#   bare_runtime.sh BIN_DIR
. "$(dirname "$0")/../require.sh"
bin=$1
nm -D --undefined-only "$bin/asm68hc11" >/dev/null 2>&1 || unavailable "nm -D cannot read the programs"
fail=0
for prog in asm68hc11 asm6301; do
    used=$(nm -D --undefined-only "$bin/$prog" | grep -E '@GLIBCXX|[[:space:]]_Z')
    if [ -n "$used" ]; then
        echo "$prog uses the C++ library:"; echo "$used"; fail=1
    fi
done
exit $fail
