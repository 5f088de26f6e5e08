#include "Palette.h"

#include "Sass.h"
#include "Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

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
    std::string text;       // a stylesheet's value as written, read once its mode is known
    std::string kind;       // what it is, where it is plainly no colour
    std::string selector;   // the mode a stylesheet declares it in, "" for the base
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
    std::unordered_map<std::string, std::size_t> byName;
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
        std::string kind;           // for what refers to it: a reference to plainly no colour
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
        std::string kind;
        std::size_t leadIn = 0; // how much of the path leads to the end, the rest being a circle
        for (std::size_t at = start;;) {
            const Entry &entry = entries[at];
            if (outcomes[at].done) {
                colour = outcomes[at].colour;
                reason = outcomes[at].reasonOfOthers;
                kind = outcomes[at].kind;
                leadIn = path.size();
                break;
            }
            if (!entry.reason.empty() || entry.reference.empty()) {
                // A colour, or no colour: the end of the way.
                const std::string others =
                    entry.reason.empty() ? "" : "refers to " + entry.name + ", which is no colour";
                kind = entry.kind.empty() ? "" : "reference to " + entry.kind;
                outcomes[at] = {true, at, {}, others, kind};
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
                    outcomes[path[k]] = {true,
                                         0,
                                         "refers to itself: " + Circle(circle, k - leadIn),
                                         "refers to " + entries[path[k]].name +
                                             ", which refers to itself",
                                         {}};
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
            outcomes[path[k]] = {true, colour, reason, reason, kind};
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        const std::string &reason = entry.reason.empty() ? outcomes[i].reason : entry.reason;
        if (reason.empty()) {
            palette.colours.push_back(
                {entry.name, entries[outcomes[i].colour].colour, entry.where});
        } else {
            const std::string &kind = entry.reason.empty() ? outcomes[i].kind : entry.kind;
            palette.skipped.push_back({entry.name, entry.where, reason, kind});
        }
    }
}

// Whether a value is written as a colour is: a hex colour, or a colour
// function of CSS or of Sass.
bool LooksLikeColour(std::string_view value)
{
    const std::string lower = AsciiLower(Trimmed(value));
    if (!lower.empty() && lower.front() == '#') {
        return true;
    }
    const std::size_t open = lower.find('(');
    if (open == std::string::npos) {
        return false;
    }
    static const char *const functions[] = {
        "rgb",          "rgba",        "hsl",          "hsla",           "hwb",
        "lab",          "lch",         "oklab",        "oklch",          "color",
        "color-mix",    "light-dark",  "mix",          "lighten",        "darken",
        "saturate",     "desaturate",  "adjust-hue",   "transparentize", "fade-out",
        "opacify",      "fade-in",     "tint-color",   "shade-color",    "shift-color",
        "color.adjust", "color.scale", "color.change", "color.mix"};
    const std::string name = lower.substr(0, open);
    return std::any_of(std::begin(functions), std::end(functions),
                       [&name](const char *function) { return name == function; });
}

// The colour of a written value, or why it is none. In a stylesheet or a
// token, a value plainly not written as a colour is counted, not listed.
void TakeColour(Entry &entry, std::string_view value, GamutMapping mapping,
                Scheme scheme = Scheme::Light, bool countable = false)
{
    entry.colour = ReadCssColour(value, mapping, scheme);
    if (!entry.colour.ok) {
        entry.reason = "not a colour: " + Printable(value, 80);
        if (countable && !LooksLikeColour(value)) {
            entry.kind = "other value";
        }
    }
}

