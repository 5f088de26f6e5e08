// Tokens Studio's exports, as its reference transforms (sd-transforms over
// Style Dictionary) resolve them: token sets in $metadata's order, each theme
// of $themes a mode, references within values, math, and the colour
// modifiers of $extensions["studio.tokens"].modify.

#include "ColourSpaces.h"
#include "NameIndex.h"
#include "Sass.h"
#include "Text.h"
#include "TokenJson.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>

namespace PaletteReading {

namespace {

constexpr char themesFile[] = "$themes.json";
constexpr char metadataFile[] = "$metadata.json";

// References within references, deeper than any export nests them and
// shallow enough for the stack.
constexpr int deepest = 256;

// A member of an object, or null.
JsonValue At(JsonValue node, const char *key)
{
    return node[key];
}

// Whether a token carries $extensions["studio.tokens"].modify.
bool HasModifier(JsonValue node)
{
    if (!node.is_object() || !node.contains("$extensions")) {
        return false;
    }
    const JsonValue extensions = At(node, "$extensions");
    return extensions.is_object() && extensions.contains("studio.tokens") &&
           At(extensions, "studio.tokens").is_object() &&
           At(extensions, "studio.tokens").contains("modify");
}

// Whether any token of the tree carries a colour modifier.
bool AnyModifier(JsonValue document)
{
    bool found = false;
    ForEachToken(document, true,
                 [&](const std::string &, JsonValue node, const std::string &, bool) {
                     found = found || HasModifier(node);
                 });
    return found;
}

// The JSON in a file the loader gave, any JSON (a $themes.json is an array),
// keeping its text; or nothing: the file not there, or error saying why it is
// no JSON.
std::optional<JsonDocument> ParsedText(std::optional<std::string> text, const std::string &file,
                                       std::string &error)
{
    if (!text) {
        return std::nullopt;
    }
    auto kept = std::make_unique<std::string>(std::move(*text));
    Palette scratch;
    std::optional<JsonDocument> json =
        ParseTokenJson(WithoutByteOrderMark(*kept), file, scratch, false);
    if (!json) {
        error = scratch.error;
        return json;
    }
    json->Keep(std::move(kept));
    return json;
}

// The folder part of a file's name, with its slash: "a/b.json" gives "a/".
std::string FolderOf(const std::string &file)
{
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// A set's name as a path beside the export's root: none that climbs out.
bool SafeSetName(const std::string &name)
{
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Whether metadata's tokenSetOrder names the set.
bool ListsSet(const std::optional<JsonDocument> &metadata, const std::string &set)
{
    if (!metadata) {
        return false;
    }
    const JsonValue order = At(metadata->Root(), "tokenSetOrder");
    return order.is_array() && std::any_of(order.begin(), order.end(), [&set](JsonValue listed) {
               return listed.is_string() && listed.text() == set;
           });
}

// The $metadata.json of the export that file is one set of, from its own
// folder up: the root's folder, or nothing.
std::optional<std::string> RootOf(const std::string &file, const PaletteLoader &load)
{
    const std::string json = ".json";
    if (!load || !EndsWith(file, json)) {
        return std::nullopt;
    }
    const std::string set = file.substr(0, file.size() - json.size());
    // Sets nest a few folders deep; no further up is looked.
    int up = 0;
    for (std::size_t slash = set.rfind('/'); slash != std::string::npos && up++ < 8;
         slash = slash == 0 ? std::string::npos : set.rfind('/', slash - 1)) {
        const std::string folder = set.substr(0, slash + 1);
        std::string error;
        if (ListsSet(ParsedText(load(folder + metadataFile), folder + metadataFile, error),
                     set.substr(slash + 1))) {
            return folder;
        }
    }
    // A set at the top of a relative path: its root is where it is.
    std::string error;
    if (set.find('/') == std::string::npos &&
        ListsSet(ParsedText(load(metadataFile), metadataFile, error), set)) {
        return std::string();
    }
    return std::nullopt;
}

struct TokenSet {
    std::string name;
    std::string where; // the file it is read from
    JsonValue tokens;  // in the document, or in the project's own
};

// A theme: the sets it takes, in the order they resolve, each a source
// (for references only) or enabled.
struct Theme {
    std::string name;
    std::vector<std::pair<std::size_t, bool>> sets; // the set, and whether it is a source
};

// An export as read: its sets, the files they came from, and its themes.
struct Project {
    std::vector<TokenSet> sets;     // in $metadata's token-set order
    std::deque<JsonDocument> files; // read from files beside it: its sets, $metadata, $themes
    JsonValue themes;
    std::string error;
};

// The set of that name's index in project.sets; their count where none is.
std::size_t SetIndex(const Project &project, const std::string &name)
{
    for (std::size_t i = 0; i < project.sets.size(); ++i) {
        if (project.sets[i].name == name) {
            return i;
        }
    }
    return project.sets.size();
}

// The sets' names in order: $metadata's tokenSetOrder, then any set a theme
// names that it does not, then (in one file) those its keys hold besides.
std::vector<std::string> SetOrder(JsonValue metadata, JsonValue themes,
                                  const std::vector<std::string> &keys)
{
    std::vector<std::string> order;
    const auto add = [&order](const std::string &name) {
        if (std::find(order.begin(), order.end(), name) == order.end()) {
            order.push_back(name);
        }
    };
    if (metadata.is_object() && At(metadata, "tokenSetOrder").is_array()) {
        for (const JsonValue name : At(metadata, "tokenSetOrder")) {
            if (name.is_string()) {
                add(name.get<std::string>());
            }
        }
    }
    for (const JsonValue theme : themes.is_array() ? themes : JsonValue()) {
        if (theme.is_object() && At(theme, "selectedTokenSets").is_object()) {
            for (const auto &[name, status] : At(theme, "selectedTokenSets").items()) {
                add(std::string(name));
            }
        }
    }
    for (const std::string &key : keys) {
        add(key);
    }
    return order;
}

// One file: its sets are its top-level keys.
Project SingleFile(JsonValue document, const std::string &file)
{
    Project project;
    project.themes = At(document, "$themes");
    std::vector<std::string> keys;
    for (const auto &[key, value] : document.items()) {
        if (!key.empty() && key.front() != '$' && value.is_object()) {
            keys.emplace_back(key);
        }
    }
    for (const std::string &name : SetOrder(At(document, "$metadata"), JsonValue(), keys)) {
        // A set its order names and it does not hold is none of its tokens.
        if (!name.empty() && name.front() != '$' && document.contains(name) &&
            At(document, name.c_str()).is_object()) {
            project.sets.push_back({name, file, At(document, name.c_str())});
        }
    }
    return project;
}

// Files beside $metadata.json and $themes.json in root: each set a file of
// its name, "core/colours" in core/colours.json.
Project Files(const std::string &root, const std::string &file, JsonValue document,
              const PaletteLoader &load)
{
    Project project;
    // The file itself, or one beside it kept in the project; null where there is none.
    const auto read = [&](const std::string &name) -> JsonValue {
        if (root + name == file) {
            return document;
        }
        std::optional<JsonDocument> json =
            load ? ParsedText(load(root + name), root + name, project.error) : std::nullopt;
        if (!json) {
            return {};
        }
        project.files.push_back(std::move(*json));
        return project.files.back().Root();
    };
    const JsonValue metadata = read(metadataFile);
    const JsonValue themes = read(themesFile);
    if (!project.error.empty()) {
        return project;
    }
    if (themes.is_array()) {
        project.themes = themes;
    }
    for (const std::string &name : SetOrder(metadata, project.themes, {})) {
        const std::string where = root + name + ".json";
        if (!SafeSetName(name)) {
            project.error = file + ": its set " + Printable(name, 80) + " lies outside its folder";
            return project;
        }
        std::optional<JsonDocument> tokens =
            load ? ParsedText(load(where), where, project.error) : std::nullopt;
        if (!project.error.empty()) {
            return project;
        }
        if (!tokens) {
            project.error = file + ": its set " + Printable(name, 80) + " (" +
                            Printable(where, 80) + ") cannot be read";
            return project;
        }
        project.files.push_back(std::move(*tokens));
        project.sets.push_back({name, where, project.files.back().Root()});
    }
    return project;
}

// A theme's sets as its selectedTokenSets give them ("disabled" left out),
// taken with the other themes of a combination: in token-set order, the
// sources first, so that an enabled set's token wins over a source's.
Theme ThemeOf(const Project &project, const std::vector<JsonValue> &parts)
{
    Theme theme;
    std::vector<std::pair<std::size_t, bool>> sets;
    for (const JsonValue part : parts) {
        theme.name += (theme.name.empty() ? "" : " + ") + At(part, "name").get<std::string>();
        const JsonValue selected = At(part, "selectedTokenSets");
        if (!selected.is_object()) {
            continue;
        }
        for (const auto &[name, status] : selected.items()) {
            const std::string_view said = status.text();
            const std::size_t set = SetIndex(project, std::string(name));
            if (said == "disabled" || set == project.sets.size()) {
                continue;
            }
            const auto at = std::find_if(sets.begin(), sets.end(),
                                         [set](const auto &taken) { return taken.first == set; });
            const bool source = said == "source";
            if (at == sets.end()) {
                sets.emplace_back(set, source);
            } else {
                at->second = at->second && source; // enabled where any theme enables it
            }
        }
    }
    std::stable_sort(sets.begin(), sets.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second : a.first < b.first;
    });
    theme.sets = std::move(sets);
    return theme;
}

// The themes as modes: each theme, the first the base; themes in groups
// (light and dark, brand a and brand b) as the first of each group, and each
// other theme in its group's place.
std::vector<Theme> ThemesOf(const Project &project, bool &grouped)
{
    std::vector<std::vector<JsonValue>> groups;
    std::vector<std::string> groupNames;
    std::vector<JsonValue> themes;
    for (const JsonValue theme : project.themes) {
        if (!theme.is_object()) {
            continue;
        }
        themes.push_back(theme);
        const std::string group =
            At(theme, "group").is_string() ? At(theme, "group").get<std::string>() : "";
        const auto at = std::find(groupNames.begin(), groupNames.end(), group);
        if (at == groupNames.end()) {
            groupNames.push_back(group);
            groups.push_back({theme});
        } else {
            groups[static_cast<std::size_t>(at - groupNames.begin())].push_back(theme);
        }
    }
    std::vector<Theme> out;
    grouped = groups.size() > 1;
    if (themes.empty()) {
        Theme all;
        for (std::size_t i = 0; i < project.sets.size(); ++i) {
            all.sets.emplace_back(i, false);
        }
        out.push_back(std::move(all));
        return out;
    }
    if (!grouped) {
        for (const JsonValue theme : themes) {
            out.push_back(ThemeOf(project, {theme}));
        }
        return out;
    }
    std::vector<JsonValue> first;
    for (const auto &group : groups) {
        first.push_back(group.front());
    }
    out.push_back(ThemeOf(project, first));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t k = 1; k < groups[g].size(); ++k) {
            std::vector<JsonValue> parts = first;
            parts[g] = groups[g][k];
            out.push_back(ThemeOf(project, parts));
        }
    }
    return out;
}

// A token of a theme's sets, where it lies in the document.
struct StudioToken {
    std::string name;
    const std::string *where = nullptr; // its set's file
    JsonValue node;
    std::string type;
    bool dtcg = false;   // written with $value, not Style Dictionary's value
    bool source = false; // from a source set: for references only
};

// A theme's tokens, and each by its name.
struct ThemeTokens {
    std::vector<StudioToken> tokens;
    NameIndex byName;

