#pragma once

// The commands' results, and their forms on standard output: a file a form
// (TextOutput, JsonOutput, TableOutput for CSV and Markdown, GithubOutput,
// JunitOutput). The commands work results out; these only write them.

#include "Check.h"
#include "Composite.h"
#include "CssColour.h"
#include "Discovery.h"
#include "PaletteGrid.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// contrast: a pair as drawn.
struct ContrastResult {
    CssColour fore, back;
    PairContrast pair;
    GamutMapping gamut = GamutMapping::Css;
};

// readable: the colour that reaches the target, or none.
struct ReadableResult {
    std::string move; // "fore" or "back"
    CssColour fore, back;
    std::optional<Rgb> page;
    double target = 0;
    bool alreadyMet = false;
    std::optional<CssColour> colour; // the moved side, where it reaches the target
    double ratio = 0;
    std::string pageName; // "white", "black" or --page, where the back is translucent
};

// palette: a grid a mode; one with no name where the palette has no modes.
struct ModeGrid {
    std::optional<std::string> mode;
    PaletteGrid grid;
};

// palette --failing: only the pairs below a level, the others counted.
struct PairsShown {
    double below = 0;  // 0: every pair
    std::string level; // as written: "AA"
};

// check: a pair the sheet's rules put together, judged in its mode.
struct DiscoveredResult {
    DiscoveredPair pair;
    std::string mode;  // "base" for the sheet's base
    std::string level; // "AA", "AA-large", "AAA", "AAA-large", "non-text", "4.5"
    double needed = 4.5;
    bool holds = false;
    Suggestions suggestions; // where it fails: what would pass, as for a rule
};

// A pair the sheet's rules put together, judged in its mode as check judges
// it: at its level, raised one where raised (--level AAA), measured as
// precision says.
DiscoveredResult Judged(const DiscoveredPair &pair, const std::string &mode, bool raised,
                        Precision precision);

struct DiscoveryReport {
    std::string file;
    std::size_t modes = 0;
    std::size_t failing = 0;
    std::vector<Unknowable> unknown; // in the modes checked
    bool verbose = false;            // list the unknowable, not only count them

    // The results held compactly: a sheet makes tens of thousands, each
    // expanded by At only as it is written.
    static constexpr std::uint32_t holds = 0xFFFFFFFF; // no suggestions: the pair holds
    Discovery discovery;
    std::vector<std::string> modeNames; // discovery.modes' as written: "base" for ""
    bool raised = false;                // --level AAA
    Precision precision = Precision::Full;
    std::vector<std::uint32_t> pairs;       // discovery.pairs' places, each mode's pairs in turn
    std::vector<std::uint32_t> suggestedBy; // each pair's in suggestions, or holds
    std::deque<Suggestions> suggestions;    // each once, however many pairs it serves

    std::size_t size() const { return pairs.size(); }
    // The result of pairs[i], judged as Judged judges it, its suggestions filled in.
    DiscoveredResult At(std::size_t i) const;
};

// check: the results, and the rules file they came from.
struct CheckReport {
    CheckResult check;
    std::string rulesFile;
    bool named = false; // the palette has modes, so each result names its own
    // Every line that could not be checked, the rules file's and the palette's
    // alike, in the order of their lines; any makes the status 2.
    std::vector<RuleProblem> errors;
    // The pairs the file's rules put together, where asked.
    std::optional<DiscoveryReport> discovered;
};

// Text is given to flush as it grows, so that a million pairs never sit in
// memory whole.
void WriteContrastText(const ContrastResult &result);
void WriteReadableText(const ReadableResult &result);
void WriteGridsText(const std::vector<ModeGrid> &grids, const PairsShown &shown, std::string &out,
                    const Flush &flush);
void WriteCheckText(const CheckReport &report);
// "3 rules in 2 modes, 1 failing": the rules and modes checked.
void WriteCheckSummary(const CheckReport &report);

void WriteContrastJson(const ContrastResult &result);
void WriteReadableJson(const ReadableResult &result);
void WriteGridsJson(const std::vector<ModeGrid> &grids, const PairsShown &shown, std::string &out,
                    const Flush &flush);
void WriteCheckJson(const CheckReport &report);

void WriteGridsCsv(const std::vector<ModeGrid> &grids, const PairsShown &shown, std::string &out,
                   const Flush &flush);
void WriteGridsMarkdown(const std::vector<ModeGrid> &grids, const PairsShown &shown,
                        std::string &out, const Flush &flush);
// "30 pairs that meet AA left out".
std::string LeftOutText(std::size_t left, const PairsShown &shown);

// Each failing rule as a GitHub Actions error annotation on its line of the rules.
void WriteCheckGithub(const CheckReport &report);
// A test case for each rule in each mode.
void WriteCheckJunit(const CheckReport &report);
// SARIF 2.1.0 for code scanning: a result for each failing rule and each error.
void WriteCheckSarif(const CheckReport &report);

// Each error of the report on standard error, a line each.
void WriteCheckErrors(const CheckReport &report);

// "3 pairs cannot be told from the sheet alone; --verbose lists them", or
// each listed, on standard error.
void WriteUnknowable(const DiscoveryReport &report);
// "text", "border" or "outline".
std::string KindName(DiscoveredPair::Kind kind);
// ".btn:hover (text) in dark": the pair, its kind and its mode.
std::string DiscoveredText(const DiscoveredResult &result);
// "4.12:1, needs AA".
std::string DiscoveredVerdict(const DiscoveredResult &result);

// "rules.txt:3" as its file and its line.
std::pair<std::string, std::string> FileAndLine(const std::string &where);
// "text on page in .dark": the rule's pair, in its mode where the palette has modes.
std::string PairText(const RuleResult &result, bool named);
