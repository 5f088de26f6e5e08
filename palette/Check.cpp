#include "Check.h"

#include "Contrast.h"
#include "Text.h"

namespace {

// Where a side cannot be worked out: the first error stops the check.
struct Unknown {
    std::string why;
};

// A rule's side: a palette name, or a CSS colour written out.
CssColour RuleColour(const Palette &palette, const std::string &name, const std::string &where,
                     GamutMapping mapping)
{
    if (const PaletteColour *colour = palette.Find(name)) {
        return colour->colour;
    }
    if (const PaletteSkip *skip = palette.Skipped(name)) {
        throw Unknown{where + ": '" + Printable(name, 80) + "' was skipped (" + skip->where + ": " +
                      skip->reason + ")"};
    }
    const CssColour colour = ReadCssColour(name, mapping);
    if (!colour.ok) {
        throw Unknown{where + ": unknown colour '" + Printable(name, 80) +
                      "': neither in the palette nor a CSS colour"};
    }
    return colour;
}

RuleResult Checked(const Palette &mode, const Rule &rule, std::optional<Rgb> page,
                   GamutMapping mapping, Precision precision)
{
    RuleResult result;
    result.rule = rule;
    result.mode = ModeName(mode);
    result.fore = RuleColour(mode, rule.foreName, rule.where, mapping);
    result.back = RuleColour(mode, rule.backName, rule.where, mapping);
    if (!rule.pageName.empty()) {
        const CssColour pageColour = RuleColour(mode, rule.pageName, rule.where, mapping);
        if (pageColour.alpha < 1) {
            throw Unknown{rule.where + ": the page '" + Printable(rule.pageName, 80) +
                          "' must be opaque"};
        }
        page = pageColour.colour;
    }
    result.pair = ContrastOfPair(result.fore, result.back, page, precision);
    result.holds = result.pair.ratio >= rule.needed;
    if (!result.holds) {
        // Measured as the rule measures it: a translucent back on every page.
        if (const Readable readable =
                ReadablePair(result.fore, result.back, true, rule.needed, page, precision);
            readable.colour) {
            result.nearest = WithRgb(result.fore, readable.colour);
            result.nearestRatio =
                ContrastOfPair(*result.nearest, result.back, page, precision).ratio;
        }
    }
    return result;
}

} // namespace

std::string ModeName(const Palette &mode)
{
    return mode.mode.empty() ? "base" : mode.mode;
}

CheckResult CheckRules(const std::vector<const Palette *> &modes, const std::vector<Rule> &rules,
                       const std::optional<Rgb> &page, GamutMapping mapping, Precision precision)
{
    CheckResult check;
    check.rules = rules.size();
    check.modes = modes.size();
    try {
        for (const Palette *mode : modes) {
            for (const Rule &rule : rules) {
                check.results.push_back(Checked(*mode, rule, page, mapping, precision));
                check.failing += check.results.back().holds ? 0 : 1;
            }
        }
    } catch (const Unknown &unknown) {
        check.error = unknown.why;
    }
    return check;
}

std::string RuleVerdict(const RuleResult &result)
{
    const std::string ratio = RatioText(result.pair.ratio);
    if (result.holds) {
        return ratio + ", meets " + result.rule.level;
    }
    if (result.nearest) {
        return ratio + ", needs " + result.rule.level + "; nearest passing fore colour " +
               HexText(*result.nearest) + " (" + RatioText(result.nearestRatio) + ")";
    }
    return ratio + ", needs " + result.rule.level + "; no fore colour reaches it on " +
           HexText(result.back);
}
