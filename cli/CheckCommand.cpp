// check FILE: whether every pair a stylesheet's rules put together holds;
// check FILE --pairs RULES: whether every rule of a rules file holds.

#include "Commands.h"
#include "HelpFormatter.h"
#include "Inputs.h"
#include "Output.h"

#include "PaletteFile.h"
#include "Text.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

namespace {

// What would make each failing pair pass, from the palette of the same file
// in the pair's mode (its base where the palette has no such mode), each
// worked out once: a sheet's pairs share their colours.
class PairSuggestions {
public:
    explicit PairSuggestions(const Settings &settings) : settings_(settings) {}

    // steps are the pair's fore colour's.
    // Its place in store.
    std::uint32_t For(const DiscoveredResult &result, LightnessSteps &steps,
                      std::deque<Suggestions> &store)
    {
        const Palette &palette = Mode(result.pair.mode);
        const CssColour &fore = result.pair.fore;
        const CssColour &back = result.pair.back;
        const auto key =
            std::make_tuple(&palette, fore.srgb[0], fore.srgb[1], fore.srgb[2], fore.alpha,
                            back.srgb[0], back.srgb[1], back.srgb[2], back.alpha,
                            HexText(ColourOf(result.pair.page)), result.needed);
        auto at = known_.find(key);
        if (at == known_.end()) {
            auto measured = suggesters_.find(&palette);
            if (measured == suggesters_.end()) {
                measured =
                    suggesters_.emplace(&palette, Suggester(palette, settings_.precision)).first;
            }
            store.push_back(
                measured->second.Suggest(fore, back, result.pair.page, result.needed, steps));
            at = known_.emplace(key, static_cast<std::uint32_t>(store.size() - 1)).first;
        }
        return at->second;
    }

private:
    const Palette &Mode(const std::string &name)
    {
        if (!palette_) {
            // Read quietly: what it skips, discovery has said or will not need.
            OpenedPalette opened = ReadPaletteFile(settings_.file, settings_.file, settings_.gamut);
            palette_ = opened.why.empty() && opened.palette.error.empty()
                           ? std::move(opened.palette)
                           : Palette{};
        }
        for (const Palette &mode : palette_->modes) {
            if (!name.empty() && mode.mode == name) {
                return mode;
            }
        }
        return *palette_;
    }

