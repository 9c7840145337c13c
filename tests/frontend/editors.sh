#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# asm6801's diagnostics in editors as they come: Vim's default errorformat
# and Emacs' compilation-mode, with no setting or pattern added, take each
# error and warning to its file and line and nothing else for one.
#
# Usage: editors.sh BINARY_DIR
# Exit status 77 (skipped) when vim or emacs is missing, unless
# ASM_REQUIRE_PEERS=1 asks for them, which makes it a failure.
set -u
. "$(dirname "$0")/../require.sh"
. "$(dirname "$0")/../fail.sh"
bin=$(cd "${1:?usage: editors.sh BINARY_DIR}" && pwd) || exit 1
require_tools vim emacs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# A warning in a.asm, an error in b.asm; pass 2 does not run, so each
# message comes once. The source lines shown under them are no entries.
printf '* a.asm\n        org  $E000\n        fcb  256\n' >a.asm
printf '* b.asm\n        nop\n        bogus 1,2\n' >b.asm
"$bin/asm6801" a.asm b.asm 2>err
[ $? = 1 ] || fail "asm6801 a.asm b.asm: status not 1"

# file line kind, for every entry an editor can jump to
expected='a.asm 3 warning
b.asm 3 error
'
HOME=$work vim -u NONE -i NONE -N -es \
    -c 'cgetfile err' \
    -c 'for e in getqflist() | if e.valid | call writefile([bufname(e.bufnr) . " " . e.lnum . " " . matchstr(e.text, "^ *\\zs[a-z]*")], "vim.txt", "a") | endif | endfor' \
    -c 'qa!'
cmp -s vim.txt <(printf '%s' "$expected") || fail "Vim's default errorformat reads: $(cat vim.txt 2>/dev/null)"

cat >read.el <<'EOF'
(require 'compile)
(with-current-buffer (find-file-noselect "err")
  (compilation-mode)
  (font-lock-ensure)
  (goto-char (point-min))
  (while (not (eobp))
    (let ((msg (get-text-property (point) 'compilation-message)))
      (when msg
        (let ((loc (compilation--message->loc msg)))
          (princ (format "%s %s %s\n" (caar (compilation--loc->file-struct loc))
                         (compilation--loc->line loc)
                         (nth (compilation--message->type msg) '(info warning error)))))))
    (forward-line 1)))
EOF
HOME=$work emacs --batch -Q -l read.el >emacs.txt 2>/dev/null
cmp -s emacs.txt <(printf '%s' "$expected") || fail "Emacs' compilation-mode reads: $(cat emacs.txt)"

checks_done
echo "asm6801 in Vim and Emacs: all checks passed"
