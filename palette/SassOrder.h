#pragma once

// Sass's variables as dart-sass evaluates them: statement by statement, each
// value the one its variables have where it is used. Plain C++, no Qt.

#include "Entries.h"
#include "Sass.h"

#include <string_view>
#include <vector>

namespace PaletteReading {

// Each top-level Sass variable's value computed in the file's order and,
// where it is a colour, written back as that colour, so that a later
// assignment changes no value computed before it. !default sets what is
// unset or null. A map's members, also those map.merge() makes, become
// $map.key (and $map.key.inner for a nested map).
// What a module's @use or @forward says after its URL: with ($a: 1, …) sets
// its !default variables, among the entries read from it (from on); as
// prefix-* names its variables so.
// The names configured that the module does not set !default, which Sass refuses.
std::vector<std::string> ConfigureSassModule(std::string_view rest, std::vector<Entry> &entries,
                                             std::size_t from);

void EvaluateSassInOrder(std::vector<Entry> &entries, const SassFunctions &functions,
                         GamutMapping mapping);

} // namespace PaletteReading
