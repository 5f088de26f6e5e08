// The code actions of tintora-cli lsp, on a failing pair's diagnostic: the
// fore colour made readable at AA or AAA where it is written, in the syntax
// it is written in, and the palette's nearest colour that passes in its place.

#include "lsp/Actions.h"

#include "lsp/Diagnostics.h"

#include "Check.h"
#include "Composite.h"
#include "Contrast.h"
#include "CssTokens.h"
#include "Entries.h"
#include "Oklab.h"
#include "PaletteFile.h"
#include "Readers.h"
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

namespace Lsp {

using nlohmann::json;

namespace {

// A member of what the client sent, null where it has none: a diagnostic
// whose data is not as the server wrote it is passed over, not refused.
const json &Member(const json &object, const char *key)
{
    static const json none;
    if (!object.is_object()) {
        return none;
    }
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

std::string StringOf(const json &object, const char *key)
{
    const json &member = Member(object, key);
    return member.is_string() ? member.get<std::string>() : std::string();
}

// A pair's AA and AAA: 4.5:1 and 7:1 for text, 3:1 and 4.5:1 for large text
// and what is no text.
struct Target {
    const char *title;
    double ratio;
};

std::vector<Target> TargetsOf(const std::string &level, double needed)
{
    const bool large = level.find("large") != std::string::npos || level == "non-text" ||
                       (level != "AA" && level != "AAA" && needed < 4.5);
    std::vector<Target> targets;
    for (const Target &target : {Target{"Make readable (AA)", large ? 3.0 : 4.5},
                                 Target{"Make readable (AAA)", large ? 4.5 : 7.0}}) {
        // One that leaves the diagnostic standing would be no fix.
        if (target.ratio >= needed) {
            targets.push_back(target);
        }
    }
    return targets;
}

std::optional<Range> RangeOf(const json &range)
{
    if (!range.is_object()) {
        return std::nullopt;
    }
    const auto position = [](const json &at) -> std::optional<Position> {
        const json &line = Member(at, "line");
        const json &character = Member(at, "character");
        if (!line.is_number_integer() || !character.is_number_integer() ||
            line.get<std::int64_t>() < 0 || line.get<std::int64_t>() > INT32_MAX ||
            character.get<std::int64_t>() < 0 || character.get<std::int64_t>() > INT32_MAX) {
            return std::nullopt;
        }
        return Position{line.get<int>(), character.get<int>()};
    };
    const std::optional<Position> start = position(Member(range, "start"));
    const std::optional<Position> end = position(Member(range, "end"));
    if (!start || !end) {
        return std::nullopt;
    }
    return Range{*start, *end};
}

// Where a colour is written: the document, and the bytes of its text.
struct Where {
    const Document *document = nullptr;
    std::size_t start = 0;
    std::size_t end = 0;
    std::string_view Text() const
    {
        return std::string_view(document->Text()).substr(start, end - start);
    }
};

json Action(const std::string &title, const json &diagnostic, const Where &at,
            const std::string &text, bool preferred)
{
    json edit = {{"range", ToJson(at.document->Span(at.start, at.end))}, {"newText", text}};
    json action = {{"title", title},
                   {"kind", "quickfix"},
                   {"diagnostics", json::array({diagnostic})},
                   {"edit", {{"changes", {{at.document->Uri(), json::array({edit})}}}}}};
    if (preferred) {
        action["isPreferred"] = true;
    }
    return action;
}

// How a colour is written where it stands, and read back from that text.
struct Form {
    std::function<std::string(const CssColour &)> write;
    std::function<CssColour(const std::string &)> read;
};

// The CSS text original, written again in its own syntax.
Form CssForm(std::string_view original)
{
    return {[original](const CssColour &colour) { return WrittenLike(original, colour); },
            [](const std::string &text) { return ReadCssColour(text); }};
}

// The fore colour in form, reaching target on back and staying on its side
// of it, as the written text reads back: the nearest such colour, or none.
std::optional<std::string> ReadableText(const Form &form, const RuleResult &judged,
                                        const CssColour &back, const std::optional<Rgb> &page,
                                        double target)
{
    if (!judged.nearest) {
        return std::nullopt;
    }
    const auto passes = [&](const Rgb &candidate) {
        const CssColour read = form.read(form.write(WithRgb(judged.fore, candidate)));
        if (!read.ok) {
            return false;
        }
        const PairContrast pair = ContrastOfPair(read, back, page);
        const bool lighter = RelativeLuminance(pair.fore) > RelativeLuminance(pair.back);
        return pair.ratio >= target && (!judged.sided || lighter == judged.lightText);
    };
    // The 8-bit colour found passes; a form with decimals reads back a hair
    // off it, so the search goes on from there where that falls short.
    Rgb found = judged.nearest->colour;
    if (!passes(found)) {
        const Readable further = NearestWhere(found, passes);
        if (!further.colour) {
            return std::nullopt;
        }
        found = *further.colour;
    }
    return form.write(WithRgb(judged.fore, found));
}

// A colour written out as one: no var(), no function inside another, no
// relative colour or mix, which an edit would flatten.
bool Plain(std::string_view part)
{
    const std::string lower = AsciiLower(part);
    return std::count(lower.begin(), lower.end(), '(') <= 1 && lower.rfind("color-mix(", 0) != 0 &&
           lower.find("var(") == std::string::npos && lower.find("from ") == std::string::npos;
}

// Where in a declaration's value ("1px solid #ddd", "light-dark(#999, #666)")
// the colour is written: the one part, at the top level or inside
// light-dark(), that is it; none where none or two are.
bool FindColour(std::string_view value, std::size_t offset,
                const std::function<bool(std::string_view)> &isIt,
                std::optional<std::pair<std::size_t, std::size_t>> &found)
{
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        const char c = i < value.size() ? value[i] : ' ';
        depth += c == '(' ? 1 : c == ')' && depth > 0 ? -1 : 0;
        if (depth != 0 || !(IsWhiteSpace(c) || c == ',' || c == '/')) {
            continue;
        }
        if (i == start) {
            start = i + 1;
            continue;
        }
        const std::string_view part = value.substr(start, i - start);
        constexpr std::string_view lightDark = "light-dark(";
        if (AsciiLower(part.substr(0, lightDark.size())) == lightDark && part.back() == ')') {
            const std::string_view inside =
                part.substr(lightDark.size(), part.size() - lightDark.size() - 1);
            if (!FindColour(inside, offset + start + lightDark.size(), isIt, found)) {
                return false;
            }
        } else if (isIt(part)) {
            if (found) {
                return false;
            }
            found = std::pair{offset + start, offset + i};
        }
        start = i + 1;
    }
    return true;
}

std::optional<std::pair<std::size_t, std::size_t>>
Within(std::string_view value, const std::function<bool(std::string_view)> &isIt)
{
    std::optional<std::pair<std::size_t, std::size_t>> found;
    if (!FindColour(value, 0, isIt, found)) {
        return std::nullopt;
    }
    return found;
}

// The one plain colour in a value that reads as colour.
std::optional<std::pair<std::size_t, std::size_t>> ColourWithin(std::string_view value,
                                                                const CssColour &colour)
{
    return Within(value, [&colour](std::string_view part) {
        const CssColour read = ReadCssColour(part);
        return Plain(part) && read.ok && read.colour == colour.colour && read.alpha == colour.alpha;
    });
}

const Palette *ModeOf(const Palette &palette, const std::string &mode)
{
    if (mode == "base") {
        return &palette;
    }
    for (const Palette &each : palette.modes) {
        if (each.mode == mode) {
            return &each;
        }
    }
    return nullptr;
}

// The stylesheet's failing pair a diagnostic's data names, as worked out now.
const DiscoveredResult *PairOf(const Analysis &analysis, const json &data)
{
    for (const DiscoveredResult &result : analysis.judged) {
        const DiscoveredPair &pair = result.pair;
        if (!result.holds && pair.selector == StringOf(data, "selector") &&
            pair.state == StringOf(data, "state") &&
            KindName(pair.kind) == StringOf(data, "kind") &&
            result.mode == StringOf(data, "mode")) {
            return &result;
        }
    }
    return nullptr;
}

bool SamePair(const DiscoveredPair &a, const DiscoveredPair &b)
{
    return a.selector == b.selector && a.state == b.state && a.kind == b.kind && a.mode == b.mode;
}

// Whether the pair reaches ratio once the bytes at hold text: the sheet
// worked out again whole, as the checker works it out, with what it
// imports, for a change there may move its back too.
bool HoldsAfter(const Documents &documents, const Document &sheet, const std::string &sheetPath,
                const DiscoveredPair &pair, const std::string &path, const Where &at,
                const std::string &text, double ratio)
{
    try {
        std::string edited(at.document->Text());
        edited.replace(at.start, at.end - at.start, text);
        std::set<std::string> reads;
        Sources sources(documents, reads);
        const PaletteLoader load = [&](const std::string &file) {
            return file == path ? std::optional<std::string>(edited) : sources.Text(file);
        };
        const Discovery again = DiscoverPairs(path == sheetPath ? edited : sheet.Text(), sheetPath,
                                              GamutMapping::Css, load);
        bool found = false;
        for (const FoundPair &compact : again.pairs) {
            const DiscoveredPair each = again.Pair(compact);
            if (SamePair(each, pair)) {
                found = true;
                if (each.ratio < ratio) {
                    return false;
                }
            }
        }
        return found;
    } catch (const std::exception &) {
        return false;
    }
}

// The fore colour a Sass variable gives ("color: $ink", "1px solid $ink"),
// made readable in the assignment in effect where the rule uses it, through
// plain aliases ($muted: $grey), in this file or a partial it imports: only
// where that writes a colour out, and each edit leaves the pair passing.
void SassActions(const Documents &documents, const Document &document,
                 const DiscoveredResult &result, const Where &use, const json &diagnostic,
                 json &actions)
{
    const DiscoveredPair &pair = result.pair;
    if (use.document != &document || use.end <= use.start ||
        use.Text().find('$') == std::string_view::npos) {
        return;
    }
    const std::string path = document.Path().empty() ? document.Uri() : document.Path();
    std::set<std::string> reads;
    Sources sources(documents, reads);
    // Sass evaluates in order: the variables as they stand where it is used.
    const Palette before = ReadPalette(std::string_view(document.Text()).substr(0, use.start), path,
                                       GamutMapping::Css, sources.Loader());
    const std::string fore = HexText(pair.fore);
    const auto found = Within(use.Text(), [&](std::string_view part) {
        if (part.size() < 2 || part.front() != '$' || CssNameEnd(part, 1) != part.size()) {
            return false;
        }
        const PaletteColour *colour = before.Find(std::string(part));
        return colour && HexText(colour->colour) == fore;
    });
    if (!found) {
        return;
    }
    std::map<std::string, Document> texts;
    const std::string name(use.Text().substr(found->first, found->second - found->first));
    std::optional<Written> written = WrittenIn(before, name, sources, texts);
    const auto file = written ? texts.find(written->path) : texts.end();
    if (file == texts.end()) {
        return;
    }
    // The colour written out in that value, as the sheet gives it.
    const auto literal = Within(written->text, [&](std::string_view part) {
        const CssColour read = ReadCssColour(part);
        return Plain(part) && read.ok && HexText(read) == fore;
    });
    if (!literal) {
        return;
    }
    written->start += literal->first;
    written->end = written->start + (literal->second - literal->first);
    written->text = written->text.substr(literal->first, literal->second - literal->first);
    // The file as the editor has it open, under its own URI, else as read.
    const Document *open = documents.FindPath(written->path);
    const Where at{open && open->Text() == file->second.Text() ? open : &file->second,
                   written->start, written->end};
    const CssColour colour = ReadCssColour(written->text);
    bool first = true;
    for (const Target &target : TargetsOf(result.level, result.needed)) {
        const RuleResult judged =
            JudgedPair(colour, pair.back, target.ratio, Palette{}, pair.page, Precision::Full);
        const std::optional<std::string> text =
            ReadableText(CssForm(at.Text()), judged, pair.back, pair.page, target.ratio);
        if (text &&
            HoldsAfter(documents, document, path, pair, written->path, at, *text, target.ratio)) {
            actions.push_back(Action(target.title, diagnostic, at, *text, first));
            first = false;
        }
    }
}

void SheetActions(const Documents &documents, const Document &document, const Analysis &analysis,
                  std::optional<Palette> &palette, const json &diagnostic, json &actions)
{
    const json &data = Member(diagnostic, "data");
    const DiscoveredResult *result = PairOf(analysis, data);
    const json &foreAt = Member(data, "foreAt");
    const Document *written = documents.Find(StringOf(foreAt, "uri"));
    const std::optional<Range> range = RangeOf(Member(foreAt, "range"));
    if (!result) {
        return;
    }
    if (!written || !range) {
        return;
    }
    Where at{written, written->Offset(range->start), written->Offset(range->end)};
    const DiscoveredPair &pair = result->pair;
    // Only a colour written out, and the very one the pair is drawn with: a
    // var() with a fallback, light-dark() in a dark mode, stay as they are.
    const std::optional<std::pair<std::size_t, std::size_t>> within =
        at.end > at.start ? ColourWithin(at.Text(), pair.fore) : std::nullopt;
    if (!within) {
        SassActions(documents, document, *result, at, diagnostic, actions);
        return;
    }
    at.end = at.start + within->second;
    at.start += within->first;
    const CssColour literal = ReadCssColour(at.Text());
    const std::string path = document.Path().empty() ? document.Uri() : document.Path();
    // The sheet's own colours, read once for every diagnostic asked about.
    if (!palette) {
        palette = ReadPalette(document.Text(), path);
    }
    const Palette *mode = ModeOf(*palette, result->mode);
    const Palette none;
    bool first = true;
    for (const Target &target : TargetsOf(result->level, result->needed)) {
        const RuleResult judged =
            JudgedPair(literal, pair.back, target.ratio, none, pair.page, Precision::Full);
        if (const std::optional<std::string> text =
                ReadableText(CssForm(at.Text()), judged, pair.back, pair.page, target.ratio)) {
            actions.push_back(Action(target.title, diagnostic, at, *text, first));
            first = false;
        }
    }
    if (!mode) {
        return;
    }
    const RuleResult judged =
        JudgedPair(literal, pair.back, result->needed, *mode, pair.page, Precision::Full);
    if (!judged.paletteFore) {
        return;
    }
    const std::string &name = judged.paletteFore->name;
    const bool sass =
        !name.empty() && name.front() == '$' && !PaletteReading::EndsWith(path, ".css");
    if (name.rfind("--", 0) == 0 || sass) {
        actions.push_back(Action("Use a palette colour that passes: " + Printable(name, 80) + " (" +
                                     RatioText(judged.paletteFore->ratio) + ")",
                                 diagnostic, at, sass ? name : "var(" + name + ")", false));
    }
}

// Files as the editor has them: an open document's text, else the disk's,
// each read once.
class Files {
public:
    explicit Files(const Documents &open) : open_(open) {}

