/*
 * Judges colour pairs against contrast rules in each mode and, for a pair that fails, looks for
 * colours that would pass in its place. CheckRules takes each mode and rule through Checked, which
 * resolves names with RuleColour and hands the colours to JudgedPair for the ratio; only a failing
 * pair goes on to the suggestions. A side that cannot be resolved throws Unknown, which CheckRules
 * catches and records as an error, so the remaining rules still run. Suggester measures the
 * palette in its constructor and later reads those measures by index, so the palette must stay
 * alive and unchanged while it is used. SuggestionText and RuleVerdict put finished results into
 * words.
 */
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
    // Must begin with the rule's where and ": ", since CheckRules cuts that many characters off
    // the front to get the bare reason.
    std::string why;
};

// A name with the prefixes a stylesheet puts before its colours set aside,
// in lower case: "--color-Gray-500" is "gray-500".
std::string Bare(std::string_view name)
{
    // Repeats until a whole pass cuts nothing, so prefixes come off in whatever order they are
    // stacked. "$color-Red" loses "$", then "color-", and ends as "red". Prefixes are compared
    // before lower-casing, so "Color-" is not cut.
    for (bool cut = true; cut;) {
        cut = false;
        for (const std::string_view prefix : {"--", "$", "color-"}) {
            // Strictly longer, so a name that is nothing but a prefix stays as it is and a
            // non-empty name never becomes empty.
            if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
                name.remove_prefix(prefix.size());
                cut = true;
            }
        }
    }
    std::string bare(name);
    for (char &c : bare) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes outside ASCII can be where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return bare;
}

// Levenshtein's distance, in two rows.
std::size_t Distance(const std::string &a, const std::string &b)
{
    // After round i, row[j] is the distance between the first i characters of a and the first j of
    // b. It starts as the row for an empty a, where reaching j characters takes j insertions.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous row's value one column to the left, which the write to row[j] would
        // otherwise have destroyed.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The cheapest of dropping a's character, inserting b's, or replacing one with the
            // other, which is free when they match. "grey" to "gray" costs 1.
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
    // A non-empty why is the only sign of failure; the colour is then a default one and must not
    // be used.
    NamedColour named = ColourNamed(palette, name, mapping);
    if (!named.why.empty()) {
        throw Unknown{where + ": " + named.why};
    }
    return named.colour;
}

// Throws Unknown when the fore, the back or a named page cannot be resolved. The page is resolved
// even if the back turns out opaque, so a bad page name leaves the rule out either way.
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
        // Only the page's Rgb is passed on, so any alpha it had would be silently lost.
        if (pageColour.alpha < 1) {
            throw Unknown{rule.where + ": the page '" + Printable(named, 80) + "' must be opaque"};
        }
        page = pageColour.colour;
    }
    // JudgedPair builds a fresh result whose rule holds only needed, so the full rule and the mode
    // are copied back in afterwards.
    RuleResult judged = JudgedPair(result.fore, result.back, rule.needed, mode, page, precision);
    judged.rule = result.rule;
    judged.mode = result.mode;
    if (judged.back.alpha < 1) {
        judged.page = page ? named : PageName(judged.pair);
    }
    return judged;
}

} // namespace

RuleResult JudgedPair(const CssColour &fore, const CssColour &back, double needed,
                      const Palette &palette, const std::optional<Rgb> &page, Precision precision)
{
    RuleResult result;
    result.rule.needed = needed;
    result.fore = fore;
    result.back = back;
    result.pair = ContrastOfPair(result.fore, result.back, page, precision);
    // The unrounded ratio is compared, and one exactly equal to needed holds.
    result.holds = result.pair.ratio >= needed;
    if (result.holds) {
        return result;
    }
    // Assigns through the base class, so only the Suggestions part is replaced and the pair,
    // colours and rule set above stay.
    static_cast<Suggestions &>(result) =
        Suggest(palette, result.fore, result.back, page, needed, precision);
    return result;
}

