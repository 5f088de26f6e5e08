#include "Diagnostics.h"

#include "Contrast.h"
#include "Entries.h"
#include "Text.h"

#include <cstdlib>

namespace Lsp {

using nlohmann::json;

namespace {

constexpr int error = 1;
constexpr int warning = 2;

json Diagnostic(const Range &range, int severity, const std::string &message, const char *code)
{
    return {{"range", ToJson(range)},
            {"severity", severity},
            {"source", "tintora"},
            {"code", code},
            {"message", message}};
}

// A line's text from column (bytes, from 1), less its comment and the white
// space at its end.
Range LineSpan(const Document &document, int line, std::size_t column)
{
    const std::size_t start = document.Offset({line - 1, 0});
    const std::string_view text = document.Text();
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end;
    const std::size_t from = std::min(start + (column > 0 ? column - 1 : 0), end);
    std::string_view rest = text.substr(from, end - from);
    if (const std::size_t comment = rest.find(" #"); comment != std::string_view::npos) {
        rest = rest.substr(0, comment);
    }
    rest = Trimmed(rest);
    const std::size_t begin =
        rest.empty() ? from : static_cast<std::size_t>(rest.data() - text.data());
    return document.Span(begin, begin + rest.size());
}

int LineOf(const std::string &where)
{
    return std::atoi(FileAndLine(where).second.c_str());
}

// Where a token's name is written in a JSON document; its start where it
// cannot be found.
Range TokenSpan(const Document &document, const std::string &name)
{
    const auto key = TokenKey(document.Text(), name);
    return key ? document.Span(key->first, key->second) : Range{};
}

json RuleData(const RulesChecked &checked, const RuleResult &result)
{
    return {
        {"rule", result.rule.foreName + " on " + result.rule.backName + ": " + result.rule.level},
        {"rulesUri", UriOfPath(checked.rulesPath)},
        {"paletteUri", checked.palettePath.empty() ? "" : UriOfPath(checked.palettePath)},
        {"mode", result.mode},
        {"level", result.rule.level},
        {"needed", result.rule.needed},
        {"ratio", result.pair.ratio},
        {"foreName", result.rule.foreName},
        {"backName", result.rule.backName},
        {"fore", HexText(result.fore)},
        {"back", HexText(result.back)}};
}

} // namespace

json ToJson(const Position &position)
{
    return {{"line", position.line}, {"character", position.character}};
}

json ToJson(const Range &range)
{
    return {{"start", ToJson(range.start)}, {"end", ToJson(range.end)}};
}

std::string PairMessage(const DiscoveredResult &result)
{
    const DiscoveredPair &pair = result.pair;
    return HexText(pair.fore) + " on " + HexText(pair.back) + ": " + RatioText(pair.ratio) +
           (result.holds ? ", meets " : ", needs ") + result.level + " (" +
           ShortestNumber(result.needed) + ":1) in " + result.mode + " (" + pair.selector +
           (pair.kind == DiscoveredPair::Text ? "" : " " + KindName(pair.kind)) + ")";
}

json DiagnosticsOf(const Document &document, const Analysis &analysis)
{
    json out = json::array();
    if (!analysis.why.empty()) {
        out.push_back(
            Diagnostic({}, error, analysis.why, analysis.tooLarge ? "too-large" : "unread"));
        return out;
    }
    for (const DiscoveredResult &result : analysis.judged) {
        if (result.holds) {
            continue;
        }
        const DiscoveredPair &pair = result.pair;
        const Position at = document.FromLineColumn(pair.line, pair.column);
        const Range range =
            pair.end > pair.start ? document.Span(pair.start, pair.end) : Range{at, at};
        json diagnostic = Diagnostic(range, error, PairMessage(result), "contrast");
        json data = {{"selector", pair.selector},   {"state", pair.state},
                     {"kind", KindName(pair.kind)}, {"mode", result.mode},
                     {"level", result.level},       {"needed", result.needed},
                     {"ratio", pair.ratio},         {"fore", HexText(pair.fore)},
                     {"back", HexText(pair.back)},  {"page", HexText(ColourOf(pair.page))}};
        if (pair.foreEnd > pair.foreStart) {
            data["foreAt"] = {{"uri", document.Uri()},
                              {"range", ToJson(document.Span(pair.foreStart, pair.foreEnd))}};
            data["foreText"] =
                document.Text().substr(pair.foreStart, pair.foreEnd - pair.foreStart);
        }
        diagnostic["data"] = std::move(data);
        out.push_back(std::move(diagnostic));
    }
    for (const RulesChecked &checked : analysis.checks) {
        const bool own = analysis.kind == DocumentKind::Rules;
        if (!checked.why.empty()) {
            if (own) {
                out.push_back(
                    Diagnostic(LineSpan(document, 1, 1), warning, checked.why, "palette"));
            }
            continue;
        }
        for (const RuleResult &result : checked.check.results) {
            if (result.holds) {
                continue;
            }
            const std::string message =
                PairText(result, checked.named) + ": " + RuleVerdict(result);
            const Range range =
                own ? LineSpan(document, LineOf(result.rule.where), result.rule.column)
                    : TokenSpan(document, result.rule.foreName);
            json diagnostic =
                Diagnostic(range, error,
                           own ? message : Printable(result.rule.where) + ": " + message, "rule");
            diagnostic["data"] = RuleData(checked, result);
            const std::size_t index =
                static_cast<std::size_t>(&result - checked.check.results.data());
            if (index < checked.foreWritten.size() && checked.foreWritten[index]) {
                const Written &written = *checked.foreWritten[index];
                diagnostic["data"]["foreAt"] = {{"uri", UriOfPath(written.path)},
                                                {"range", ToJson(written.range)}};
                diagnostic["data"]["foreText"] = written.text;
            }
            out.push_back(std::move(diagnostic));
        }
        if (!own) {
            continue;
        }
        std::vector<RuleProblem> problems = checked.rules.errors;
        problems.insert(problems.end(), checked.check.errors.begin(), checked.check.errors.end());
        for (const RuleProblem &problem : problems) {
            out.push_back(Diagnostic(LineSpan(document, LineOf(problem.where), 1), error,
                                     problem.why, "rule"));
        }
    }
    return out;
}

} // namespace Lsp