    const Document *Of(const std::string &path)
    {
        if (const Document *document = open_.FindPath(path)) {
            return document;
        }
        auto found = read_.find(path);
        if (found == read_.end()) {
            std::uintmax_t budget = largestPaletteFile;
            FileText file = ReadPlainFile(path, budget);
            if (!file.text) {
                return nullptr;
            }
            found = read_.emplace(path, Document(UriOfPath(path), std::move(*file.text))).first;
        }
        return &found->second;
    }

private:
    const Documents &open_;
    std::map<std::string, Document> read_;
};

// JSON text walked for where a value stands, which a parsed document no
// longer knows. Offsets are bytes; npos where the text is not JSON there.
namespace JsonText {

constexpr std::size_t none = std::string_view::npos;

std::size_t Space(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsWhiteSpace(text[at])) {
        ++at;
    }
    return at;
}

std::size_t StringEnd(std::string_view text, std::size_t at)
{
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return none;
}

// One past the value at at, or the member of an object there, key's, whose
// value's start and end come back.
std::size_t ValueEnd(std::string_view text, std::size_t at, int depth, std::string_view key = {},
                     std::pair<std::size_t, std::size_t> *member = nullptr)
{
    if (at >= text.size() || depth > 256) {
        return none;
    }
    const char c = text[at];
    if (c == '"') {
        return StringEnd(text, at);
    }
    if (c != '{' && c != '[') {
        std::size_t end = at;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                                     text[end] == '-' || text[end] == '+' || text[end] == '.')) {
            ++end;
        }
        return end > at ? end : none;
    }
    const char close = c == '{' ? '}' : ']';
    at = Space(text, at + 1);
    if (at < text.size() && text[at] == close) {
        return at + 1;
    }
    while (at < text.size()) {
        std::string_view name;
        if (c == '{') {
            const std::size_t end = text[at] == '"' ? StringEnd(text, at) : none;
            if (end == none) {
                return none;
            }
            name = text.substr(at + 1, end - at - 2);
            at = Space(text, end);
            if (at >= text.size() || text[at] != ':') {
                return none;
            }
            at = Space(text, at + 1);
        }
        const std::size_t end = ValueEnd(text, at, depth + 1);
        if (end == none) {
            return none;
        }
        if (member && c == '{' && name == key) {
            *member = {at, end};
        }
        at = Space(text, end);
        if (at < text.size() && text[at] == ',') {
            at = Space(text, at + 1);
        } else {
            return at < text.size() && text[at] == close ? at + 1 : none;
        }
    }
    return none;
}

