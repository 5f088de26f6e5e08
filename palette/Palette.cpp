#include "Palette.h"

#include "Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;

// Deeper than any design system nests its tokens, and shallow enough for the
// stack of a reader that recurses.
constexpr int maxDepth = 256;

bool EndsWith(const std::string &text, std::string_view end)
{
    if (text.size() < end.size()) {
        return false;
    }
    return AsciiLower(std::string_view(text).substr(text.size() - end.size())) == end;
}

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            if (start < text.size()) {
                lines.push_back(text.substr(start));
            }
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// An entry before its references are followed: a colour, a reference to
// another entry by name, or no colour with the reason.
struct Entry {
    std::string name;
    std::string where;
    CssColour colour;
    std::string reference;  // the name it takes its colour from
    std::string reason;     // why it is no colour
    std::string selector;   // the rule a stylesheet declares it in
    bool isDefault = false; // Sass's !default: set only where it is not set yet
};

// "a -> b -> a": a circle of references, from one of its names round to it
// again; a long one shows its ends.
std::string Circle(const std::vector<const Entry *> &circle, std::size_t from)
{
    const std::size_t n = circle.size();
    std::string text;
    for (std::size_t k = 0; k <= n; ++k) {
        if (n > 8 && k == 3) {
            text += "… -> ";
            k = n - 1;
        }
        text += circle[(from + k) % n]->name + (k < n ? " -> " : "");
    }
    return text;
}

// Follows every reference to a colour; what leads nowhere, or round in a
// circle, is skipped with the way it went. Each entry is followed once, so a
// chain of any length resolves in time that grows with its length.
void Resolve(std::vector<Entry> &entries, Palette &palette)
{
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (const auto [at, added] = byName.emplace(entries[i].name, i); !added) {
            entries[i].reason = "named again (first at " + entries[at->second].where + ")";
            entries[i].reference.clear();
        }
    }
    // What each entry comes to: the entry whose colour it takes, or a reason;
    // what refers to it learns the reason as it reads from there.
    struct Outcome {
        bool done = false;
        std::size_t colour = 0;
        std::string reason;         // for the entry itself
        std::string reasonOfOthers; // for what refers to it
    };
    std::vector<Outcome> outcomes(entries.size());
    constexpr std::size_t nowhere = static_cast<std::size_t>(-1);
    std::vector<std::size_t> onPath(entries.size(), nowhere);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < entries.size(); ++start) {
        if (outcomes[start].done) {
            continue;
        }
        path.clear();
        std::size_t colour = 0;
        std::string reason;
        std::size_t leadIn = 0; // how much of the path leads to the end, the rest being a circle
        for (std::size_t at = start;;) {
            const Entry &entry = entries[at];
            if (outcomes[at].done) {
                colour = outcomes[at].colour;
                reason = outcomes[at].reasonOfOthers;
                leadIn = path.size();
                break;
            }
            if (!entry.reason.empty() || entry.reference.empty()) {
                // A colour, or no colour: the end of the way.
                const std::string others =
                    entry.reason.empty() ? "" : "refers to " + entry.name + ", which is no colour";
                outcomes[at] = {true, at, {}, others};
                colour = at;
                reason = others;
                leadIn = path.size();
                break;
            }
            onPath[at] = path.size();
            path.push_back(at);
            const auto next = byName.find(entry.reference);
            if (next == byName.end()) {
                reason = "refers to " + entry.reference + ", which is not in the palette";
                leadIn = path.size();
                break;
            }
            if (onPath[next->second] != nowhere) {
                // Round in a circle: each name on it refers to itself.
                leadIn = onPath[next->second];
                std::vector<const Entry *> circle;
                for (std::size_t k = leadIn; k < path.size(); ++k) {
                    circle.push_back(&entries[path[k]]);
                }
                for (std::size_t k = leadIn; k < path.size(); ++k) {
                    outcomes[path[k]] = {true, 0, "refers to itself: " + Circle(circle, k - leadIn),
                                         "refers to " + entries[path[k]].name +
                                             ", which refers to itself"};
                }
                reason = outcomes[path[leadIn]].reasonOfOthers;
                break;
            }
            at = next->second;
        }
        for (const std::size_t k : path) {
            onPath[k] = nowhere;
        }
        for (std::size_t k = 0; k < leadIn; ++k) {
            outcomes[path[k]] = {true, colour, reason, reason};
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        const std::string &reason = entry.reason.empty() ? outcomes[i].reason : entry.reason;
        if (reason.empty()) {
            palette.colours.push_back(
                {entry.name, entries[outcomes[i].colour].colour, entry.where});
        } else {
            palette.skipped.push_back({entry.name, entry.where, reason});
        }
    }
}

