#include "Entries.h"

#include "Text.h"

#include <algorithm>
#include <unordered_map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
    EntryIndex byName(EntryName{&entries}, entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (const auto [at, added] = byName.Emplace(entries[i].name, i); !added) {
            entries[i].SetReason("named again (first at " + entries[at].where.Text() + ")");
            entries[i].notAColour = false;
        }
        entries[i].way = 0;
    }
    // What each entry comes to: the entry whose colour it takes, or why it
    // has none, told by the entry the reason names, its text made only as
    // it is written; what refers to it learns the reason as it reads from there.
    enum class Why : std::uint8_t {
        None,
        NoColour,     // refers to entry about, which is no colour
        NotThere,     // entry about refers to a name not in the palette
        RefersToSelf, // refers to entry about, which refers to itself
    };
    struct Outcome {
        std::uint32_t to = 0;   // the entry whose colour it takes, or that its reason names
        Why others = Why::None; // for what refers to it
        bool done = false;
        bool own = false; // its own reason is what refers to it learns, not its entry's
    };
    // Each entry's outcome is kept in room the entry has spare: a large
    // sheet's take nothing more.
    const auto outcomeOf = [&entries](std::size_t i) {
        const Entry &entry = entries[i];
        return Outcome{entry.wayTo, static_cast<Why>(entry.way & 3u), (entry.way & 4u) != 0,
                       (entry.way & 8u) != 0};
    };
    const auto keep = [&entries](std::size_t i, const Outcome &outcome) {
        entries[i].wayTo = outcome.to;
        entries[i].way =
            static_cast<std::uint8_t>(static_cast<unsigned>(outcome.others) |
                                      (outcome.done ? 4u : 0u) | (outcome.own ? 8u : 0u));
    };
    // The reasons of the entries on a circle, each its own.
    std::unordered_map<std::size_t, std::string> circles;
    constexpr std::size_t nowhere = static_cast<std::size_t>(-1);
    std::vector<std::size_t> onPath(entries.size(), nowhere);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < entries.size(); ++start) {
        if (outcomeOf(start).done) {
            continue;
        }
        path.clear();
        Outcome end; // what the way comes to, for each entry that leads there
        end.done = true;
        end.own = true;
        std::size_t leadIn = 0; // how much of the path leads to the end, the rest being a circle
        for (std::size_t at = start;;) {
            const Entry &entry = entries[at];
            if (const Outcome was = outcomeOf(at); was.done) {
                end.to = was.to;
                end.others = was.others;
                leadIn = path.size();
                break;
            }
            if (!entry.Reason().empty() || entry.Reference().empty()) {
                // A colour, or no colour: the end of the way.
                const auto here = static_cast<std::uint32_t>(at);
                const Why others = entry.Reason().empty() ? Why::None : Why::NoColour;
                keep(at, {here, others, true, false});
                end.to = here;
                end.others = others;
                leadIn = path.size();
                break;
            }
            onPath[at] = path.size();
            path.push_back(at);
            const std::size_t next = byName.Find(entry.Reference());
            if (next == EntryIndex::none) {
                end.to = static_cast<std::uint32_t>(at);
                end.others = Why::NotThere;
                leadIn = path.size();
                break;
            }
            if (onPath[next] != nowhere) {
                // Round in a circle: each name on it refers to itself.
                leadIn = onPath[next];
                std::vector<std::string> circle;
                for (std::size_t k = leadIn; k < path.size(); ++k) {
                    circle.push_back(entries[path[k]].name.String());
                }
                for (std::size_t k = leadIn; k < path.size(); ++k) {
                    const auto here = static_cast<std::uint32_t>(path[k]);
                    keep(path[k], {here, Why::RefersToSelf, true, false});
                    circles.emplace(path[k], "refers to itself: " + CircleText(circle, k - leadIn));
                }
                end.to = static_cast<std::uint32_t>(path[leadIn]);
                end.others = Why::RefersToSelf;
                break;
            }
            at = next;
        }
        for (const std::size_t k : path) {
            onPath[k] = nowhere;
        }
        for (std::size_t k = 0; k < leadIn; ++k) {
            keep(path[k], end);
        }
    }
    byName.Clear();
    std::vector<std::size_t>().swap(onPath);