// White space inside a selector or query as one space.
std::string Collapsed(std::string_view text)
{
    std::string out;
    for (const char c : Trimmed(text)) {
        if (!IsWhiteSpace(c)) {
            out += c;
        } else if (out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
}

// A selector that picks the page's root: :root, html or :host among its list.
bool IsRoot(std::string_view selector)
{
    std::size_t start = 0;
    while (start <= selector.size()) {
        const std::size_t comma = std::min(selector.find(',', start), selector.size());
        const std::string one = AsciiLower(Trimmed(selector.substr(start, comma - start)));
        if (one == ":root" || one == "html" || one == ":host") {
            return true;
        }
        start = comma + 1;
    }
    return false;
}

// The mode the rules a declaration stands in make: "" for the base (the top
// level and the root, also within @layer and @theme); else the queries of
// the at-rules around it and its selector, such as ".dark" or
// "@media (prefers-color-scheme: dark)".
std::string ModeOf(const std::vector<std::string> &rules)
{
    std::vector<std::string> kept;
    for (const std::string &rule : rules) {
        const std::string lower = AsciiLower(rule);
        if (lower.rfind("@layer", 0) != 0 && lower.rfind("@theme", 0) != 0) {
            kept.push_back(Collapsed(rule));
        }
    }
    if (!kept.empty() && IsRoot(kept.back())) {
        kept.pop_back(); // the root within a query: the query alone names it
    }
    std::string mode;
    for (const std::string &rule : kept) {
        mode += (mode.empty() ? "" : " ") + rule;
    }
    return mode;
}

// Stylesheets: "--name: value;" and "$name: value;" anywhere, comments aside.
// A Sass map's entries: ("primary": $blue, secondary: #6c757d) gives
// $map.primary and $map.secondary, each where its key stands.
bool ReadMap(const Entry &map, std::string_view value, int line, std::vector<Entry> &entries)
{
    if (value.size() < 2 || value.front() != '(' || value.back() != ')' ||
        map.name.front() != '$') {
        return false;
    }
    const std::string_view inner = value.substr(1, value.size() - 2);
    std::vector<Entry> read;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i <= inner.size(); ++i) {
        const char c = i < inner.size() ? inner[i] : ',';
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c != ',' || depth != 0) {
            continue;
        }
        const std::string_view pair = inner.substr(start, i - start);
        const std::size_t colon = pair.find(':');
        const std::size_t keyAt = std::min(pair.size(), pair.find_first_not_of(" \t\r\n"));
        const int at =
            line +
            static_cast<int>(std::count(
                inner.begin(), inner.begin() + static_cast<std::ptrdiff_t>(start + keyAt), '\n'));
        start = i + 1;
        if (Trimmed(pair).empty()) {
            continue;
        }
        if (colon == std::string_view::npos) {
            return false; // a list, not a map
        }
        std::string key(Trimmed(pair.substr(0, colon)));
        if (key.size() >= 2 && (key.front() == '"' || key.front() == '\'') &&
            key.back() == key.front()) {
            key = key.substr(1, key.size() - 2);
        }
        Entry entry = map;
        entry.name = map.name + "." + key;
        entry.where = map.where.substr(0, map.where.rfind(':') + 1) + std::to_string(at);
        entry.text = std::string(Trimmed(pair.substr(colon + 1)));
        read.push_back(std::move(entry));
    }
    if (read.empty()) {
        return false;
    }
    // The map itself, no colour, for what names it whole.
    Entry whole = map;
    whole.text = std::string(value);
    entries.push_back(std::move(whole));
    entries.insert(entries.end(), read.begin(), read.end());
    return true;
}

// What a stylesheet's @import, @use and @forward bring in: each file read
// once, in its place, to a bounded depth.
struct Imports {
    const PaletteLoader &load;
    std::set<std::string> read;
    int depth = 0;
};

// The files an import names: Sass's partials (_name.scss), indexes, and the
// name itself, beside the importing file.
std::vector<std::string> ImportCandidates(const std::string &file, std::string_view name)
{
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
    std::string path = name.front() == '/' ? std::string(name) : folder + std::string(name);
    const std::size_t last = path.rfind('/') + 1;
    const std::string dir = path.substr(0, last);
    const std::string base = path.substr(last);
    if (EndsWith(base, ".scss") || EndsWith(base, ".sass") || EndsWith(base, ".css")) {
        return {path, dir + "_" + base};
    }
    return {path + ".scss", dir + "_" + base + ".scss", path + ".css", path + "/_index.scss",
            path + "/index.scss"};
}

void ReadStylesheet(std::string_view text, const std::string &file, std::vector<Entry> &entries,
                    SassFunctions &functions, Imports &imports);

// "@import 'a', 'b'", "@use 'sass:math'", "@forward 'src/list' hide …".
void ReadImports(std::string_view statement, const std::string &file, std::vector<Entry> &entries,
                 SassFunctions &functions, Imports &imports)
{
    if (!imports.load || imports.depth >= 16) {
        return;
    }
    for (std::size_t at = statement.find_first_of("\"'"); at != std::string_view::npos;) {
        const std::size_t close = statement.find(statement[at], at + 1);
        if (close == std::string_view::npos) {
            return;
        }
        const std::string_view name = statement.substr(at + 1, close - at - 1);
        at = statement.find_first_of("\"'", close + 1);
        if (name.empty() || name.rfind("sass:", 0) == 0 ||
            name.find("://") != std::string_view::npos) {
            continue; // Sass's own modules, and what lies elsewhere
        }
        for (const std::string &candidate : ImportCandidates(file, name)) {
            if (imports.read.count(candidate)) {
                break;
            }
            if (const std::optional<std::string> text = imports.load(candidate)) {
                imports.read.insert(candidate);
                ++imports.depth;
                ReadStylesheet(WithoutByteOrderMark(*text), candidate, entries, functions, imports);
                --imports.depth;
                break;
            }
        }
    }
}

