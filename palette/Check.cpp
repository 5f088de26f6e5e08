#include "Check.h"

#include "Contrast.h"
#include "Oklab.h"
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Where a side cannot be worked out: that rule, in that mode, is left out.
struct Unknown {
    std::string why;
};

// A name with the prefixes a stylesheet puts before its colours set aside,
// in lower case: "--color-Gray-500" is "gray-500".
std::string Bare(std::string_view name)
{
    for (bool cut = true; cut;) {
        cut = false;
        for (const std::string_view prefix : {"--", "$", "color-"}) {
            if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
                name.remove_prefix(prefix.size());
                cut = true;
            }
        }
    }
    std::string bare(name);
    for (char &c : bare) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return bare;
}

// Levenshtein's distance, in two rows.
std::size_t Distance(const std::string &a, const std::string &b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A rule's side: a palette name, or a CSS colour written out.
CssColour RuleColour(const Palette &palette, const std::string &name, const std::string &where,
                     GamutMapping mapping)
{
    NamedColour named = ColourNamed(palette, name, mapping);
    if (!named.why.empty()) {
        throw Unknown{where + ": " + named.why};
    }
    return named.colour;
}

double Distance(const Rgb &a, const Rgb &b)
{
    const Oklab x = OklabFromRgb(a);
    const Oklab y = OklabFromRgb(b);
    return std::hypot(x.L - y.L, x.a - y.a, x.b - y.b);
}

// Keeps the palette's colour nearest to side, the first of equals.
void Nearer(std::optional<PaletteSuggestion> &kept, const PaletteColour &colour, double ratio,
            const CssColour &side)
{
    if (!kept ||
        Distance(colour.colour.colour, side.colour) < Distance(kept->colour.colour, side.colour)) {
        kept = PaletteSuggestion{colour.name, colour.colour, ratio};
    }
}

RuleResult Checked(const Palette &mode, const Rule &rule, const std::string &pageName,
                   GamutMapping mapping, Precision precision)
{
    RuleResult result;
    result.rule = rule;
    result.mode = ModeName(mode);
    result.fore = RuleColour(mode, rule.foreName, rule.where, mapping);
    result.back = RuleColour(mode, rule.backName, rule.where, mapping);
    // The rule's own page before the command line's.
    const std::string &named = rule.pageName.empty() ? pageName : rule.pageName;
    std::optional<Rgb> page;
    if (!named.empty()) {
        const CssColour pageColour = RuleColour(mode, named, rule.where, mapping);
        if (pageColour.alpha < 1) {
            throw Unknown{rule.where + ": the page '" + Printable(named, 80) + "' must be opaque"};
        }
        page = pageColour.colour;
    }
    result.pair = ContrastOfPair(result.fore, result.back, page, precision);
    if (result.back.alpha < 1) {
        result.page = page ? named : PageName(result.pair);
    }
    result.holds = result.pair.ratio >= rule.needed;
    if (result.holds) {
        return result;
    }
    // Light text stays light, and dark text dark: a colour across its back
    // from it would pass, but is no longer the design's.
    const double foreLuminance = RelativeLuminance(result.pair.fore);
    const double backLuminance = RelativeLuminance(result.pair.back);
    result.lightText = foreLuminance > backLuminance;
    // A fore as light as its back is on neither side: either will do.
    result.sided = foreLuminance != backLuminance;
    // Every measure as the rule's own: a translucent back on every page.
    const auto passing = [&](const CssColour &fore, const CssColour &back) {
        const PairContrast pair = ContrastOfPair(fore, back, page, precision);
        const bool lighter = RelativeLuminance(pair.fore) > RelativeLuminance(pair.back);
        return pair.ratio >= rule.needed && (!result.sided || lighter == result.lightText)
                   ? pair.ratio
                   : 0.0;
    };
    for (const PaletteColour &colour : mode.colours) {
        if (const double asFore = passing(colour.colour, result.back); asFore > 0) {
            Nearer(result.paletteFore, colour, asFore, result.fore);
        }
        if (const double asBack = passing(result.fore, colour.colour); asBack > 0) {
            Nearer(result.paletteBack, colour, asBack, result.back);
        }
    }
    const Readable readable = NearestWhere(result.fore.colour, [&](const Rgb &candidate) {
        return passing(WithRgb(result.fore, candidate), result.back) > 0;
    });
    if (readable.colour) {
        result.nearest = WithRgb(result.fore, readable.colour);
        result.nearestRatio = ContrastOfPair(*result.nearest, result.back, page, precision).ratio;
    }
    return result;
}

} // namespace

