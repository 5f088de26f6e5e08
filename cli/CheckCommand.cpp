// check FILE --pairs RULES: whether every rule of a rules file holds.

#include "Commands.h"
#include "HelpFormatter.h"
#include "Inputs.h"
#include "Output.h"

#include "Text.h"

#include <algorithm>
#include <cstdlib>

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
                 "nearest fore colour that passes on every page it is judged on; 2 where a\n"
                 "line cannot be checked, each said, the other rules checked all the same.\n");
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
                               "--format sarif\tSARIF 2.1.0, as code scanning reads it: a result\n"
                               "for each failing rule and each line not checked\n"
                               "--format json\tone JSON object (--json says the same)"))
        ->type_name("text|json|github|junit|sarif")
        ->group(Shown::both);
    DeclareCommon(*command, settings, Shown::nowhere, Shown::nowhere);
    // "check FILE RULES": the rules file given as a word, which is said plainly.
    command->callback([command, &settings] {
        const std::vector<std::string> extras = command->remaining();
        if (settings.pairs.empty() && !settings.file.empty() && !extras.empty() &&
            extras.front().rfind('-', 0) != 0) {
            throw Failure{"check: unexpected argument '" + Printable(extras.front(), 80) +
                          "': a rules file is named with --pairs (tintora-cli check " +
                          Printable(settings.file, 80) + " --pairs " +
                          Printable(extras.front(), 80) + ")"};
        }
    });
}

int CheckCommand(const Settings &settings)
{
    if (settings.pairs.empty()) {
        throw Failure{"check: --pairs RULES is needed"};
    }
    const std::string format = !settings.format.empty() ? settings.format
                               : settings.json          ? "json"
                                                        : "text";
    if (format != "text" && format != "json" && format != "github" && format != "junit" &&
        format != "sarif") {
        throw Failure{"--format '" + format + "': text, json, github, junit or sarif"};
    }
    const std::optional<Rgb> page = PageArgument(settings);
    const Palette palette = ReadPaletteArgument(settings.file, settings);
    const std::vector<const Palette *> modes = ModesChosen(palette, settings);

    // Every rule that can be checked is, whatever lines cannot: CI shows all
    // of a run's problems at once.
    const Rules rules = ReadRulesArgument(settings.pairs);
    CheckReport report{CheckRules(modes, rules.rules, page, settings.gamut, settings.precision),
                       settings.pairs, !palette.modes.empty(), rules.errors};
    report.errors.insert(report.errors.end(), report.check.errors.begin(),
                         report.check.errors.end());
    const auto line = [](const RuleProblem &problem) {
        return std::atol(FileAndLine(problem.where).second.c_str());
    };
    std::stable_sort(report.errors.begin(), report.errors.end(),
                     [&](const RuleProblem &a, const RuleProblem &b) { return line(a) < line(b); });
    if (format == "json") {
        WriteCheckJson(report);
    } else if (format == "github") {
        WriteCheckGithub(report);
        WriteCheckSummary(report);
    } else if (format == "junit") {
        WriteCheckJunit(report);
    } else if (format == "sarif") {
        WriteCheckSarif(report);
    } else {
        WriteCheckText(report);
    }
    WriteCheckErrors(report);
    return !report.errors.empty() ? 2 : report.check.failing ? 1 : 0;
}