std::optional<std::pair<std::size_t, std::size_t>> Member(std::string_view text, std::size_t object,
                                                          std::string_view key)
{
    std::pair<std::size_t, std::size_t> member{none, none};
    if (object >= text.size() || text[object] != '{' ||
        ValueEnd(text, object, 0, key, &member) == none || member.first == none) {
        return std::nullopt;
    }
    return member;
}

} // namespace JsonText

// A design token's colour object as the token reader reads one.
CssColour ReadColourObject(const std::string &object)
{
    const Palette palette =
        ReadPalette(R"({"c": {"$type": "color", "$value": )" + object + "}}", "colour.tokens.json");
    return palette.colours.size() == 1 ? palette.colours.front().colour : CssColour{};
}

// A colour object written again with another colour: its components in its
// own space, with the fewest decimals that read back as the very colour, and
// its hex where it has one; its other members, alpha and layout kept.
Form ObjectForm(std::string_view original)
{
    std::string object(original);
    return {
        [object](const CssColour &colour) {
            std::optional<Space> space = Space::Srgb;
            if (const auto name = JsonText::Member(object, 0, "colorSpace");
                name && object[name->first] == '"') {
                space = TokenSpace(object.substr(name->first + 1, name->second - name->first - 2));
            }
            const auto components = JsonText::Member(object, 0, "components");
            if (!space || !components) {
                return std::string();
            }
            const SpaceFacts &facts = FactsOf(*space);
            const Rgb &rgb = colour.colour;
            const Coords exact = Convert(Space::Srgb, *space,
                                         {rgb.Red / 255.0, rgb.Green / 255.0, rgb.Blue / 255.0});
            std::string list;
            for (int decimals = 0; decimals <= 6; ++decimals) {
                const double scale = std::pow(10.0, decimals);
                Coords shown{};
                list = "[";
                for (std::size_t i = 0; i < 3; ++i) {
                    const double value = exact[i] * facts.channels[i].scale;
                    shown[i] = std::round(value * scale) / scale + 0.0;
                    list += (i ? ", " : "") + ShortestNumber(shown[i]);
                    shown[i] /= facts.channels[i].scale;
                }
                list += "]";
                const CssColour back = ColourIn(*space, shown, colour.alpha);
                if (back.ok && !back.mapped && back.colour == rgb) {
                    break;
                }
            }
            std::string written = object;
            const auto hex = JsonText::Member(object, 0, "hex");
            const auto replace = [&written](std::pair<std::size_t, std::size_t> span,
                                            const std::string &text) {
                written.replace(span.first, span.second - span.first, text);
            };
            if (hex && hex->first > components->first) {
                replace(*hex,
                        '"' + WrittenLike(object.substr(hex->first + 1, 7), ColourOf(rgb)) + '"');
            }
            replace(*components, list);
            if (hex && hex->first < components->first) {
                replace(*hex,
                        '"' + WrittenLike(object.substr(hex->first + 1, 7), ColourOf(rgb)) + '"');
            }
            return written;
        },
        [](const std::string &text) { return ReadColourObject(text); }};
}

