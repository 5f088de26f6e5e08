#pragma once

// What a stylesheet's @import names, read once for the palette and for
// discovery alike. Plain C++, no Qt.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PaletteReading {

// CSS's "@import url(x.css) layer(base) supports(display: grid) (prefers-color-scheme: dark)":
// the file, and the layer and conditions its rules are read within.
struct CssImport {
    std::string name;
    bool layered = false;
    std::string layer; // "" for a layer of no name
    std::string supports;
    std::string media;
};

// The import read as CSS writes it, where it is one: url(), or a string with
// a layer or conditions after it. Sass's "@import 'a', 'b'" is none.
std::optional<CssImport> ReadCssImport(std::string_view statement);

// The files an import names: Sass's partials (_name.scss), indexes, and the
// name itself, beside the importing file.
std::vector<std::string> ImportCandidates(const std::string &file, std::string_view name);

// A media query list every screen matches: "all", "screen", "only screen".
bool EveryScreen(std::string_view media);

} // namespace PaletteReading
