;;; asm6801-mode.el --- Major mode for asm68hc11 and asm6301 sources  -*- lexical-binding: t -*-
;; SPDX-License-Identifier: GPL-3.0-or-later

;;; Commentary:

;; Highlights the source language of asm68hc11 (Motorola 68HC11) and
;; asm6301 (Hitachi HD6301): a line is a `*' comment, or a statement of up
;; to three fields split at blanks, a label in column 1, the mnemonic and
;; the operand; whatever follows the operand, or an instruction without
;; one, is comment.
;;
;; Loading this file also teaches `compile' the diagnostics of the two
;; programs, "prog.asm,12: message" and "12: message" (the file is then
;; the first *.asm word of the compile command), warnings marked as such.
;; The front end asm6801 prints "prog.asm:12: error: message", which the
;; built-in `gnu' rule reads.
;;
;; Once eglot is loaded, the mode is registered with it: M-x eglot (or
;; `eglot-ensure' in `asm6801-mode-hook') starts the language server
;; asm6801-lsp, which assembles the program as asm6801 does and gives its
;; diagnostics, hover, definitions, references and renames.
;;
;; In the init file:
;;   (require 'asm6801-mode)
;;   (add-to-list 'auto-mode-alist '("\\.asm\\'" . asm6801-mode))

;;; Code:

(require 'compile)

(defgroup asm6801 nil
  "Sources of the asm68hc11 and asm6301 assemblers."
  :group 'languages)

(defconst asm6801-inherent-mnemonics
  '("aba" "abx" "aby" "asla" "aslb" "asld" "asra" "asrb" "cba" "clc" "cli"
    "clra" "clrb" "clv" "coma" "comb" "daa" "deca" "decb" "des" "dex" "dey"
    "fdiv" "idiv" "inca" "incb" "ins" "inx" "iny" "lsla" "lslb" "lsld" "lsra"
    "lsrb" "lsrd" "mul" "nega" "negb" "nop" "psha" "pshb" "pshx" "pshy" "pula"
    "pulb" "pulx" "puly" "rola" "rolb" "rora" "rorb" "rti" "rts" "sba" "sec"
    "sei" "sev" "slp" "stop" "swi" "tab" "tap" "tba" "tpa" "tsta" "tstb" "tsx"
    "tsy" "txs" "tys" "wai" "xgdx" "xgdy")
  "Mnemonics of both instruction sets that take no operand.")

(defconst asm6801-operand-mnemonics
  '("adca" "adcb" "adda" "addb" "addd" "aim" "anda" "andb" "asl" "asr" "bcc"
    "bchg" "bclr" "bcs" "beq" "bge" "bgt" "bhi" "bhs" "bita" "bitb" "ble" "blo"
    "bls" "blt" "bmi" "bne" "bpl" "bra" "brclr" "brn" "brset" "bset" "bsr"
    "btgl" "btst" "bvc" "bvs" "clr" "cmpa" "cmpb" "cmpd" "cmpx" "cmpy" "com"
    "cpd" "cpx" "cpy" "dec" "eim" "eora" "eorb" "inc" "jmp" "jsr" "lda" "ldaa"
    "ldab" "ldad" "ldb" "ldd" "lds" "ldx" "ldy" "lsl" "lsr" "neg" "oim" "ora"
    "oraa" "orab" "orb" "rol" "ror" "sbca" "sbcb" "sta" "staa" "stab" "stad"
    "stb" "std" "sts" "stx" "sty" "suba" "subb" "subd" "tim" "tst")
  "Mnemonics of both instruction sets that take an operand.")

(defconst asm6801-operand-pseudo-ops
  '("bsz" "equ" "fcb" "fdb" "fill" "opt" "org" "rmb" "zmb")
  "Pseudo-operations that take an operand (fcc apart).")

(defconst asm6801-text-pseudo-ops
  '("end" "nam" "name" "pag" "page" "spc" "ttl")
  "Pseudo-operations that do nothing; what follows them is text.")

(defconst asm6801-words
  '("else" "elseif" "endif" "endm" "endr" "if" "ifdef" "ifndef" "include" "macro" "mexit" "rept")
  "asm6801's own words: include, the conditionals, macros and rept.")

(defconst asm6801--statement-re
  (concat "^\\(?:[^* \t\n][^ \t\n]*\\)?[ \t]+"    ; label, blanks
          "\\([^ \t\n]+\\)"                          ; 1: mnemonic
          "\\(?:[ \t]+\\(\\(?:'.\\|[^ \t\n]\\)+\\)\\)?" ; 2: operand
          "\\(.*\\)$")                               ; 3: the rest
  "A statement line with its mnemonic, operand and the rest.")

(defun asm6801--mnemonic-kind (mnemonic)
  "What MNEMONIC (any case) is.
One of `inherent', `operand', `pseudo', `text', `fcc', `word', or nil if
unknown."
  (let ((m (downcase mnemonic)))
    (cond ((member m asm6801-inherent-mnemonics) 'inherent)
          ((member m asm6801-operand-mnemonics) 'operand)
          ((member m asm6801-operand-pseudo-ops) 'pseudo)
          ((member m asm6801-text-pseudo-ops) 'text)
          ((member m asm6801-words) 'word)
          ((equal m "fcc") 'fcc))))

(defun asm6801--match-statement (limit)
  "Find the next statement before LIMIT and set the match data for font-lock.
Group 1 is a known mnemonic, 4 an unknown one, 2 the operand (5 the
string of an fcc), 3 the comment."
  (when (re-search-forward asm6801--statement-re limit t)
    (let* ((kind (asm6801--mnemonic-kind (match-string 1)))
           (m1 (match-beginning 1)) (e1 (match-end 1))
           (m2 (match-beginning 2)) (e2 (match-end 2))
           (m3 (match-beginning 3)) (e3 (match-end 3))
           (rest (or m2 m3)))
      (save-excursion
        (goto-char e1)
        (skip-chars-forward " \t")
        (let ((after (point)))
          (set-match-data
           (pcase kind
             ('nil (list m1 e3 nil nil nil nil
                         (or m2 m3) e3 m1 e1))
             ((or 'inherent 'text) (list m1 e3 m1 e1 nil nil rest e3))
             ('fcc
              ;; Any character opens the string; the same closes it.
              (if (< after e3)
                  (let* ((delim (char-after after))
                         (close (save-excursion
                                  (goto-char (1+ after))
                                  (if (search-forward (string delim) e3 t)
                                      (point)
                                    e3))))
                    (list m1 e3 m1 e1 nil nil close e3 nil nil after close))
                (list m1 e3 m1 e1)))
             (_ (if m2 (list m1 e3 m1 e1 m2 e2 m3 e3)
                  (list m1 e3 m1 e1 nil nil m3 e3))))))))
    t))

(defun asm6801--mnemonic-face ()
  "The face of the known mnemonic in group 1."
  (if (memq (asm6801--mnemonic-kind (match-string 1)) '(inherent operand))
      font-lock-keyword-face
    font-lock-preprocessor-face))

(defun asm6801--match-constant (limit)
  "Find the next number or character constant before LIMIT.
Group 1 is a character constant, 2 a number. A `%' begins a binary
number only where a term begins; elsewhere it is the remainder operator."
  (let (found)
    (while (and (not found)
                (re-search-forward
                 "\\('.\\)\\|\\(\\$[0-9a-fA-F]*\\|@[0-7]*\\|%[01]*\\|[0-9]+\\)"
                 limit t))
      (let ((before (char-before (match-beginning 0))))
        (setq found
              (cond ((match-beginning 1))
                    ((eq (char-after (match-beginning 0)) ?%)
                     (memq before '(?\s ?\t ?# ?, ?< ?> ?+ ?- ?* ?/ ?& ?| ?^ ?%)))
                    ;; The tail of a symbol such as abc$1 is no number.
                    (t (not (and before (string-match-p "[[:alnum:]_.$]"
                                                        (string before)))))))))
    found))

(defvar asm6801-font-lock-keywords
  '(("^\\*.*" . font-lock-comment-face)
    ("^[^* \t\n][^ \t\n]*" . font-lock-function-name-face)
    (asm6801--match-statement
     (1 (asm6801--mnemonic-face) nil t)
     (4 font-lock-warning-face nil t)
     (5 font-lock-string-face nil t)
     (3 font-lock-comment-face nil t)
     ;; Numbers and character constants, inside the operand only.
     (asm6801--match-constant
      (if (match-beginning 2)
          (progn (goto-char (match-beginning 2)) (match-end 2))
        (goto-char (match-end 0)))
      nil
      (1 font-lock-string-face nil t)
      (2 font-lock-constant-face nil t))))
  "Highlighting of `asm6801-mode'.")

(defvar asm6801-mode-syntax-table
  (let ((table (make-syntax-table)))
    (dolist (c '(?_ ?. ?$))
      (modify-syntax-entry c "_" table))
    ;; The quote begins a character constant, never a string.
    (modify-syntax-entry ?' "." table)
    (modify-syntax-entry ?\" "." table)
    table)
  "Syntax table of `asm6801-mode'.")

;;;###autoload
(define-derived-mode asm6801-mode prog-mode "asm6801"
  "Major mode for sources of asm68hc11 and asm6301."
  :syntax-table asm6801-mode-syntax-table
  (setq-local font-lock-defaults '(asm6801-font-lock-keywords t t))
  (setq-local comment-start "* ")
  (setq-local comment-start-skip "^\\*+[ \t]*")
  (setq-local comment-end "")
  (setq-local tab-width 8)
  (setq-local compile-command
              (concat "asm68hc11 "
                      (if buffer-file-name
                          (shell-quote-argument
                           (file-name-nondirectory buffer-file-name))
                        ""))))

(defconst asm6801--shell-word
  "\\(?:\\\\.\\|'[^']*'\\|\"\\(?:\\\\.\\|[^\"\\\\]\\)*\"\\|[^ \t\n'\"\\\\;&|<>()]\\)+"
  "A word of a shell command: quoted parts, escaped and plain characters.")

(defconst asm6801--option-with-argument
  "\\`\\(-[oOlm]\\|--\\(output\\|format\\|listing\\|cpu\\|map\\|noice\\)\\)\\'"
  "An option of asm6801 whose argument is the next word.")

(defun asm6801--unquote (word)
  "WORD as the shell passes it on, without its quotes and escapes."
  (replace-regexp-in-string
   "\\\\\\(.\\)\\|'\\([^']*\\)'\\|\"\\(\\(?:\\\\.\\|[^\"\\\\]\\)*\\)\""
   (lambda (part)
     (cond ((match-beginning 1) (match-string 1 part))
           ((match-beginning 2) (match-string 2 part))
           ;; In double quotes a backslash escapes only $ ` " \ and a newline.
           (t (replace-regexp-in-string "\\\\\\([$`\"\\\\\n]\\)" "\\1" (match-string 3 part)))))
   word t t))

(defun asm6801--compiled-file ()
  "The first source named in the compile command.
It is the file of a diagnostic without a file name.  A name quoted
for its blanks, as `compile-command' has it, is one name."
  (let ((command (or (car compilation-arguments) ""))
        (start 0)
        (argument nil)
        (found nil))
    (save-match-data
      (while (and (not found) (string-match asm6801--shell-word command start))
        (setq start (match-end 0))
        (let ((word (asm6801--unquote (match-string 0 command))))
          ;; An option and its argument (-o x.asm, --map=x.asm) name no source.
          (cond (argument (setq argument nil))
                ((string-match-p asm6801--option-with-argument word)
                 (setq argument t))
                ((and (string-suffix-p ".asm" word t) (not (string-prefix-p "-" word)))
                 (setq found word))))))
    found))

(dolist (rule '((asm6801-file
                 "^\\([^ \t\n,:]+\\),\\([0-9]+\\): \\(Warning --- \\)?"
                 1 2 nil (3))
                (asm6801-line
                 "^\\([0-9]+\\): \\(Warning --- \\)?"
                 asm6801--compiled-file 1 nil (2))))
  (setf (alist-get (car rule) compilation-error-regexp-alist-alist) (cdr rule))
  (add-to-list 'compilation-error-regexp-alist (car rule)))

(defcustom asm6801-lsp-command '("asm6801-lsp")
  "The language server and its arguments, as eglot starts it."
  :type '(repeat string)
  :group 'asm6801)

;; Emacs 28 has no eglot of its own: the registration waits until one is
;; loaded, so that the mode works, and compiles, without it.
(defvar eglot-server-programs)
(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs
               (cons 'asm6801-mode (lambda (&rest _) asm6801-lsp-command))))

(declare-function eglot-current-server "eglot")
(declare-function eglot--TextDocumentIdentifier "eglot")
(declare-function jsonrpc-request "jsonrpc")

(defun asm6801--lsp-position (pos)
  "POS as the protocol has a position: line and column from 0."
  (save-excursion
    (goto-char pos)
    (list :line (1- (line-number-at-pos)) :character (- (point) (line-beginning-position)))))

(defun asm6801-cycles (start end)
  "Show the cycles, bytes and statements of the lines from START to END.
Interactively the region's lines, as asm6801-lsp counts them from its last
assembly (a region that ends at the start of a line leaves that line out)."
  (interactive "r")
  (let* ((server (or (and (fboundp 'eglot-current-server) (eglot-current-server))
                     (user-error "asm6801-cycles needs eglot connected to asm6801-lsp")))
         (answer (jsonrpc-request server :asm6801/cycles
                                  (list :textDocument (eglot--TextDocumentIdentifier)
                                        :range (list :start (asm6801--lsp-position start)
                                                     :end (asm6801--lsp-position end))))))
    (message "%d cycles, %d bytes, %d statements"
             (plist-get answer :cycles) (plist-get answer :bytes) (plist-get answer :statements))))

(provide 'asm6801-mode)
;;; asm6801-mode.el ends here