NamedColour ColourNamed(const Palette &palette, const std::string &name, GamutMapping mapping)
{
    // The palette is asked before CSS, so a palette colour called "red" wins over the CSS keyword.
    if (const PaletteColour *colour = palette.Find(name)) {
        return {colour->colour, {}};
    }
    // Checked before CSS too: a name the palette skipped is reported with its reason, not quietly
    // read as a CSS colour of the same name.
    if (const std::optional<PaletteSkip> skip = palette.Skipped(name)) {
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
        // Three names read "; did you mean a, b or c": index 1 has another after it and gets a
        // comma, index 2 is the last and gets " or ". The question mark is added below, only if
        // there is a hint.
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

// The pointers in modes must not be null. The rules and modes counts are taken from the input, so
// results can be shorter than their product: 3 rules in 2 modes, with one rule unresolvable in
// both for the same reason, give 4 results and 1 error.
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
                // Runs only if Checked did not throw, so rules that cannot be worked out are not
                // counted as failing.
                check.failing += check.results.back().holds ? 0 : 1;
            } catch (const Unknown &unknown) {
                // "where: why", where as the rule's own.
                const RuleProblem problem{rule.where, unknown.why.substr(rule.where.size() + 2)};
                // Both where and why must match for an error to be dropped, so a rule with a
                // different reason in another mode is listed again.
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
    // Stable, so names at the same distance stay in the palette's order.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto &[distance, candidate] : near) {
        // A repeated name is passed over without using up one of the three places.
        if (names.size() < 3 && std::find(names.begin(), names.end(), candidate) == names.end()) {
            names.push_back(candidate);
        }
    }
    return names;
}

Suggestions Suggest(const Palette &palette, const CssColour &fore, const CssColour &back,
                    const std::optional<Rgb> &page, double needed, Precision precision)
{
    return Suggester(palette, precision).Suggest(fore, back, page, needed);
}

Suggester::Suggester(const Palette &palette, Precision precision)
    : palette_(palette), precision_(precision)
{
    // measured_[i] belongs to palette.colours[i]; Suggest relies on the two lists having the same
    // order and length.
    measured_.reserve(palette.colours.size());
    for (const PaletteColour &colour : palette.colours) {
        const CssColour &c = colour.colour;
        // The values are matched to Measured's fields by position, so reordering those fields
        // means reordering these.
        measured_.push_back({LuminanceOf(c, precision), RelativeLuminance(c.colour),
                             OklabFromRgb(c.colour), c.alpha == 1});
    }
}

Suggestions Suggester::Suggest(const CssColour &fore, const CssColour &back,
                               const std::optional<Rgb> &page, double needed) const
{
    // Steps made for this one call; a caller with many backs for one fore can pass its own to the
    // other overload.
    LightnessSteps steps(fore.colour);
    return Suggest(fore, back, page, needed, steps);
}

