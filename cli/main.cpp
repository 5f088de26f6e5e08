// tintora-cli: the window's colour maths for scripts and build pipelines.
// Results on standard output; every error on standard error, naming the
// argument or file:line, with exit status 2; status 1 for a clear no (a pair
// that fails what it must meet, a colour out of reach, a failing rule).
//
// This file only wires the commands: each declares its words and options
// (Commands.h), the parser fills one Settings value, and the command chosen
// runs with it.

#include "Commands.h"
#include "HelpFormatter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace {

// What no command declared, said as the first of them: an unknown option or
// an unexpected word.
void RefuseExtras(const CLI::App &command)
{
    for (const std::string &extra : command.remaining()) {
        if (extra.rfind("--", 0) == 0 && extra.size() > 2) {
            throw Failure{command.get_name() + ": unknown option " +
                          extra.substr(0, extra.find('='))};
        }
    }
    for (const CLI::Option *option : command.get_options()) {
        // Valued options take none or one, so that one given none is told here.
        const bool valued = !option->get_positional() && option->get_type_size_max() > 0 &&
                            option->get_expected_min() == 0;
        if (valued && option->count() > 0 &&
            (option->results().empty() || option->results().back().empty())) {
            throw Failure{command.get_name() + ": " + option->get_name() + " needs a value"};
        }
    }
}

void RefuseMissingOrUnexpected(const CLI::App &command)
{
    for (const CLI::Option *option : command.get_options()) {
        if (option->get_positional() && !option->nonpositional() && option->count() == 0) {
            throw Failure{command.get_name() + ": missing argument (" + command.get_name() +
                          " --help tells which)"};
        }
    }
    if (!command.remaining().empty()) {
        throw Failure{command.get_name() + ": unexpected argument '" + command.remaining().front() +
                      "'"};
    }
}

// A result that never reached its reader is no result: a full disk, a
// closed pipe. The status, else 2 where standard output failed.
int Written(int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tintora-cli: standard output: %s\n", std::strerror(errno));
        return 2;
    }
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    Settings settings;
    CLI::App cli("Contrast of text and background colours, for scripts and build pipelines.\n",
                 "tintora-cli");
    const auto help = std::make_shared<HelpFormatter>();
    cli.formatter(help);
    cli.footer("Every command takes --gamut clip and --8bit (contrast --help tells what they do).\n"
               "tintora-cli COMMAND --help tells more. Exit status: 0 yes, 1 no, 2 an error.\n");
    cli.allow_extras();
    cli.set_version_flag("--version", "tintora-cli " TINTORA_VERSION);
    // Only the command asked for is declared, as declaring costs start-up
    // time; all of them where the help of them all may be wanted.
    struct Command {
        const char *name;
        void (*declare)(CLI::App &, Settings &);
        int (*run)(const Settings &);
    };
    const Command commands[] = {{"contrast", DeclareContrast, ContrastCommand},
                                {"readable", DeclareReadable, ReadableCommand},
                                {"palette", DeclarePalette, PaletteCommand},
                                {"check", DeclareCheck, CheckCommand},
                                {"lsp", DeclareLsp, LspCommand}};
    const Command *asked = nullptr;
    for (const Command &command : commands) {
        if (argc > 1 && std::strcmp(argv[1], command.name) == 0) {
            asked = &command;
        }
    }
    for (const Command &command : commands) {
        if (!asked || asked == &command) {
            command.declare(cli, settings);
        }
    }
    for (CLI::App *command : cli.get_subcommands({})) {
        command->allow_extras();
    }

    if (argc < 2) {
        std::fputs(cli.help().c_str(), stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "help") == 0) {
        std::fputs(cli.help().c_str(), stdout);
        return Written(0);
    }
    int status = 2;
    try {
        try {
            cli.parse(argc, argv);
        } catch (const CLI::CallForHelp &) {
            const std::vector<CLI::App *> chosen = cli.get_subcommands();
            std::fputs((chosen.empty() ? cli.help() : chosen.front()->help()).c_str(), stdout);
            return Written(0);
        } catch (const CLI::CallForVersion &version) {
            std::puts(version.what());
            return Written(0);
        }
        const std::vector<CLI::App *> chosen = cli.get_subcommands();
        if (!asked || chosen.empty()) {
            std::fprintf(stderr, "tintora-cli: unknown command '%s'\n%s", argv[1],
                         help->make_usage(&cli, "").c_str());
            return 2;
        }
        const CLI::App &command = *chosen.front();
        RefuseExtras(command);
        RefuseMissingOrUnexpected(command);
        status = asked->run(settings);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "tintora-cli: %s\n", failure.why.c_str());
    } catch (const CLI::ParseError &error) {
        std::fprintf(stderr, "tintora-cli: %s\n", error.what());
    } catch (const std::bad_alloc &) {
        std::fputs("tintora-cli: it needs more memory than there is\n", stderr);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "tintora-cli: %s\n", error.what());
    }
    return Written(status);
}
