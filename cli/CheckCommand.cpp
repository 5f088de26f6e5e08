// check FILE --pairs RULES: whether every rule of a rules file holds.

#include "Commands.h"
#include "HelpFormatter.h"
#include "Inputs.h"
#include "Output.h"

#include "Text.h"

void DeclareCheck(CLI::App &cli, Settings &settings)
{
    CLI::App *command = cli.add_subcommand(
        "check", "whether every rule of a rules file holds\n"
                 "Checks each rule of RULES against the colours of FILE (a palette, as for\n"
                 "palette), in each of its modes (or those --mode names). A rule is a line\n"
                 "\"FORE on BACK: LEVEL\" or \"FORE on BACK over PAGE: LEVEL\"; FORE, BACK and\n"
                 "PAGE are names from FILE or CSS colours; a # followed by a space, or alone,\n"
                 "starts a comment. A translucent BACK lies on the rule's PAGE, else on\n"
                 "--page, else on white and on black, the lower ratio holding. Exit status 0\n"
                 "when every rule holds; else 1, with each failing pair, its ratio and the\n"
                 "nearest fore colour that passes on every page it is judged on.\n");
    command->add_option("FILE", settings.file);
    Valued(command->add_option("--pairs", settings.pairs))
        ->type_name("RULES")
        ->group(Shown::needed);
    Valued(command->add_option("--mode", settings.modes))
        ->type_name("NAME")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->group(Shown::usage);
    Valued(command->add_option("--page", settings.page))->type_name("COLOUR")->group(Shown::usage);
    Valued(command->add_option("--format", settings.format,
                               "--format github\teach failing rule as a GitHub Actions error "
                               "annotation\n"
                               "on its line of RULES\n"
                               "--format junit\tJUnit XML: a test case for each rule in each mode\n"
                               "--format json\tone JSON object (--json says the same)"))
        ->type_name("text|json|github|junit")
        ->group(Shown::both);
    DeclareCommon(*command, settings, Shown::nowhere, Shown::nowhere);
}

int CheckCommand(const Settings &settings)
{
    if (settings.pairs.empty()) {
        throw Failure{"check: --pairs RULES is needed"};
    }
    const std::string format = !settings.format.empty() ? settings.format
                               : settings.json          ? "json"
                                                        : "text";
    if (format != "text" && format != "json" && format != "github" && format != "junit") {
        throw Failure{"--format '" + format + "': text, json, github or junit"};
    }
    const std::optional<Rgb> page = PageArgument(settings);
    const Palette palette = ReadPaletteArgument(settings.file, settings);
    const std::vector<const Palette *> modes = ModesChosen(palette, settings);

    // Every rule up to a line that is none; that line is said after them.
    const Rules rules = ReadRulesArgument(settings.pairs);
    CheckReport report{CheckRules(modes, rules.rules, page, settings.gamut, settings.precision),
                       settings.pairs, !palette.modes.empty()};
    if (!report.check.error.empty()) {
        throw Failure{report.check.error};
    }
    if (!rules.error.empty()) {
        throw Failure{Printable(rules.error)};
    }
    if (format == "json") {
        WriteCheckJson(report);
    } else if (format == "github") {
        WriteCheckGithub(report);
        WriteCheckSummary(report);
    } else if (format == "junit") {
        WriteCheckJunit(report);
    } else {
        WriteCheckText(report);
    }
    return report.check.failing ? 1 : 0;
}
