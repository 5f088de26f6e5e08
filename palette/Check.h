#pragma once

// The rules of a rules file worked out against a palette's modes: each rule's
// colours, its ratio as drawn, whether it holds, and the nearest fore colour
// that would pass. What tintora-cli check reports, in whatever form. Plain
// C++, no Qt.

#include "Composite.h"
#include "CssColour.h"
#include "Oklab.h"
#include "Palette.h"
#include "Rules.h"

#include <optional>
#include <string>
#include <vector>

// A colour of the palette's that would make a failing pair pass in its place.
struct PaletteSuggestion {
    std::string name; // as the palette writes it
    CssColour colour;
    double ratio = 0;
};

// What would make a failing pair pass: the palette's colours nearest to each
// side (in Oklab) that pass in its place, then the nearest fore colour that
// passes; each keeps light text lighter than its back and dark text darker.
struct Suggestions {
    std::optional<PaletteSuggestion> paletteFore, paletteBack;
    bool lightText = false;
    bool sided = true; // false where fore and back are equally light
    std::optional<CssColour> nearest;
    double nearestRatio = 0;
};

// A rule in one mode.
struct RuleResult : Suggestions {
    Rule rule;
    std::string mode; // the mode's name, "base" for the palette itself
    // What the fore colour is: "text" for every rule of a rules file; each
    // form writes it, so that other kinds of pair (a border, an outline)
    // share the forms.
    std::string kind = "text";
    CssColour fore, back;
    PairContrast pair;
    // What a translucent back was judged on: "white", "black" or the page's
    // name as the rule or --page gives it; empty where the back is opaque.
    std::string page;
    bool holds = false; // where it fails, its Suggestions are filled in
};

struct CheckResult {
    std::vector<RuleResult> results; // each rule in the first mode, then the next
    std::size_t rules = 0;           // rules checked in each mode
    std::size_t modes = 0;           // modes checked
    std::size_t failing = 0;
    // Each rule that cannot be worked out, said once however many modes it
    // fails in; the other rules are checked all the same.
    std::vector<RuleProblem> errors;
};

// The name a palette's base goes by among its modes.
std::string ModeName(const Palette &mode);

// A colour a rule or the command line names: a name of the palette's or a
// CSS colour, read as mapping says; else why it is neither ("unknown colour
// 'x': neither in the palette nor a CSS colour; did you mean …?").
struct NamedColour {
    CssColour colour;
    std::string why;
};
NamedColour ColourNamed(const Palette &palette, const std::string &name, GamutMapping mapping);

// Each rule in each of modes. A translucent back lies on the rule's page,
// else on page (a name of the mode's or a CSS colour, already known to be
// one in each mode), else on white and on black, the lower ratio holding; a
// side is a name of the mode's or a CSS colour, read as mapping says.
CheckResult CheckRules(const std::vector<const Palette *> &modes, const std::vector<Rule> &rules,
                       const std::string &page, GamutMapping mapping, Precision precision);

// A pair judged as a rule is, at needed: its ratio as drawn, and where it
// fails the palette's colours nearest each side that pass in its place and
// the nearest fore colour that passes, as for a failing rule. The result's
// rule holds only needed.
RuleResult JudgedPair(const CssColour &fore, const CssColour &back, double needed,
                      const Palette &palette, const std::optional<Rgb> &page, Precision precision);

// The palette's names nearest to name, nearest first, as the palette writes
// them: "gray-500" finds "--color-gray-500", as the prefixes --, $ and color-
// are set aside; none where no name is near.
std::vector<std::string> NamesLike(const Palette &palette, const std::string &name);

// The suggestions for fore on back (as given, alpha kept), measured as the
// pair is: a translucent back on page, else on white and on black.
Suggestions Suggest(const Palette &palette, const CssColour &fore, const CssColour &back,
                    const std::optional<Rgb> &page, double needed, Precision precision);

// Suggest for many pairs against one palette: each of its colours'
// luminances and Oklab worked out once, not once a pair. The palette must
// outlive it.
class Suggester {
public:
    Suggester(const Palette &palette, Precision precision);
    Suggestions Suggest(const CssColour &fore, const CssColour &back,
                        const std::optional<Rgb> &page, double needed) const;
    // The same, the nearest fore colour searched for along steps, which are
    // fore's: pairs of one fore colour share what its search maps.
    Suggestions Suggest(const CssColour &fore, const CssColour &back,
                        const std::optional<Rgb> &page, double needed, LightnessSteps &steps) const;

private:
    struct Measured {
        double luminance = 0; // as precision measures it
        double eightBit = 0;  // of its 8-bit colour, which tells the lighter side
        Oklab oklab;
        bool opaque = false;
    };
    const Palette &palette_;
    Precision precision_;
    std::vector<Measured> measured_; // palette_.colours' own
};

// "from the palette: black as fore (21.00:1); nearest passing fore colour
// #767676 (4.54:1)", or "no lighter fore colour reaches it on #0D6EFD".
std::string SuggestionText(const Suggestions &suggestions, const CssColour &back);

// "4.47:1, needs AA; from the palette: black as fore (21.00:1); nearest
// passing fore colour #767676 (4.54:1)".
std::string RuleVerdict(const RuleResult &result);