    std::optional<std::size_t> Find(std::string_view name) const
    {
        const std::optional<std::uint32_t> at =
            byName.Find(name, [this](std::uint32_t i) { return std::string_view(tokens[i].name); });
        return at ? std::optional<std::size_t>(*at) : std::nullopt;
    }
};

// Arithmetic over numbers, as the transforms reduce math ("{space} * 2",
// "0.1 * 2 + 0.05"): to four decimals, as they round it. Nothing where the
// text is no such sum.
std::optional<std::string> Reduced(const std::string &text)
{
    const std::string_view trimmed = Trimmed(text);
    const bool math = !trimmed.empty() &&
                      trimmed.find_first_not_of("0123456789.+-*/() \t\n") == std::string_view::npos;
    if (!math || trimmed.find_first_of("+-*/", 1) == std::string_view::npos) {
        return std::nullopt;
    }
    std::string why;
    const std::optional<SassValue> value = EvaluateSass(
        "(" + std::string(trimmed) + ")",
        [](const std::string &, std::string &) { return std::optional<SassValue>(); }, {},
        GamutMapping::Css, why);
    if (!value || value->kind != SassValue::Number || !std::isfinite(value->number)) {
        return std::nullopt;
    }
    return ShortestNumber(std::round(value->number * 1e4) / 1e4);
}

// Tokens Studio's rgba(#336699, 0.5), which no CSS reader takes, as
// rgba(51, 102, 153, 0.5): the transforms' own rewriting.
std::string WithHexAlpha(const std::string &text)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find("rgba("); at != std::string::npos;
         at = text.find("rgba(", at + 1)) {
        std::size_t hash = at + 5;
        while (hash < text.size() && IsWhiteSpace(text[hash])) {
            ++hash;
        }
        const std::size_t comma = text.find(',', hash);
        const std::size_t close = text.find(')', hash);
        if (hash >= text.size() || text[hash] != '#' || comma == std::string::npos ||
            close == std::string::npos || close < comma) {
            continue;
        }
        const std::string_view alpha =
            Trimmed(std::string_view(text).substr(comma + 1, close - comma - 1));
        const CssColour hex =
            ReadCssColour(Trimmed(std::string_view(text).substr(hash, comma - hash)));
        if (!hex.ok || alpha.find_first_not_of("0123456789.%") != std::string_view::npos) {
            continue;
        }
        out += text.substr(from, at - from) + "rgba(" + ShortestNumber(hex.srgb[0] * 255) + ", " +
               ShortestNumber(hex.srgb[1] * 255) + ", " + ShortestNumber(hex.srgb[2] * 255) + ", " +
               std::string(alpha) + ")";
        from = close + 1;
        at = close;
    }
    return out + text.substr(from);
}

