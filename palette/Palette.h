#pragma once

// Palettes as people keep them: CSS custom properties and Sass variables in a
// stylesheet, design tokens in JSON (the W3C Design Tokens format and Style
// Dictionary's), GIMP palettes and plain lists. One reader for the command-line
// tool and the window alike. Plain C++, no Qt.

#include "CssColour.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PaletteColour {
    std::string name;
    CssColour colour;  // ok, with its alpha
    std::string where; // "file:line", or the file alone for JSON
};

// An entry that is no colour: a size, a font, calc(), a reference to nothing
// or to itself, a name given twice.
struct PaletteSkip {
    std::string name;
    std::string where;
    std::string reason;
    // What it is where it is plainly no colour ("dimension token", "other
    // value"), so that a tool may count such entries rather than list them;
    // empty for what looks like a colour but cannot be read, or a reference
    // that leads nowhere.
    std::string kind;
};

struct Palette {
    std::string mode;                   // the stylesheet's mode this is; "" for its base
    std::vector<PaletteColour> colours; // in the file's order
    std::vector<PaletteSkip> skipped;
    std::string error; // set when the file is no palette at all: "file:line: why"
    // A stylesheet's modes besides its base: each block, such as ".dark" or
    // "@media (prefers-color-scheme: dark)", that sets again what the base
    // sets, whole, with the base's values beneath its own.
    std::vector<Palette> modes;

    // By name; for a stylesheet's "--text" or "$text", "text" finds it too.
    const PaletteColour *Find(const std::string &name) const;
    const PaletteSkip *Skipped(const std::string &name) const;
};

enum class PaletteFormat { Stylesheet, Tokens, Gimp, List };

// Told apart by the file's extension (.json, .gpl, .css/.scss/.sass/.less),
// else by its content.
PaletteFormat FormatOf(std::string_view text, const std::string &file);

// The text of a file a stylesheet imports (Sass's @import, @use and
// @forward), by its path; nothing where there is none.
using PaletteLoader = std::function<std::optional<std::string>(const std::string &path)>;

// file names the palette in every "where"; a colour outside sRGB is brought
// into it as mapping says. A stylesheet's imports are read through load,
// where one is given, each once, beside the file that imports it.
Palette ReadPalette(std::string_view text, const std::string &file,
                    GamutMapping mapping = GamutMapping::Css, const PaletteLoader &load = {});