// Where a colour is written, and in what form: CSS colour text, or a
// design token's colour object whole.
struct Place {
    Where at;
    Form form;
};

// The failing rule a diagnostic's data names, as worked out now.
struct RuleFound {
    const RulesChecked *checked = nullptr;
    const RuleResult *result = nullptr;
    const Written *written = nullptr; // where the palette writes its fore colour
};

RuleFound RuleOf(const Analysis &analysis, const json &data)
{
    for (const RulesChecked &checked : analysis.checks) {
        if (UriOfPath(checked.rulesPath) != StringOf(data, "rulesUri")) {
            continue;
        }
        for (std::size_t i = 0; i < checked.check.results.size(); ++i) {
            const RuleResult &result = checked.check.results[i];
            const Rule &rule = result.rule;
            if (!result.holds && result.mode == StringOf(data, "mode") &&
                rule.foreName + " on " + rule.backName + ": " + rule.level ==
                    StringOf(data, "rule")) {
                const bool written = i < checked.foreWritten.size() && checked.foreWritten[i];
                return {&checked, &result, written ? &*checked.foreWritten[i] : nullptr};
            }
        }
    }
    return {};
}

// Where the rule writes name on its line, from its first character.
std::optional<Where> InRule(Files &files, const RulesChecked &checked, const Rule &rule,
                            const std::string &name)
{
    const Document *rules = files.Of(checked.rulesPath);
    const int line = std::atoi(FileAndLine(rule.where).second.c_str());
    if (!rules || line < 1 || name.empty()) {
        return std::nullopt;
    }
    const std::size_t start = rules->Offset({line - 1, 0});
    const std::size_t at = rules->Text().find(name, start + rule.column - 1);
    if (at == std::string::npos || at >= rules->Offset({line, 0})) {
        return std::nullopt;
    }
    return Where{rules, at, at + name.size()};
}