// Does not check whether the pair passes already; JudgedPair calls for suggestions only after a
// failure. The steps must have been made from fore.colour, or the search would run along another
// colour's lightness.
Suggestions Suggester::Suggest(const CssColour &fore, const CssColour &back,
                               const std::optional<Rgb> &page, double needed,
                               LightnessSteps &steps) const
{
    Suggestions out;
    // Sides are decided on the colours as drawn, after any translucency, not on the colours as
    // written.
    const PairContrast drawn = ContrastOfPair(fore, back, page, precision_);
    // Light text stays light, and dark text dark: a colour across its back
    // from it would pass, but is no longer the design's.
    const double foreLuminance = RelativeLuminance(drawn.fore);
    const double backLuminance = RelativeLuminance(drawn.back);
    out.lightText = foreLuminance > backLuminance;
    // A fore as light as its back is on neither side: either will do.
    out.sided = foreLuminance != backLuminance;
    // Returns the ratio for a pass and 0 for a refusal, which cannot be confused as a contrast
    // ratio is at least 1. With light text on a dark back, a black candidate has lighter false and
    // gets 0 whatever its ratio.
    const auto verdict = [&](double ratio, bool lighter) {
        return ratio >= needed && (!out.sided || lighter == out.lightText) ? ratio : 0.0;
    };
    // Every measure as the pair's own: a translucent back on every page.
    const auto passing = [&](const CssColour &newFore, const CssColour &newBack) {
        const PairContrast pair = ContrastOfPair(newFore, newBack, page, precision_);
        return verdict(pair.ratio, RelativeLuminance(pair.fore) > RelativeLuminance(pair.back));
    };
    // Two opaque colours are drawn as they are: ContrastOfPair's ratio from
    // their luminances alone, as it works it out.
    const auto opaque = [&](double foreAt, double fore8, double backAt, double back8) {
        // White on black gives (1 + 0.05) / (0 + 0.05) = 21. The ratio uses luminances at the
        // chosen precision, while the side uses the 8-bit ones, as passing does with the drawn
        // colours.
        return verdict((std::max(foreAt, backAt) + 0.05) / (std::min(foreAt, backAt) + 0.05),
                       fore8 > back8);
    };
    const bool foreOpaque = fore.alpha == 1;
    const bool backOpaque = back.alpha == 1;
    const double fore8 = RelativeLuminance(fore.colour);
    const double back8 = RelativeLuminance(back.colour);
    const double foreAt = LuminanceOf(fore, precision_);
    const double backAt = LuminanceOf(back, precision_);
    const Oklab foreLab = OklabFromRgb(fore.colour);
    const Oklab backLab = OklabFromRgb(back.colour);
    const auto distance = [](const Oklab &x, const Oklab &y) {
        // Straight-line distance in Oklab. Alpha plays no part in how near two colours are.
        return std::hypot(x.L - y.L, x.a - y.a, x.b - y.b);
    };
    double foreDistance = 0;
    double backDistance = 0;
    for (std::size_t i = 0; i < measured_.size(); ++i) {
        const PaletteColour &colour = palette_.colours[i];
        const Measured &m = measured_[i];
        // The shortcut needs both sides opaque; if either is translucent, the drawn colour depends
        // on what lies beneath and the full measure is taken.
        const double asFore = m.opaque && backOpaque
                                  ? opaque(m.luminance, m.eightBit, backAt, back8)
                                  : passing(colour.colour, back);
        // The first of equals is kept.
        if (asFore > 0) {
            const double d = distance(m.oklab, foreLab);
            // The distance means nothing until a suggestion exists, so that is tested first.
            if (!out.paletteFore || d < foreDistance) {
                out.paletteFore = PaletteSuggestion{colour.name, colour.colour, asFore};
                foreDistance = d;
            }
        }
        // The pair's fore stays the first argument although the candidate is now the back, so
        // lighter still means the fore is lighter than its back.
        const double asBack = m.opaque && foreOpaque
                                  ? opaque(foreAt, fore8, m.luminance, m.eightBit)
                                  : passing(fore, colour.colour);
        if (asBack > 0) {
            const double d = distance(m.oklab, backLab);
            if (!out.paletteBack || d < backDistance) {
                out.paletteBack = PaletteSuggestion{colour.name, colour.colour, asBack};
                backDistance = d;
            }
        }
    }
    // Candidates go through WithRgb just as the reported colour does, so the search tests the same
    // colour that is handed out.
    const Readable readable = NearestWhere(
        steps, [&](const Rgb &candidate) { return passing(WithRgb(fore, candidate), back) > 0; });
    if (readable.colour) {
        out.nearest = WithRgb(fore, readable.colour);
        // The search yields a colour without its ratio, so the ratio is measured again here.
        out.nearestRatio = ContrastOfPair(*out.nearest, back, page, precision_).ratio;
    }
    return out;
}

std::string SuggestionText(const Suggestions &suggestions, const CssColour &back)
{
    std::string said;
    if (suggestions.paletteFore || suggestions.paletteBack) {
        const auto named = [](const PaletteSuggestion &colour, const char *side) {
            return Printable(colour.name, 80) + " as " + side + " (" + RatioText(colour.ratio) +
                   ")";
        };
        said += "from the palette: ";
        said += suggestions.paletteFore ? named(*suggestions.paletteFore, "fore") : "";
        // The comma appears only between two suggestions; with one, the text goes straight on to
        // the semicolon.
        said += suggestions.paletteFore && suggestions.paletteBack ? ", " : "";
        said += suggestions.paletteBack ? named(*suggestions.paletteBack, "back") : "";
        said += "; ";
    }
    if (suggestions.nearest) {
        return said + "nearest passing fore colour " + HexText(*suggestions.nearest) + " (" +
               RatioText(suggestions.nearestRatio) + ")";
    }
    // Reached when no fore colour passed. The words "lighter" or "darker" are used only if the
    // search was held to one side; otherwise it reads "no fore colour reaches it".
    return said + "no " +
           (!suggestions.sided      ? ""
            : suggestions.lightText ? "lighter "
                                    : "darker ") +
           "fore colour reaches it on " + HexText(back);
}

std::string RuleVerdict(const RuleResult &result)
{
    const std::string ratio = RatioText(result.pair.ratio);
    // Returns before SuggestionText, because a rule that holds has empty suggestions and would be
    // reported as having no passing colour.
    if (result.holds) {
        return ratio + ", meets " + result.rule.level;
    }
    return ratio + ", needs " + result.rule.level + "; " + SuggestionText(result, result.back);
}