// A colour in a space as CSS text that reads back as the very colour.
std::string SpacedText(const SpacedColour &colour)
{
    const auto number = [](double value) {
        return std::isnan(value) ? std::string("none") : ShortestNumber(value);
    };
    const Coords &c = colour.coords;
    const std::string alpha = " / " + ShortestNumber(colour.alpha) + ")";
    const SpaceFacts &facts = FactsOf(colour.space);
    if (facts.predefined) {
        return "color(" + std::string(facts.name) + " " + number(c[0]) + " " + number(c[1]) + " " +
               number(c[2]) + alpha;
    }
    // hsl() and hwb() count their percentages to 100.
    if (colour.space == Space::Hsl || colour.space == Space::Hwb) {
        return std::string(facts.name) + "(" + number(c[0]) + " " + number(c[1] * 100) + "% " +
               number(c[2] * 100) + "%" + alpha;
    }
    return std::string(facts.name) + "(" + number(c[0]) + " " + number(c[1]) + " " + number(c[2]) +
           alpha;
}

// The modifier's space by the name Tokens Studio gives it (srgb, hsl, lch,
// p3), or by colorjs.io's, which the transforms take too (oklch, a98rgb …).
std::optional<Space> ModifierSpace(const std::string &name)
{
    if (name == "p3") {
        return Space::DisplayP3;
    }
    if (name == "a98rgb") {
        return Space::A98Rgb;
    }
    if (name == "prophoto") {
        return Space::ProphotoRgb;
    }
    if (name == "display-p3" || name == "a98-rgb" || name == "prophoto-rgb") {
        return std::nullopt; // CSS's names, which colorjs.io does not take
    }
    return SpaceNamed(name);
}

