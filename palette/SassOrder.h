#pragma once

// Sass's variables as dart-sass evaluates them: statement by statement, each
// value the one its variables have where it is used. Plain C++, no Qt.

#include "Entries.h"
#include "Sass.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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

// Each Sass variable's assignments in a sheet, as Sass takes them in order:
// where each takes effect (the byte of the sheet's own assignment, or of
// the @import or @use that brings a partial's in) and the block it is
// local to, so that a rule takes the value in effect where it stands.
class SassAssignments {
public:
    static constexpr int global = -1;
    static constexpr int elsewhere = -2; // in a block of a file the sheet imports
    // The sheet's blocks, in the order they open; each within its parent.
    struct Block {
        std::size_t open = 0;
        std::size_t close = 0;
        int parent = global;
    };
    // Where an entry was read.
    struct Place {
        std::size_t at = 0;
        int block = global;
        bool isGlobal = false; // !global
    };
    std::vector<Block> blocks;
    std::vector<Place> places; // each entry's, as read

    // The value a variable has at byte at: the innermost block's own that
    // is set before it, else the global one; nothing where none is set
    // before it, a value of nothing where Sass could not be computed there.
    const std::optional<SassValue> *At(const std::string &name, std::size_t at) const;
    // How often the sheet sets it.
    std::size_t Count(const std::string &name) const;

    // Filled in order by EvaluateSassInOrder: the value a variable has so
    // far in a block, and one set where it is read, in the innermost block
    // around that has the variable of its own, as Sass sets it.
    std::optional<SassValue> Now(const std::string &name, int block) const;
    void Set(const std::string &name, const Place &place, std::optional<SassValue> value);

private:
    struct Assignment {
        std::size_t at;
        std::optional<SassValue> value;
    };
    static const Assignment *Before(const std::vector<Assignment> &set, std::size_t at);
    struct Variable {
        std::vector<Assignment> global;
        std::unordered_map<int, std::vector<Assignment>> own; // by block
        std::size_t count = 0;
    };
    std::unordered_map<std::string, Variable> variables_;
};

// sass, where given, holds the places of the entries as read, and is
// filled with their assignments.
void EvaluateSassInOrder(std::vector<Entry> &entries, const SassFunctions &functions,
                         GamutMapping mapping, SassAssignments *sass = nullptr);

} // namespace PaletteReading
