// The rules as JUnit XML, a test case for each rule in each mode, as CI
// systems show test results.

#include "Output.h"

#include "Text.h"

#include <cstdio>

namespace {

// Text and attribute values in XML; control characters, which XML 1.0 cannot
// hold, as their escapes.
std::string XmlText(const std::string &text)
{
    return MarkupText(Printable(text));
}

} // namespace

void WriteCheckJunit(const CheckReport &report)
{
    std::string cases;
    for (const RuleResult &result : report.check.results) {
        const Rule &rule = result.rule;
        const auto [file, line] = FileAndLine(rule.where);
        cases += "    <testcase classname=\"" + XmlText(report.named ? result.mode : file) +
                 "\" name=\"" +
                 XmlText(rule.foreName + " on " + rule.backName + ": " + rule.level) +
                 "\" file=\"" + XmlText(file) + "\" line=\"" + XmlText(line) + "\"";
        const std::string verdict = RuleVerdict(result);
        cases +=
            result.holds
                ? "/>\n"
                : ">\n      <failure message=\"" + XmlText(verdict) + "\">" +
                      XmlText(rule.where + ": " + PairText(result, report.named) + ": " + verdict) +
                      "</failure>\n    </testcase>\n";
    }
    // A line that cannot be checked fails a test case of its own.
    for (const RuleProblem &error : report.errors) {
        const auto [file, line] = FileAndLine(error.where);
        cases += "    <testcase classname=\"" + XmlText(file) + "\" name=\"" +
                 XmlText(error.where) + "\" file=\"" + XmlText(file) + "\" line=\"" +
                 XmlText(line) + "\">\n      <failure type=\"error\" message=\"" +
                 XmlText(error.why) + "\">" + XmlText(error.Text()) +
                 "</failure>\n    </testcase>\n";
    }
    std::size_t tests = report.check.results.size() + report.errors.size();
    std::size_t failures = report.check.failing + report.errors.size();
    // A test case for each discovered pair in each mode.
    if (report.discovered) {
        for (std::size_t i = 0; i < report.discovered->size(); ++i) {
            const DiscoveredResult result = report.discovered->At(i);
            const DiscoveredPair &pair = result.pair;
            const std::string line = std::to_string(pair.line);
            cases += "    <testcase classname=\"" + XmlText(result.mode) + "\" name=\"" +
                     XmlText(pair.selector + " " + KindName(pair.kind) + ": " + result.level) +
                     "\" file=\"" + XmlText(pair.file) + "\" line=\"" + line + "\"";
            const std::string verdict = DiscoveredVerdict(result);
            cases += result.holds ? "/>\n"
                                  : ">\n      <failure message=\"" + XmlText(verdict) + "\">" +
                                        XmlText(pair.file + ":" + line + ": " +
                                                DiscoveredText(result) + ": " + verdict) +
                                        "</failure>\n    </testcase>\n";
        }
        tests += report.discovered->size();
        failures += report.discovered->failing;
    }
    const std::string counts =
        "tests=\"" + std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\"";
    std::printf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<testsuites name=\"tintora-cli check\" %s>\n"
                "  <testsuite name=\"%s\" %s>\n%s  </testsuite>\n</testsuites>\n",
                counts.c_str(),
                XmlText(report.rulesFile.empty() && report.discovered ? report.discovered->file
                                                                      : report.rulesFile)
                    .c_str(),
                counts.c_str(), cases.c_str());
}
