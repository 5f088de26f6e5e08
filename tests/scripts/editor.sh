#!/bin/sh
# editor.sh neovim|emacs TINTORA-CLI: a real editor's LSP client on
# tintora-cli lsp, driven by the editor's own script in tests/cli/editors on a
# copy of its sheet, in a scratch folder that is the test's home: what the
# editor keeps (logs, state, packages) never reaches the user's, and two tests
# run side by side share nothing. The editor's script has a deadline on every
# wait; timeout ends an editor that hangs all the same.
set -u
editor=$1
cli=$2
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../cli/editors"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -m 700 "$work/home" "$work/runtime" "$work/project"
HOME="$work/home"
XDG_RUNTIME_DIR="$work/runtime"
XDG_CONFIG_HOME="$work/home/.config"
XDG_CACHE_HOME="$work/home/.cache"
XDG_DATA_HOME="$work/home/.local/share"
XDG_STATE_HOME="$work/home/.local/state"
TINTORA_CLI=$cli
TINTORA_REFERENCES="$here/../palette/discovery/browser.json"
export HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME \
    TINTORA_CLI TINTORA_REFERENCES
cp "$scripts/sheet.css" "$scripts/card.scss" "$scripts/_colours.scss" "$work/project/"
cd "$work/project" || exit 1

case $editor in
neovim)
    command -v nvim >/dev/null || { echo "FAIL: no nvim (scripts/install-deps.sh installs neovim)"; exit 1; }
    # No terminal: Neovim's messages and the script's go to the log.
    timeout -k 5 90 nvim --headless --clean -n -i NONE "+luafile $scripts/nvim.lua" sheet.css \
        </dev/null >"$work/editor.log" 2>&1
    ;;
emacs)
    command -v emacs >/dev/null || { echo "FAIL: no emacs (scripts/install-deps.sh installs emacs-nox and elpa-eglot)"; exit 1; }
    timeout -k 5 90 emacs --batch -l "$scripts/eglot.el" sheet.css \
        </dev/null >"$work/editor.log" 2>&1
    ;;
*)
    echo "FAIL: no editor $editor"
    exit 1
    ;;
esac
status=$?
cat "$work/editor.log"
if [ "$status" -ne 0 ]; then
    [ "$status" -eq 124 ] && echo "FAIL: $editor still ran after 90 s"
    for log in "$XDG_CACHE_HOME/nvim/lsp.log" "$XDG_STATE_HOME/nvim/lsp.log"; do
        [ -s "$log" ] && sed 's/^/  lsp.log: /' "$log" | tail -n 40
    done
    exit 1
fi
grep -q '^ok: ' "$work/editor.log" || { echo "FAIL: $editor ended without its verdict"; exit 1; }