NamedColour ColourNamed(const Palette &palette, const std::string &name, GamutMapping mapping)
{
    if (const PaletteColour *colour = palette.Find(name)) {
        return {colour->colour, {}};
    }
    if (const PaletteSkip *skip = palette.Skipped(name)) {
        return {{},
                "'" + Printable(name, 80) + "' was skipped (" + skip->where + ": " + skip->reason +
                    ")"};
    }
    const CssColour colour = ReadCssColour(name, mapping);
    if (colour.ok) {
        return {colour, {}};
    }
    std::string hint;
    const std::vector<std::string> like = NamesLike(palette, name);
    for (std::size_t i = 0; i < like.size(); ++i) {
        hint += (i == 0                ? "; did you mean "
                 : i + 1 < like.size() ? ", "
                                       : " or ") +
                Printable(like[i], 80);
    }
    return {{},
            "unknown colour '" + Printable(name, 80) +
                "': neither in the palette nor a CSS colour" + hint + (hint.empty() ? "" : "?")};
}

std::string ModeName(const Palette &mode)
{
    return mode.mode.empty() ? "base" : mode.mode;
}

CheckResult CheckRules(const std::vector<const Palette *> &modes, const std::vector<Rule> &rules,
                       const std::string &page, GamutMapping mapping, Precision precision)
{
    CheckResult check;
    check.rules = rules.size();
    check.modes = modes.size();
    for (const Palette *mode : modes) {
        for (const Rule &rule : rules) {
            try {
                check.results.push_back(Checked(*mode, rule, page, mapping, precision));
                check.failing += check.results.back().holds ? 0 : 1;
            } catch (const Unknown &unknown) {
                // "where: why", where as the rule's own.
                const RuleProblem problem{rule.where, unknown.why.substr(rule.where.size() + 2)};
                const bool said = std::any_of(
                    check.errors.begin(), check.errors.end(), [&](const RuleProblem &earlier) {
                        return earlier.where == problem.where && earlier.why == problem.why;
                    });
                if (!said) {
                    check.errors.push_back(problem);
                }
            }
        }
    }
    return check;
}

std::vector<std::string> NamesLike(const Palette &palette, const std::string &name)
{
    // Names longer than this are no typing slip, and would cost their length squared.
    constexpr std::size_t longest = 80;
    const std::string bare = Bare(name);
    if (bare.empty() || bare.size() > longest) {
        return {};
    }
    // A slip of a third of the name at most, and of one character in a short one.
    const std::size_t allowed = std::max<std::size_t>(1, bare.size() / 3);
    std::vector<std::pair<std::size_t, std::string>> near;
    for (const PaletteColour &colour : palette.colours) {
        const std::string other = Bare(colour.name);
        if (other.size() > longest) {
            continue;
        }
        if (const std::size_t distance = Distance(bare, other); distance <= allowed) {
            near.emplace_back(distance, colour.name);
        }
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto &[distance, candidate] : near) {
        if (names.size() < 3 && std::find(names.begin(), names.end(), candidate) == names.end()) {
            names.push_back(candidate);
        }
    }
    return names;
}

std::string RuleVerdict(const RuleResult &result)
{
    const std::string ratio = RatioText(result.pair.ratio);
    if (result.holds) {
        return ratio + ", meets " + result.rule.level;
    }
    std::string verdict = ratio + ", needs " + result.rule.level;
    if (result.paletteFore || result.paletteBack) {
        const auto named = [](const PaletteSuggestion &colour, const char *side) {
            return Printable(colour.name, 80) + " as " + side + " (" + RatioText(colour.ratio) +
                   ")";
        };
        verdict += "; from the palette: ";
        verdict += result.paletteFore ? named(*result.paletteFore, "fore") : "";
        verdict += result.paletteFore && result.paletteBack ? ", " : "";
        verdict += result.paletteBack ? named(*result.paletteBack, "back") : "";
    }
    if (result.nearest) {
        return verdict + "; nearest passing fore colour " + HexText(*result.nearest) + " (" +
               RatioText(result.nearestRatio) + ")";
    }
    return verdict + "; no " +
           (!result.sided      ? ""
            : result.lightText ? "lighter "
                               : "darker ") +
           "fore colour reaches it on " + HexText(result.back);
}
