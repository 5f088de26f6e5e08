#pragma once

// The core the palette readers share: entries as a file writes them, and the
// references between them followed to colours, circles and dead ends named.

#include "CssColour.h"
#include "Palette.h"

#include <string>
#include <string_view>
#include <vector>

namespace PaletteReading {

// An entry before its references are followed: a colour, a reference to
// another entry by name, or no colour with the reason.
struct Entry {
    std::string name;
    std::string where;
    CssColour colour;
    std::string reference;  // the name it takes its colour from
    std::string reason;     // why it is no colour
    std::string text;       // a stylesheet's value as written, read once its mode is known
    std::string kind;       // what it is, where it is plainly no colour
    std::string selector;   // the mode a stylesheet declares it in, "" for the base
    bool isDefault = false; // Sass's !default: set only where it is not set yet
    bool important = false; // a custom property's !important
    int layer = -1;         // its cascade layer's place (CascadeLayers), -1 for none
    int specificity = 0;    // its rule's selector's, as Selectors.h counts it
    std::size_t order = 0;  // its place among the sheet's declarations, imports read in
    // Set in a component's rule (h1, .btn:focus-visible, .card .title), no
    // theme's: never a mode of its own.
    bool component = false;
};

// Follows every reference to a colour; what leads nowhere, or round in a
// circle, is skipped with the way it went. The entries are spent: their
// names and reasons are moved into the palette.
void Resolve(std::vector<Entry> &entries, Palette &palette);

// "a -> b -> a": a circle of references by its names, from the one at from
// round to it again; a long one shows its ends.
std::string CircleText(const std::vector<std::string> &circle, std::size_t from);

// Whether a value is written as a colour is: a hex colour, or a colour
// function of CSS or of Sass.
bool LooksLikeColour(std::string_view value);

// Whether a custom property's value as written may be a colour: written as
// one, a colour's name, or a var() that may lead to one (none, 0.5rem and a
// gradient are not).
bool MayBeColour(std::string_view value);

// Whether a block setting again `again` of the base's `colours` colour names
// is a theme: a theme sets again many of its base's colours, a component's
// class (.focus-ring-primary, .btn-close-white) one or two of them.
bool ThemeShare(std::size_t again, std::size_t colours);

// The colour of a written value, or why it is none. In a stylesheet or a
// token, a value plainly not written as a colour is counted, not listed.
void TakeColour(Entry &entry, std::string_view value, GamutMapping mapping,
                Scheme scheme = Scheme::Light, bool countable = false);

// Whether text ends so, in any case: a file's extension.
bool EndsWith(const std::string &text, std::string_view end);

// The path a file names, as it is found beside that file: "a/b.scss" names
// "c" as "a/c", and "/c" as itself.
std::string Beside(const std::string &file, std::string_view name);

std::vector<std::string_view> Lines(std::string_view text);

// The line, from 1, that a byte stands on.
int LineAt(std::string_view text, std::size_t byte);

} // namespace PaletteReading