// The colour in space; a hue with too little colour to show is NaN, as
// colorjs.io leaves it, so that a mix takes the other colour's.
SpacedColour To(const SpacedColour &colour, Space space)
{
    Coords from = colour.coords;
    for (double &c : from) {
        c = std::isnan(c) ? 0 : c;
    }
    SpacedColour out{space, Convert(colour.space, space, from), colour.alpha};
    const int hue = FactsOf(space).hue;
    if (hue >= 0 &&
        (HuePowerless(space, out.coords) ||
         (colour.space == space && std::isnan(colour.coords[static_cast<std::size_t>(hue)])))) {
        out.coords[static_cast<std::size_t>(hue)] = std::nan("");
    }
    return out;
}

// lighten and darken as the transforms compute them: toward white or black by
// the amount, in sRGB's or P3's channels, HSL's lightness, or LCH's lightness
// with its chroma reduced alike.
SpacedColour Lightened(SpacedColour colour, Space space, double amount, bool lighten)
{
    colour = To(colour, space);
    Coords &c = colour.coords;
    const auto toward = [&](double value, double most) {
        return lighten ? std::min(most, value + (most - value) * amount)
                       : std::max(0.0, value - value * amount);
    };
    if (space == Space::Hsl) {
        c[2] = toward(c[2], 1);
    } else if (space == Space::Lch) {
        c[0] = toward(c[0], 100);
        c[1] = std::max(0.0, c[1] - amount * c[1]);
    } else if (space == Space::Srgb || space == Space::DisplayP3) {
        for (double &channel : c) {
            channel = toward(channel, 1);
        }
    } else {
        // Any other space: colorjs.io's own lighten and darken, OKLCH's
        // lightness scaled by 1 + amount or 1 - amount.
        SpacedColour oklch = To(colour, Space::Oklch);
        oklch.coords[0] *= lighten ? 1 + amount : 1 - amount;
        return To(oklch, space);
    }
    return colour;
}

