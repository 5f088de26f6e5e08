// The results as JSON for programs to read, every value written by the JSON
// library.

#include "Output.h"

#include "Contrast.h"
#include "Text.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

using Json = nlohmann::ordered_json;

// Names from a file may be no UTF-8: replaced, never a failed run.
void Print(const Json &json)
{
    std::printf("%s\n", json.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
}

Json LevelsJson(double ratio)
{
    const Levels levels = LevelsOf(ratio);
    Json json;
    json["AA"] = {{"normal", levels.aaNormal}, {"large", levels.aaLarge}};
    json["AAA"] = {{"normal", levels.aaaNormal}, {"large", levels.aaaLarge}};
    json["non-text"] = levels.nonText;
    return json;
}

} // namespace

void WriteContrastJson(const ContrastResult &result)
{
    const PairContrast &pair = result.pair;
    Json json;
    json["fore"] = ReadoutText(pair.fore);
    json["back"] = ReadoutText(pair.back);
    json["ratio"] = pair.ratio;
    const Json levels = LevelsJson(pair.ratio);
    for (const auto &[key, value] : levels.items()) {
        json[key] = value;
    }
    if (pair.page) {
        json["page"] = ReadoutText(*pair.page);
    }
    if (result.fore.mapped || result.back.mapped) {
        Json mapped = Json::array();
        for (const auto &[side, colour] :
             {std::pair{"fore", &result.fore}, std::pair{"back", &result.back}}) {
            if (colour->mapped) {
                mapped.push_back(side);
            }
        }
        json["mapped"] = mapped;
    }
    Print(json);
}

void WriteReadableJson(const ReadableResult &result)
{
    if (!result.colour) {
        Print(Json{{"moved", result.move}, {"colour", nullptr}, {"target", result.target}});
        return;
    }
    Json json{{"moved", result.move},
              {"colour", HexText(*result.colour)},
              {"ratio", result.ratio},
              {"target", result.target},
              {"met already", result.alreadyMet}};
    // What a translucent back lay on where it gave the ratio.
    if (!result.pageName.empty()) {
        json["page"] = result.pageName;
    }
    Print(json);
}

void WriteGridsJson(const std::vector<ModeGrid> &grids, const PairsShown &shown, std::string &out,
                    const Flush &flush)
{
    if (grids.size() == 1 && !grids.front().mode) {
        WriteGridJson(grids.front().grid, out, flush, std::nullopt, shown.below);
        flush(out);
        return;
    }
    // One document, {"modes": [...]}, each grid streamed into it: a million
    // pairs would not fit a document in memory.
    out += "{\"modes\": [\n";
    for (std::size_t i = 0; i < grids.size(); ++i) {
        WriteGridJsonObject(grids[i].grid, out, flush, grids[i].mode, shown.below);
        out += i + 1 < grids.size() ? ",\n" : "\n";
        flush(out);
    }
    out += "]}\n";
    flush(out);
}

namespace {

Json DiscoveredJson(const DiscoveredResult &result)
{
    const DiscoveredPair &pair = result.pair;
    Json json{{"selector", pair.selector},  {"state", pair.state},
              {"mode", result.mode},        {"kind", KindName(pair.kind)},
              {"fore", HexText(pair.fore)}, {"back", HexText(pair.back)}};
    // Where the back lets it show through.
    if (pair.back.alpha < 1) {
        json["page"] = ReadoutText(pair.page);
    }
    json["ratio"] = result.pair.ratio;
    json["level"] = result.level;
    json["holds"] = result.holds;
    json["nearest passing fore"] =
        result.suggestions.nearest ? Json(HexText(*result.suggestions.nearest)) : Json(nullptr);
    json["large"] = pair.large;
    json["file"] = pair.file;
    json["line"] = pair.line;
    json["column"] = pair.column;
    return json;
}

// A value as Print writes it depth objects deep: each line after its first
// indented as far.
std::string Nested(const Json &json, std::size_t depth)
{
    const std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace);
    std::string nested;
    nested.reserve(text.size());
    for (const char c : text) {
        nested += c;
        if (c == '\n') {
            nested.append(2 * depth, ' ');
        }
    }
    return nested;
}

// The object before, then "pairs", then after, as Print would write them in
// one object; each pair made, written and let go in turn: a document of tens
// of thousands of pairs is never held whole.
void PrintWithPairs(const Json &before, const DiscoveryReport &report, const Json &after)
{
    std::string out = "{";
    bool first = true;
    const auto key = [&](const std::string &name) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += Json(name).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
    };
    for (const auto &[name, value] : before.items()) {
        key(name);
        out += Nested(value, 1);
    }
    key("pairs");
    out += report.size() == 0 ? "[]" : "[\n";
    for (std::size_t i = 0; i < report.size(); ++i) {
        out += i == 0 ? "    " : ",\n    ";
        out += Nested(DiscoveredJson(report.At(i)), 2);
        if (out.size() > 1 << 16) {
            std::fputs(out.c_str(), stdout);
            out.clear();
        }
    }
    out += report.size() == 0 ? "" : "\n  ]";
    for (const auto &[name, value] : after.items()) {
        key(name);
        out += Nested(value, 1);
    }
    out += "\n}\n";
    std::fputs(out.c_str(), stdout);
}

} // namespace

void WriteCheckJson(const CheckReport &report)
{
    if (report.discovered && report.rulesFile.empty()) {
        PrintWithPairs(Json::object(), *report.discovered,
                       Json{{"failing", report.discovered->failing}});
        return;
    }
    Json results = Json::array();
    for (const RuleResult &result : report.check.results) {
        const Rule &rule = result.rule;
        Json json;
        json["rule"] = rule.where;
        if (report.named) {
            json["mode"] = result.mode;
        }
        json["fore"] = rule.foreName;
        json["back"] = rule.backName;
        if (!rule.pageName.empty()) {
            json["over"] = rule.pageName;
        }
        json["level"] = rule.level;
        json["ratio"] = result.pair.ratio;
        // What a translucent back lay on: "white", "black" or the page named.
        if (!result.page.empty()) {
            json["page"] = result.page;
        }
        json["holds"] = result.holds;
        json["nearest passing fore"] =
            result.nearest ? Json(HexText(*result.nearest)) : Json(nullptr);
        // The pair as drawn and where its rule is, as discovered pairs say them.
        const auto [file, line] = FileAndLine(rule.where);
        json["mode"] = result.mode;
        json["kind"] = result.kind;
        json["fore colour"] = HexText(result.fore);
        json["back colour"] = HexText(result.back);
        json["file"] = file;
        json["line"] = std::atol(line.c_str());
        results.push_back(json);
    }
    Json out{{"rules", results}, {"failing", report.check.failing}};
    // Only where there are any, so that a clean run reads as it always has.
    if (!report.errors.empty()) {
        Json errors = Json::array();
        for (const RuleProblem &error : report.errors) {
            const auto [file, line] = FileAndLine(error.where);
            errors.push_back(Json{{"rule", error.where},
                                  {"file", file},
                                  {"line", std::atol(line.c_str())},
                                  {"error", Printable(error.why)}});
        }
        out["errors"] = errors;
    }
    if (report.discovered) {
        PrintWithPairs(out, *report.discovered,
                       Json{{"failing pairs", report.discovered->failing}});
        return;
    }
    Print(out);
}
