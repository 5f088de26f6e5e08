#pragma once

// A rules file for tintora-cli check: a line "FORE on BACK: LEVEL" or
// "FORE on BACK over PAGE: LEVEL" a rule, PAGE what a translucent BACK lies on;
// a # followed by a space, or alone, starts a comment ("#fff" is a colour).
// Plain C++, no Qt.

#include <string>
#include <string_view>
#include <vector>

struct Rule {
    std::string where;      // "file:line"
    std::size_t column = 1; // of the rule's first character, in bytes
    std::string foreName;
    std::string backName;
    std::string pageName; // empty where the rule names no page
    std::string level;    // as written
    double needed = 0;    // the ratio the level asks for
};

// A line that cannot be checked, said where it is; the rest are checked all the same.
struct RuleProblem {
    std::string where; // "file:line"
    std::string why;
    std::string Text() const { return where + ": " + why; }
};

struct Rules {
    std::vector<Rule> rules;         // in the file's order
    std::vector<RuleProblem> errors; // each line that is no rule, in the file's order
};

// file names the rules file in every "where".
Rules ReadRules(std::string_view text, const std::string &file);
