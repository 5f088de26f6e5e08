#pragma once

// Places of named things by their names, with no copy of a name: each slot
// holds a place (+ 1; 0 for none), and the names are read where the things
// keep them, through nameOf(place).

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace PaletteReading {

class NameIndex {
public:
    NameIndex() = default;
    // Room for most names before the slots, never more than half full, grow.
    explicit NameIndex(std::size_t most) : slots_(SlotsFor(most), 0) {}

    // The place of that name, or none.
    template <typename NameOf>
    std::optional<std::uint32_t> Find(std::string_view name, const NameOf &nameOf) const
    {
        if (slots_.empty()) {
            return std::nullopt;
        }
        const std::uint32_t slot = slots_[Slot(name, nameOf)];
        return slot == 0 ? std::nullopt : std::optional<std::uint32_t>(slot - 1);
    }

    // Indexes place by its name, unless a place is called so already: that
    // place, then.
    template <typename NameOf>
    std::optional<std::uint32_t> Add(std::uint32_t place, const NameOf &nameOf)
    {
        if (2 * (names_ + 1) > slots_.size()) {
            std::vector<std::uint32_t> old(SlotsFor(2 * names_ + 2), 0);
            old.swap(slots_);
            for (const std::uint32_t slot : old) {
                if (slot != 0) {
                    slots_[Slot(nameOf(slot - 1), nameOf)] = slot;
                }
            }
        }
        std::uint32_t &slot = slots_[Slot(nameOf(place), nameOf)];
        if (slot != 0) {
            return slot - 1;
        }
        slot = place + 1;
        ++names_;
        return std::nullopt;
    }

private:
    // A power of two, at least twice the names.
    static std::size_t SlotsFor(std::size_t names)
    {
        std::size_t slots = 16;
        while (slots < 2 * names) {
            slots *= 2;
        }
        return slots;
    }

    // The slot of that name, or the empty one where it would go.
    template <typename NameOf> std::size_t Slot(std::string_view name, const NameOf &nameOf) const
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = std::hash<std::string_view>()(name) & mask;
        while (slots_[at] != 0 && nameOf(slots_[at] - 1) != name) {
            at = (at + 1) & mask;
        }
        return at;
    }

    std::vector<std::uint32_t> slots_;
    std::size_t names_ = 0;
};

} // namespace PaletteReading