void ReadStylesheet(std::string_view text, const std::string &file, std::vector<Entry> &entries,
                    SassFunctions &functions, Imports &imports)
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
        } else if (plain[i] == '#' && plain[i + 1] == '{') {
            // Sass's interpolation #{…} opens no rule.
            const std::size_t close = plain.find('}', i + 2);
            if (close != std::string::npos) {
                plain[i + 1] = '(';
                plain[close] = ')';
            }
        }
    }
    // A file's own functions are kept to be called, and their text passed over.
    for (SassFunctionAt &function : FindSassFunctions(plain)) {
        for (std::size_t j = function.start; j < function.end; ++j) {
            plain[j] = plain[j] == '\n' ? '\n' : ' ';
        }
        if (!function.function.body.empty()) {
            functions[function.name] = std::move(function.function);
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
    // Sass's mixins, loops and conditions hold variables of their own, not the palette's.
    const auto local = [&rules] {
        return std::any_of(rules.begin(), rules.end(), [](const std::string &rule) {
            for (const char *block :
                 {"@mixin", "@each", "@for", "@while", "@if", "@else", "@include", "@function"}) {
                if (rule.rfind(block, 0) == 0) {
                    return true;
                }
            }
            return false;
        });
    };
    int brackets = 0; // a declaration in brackets is an argument: @include m($a: 1)
    while (i < plain.size()) {
        const char c = plain[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c == '(' || c == ')') {
            brackets = std::max(0, brackets + (c == '(' ? 1 : -1));
        }
        if (c == '{' || c == '}' || c == ';') {
            brackets = 0;
            const std::string_view said =
                Trimmed(std::string_view(plain).substr(statement, i - statement));
            if (c == ';' && rules.empty() &&
                (said.rfind("@import", 0) == 0 || said.rfind("@use", 0) == 0 ||
                 said.rfind("@forward", 0) == 0)) {
                ReadImports(said, file, entries, functions, imports);
            }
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
        if ((!custom && !sass) || brackets > 0 || local()) {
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
        entry.selector = ModeOf(rules);
        std::string value(Trimmed(std::string_view(plain).substr(colon + 1, stop - colon - 1)));
        for (const char *flag : {"!default", "!important", "!global"}) {
            if (const std::size_t at = value.rfind(flag); at != std::string::npos) {
                value = std::string(Trimmed(std::string_view(value).substr(0, at)));
                entry.isDefault = entry.isDefault || std::string_view(flag) == "!default";
            }
        }
        if (!ReadMap(entry, value, line, entries)) {
            entry.text = std::move(value);
            entries.push_back(std::move(entry));
        }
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
    std::unordered_map<std::string, std::size_t> first; // name, NUL, selector
    std::vector<Entry> kept;
    kept.reserve(entries.size());
    for (Entry &entry : entries) {
        const auto [at, added] = first.emplace(entry.name + '\0' + entry.selector, kept.size());
        if (added) {
            kept.push_back(std::move(entry));
        } else if (!entry.isDefault) {
            kept[at->second] = std::move(entry);
        }
    }
    entries = std::move(kept);
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// A var() and what it holds: the name, and the fallback after a comma.
struct Var {
    std::size_t start = 0;
    std::size_t end = 0; // past its closing bracket
    std::string name;
    std::optional<std::string> fallback;
};
std::optional<Var> NextVar(std::string_view text, std::size_t from)
{
    for (std::size_t at = text.find("var(", from); at != std::string_view::npos;
         at = text.find("var(", at + 1)) {
        if (at > 0 && IsNameChar(text[at - 1])) {
            continue; // part of another name
        }
        const std::size_t close = ClosingBracket(text, at + 3);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view inner = text.substr(at + 4, close - at - 4);
        const std::size_t comma = inner.find(',');
        Var var{at, close + 1, std::string(Trimmed(inner.substr(0, comma))), std::nullopt};
        if (comma != std::string_view::npos) {
            var.fallback = std::string(Trimmed(inner.substr(comma + 1)));
        }
        return var;
    }
    return std::nullopt;
}

// The text of one mode's values with every var() put in, as a browser puts
// them in before it reads a colour: var(--x, fallback) takes the fallback
// where --x is not set, and var() works inside colour functions.
class Substitution {
public:
    Substitution(const std::vector<Entry> &entries,
                 const std::unordered_map<std::string, std::size_t> &byName)
        : entries_(entries), byName_(byName), done_(entries.size()), visiting_(entries.size())
    {
    }

    // The text of entry i's value, written text once its fallbacks are
    // taken, or why it has none.
    std::optional<std::string> For(std::size_t i, std::string_view text, std::string &why)
    {
        visiting_[i] = true;
        path_.push_back(i);
        std::optional<std::string> out = Of(text, why);
        path_.pop_back();
        visiting_[i] = false;
        return out;
    }

private:
    static constexpr std::size_t maxText = 1 << 16;

    std::optional<std::string> Of(std::string_view text, std::string &why)
    {
        if (path_.size() > 64) {
            why = "its references nest deeper than 64";
            return std::nullopt;
        }
        std::string out;
        std::size_t copied = 0;
        for (std::optional<Var> var = NextVar(text, 0); var; var = NextVar(text, copied)) {
            out.append(text.substr(copied, var->start - copied));
            copied = var->end;
            const auto found = byName_.find(var->name);
            std::optional<std::string> put;
            if (var->name.empty()) {
                why = "not a colour: " + Printable(text, 80); // var() of nothing
            } else if (found != byName_.end()) {
                put = OfEntry(found->second, why);
            } else if (var->fallback) {
                put = Of(*var->fallback, why);
            } else {
                why = "refers to " + var->name + ", which is not in the palette";
            }
            if (!put) {
                return std::nullopt;
            }
            out += *put;
            if (out.size() > maxText) {
                why = "too long once its references are put in";
                return std::nullopt;
            }
        }
        out.append(text.substr(copied));
        return out;
    }

    std::optional<std::string> OfEntry(std::size_t i, std::string &why)
    {
        if (done_[i]) {
            return done_[i];
        }
        if (visiting_[i]) {
            std::string circle;
            const auto from = std::find(path_.begin(), path_.end(), i);
            for (auto at = from; at != path_.end(); ++at) {
                circle += entries_[*at].name + " -> ";
            }
            why = "refers to itself: " + circle + entries_[i].name;
            return std::nullopt;
        }
        std::optional<std::string> text = For(i, entries_[i].text, why);
        done_[i] = text;
        return text;
    }

    const std::vector<Entry> &entries_;
    const std::unordered_map<std::string, std::size_t> &byName_;
    std::vector<std::optional<std::string>> done_;
    std::vector<bool> visiting_;
    std::vector<std::size_t> path_;
};

// Sass variables' values, each computed once: colours, numbers and what
// else Sass's functions take.
class SassValues {
public:
    SassValues(const std::vector<Entry> &entries,
               const std::unordered_map<std::string, std::size_t> &byName,
               const SassFunctions &functions, GamutMapping mapping)
        : entries_(entries), byName_(byName), functions_(functions), mapping_(mapping)
    {
    }

    std::optional<SassValue> Of(std::size_t i, std::string &why)
    {
        if (state_.empty()) {
            // Made on first use: most stylesheets are no Sass.
            state_.assign(entries_.size(), State::New);
            values_.resize(entries_.size());
            whys_.resize(entries_.size());
        }
        if (state_[i] == State::Done) {
            why = whys_[i];
            return values_[i];
        }
        if (state_[i] == State::Visiting) {
            why = "refers to itself through " + entries_[i].name;
            return std::nullopt;
        }
        if (depth_ >= 256) {
            why = "its references nest deeper than 256";
            return std::nullopt;
        }
        state_[i] = State::Visiting;
        ++depth_;
        std::optional<SassValue> value;
        const CssColour colour = ReadCssColour(entries_[i].text, mapping_);
        if (colour.ok) {
            value = SassValue{SassValue::Colour, colour, 0, {}, {}};
        } else {
            const SassLookup lookup = [this](const std::string &name,
                                             std::string &why) -> std::optional<SassValue> {
                const auto found = byName_.find(name);
                if (found == byName_.end()) {
                    why = "refers to " + name + ", which is not in the palette";
                    return std::nullopt;
                }
                return Of(found->second, why);
            };
            value = EvaluateSass(entries_[i].text, lookup, functions_, mapping_, why);
        }
        --depth_;
        state_[i] = State::Done;
        values_[i] = value;
        whys_[i] = why;
        return value;
    }

private:
    enum class State { New, Visiting, Done };
    const std::vector<Entry> &entries_;
    const std::unordered_map<std::string, std::size_t> &byName_;
    const SassFunctions &functions_;
    GamutMapping mapping_;
    std::vector<State> state_;
    std::vector<std::optional<SassValue>> values_;
    std::vector<std::string> whys_;
    int depth_ = 0;
};

// One mode's declarations read: a plain reference (var(--x), $x) is
// followed by Resolve, so that a chain of any length resolves in linear
// time; a value with var() inside has its references put in first.
void ResolveStylesheet(std::vector<Entry> entries, Scheme scheme, GamutMapping mapping,
                       const SassFunctions &functions, Palette &palette)
{
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        byName.emplace(entries[i].name, i);
    }
    Substitution substitution(entries, byName);
    SassValues sass(entries, byName, functions, mapping);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry &entry = entries[i];
        std::string text = entry.text;
        // var(--x, fallback): the fallback where --x is not set, however often.
        std::optional<Var> var = NextVar(text, 0);
        while (var && var->start == 0 && var->end == text.size() && var->fallback &&
               !var->name.empty() && byName.count(var->name) == 0) {
            text = *var->fallback;
            var = NextVar(text, 0);
        }
        if (var && var->start == 0 && var->end == text.size() &&
            var->name.find("#(") != std::string::npos) {
            // var(--#{$prefix}body-bg): a property Sass names, set where the CSS runs.
            entry.reason = "not a colour: " + Printable(entry.text, 80);
            entry.kind = "other value";
        } else if (var && var->start == 0 && var->end == text.size() && !var->fallback) {
            entry.reference = var->name;
            if (var->name.empty()) {
                entry.reason = "not a colour: " + Printable(entry.text, 80); // var() of nothing
            }
        } else if (text.size() > 1 && text.front() == '$' &&
                   std::all_of(text.begin() + 1, text.end(), IsNameChar)) {
            entry.reference = text;
        } else if (!var && entry.name.front() == '$' && !ReadCssColour(text, mapping).ok) {
            // Sass: a value computed by its functions.
            std::string why;
            const std::optional<SassValue> value = sass.Of(i, why);
            if (value && value->kind == SassValue::Colour) {
                entry.colour = value->colour;
            } else {
                entry.reason = "not a colour: " + Printable(text, 80) + (value ? "" : ": " + why);
                if (value || !LooksLikeColour(text)) {
                    entry.kind = "other value";
                }
            }
        } else if (var) {
            std::string why;
            if (const std::optional<std::string> put = substitution.For(i, text, why)) {
                TakeColour(entry, *put, mapping, scheme, true);
            } else {
                entry.reason = why;
                // A border or a shadow that holds a colour, or a property Sass
                // names: plainly no colour of its own.
                if (!LooksLikeColour(text) || text.find("#(") != std::string::npos) {
                    entry.kind = "other value";
                }
            }
        } else {
            TakeColour(entry, text, mapping, scheme, true);
        }
    }
    Resolve(entries, palette);
}

// A stylesheet's base, and its modes: each block (a selector or a query)
// that sets again a name the base sets is a mode, the base's values beneath
// its own; a block that sets only names of its own, as a component's
// properties, belongs to the base. light-dark() takes its dark colour in a
// mode whose name says dark, and where no mode does, in a mode "dark" of its own.
void ReadModes(std::vector<Entry> entries, GamutMapping mapping, const SassFunctions &functions,
               Palette &palette)
{
    LaterWins(entries);
    std::vector<Entry> base;
    std::vector<std::size_t> placeInBase; // each base entry's place in the file
    std::unordered_map<std::string, std::size_t> inBase;
    struct Block {
        std::string selector;
        std::vector<Entry> entries;
        std::vector<std::size_t> places;
    };
    std::vector<Block> blocks;
    for (std::size_t place = 0; place < entries.size(); ++place) {
        Entry &entry = entries[place];
        if (entry.selector.empty()) {
            inBase.emplace(entry.name, base.size());
            base.push_back(std::move(entry));
            placeInBase.push_back(place);
            continue;
        }
        auto block = std::find_if(blocks.begin(), blocks.end(),
                                  [&](const Block &b) { return b.selector == entry.selector; });
        if (block == blocks.end()) {
            block = blocks.insert(blocks.end(), {entry.selector, {}, {}});
        }
        block->entries.push_back(std::move(entry));
        block->places.push_back(place);
    }
    // A block that sets again a name of the root is a mode. One that sets
    // again names of another block is a mode too where they are at least half
    // its own (Spectrum's .spectrum--light beside .spectrum--dark); else it
    // belongs to the base, and a name both set is the later one's, as the
    // cascade takes it (.spectrum sets one name of .spectrum--dark's again).
    std::vector<std::pair<std::string, std::vector<Entry>>> modes;
    std::vector<std::pair<std::string, std::size_t>> setAgain; // base blocks' selectors, how often
    for (Block &block : blocks) {
        std::size_t ofRoot = 0;
        std::size_t ofBlocks = 0;
        for (const Entry &entry : block.entries) {
            if (const auto at = inBase.find(entry.name); at != inBase.end()) {
                ++(base[at->second].selector.empty() ? ofRoot : ofBlocks);
            }
        }
        if (ofRoot > 0 || ofBlocks * 2 >= block.entries.size()) {
            for (const Entry &entry : block.entries) {
                if (const auto at = inBase.find(entry.name); at != inBase.end()) {
                    const std::string &selector = base[at->second].selector;
                    auto counted = std::find_if(setAgain.begin(), setAgain.end(),
                                                [&](const auto &s) { return s.first == selector; });
                    if (counted == setAgain.end()) {
                        counted = setAgain.insert(setAgain.end(), {selector, 0});
                    }
                    ++counted->second;
                }
            }
            modes.emplace_back(block.selector, std::move(block.entries));
            continue;
        }
        for (std::size_t i = 0; i < block.entries.size(); ++i) {
            const auto [at, added] = inBase.emplace(block.entries[i].name, base.size());
            if (added) {
                base.push_back(std::move(block.entries[i]));
                placeInBase.push_back(block.places[i]);
            } else if (block.places[i] > placeInBase[at->second]) {
                base[at->second] = std::move(block.entries[i]);
                placeInBase[at->second] = block.places[i];
            }
        }
    }
    // light-dark() in a sheet with no dark mode of its own: the dark one it offers.
    const auto saysDark = [](const std::string &name) {
        return AsciiLower(name).find("dark") != std::string::npos;
    };
    const bool lightDark = std::any_of(base.begin(), base.end(), [](const Entry &e) {
        return AsciiLower(e.text).find("light-dark(") != std::string::npos;
    });
    if (lightDark && std::none_of(modes.begin(), modes.end(),
                                  [&](const auto &mode) { return saysDark(mode.first); })) {
        modes.push_back({"dark", {}});
    }
    // The base is read for itself, and beneath each mode.
    ResolveStylesheet(modes.empty() ? std::move(base) : base, Scheme::Light, mapping, functions,
                      palette);
    for (auto &[name, own] : modes) {
        std::vector<Entry> whole = base;
        for (Entry &entry : own) {
            if (const auto at = inBase.find(entry.name); at != inBase.end()) {
                whole[at->second] = std::move(entry);
            } else {
                whole.push_back(std::move(entry));
            }
        }
        Palette mode;
        mode.mode = name;
        ResolveStylesheet(std::move(whole), saysDark(name) ? Scheme::Dark : Scheme::Light, mapping,
                          functions, mode);
        // A block of sizes or spacing only (.spectrum--medium): no mode of colours.
        const bool same =
            mode.colours.size() == palette.colours.size() &&
            std::equal(mode.colours.begin(), mode.colours.end(), palette.colours.begin(),
                       [](const PaletteColour &a, const PaletteColour &b) {
                           return a.name == b.name && a.colour.srgb == b.colour.srgb &&
                                  a.colour.alpha == b.colour.alpha;
                       });
        if (!same) {
            palette.modes.push_back(std::move(mode));
        }
    }
    // The modes set again the names of one theme's block, not the root's:
    // the base is that theme (.spectrum--dark), and is called so.
    const auto most =
        std::max_element(setAgain.begin(), setAgain.end(),
                         [](const auto &a, const auto &b) { return a.second < b.second; });
    if (!palette.modes.empty() && most != setAgain.end() && !most->first.empty() &&
        std::none_of(setAgain.begin(), setAgain.end(),
                     [](const auto &s) { return s.first.empty(); })) {
        palette.mode = most->first;
    }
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
    const auto refuse = [&](const std::string &why) {
        entry.reason = "not a colour: " + why + ": " + Printable(value.dump(), 80);
    };
    const Json &name = value["colorSpace"];
    const std::optional<Space> known =
        name.is_string() ? TokenSpace(name.get<std::string>()) : std::nullopt;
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
    const SpaceFacts &space = FactsOf(known.value_or(Space::Srgb)); // known is set here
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
            coords[i] = component.get<double>() / space.channels[i].scale;
        } else {
            refuse("a component is no number");
            return;
        }
    }
    entry.colour = ColourIn(space.space, coords, alpha, mapping);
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
            TakeColour(entry, text, mapping, Scheme::Light, true);
        }
        return;
    }
    // The format's colour object: {"colorSpace", "components", "alpha", "hex"}.
    if (value.is_object() && value.contains("colorSpace")) {
        ColourObject(entry, value, mapping);
        return;
    }
    entry.reason = "not a colour: " + Printable(value.dump(), 80);
    entry.kind = "other value";
}

