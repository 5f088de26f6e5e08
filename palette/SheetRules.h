#pragma once

// A stylesheet read into rules and their declarations through the one CSS
// tokeniser: nesting flattened, selector lists read one selector at a time,
// cascade layers in the order they were first named. Plain C++, no Qt.

#include "Selectors.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace PairDiscovery {

struct Declaration {
    std::string property; // lower case
    std::string value;
    bool important = false;
    int line = 0;
    int column = 0;
    // Its bytes in the text: where it starts, and its value as written
    // (without !important), for a tool that points at it.
    std::size_t start = 0;
    std::size_t valueStart = 0;
    std::size_t valueEnd = 0;
};

struct Rule {
    std::vector<Selector> selectors;
    std::string media; // the mode a query makes it: "@media (prefers-color-scheme: dark)"
    std::vector<Declaration> declarations;
    std::size_t order = 0;
    int layer = -1; // its cascade layer, in the order layers were first named; -1 for none
};

// The sheet's rules, in order; sass for .scss and .less, whose // comments
// it passes over.
std::vector<Rule> ReadRules(std::string_view text, bool sass);

} // namespace PairDiscovery