// The colour of a written value, or why it is none.
void TakeColour(Entry &entry, std::string_view value, GamutMapping mapping)
{
    entry.colour = ReadCssColour(value, mapping);
    if (!entry.colour.ok) {
        entry.reason = "not a colour: " + Printable(value, 80);
    }
}

// Stylesheets: "--name: value;" and "$name: value;" anywhere, comments aside.
void ReadStylesheet(std::string_view text, const std::string &file, GamutMapping mapping,
                    std::vector<Entry> &entries)
{
    // Comments become spaces, so that lines keep their numbers.
    std::string plain(text);
    for (std::size_t i = 0; i + 1 < plain.size(); ++i) {
        if (plain[i] == '/' && plain[i + 1] == '*') {
            const std::size_t end = plain.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? plain.size() : end + 2;
            for (std::size_t j = i; j < stop; ++j) {
                plain[j] = plain[j] == '\n' ? '\n' : ' ';
            }
            i = stop - 1;
        } else if (plain[i] == '/' && plain[i + 1] == '/' && (i == 0 || plain[i - 1] != ':')) {
            while (i < plain.size() && plain[i] != '\n') {
                plain[i++] = ' ';
            }
        }
    }
    int line = 1;
    std::size_t i = 0;
    const auto nameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    // The rules the reader is in: each one's selector, and where the text of
    // the next selector begins.
    std::vector<std::string> rules;
    std::size_t statement = 0;
    const auto selector = [&rules] {
        std::string joined;
        for (const std::string &rule : rules) {
            joined += (joined.empty() ? "" : " ") + rule;
        }
        return joined;
    };
    while (i < plain.size()) {
        const char c = plain[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c == '{' || c == '}' || c == ';') {
            if (c == '{') {
                rules.emplace_back(
                    Trimmed(std::string_view(plain).substr(statement, i - statement)));
            } else if (c == '}' && !rules.empty()) {
                rules.pop_back();
            }
            statement = ++i;
            continue;
        }
        const bool custom = c == '-' && i + 1 < plain.size() && plain[i + 1] == '-' &&
                            (i == 0 || !nameChar(plain[i - 1]));
        const bool sass = c == '$' && (i == 0 || !nameChar(plain[i - 1]));
        if (!custom && !sass) {
            ++i;
            continue;
        }
        std::size_t end = i + (custom ? 2 : 1);
        while (end < plain.size() && nameChar(plain[end])) {
            ++end;
        }
        std::size_t colon = end;
        while (colon < plain.size() && (plain[colon] == ' ' || plain[colon] == '\t')) {
            ++colon;
        }
        if (colon >= plain.size() || plain[colon] != ':' || end == i + (custom ? 2 : 1)) {
            i = end; // a use of a name, not its declaration
            continue;
        }
        std::size_t stop = plain.find_first_of(";}", colon + 1);
        if (stop == std::string::npos) {
            stop = plain.size();
        }
        Entry entry;
        entry.name = plain.substr(i, end - i);
        entry.where = file + ":" + std::to_string(line);
        entry.selector = selector();
        std::string value(Trimmed(std::string_view(plain).substr(colon + 1, stop - colon - 1)));
        for (const char *flag : {"!default", "!important", "!global"}) {
            if (const std::size_t at = value.rfind(flag); at != std::string::npos) {
                value = std::string(Trimmed(std::string_view(value).substr(0, at)));
                entry.isDefault = entry.isDefault || std::string_view(flag) == "!default";
            }
        }
        // var(--other) or var(--other, fallback), and $other.
        if (value.rfind("var(", 0) == 0 && value.back() == ')') {
            std::string inner(Trimmed(std::string_view(value).substr(4, value.size() - 5)));
            inner = std::string(Trimmed(inner.substr(0, inner.find(','))));
            entry.reference = inner;
            if (inner.empty()) {
                entry.reason = "not a colour: " + Printable(value, 80); // var() of nothing
            }
        } else if (value.size() > 1 && value.front() == '$' &&
                   std::all_of(value.begin() + 1, value.end(), nameChar)) {
            entry.reference = value;
        } else {
            TakeColour(entry, value, mapping);
        }
        entries.push_back(entry);
        line +=
            static_cast<int>(std::count(plain.begin() + static_cast<std::ptrdiff_t>(i),
                                        plain.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
        i = stop;
        statement = stop;
    }
}

// A name set again in the same rule takes its later value, as a browser and
// Sass take it, in the place where it was first set; Sass's !default sets
// only a name that is not set yet. The same name under another rule stays
// apart.
void LaterWins(std::vector<Entry> &entries)
{
    std::map<std::pair<std::string, std::string>, std::size_t> first;
    std::vector<Entry> kept;
    kept.reserve(entries.size());
    for (Entry &entry : entries) {
        const auto [at, added] =
            first.emplace(std::make_pair(entry.name, entry.selector), kept.size());
        if (added) {
            kept.push_back(std::move(entry));
        } else if (!entry.isDefault) {
            kept[at->second] = std::move(entry);
        }
    }
    entries = std::move(kept);
}

// "{group.name}" (or Style Dictionary's "{group.name.value}"): the token's name.
std::string Alias(const std::string &value, bool styleDictionary)
{
    if (value.size() < 3 || value.front() != '{' || value.back() != '}') {
        return {};
    }
    std::string name = value.substr(1, value.size() - 2);
    if (styleDictionary && EndsWith(name, ".value")) {
        name.resize(name.size() - 6);
    }
    return name;
}

// The Design Tokens format's colour object: a space of CSS Color 4 by name,
// three components ("none" for one left out), alpha, and a hex colour to
// fall back on where the space is not known.
void ColourObject(Entry &entry, const Json &value, GamutMapping mapping)
{
    struct Known {
        const char *name;
        Space space;
        double percent; // what 100% is in the 2nd and 3rd components: hsl and hwb count to 100
    };
    static const Known spaces[] = {
        {"srgb", Space::Srgb, 1},
        {"srgb-linear", Space::SrgbLinear, 1},
        {"hsl", Space::Hsl, 100},
        {"hwb", Space::Hwb, 100},
        {"lab", Space::Lab, 1},
        {"lch", Space::Lch, 1},
        {"oklab", Space::Oklab, 1},
        {"oklch", Space::Oklch, 1},
        {"display-p3", Space::DisplayP3, 1},
        {"a98-rgb", Space::A98Rgb, 1},
        {"prophoto-rgb", Space::ProphotoRgb, 1},
        {"rec2020", Space::Rec2020, 1},
        {"xyz-d65", Space::XyzD65, 1},
        {"xyz-d50", Space::XyzD50, 1},
    };
    const auto refuse = [&](const std::string &why) {
        entry.reason = "not a colour: " + why + ": " + Printable(value.dump(), 80);
    };
    const Json &name = value["colorSpace"];
    const Known *known = nullptr;
    for (const Known &candidate : spaces) {
        if (name.is_string() && name.get<std::string>() == candidate.name) {
            known = &candidate;
        }
    }
    double alpha = 1;
    if (value.contains("alpha")) {
        if (!value["alpha"].is_number()) {
            refuse("its alpha is no number");
            return;
        }
        alpha = std::clamp(value["alpha"].get<double>(), 0.0, 1.0);
    }
    if (!known) {
        // A space this reader does not know: its hex fallback, where it has one.
        if (value.contains("hex") && value["hex"].is_string()) {
            entry.colour = ReadCssColour(value["hex"].get<std::string>());
            if (entry.colour.ok && entry.colour.alpha >= 1) {
                entry.colour.alpha = alpha;
                return;
            }
        }
        refuse("an unknown colour space");
        return;
    }
    const Json &components = value.contains("components") ? value["components"] : Json();
    if (!components.is_array() || components.size() != 3) {
        refuse("its components are not three");
        return;
    }
    Coords coords{};
    for (std::size_t i = 0; i < 3; ++i) {
        const Json &component = components[i];
        if (component.is_string() && component.get<std::string>() == "none") {
            coords[i] = 0;
        } else if (component.is_number()) {
            coords[i] = component.get<double>() / (i > 0 ? known->percent : 1);
        } else {
            refuse("a component is no number");
            return;
        }
    }
    entry.colour = ColourIn(known->space, coords, alpha, mapping);
    if (!entry.colour.ok) {
        refuse("its components are out of reach");
    }
}

void TokenValue(Entry &entry, const Json &value, bool styleDictionary, GamutMapping mapping)
{
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        entry.reference = Alias(text, styleDictionary);
        if (entry.reference.empty()) {
            TakeColour(entry, text, mapping);
        }
        return;
    }
    // The format's colour object: {"colorSpace", "components", "alpha", "hex"}.
    if (value.is_object() && value.contains("colorSpace")) {
        ColourObject(entry, value, mapping);
        return;
    }
    entry.reason = "not a colour: " + Printable(value.dump(), 80);
}

void ReadTokens(const Json &node, const std::string &path, const std::string &type,
                const std::string &file, GamutMapping mapping, std::vector<Entry> &entries)
{
    if (!node.is_object()) {
        return;
    }
    const bool dtcg = node.contains("$value");
    const bool styleDictionary = !dtcg && node.contains("value") && !node["value"].is_object();
    if (dtcg || styleDictionary) {
        Entry entry;
        entry.name = path;
        entry.where = file; // JSON has no lines to name: the token's name tells where
        const char *typeKey = dtcg ? "$type" : "type";
        const std::string own = node.contains(typeKey) && node[typeKey].is_string()
                                    ? node[typeKey].get<std::string>()
                                    : type;
        if (!own.empty() && own != "color") {
            entry.reason = "not a colour: a " + own + " token";
        } else {
            TokenValue(entry, node[dtcg ? "$value" : "value"], styleDictionary, mapping);
        }
        entries.push_back(entry);
        return;
    }
    const std::string groupType = node.contains("$type") && node["$type"].is_string()
                                      ? node["$type"].get<std::string>()
                                      : type;
    for (const auto &[key, child] : node.items()) {
        if (!key.empty() && key.front() == '$') {
            continue;
        }
        ReadTokens(child, path.empty() ? key : path + "." + key, groupType, file, mapping, entries);
    }
}

// The byte where JSON's objects and arrays nest deeper than depth, if they do.
std::optional<std::size_t> TooDeep(std::string_view text, int depth)
{
    int level = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++level > depth) {
                return i;
            }
        } else if (c == '}' || c == ']') {
            --level;
        }
    }
    return std::nullopt;
}

