#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Emacs mode as shipped: after loading it, `compile' of a real two-file
# run and `next-error' visit each file and line, a one-file run takes the
# file from the compile command, the front end's form is read too, and
# font-lock gives every mnemonic and pseudo-operation of both programs its
# class and the examples no error.
#
# Usage: check_emacs.sh BINARY_DIR   (exit status 77, skipped, without emacs)
set -u
source "$(dirname "$0")/common.sh"
start emacs "$@"

run_emacs() {   # forms, evaluated after loading the mode; they write out.txt
    rm -f out.txt
    emacs -Q --batch -L "$root/editors/emacs" --eval "(require 'asm6801-mode)" \
          --eval "(progn $1)" > emacs.log 2>&1 ||
        fail "emacs: $(cat emacs.log)"
}
# Compile COMMAND, then follow next-error to the end: one line per visit.
visits='
(defun visits (command)
  (let ((buffer (compile command)) (out nil))
    (while (get-buffer-process buffer) (accept-process-output nil 0.1))
    (condition-case nil
        (while t
          (next-error)
          (with-current-buffer (window-buffer)
            (push (format "%s:%d" (file-name-nondirectory (buffer-file-name))
                          (line-number-at-pos))
                  out)))
      (user-error nil))
    (with-temp-file "out.txt" (insert (mapconcat (quote identity) (nreverse out) "\n") "\n"))))'

two_files .
run_emacs "$visits (visits \"asm68hc11 a.asm b.asm\")"
check "two-file run" "a.asm:3
b.asm:2" out.txt

run_emacs "$visits (visits \"asm68hc11 b.asm\")"
check "one-file run" "b.asm:2" out.txt

# The mode's own compile command, for a name with a blank: the file is the
# one compiled, not a prog.asm beside it.
printf ' nop\n nop\n bogus\n' > "my prog.asm"
cp a.asm prog.asm
run_emacs "$visits (find-file \"my prog.asm\") (asm6801-mode) (visits compile-command)"
check "a name with a blank" "my prog.asm:3" out.txt
run_emacs "$visits (find-file \"my prog.asm\") (asm6801-mode) (visits (concat compile-command \" | cat\"))"
check "a name with a blank, piped" "my prog.asm:3" out.txt
run_emacs "$visits (visits \"asm68hc11 'my prog.asm' && true\")"
check "a name in quotes, then another command" "my prog.asm:3" out.txt

# The source that each command names, as the shell reads its words: one
# command a line.
cat > commands.txt <<'END'
asm6801 --map x.asm real.asm
asm6801 -o out.asm -l list.asm real.asm
asm6801 --map=x.asm real.asm
asm68hc11 "back\\slash.asm"
asm68hc11 "kept\n.asm"
asm68hc11 [1].asm
END
run_emacs '
(with-temp-file "out.txt"
  (dolist (command (with-temp-buffer
                     (insert-file-contents "commands.txt")
                     (split-string (buffer-string) "\n" t)))
    (let ((compilation-arguments (list command)))
      (insert (asm6801--compiled-file) "\n"))))'
check "the words of a command" 'real.asm
real.asm
real.asm
back\slash.asm
kept\n.asm
[1].asm' out.txt

# The front end's form, read by Emacs' own rule with this mode loaded.
if [ -x "$bindir/asm6801" ]; then
    run_emacs "$visits (visits \"asm6801 a.asm b.asm\")"
    check "front end's form" "a.asm:3
b.asm:2" out.txt
elif [ "${ASM_REQUIRE_PEERS:-0}" = 1 ]; then
    fail "asm6801 was not built (ASM_REQUIRE_PEERS=1)"
fi

# Highlighting: the class of each mnemonic and of the word after it.
all_mnemonics .
run_emacs "
(defun class (pos)
  (pcase (get-text-property pos 'face)
    ('font-lock-keyword-face \"mnemonic\") ('font-lock-preprocessor-face \"pseudo\")
    ('font-lock-comment-face \"comment\") ('font-lock-string-face \"string\")
    ('nil \"operand\") (face (format \"%s\" face))))
(find-file \"all.asm\")
(asm6801-mode)
(font-lock-ensure)
(let ((out nil))
  (goto-char (point-min))
  (while (not (eobp))
    (skip-chars-forward \" \")
    (let ((mnemonic (point)))
      (skip-chars-forward \"^ \")
      (push (format \"%d %s %s\" (line-number-at-pos) (class mnemonic) (class (1+ (point))))
            out))
    (forward-line 1))
  (with-temp-file \"out.txt\" (insert (mapconcat 'identity (nreverse out) \"\n\") \"\n\")))"
check "mnemonic classes" "$(cat all.expected)" out.txt

for example in "$root"/examples/*/*.asm; do
    run_emacs "
(find-file \"$example\")
(asm6801-mode)
(font-lock-ensure)
(let ((bad nil) (pos (point-min)))
  (while (setq pos (text-property-any pos (point-max) 'face 'font-lock-warning-face))
    (push (format \"%d\" (line-number-at-pos pos)) bad)
    (setq pos (or (next-single-property-change pos 'face) (point-max))))
  (with-temp-file \"$work/out.txt\" (insert (mapconcat 'identity bad \"\n\") \"\n\")))"
    check "highlighting ${example#"$root"/}" "" out.txt
done

finish