void RuleActions(const Documents &documents, const Analysis &analysis, const json &diagnostic,
                 json &actions)
{
    const RuleFound found = RuleOf(analysis, Member(diagnostic, "data"));
    if (!found.result || found.checked->palettePath.empty()) {
        return;
    }
    const RuleResult &result = *found.result;
    const Rule &rule = result.rule;
    Files files(documents);
    std::optional<Rgb> page;
    if (!rule.pageName.empty()) {
        const Document *paletteDocument = files.Of(found.checked->palettePath);
        if (!paletteDocument) {
            return;
        }
        const Palette palette = ReadPalette(paletteDocument->Text(), found.checked->palettePath);
        const Palette *mode = ModeOf(palette, result.mode);
        const PaletteColour *named = mode ? mode->Find(rule.pageName) : nullptr;
        const CssColour colour = named ? named->colour : ReadCssColour(rule.pageName);
        if (!colour.ok || colour.alpha < 1) {
            return;
        }
        page = colour.colour;
    }
    // The fore colour where it is written: the palette's token or custom
    // property, as the analysis found it, or the rule's own colour.
    std::optional<Place> place;
    if (found.written) {
        const Document *document = files.Of(found.written->path);
        if (document && document->Text().compare(found.written->start,
                                                 found.written->end - found.written->start,
                                                 found.written->text) == 0) {
            const Where at{document, found.written->start, found.written->end};
            const bool object = !found.written->text.empty() && found.written->text.front() == '{';
            place = Place{at, object ? ObjectForm(at.Text()) : CssForm(at.Text())};
        }
    } else if (const std::optional<Where> own =
                   InRule(files, *found.checked, rule, rule.foreName)) {
        place = Place{*own, CssForm(own->Text())};
    }
    if (place) {
        const CssColour literal = place->form.read(std::string(place->at.Text()));
        if (literal.ok && literal.colour == result.fore.colour &&
            literal.alpha == result.fore.alpha) {
            bool first = true;
            for (const Target &target : TargetsOf(rule.level, rule.needed)) {
                const RuleResult judged = JudgedPair(literal, result.back, target.ratio, Palette{},
                                                     page, Precision::Full);
                if (const std::optional<std::string> text =
                        ReadableText(place->form, judged, result.back, page, target.ratio)) {
                    actions.push_back(Action(target.title, diagnostic, place->at, *text, first));
                    first = false;
                }
            }
        }
    }
    // The palette's nearest colour that passes, named in the rule instead.
    if (result.paletteFore) {
        if (const std::optional<Where> name = InRule(files, *found.checked, rule, rule.foreName)) {
            actions.push_back(Action(
                "Use a palette colour that passes: " + Printable(result.paletteFore->name, 80) +
                    " (" + RatioText(result.paletteFore->ratio) + ")",
                diagnostic, *name, result.paletteFore->name, false));
        }
    }
}
} // namespace

json CodeActions(const Documents &documents, const std::function<Analysis()> &analyse,
                 const json &params)
{
    json actions = json::array();
    const json &diagnostics = Member(Member(params, "context"), "diagnostics");
    const Document *document = documents.Find(StringOf(Member(params, "textDocument"), "uri"));
    if (!document || !diagnostics.is_array()) {
        return actions;
    }
    // Worked out once, and only where there is something to act on.
    std::optional<Analysis> analysis;
    std::optional<Palette> palette;
    for (const json &diagnostic : diagnostics) {
        if (!Member(diagnostic, "data").is_object() ||
            StringOf(diagnostic, "source") != "tintora") {
            continue;
        }
        if (!analysis) {
            analysis = analyse();
        }
        if (analysis->kind == DocumentKind::Stylesheet) {
            SheetActions(documents, *document, *analysis, palette, diagnostic, actions);
        } else {
            RuleActions(documents, *analysis, diagnostic, actions);
        }
    }
    return actions;
}

} // namespace Lsp
