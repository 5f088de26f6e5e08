#include "CascadeLayers.h"
#include "CssImport.h"
#include "CssTokens.h"
#include "Readers.h"
#include "SassOrder.h"
#include "Selectors.h"
#include "Text.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>

namespace PaletteReading {

namespace {

// A theme's selector list, nesting put in, is short: one longer is read as
// a component's, so that nesting cannot multiply the work.
constexpr std::size_t maxThemeAlternatives = 16;
constexpr std::size_t maxThemeText = 1024;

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

} // namespace

bool EveryScreen(std::string_view media)
{
    const std::string lower = Collapsed(AsciiLower(media));
    return lower.empty() || lower == "all" || lower == "screen" || lower == "only screen" ||
           lower == "only all";
}

namespace {

// A query as the mode it makes is named: without the media type every
// screen matches ("screen and (prefers-color-scheme: dark)" is the dark
// scheme's query, as it is alone).
std::string MediaMode(const std::string &rule)
{
    const std::string collapsed = Collapsed(rule);
    const std::string lower = AsciiLower(collapsed);
    for (const char *type : {"@media only screen and ", "@media screen and ",
                             "@media only all and ", "@media all and "}) {
        if (lower.rfind(type, 0) == 0) {
            return "@media " + collapsed.substr(std::string_view(type).size());
        }
    }
    return collapsed;
}

// The mode the rules a declaration stands in make: "" for the base (the top
// level and the root, also within @layer, @theme, @supports, @container and
// a query every screen matches); else the queries of the at-rules around it
// and its selector, such as ".dark" or "@media (prefers-color-scheme: dark)".
// @supports and @container stay in the name of a query's mode, which they
// tell apart: "@supports (color: color(display-p3 1 1 1)) @media (color-gamut: p3)".
std::string ModeOf(const std::vector<std::string> &rules)
{
    std::vector<std::string> kept;
    bool query = false;
    for (const std::string &rule : rules) {
        const std::string lower = AsciiLower(rule);
        const bool media =
            lower.rfind("@media", 0) == 0 && !EveryScreen(std::string_view(lower).substr(6));
        query = query || media;
        if (lower.rfind("@layer", 0) != 0 && lower.rfind("@theme", 0) != 0 &&
            (lower.rfind("@media", 0) != 0 || media)) {
            kept.push_back(media ? MediaMode(rule) : Collapsed(rule));
        }
    }
    if (!query) {
        // Read as their contents.
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [](const std::string &rule) {
                                      const std::string lower = AsciiLower(rule);
                                      return lower.rfind("@supports", 0) == 0 ||
                                             lower.rfind("@container", 0) == 0;
                                  }),
                   kept.end());
    }
    if (!kept.empty() && IsRoot(kept.back())) {
        kept.pop_back(); // the root within a query: the query alone names it
    }
    // A selector nested with & is named as nesting makes it: ":root { &.dark }"
    // is ":root.dark". A long list, or a long name, stays as written.
    std::vector<std::string> parts;
    for (const std::string &rule : kept) {
        const bool within = rule.front() != '@' && !parts.empty() && parts.back().front() != '@';
        if (within && rule.find('&') != std::string::npos &&
            parts.back().size() + rule.size() <= maxThemeText) {
            const std::vector<std::string> parents = PairDiscovery::SplitList(parts.back());
            const std::vector<std::string> nested = PairDiscovery::Nested(parents, rule);
            if (!nested.empty() && nested.size() <= maxThemeAlternatives) {
                std::string joined;
                for (const std::string &one : nested) {
                    joined += (joined.empty() ? "" : ", ") + one;
                }
                parts.back() = std::move(joined);
                continue;
            }
        }
        parts.push_back(rule);
    }
    std::string mode;
    for (const std::string &part : parts) {
        mode += (mode.empty() ? "" : " ") + part;
    }
    return mode;
}

