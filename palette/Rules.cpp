#include "Rules.h"

#include "Composite.h"
#include "Text.h"

#include <optional>

namespace {

// Cut at a "# " or a lone "#" that starts a comment.
std::string_view WithoutComment(std::string_view line)
{
    for (std::size_t at = line.find('#'); at != std::string_view::npos;
         at = line.find('#', at + 1)) {
        const bool starts = at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t';
        const bool ends = at + 1 == line.size() || line[at + 1] == ' ' || line[at + 1] == '\t';
        if (starts && ends) {
            return line.substr(0, at);
        }
    }
    return line;
}

} // namespace

Rules ReadRules(std::string_view text, const std::string &file)
{
    Rules rules;
    text = WithoutByteOrderMark(text);
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);

        const char *const start = line.data();
        line = Trimmed(WithoutComment(line));
        if (line.empty()) {
            continue;
        }
        Rule rule;
        rule.where = file + ":" + std::to_string(number);
        rule.column = static_cast<std::size_t>(line.data() - start) + 1;
        std::size_t colon = line.rfind(':');
        const std::size_t on = line.find(" on ");
        // A level written as a ratio, "4.5:1", has a colon of its own.
        if (colon != std::string_view::npos && colon > 0 &&
            Trimmed(line.substr(colon + 1)) == "1") {
            if (const std::size_t before = line.rfind(':', colon - 1);
                before != std::string_view::npos && on != std::string_view::npos && before > on) {
                colon = before;
            }
        }
        if (colon == std::string_view::npos || on == std::string_view::npos || on > colon) {
            rules.errors.push_back(
                {rule.where, "not a rule: '" + std::string(line) + "' (FORE on BACK: LEVEL)"});
            continue;
        }
        rule.foreName = std::string(Trimmed(line.substr(0, on)));
        std::string_view back = Trimmed(line.substr(on + 4, colon - on - 4));
        // " over PAGE", the page perhaps left out: "BACK over".
        std::size_t over = back.find(" over ");
        if (over == std::string_view::npos && back.size() >= 5 &&
            back.substr(back.size() - 5) == " over") {
            over = back.size() - 5;
        }
        if (over != std::string_view::npos) {
            rule.pageName = std::string(Trimmed(back.substr(over + 5)));
            back = Trimmed(back.substr(0, over));
            if (rule.pageName.empty() || back.empty()) {
                rules.errors.push_back({rule.where, "not a rule: '" + std::string(line) +
                                                        "' (FORE on BACK over PAGE: LEVEL)"});
                continue;
            }
        }
        rule.backName = std::string(back);
        rule.level = std::string(Trimmed(line.substr(colon + 1)));
        const std::optional<double> needed = RatioNeeded(rule.level);
        if (!needed) {
            rules.errors.push_back({rule.where, "not a level: '" + rule.level + "'"});
            continue;
        }
        rule.needed = *needed;
        rules.rules.push_back(std::move(rule));
    }
    return rules;
}