int LineAt(std::string_view text, std::size_t byte)
{
    byte = std::min(byte, text.size());
    return 1 + static_cast<int>(std::count(text.begin(),
                                           text.begin() + static_cast<std::ptrdiff_t>(byte), '\n'));
}

// GIMP: "GIMP Palette", headers, then "R G B name" lines.
void ReadGimp(std::string_view text, const std::string &file, std::vector<Entry> &entries,
              Palette &palette)
{
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty() || Trimmed(lines[0]) != "GIMP Palette") {
        palette.error = file + ":1: not a GIMP palette: it does not begin with \"GIMP Palette\"";
        return;
    }
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string_view line = Trimmed(lines[n]);
        if (line.empty() || line.front() == '#' || line.rfind("Name:", 0) == 0 ||
            line.rfind("Columns:", 0) == 0) {
            continue;
        }
        Entry entry;
        entry.where = file + ":" + std::to_string(n + 1);
        int channel[3] = {};
        std::size_t at = 0;
        bool good = true;
        for (int &c : channel) {
            while (at < line.size() && IsWhiteSpace(line[at])) {
                ++at;
            }
            const auto [end, error] =
                std::from_chars(line.data() + at, line.data() + line.size(), c);
            good = good && error == std::errc() && c >= 0 && c <= 255 &&
                   (end == line.data() + line.size() || IsWhiteSpace(*end));
            at = static_cast<std::size_t>(end - line.data());
        }
        const std::string rest(Trimmed(line.substr(std::min(at, line.size()))));
        if (!good) {
            entry.name = std::string(line);
            entry.reason = "not a colour line: " + Printable(line, 80);
        } else {
            entry.colour.ok = true;
            entry.colour.colour = {static_cast<Component>(channel[0]),
                                   static_cast<Component>(channel[1]),
                                   static_cast<Component>(channel[2])};
            entry.name = rest.empty() || rest == "Untitled"
                             ? ReadoutText(entry.colour.colour.Red, entry.colour.colour.Green,
                                           entry.colour.colour.Blue)
                             : rest;
        }
        entries.push_back(entry);
    }
}