// Stylesheets: "--name: value;" and "$name: value;" anywhere, comments aside.
// A Sass map's entries: ("primary": $blue, secondary: #6c757d) gives
// $map.primary and $map.secondary, each where its key stands.
// value is a view of the sheet's text, which the entries view in turn.
bool ReadMap(const Entry &map, std::string_view value, int line, std::vector<Entry> &entries,
             int nested = 0)
{
    if (nested > 32 || value.size() < 2 || value.front() != '(' || value.back() != ')' ||
        map.name.front() != '$') {
        return false;
    }
    const std::string_view inner = value.substr(1, value.size() - 2);
    std::vector<Entry> read;
    std::size_t start = 0;
    std::size_t counted = 0; // where the lines before a key were counted to
    int newlines = 0;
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
        // Lines counted on from the last key's, so that a long map reads in linear time.
        newlines += static_cast<int>(
            std::count(inner.begin() + static_cast<std::ptrdiff_t>(counted),
                       inner.begin() + static_cast<std::ptrdiff_t>(start + keyAt), '\n'));
        counted = start + keyAt;
        const int at = line + newlines;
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
        entry.where.line = at;
        entry.text = EntryText::Viewing(Trimmed(pair.substr(colon + 1)));
        if (!ReadMap(entry, entry.text, at, read, nested + 1)) { // a nested map: $map.key.inner
            read.push_back(std::move(entry));
        }
    }
    if (read.empty()) {
        return false;
    }
    // The map itself, no colour, for what names it whole.
    Entry whole = map;
    whole.text = EntryText::Viewing(value);
    entries.push_back(std::move(whole));
    entries.insert(entries.end(), read.begin(), read.end());
    return true;
}

// What a stylesheet's @import, @use and @forward bring in: each file read
// once, in its place, to a bounded depth.
struct Imports {
    const PaletteLoader &load;
    std::set<std::string> read; // the files read, which the entries' places name
    int depth = 0;
    std::vector<PaletteSkip> missing; // each import that names no file found
    CascadeLayers layers;
    // The text of each file imported, and of each sheet whose comments are
    // blanked, kept while the entries view them.
    std::deque<std::string> texts;
    std::set<std::string, std::less<>> selectors; // each mode's name once, which entries view

    std::string_view Selector(const std::string &mode)
    {
        if (mode.empty()) {
            return {};
        }
        return *selectors.insert(mode).first;
    }
    SassAssignments *sass = nullptr; // where the top sheet's assignments are kept
    std::size_t importAt = 0;        // the top sheet's import being read

    // An import at file's line not read, or a name it could not set, and why.
    void Missing(std::string name, const std::string &file, int line, std::string why)
    {
        missing.push_back({std::move(name), file + ":" + std::to_string(line), std::move(why), ""});
    }
};

// Where a sheet is read: within the rules and the layer its import puts it in.
struct Within {
    std::vector<std::string> rules; // "@media (prefers-color-scheme: dark)", "@supports …"
    int layer = CascadeLayers::none;
};

// What the brackets of the function token in statement hold, trimmed, with
// after set past them; nothing where they never close.
std::optional<std::string> Inside(std::string_view statement, const CssToken &function,
                                  std::size_t &after)
{
    const std::size_t close = ClosingBracket(statement, function.end - 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    after = close + 1;
    return std::string(Trimmed(statement.substr(function.end, close - function.end)));
}

} // namespace

std::optional<CssImport> ReadCssImport(std::string_view statement)
{
    CssTokenizer tokens(statement);
    CssToken token = tokens.Next(); // @import
    if (token.kind != CssToken::AtKeyword || AsciiLower(token.text) != "import") {
        return std::nullopt;
    }
    do {
        token = tokens.Next();
    } while (token.kind == CssToken::WhiteSpace);
    CssImport import;
    bool url = token.kind == CssToken::Url;
    if (token.kind == CssToken::Function && AsciiLower(token.text) == "url") {
        CssToken inner = tokens.Next();
        while (inner.kind == CssToken::WhiteSpace) {
            inner = tokens.Next();
        }
        if (inner.kind != CssToken::String) {
            return std::nullopt;
        }
        token = inner;
        url = true;
        for (inner = tokens.Next(); inner.kind != CssToken::CloseParen; inner = tokens.Next()) {
            if (inner.kind != CssToken::WhiteSpace) {
                return std::nullopt;
            }
        }
    } else if (token.kind != CssToken::String && !url) {
        return std::nullopt;
    }
    import.name = std::string(token.text);
    std::size_t rest = tokens.At();
    for (token = tokens.Next(); token.kind == CssToken::WhiteSpace; token = tokens.Next()) {
        rest = token.end;
    }
    if (token.kind == CssToken::Ident && AsciiLower(token.text) == "layer") {
        import.layered = true;
        rest = token.end;
        token = tokens.Next();
    } else if (token.kind == CssToken::Function && AsciiLower(token.text) == "layer") {
        const std::optional<std::string> layer = Inside(statement, token, rest);
        if (!layer) {
            return std::nullopt;
        }
        import.layered = true;
        import.layer = *layer;
        tokens.MoveTo(rest);
        token = tokens.Next();
    }
    while (token.kind == CssToken::WhiteSpace) {
        token = tokens.Next();
    }
    if (token.kind == CssToken::Function && AsciiLower(token.text) == "supports") {
        const std::optional<std::string> supports = Inside(statement, token, rest);
        if (!supports) {
            return std::nullopt;
        }
        import.supports = *supports;
    }
    import.media = Collapsed(statement.substr(std::min(rest, statement.size())));
    if (!url && !import.layered && import.supports.empty() && import.media.empty()) {
        return std::nullopt;
    }
    if (!import.media.empty() && import.media.find_first_of(",\"'") != std::string::npos && !url &&
        !import.layered && import.supports.empty()) {
        return std::nullopt; // Sass's list of files
    }
    return import;
}

