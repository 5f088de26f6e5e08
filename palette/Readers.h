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

// A var() and what it holds: the name, and the fallback after a comma,
// views of the text it was found in (never copied: fallbacks nest, and most
// values are looked up by name alone).
struct Var {
    std::size_t start = 0;
    std::size_t end = 0; // past its closing bracket
    std::string_view name;
    std::optional<std::string_view> fallback;
};
// The first var() in text from from on (Cascade.cpp).
std::optional<Var> NextVar(std::string_view text, std::size_t from);

// Longer than this once its var()s are put in, a value is refused: var()s
// that double at every step would run away in memory.
inline constexpr std::size_t maxSubstituted = 1 << 16;

// text with each var() put in, as put(const Var &, std::string &why) gives
// what it stands for, looked up as its caller's cascade has it: nothing, with
// why said, where put gives nothing or the value grows too long.
template <typename Put>
std::optional<std::string> Substituted(std::string_view text, Put &&put, std::string &why)
{
    std::string out;
    std::size_t copied = 0;
    for (std::optional<Var> var = NextVar(text, 0); var; var = NextVar(text, copied)) {
        out.append(text.substr(copied, var->start - copied));
        copied = var->end;
        const std::optional<std::string> value = put(*var, why);
        if (!value) {
            return std::nullopt;
        }
        out += *value;
        if (out.size() > maxSubstituted) {
            why = "too long once its references are put in";
            return std::nullopt;
        }
    }
    out.append(text.substr(copied));
    return out;
}

// Design tokens, resolver documents and Tokens Studio's exports have their
// readers in TokenJson.h, over the one parse of the document in Palette.cpp.

// GIMP palettes (Gimp.cpp).
void ReadGimp(std::string_view text, const std::string &file, std::vector<Entry> &entries,
              Palette &palette);

// Plain lists (PlainList.cpp).
void ReadList(std::string_view text, const std::string &file, GamutMapping mapping,
              std::vector<Entry> &entries);

} // namespace PaletteReading
