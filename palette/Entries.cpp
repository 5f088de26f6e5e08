#include "Entries.h"

#include "Text.h"

#include <algorithm>

namespace PaletteReading {

std::string CircleText(const std::vector<std::string> &circle, std::size_t from)
{
    const std::size_t n = circle.size();
    std::string text;
    for (std::size_t k = 0; k <= n; ++k) {
        if (n > 8 && k == 3) {
            text += "… -> ";
            k = n - 1;
        }
        text += circle[(from + k) % n] + (k < n ? " -> " : "");
    }
    return text;
}

// Follows every reference to a colour; what leads nowhere, or round in a
// circle, is skipped with the way it went; the entries are spent. Each entry is followed once, so a
// chain of any length resolves in time that grows with its length.
void Resolve(std::vector<Entry> &entries, Palette &palette)
{
    NameIndex byName(EntryName{&entries}, entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (const auto [at, added] = byName.Emplace(entries[i].name, i); !added) {
            entries[i].reason = "named again (first at " + entries[at].where + ")";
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
            const std::size_t next = byName.Find(entry.reference);
            if (next == NameIndex::none) {
                reason = "refers to " + entry.reference + ", which is not in the palette";
                leadIn = path.size();
                break;
            }
            if (onPath[next] != nowhere) {
                // Round in a circle: each name on it refers to itself.
                leadIn = onPath[next];
                std::vector<std::string> circle;
                for (std::size_t k = leadIn; k < path.size(); ++k) {
                    circle.push_back(entries[path[k]].name);
                }
                for (std::size_t k = leadIn; k < path.size(); ++k) {
                    outcomes[path[k]] = {true,
                                         0,
                                         "refers to itself: " + CircleText(circle, k - leadIn),
                                         "refers to " + entries[path[k]].name +
                                             ", which refers to itself",
                                         {}};
                }
                reason = outcomes[path[leadIn]].reasonOfOthers;
                break;
            }
            at = next;
        }
        for (const std::size_t k : path) {
            onPath[k] = nowhere;
        }
        for (std::size_t k = 0; k < leadIn; ++k) {
            outcomes[path[k]] = {true, colour, reason, reason, kind};
        }
    }
    byName.Clear();
    std::size_t colours = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        colours += entries[i].reason.empty() && outcomes[i].reason.empty() ? 1 : 0;
    }
    palette.colours.reserve(palette.colours.size() + colours);
    palette.skipped.reserve(palette.skipped.size() + entries.size() - colours);
    // Every way is known: each entry's names and reasons move into the
    // palette (its colour is copied, as others may take it), so that a large
    // file is not held twice.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry &entry = entries[i];
        std::string &reason = entry.reason.empty() ? outcomes[i].reason : entry.reason;
        if (reason.empty()) {
            palette.colours.push_back({std::move(entry.name), entries[outcomes[i].colour].colour,
                                       std::move(entry.where)});
        } else {
            std::string &kind = entry.reason.empty() ? outcomes[i].kind : entry.kind;
            palette.skipped.push_back({std::move(entry.name), std::move(entry.where),
                                       std::move(reason), std::move(kind)});
        }
        entry.text = std::string();
        entry.reference = std::string();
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

bool MayBeColour(std::string_view value)
{
    value = Trimmed(value);
    if (LooksLikeColour(value) || value.find("var(") != std::string_view::npos) {
        return true;
    }
    const std::string lower = AsciiLower(value);
    return !lower.empty() && lower.find_first_of(" (") == std::string::npos &&
           (lower == "transparent" || lower == "currentcolor" || ParseCssColour(lower).ok);
}

bool ThemeShare(std::size_t again, std::size_t colours)
{
    // One name in twelve of a large base, and never a single name where the
    // base has more than two: Bootstrap's dark theme sets again over
    // half of its root's colours, its focus ring's class one of 76.
    if (again == 0) {
        return false;
    }
    return again == 1 ? colours <= 2 : again * 12 >= colours;
}

// The colour of a written value, or why it is none. In a stylesheet or a
// token, a value plainly not written as a colour is counted, not listed.
void TakeColour(Entry &entry, std::string_view value, GamutMapping mapping, Scheme scheme,
                bool countable)
{
    entry.colour = ReadCssColour(value, mapping, scheme);
    if (!entry.colour.ok) {
        // currentColor is meant as a colour, though none a palette can know: said, not counted.
        if (AsciiLower(Trimmed(value)) == "currentcolor") {
            std::string why = entry.colour.why;
            if (!why.empty() && why.back() == '.') {
                why.pop_back();
            }
            entry.reason = "not a colour: " + why;
            return;
        }
        entry.reason = "not a colour: " + Printable(value, 80);
        if (countable && !LooksLikeColour(value)) {
            entry.kind = "other value";
        }
    }
}

bool EndsWith(const std::string &text, std::string_view end)
{
    if (text.size() < end.size()) {
        return false;
    }
    return AsciiLower(std::string_view(text).substr(text.size() - end.size())) == end;
}

std::string Beside(const std::string &file, std::string_view name)
{
    if (!name.empty() && name.front() == '/') {
        return std::string(name);
    }
    const std::size_t slash = file.rfind('/');
    return (slash == std::string::npos ? "" : file.substr(0, slash + 1)) + std::string(name);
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

int LineAt(std::string_view text, std::size_t byte)
{
    byte = std::min(byte, text.size());
    return 1 + static_cast<int>(std::count(text.begin(),
                                           text.begin() + static_cast<std::ptrdiff_t>(byte), '\n'));
}

} // namespace PaletteReading
