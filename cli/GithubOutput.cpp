// Each failing rule as a GitHub Actions workflow command, so that the
// failure shows on its line of the rules file.

#include "Output.h"

#include "Text.h"

#include <cstdio>

namespace {

// Text in a workflow command, escaped as the runner reads it: control
// characters as text writes them, and well-formed UTF-8.
std::string GithubMessage(const std::string &text)
{
    std::string escaped;
    for (const char c : ValidUtf8(Printable(text))) {
        switch (c) {
        case '%':
            escaped += "%25";
            break;
        case '\r':
            escaped += "%0D";
            break;
        case '\n':
            escaped += "%0A";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string GithubProperty(const std::string &text)
{
    std::string escaped;
    for (const char c : GithubMessage(text)) {
        escaped += c == ':' ? "%3A" : c == ',' ? "%2C" : std::string(1, c);
    }
    return escaped;
}

} // namespace

void WriteCheckGithub(const CheckReport &report)
{
    for (const RuleResult &result : report.check.results) {
        if (result.holds) {
            continue;
        }
        const auto [file, line] = FileAndLine(result.rule.where);
        const std::string pair = PairText(result, report.named);
        std::printf("::error file=%s,line=%s,title=%s::%s\n", GithubProperty(file).c_str(),
                    GithubProperty(line).c_str(), GithubProperty("Contrast of " + pair).c_str(),
                    GithubMessage(pair + ": " + RuleVerdict(result)).c_str());
    }
    // Each failing pair on the declaration that set its colour.
    if (report.discovered) {
        for (std::size_t i = 0; i < report.discovered->size(); ++i) {
            const DiscoveredResult result = report.discovered->At(i);
            if (result.holds) {
                continue;
            }
            const std::string pair = DiscoveredText(result);
            std::printf("::error file=%s,line=%d,col=%d,title=%s::%s\n",
                        GithubProperty(result.pair.file).c_str(), result.pair.line,
                        result.pair.column,
                        GithubProperty("Contrast of " + result.pair.selector).c_str(),
                        GithubMessage(Printable(pair) + ": " + DiscoveredVerdict(result)).c_str());
        }
    }
    // Each line that cannot be checked, an annotation of its own.
    for (const RuleProblem &error : report.errors) {
        const auto [file, line] = FileAndLine(error.where);
        std::printf("::error file=%s,line=%s,title=%s::%s\n", GithubProperty(file).c_str(),
                    GithubProperty(line).c_str(), GithubProperty("Rule not checked").c_str(),
                    GithubMessage(error.why).c_str());
    }
}
