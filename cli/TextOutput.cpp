// The results as text for people to read.

#include "Output.h"

#include "Contrast.h"
#include "Text.h"

#include <cctype>
#include <cstdio>
#include <optional>

void WriteContrastText(const ContrastResult &result)
{
    const PairContrast &pair = result.pair;
    const Levels levels = LevelsOf(pair.ratio);
    const auto word = [](bool pass) { return pass ? "pass" : "fail"; };
    std::printf("%s on %s: %s", ReadoutText(pair.fore).c_str(), ReadoutText(pair.back).c_str(),
                RatioText(pair.ratio).c_str());
    if (pair.page) {
        std::printf(" (on a %s page, the lower of white and black)",
                    ReadoutText(*pair.page).c_str());
    }
    // Said, so that no one takes the hex for the colour as written.
    if (result.fore.mapped || result.back.mapped) {
        std::printf(" (%s outside sRGB, %s into it)",
                    result.fore.mapped && result.back.mapped ? "both colours lie"
                    : result.fore.mapped                     ? "the fore colour lies"
                                                             : "the back colour lies",
                    result.gamut == GamutMapping::Clip ? "clipped" : "mapped");
    }
    std::printf("\nAA normal:  %s\nAA large:   %s\nAAA normal: %s\nAAA large:  %s\n"
                "non-text:   %s\n",
                word(levels.aaNormal), word(levels.aaLarge), word(levels.aaaNormal),
                word(levels.aaaLarge), word(levels.nonText));
}

void WriteReadableText(const ReadableResult &result)
{
    if (result.colour) {
        std::printf("%s %s\n", HexText(*result.colour).c_str(), RatioText(result.ratio).c_str());
        return;
    }
    // A translucent back is judged on the pages it may lie on.
    std::string pages;
    if (result.page && result.back.alpha < 1) {
        pages = " on a " + ReadoutText(*result.page) + " page";
    } else if (result.back.alpha < 1) {
        pages = " on a white page and on a black one";
    }
    std::printf("No %s colour reaches %s:1 against %s%s.\n", result.move.c_str(),
                ShortestNumber(result.target).c_str(),
                HexText(result.move == "fore" ? result.back : result.fore).c_str(), pages.c_str());
}

void WriteGridsText(const std::vector<ModeGrid> &grids, const PairsShown &shown, std::string &out,
                    const Flush &flush)
{
    for (std::size_t i = 0; i < grids.size(); ++i) {
        if (grids[i].mode) {
            out += std::string(i ? "\n" : "") + "Mode: " + Printable(*grids[i].mode) + "\n";
        }
        if (shown.below > 0) {
            const std::size_t left = WriteFailingTable(grids[i].grid, false, shown.below, out);
            out += LeftOutText(left, shown) + "\n";
        } else {
            WriteGridTable(grids[i].grid, false, out);
        }
        flush(out);
    }
}

std::string LeftOutText(std::size_t left, const PairsShown &shown)
{
    // A ratio as people write it: "4.5" is 4.5:1.
    std::string level = Printable(shown.level, 80);
    if (!level.empty() && std::isdigit(static_cast<unsigned char>(level.front())) &&
        level.find(':') == std::string::npos) {
        level += ":1";
    }
    return std::to_string(left) + (left == 1 ? " pair that meets " : " pairs that meet ") + level +
           " left out";
}

std::string KindName(DiscoveredPair::Kind kind)
{
    return kind == DiscoveredPair::Border    ? "border"
           : kind == DiscoveredPair::Outline ? "outline"
                                             : "text";
}

std::string DiscoveredText(const DiscoveredResult &result)
{
    const DiscoveredPair &pair = result.pair;
    return pair.selector + (pair.kind == DiscoveredPair::Text ? "" : " " + KindName(pair.kind)) +
           ": " + HexText(pair.fore) + " on " + HexText(pair.back) + " in " + result.mode;
}

std::string DiscoveredVerdict(const DiscoveredResult &result)
{
    const std::string verdict =
        RatioText(result.pair.ratio) + (result.holds ? ", meets " : ", needs ") + result.level;
    return result.holds ? verdict
                        : verdict + "; " + SuggestionText(result.suggestions, result.pair.back);
}

