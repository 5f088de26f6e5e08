// lsp: a language server for stylesheets, design tokens and rules files, on
// standard input and output.

#include "Commands.h"
#include "HelpFormatter.h"

#include "lsp/Server.h"

#include <unistd.h>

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
