#pragma once

// Sass expressions as design systems write their colours: variables,
// numbers with units, arithmetic, if(), the colour functions of sass:color
// and the global ones (rgba($c, a), mix, lighten, darken …), and a file's own
// @function whose body is one @return. Colours are Sass's legacy RGB colours,
// computed as dart-sass computes them. Plain C++, no Qt.

#include "CssColour.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SassValue {
    enum Kind { Colour, Number, Text, Map };
    Kind kind = Text;
    CssColour colour; // a colour, at full precision
    double number = 0;
    std::string unit; // a number's: "%", "deg", "" …
    std::string text; // anything else, as written
    // A map's entries, shared by its copies: a variable read costs nothing.
    std::shared_ptr<const struct SassMapEntries> map;
};

// A map's keys, unquoted, and their values, in order.
struct SassMapEntries {
    std::vector<std::string> keys;
    std::vector<SassValue> values;
    std::unordered_map<std::string, std::size_t> at; // each key's place

    void Set(const std::string &key, const SassValue &value)
    {
        const auto [place, added] = at.emplace(key, keys.size());
        if (added) {
            keys.push_back(key);
            values.push_back(value);
        } else {
            values[place->second] = value;
        }
    }
};

// A value as text that reads back as the same value: a colour as
// color(srgb …) at full precision, a number with its unit.
std::string SassText(const SassValue &value);

// A file's own function: @function name($a, $b: default) { @return …; }
struct SassFunction {
    std::vector<std::string> parameters;              // "$a"
    std::vector<std::optional<std::string>> defaults; // as written
    std::string body;                                 // the @return expression
};
using SassFunctions = std::map<std::string, SassFunction>;

// The value of a variable ("$name"), or why it has none.
using SassLookup =
    std::function<std::optional<SassValue>(const std::string &name, std::string &why)>;

// The value of an expression, or why it has none.
std::optional<SassValue> EvaluateSass(std::string_view expression, const SassLookup &lookup,
                                      const SassFunctions &functions, GamutMapping mapping,
                                      std::string &why);

// A file's functions whose body is one @return, each found with the place of
// its text, so that a reader can pass that text over.
struct SassFunctionAt {
    std::string name;
    SassFunction function;
    std::size_t start = 0; // of "@function"
    std::size_t end = 0;   // past its closing brace
};
std::vector<SassFunctionAt> FindSassFunctions(std::string_view text);
