#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Seeds for the language server's fuzz target: framed sessions that open,
# change and ask about a source, and a few broken framings.
#   lsp_seeds.sh OUT_DIR
set -eu
out=${1:?usage: lsp_seeds.sh OUT_DIR}
mkdir -p "$out"
n=0
# seed MESSAGE...: one file of framed messages, the first byte choosing the
# fuzz target's piece size.
seed() {
    n=$((n + 1))
    {
        # shellcheck disable=SC2059
        printf "$(printf '\\%03o' $((n * 7 % 64 + 32)))"
        for body in "$@"; do
            printf 'Content-Length: %d\r\n\r\n%s' "${#body}" "$body"
        done
    } > "$out/lsp-$n.seed"
}
init='{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"processId":null,"rootUri":"file:///nonexistent","initializationOptions":{"cpu":"hd6301"},"capabilities":{"textDocument":{"publishDiagnostics":{"relatedInformation":true}}}}}'
open='{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///nonexistent/a.asm","languageId":"asm6801","version":1,"text":"start ldaa #$41 x\n bra start\n fcb 1,2\n aim #1,$10\n"}}}'
doc='"textDocument":{"uri":"file:///nonexistent/a.asm"}'
change='{"jsonrpc":"2.0","method":"textDocument/didChange","params":{'$doc',"contentChanges":[{"range":{"start":{"line":0,"character":6},"end":{"line":0,"character":10}},"text":"ldab"}]}}'
seed "$init" "$open" \
     '{"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{'$doc',"position":{"line":1,"character":2}}}' \
     '{"jsonrpc":"2.0","id":3,"method":"textDocument/semanticTokens/full","params":{'$doc'}}' \
     "$change" '{"jsonrpc":"2.0","id":4,"method":"shutdown"}' '{"jsonrpc":"2.0","method":"exit"}'
seed "$init" "$open" \
     '{"jsonrpc":"2.0","id":2,"method":"textDocument/completion","params":{'$doc',"position":{"line":9,"character":99}}}' \
     '{"jsonrpc":"2.0","id":3,"method":"textDocument/definition","params":{'$doc',"position":{"line":1,"character":6}}}' \
     '{"jsonrpc":"2.0","id":4,"method":"textDocument/references","params":{'$doc',"position":{"line":1,"character":6},"context":{"includeDeclaration":true}}}' \
     '{"jsonrpc":"2.0","id":5,"method":"textDocument/rename","params":{'$doc',"position":{"line":0,"character":1},"newName":"begin"}}' \
     '{"jsonrpc":"2.0","id":6,"method":"workspace/symbol","params":{"query":"st"}}'
seed '{"jsonrpc":"2.0","id":1,"method":"hover"}' '{"broken' '[[[[[]]]]]' '{"jsonrpc":"2.0","method":"exit"}'
printf 'Content-Type: x\r\n\r\nContent-Length: 99999999999\r\n\r\n' > "$out/lsp-headers.seed"