// mix as colorjs.io mixes in the space: each component straight, a hue the
// shorter way round, one left out taking the other colour's.
SpacedColour Mixed(const SpacedColour &colour, const SpacedColour &with, Space space, double amount)
{
    SpacedColour a = To(colour, space);
    SpacedColour b = To(with, space);
    const int hue = FactsOf(space).hue;
    if (hue >= 0) {
        double &h1 = a.coords[static_cast<std::size_t>(hue)];
        double &h2 = b.coords[static_cast<std::size_t>(hue)];
        if (std::isnan(h1) && !std::isnan(h2)) {
            h1 = h2;
        } else if (std::isnan(h2) && !std::isnan(h1)) {
            h2 = h1;
        }
        if (!std::isnan(h1)) {
            h1 = std::fmod(std::fmod(h1, 360) + 360, 360);
            h2 = std::fmod(std::fmod(h2, 360) + 360, 360);
            if (h2 - h1 > 180) {
                h1 += 360;
            } else if (h2 - h1 < -180) {
                h2 += 360;
            }
        }
    }
    const auto between = [amount](double from, double to) {
        if (std::isnan(from)) {
            return to;
        }
        if (std::isnan(to)) {
            return from;
        }
        return from + (to - from) * amount;
    };
    SpacedColour out{space, {}, between(a.alpha, b.alpha)};
    for (std::size_t i = 0; i < 3; ++i) {
        out.coords[i] = between(a.coords[i], b.coords[i]);
    }
    return out;
}

// What a token comes to: its value as text, references put in and math
// reduced (a modified colour's text its colour after the change), or why it
// has none.
struct Outcome {
    bool done = false;
    bool visiting = false;
    std::string text;
    std::string reason;
    std::vector<std::string> circle; // the names round a circle it stands on
    // A modified colour itself, not read back from its text, which would
    // clamp what lies outside the space's gamut.
    std::optional<SpacedColour> changed;
};

class Resolver {
public:
    explicit Resolver(const ThemeTokens &theme)
        : theme_(theme), tokens_(theme.tokens), outcomes_(tokens_.size()),
          budget_((std::size_t(4) << 20) + 64 * tokens_.size())
    {
    }

    const Outcome &Of(std::size_t i)
    {
        Outcome &outcome = outcomes_[i];
        if (outcome.done) {
            return outcome;
        }
        outcome.visiting = true;
        path_.push_back(i);
        const StudioToken &token = tokens_[i];
        std::string reason;
        circle_.clear();
        std::optional<SpacedColour> changed;
        std::string text = Substituted(token, ValueText(token), reason);
        if (reason.empty() && token.type == "color") {
            text = WithHexAlpha(text);
            if (HasModifier(token.node)) {
                changed = Modified(token, text, reason);
                text = changed ? SpacedText(*changed) : std::string();
            }
        }
        path_.pop_back();
        outcome.visiting = false;
        outcome.done = true;
        outcome.reason = reason;
        outcome.text = reason.empty() ? text : "";
        outcome.circle = circle_;
        outcome.changed = reason.empty() ? changed : std::nullopt;
        return outcome;
    }

