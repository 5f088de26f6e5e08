// The code actions of tintora-cli lsp, on a failing pair's diagnostic: the
// fore colour made readable at AA or AAA where it is written, in the syntax
// it is written in, and the palette's nearest colour that passes in its place.

#include "lsp/Actions.h"

#include "lsp/Diagnostics.h"

#include "Check.h"
#include "Composite.h"
#include "Contrast.h"
#include "Entries.h"
#include "Oklab.h"
#include "Text.h"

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
struct Written {
    const Document *document = nullptr;
    std::size_t start = 0;
    std::size_t end = 0;
    std::string_view Text() const
    {
        return std::string_view(document->Text()).substr(start, end - start);
    }
};

json Action(const std::string &title, const json &diagnostic, const Written &at,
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

// The fore colour written as original writes it, reaching target on back
// and staying on its side of it, as the written text reads back: the
// nearest such colour, or none.
std::optional<std::string> ReadableText(std::string_view original, const RuleResult &judged,
                                        const CssColour &back, const std::optional<Rgb> &page,
                                        double target)
{
    if (!judged.nearest) {
        return std::nullopt;
    }
    const auto passes = [&](const Rgb &candidate) {
        const CssColour read =
            ReadCssColour(WrittenLike(original, WithRgb(judged.fore, candidate)));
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
    return WrittenLike(original, WithRgb(judged.fore, found));
}

// Where in a declaration's value ("1px solid #ddd") the colour is written:
// the one part, at the top level, that reads as colour; none where none or
// two do.
std::optional<std::pair<std::size_t, std::size_t>> ColourWithin(std::string_view value,
                                                                const CssColour &colour)
{
    std::optional<std::pair<std::size_t, std::size_t>> found;
    const auto consider = [&](std::size_t start, std::size_t end) {
        const CssColour read = ReadCssColour(value.substr(start, end - start));
        if (!read.ok || read.colour != colour.colour || read.alpha != colour.alpha) {
            return true;
        }
        if (found) {
            return false;
        }
        found = std::pair{start, end};
        return true;
    };
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        const char c = i < value.size() ? value[i] : ' ';
        depth += c == '(' ? 1 : c == ')' && depth > 0 ? -1 : 0;
        if (depth == 0 && (IsWhiteSpace(c) || c == ',' || c == '/')) {
            if (i > start && !consider(start, i)) {
                return std::nullopt;
            }
            start = i + 1;
        }
    }
    return found;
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

void SheetActions(const Documents &documents, const Document &document, const Analysis &analysis,
                  const json &diagnostic, json &actions)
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
    Written at{written, written->Offset(range->start), written->Offset(range->end)};
    const DiscoveredPair &pair = result->pair;
    // Only a colour written out, and the very one the pair is drawn with: a
    // var() with a fallback, light-dark() in a dark mode, stay as they are.
    const std::optional<std::pair<std::size_t, std::size_t>> within =
        at.end > at.start ? ColourWithin(at.Text(), pair.fore) : std::nullopt;
    if (!within) {
        return;
    }
    at.end = at.start + within->second;
    at.start += within->first;
    const CssColour literal = ReadCssColour(at.Text());
    const std::string path = document.Path().empty() ? document.Uri() : document.Path();
    const Palette palette = ReadPalette(document.Text(), path);
    const Palette *mode = ModeOf(palette, result->mode);
    const Palette none;
    bool first = true;
    for (const Target &target : TargetsOf(result->level, result->needed)) {
        const RuleResult judged =
            JudgedPair(literal, pair.back, target.ratio, none, pair.page, Precision::Full);
        if (const std::optional<std::string> text =
                ReadableText(at.Text(), judged, pair.back, pair.page, target.ratio)) {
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
    const bool sass = name.front() == '$' && !PaletteReading::EndsWith(path, ".css");
    if (name.rfind("--", 0) == 0 || sass) {
        actions.push_back(Action("Use a palette colour that passes: " + Printable(name, 80) + " (" +
                                     RatioText(judged.paletteFore->ratio) + ")",
                                 diagnostic, at, sass ? name : "var(" + name + ")", false));
    }
}

} // namespace

json CodeActions(const Documents &documents, const Analysis *analysis, const json &params)
{
    json actions = json::array();
    const json &diagnostics = Member(Member(params, "context"), "diagnostics");
    const Document *document = documents.Find(StringOf(Member(params, "textDocument"), "uri"));
    if (!document || !analysis || !diagnostics.is_array()) {
        return actions;
    }
    for (const json &diagnostic : diagnostics) {
        if (!Member(diagnostic, "data").is_object() ||
            StringOf(diagnostic, "source") != "tintora") {
            continue;
        }
        if (analysis->kind == DocumentKind::Stylesheet) {
            SheetActions(documents, *document, *analysis, diagnostic, actions);
        }
    }
    return actions;
}

} // namespace Lsp