    const Settings &settings_;
    std::optional<Palette> palette_;
    // Each mode's colours measured once.
    std::map<const Palette *, Suggester> suggesters_;
    std::map<std::tuple<const Palette *, double, double, double, double, double, double, double,
                        double, std::string, double>,
             std::uint32_t>
        known_;
};

// The pairs FILE's rules put together in the modes chosen, each judged at
// its level, raised one where --level AAA asks.
DiscoveryReport DiscoverArgument(const Settings &settings, bool raised,
                                 std::vector<RuleProblem> &errors)
{
    OpenedDiscovery opened =
        DiscoverPairsInFile(settings.file, settings.file, settings.gamut, Opening::AsNamed);
    if (!opened.why.empty()) {
        throw Failure{Printable(opened.why)};
    }
    // An import not read leaves its pairs unchecked: the status is 2, the
    // rest checked all the same. A cycle's, or a late one's, a browser
    // passes over too: said, no more.
    for (const PairDiscovery::SkippedImport &skipped : opened.discovery.skipped) {
        RuleProblem problem{skipped.where, skipped.name + " " + skipped.why};
        if (skipped.unreadable) {
            errors.push_back(std::move(problem));
        } else {
            std::fprintf(stderr, "tintora-cli: %s\n", Printable(problem.Text()).c_str());
        }
    }
    DiscoveryReport report;
    report.discovery = std::move(opened.discovery);
    const Discovery &discovery = report.discovery;
    for (const std::string &mode : discovery.modes) {
        report.modeNames.push_back(mode.empty() ? "base" : mode);
    }
    if (report.modeNames.empty()) {
        report.modeNames.emplace_back("base");
    }
    const std::vector<std::size_t> chosen = ModesNamed(report.modeNames, settings);
    report.file = settings.file;
    report.modes = chosen.size();
    report.verbose = settings.verbose;
    report.raised = raised;
    report.precision = settings.precision;
    // Each failing pair's fore colour and place, worked out after.
    std::vector<std::pair<std::uint32_t, std::size_t>> failing;
    for (const std::size_t m : chosen) {
        for (std::size_t i = 0; i < discovery.pairs.size(); ++i) {
            if (discovery.pairs[i].mode != m) {
                continue;
            }
            report.pairs.push_back(static_cast<std::uint32_t>(i));
            report.suggestedBy.push_back(DiscoveryReport::holds);
            const DiscoveredResult result = report.At(report.pairs.size() - 1);
            if (!result.holds) {
                const Rgb &fore = result.pair.fore.colour;
                failing.emplace_back(
                    static_cast<std::uint32_t>(fore.Red << 16 | fore.Green << 8 | fore.Blue),
                    report.pairs.size() - 1);
                ++report.failing;
            }
        }
        for (const FoundUnknowable &unknown : discovery.unknown) {
            if (unknown.mode == m) {
                report.unknown.push_back(discovery.Unknown(unknown));
            }
        }
    }
    // A fore colour at a time: its search's colours are mapped once for all
    // its backs, and only one colour's held at once.
    std::stable_sort(failing.begin(), failing.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    PairSuggestions suggestions(settings);
    std::optional<LightnessSteps> steps;
    for (const auto &[fore, at] : failing) {
        const DiscoveredResult result = report.At(at);
        if (!steps || !(steps->colour() == result.pair.fore.colour)) {
            steps.emplace(result.pair.fore.colour);
        }
        report.suggestedBy[at] = suggestions.For(result, *steps, report.suggestions);
    }
    if (discovery.pairs.empty() && discovery.unknown.empty()) {
        // What was not imported may be why: said before the failure.
        for (const RuleProblem &error : errors) {
            std::fprintf(stderr, "tintora-cli: %s\n", Printable(error.Text()).c_str());
        }
        throw Failure{Printable(settings.file) + ": its rules put no pair of colours together" +
                      (settings.pairs.empty() ? " (a rules file is named with --pairs)" : "")};
    }
    return report;
}

} // namespace

DiscoveredResult DiscoveryReport::At(std::size_t i) const
{
    const FoundPair &found = discovery.pairs[pairs[i]];
    DiscoveredResult result =
        Judged(discovery.Pair(found), modeNames[found.mode], raised, precision);
    if (suggestedBy[i] != holds) {
        result.suggestions = suggestions[suggestedBy[i]];
    }
    return result;
}

DiscoveredResult Judged(const DiscoveredPair &pair, const std::string &mode, bool raised,
                        Precision precision)
{
    DiscoveredResult result;
    result.pair = pair;
    result.mode = mode;
    const bool text = pair.kind == DiscoveredPair::Text;
    // One level up: AA's 4.5:1 becomes AAA's 7:1, and 3:1 becomes 4.5:1.
    result.needed = !raised ? pair.level : pair.level >= 4.5 ? 7.0 : 4.5;
    result.level = text && !pair.large ? (raised ? "AAA" : "AA")
                   : text              ? (raised ? "AAA-large" : "AA-large")
                   : raised            ? "4.5"
                                       : "non-text";
    // As check measures every pair: --8bit rounds the blend.
    result.pair.ratio = ContrastOfPair(pair.fore, pair.back, pair.page, precision).ratio;
    if (pair.state == ":disabled") {
        // WCAG sets no contrast for an inactive control: shown, never failing.
        result.needed = 1;
        result.level = "none (inactive control)";
    }
    result.holds = result.pair.ratio >= result.needed;
    return result;
}

void DeclareCheck(CLI::App &cli, Settings &settings)
{
    CLI::App *command = cli.add_subcommand(
        "check", "whether every pair of a stylesheet or rules file holds\n"
                 "Without --pairs, or with --discover beside it, checks the pairs FILE's\n"
                 "style rules put together: each element's color on its background, and\n"
                 "its border and outline on what they sit on, in each state (:hover,\n"
                 ":focus, :focus-visible, :active, :disabled) and each of its modes (or\n"
                 "those --mode names). Text needs AA (4.5:1); large text, borders and\n"
                 "outlines 3:1; --level AAA raises every pair one level (to 7:1 and\n"
                 "4.5:1). What the sheet alone cannot tell (a colour left to the markup)\n"
                 "is counted; --verbose lists it, and the pairs that hold.\n"
                 "With --pairs, checks each rule of RULES against the colours of FILE (a\n"
                 "palette, as for palette), in each of its modes (or those --mode names). A\n"
                 "rule is a line \"FORE on BACK: LEVEL\" or \"FORE on BACK over PAGE:\n"
                 "LEVEL\"; FORE, BACK and PAGE are names from FILE or CSS colours; a #\n"
                 "followed by a space, or alone, starts a comment. A translucent BACK lies\n"
                 "on the rule's PAGE, else on --page (a CSS colour or a name from FILE),\n"
                 "else on white and on black, the lower ratio holding. Exit status 0\n"
                 "when every pair and rule holds; else 1, with each failing pair or rule,\n"
                 "its ratio, the palette's colours that pass in its place and the nearest\n"
                 "fore colour that passes on every page it is judged on; 2 where FILE\n"
                 "cannot be read or a line cannot be\n"
                 "checked, each said, the other rules checked all the same.\n");
    command->add_option("FILE", settings.file);
    Valued(command->add_option("--pairs", settings.pairs))->type_name("RULES")->group(Shown::usage);
    command->add_flag("--discover", settings.discover)->group(Shown::usage);
    Valued(command->add_option("--level", settings.level))
        ->type_name("AA|AAA")
        ->group(Shown::usage);
    ModesOption(command, settings.modes)->group(Shown::usage);
    Valued(command->add_option("--page", settings.page))->type_name("COLOUR")->group(Shown::usage);
    Valued(command->add_option("--format", settings.format,
                               "--format github\teach failing pair or rule as a GitHub Actions "
                               "error\n"
                               "annotation on its declaration's line or its line of RULES\n"
                               "--format junit\tJUnit XML: a test case for each pair or rule in "
                               "each mode\n"
                               "--format sarif\tSARIF 2.1.0, as code scanning reads it: a result\n"
                               "for each failing pair or rule and each line not checked\n"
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
    const bool discover = settings.pairs.empty() || settings.discover;
    const std::string format = !settings.format.empty() ? settings.format
                               : settings.json          ? "json"
                                                        : "text";
    if (format != "text" && format != "json" && format != "github" && format != "junit" &&
        format != "sarif") {
        throw Failure{"--format '" + format + "': text, json, github, junit or sarif"};
    }
    const std::string level = AsciiLower(settings.level);
    if (!settings.level.empty() && level != "aa" && level != "aaa") {
        throw Failure{"--level '" + Printable(settings.level, 80) + "': AA or AAA"};
    }
    if (!settings.level.empty() && !discover) {
        throw Failure{"check: --level is for the pairs of FILE's rules (--discover); a rules "
                      "file names its own levels"};
    }
    if (!settings.page.empty() && settings.pairs.empty()) {
        throw Failure{"check: --page is for a rules file; a stylesheet's pairs lie on the "
                      "page its own rules give"};
    }

    CheckReport report;
    report.rulesFile = settings.pairs;
    if (!settings.pairs.empty()) {
        const Palette palette = ReadPaletteArgument(settings.file, settings);
        const std::vector<const Palette *> modes = ModesChosen(palette, settings);
        // --page names a colour of each mode's, or a CSS colour: said once, not at every rule.
        for (const Palette *mode : modes) {
            PageInMode(*mode, settings);
        }
        // Every rule that can be checked is, whatever lines cannot: CI shows
        // all of a run's problems at once.
        const Rules rules = ReadRulesArgument(settings.pairs);
        report.check =
            CheckRules(modes, rules.rules, settings.page, settings.gamut, settings.precision);
        report.named = !palette.modes.empty();
        report.errors = rules.errors;
        report.errors.insert(report.errors.end(), report.check.errors.begin(),
                             report.check.errors.end());
        const auto line = [](const RuleProblem &problem) {
            return std::atol(FileAndLine(problem.where).second.c_str());
        };
        std::stable_sort(
            report.errors.begin(), report.errors.end(),
            [&](const RuleProblem &a, const RuleProblem &b) { return line(a) < line(b); });
    }
    if (discover) {
        report.discovered = DiscoverArgument(settings, level == "aaa", report.errors);
    }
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
    if (report.discovered) {
        WriteUnknowable(*report.discovered);
    }
    WriteCheckErrors(report);
    const bool failing =
        report.check.failing > 0 || (report.discovered && report.discovered->failing > 0);
    return !report.errors.empty() ? 2 : failing ? 1 : 0;
}
