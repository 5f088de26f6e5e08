#include "Inputs.h"

#include "Check.h"
#include "Contrast.h"
#include "PaletteFile.h"
#include "Text.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <utility>

CssColour ColourArgument(const std::string &text, const char *what, GamutMapping gamut)
{
    const CssColour colour = ReadCssColour(text, gamut);
    if (!colour.ok) {
        throw Failure{std::string(what) + " '" + text + "': " + colour.why};
    }
    return colour;
}

double LevelArgument(const std::string &text, const char *option)
{
    const std::optional<double> ratio = RatioNeeded(text);
    if (!ratio) {
        throw Failure{std::string(option) + " '" + text +
                      "': not a level (AA, AAA, AA-large, AAA-large, non-text, or a ratio "
                      "from 1 to 21)"};
    }
    return *ratio;
}

std::optional<Rgb> PageArgument(const Settings &settings)
{
    if (settings.page.empty()) {
        return std::nullopt;
    }
    const CssColour colour = ColourArgument(settings.page, "--page", settings.gamut);
    if (colour.alpha < 1) {
        throw Failure{"--page '" + settings.page + "': a page must be opaque"};
    }
    return colour.colour;
}

std::optional<Rgb> PageInMode(const Palette &mode, const Settings &settings)
{
    if (settings.page.empty()) {
        return std::nullopt;
    }
    const NamedColour named = ColourNamed(mode, settings.page, settings.gamut);
    const std::string inMode = mode.mode.empty() ? "" : " in mode " + Printable(mode.mode, 80);
    if (!named.why.empty()) {
        throw Failure{"--page" + inMode + ": " + named.why};
    }
    if (named.colour.alpha < 1) {
        throw Failure{"--page '" + Printable(settings.page, 80) + "'" + inMode +
                      ": a page must be opaque"};
    }
    return named.colour.colour;
}

namespace {

// What looks like a colour but is none is said one line each; what is
// plainly something else (a size, a font) is counted, unless --verbose.
void SaySkipped(const Palette &palette, const std::string &path, bool verbose)
{
    std::vector<std::pair<std::string, int>> counted;
    // Each skip read by its parts: a palette of a million sizes is counted
    // without making its skips whole.
    const auto say = [&counted, verbose](const PaletteSkips &skips, std::size_t i,
                                         const std::string &inMode) {
        if (const std::string_view kind = skips.KindAt(i); !kind.empty() && !verbose) {
            const auto known = std::find_if(counted.begin(), counted.end(),
                                            [kind](const auto &k) { return k.first == kind; });
            if (known == counted.end()) {
                counted.emplace_back(kind, 1);
            } else {
                ++known->second;
            }
            return;
        }
        std::fprintf(stderr, "%s: skipped %s%s: %s\n", Printable(skips.WhereAt(i)).c_str(),
                     Printable(skips.NameAt(i), 80).c_str(), inMode.c_str(),
                     skips.ReasonAt(i).c_str());
    };
    for (std::size_t i = 0; i < palette.skipped.size(); ++i) {
        say(palette.skipped, i, "");
    }
    // A mode's own skips only: what it takes from the base is said once.
    std::unordered_set<std::string> inBase;
    const auto key = [](const PaletteSkips &skips, std::size_t i) {
        return skips.WhereAt(i) + '\0' + std::string(skips.NameAt(i)) + '\0' + skips.ReasonAt(i);
    };
    if (!palette.modes.empty()) {
        for (std::size_t i = 0; i < palette.skipped.size(); ++i) {
            inBase.insert(key(palette.skipped, i));
        }
    }
    for (const Palette &mode : palette.modes) {
        for (std::size_t i = 0; i < mode.skipped.size(); ++i) {
            if (inBase.count(key(mode.skipped, i)) == 0) {
                say(mode.skipped, i, " in mode " + Printable(mode.mode, 80));
            }
        }
    }
    if (counted.empty()) {
        return;
    }
    const auto plural = [](const std::string &kind, int n) {
        if (n == 1) {
            return kind;
        }
        const std::string reference = "reference to ";
        return kind.rfind(reference, 0) == 0
                   ? "references to " + kind.substr(reference.size()) + "s"
                   : kind + "s";
    };
    int total = 0;
    std::string kinds;
    for (const auto &[kind, n] : counted) {
        total += n;
        kinds += (kinds.empty() ? "" : ", ") + std::to_string(n) + " " + plural(kind, n);
    }
    std::fprintf(stderr, "%s: passed over %d %s plainly no colour (%s); --verbose lists %s\n",
                 Printable(path).c_str(), total, total == 1 ? "entry" : "entries", kinds.c_str(),
                 total == 1 ? "it" : "them");
}

} // namespace