void ReadTokens(const Json &node, const std::string &path, const std::string &type,
                const std::string &file, GamutMapping mapping, std::vector<Entry> &entries)
{
    if (!node.is_object()) {
        return;
    }
    const bool dtcg = node.contains("$value");
    const bool styleDictionary = !dtcg && node.contains("value") && !node["value"].is_object();
    if (node.contains("$unresolved")) {
        Entry entry;
        entry.name = path;
        entry.where = file;
        entry.reason =
            "refers to " + Printable(node["$unresolved"].dump(), 80) + ", which leads to no token";
        entries.push_back(entry);
        return;
    }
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
            entry.kind = own + " token";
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
        if (!key.empty() && key.front() == '$' && key != "$root") {
            continue;
        }
        ReadTokens(child, path.empty() ? key : path + "." + key, groupType, file, mapping, entries);
    }
}

// The node a reference names: a JSON Pointer ("#/colors/blue") or a token's
// name ("{colors.blue}"), with the pointer's path.
const Json *Referred(const Json &root, const std::string &reference, std::string *path = nullptr)
{
    std::string pointer;
    if (reference.size() > 1 && reference.front() == '#') {
        pointer = reference.substr(1);
    } else if (reference.size() > 2 && reference.front() == '{' && reference.back() == '}') {
        pointer = "/" + reference.substr(1, reference.size() - 2);
        std::replace(pointer.begin(), pointer.end(), '.', '/');
    } else {
        return nullptr;
    }
    try {
        const Json::json_pointer at(pointer);
        if (!root.contains(at)) {
            return nullptr;
        }
        if (path) {
            // "/colors/blue" as the token's name, "colors.blue"; escapes undone.
            std::vector<std::string> parts;
            for (Json::json_pointer rest = at; !rest.empty(); rest.pop_back()) {
                parts.push_back(rest.back());
            }
            std::string name;
            for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
                name += (name.empty() ? "" : ".") + *part;
            }
            *path = name;
        }
        return &root.at(at);
    } catch (const Json::exception &) {
        return nullptr; // not a pointer
    }
}

