/*
 * Finds the colours written in an open document and turns a colour picked in the editor back into
 * text for the same place. ColoursIn chooses a reader by the document's kind; the readers append
 * entries whose start and end are byte offsets into the whole text, and DocumentColours turns
 * these into ranges and channels from 0 to 1. Sass gets a second pass for computed variables,
 * which needs the first pass's entries in text order. ColourPresentations starts from a range the
 * editor sends, reads the text there afresh and offers replacements. No state is kept between
 * calls.
 */
#include "Colours.h"

#include "Analysis.h"
#include "Diagnostics.h"

#include "CssTokens.h"
#include "Entries.h"
#include "Palette.h"
#include "PaletteFile.h"
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <optional>
#include <set>
#include <unordered_map>

namespace Lsp {

using nlohmann::json;

namespace {

// Properties whose value may name a colour by its name; elsewhere a name is
// a font's, an animation's or a grid area's.
bool NamesColours(std::string_view property)
{
    // A part may stand anywhere in the name, so border-top-color, text-shadow and $brand-color all
    // pass. Passing too many costs little, as a word must still be read as a colour by
    // ReadCssColour; stroke-width passes, but its value holds no colour name.
    const std::string lower = AsciiLower(property);
    for (const char *part : {"color", "background", "border", "outline", "shadow", "fill", "stroke",
                             "decoration", "column-rule"}) {
        if (lower.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The colours among a value's tokens, from..to of them.
void ValueColours(std::string_view text, const std::vector<CssToken> &tokens, std::size_t from,
                  bool names, std::vector<FoundColour> &out)
{
    // The index also moves inside the loop: a call read as one colour is skipped whole, so the
    // colours found never overlap and come out in text order.
    for (std::size_t i = from; i < tokens.size(); ++i) {
        const CssToken &token = tokens[i];
        if (token.kind == CssToken::Hash) {
            CssColour colour = ReadCssColour(text.substr(token.start, token.end - token.start));
            if (colour.ok) {
                out.push_back({token.start, token.end, std::move(colour)});
            }
        } else if (token.kind == CssToken::Function) {
            // The function token itself brings the depth to 1, so the loop stops at its own
            // bracket: rgb(calc(1 + 2) 0 0) goes 1, 2, 1, 0.
            int depth = 0;
            std::size_t close = i;
            for (; close < tokens.size(); ++close) {
                const CssToken::Kind kind = tokens[close].kind;
                depth += kind == CssToken::Function || kind == CssToken::OpenParen ? 1
                         : kind == CssToken::CloseParen                            ? -1
                                                                                   : 0;
                if (depth == 0) {
                    break;
                }
            }
            if (close == tokens.size()) {
                continue; // not closed: its parts may still be colours
            }
            const std::size_t end = tokens[close].end;
            CssColour colour = ReadCssColour(text.substr(token.start, end - token.start));
            if (colour.ok) {
                out.push_back({token.start, end, std::move(colour)});
                // Steps over the arguments, which would otherwise be reported again as colours.
                // Where the call is not a colour, the index stays and the arguments are tried one
                // by one: linear-gradient(red, #fff) gives red, if names count here, and #fff.
                i = close;
            }
        } else if (token.kind == CssToken::Ident && names) {
            CssColour colour = ReadCssColour(token.text);
            if (colour.ok) {
                out.push_back({token.start, token.end, std::move(colour)});
            }
        }
    }
}

// One statement: a declaration's value may hold colours; what opens a block
// (a selector, an at-rule) holds none.
void Statement(std::string_view text, const std::vector<CssToken> &tokens,
               std::vector<FoundColour> &out)
{
    if (tokens.empty() || tokens.front().kind == CssToken::AtKeyword) {
        return;
    }
    // Only a colon outside brackets parts the property from its value.
    int depth = 0;
    std::size_t colon = 0;
    for (; colon < tokens.size(); ++colon) {
        const CssToken::Kind kind = tokens[colon].kind;
        depth += kind == CssToken::Function || kind == CssToken::OpenParen ? 1
                 : kind == CssToken::CloseParen                            ? -1
                                                                           : 0;
        if (depth == 0 && kind == CssToken::Colon) {
            break;
        }
    }
    // No colon at all, or nothing before it, means there is no property to judge the value by.
    if (colon == 0 || colon == tokens.size()) {
        return;
    }
    const std::string_view property =
        Trimmed(text.substr(tokens.front().start, tokens[colon].start - tokens.front().start));
    // The counts that follow rely on the caller having dropped white space and comments: --paper:
    // white is three tokens with the colon at 1, so 1 + 2 equals the size. --font: Tan, serif has
    // more, and its names are left alone.
    const bool variable = property.rfind("--", 0) == 0 || property.rfind('$', 0) == 0;
    // A custom property or a variable may hold a name alone: --paper: white.
    const bool alone = colon + 2 == tokens.size() && tokens.back().kind == CssToken::Ident;
    ValueColours(text, tokens, colon + 1, NamesColours(property) || (variable && alone), out);
}

// Gathers tokens up to a semicolon, a curly bracket or the end of the text, then hands them to
// Statement as one declaration. White space and comments are dropped on the way, which Statement's
// token counts depend on.
void StylesheetColours(std::string_view text, bool sass, std::vector<FoundColour> &out)
{
    CssTokenizer tokenizer(text);
    std::vector<CssToken> statement;
    for (;;) {
        const CssToken token = tokenizer.Next();
        // A // comment exists in Sass but not in plain CSS, hence the flag. The tokenizer sees two
        // slashes there, so the rest of the line is jumped by hand; otherwise a colour or a
        // semicolon in the comment would count as code.
        if (sass && token.kind == CssToken::Delim && token.text == "/" && token.end < text.size() &&
            text[token.end] == '/') {
            const std::size_t line = text.find('\n', token.end);
            tokenizer.MoveTo(line == std::string_view::npos ? text.size() : line);
            continue;
        }
        if (token.kind == CssToken::End || token.kind == CssToken::Semicolon ||
            token.kind == CssToken::OpenCurly || token.kind == CssToken::CloseCurly) {
            // A closing bracket or the end of the text also ends a declaration, as the last one in
            // a block may lack its semicolon. Before an opening bracket stands a selector such as
            // a:hover, whose colon would make it look like a declaration.
            if (token.kind != CssToken::OpenCurly) {
                Statement(text, statement, out);
            }
            statement.clear();
            if (token.kind == CssToken::End) {
                return;
            }
        } else if (token.kind != CssToken::WhiteSpace && token.kind != CssToken::Comment) {
            statement.push_back(token);
        }
    }
}

// A rules file's lines, less their comments: the CSS colours they name.
void RulesColours(std::string_view text, std::vector<FoundColour> &out)
{
    // Each line is tokenized on its own, so a quote or bracket left open on one cannot swallow the
    // next.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end;
        std::string_view line = text.substr(start, end - start);
        for (std::size_t hash = line.find('#'); hash != std::string_view::npos;
             hash = line.find('#', hash + 1)) {
            // A # starts a comment only before white space or at the line's end; otherwise it may
            // begin a hex colour. In "#fff #000 # note" the first two stay and the line is cut at
            // the third.
            if (hash + 1 == line.size() || IsWhiteSpace(line[hash + 1])) {
                line = line.substr(0, hash);
                break;
            }
        }
        // The tokenizer gets the text from its very beginning, cut where the line's code ends, and
        // is told where to start. Its offsets are then the whole document's, with nothing to add
        // afterwards.
        const std::string_view upTo = text.substr(0, start + line.size());
        CssTokenizer tokenizer(upTo, start);
        std::vector<CssToken> tokens;
        for (CssToken token = tokenizer.Next(); token.kind != CssToken::End;
             token = tokenizer.Next()) {
            if (token.kind != CssToken::WhiteSpace && token.kind != CssToken::Comment) {
                tokens.push_back(token);
            }
        }
        // There is no property here to judge by, so colour names are always accepted.
        ValueColours(text, tokens, 0, true, out);
        start = end + 1;
    }
}

// A design token's colour object read as the token reader reads one.
CssColour ColourObject(std::string_view object)
{
    // Wraps the object in a document with a single token, so that an object is judged here by the
    // reader that judges it in a palette. Anything but exactly one colour gives a default
    // CssColour, and callers test its ok.
    const std::string document =
        R"({"c": {"$type": "color", "$value": )" + std::string(object) + "}}";
    const Palette palette = ReadPalette(document, "colour.tokens.json");
    return palette.colours.size() == 1 ? palette.colours.front().colour : CssColour{};
}

// A JSON document's colour strings and colour objects, each object whole.
void JsonColours(std::string_view text, std::vector<FoundColour> &out)
{
    // One entry for each curly bracket still open. The text is scanned, not parsed, so a document
    // that is half typed still gives the colours that can be made out.
    struct Open {
        std::size_t start;
        bool colourObject = false;
    };
    std::vector<Open> open;
    std::vector<FoundColour> strings;
    std::vector<FoundColour> objects;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '{') {
            if (open.size() < 256) {
                open.push_back({at});
            }
        } else if (c == '}' && !open.empty()) {
            if (open.back().colourObject) {
                CssColour colour =
                    ColourObject(text.substr(open.back().start, at + 1 - open.back().start));
                if (colour.ok) {
                    objects.push_back({open.back().start, at + 1, std::move(colour)});
                }
            }
            open.pop_back();
        } else if (c == '"') {
            std::size_t end = at + 1;
            while (end < text.size() && text[end] != '"' && text[end] != '\n') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string. This can step past the end of the text, which is why the test below
                // is for at or beyond the size.
                end += text[end] == '\\' ? 2 : 1;
            }
            if (end >= text.size() || text[end] != '"') {
                // A string not closed on its line is given up, and scanning goes on after the line
                // break.
                at = end;
                continue;
            }
            const std::string_view inside = text.substr(at + 1, end - at - 1);
            std::size_t next = end + 1;
            while (next < text.size() && IsWhiteSpace(text[next])) {
                ++next;
            }
            // A string is a key when the first character after it, white space aside, is a colon.
            // Keys are never colours, even where they look like one.
            const bool key = next < text.size() && text[next] == ':';
            if (key && inside == "colorSpace" && !open.empty()) {
                // Marks the innermost open object, so that its closing bracket has it read as a
                // colour; the objects around it stay unmarked.
                open.back().colourObject = true;
            } else if (!key && PaletteReading::LooksLikeColour(inside)) {
                CssColour colour = ReadCssColour(inside);
                if (colour.ok) {
                    // The range leaves out the quotes, while an object's range takes in its
                    // brackets. ColourPresentations tells the two apart by the quote just before
                    // the start.
                    strings.push_back({at + 1, end, std::move(colour)});
                }
            }
            at = end;
        }
    }
    // A colour object's own hex is part of the object.
    for (FoundColour &string : strings) {
        // Only objects that were read as colours are in this list, so the hex of one that could
        // not be read is still reported as a string.
        const bool inside = std::any_of(objects.begin(), objects.end(), [&](const FoundColour &o) {
            return o.start < string.start && string.end < o.end;
        });
        if (!inside) {
            out.push_back(std::move(string));
        }
    }
    out.insert(out.end(), objects.begin(), objects.end());
    // Strings and objects were gathered apart. ColourPresentations takes the first string in this
    // order as the file's usual syntax.
    std::sort(out.begin(), out.end(),
              [](const FoundColour &a, const FoundColour &b) { return a.start < b.start; });
}

// Where "$name: value;" writes its value on its line; empty where it does not.
std::string_view VariableValue(std::string_view own, const std::string &name)
{
    // The name carries its $ and is looked for with a colon or a space after it, so $link does not
    // match $link-hover. From "$link: darken($brand, 10%) !default;" the result is "darken($brand,
    // 10%)".
    const std::size_t at = own.find(name + ':') != std::string_view::npos ? own.find(name + ':')
                                                                          : own.find(name + ' ');
    if (at == std::string_view::npos) {
        return {};
    }
    std::string_view value = own.substr(at + name.size());
    value = value.substr(value.find(':') == std::string_view::npos ? value.size()
                                                                   : value.find(':') + 1);
    value = value.substr(0, value.find(';'));
    if (const std::size_t bang = value.find('!'); bang != std::string_view::npos) {
        value = value.substr(0, bang);
    }
    // The result must stay a view into the line: SassColours works out the value's offset from the
    // distance between the two pointers.
    return Trimmed(value);
}

// A line's map keys ("key": or key:), each name with the places of its
// colons in order, read once a line: a map written on one line may hold
// thousands.
using LineKeys = std::unordered_map<std::string_view, std::vector<std::size_t>>;

// The keys are views into the line, so the document's text must outlive the map. Going from left
// to right leaves each key's colons in rising order, which MapValue's binary search needs.
LineKeys KeysOf(std::string_view own)
{
    LineKeys keys;
    // The key's own characters from..to, written from before up to after.
    const auto record = [&](std::size_t from, std::size_t to, std::size_t before,
                            std::size_t after) {
        while (after < own.size() && IsWhiteSpace(own[after])) {
            ++after;
        }
        // A key must follow a bracket, a comma, white space or the line's start, and have a colon
        // after it. For a quoted key, before is the opening quote, so the character looked at
        // stands outside it.
        const char left = before == 0 ? ' ' : own[before - 1];
        if (after < own.size() && own[after] == ':' &&
            (left == '(' || left == ',' || IsWhiteSpace(left))) {
            keys[own.substr(from, to - from)].push_back(after);
        }
    };
    for (std::size_t at = 0; at < own.size();) {
        const char c = own[at];
        if (c == '"' || c == '\'') {
            const std::size_t close = own.find(c, at + 1);
            if (close == std::string_view::npos) {
                // With the quote open, what follows cannot be told from text, so only the keys
                // found so far are kept.
                break;
            }
            record(at + 1, close, at, close + 1);
            at = close + 1;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') {
            // The word is taken whole, hyphens included, so the text in muted-text: is not
            // recorded as a key of its own.
            std::size_t end = at;
            while (end < own.size() && (std::isalnum(static_cast<unsigned char>(own[end])) ||
                                        own[end] == '_' || own[end] == '-')) {
                ++end;
            }
            record(at, end, at, end);
            at = end;
        } else {
            ++at;
        }
    }
    return keys;
}

// Where a map's entry ($map.key, $map.outer.inner) writes its value on the
// line its key stands on: after the key's colon (each key after its outer
// one's), up to the comma or the bracket that ends it; empty where it is
// not found.
std::string_view MapValue(std::string_view own, const LineKeys &keys, const std::string &name)
{
    // For $m.a.b on the line "a: (b: red, c: blue)": a has its colon at 1, so b is sought from 2
    // and has its colon at 5; the value runs from 6 to the comma at 10, which gives "red".
    // Searching from the outer key's colon keeps an equal key earlier on the line from being
    // taken.
    std::size_t from = 0;
    std::size_t colon = std::string_view::npos;
    for (std::size_t dot = name.find('.'); dot != std::string::npos;) {
        const std::size_t next = name.find('.', dot + 1);
        const std::string_view key = std::string_view(name).substr(
            dot + 1, next == std::string::npos ? next : next - dot - 1);
        dot = next;
        const auto places = keys.find(key);
        const auto place = places == keys.end() ? std::vector<std::size_t>::const_iterator()
                                                : std::lower_bound(places->second.begin(),
                                                                   places->second.end(), from);
        // The missing key must be tested first, since place is then an empty iterator that may not
        // be compared. Only the last key of the name has to be on this line.
        if (places == keys.end() || place == places->second.end()) {
            if (dot == std::string::npos) {
                return {};
            }
            continue; // the outer key on a line of its own: the inner one is here
        }
        colon = *place;
        from = colon + 1;
    }
    if (colon == std::string_view::npos) {
        return {};
    }
    // Commas inside brackets or quotes belong to the value: "rgba(0, 0, 0, .5), c: red" ends at
    // the comma after the bracket. With no end on the line, the value is the rest of it.
    int depth = 0;
    char quote = 0;
    std::size_t at = colon + 1;
    for (; at < own.size(); ++at) {
        const char c = own[at];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if ((c == ')' || c == ',') && depth == 0) {
            break;
        } else if (c == ')') {
            --depth;
        }
    }
    return Trimmed(own.substr(colon + 1, at - colon - 1));
}

// The colours Sass computes for its variables ($link: darken($brand, 10%)),
// over the value where it was not read whole as written; a colour written
// inside it keeps its own.
void SassColours(const Document &document, const Documents &documents,
                 std::vector<FoundColour> &out)
{
    const std::string &text = document.Text();
    const std::string &path = document.Path().empty() ? document.Uri() : document.Path();
    // Without a $ there can be no variable, and the costly reading of the Sass with its imports is
    // spared.
    if (text.find('$') == std::string::npos) {
        return;
    }
    std::set<std::string> reads;
    Sources sources(documents, reads);
    // The document's own text is charged to the same budget as the files it imports.
    sources.Spend(text.size());
    Palette palette;
    try {
        palette = ReadPalette(text, path, GamutMapping::Css, sources.Loader());
    } catch (const std::exception &) {
        return; // no computed colours, where Sass cannot be read
    }
    // Only the entries before this mark are sorted and may be searched below; those added in the
    // loop go after it.
    const std::size_t found = out.size();
    // Keys are kept by line, so a long map written on one line is scanned once and not again for
    // each entry.
    std::unordered_map<int, LineKeys> lines;
    for (const PaletteColour &colour : palette.colours) {
        const std::string where = colour.where.Text();
        const std::size_t colon = where.rfind(':');
        // Keeps variables written in this document, not in an import. The place reads as
        // path:line, and the last colon is the one that parts them, since a path or a URI may hold
        // colons itself.
        if (colour.name.rfind('$', 0) != 0 || colon == std::string::npos ||
            where.compare(0, colon, path) != 0) {
            continue;
        }
        const int line = std::atoi(where.c_str() + colon + 1);
        // The palette counts lines from 1, the protocol from 0.
        const std::size_t start = document.Offset({line - 1, 0});
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        const std::string_view own = std::string_view(text).substr(start, end - start);
        std::string_view value;
        if (colour.name.find('.') == std::string::npos) {
            value = VariableValue(own, colour.name);
        } else {
            auto keys = lines.find(line);
            if (keys == lines.end()) {
                keys = lines.emplace(line, KeysOf(own)).first;
            }
            value = MapValue(own, keys->second, colour.name);
        }
        // A reference alone writes no colour of its own; a call computes one.
        if (value.empty() || value.find('(') == std::string_view::npos) {
            continue;
        }
        const std::size_t from = start + static_cast<std::size_t>(value.data() - own.data());
        const std::size_t to = from + value.size();
        // The colours read as written lie apart in the text's order: only the
        // last to start at or before the value can hold it.
        const auto after =
            std::upper_bound(out.begin(), out.begin() + static_cast<long>(found), from,
                             [](std::size_t at, const FoundColour &c) { return at < c.start; });
        // For rgb(1 2 3) the first pass found a colour with the same range, so nothing is added.
        // In darken(#fff, 10%) the #fff starts after the call does and cannot hold it, so the
        // computed colour is added around it.
        const bool read = after != out.begin() && to <= std::prev(after)->end;
        if (!read) {
            out.push_back({from, to, colour.colour});
        }
    }
    // The computed colours were appended at the end and have to take their places in the text's
    // order.
    std::sort(out.begin(), out.end(),
              [](const FoundColour &a, const FoundColour &b) { return a.start < b.start; });
}

// A colour may lie outside sRGB, so its channels can fall below 0 or above 1. The test for finite
// numbers comes first because clamp would let NaN through, and JSON has no way to write it.
double Unit(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

} // namespace

std::vector<FoundColour> ColoursIn(const Document &document, const Documents &documents)
{
    std::vector<FoundColour> out;
    const std::string &text = document.Text();
    const std::string &path = document.Path().empty() ? document.Uri() : document.Path();
    // Text beyond the readers' own cap gets no colours at all, and no reader is started on it.
    if (text.size() > largestPaletteFile) {
        return out;
    }
    switch (KindOf(document)) {
    case DocumentKind::Stylesheet:
        StylesheetColours(text, !PaletteReading::EndsWith(path, ".css"), out);
        if (!PaletteReading::EndsWith(path, ".css")) {
            // Must come after StylesheetColours: it searches what that left in out to avoid
            // reporting a call twice.
            SassColours(document, documents, out);
        }
        break;
    case DocumentKind::Tokens:
        JsonColours(text, out);
        break;
    case DocumentKind::Rules:
        RulesColours(text, out);
        break;
    case DocumentKind::Other:
        break;
    }
    return out;
}

json DocumentColours(const Document &document, const Documents &documents)
{
    json out = json::array();
    for (const FoundColour &found : ColoursIn(document, documents)) {
        out.push_back({{"range", ToJson(document.Span(found.start, found.end))},
                       {"color",
                        {{"red", Unit(found.colour.srgb[0])},
                         {"green", Unit(found.colour.srgb[1])},
                         {"blue", Unit(found.colour.srgb[2])},
                         {"alpha", Unit(found.colour.alpha)}}}});
    }
    return out;
}

namespace {

// 8-bit channels and alpha: what an editor's picker and a presentation share.
bool SameColour(const CssColour &a, const Rgb &rgb, double alpha)
{
    // Compares the hex texts, so differences too small for 8 bits do not count.
    return a.ok && HexText(ColourOf(a.colour, a.alpha)) == HexText(ColourOf(rgb, alpha));
}

// A number as JSON writes it: whole numbers without a decimal point.
nlohmann::ordered_json Number(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    // The bound keeps the cast within range of long long; NaN and infinity fail it too and are
    // returned as they are. So 12.0 is written 12, and 0.25 at one decimal is 0.3.
    if (std::abs(rounded) < 1e15 && rounded == std::floor(rounded)) {
        return static_cast<long long>(rounded);
    }
    return rounded;
}

json Presentation(const std::string &form, const Range &range)
{
    return {{"label", form}, {"textEdit", {{"range", ToJson(range)}, {"newText", form}}}};
}

} // namespace

std::optional<std::string> ColourObjectText(const std::string &written, const Rgb &rgb,
                                            double alpha, std::string_view indent)
{
    // Parsed without exceptions: broken JSON gives a value that is no object and is turned away
    // below. The ordered type keeps the members in the order they were written.
    nlohmann::ordered_json object = nlohmann::ordered_json::parse(written, nullptr, false);
    if (!object.is_object() || !object.contains("colorSpace") ||
        !object["colorSpace"].is_string()) {
        return std::nullopt;
    }
    const std::optional<Space> space = TokenSpace(object["colorSpace"].get<std::string>());
    if (!space) {
        return std::nullopt;
    }
    const SpaceFacts &facts = FactsOf(*space);
    const Coords exact =
        Convert(Space::Srgb, *space, {rgb.Red / 255.0, rgb.Green / 255.0, rgb.Blue / 255.0});
    if (object.contains("hex")) {
        std::string hex = HexText(ColourOf(rgb));
        // Lower case is used only if the old hex was wholly in lower case. The hex leaves out
        // alpha, which has a member of its own.
        if (object["hex"].is_string() &&
            object["hex"].get<std::string>() == AsciiLower(object["hex"].get<std::string>())) {
            hex = AsciiLower(hex);
        }
        object["hex"] = hex;
    }
    const long alphaByte = std::lround(alpha * 255);
    // Alpha is written when the colour is not opaque, or when the object already had one. The loop
    // takes the fewest decimals that give the same byte: 0.502 is byte 128; rounded to 1 it would
    // be 255, but 0.5 gives 128 again and is kept.
    if (alphaByte != 255 || object.contains("alpha")) {
        for (int decimals = 0; decimals <= 3; ++decimals) {
            object["alpha"] = Number(alpha, decimals);
            if (std::lround(object["alpha"].get<double>() * 255) == alphaByte) {
                break;
            }
        }
    }
    const auto text = [&](const nlohmann::ordered_json &value) {
        // An object on one line stays on one line. Otherwise every line after the first gets the
        // indent, as the first one starts where the old object did.
        if (written.find('\n') == std::string::npos) {
            return value.dump();
        }
        std::string out = value.dump(2);
        for (std::size_t line = out.find('\n'); line != std::string::npos;
             line = out.find('\n', line + 1)) {
            out.insert(line + 1, indent);
        }
        return out;
    };
    // Tries ever more decimals until the object, read back by the token reader, is the picked
    // colour in 8 bits and needed no mapping. This keeps the numbers short; at six decimals the
    // text is returned whatever it reads as.
    for (int decimals = 0; decimals <= 6; ++decimals) {
        nlohmann::ordered_json components = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < 3; ++i) {
            components.push_back(Number(exact[i] * facts.channels[i].scale, decimals));
        }
        object["components"] = components;
        const std::string candidate = text(object);
        const CssColour back = ColourObject(candidate);
        if ((back.ok && !back.mapped && SameColour(back, rgb, alpha)) || decimals == 6) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Hex, rgb(), hsl() and oklch(), the one that like was written in first.
std::vector<std::string> FormsFor(const Rgb &rgb, double alpha, const std::string &like)
{
    // In CssSyntax's order of forms.
    std::vector<std::string> forms{HexText(ColourOf(rgb, alpha)), RgbText(rgb, alpha),
                                   HslText(rgb, alpha), OklchText(rgb, alpha)};
    const CssSyntax::Form form = SyntaxOf(like).form;
    if (form != CssSyntax::Other) {
        // Moves the one form to the front and leaves the others in order: for oklch(), at index 3,
        // the list becomes oklch, hex, rgb, hsl. The enum's value serves as the index, so the list
        // above and CssSyntax's forms must change together. With a form of Other, hex stays first.
        const auto own = forms.begin() + static_cast<std::ptrdiff_t>(form);
        std::rotate(forms.begin(), own, own + 1);
    }
    return forms;
}

json ColourPresentations(const Document &document, const json &params)
{
    // A missing colour, channel or range makes at() throw, which the caller has to handle; only
    // alpha may be left out and then counts as 1.
    const json &colour = params.at("color");
    const auto channel = [&](const char *name) {
        return static_cast<Component>(std::lround(Unit(colour.at(name).get<double>()) * 255));
    };
    const Rgb rgb{channel("red"), channel("green"), channel("blue")};
    const double alpha = Unit(colour.value("alpha", 1.0));
    const json &r = params.at("range");
    const Range range{
        {r.at("start").at("line").get<int>(), r.at("start").at("character").get<int>()},
        {r.at("end").at("line").get<int>(), r.at("end").at("character").get<int>()}};
    const std::size_t start = document.Offset(range.start);
    // Keeps a range whose end comes before its start from wrapping round in the unsigned
    // subtraction; it is read as empty.
    const std::size_t end = std::max(start, document.Offset(range.end));
    // Two copies are needed: the lower-case one to recognise the syntax, this one to hand the text
    // back exactly as it stood.
    const std::string asWritten(Trimmed(document.Text().substr(start, end - start)));
    const std::string written = AsciiLower(asWritten);
    json out = json::array();
    // A colour outside sRGB that the picker shows mapped into it, handed back
    // unchanged: as written comes first, lest a look at the picker clip it.
    const auto unchangedWide = [&](const CssColour &read) {
        return read.ok && read.mapped && SameColour(read, rgb, alpha);
    };
    // A colour object stays an object, in its own space; where the file's
    // other colours are strings, a string may take its place.
    if (!written.empty() && written.front() == '{') {
        if (KindOf(document) != DocumentKind::Tokens) {
            return out;
        }
        if (unchangedWide(ColourObject(asWritten))) {
            out.push_back(Presentation(asWritten, range));
        }
        const std::size_t lineStart = document.Offset({range.start.line, 0});
        const std::string_view line = std::string_view(document.Text()).substr(lineStart);
        // The blanks that open the line the object starts on, but never beyond the object itself.
        // ColourObjectText sets them before each further line.
        const std::string_view indent =
            line.substr(0, std::min(line.find_first_not_of(" \t"), start - lineStart));
        if (const std::optional<std::string> object =
                ColourObjectText(asWritten, rgb, alpha, indent);
            object) {
            out.push_back(Presentation(*object, range));
        }
        std::vector<FoundColour> found;
        JsonColours(document.Text(), found);
        // A string in the syntax the file's first colour string is written in.
        const auto string = std::find_if(found.begin(), found.end(), [&](const FoundColour &f) {
            return f.start > 0 && document.Text()[f.start - 1] == '"';
        });
        if (string != found.end()) {
            const std::string like =
                AsciiLower(document.Text().substr(string->start, string->end - string->start));
            // The string takes the place of an object, so dump adds the quotes. The forms offered
            // further down go without, since a string's range already lies inside its quotes.
            out.push_back(Presentation(json(FormsFor(rgb, alpha, like).front()).dump(), range));
        }
        return out;
    }
    std::vector<std::string> forms = FormsFor(rgb, alpha, written);
    if (unchangedWide(ReadCssColour(asWritten))) {
        // Placed before the form that matches its syntax, so the colour keeps its full range if
        // the editor takes the first entry.
        forms.insert(forms.begin(), asWritten);
    }
    for (const std::string &form : forms) {
        out.push_back(Presentation(form, range));
    }
    return out;
}

} // namespace Lsp
