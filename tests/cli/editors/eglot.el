;;; eglot.el --- Emacs's eglot on tintora-cli lsp  -*- lexical-binding: t -*-

;; As a user meets it: the sheet opened, its diagnostics read through
;; Flymake, a pair fixed by typing, a colour hovered (eldoc's hover
;; function), a code action chosen and its edit applied. Run by editor.sh as
;;   emacs --batch -l eglot.el sheet.css
;; with TINTORA_CLI and TINTORA_REFERENCES (the browser's pairs) set. Every
;; wait has a deadline; the first failure ends Emacs with status 1.

(require 'eglot)
(require 'json)
(require 'cl-lib)

(defvar tintora-deadline
  (/ (string-to-number (or (getenv "TINTORA_WAIT_MS") "15000")) 1000.0))

(defun tintora-fail (format-string &rest arguments)
  (message "FAIL: %s" (apply #'format format-string arguments))
  (dolist (diagnostic (flymake-diagnostics))
    (message "  diagnostic %d: %s" (line-number-at-pos (flymake-diagnostic-beg diagnostic))
             (flymake-diagnostic-text diagnostic)))
  (message "%s" (buffer-string))
  (kill-emacs 1))

(defun tintora-wait (what condition)
  "Wait for CONDITION, running timers and reading the server, or fail."
  (let ((end (+ (float-time) tintora-deadline)))
    (while (not (funcall condition))
      (when (> (float-time) end)
        (tintora-fail "no %s within %s s" what tintora-deadline))
      (accept-process-output nil 0.02)
      ;; Batch Emacs is never idle: the idle timers that send changes to the
      ;; server run as they would while a user pauses.
      (dolist (timer timer-idle-list)
        (timer-event-handler timer)))))

(defun tintora-reference (fixture selector)
  "The browser's pair for SELECTOR of FIXTURE, in the base mode."
  (let* ((json-object-type 'alist) (json-array-type 'list) (json-key-type 'symbol)
         (pairs (alist-get 'pairs (json-read-file (getenv "TINTORA_REFERENCES")))))
    (or (cl-find-if (lambda (pair)
                      (and (equal (alist-get 'fixture pair) fixture)
                           (equal (alist-get 'selector pair) selector)
                           (equal (alist-get 'mode pair) "base")))
                    pairs)
        (tintora-fail "no reference for %s in %s" selector fixture))))

(defun tintora-ratio-text (ratio)
  "RATIO as people read it, cut to two decimals: never 4.50 for 4.498."
  (let ((hundredths (floor (* ratio 100))))
    (format "%d.%02d:1" (/ hundredths 100) (% hundredths 100))))

(defun tintora-line (line)
  (save-excursion
    (goto-char (point-min))
    (forward-line (1- line))
    (buffer-substring-no-properties (line-beginning-position) (line-end-position))))

(defun tintora-goto (line text)
  (goto-char (point-min))
  (forward-line (1- line))
  (search-forward text (line-end-position))
  (goto-char (match-beginning 0)))

(defun tintora-on-line (line)
  (cl-find-if (lambda (diagnostic)
                (= (line-number-at-pos (flymake-diagnostic-beg diagnostic)) line))
              (flymake-diagnostics)))

(defun tintora-run ()
  (let* ((grey (tintora-reference "page-white.css" ".text-light"))
         (faint (tintora-reference "both-set.css" ".muted-note"))
         ;; The lightest grey that passes on white: #777777 fails there.
         (passing (alist-get 'fore (tintora-reference "page-white.css" ".text"))))
    (setq eglot-server-programs `((css-mode . (,(getenv "TINTORA_CLI") "lsp"))))
    (find-file (pop command-line-args-left))
    (apply #'eglot (eglot--guess-contact))
    (tintora-wait "diagnostics after opening"
                  (lambda () (= (length (flymake-diagnostics)) 2)))
    (dolist (case `((6 . ,grey) (7 . ,faint)))
      (let* ((pair (cdr case))
             (diagnostic (tintora-on-line (car case)))
             (said (format "%s on %s: %s, needs AA" (alist-get 'fore pair) (alist-get 'back pair)
                           (tintora-ratio-text (alist-get 'ratio pair)))))
        (unless (and diagnostic (string-search said (flymake-diagnostic-text diagnostic)))
          (tintora-fail "line %d should say \"%s\"" (car case) said))
        (unless (eq (flymake-diagnostic-type diagnostic) 'eglot-error)
          (tintora-fail "line %d is no error but %s" (car case)
                        (flymake-diagnostic-type diagnostic)))))

    ;; Hover on the grey, through the function eldoc shows it with.
    (tintora-goto 6 (alist-get 'fore grey))
    (let (shown)
      (eglot-hover-eldoc-function (lambda (info &rest _) (setq shown (or info ""))))
      (tintora-wait "hover" (lambda () shown))
      (message "hover: %s" (replace-regexp-in-string "\n" " | " shown))
      (unless (and (string-search (alist-get 'fore grey) shown)
                   (string-search (tintora-ratio-text (alist-get 'ratio grey)) shown))
        (tintora-fail "the hover shows \"%s\", not %s and its ratio" shown
                      (alist-get 'fore grey))))

    ;; Typed: the grey made one step darker; its diagnostic clears, the other stays.
    (tintora-goto 6 (alist-get 'fore grey))
    (delete-char 7)
    (insert passing)
    (tintora-wait "diagnostics after the edit"
                  (lambda () (and (= (length (flymake-diagnostics)) 1) (tintora-on-line 7))))

    ;; The code action on the custom property's pair edits where its colour is written.
    (tintora-goto 7 "color")
    (let (offered
          (fixed (format ":root { /* é ✓ 🎨 */ --faint: %s; }" passing))
          (last-nonmenu-event ?\r))
      (cl-letf (((symbol-function 'completing-read)
                 (lambda (_prompt items &rest _)
                   (setq offered (mapcar #'car items))
                   "Make readable (AA)")))
        (eglot-code-actions (point) nil nil t))
      (unless (and (member "Make readable (AA)" offered) (member "Make readable (AAA)" offered))
        (tintora-fail "the actions offered are %S" offered))
      (message "actions: %s" (string-join offered ", "))
      (tintora-wait (format "the edit \"%s\"" fixed)
                    (lambda () (equal (tintora-line 4) fixed))))
    (tintora-wait "diagnostics cleared" (lambda () (null (flymake-diagnostics))))
    (message "ok: Emacs %s, eglot: diagnostics, an edit clearing one, hover, and a code action clearing the other"
             emacs-version)
    (eglot-shutdown (eglot-current-server))
    (kill-emacs 0)))

(condition-case failure
    (tintora-run)
  (error (tintora-fail "%s" (error-message-string failure))))

;;; eglot.el ends here
