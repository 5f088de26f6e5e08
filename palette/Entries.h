#pragma once

// The core the palette readers share: entries as a file writes them, and the
// references between them followed to colours, circles and dead ends named.

#include "CssColour.h"
#include "Palette.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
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

// Places in a list by a key each place has, such as its entry's name: an
// open table of places and their keys' hashes, some 16 bytes a place where a
// map would copy each key. keyAt(place) gives a place's key as it stands now,
// so that the list may move its items as long as each keeps its place.
template <class Key, class KeyAt, class Hash = std::hash<Key>> class PlaceIndex {
public:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    explicit PlaceIndex(KeyAt keyAt, std::size_t expected = 0) : keyAt_(std::move(keyAt))
    {
        Grow(expected);
    }

    std::size_t Find(const Key &key) const
    {
        if (count_ == 0) {
            return none;
        }
        const std::uint32_t hash = HashOf(key);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot &slot = slots_[at];
            if (slot.place == empty) {
                return none;
            }
            if (slot.hash == hash && keyAt_(slot.place) == key) {
                return slot.place;
            }
        }
    }

    // The place key has, and whether it is place, added now.
    std::pair<std::size_t, bool> Emplace(const Key &key, std::size_t place)
    {
        if ((count_ + 1) * 2 > slots_.size()) {
            Grow(count_ + 1);
        }
        const std::uint32_t hash = HashOf(key);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            Slot &slot = slots_[at];
            if (slot.place == empty) {
                slot = {static_cast<std::uint32_t>(place), hash};
                ++count_;
                return {place, true};
            }
            if (slot.hash == hash && keyAt_(slot.place) == key) {
                return {slot.place, false};
            }
        }
    }

    // Nothing held: for a list about to be spent.
    void Clear()
    {
        slots_ = {};
        count_ = 0;
        mask_ = 0;
    }

private:
    static constexpr std::uint32_t empty = static_cast<std::uint32_t>(-1);
    struct Slot {
        std::uint32_t place = empty;
        std::uint32_t hash = 0;
    };

    static std::uint32_t HashOf(const Key &key)
    {
        const std::size_t hash = Hash{}(key);
        return static_cast<std::uint32_t>(hash ^ (hash >> 32));
    }

    // Room for at least count keys, each slot held at most half full.
    void Grow(std::size_t count)
    {
        std::size_t size = 16;
        while (size < count * 2) {
            size *= 2;
        }
        if (size <= slots_.size()) {
            return;
        }
        std::vector<Slot> old(size);
        old.swap(slots_);
        mask_ = size - 1;
        for (const Slot &slot : old) {
            if (slot.place != empty) {
                std::size_t at = slot.hash & mask_;
                while (slots_[at].place != empty) {
                    at = (at + 1) & mask_;
                }
                slots_[at] = slot;
            }
        }
    }

    KeyAt keyAt_;
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
};

// Entries by name: the place of each name in a list of entries.
struct EntryName {
    const std::vector<Entry> *entries;
    std::string_view operator()(std::size_t place) const { return (*entries)[place].name; }
};
using NameIndex = PlaceIndex<std::string_view, EntryName>;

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