Palette ReadPaletteArgument(const std::string &path, const Settings &settings)
{
    OpenedPalette opened = ReadPaletteFile(path, path, settings.gamut, Opening::AsNamed);
    if (!opened.why.empty()) {
        throw Failure{Printable(opened.why)};
    }
    Palette palette = std::move(opened.palette);
    if (!palette.error.empty()) {
        throw Failure{Printable(palette.error)};
    }
    SaySkipped(palette, path, settings.verbose);
    const bool none = palette.colours.empty() &&
                      std::all_of(palette.modes.begin(), palette.modes.end(),
                                  [](const Palette &mode) { return mode.colours.empty(); });
    if (none) {
        throw Failure{Printable(path) + ": no colour read"};
    }
    return palette;
}

Rules ReadRulesArgument(const std::string &path)
{
    std::uintmax_t budget = largestPaletteFile;
    const FileText file = ReadNamedFile(path, budget);
    if (!file.text) {
        throw Failure{Printable(file.why)};
    }
    Rules rules = ReadRules(*file.text, path);
    // A file of comments, or none at all, would pass every check it is given.
    if (rules.rules.empty() && rules.errors.empty()) {
        throw Failure{Printable(path) +
                      ": no rule in it (a rule is a line \"FORE on BACK: LEVEL\")"};
    }
    return rules;
}

std::vector<const Palette *> ModesChosen(const Palette &palette, const Settings &settings)
{
    std::vector<const Palette *> all{&palette};
    std::vector<std::string> names{ModeName(palette)};
    for (const Palette &mode : palette.modes) {
        all.push_back(&mode);
        names.push_back(ModeName(mode));
    }
    std::vector<const Palette *> chosen;
    for (const std::size_t i : ModesNamed(names, settings)) {
        chosen.push_back(all[i]);
    }
    return chosen;
}

std::vector<std::size_t> ModesNamed(const std::vector<std::string> &all, const Settings &settings)
{
    std::vector<std::size_t> chosen;
    if (settings.modes.empty()) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            chosen.push_back(i);
        }
        return chosen;
    }
    std::string names;
    for (const std::string &mode : all) {
        names += (names.empty() ? "" : ", ") + Printable(mode, 80);
    }
    for (const std::string &name : settings.modes) {
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == name) {
                found = i;
            }
        }
        // A theme's name in any case: "dark" is the theme Dark, not also Dark brand.
        std::vector<std::size_t> whole;
        for (std::size_t i = 0; !found && i < all.size(); ++i) {
            if (AsciiLower(all[i]) == AsciiLower(name)) {
                whole.push_back(i);
            }
        }
        if (whole.size() == 1) {
            found = whole.front();
        }
        if (!found) {
            std::vector<std::size_t> holding;
            for (std::size_t i = 0; i < all.size(); ++i) {
                if (AsciiLower(all[i]).find(AsciiLower(name)) != std::string::npos) {
                    holding.push_back(i);
                }
            }
            if (holding.size() > 1) {
                throw Failure{"--mode '" + Printable(name, 80) +
                              "': more than one mode is called so (modes: " + names + ")"};
            }
            // The base goes by "base" wherever it has a name of its own too
            // ("theme: light"), as it always has.
            if (holding.empty() && AsciiLower(name) == "base") {
                holding.push_back(0);
            }
            if (holding.empty()) {
                throw Failure{"--mode '" + Printable(name, 80) +
                              "': no such mode (modes: " + names + ")"};
            }
            found = holding.front();
        }
        if (std::find(chosen.begin(), chosen.end(), *found) == chosen.end()) {
            chosen.push_back(*found);
        }
    }
    return chosen;
}