// Plain lists: a colour on each line, a name after it optional; blank lines,
// and lines that begin with "//" or with "# ", are passed over.
void ReadList(std::string_view text, const std::string &file, GamutMapping mapping,
              std::vector<Entry> &entries)
{
    const std::vector<std::string_view> lines = Lines(text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = Trimmed(lines[n]);
        if (line.empty() || line.rfind("//", 0) == 0 || line == "#" || line.rfind("# ", 0) == 0) {
            continue;
        }
        // A function runs to its bracket; anything else to the first space.
        std::size_t end = line.find_first_of(" \t");
        const std::size_t open = line.find('(');
        if (open != std::string_view::npos && (end == std::string_view::npos || open < end)) {
            const std::size_t close = line.find(')', open);
            end = close == std::string_view::npos ? line.size() : close + 1;
        }
        end = std::min(end, line.size());
        Entry entry;
        entry.where = file + ":" + std::to_string(n + 1);
        const std::string_view written = line.substr(0, end);
        const std::string_view name = Trimmed(line.substr(end));
        entry.name = std::string(name.empty() ? written : name);
        TakeColour(entry, written, mapping);
        entries.push_back(entry);
    }
}

// The entry called name, or --name or $name as a stylesheet writes it.
template <class Entry>
const Entry *Named(const std::vector<Entry> &entries, const std::string &name)
{
    for (const std::string &candidate : {name, "--" + name, "$" + name}) {
        for (const Entry &entry : entries) {
            if (entry.name == candidate) {
                return &entry;
            }
        }
    }
    return nullptr;
}

} // namespace