std::vector<std::string> ImportCandidates(const std::string &file, std::string_view name)
{
    const std::string path = Beside(file, name);
    const std::size_t last = path.rfind('/') + 1;
    const std::string dir = path.substr(0, last);
    const std::string base = path.substr(last);
    if (EndsWith(base, ".scss") || EndsWith(base, ".sass") || EndsWith(base, ".css")) {
        return {path, dir + "_" + base};
    }
    return {path + ".scss", dir + "_" + base + ".scss", path + ".css", path + "/_index.scss",
            path + "/index.scss"};
}

namespace {

void ReadStylesheet(std::string_view text, const std::string &file, std::vector<Entry> &entries,
                    SassFunctions &functions, Imports &imports, const Within &within);

// "@import url(x.css) layer(base) (prefers-color-scheme: dark)": the file
// read within the layer and the conditions, as a browser reads it; one that
// cannot be read is said, as Sass's is, at the import's line.
void ReadCssImport(const CssImport &import, const std::string &file, int line,
                   std::vector<Entry> &entries, SassFunctions &functions, Imports &imports,
                   const Within &within)
{
    if (import.name.empty() || import.name.find("://") != std::string::npos) {
        return; // what lies elsewhere
    }
    Within inner = within;
    if (import.layered) {
        inner.layer = import.layer.empty() ? imports.layers.Anonymous(within.layer)
                                           : imports.layers.Named(within.layer, import.layer);
    }
    if (!import.supports.empty()) {
        inner.rules.push_back("@supports (" + import.supports + ")");
    }
    if (!EveryScreen(import.media)) {
        inner.rules.push_back("@media " + import.media);
    }
    const std::string path = Beside(file, import.name);
    if (imports.read.count(path)) {
        return;
    }
    if (std::optional<std::string> text = imports.load(path)) {
        const std::string &read = *imports.read.insert(path).first;
        const std::string &kept = imports.texts.emplace_back(std::move(*text));
        ++imports.depth;
        ReadStylesheet(WithoutByteOrderMark(kept), read, entries, functions, imports, inner);
        --imports.depth;
    } else {
        // The loader cannot say why: the file is missing, or no plain file.
        imports.Missing(import.name, file, line, "no plain file of that name beside the sheet");
    }
}

// "@import 'a', 'b'", "@use 'sass:math'", "@forward 'src/list' hide …".
void ReadImports(std::string_view statement, const std::string &file, int line,
                 std::vector<Entry> &entries, SassFunctions &functions, Imports &imports,
                 const Within &within)
{
    if (!imports.load || imports.depth >= 16) {
        return;
    }
    if (const std::optional<CssImport> css = PaletteReading::ReadCssImport(statement)) {
        ReadCssImport(*css, file, line, entries, functions, imports, within);
        return;
    }
    CssTokenizer tokens(statement);
    for (CssToken token = tokens.Next(); token.kind != CssToken::End; token = tokens.Next()) {
        const std::string_view name = token.text;
        if (token.kind != CssToken::String || token.end - token.start < 2 ||
            statement[token.end - 1] != statement[token.start]) {
            continue; // a string closed, and nothing else, names a file
        }
        if (name.empty() || name.rfind("sass:", 0) == 0 ||
            name.find("://") != std::string_view::npos) {
            continue; // Sass's own modules, and what lies elsewhere
        }
        bool found = false;
        const std::size_t from = entries.size();
        for (const std::string &candidate : ImportCandidates(file, name)) {
            if (imports.read.count(candidate)) {
                found = true;
                break;
            }
            if (std::optional<std::string> text = imports.load(candidate)) {
                const std::string &read = *imports.read.insert(candidate).first;
                const std::string &kept = imports.texts.emplace_back(std::move(*text));
                ++imports.depth;
                ReadStylesheet(WithoutByteOrderMark(kept), read, entries, functions, imports,
                               within);
                --imports.depth;
                found = true;
                break;
            }
        }
        if (!found && !EndsWith(std::string(name), ".css")) {
            imports.Missing(std::string(name), file, line, "Can't find stylesheet to import.");
        }
        // @use … with (…) and @forward … as prefix-*.
        for (const std::string &refused :
             ConfigureSassModule(statement.substr(token.end), entries, from)) {
            imports.Missing(refused, file, line,
                            "This variable was not declared with !default in the @used module.");
        }
    }
}

// text and file outlive the entries, which view them.
void ReadStylesheet(std::string_view text, const std::string &file, std::vector<Entry> &entries,
                    SassFunctions &functions, Imports &imports, const Within &within)
{
    // Comments become spaces, so that lines keep their numbers: CSS's, and
    // Sass's to the end of the line, but not a URL's // after a colon. What
    // strings and url() hold is no comment. The text is copied only where
    // something in it is blanked: a sheet without comments is read in place.
    std::string_view plain = text;
    std::string *copy = nullptr;
    const auto writable = [&]() -> std::string & {
        if (copy == nullptr) {
            copy = &imports.texts.emplace_back(plain);
            plain = *copy;
        }
        return *copy;
    };
    const auto blank = [&writable](std::size_t from, std::size_t to) {
        std::string &blanked = writable();
        for (std::size_t j = from; j < to; ++j) {
            blanked[j] = blanked[j] == '\n' ? '\n' : ' ';
        }
    };
    // A token is read only where a comment, a string or url() may begin: no
    // other token holds a slash, a quote, or a bracket after url.
    CssTokenizer tokens(text); // what it reads next is never blanked
    constexpr const char *starts = "/\"'(";
    for (std::size_t at = plain.find_first_of(starts); at != std::string::npos;
         at = plain.find_first_of(starts, at)) {
        std::size_t from = at;
        if (plain[at] == '(') {
            from = at - std::min<std::size_t>(at, 3);
            const bool url = at >= 3 &&
                             AsciiLower(std::string_view(plain).substr(from, 3)) == "url" &&
                             (from == 0 || (!IsCssNameChar(plain[from - 1]) &&
                                            plain[from - 1] != '#' && plain[from - 1] != '@'));
            if (!url) {
                ++at;
                continue;
            }
        }
        tokens.MoveTo(from);
        const CssToken token = tokens.Next();
        at = token.end;
        if (token.kind == CssToken::BadUrl || token.kind == CssToken::BadString ||
            (token.kind == CssToken::String &&
             (token.end - token.start < 2 || plain[token.end - 1] != plain[token.start]))) {
            // No string or url() after all: what it held is read.
            at = token.start + (token.kind == CssToken::BadUrl ? 4 : 1);
        } else if (token.kind == CssToken::Comment) {
            blank(token.start, token.end);
        } else if (token.kind == CssToken::Delim && token.text == "/" && token.end < plain.size() &&
                   plain[token.end] == '/' && (token.start == 0 || plain[token.start - 1] != ':')) {
            at = std::min(plain.find('\n', token.start), plain.size());
            blank(token.start, at);
        }
    }
    // Sass's interpolation #{…} opens no rule, in a string too.
    for (std::size_t i = plain.find("#{"); i != std::string::npos; i = plain.find("#{", i + 1)) {
        const std::size_t close = plain.find('}', i + 2);
        if (close == std::string::npos) {
            break;
        }
        writable()[i + 1] = '(';
        writable()[close] = ')';
    }
    // A file's own functions are kept to be called, and their text passed over.
    for (SassFunctionAt &function : FindSassFunctions(plain)) {
        blank(function.start, function.end);
        // One whose body is more than one @return is kept to be named as such.
        functions[function.name] = std::move(function.function);
    }
    int line = 1;
    std::size_t i = 0;
    // The rules the reader is in: each one's selector, and where the text of
    // the next selector begins; the cascade layer each is in.
    std::vector<std::string> rules = within.rules;
    const std::size_t top = rules.size();
    std::vector<int> layers{within.layer};
    std::vector<int> specificities{0}; // the innermost selector's
    // The innermost selector as nesting makes it, one for each selector's
    // rule; and for each rule, whether it put one in, and whether the rules
    // so far can make a theme (at-rules can; a component's selector cannot).
    std::vector<std::vector<std::string>> selectors{{}};
    std::vector<bool> nests{false};
    std::vector<bool> themes{true};
    // The mode each rule's declarations are in, named at its first one.
    std::vector<std::optional<std::string>> modes(1);

    std::size_t statement = 0;
    // A browser takes CSS's @import only before the sheet's rules.
    const bool css = EndsWith(file, ".css");
    bool ruled = false;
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
    // The top sheet's blocks around the reader, for its Sass variables' scopes;
    // one deeper than any rule is read in keeps its own.
    std::vector<int> blocks;
    const auto placed = [&](std::size_t at, bool isGlobal) {
        if (!imports.sass) {
            return;
        }
        SassAssignments::Place place{at, SassAssignments::global, isGlobal};
        if (imports.depth > 0) {
            place.at = imports.importAt;
            place.block =
                rules.size() == top ? SassAssignments::global : SassAssignments::elsewhere;
        } else if (!blocks.empty()) {
            place.block = blocks.back();
        }
        imports.sass->places.resize(entries.size(), place);
    };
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
            const std::string lower = AsciiLower(said.substr(0, 10));
            if (c == ';' && rules.size() == top &&
                (lower.rfind("@import", 0) == 0 || said.rfind("@use", 0) == 0 ||
                 said.rfind("@forward", 0) == 0)) {
                if (css && ruled) {
                    const std::optional<CssImport> late = PaletteReading::ReadCssImport(said);
                    imports.Missing(late ? late->name : std::string(Printable(said, 80)), file,
                                    line,
                                    "not read: imported after the sheet's rules, where browsers "
                                    "ignore @import");
                } else {
                    imports.importAt = imports.depth == 0 ? i : imports.importAt;
                    ReadImports(said, file, line, entries, functions, imports, within);
                }
            }
            if (c == ';' && lower.rfind("@layer", 0) == 0) {
                // "@layer base, components;": the layers' order, named ahead.
                for (const std::string &name : PairDiscovery::SplitList(said.substr(6))) {
                    imports.layers.Named(layers.back(), name);
                }
            }
            if (c == '{' && rules.size() == top && lower.rfind("@each", 0) == 0) {
                // Read in order with the variables, where its body only assigns.
                std::size_t close = i;
                for (int depth = 0; close < plain.size(); ++close) {
                    depth += plain[close] == '{' ? 1 : plain[close] == '}' ? -1 : 0;
                    if (depth == 0) {
                        break;
                    }
                }
                Entry loop;
                loop.name = "@each";
                loop.where = {file, line};
                loop.SetReference(EntryText::Viewing(Trimmed(said.substr(5))));
                loop.text =
                    EntryText::Viewing(plain.substr(i + 1, std::min(close, plain.size()) - i - 1));
                entries.push_back(std::move(loop));
                placed(i, false);
            }
            if (c == '{' && imports.sass && imports.depth == 0) {
                if (blocks.size() < 64 && (blocks.empty() || blocks.back() >= 0)) {
                    const int parent = blocks.empty() ? SassAssignments::global : blocks.back();
                    imports.sass->blocks.push_back({i, plain.size(), parent});
                    blocks.push_back(static_cast<int>(imports.sass->blocks.size()) - 1);
                } else {
                    blocks.push_back(SassAssignments::elsewhere);
                }
            }
            if (c == '{') {
                rules.emplace_back(said);
                modes.emplace_back();
                layers.push_back(lower.rfind("@layer", 0) == 0
                                     ? imports.layers.Named(layers.back(), said.substr(6))
                                     : layers.back());
                ruled = ruled || lower.rfind("@layer", 0) != 0;
                if (said.empty() || said.front() == '@') {
                    specificities.push_back(specificities.back());
                    nests.push_back(false);
                    themes.push_back(themes.back());
                } else {
                    // A theme's nested selector weighs, and is told a theme's, as
                    // nesting makes it: "&--dark" in ".theme" is ".theme--dark". A
                    // component's nests components, weighed as written.
                    const std::vector<std::string> &parents = selectors.back();
                    bool theme = themes.back();
                    if (theme && !parents.empty()) {
                        std::size_t longest = 0;
                        for (const std::string &parent : parents) {
                            longest = std::max(longest, parent.size());
                        }
                        const std::size_t children = PairDiscovery::SplitList(said).size();
                        theme = parents.size() * children <= maxThemeAlternatives &&
                                longest + said.size() <= maxThemeText;
                    }
                    std::vector<std::string> nested;
                    if (theme) {
                        nested = PairDiscovery::Nested(parents, said);
                    }
                    theme = theme && !nested.empty();
                    int most = 0;
                    for (const std::string &one : nested) {
                        theme = theme && PairDiscovery::CanBeTheme(one);
                        if (!parents.empty()) {
                            most = std::max(most, PairDiscovery::ListSpecificity(one));
                        }
                    }
                    specificities.push_back(
                        theme && !parents.empty() ? most : PairDiscovery::ListSpecificity(said));
                    themes.push_back(theme);
                    nests.push_back(true);
                    selectors.push_back(theme ? std::move(nested) : std::vector<std::string>{});
                }
            } else if (c == '}' && rules.size() > top) {
                if (!blocks.empty()) {
                    if (blocks.back() >= 0) {
                        imports.sass->blocks[static_cast<std::size_t>(blocks.back())].close = i;
                    }
                    blocks.pop_back();
                }
                rules.pop_back();
                modes.pop_back();
                layers.pop_back();
                specificities.pop_back();
                if (nests.back()) {
                    selectors.pop_back();
                }
                nests.pop_back();
                themes.pop_back();
            }
            statement = ++i;
            continue;
        }
        const bool custom = c == '-' && i + 1 < plain.size() && plain[i + 1] == '-' &&
                            (i == 0 || !IsCssNameChar(plain[i - 1]));
        const bool sass = c == '$' && (i == 0 || !IsCssNameChar(plain[i - 1]));
        if ((!custom && !sass) || brackets > 0 || local()) {
            ++i;
            continue;
        }
        std::size_t end = i + (custom ? 2 : 1);
        while (end < plain.size() && IsCssNameChar(plain[end])) {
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
        entry.name = EntryText::Viewing(plain.substr(i, end - i));
        entry.where = {file, line};
        if (!modes.back()) {
            modes.back() = ModeOf(rules);
        }
        entry.selector = imports.Selector(*modes.back());
        entry.component = !themes.back();
        if (custom) { // Sass's variables are in no cascade
            entry.layer = layers.back();
            entry.specificity = specificities.back();
        }
        ruled = ruled || rules.size() == top; // a declaration of the sheet's own
        std::string_view value = Trimmed(plain.substr(colon + 1, stop - colon - 1));
        entry.important = custom && TakeImportant(value);
        // Sass's flags, in any order.
        bool isGlobal = false;
        for (const char *flag : {"!default", "!important", "!global"}) {
            if (const std::size_t at = value.rfind(flag); at != std::string::npos) {
                value = Trimmed(value.substr(0, at));
                entry.isDefault = entry.isDefault || std::string_view(flag) == "!default";
                isGlobal = isGlobal || std::string_view(flag) == "!global";
            }
        }
        if (!ReadMap(entry, value, line, entries)) {
            entry.text = EntryText::Viewing(value);
            entries.push_back(std::move(entry));
        }
        placed(i, isGlobal);
        line +=
            static_cast<int>(std::count(plain.begin() + static_cast<std::ptrdiff_t>(i),
                                        plain.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
        i = stop;
        statement = stop;
    }
}

} // namespace

void ReadStylesheetPalette(std::string_view text, const std::string &file, GamutMapping mapping,
                           const PaletteLoader &load, Palette &palette, SassAssignments *sass)
{
    std::vector<Entry> entries;
    // At most one entry for each colon, reserved so that the list does not
    // double, holding itself twice at the last: only what is filled in is
    // ever touched. A declaration takes some 16 bytes at the least; a file
    // denser than that still grows as it is read.
    const auto colons = static_cast<std::size_t>(std::count(text.begin(), text.end(), ':'));
    entries.reserve(std::min(colons, text.size() / 16) + 1);
    SassFunctions functions;
    Imports imports{load, {file}, 0, {}, {}, {}, {}, sass};
    ReadStylesheet(text, *imports.read.begin(), entries, functions, imports, {});
    const std::vector<int> places = imports.layers.Places();
    for (Entry &entry : entries) {
        entry.layer = CascadeLayers::PlaceOf(places, entry.layer);
    }
    EvaluateSassInOrder(entries, functions, mapping, sass);
    ReadModes(std::move(entries), mapping, functions, palette);
    palette.skipped.Prepend(imports.missing);
}

} // namespace PaletteReading
