// lsp: a language server for stylesheets, design tokens and rules files, on
// standard input and output.

#include "Commands.h"
#include "HelpFormatter.h"

#include "lsp/Server.h"

#include <unistd.h>

namespace {

// How the editors people use start the server, as the README shows it.
constexpr const char *editorSetUp =
    "On a failing pair, code actions make it readable at AA or AAA where its\n"
    "fore colour is written, or use the palette's nearest colour that passes.\n"
    "\n"
    "Started in an editor, for CSS, SCSS and JSON (rules files too, where the\n"
    "editor takes them):\n"
    "  Neovim 0.8+, init.lua:\n"
    "    vim.api.nvim_create_autocmd('FileType', {\n"
    "      pattern = { 'css', 'scss', 'json' },\n"
    "      callback = function()\n"
    "        vim.lsp.start({ name = 'tintora', cmd = { 'tintora-cli', 'lsp' } })\n"
    "      end,\n"
    "    })\n"
    "    (Neovim 0.7: vim.lsp.buf_attach_client(0, vim.lsp.start_client({ ... })))\n"
    "  Helix, languages.toml:\n"
    "    [language-server.tintora]\n"
    "    command = \"tintora-cli\"\n"
    "    args = [\"lsp\"]\n"
    "    [[language]]\n"
    "    name = \"css\"\n"
    "    language-servers = [\"vscode-css-language-server\", \"tintora\"]\n"
    "  Kate, Settings, LSP Client, User Server Settings:\n"
    "    {\"servers\": {\"tintora\": {\"command\": [\"tintora-cli\", \"lsp\"],\n"
    "                             \"highlightingModeRegex\": \"^(CSS|SCSS|JSON)$\"}}}\n"
    "  VS Code, with the extension Generic LSP Client (v2), settings.json:\n"
    "    \"glspc.server.command\": \"tintora-cli\",\n"
    "    \"glspc.server.commandArguments\": [\"lsp\"],\n"
    "    \"glspc.server.languageId\": [\"css\", \"scss\", \"json\"]\n"
    "  Emacs (eglot), init.el, then M-x eglot:\n"
    "    (with-eval-after-load 'eglot\n"
    "      (add-to-list 'eglot-server-programs\n"
    "                   '((css-mode scss-mode js-json-mode) \"tintora-cli\" \"lsp\")))\n";

} // namespace

void DeclareLsp(CLI::App &cli, Settings &settings)
{
    CLI::App *command = cli.add_subcommand(
        "lsp", "a language server for editors\n"
               "Speaks the Language Server Protocol on standard input and output: colour\n"
               "swatches, every failing pair of a stylesheet, every failing rule of a rules\n"
               "file and of the token files it names as diagnostics, and each pair's\n"
               "contrast on hover. A rules file names its palette on its first line\n"
               "(# palette: tokens.json), or the editor's settings name one (\"palette\").\n"
               "Exit status 0 after shutdown and exit, else 1.\n");
    command->description(command->get_description() + editorSetUp);
    // Editors' clients add --stdio, which is the only way there is.
    command->add_flag("--stdio", settings.stdio)->group(Shown::usage);
}

int LspCommand(const Settings &)
{
    // Standard output carries the protocol alone: anything else written
    // there would go to standard error.
    const int protocol = ::dup(STDOUT_FILENO);
    if (protocol < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        throw Failure{"lsp: standard output cannot be used"};
    }
    return Lsp::Serve(STDIN_FILENO, protocol);
}
