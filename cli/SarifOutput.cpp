// The results as SARIF 2.1.0, the form code scanning reads: a rule a level
// and kind, a result a failing pair on its line, and a line that cannot be
// checked as a result of its own, so that every problem shows where it is.

#include "Output.h"

#include "Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

namespace {

using Json = nlohmann::ordered_json;

constexpr const char *notChecked = "not-checked";

// The path as code scanning matches it, relative to the working folder (the
// repository's, in CI), each byte a URI may not hold percent-encoded.
std::string ArtifactUri(const std::string &path)
{
    std::error_code error;
    std::filesystem::path relative = std::filesystem::path(path);
    if (relative.is_absolute()) {
        const std::filesystem::path here = std::filesystem::current_path(error);
        if (!error) {
            if (const std::filesystem::path within = relative.lexically_relative(here);
                !within.empty() && *within.begin() != "..") {
                relative = within;
            }
        }
    }
    const std::string text = relative.lexically_normal().generic_string();
    std::string uri;
    static const char digits[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::string_view("-._~/").find(c) != std::string_view::npos) {
            uri += c;
        } else {
            uri += '%';
            uri += digits[byte >> 4];
            uri += digits[byte & 15];
        }
    }
    return uri;
}

// FNV-1a, 64 bits, as hex: short, and the same on every machine.
std::string Fingerprint(const std::vector<std::string> &parts)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const std::string &part : parts) {
        for (const char c : part + '\0') {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ULL;
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// A level as one id however it is written: "aa" and "AA" alike, "4.5" and "4.5:1".
std::string RuleId(std::string level, const std::string &kind)
{
    for (const char *name : {"AA", "AAA", "AA-large", "AAA-large", "non-text"}) {
        if (level.size() == std::strlen(name) &&
            std::equal(level.begin(), level.end(), name, [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            level = name;
        }
    }
    if (level.size() > 2 && level.substr(level.size() - 2) == ":1") {
        level.resize(level.size() - 2);
    }
    return std::string("contrast/") + kind + "/" + level;
}

Json Location(const std::string &file, long line, long column)
{
    return Json{
        {"physicalLocation",
         {{"artifactLocation", {{"uri", ArtifactUri(file)}}},
          {"region", {{"startLine", std::max(1L, line)}, {"startColumn", std::max(1L, column)}}}}}};
}

Json Location(const std::string &where, std::size_t column)
{
    const auto [file, line] = FileAndLine(where);
    return Location(file, std::atol(line.c_str()), static_cast<long>(column));
}

Json Descriptor(const std::string &id, const std::string &brief, const std::string &help,
                const char *level)
{
    return Json{{"id", id},
                {"shortDescription", {{"text", brief}}},
                {"help", {{"text", help}}},
                {"defaultConfiguration", {{"level", level}}}};
}

// The rule a level and kind asks, the same for a rules file's pair and a
// discovered one.
Json LevelDescriptor(const std::string &id, const std::string &kind, const std::string &level)
{
    return Descriptor(id, "Contrast of " + kind + " below " + level,
                      "The " + kind + " colour and its back colour must reach " + level +
                          " (WCAG 2 contrast ratio). Darken or lighten either side "
                          "until the ratio reaches it: the message names the nearest fore "
                          "colour that does.",
                      "error");
}

} // namespace

void WriteCheckSarif(const CheckReport &report)
{
    // A rule for each level the rules file asks, in the order first asked.
    std::map<std::string, std::size_t> index;
    Json rules = Json::array();
    const auto ruleIndex = [&](const std::string &id, const Json &descriptor) {
        const auto [at, added] = index.emplace(id, rules.size());
        if (added) {
            rules.push_back(descriptor);
        }
        return at->second;
    };
    // Each result made in turn, and handed to emit: first to name the rules,
    // which come before the results, then to write each as it is made.
    const auto each = [&](const std::function<void(const Json &)> &emit) {
        for (const RuleResult &result : report.check.results) {
            if (result.holds) {
                continue;
            }
            const Rule &rule = result.rule;
            const std::string &kind = result.kind;
            const std::string id = RuleId(rule.level, kind);
            const std::size_t at =
                ruleIndex(id, LevelDescriptor(id, kind, Printable(rule.level, 80)));
            // What the result is about, not where: an alert keeps its identity
            // when lines above it move.
            const std::string fingerprint = Fingerprint(
                {rule.foreName, rule.backName, rule.pageName, rule.level, kind, result.mode});
            emit(Json{
                {"ruleId", id},
                {"ruleIndex", at},
                {"level", "error"},
                {"message",
                 {{"text", Printable(rule.foreName + " on " + rule.backName +
                                     (rule.pageName.empty() ? "" : " over " + rule.pageName) +
                                     " in mode " + result.mode + ": " + RuleVerdict(result))}}},
                {"locations", Json::array({Location(rule.where, rule.column)})},
                {"partialFingerprints", {{"tintoraPair/v1", fingerprint}}}});
        }
        if (report.discovered) {
            for (std::size_t i = 0; i < report.discovered->size(); ++i) {
                const DiscoveredResult result = report.discovered->At(i);
                if (result.holds) {
                    continue;
                }
                const DiscoveredPair &pair = result.pair;
                const std::string kind = KindName(pair.kind);
                const std::string id = RuleId(result.level, kind);
                const std::size_t at = ruleIndex(id, LevelDescriptor(id, kind, result.level));
                // The element, its state, its kind and its mode, never its line:
                // the alert stays the same when lines above it move.
                const std::string fingerprint =
                    Fingerprint({"discovered", pair.selector, pair.state, kind, result.mode});
                emit(Json{
                    {"ruleId", id},
                    {"ruleIndex", at},
                    {"level", "error"},
                    {"message",
                     {{"text", Printable(pair.selector + " (" + kind + "): " + HexText(pair.fore) +
                                         " on " + HexText(pair.back) + " in mode " + result.mode +
                                         ": " + DiscoveredVerdict(result))}}},
                    {"locations", Json::array({Location(pair.file, pair.line, pair.column)})},
                    {"partialFingerprints", {{"tintoraPair/v1", fingerprint}}}});
            }
        }
        for (const RuleProblem &error : report.errors) {
            const std::size_t at = ruleIndex(
                notChecked,
                Descriptor(notChecked, "A rule that cannot be checked",
                           "The line is no rule (FORE on BACK: LEVEL, or FORE on BACK over PAGE: "
                           "LEVEL), names a colour that is neither in the palette nor a CSS "
                           "colour, or names one the palette skipped. The message says which.",
                           "error"));
            const auto file = FileAndLine(error.where).first;
            emit(Json{{"ruleId", notChecked},
                      {"ruleIndex", at},
                      {"level", "error"},
                      {"message", {{"text", Printable(error.why)}}},
                      {"locations", Json::array({Location(error.where, 1)})},
                      {"partialFingerprints",
                       {{"tintoraPair/v1", Fingerprint({ArtifactUri(file), error.why})}}}});
        }
    };
    std::size_t count = 0;
    each([&count](const Json &) { ++count; });
    const Json sarif{
        {"$schema",
         "https://docs.oasis-open.org/sarif/sarif/v2.1.0/os/schemas/sarif-schema-2.1.0.json"},
        {"version", "2.1.0"},
        {"runs",
         Json::array({Json{
             {"tool",
              {{"driver",
                {{"name", "tintora-cli"}, {"version", TINTORA_VERSION}, {"rules", rules}}}}},
             {"invocations", Json::array({Json{{"executionSuccessful", report.errors.empty()}}})},
             {"results", Json::array()}}})}};
    // Names from a file may be no UTF-8: replaced, never refused.
    std::string out = sarif.dump(2, ' ', false, Json::error_handler_t::replace);
    // The results, the run's last member, written one at a time into where
    // their empty array is: thousands of failing pairs are never one document.
    const std::string tail = "[]\n    }\n  ]\n}";
    out.resize(out.size() - tail.size());
    out += count == 0 ? "[]" : "[\n";
    bool first = true;
    each([&](const Json &result) {
        out += first ? "        " : ",\n        ";
        first = false;
        const std::string text = result.dump(2, ' ', false, Json::error_handler_t::replace);
        for (const char c : text) {
            out += c;
            if (c == '\n') {
                out.append(8, ' ');
            }
        }
        if (out.size() > 1 << 16) {
            std::fputs(out.c_str(), stdout);
            out.clear();
        }
    });
    out += count == 0 ? "" : "\n      ]";
    out += "\n    }\n  ]\n}\n";
    std::fputs(out.c_str(), stdout);
}
