#pragma once

// One reader for each format a palette comes in, over the entries of
// Entries.h; ReadPalette tells the format and calls one.

#include "Entries.h"
#include "Sass.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PaletteReading {

class SassAssignments;

// Stylesheets (Stylesheet.cpp): custom properties and Sass variables, with
// the files they import, then their modes read as the cascade takes them;
// where sass is given, with each Sass variable's assignments as they go.
void ReadStylesheetPalette(std::string_view text, const std::string &file, GamutMapping mapping,
                           const PaletteLoader &load, Palette &palette,
                           SassAssignments *sass = nullptr);

// A stylesheet's declarations sorted into its base and its modes, each read
// as a browser or Sass reads it (Cascade.cpp).
void ReadModes(std::vector<Entry> entries, GamutMapping mapping, const SassFunctions &functions,
               Palette &palette);

// A var() and what it holds: the name, and the fallback after a comma, a
// view of the text it was found in (never copied: fallbacks nest).
struct Var {
    std::size_t start = 0;
    std::size_t end = 0; // past its closing bracket
    std::string name;
    std::optional<std::string_view> fallback;
};
// The first var() in text from from on (Cascade.cpp).
std::optional<Var> NextVar(std::string_view text, std::size_t from);

// Design tokens, resolver documents and Tokens Studio's exports have their
// readers in TokenJson.h, over the one parse of the document in Palette.cpp.

// GIMP palettes (Gimp.cpp).
void ReadGimp(std::string_view text, const std::string &file, std::vector<Entry> &entries,
              Palette &palette);

// Plain lists (PlainList.cpp).
void ReadList(std::string_view text, const std::string &file, GamutMapping mapping,
              std::vector<Entry> &entries);

} // namespace PaletteReading