    std::optional<std::size_t> Find(std::string_view name) const { return theme_.Find(name); }

private:
    static std::string ValueText(const StudioToken &token)
    {
        const JsonValue value = token.node[token.dtcg ? "$value" : "value"];
        if (value.is_string()) {
            return value.get<std::string>();
        }
        if (value.is_number()) {
            return ShortestNumber(value.get<double>());
        }
        return value.dump();
    }

    // Each {name} in text given the text its token comes to, then the math reduced.
    std::string Substituted(const StudioToken &token, const std::string &text, std::string &reason)
    {
        std::string out;
        std::size_t from = 0;
        for (std::size_t open = text.find('{'); open != std::string::npos;
             open = text.find('{', from)) {
            const std::size_t close = text.find('}', open);
            if (close == std::string::npos) {
                break;
            }
            const std::string name(
                Trimmed(std::string_view(text).substr(open + 1, close - open - 1)));
            out += text.substr(from, open - from);
            from = close + 1;
            const std::optional<std::size_t> at = Find(name);
            if (!at) {
                reason = "refers to " + Printable(name, 80) + ", which is not in the palette";
                return {};
            }
            if (outcomes_[*at].visiting) {
                circle_.clear();
                const auto start = std::find(path_.begin(), path_.end(), *at);
                for (auto step = start; step != path_.end(); ++step) {
                    circle_.push_back(tokens_[*step].name);
                }
                reason = RoundCircle(token.name);
                return {};
            }
            if (path_.size() > deepest) {
                reason = "its references nest deeper than " + std::to_string(deepest);
                return {};
            }
            const Outcome &referred = Of(*at);
            if (!referred.reason.empty()) {
                circle_ = referred.circle;
                if (!circle_.empty()) {
                    // On the circle, or led into it, as the core says of aliases.
                    reason = std::find(circle_.begin(), circle_.end(), token.name) != circle_.end()
                                 ? RoundCircle(token.name)
                                 : "refers to " + tokens_[*at].name + ", which refers to itself";
                } else {
                    // A limit reached is said where it was reached from.
                    reason = referred.reason.rfind("its references", 0) == 0
                                 ? referred.reason
                                 : "refers to " + tokens_[*at].name + ", which is no colour";
                }
                return {};
            }
            if (referred.text.size() > budget_) {
                reason = tooMuch;
                return {};
            }
            budget_ -= referred.text.size();
            out += referred.text;
        }
        out += text.substr(from);
        return Reduced(out).value_or(out);
    }

    std::string RoundCircle(const std::string &name) const
    {
        const auto at = std::find(circle_.begin(), circle_.end(), name);
        return "refers to itself: " +
               CircleText(circle_, static_cast<std::size_t>(at - circle_.begin()));
    }

    // The colour of text after the token's modifier: its type, amount
    // (references and math in it resolved), space and, for mix, colour.
    std::optional<SpacedColour> Modified(const StudioToken &token, const std::string &text,
                                         std::string &reason)
    {
        const JsonValue modify = At(At(At(token.node, "$extensions"), "studio.tokens"), "modify");
        const auto field = [&](const char *key) -> std::string {
            if (!modify.is_object() || !modify.contains(key)) {
                return {};
            }
            const JsonValue value = modify[key];
            const std::string written = value.is_string()   ? value.get<std::string>()
                                        : value.is_number() ? ShortestNumber(value.get<double>())
                                                            : value.dump();
            return reason.empty() ? Substituted(token, written, reason) : std::string();
        };
        const std::string type = field("type");
        const std::string spaceName = field("space");
        const std::string amountText = field("value");
        const std::string mixText = type == "mix" ? WithHexAlpha(field("color")) : std::string();
        if (!reason.empty()) {
            return {};
        }
        const std::optional<SpacedColour> colour = ReadSpacedColour(text);
        if (!colour) {
            reason = "not a colour: " + Printable(text, 80);
            return {};
        }
        const std::optional<Space> space = ModifierSpace(spaceName);
        if (!space) {
            reason = "its modifier's space " + Printable(spaceName, 40) +
                     " is none of srgb, hsl, lch and p3, nor another of colorjs.io's";
            return {};
        }
        char *end = nullptr;
        const std::string trimmed(Trimmed(amountText));
        const double amount = std::strtod(trimmed.c_str(), &end);
        if (trimmed.empty() || end != trimmed.c_str() + trimmed.size() || !std::isfinite(amount)) {
            reason = "its modifier's value " + Printable(amountText, 40) + " is no number";
            return {};
        }
        SpacedColour changed;
        if (type == "lighten" || type == "darken") {
            changed = Lightened(*colour, *space, amount, type == "lighten");
        } else if (type == "mix") {
            const std::optional<SpacedColour> with = ReadSpacedColour(mixText);
            if (!with) {
                reason = "its modifier's colour " + Printable(mixText, 40) + " is no colour";
                return {};
            }
            changed = Mixed(*colour, *with, *space, std::clamp(amount, 0.0, 1.0));
        } else if (type == "alpha") {
            changed = To(*colour, *space);
            changed.alpha = std::clamp(amount, 0.0, 1.0);
        } else {
            reason = "its modifier " + Printable(type, 40) +
                     " is none of lighten, darken, mix and alpha";
            return {};
        }
        return changed;
    }

