#pragma once

// Places of named things by their names, with no copy of a name: each slot
// holds a place (+ 1; 0 for none), and the names are read where the things
// keep them, through nameOf(place).

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace PaletteReading {

template <class Key = std::string_view, class Hash = std::hash<Key>> class BasicNameIndex {
public:
    BasicNameIndex() = default;
    // Room for most names before the slots, never more than half full, grow.
    explicit BasicNameIndex(std::size_t most) : slots_(SlotsFor(most), 0) {}

    // The place of that name, or none.
    template <typename NameOf>
    std::optional<std::uint32_t> Find(const Key &name, const NameOf &nameOf) const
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
        return Add(nameOf(place), place, nameOf);
    }

    // The same for a place whose name is given, as the place may not be
    // there yet; nameOf gives those already indexed.
    template <typename NameOf>
    std::optional<std::uint32_t> Add(const Key &name, std::uint32_t place, const NameOf &nameOf)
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
        std::uint32_t &slot = slots_[Slot(name, nameOf)];
        if (slot != 0) {
            return slot - 1;
        }
        slot = place + 1;
        ++names_;
        return std::nullopt;
    }

    bool Empty() const { return names_ == 0; }

    // Nothing held: for a list about to be spent.
    void Clear()
    {
        std::vector<std::uint32_t>().swap(slots_);
        names_ = 0;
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
    template <typename NameOf> std::size_t Slot(const Key &name, const NameOf &nameOf) const
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = Hash()(name) & mask;
        while (slots_[at] != 0 && !(nameOf(slots_[at] - 1) == name)) {
            at = (at + 1) & mask;
        }
        return at;
    }

    std::vector<std::uint32_t> slots_;
    std::size_t names_ = 0;
};

using NameIndex = BasicNameIndex<>;

// The same, keeping how a place's key is read: keyAt(place) gives it as it
// stands now, so that the list may move its items as long as each keeps its
// place.
template <class Key, class KeyAt, class Hash = std::hash<Key>> class PlaceIndex {
public:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    explicit PlaceIndex(KeyAt keyAt, std::size_t expected = 0)
        : keyAt_(std::move(keyAt)), index_(expected)
    {
    }

    std::size_t Find(const Key &key) const
    {
        const std::optional<std::uint32_t> at = index_.Find(key, keyAt_);
        return at ? *at : none;
    }

    // The place key has, and whether it is place, added now.
    std::pair<std::size_t, bool> Emplace(const Key &key, std::size_t place)
    {
        const std::optional<std::uint32_t> at =
            index_.Add(key, static_cast<std::uint32_t>(place), keyAt_);
        return at ? std::pair<std::size_t, bool>{*at, false} : std::pair{place, true};
    }

    void Clear() { index_.Clear(); }

private:
    KeyAt keyAt_;
    BasicNameIndex<Key, Hash> index_;
};

} // namespace PaletteReading
