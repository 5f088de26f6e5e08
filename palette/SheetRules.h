#pragma once

// A stylesheet read into rules and their declarations through the one CSS
// tokeniser: nesting flattened, selector lists read one selector at a time,
// cascade layers in the order CSS gives them. Plain C++, no Qt.

#include "Palette.h"
#include "Selectors.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace PairDiscovery {

// A sheet's declarations are most of what it holds: each is its text's own
// bytes where it can be, copied only where comments or white space are
// taken out of it.
struct Declaration {
    std::string_view property; // lower case
    std::string_view value;    // collapsed, less any !important
    // Its bytes in the text: where it starts, and its value as written
    // (without !important), for a tool that points at it.
    std::uint32_t start = 0;
    std::uint32_t valueStart = 0;
    std::uint32_t valueEnd = 0;
    std::uint16_t file = 0; // SheetRules::files: the sheet, or a sheet it imports
    bool important = false;
};

// Items that lie one after another in a vector of them.
template <typename T> struct Span {
    const T *from = nullptr;
    const T *to = nullptr;
    const T *begin() const { return from; }
    const T *end() const { return to; }
    const T *data() const { return from; }
    std::size_t size() const { return static_cast<std::size_t>(to - from); }
    bool empty() const { return from == to; }
    const T &operator[](std::size_t i) const { return from[i]; }
};

struct Rule {
    Span<Selector> selectors;
    std::string_view media; // the mode a query makes it: "@media (prefers-color-scheme: dark)"
    Span<Declaration> declarations;
    std::uint32_t order = 0;
    int layer = -1; // its cascade layer's place, as CascadeLayers orders them; -1 for none
};

// An import not followed: at which file's line, what it names, and why.
struct SkippedImport {
    std::string where; // "main.css:3"
    std::string name;
    std::string why;
    bool unreadable = true; // false for one a browser passes over too: a cycle, a late import
    std::vector<std::string> tried; // the paths it may name, where none could be read
};

// The rules, what they hold, each kind in one vector, and the text their
// views hold that the sheet's text does not: the texts it imports too. The
// sheet is files[0], each file it imports after it, with where each of their
// lines starts, to tell a declaration's line and column by.
struct SheetRules {
    std::vector<Rule> rules;
    std::vector<Selector> selectors;
    std::vector<Declaration> declarations;
    std::deque<std::string> owned;
    std::vector<std::string> files;
    std::vector<std::vector<std::uint32_t>> lineStarts;
    std::vector<SkippedImport> skipped;
};

// The sheet's rules, in order; sass for .scss and .less, whose // comments
// it passes over. They refer to text, which outlives them. What it imports
// (CSS's @import, Sass's @use and @import) is read through load, its rules
// in the import's place, layer and media condition, as a browser reads it.
SheetRules ReadRules(std::string_view text, bool sass, const std::string &file = {},
                     const PaletteLoader &load = {});

} // namespace PairDiscovery