    const ThemeTokens &theme_;
    const std::vector<StudioToken> &tokens_;
    std::vector<Outcome> outcomes_;
    std::vector<std::size_t> path_;
    std::vector<std::string> circle_; // of the reason last found
    // References copy text: in all no more than 4 MiB and 64 bytes a token,
    // so that values referring twice to values that do the same cannot grow
    // without end, while a long chain of changed colours still reads.
    std::size_t budget_;
    static constexpr const char *tooMuch = "its references copy more text than the file could need";
};

// The tokens of a theme's sets, a later set's token over an earlier one's
// of the same name, in the order they first come.
ThemeTokens TokensOf(const Project &project, const Theme &theme)
{
    ThemeTokens out;
    std::vector<StudioToken> &tokens = out.tokens;
    const auto nameOf = [&tokens](std::uint32_t i) { return std::string_view(tokens[i].name); };
    for (const auto &[set, source] : theme.sets) {
        const TokenSet &tokenSet = project.sets[set];
        ForEachToken(tokenSet.tokens, true,
                     [&, source = source](const std::string &name, JsonValue node,
                                          const std::string &type, bool dtcg) {
                         tokens.push_back({name, &tokenSet.where, node, type, dtcg, source});
                         const std::optional<std::uint32_t> first =
                             out.byName.Add(static_cast<std::uint32_t>(tokens.size() - 1), nameOf);
                         if (first) {
                             tokens[*first] = std::move(tokens.back());
                             tokens.pop_back();
                         }
                     });
    }
    return out;
}

