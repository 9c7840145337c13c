#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Emacs mode with eglot (Debian: elpa-eglot): the mode registers the
# language server, a program with an error gets its diagnostics in each
# file, a hover answers, and asm6801-cycles sums a file of its own (ldaa #1
# and nop: 2 and 2 cycles, 3 bytes); and the mode byte-compiles without a warning on
# an Emacs that has no eglot.
#
# Usage: check_eglot.sh BINARY_DIR   (exit status 77, skipped, without emacs,
# eglot or the server)
set -u
source "$(dirname "$0")/common.sh"
start emacs "$@"
[ -x "$bindir/asm6801-lsp" ] || unavailable "asm6801-lsp was not built"
emacs --batch -q --eval "(require 'eglot)" >/dev/null 2>&1 || unavailable "eglot not installed (elpa-eglot)"

# Without eglot (-Q leaves Debian's packages out), not a warning.
cp "$root/editors/emacs/asm6801-mode.el" .
emacs -Q --batch --eval '(progn (setq byte-compile-error-on-warn t)
                                (unless (byte-compile-file "asm6801-mode.el") (kill-emacs 1)))' \
    > compile.log 2>&1 || fail "byte-compile: $(cat compile.log)"
rm -f asm6801-mode.el asm6801-mode.elc

two_files .
printf 'a.asm b.asm\n' > .asm6801
printf '        ldaa #1\n        nop\n' > c.asm
cat > session.el <<'END'
(require 'asm6801-mode)
(require 'eglot)
;; The folder is the project, as a version-controlled one would be.
(setq project-find-functions (list (lambda (_dir) (cons 'transient default-directory))))
(defun shown ()
  "The diagnostics flymake shows in this buffer: line, type, first line."
  (let ((n 0))
    (while (and (null (flymake-diagnostics (point-min) (point-max))) (< n 600))
      (when (= 0 (% n 20)) (flymake-start nil t))
      (accept-process-output nil 0.05)
      (setq n (1+ n))))
  (mapcar (lambda (d)
            (format "%s:%d %s %s" (buffer-name) (line-number-at-pos (flymake-diagnostic-beg d))
                    (flymake-diagnostic-type d) (car (split-string (flymake-diagnostic-text d) "\n"))))
          (flymake-diagnostics (point-min) (point-max))))
(let ((out nil))
  (find-file "a.asm")
  (asm6801-mode)
  (apply #'eglot (eglot--guess-contact))
  (setq out (append out (shown)))
  (goto-char (point-min)) (forward-line 1) (forward-char 9)
  (let ((hover (jsonrpc-request (eglot-current-server) :textDocument/hover
                                (eglot--TextDocumentPositionParams))))
    (setq out (append out (list (plist-get (plist-get hover :contents) :value)))))
  (find-file "b.asm")
  (asm6801-mode)
  (setq out (append out (shown)))
  (find-file "c.asm")
  (asm6801-mode)
  (setq out (append out (list (asm6801-cycles (point-min) (point-max)))))
  (with-temp-file "out.txt" (insert (mapconcat #'identity out "\n") "\n")))
END
timeout 120 emacs --batch -q -L "$root/editors/emacs" -l session.el > emacs.log 2>&1 || fail "emacs: $(cat emacs.log)"
check "eglot session" "a.asm:3 eglot-warning asm6801: Value truncated
**org** (pseudo-operation): sets the location counter
b.asm:2 eglot-error asm6801: Unrecognized Mnemonic
4 cycles, 3 bytes, 2 statements" out.txt
finish