#if defined(__GLIBC__)
    // What was just freed is given back before the skips are made, lest a
    // large sheet's peak hold it too: the allocator keeps freed heap else.
    if (entries.size() >= (std::size_t(1) << 16)) {
        malloc_trim(0);
    }
#endif
    const auto reasonOf = [&entries](const Outcome &outcome) -> std::string {
        const Entry &about = entries[outcome.to];
        switch (outcome.others) {
        case Why::None:
            return {};
        case Why::NoColour:
            return "refers to " + about.name + ", which is no colour";
        case Why::NotThere:
            return "refers to " + about.Reference() + ", which is not in the palette";
        case Why::RefersToSelf:
            return "refers to " + about.name + ", which refers to itself";
        }
        return {};
    };
    const auto isColour = [&](std::size_t i) {
        const Outcome outcome = outcomeOf(i);
        return entries[i].Reason().empty() && !circles.count(i) &&
               (!outcome.own || outcome.others == Why::None);
    };
    std::size_t colours = 0;
    std::size_t text = 0; // about what the skips' names and reasons take, so that it grows once
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (isColour(i)) {
            ++colours;
            continue;
        }
        const Entry &entry = entries[i];
        constexpr std::size_t printed = 84; // Printable's at most, with its "…"
        text +=
            entry.name.size() + (entry.Reason().empty() ? 48 + entries[outcomeOf(i).to].name.size()
                                 : entry.notAColour     ? std::min(entry.Reason().size(), printed)
                                                        : entry.Reason().size());
    }
    palette.colours.reserve(palette.colours.size() + colours);
    palette.skipped.reserve(palette.skipped.size() + entries.size() - colours, text);
    // Every way is known: each entry's name and reason go into the palette.
    // A file's name is held once for all its colours.
    const std::string *lastFile = nullptr;
    std::shared_ptr<const std::string> sharedFile;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        const std::string_view file =
            entry.where.file == nullptr ? std::string_view() : *entry.where.file;
        const int line = entry.where.line;
        if (isColour(i)) {
            if (entry.where.file != lastFile) {
                lastFile = entry.where.file;
                sharedFile = lastFile ? std::make_shared<const std::string>(*lastFile) : nullptr;
            }
            palette.colours.push_back({entry.name.String(), entries[outcomeOf(i).to].Colour(),
                                       ColourPlace(sharedFile, line)});
        } else if (!entry.Reason().empty()) {
            if (entry.notAColour) {
                // Viewed as it is written, where that is as it is printed.
                const std::string printable = Printable(entry.Reason(), 80);
                const std::string_view reason = printable == entry.Reason().View()
                                                    ? entry.Reason().View()
                                                    : std::string_view(printable);
                palette.skipped.Add(entry.name, file, line, reason, true, entry.Kind());
            } else {
                palette.skipped.Add(entry.name, file, line, entry.Reason(), false, entry.Kind());
            }
        } else if (const auto circle = circles.find(i); circle != circles.end()) {
            palette.skipped.Add(entry.name, file, line, circle->second, false, {});
        } else {
            // A reference to plainly no colour is plainly none too.
            const Outcome outcome = outcomeOf(i);
            const Entry &about = entries[outcome.to];
            const std::string kind = outcome.others == Why::NoColour && !about.Kind().empty()
                                         ? "reference to " + about.Kind()
                                         : std::string();
            palette.skipped.Add(entry.name, file, line, reasonOf(outcome), false, kind);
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
                bool countable, bool viewed)
{
    const CssColour read = ReadCssColour(value, mapping, scheme);
    entry.SetColour(read);
    if (!read.ok) {
        // currentColor is meant as a colour, though none a palette can know: said, not counted.
        if (AsciiLower(Trimmed(value)) == "currentcolor") {
            std::string why = read.why;
            if (!why.empty() && why.back() == '.') {
                why.pop_back();
            }
            entry.SetReason("not a colour: " + why);
            return;
        }
        if (viewed && !value.empty()) {
            // The value outlives the entry: its reason is made as it is written.
            entry.SetReason(EntryText::Viewing(value));
            entry.notAColour = true;
        } else {
            entry.SetReason("not a colour: " + Printable(value, 80));
        }
        if (countable && !LooksLikeColour(value)) {
            entry.SetKind("other value");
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