// A theme's palette: its colour tokens that no source set alone gives, as
// palette's colours and skips.
void ReadTheme(ThemeTokens theme, GamutMapping mapping, Palette &palette)
{
    std::vector<Entry> entries;
    entries.reserve(theme.tokens.size());
    std::vector<std::string> sources; // the names that only source sets give
    auto resolver = std::make_unique<Resolver>(theme);
    for (std::size_t i = 0; i < theme.tokens.size(); ++i) {
        const StudioToken &token = theme.tokens[i];
        if (token.source) {
            sources.push_back(token.name);
        }
        Entry entry;
        entry.name = token.name;
        entry.where = *token.where;
        const JsonValue value = token.node[token.dtcg ? "$value" : "value"];
        if (!token.type.empty() && token.type != "color") {
            NotColourToken(entry, token.type);
        } else if (!value.is_string() && !value.is_number()) {
            entry.SetReason("not a colour: " + Printable(value.dump(), 80));
            entry.SetKind("other value");
        } else if (const std::string written = value.is_string() ? value.get<std::string>() : "";
                   !HasModifier(token.node) && written.size() > 2 && written.front() == '{' &&
                   written.back() == '}' && written.find('{', 1) == std::string::npos) {
            // An alias alone: the core follows it, round circles too.
            entry.SetReference(
                std::string(Trimmed(std::string_view(written).substr(1, written.size() - 2))));
        } else {
            const Outcome &outcome = resolver->Of(i);
            if (!outcome.reason.empty()) {
                entry.SetReason(outcome.reason);
            } else {
                if (outcome.changed) {
                    const Coords &c = outcome.changed->coords;
                    entry.SetColour(
                        ColourIn(outcome.changed->space,
                                 {std::isnan(c[0]) ? 0 : c[0], std::isnan(c[1]) ? 0 : c[1],
                                  std::isnan(c[2]) ? 0 : c[2]},
                                 outcome.changed->alpha, mapping));
                } else {
                    TakeColour(entry, outcome.text, mapping, Scheme::Light, true);
                }
            }
        }
        entries.push_back(std::move(entry));
    }
    // Read whole into the entries: neither held beside them as they resolve.
    resolver.reset();
    theme = ThemeTokens();
    NameIndex bySource;
    const auto sourceName = [&sources](std::uint32_t k) { return std::string_view(sources[k]); };
    for (std::size_t k = 0; k < sources.size(); ++k) {
        bySource.Add(static_cast<std::uint32_t>(k), sourceName);
    }
    Palette all;
    Resolve(entries, all);
    const auto sourceOnly = [&](const auto &item) {
        return bySource.Find(item.name, sourceName).has_value();
    };
    all.colours.erase(std::remove_if(all.colours.begin(), all.colours.end(), sourceOnly),
                      all.colours.end());
    palette.colours = std::move(all.colours);
    for (const PaletteSkip &skip : all.skipped) {
        if (!sourceOnly(skip)) {
            palette.skipped.push_back(skip);
        }
    }
}

// Whether two themes give the same colours by the same names, in order.
bool SameColours(const Palette &a, const Palette &b)
{
    return a.colours.size() == b.colours.size() &&
           std::equal(a.colours.begin(), a.colours.end(), b.colours.begin(),
                      [](const PaletteColour &x, const PaletteColour &y) {
                          return x.name == y.name && x.colour.srgb == y.colour.srgb &&
                                 x.colour.alpha == y.colour.alpha;
                      });
}

// $themes.json or $metadata.json: the file that names an export's sets.
bool IsExportIndex(const std::string &file)
{
    return EndsWith(file, themesFile) || EndsWith(file, metadataFile);
}

// An export in one file, its sets its top-level keys beside $themes or
// $metadata's tokenSetOrder.
bool HasOwnSets(JsonValue document)
{
    return At(document, "$themes").is_array() ||
           At(At(document, "$metadata"), "tokenSetOrder").is_array();
}

} // namespace

bool IsTokensStudio(const JsonDocument &tokens, const std::string &file, const PaletteLoader &load)
{
    const JsonValue document = tokens.Root();
    if (IsExportIndex(file) || HasOwnSets(document)) {
        return true;
    }
    // A W3C document is never any export's set, nor carries these modifiers.
    return AnyModifier(document) || RootOf(file, load).has_value();
}

void ReadTokensStudio(const JsonDocument &tokens, const std::string &file, GamutMapping mapping,
                      const PaletteLoader &load, Palette &palette)
{
    const JsonValue document = tokens.Root();
    Project project;
    if (IsExportIndex(file)) {
        project = Files(FolderOf(file), file, document, load);
    } else if (HasOwnSets(document)) {
        project = SingleFile(document, file);
    } else if (const std::optional<std::string> root = RootOf(file, load)) {
        project = Files(*root, file, document, load);
    } else {
        project.sets.push_back({"", file, document}); // one set alone
    }
    if (!project.error.empty()) {
        palette.error = project.error;
        return;
    }
    bool grouped = false;
    const std::vector<Theme> themes = ThemesOf(project, grouped);
    for (std::size_t i = 0; i < themes.size(); ++i) {
        Palette mode;
        mode.mode = themes[i].name;
        ReadTheme(TokensOf(project, themes[i]), mapping, mode);
        if (i == 0) {
            palette.mode = mode.mode;
            palette.colours = std::move(mode.colours);
            palette.skipped = std::move(mode.skipped);
        } else if (!grouped || !SameColours(mode, palette)) {
            // Of themes in groups, one that changes no colour is no mode.
            palette.modes.push_back(std::move(mode));
        }
    }
}

} // namespace PaletteReading