void WriteUnknowable(const DiscoveryReport &report)
{
    const std::size_t n = report.unknown.size();
    if (n == 0) {
        return;
    }
    if (!report.verbose) {
        std::fprintf(stderr, "%s: %zu %s cannot be told from the sheet alone; --verbose lists %s\n",
                     Printable(report.file).c_str(), n, n == 1 ? "pair" : "pairs",
                     n == 1 ? "it" : "them");
        return;
    }
    for (const Unknowable &unknown : report.unknown) {
        // Where the sheet names no line for it, the file alone.
        const std::string where =
            unknown.file + (unknown.line > 0 ? ":" + std::to_string(unknown.line) : "");
        std::fprintf(stderr, "%s: %s in %s cannot be told from the sheet alone: %s\n",
                     Printable(where).c_str(), Printable(unknown.selector, 200).c_str(),
                     Printable(unknown.mode.empty() ? "base" : unknown.mode, 80).c_str(),
                     Printable(unknown.why).c_str());
    }
}

void WriteCheckText(const CheckReport &report)
{
    if (report.discovered) {
        // Grouped by mode, each mode's failing pairs (and, with --verbose,
        // those that hold) under its name.
        const DiscoveryReport &discovered = *report.discovered;
        std::optional<std::string> mode;
        for (std::size_t i = 0; i < discovered.size(); ++i) {
            const DiscoveredResult result = discovered.At(i);
            if (!mode || result.mode != *mode) {
                mode = result.mode;
                std::printf("Mode: %s\n", Printable(*mode).c_str());
            }
            if (!result.holds || discovered.verbose) {
                std::printf("%s:%d: %s: %s\n", Printable(result.pair.file).c_str(),
                            result.pair.line, Printable(DiscoveredText(result)).c_str(),
                            DiscoveredVerdict(result).c_str());
            }
        }
        if (report.rulesFile.empty()) {
            WriteCheckSummary(report);
            return;
        }
    }
    const CheckResult &check = report.check;
    for (const RuleResult &result : check.results) {
        if (!result.holds) {
            std::printf("%s: %s: %s\n", Printable(result.rule.where).c_str(),
                        Printable(PairText(result, report.named)).c_str(),
                        RuleVerdict(result).c_str());
        }
    }
    WriteCheckSummary(report);
}

void WriteCheckSummary(const CheckReport &report)
{
    if (report.discovered) {
        const DiscoveryReport &discovered = *report.discovered;
        std::printf("%zu %s in %zu %s, %zu failing\n", discovered.size(),
                    discovered.size() == 1 ? "pair" : "pairs", discovered.modes,
                    discovered.modes == 1 ? "mode" : "modes", discovered.failing);
        if (report.rulesFile.empty()) {
            return;
        }
    }
    const CheckResult &check = report.check;
    const std::size_t errors = report.errors.size();
    const std::string unchecked =
        errors == 0 ? "" : ", " + std::to_string(errors) + (errors == 1 ? " error" : " errors");
    if (report.named) {
        std::printf("%zu %s in %zu %s, %zu failing%s\n", check.rules,
                    check.rules == 1 ? "rule" : "rules", check.modes,
                    check.modes == 1 ? "mode" : "modes", check.failing, unchecked.c_str());
    } else {
        std::printf("%zu %s, %zu failing%s\n", check.results.size(),
                    check.results.size() == 1 ? "rule" : "rules", check.failing, unchecked.c_str());
    }
}

void WriteCheckErrors(const CheckReport &report)
{
    for (const RuleProblem &error : report.errors) {
        std::fprintf(stderr, "tintora-cli: %s\n", Printable(error.Text()).c_str());
    }
}

std::pair<std::string, std::string> FileAndLine(const std::string &where)
{
    const std::size_t colon = where.rfind(':');
    return {where.substr(0, colon), colon == std::string::npos ? "" : where.substr(colon + 1)};
}

std::string PairText(const RuleResult &result, bool named)
{
    return result.rule.foreName + " on " + result.rule.backName +
           (named ? " in " + result.mode : "");
}