const PaletteColour *Palette::Find(const std::string &name) const
{
    return Named(colours, name);
}

const PaletteSkip *Palette::Skipped(const std::string &name) const
{
    return Named(skipped, name);
}

PaletteFormat FormatOf(std::string_view text, const std::string &file)
{
    if (EndsWith(file, ".json")) {
        return PaletteFormat::Tokens;
    }
    if (EndsWith(file, ".gpl")) {
        return PaletteFormat::Gimp;
    }
    for (const char *end : {".css", ".scss", ".sass", ".less"}) {
        if (EndsWith(file, end)) {
            return PaletteFormat::Stylesheet;
        }
    }
    const std::string_view start = Trimmed(text);
    if (!start.empty() && start.front() == '{') {
        return PaletteFormat::Tokens;
    }
    if (start.rfind("GIMP Palette", 0) == 0) {
        return PaletteFormat::Gimp;
    }
    for (const std::string_view line : Lines(text)) {
        const std::string_view trimmed = Trimmed(line);
        if ((trimmed.rfind("--", 0) == 0 || trimmed.rfind('$', 0) == 0) &&
            trimmed.find(':') != std::string_view::npos) {
            return PaletteFormat::Stylesheet;
        }
    }
    return PaletteFormat::List;
}

Palette ReadPalette(std::string_view text, const std::string &file, GamutMapping mapping)
{
    Palette palette;
    text = WithoutByteOrderMark(text);
    if (EndsWith(file, ".json5")) {
        // No reader of JSON5 is to be had here; read as JSON, its comments
        // would give a misleading error, and as a stylesheet, nonsense.
        palette.error = file + ": JSON5 is not read: convert it to JSON first";
        return palette;
    }
    std::vector<Entry> entries;
    switch (FormatOf(text, file)) {
    case PaletteFormat::Stylesheet:
        ReadStylesheet(text, file, mapping, entries);
        LaterWins(entries);
        break;
    case PaletteFormat::Tokens: {
        // Nesting is bounded before the parser, and the reader, recurse into it.
        if (const std::optional<std::size_t> deep = TooDeep(text, maxDepth)) {
            palette.error = file + ":" + std::to_string(LineAt(text, *deep)) +
                            ": nested deeper than " + std::to_string(maxDepth) + " levels";
            return palette;
        }
        Json tokens;
        try {
            tokens = Json::parse(text.begin(), text.end());
        } catch (const Json::parse_error &error) {
            // Its own words, less the library's tag: "parse error at line 3, ...".
            std::string why = error.what();
            why = why.substr(why.find(']') + 2);
            palette.error =
                file + ":" + std::to_string(LineAt(text, error.byte)) + ": malformed JSON: " + why;
            return palette;
        } catch (const Json::exception &error) {
            // A number beyond what a double holds, say: the library names no place.
            const std::string why = error.what();
            palette.error = file + ": malformed JSON: " + why.substr(why.find(']') + 2);
            return palette;
        }
        if (!tokens.is_object()) {
            palette.error = file + ":1: not design tokens: the JSON is no object";
            return palette;
        }
        ReadTokens(tokens, "", "", file, mapping, entries);
        break;
    }
    case PaletteFormat::Gimp:
        ReadGimp(text, file, entries, palette);
        if (!palette.error.empty()) {
            return palette;
        }
        break;
    case PaletteFormat::List:
        ReadList(text, file, mapping, entries);
        break;
    }
    Resolve(entries, palette);
    return palette;
}