// Groups and tokens set up as the format's 2025.10 reads them: a group's
// $extends brings in the tokens of the group it names, its own over them;
// {"$ref": "#/…"} where a token stands is an alias of the token it points
// to, and within a value, the value it points to.
// How many values a node holds, counted up to cap.
std::size_t NodesIn(const Json &node, std::size_t cap)
{
    std::size_t count = 1;
    if (node.is_structured()) {
        for (const Json &child : node) {
            if (count >= cap) {
                break;
            }
            count += NodesIn(child, cap - count);
        }
    }
    return count;
}

// References copy what they point to; copies are bounded in all, so that
// references to references cannot grow a small file without end.
void Prepare(Json &node, const Json &root, int depth, std::size_t &budget)
{
    if (depth > 64 || (!node.is_object() && !node.is_array())) {
        return;
    }
    if (node.is_array()) {
        for (Json &item : node) {
            Prepare(item, root, depth + 1, budget);
        }
        return;
    }
    if (node.contains("$ref") && node["$ref"].is_string()) {
        std::string name;
        const Json *target = Referred(root, node["$ref"].get<std::string>(), &name);
        if (target && target->is_object() && target->contains("$value")) {
            Json alias{{"$value", "{" + name + "}"}};
            if (target->contains("$type")) {
                alias["$type"] = (*target)["$type"];
            }
            node = std::move(alias);
        } else if (target && target != &node && depth < 64 && budget > 0) {
            const std::size_t cost = NodesIn(*target, budget + 1);
            budget = cost > budget ? 0 : budget - cost;
            if (budget == 0) {
                return; // the whole file is refused below
            }
            const Json reference = node["$ref"];
            node = *target;
            Prepare(node, root, depth + 1, budget);
            if (node.is_object() && node.contains("$unresolved")) {
                node["$unresolved"] = reference; // said as written here, not where it ended
            }
        } else {
            node = Json{{"$unresolved", node["$ref"]}};
        }
        return;
    }
    if (node.contains("$extends") && node["$extends"].is_string() && !node.contains("$value")) {
        const Json *target = Referred(root, node["$extends"].get<std::string>());
        if (target && target->is_object() && !target->contains("$value") && target != &node &&
            budget > 0) {
            const std::size_t cost = NodesIn(*target, budget + 1);
            budget = cost > budget ? 0 : budget - cost;
            if (budget == 0) {
                return;
            }
            Json merged = *target;
            Prepare(merged, root, depth + 1, budget);
            merged.erase("$extends");
            for (auto &[key, value] : node.items()) {
                if (key != "$extends") {
                    merged[key] = value;
                }
            }
            node = std::move(merged);
        } else {
            node.erase("$extends");
        }
    }
    for (auto &[key, value] : node.items()) {
        if (key != "$value" || value.is_object() || value.is_array()) {
            Prepare(value, root, depth + 1, budget);
        }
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
            entry.colour =
                ColourOf({static_cast<Component>(channel[0]), static_cast<Component>(channel[1]),
                          static_cast<Component>(channel[2])});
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

// A token document read whole: its references set up, its tokens resolved.
bool ReadTokenDocument(Json &tokens, const std::string &file, GamutMapping mapping,
                       Palette &palette)
{
    constexpr std::size_t mostCopied = 100000;
    std::size_t budget = mostCopied;
    Prepare(tokens, tokens, 0, budget);
    if (budget == 0) {
        palette.error = file + ": its $ref and $extends copy more than " +
                        std::to_string(mostCopied) + " values";
        return false;
    }
    std::vector<Entry> entries;
    ReadTokens(tokens, "", "", file, mapping, entries);
    Resolve(entries, palette);
    return true;
}

// Token trees merged: the later one's tokens over the earlier's, groups
// merged group by group.
void MergeTokens(Json &into, const Json &from)
{
    for (const auto &[key, value] : from.items()) {
        if (value.is_object() && !value.contains("$value") && into.contains(key) &&
            into[key].is_object() && !into[key].contains("$value")) {
            MergeTokens(into[key], value);
        } else {
            into[key] = value;
        }
    }
}

// A resolver document (design tokens' Resolver Module 2025.10): its sets
// and modifiers merged in their resolution order. The base takes each
// modifier's default context; each other context is a mode, "theme: dark".
void ReadResolver(const Json &resolver, const std::string &file, GamutMapping mapping,
                  const PaletteLoader &load, Palette &palette)
{
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
    std::string error;
    // A source: tokens written in place, a set of this document, or a file.
    const auto source = [&](const Json &item, Json &into, const auto &self, int depth) -> void {
        if (!error.empty() || depth > 8 || !item.is_object()) {
            return;
        }
        if (!item.contains("$ref") || !item["$ref"].is_string()) {
            MergeTokens(into, item);
            return;
        }
        const std::string reference = item["$ref"].get<std::string>();
        if (reference.rfind('#', 0) == 0) {
            const Json *set = Referred(resolver, reference);
            if (set && set->contains("sources") && (*set)["sources"].is_array()) {
                for (const Json &inner : (*set)["sources"]) {
                    self(inner, into, self, depth + 1);
                }
            } else {
                error = file + ": " + reference + " names no set";
            }
            return;
        }
        const std::optional<std::string> text =
            load ? load(reference.front() == '/' ? reference : folder + reference) : std::nullopt;
        if (!text) {
            error = file + ": " + Printable(reference, 80) + " cannot be read";
            return;
        }
        try {
            MergeTokens(into, Json::parse(WithoutByteOrderMark(*text)));
        } catch (const Json::exception &) {
            error = file + ": " + Printable(reference, 80) + " is not JSON";
        }
    };
    // What each entry of the resolution order is: a set's sources, or a
    // modifier's contexts.
    struct Step {
        std::string modifier; // empty for a set
        const Json *node = nullptr;
    };
    std::vector<Step> steps;
    const Json &order = resolver["resolutionOrder"];
    for (const Json &item : order.is_array() ? order : Json::array()) {
        const Json *node = &item;
        std::string name;
        if (item.is_object() && item.contains("$ref") && item["$ref"].is_string()) {
            const std::string reference = item["$ref"].get<std::string>();
            node = Referred(resolver, reference);
            name = reference.substr(reference.rfind('/') + 1);
        } else if (item.is_object() && item.contains("name") && item["name"].is_string()) {
            name = item["name"].get<std::string>();
        }
        if (!node || !node->is_object()) {
            palette.error = file + ": its resolution order names what it does not hold";
            return;
        }
        steps.push_back({node->contains("contexts") ? name : "", node});
    }
    const auto defaultOf = [](const Json &modifier) {
        if (modifier.contains("default") && modifier["default"].is_string()) {
            return modifier["default"].get<std::string>();
        }
        const Json &contexts = modifier["contexts"];
        return contexts.is_object() && !contexts.empty() ? contexts.begin().key() : std::string();
    };
    // The tokens with each modifier at its default, but one at the context given.
    const auto tokens = [&](const std::string &modifier, const std::string &context) {
        Json merged = Json::object();
        for (const Step &step : steps) {
            if (step.modifier.empty()) {
                const Json &sources = (*step.node)["sources"];
                for (const Json &item : sources.is_array() ? sources : Json::array()) {
                    source(item, merged, source, 0);
                }
                continue;
            }
            const std::string chosen = step.modifier == modifier ? context : defaultOf(*step.node);
            const Json &contexts = (*step.node)["contexts"];
            if (contexts.is_object() && contexts.contains(chosen) && contexts[chosen].is_array()) {
                for (const Json &item : contexts[chosen]) {
                    source(item, merged, source, 0);
                }
            }
        }
        return merged;
    };
    Json base = tokens("", "");
    if (!error.empty()) {
        palette.error = error;
        return;
    }
    if (!ReadTokenDocument(base, file, mapping, palette)) {
        return;
    }
    for (const Step &step : steps) {
        const Json &contexts = (*step.node)["contexts"];
        if (step.modifier.empty() || !contexts.is_object()) {
            continue;
        }
        for (const auto &[context, sources] : contexts.items()) {
            if (context == defaultOf(*step.node)) {
                continue;
            }
            Json merged = tokens(step.modifier, context);
            Palette mode;
            mode.mode = step.modifier + ": " + context;
            if (!error.empty() || !ReadTokenDocument(merged, file, mapping, mode)) {
                palette.error = error.empty() ? mode.error : error;
                return;
            }
            palette.modes.push_back(std::move(mode));
        }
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

Palette ReadPalette(std::string_view text, const std::string &file, GamutMapping mapping,
                    const PaletteLoader &load)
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
    case PaletteFormat::Stylesheet: {
        SassFunctions functions;
        Imports imports{load, {file}, 0};
        ReadStylesheet(text, file, entries, functions, imports);
        ReadModes(std::move(entries), mapping, functions, palette);
        return palette;
    }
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
        if (tokens.contains("resolutionOrder")) {
            ReadResolver(tokens, file, mapping, load, palette);
            return palette;
        }
        if (!ReadTokenDocument(tokens, file, mapping, palette)) {
            return palette;
        }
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
