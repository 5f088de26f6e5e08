#pragma once

// The core the palette readers share: entries as a file writes them, and the
// references between them followed to colours, circles and dead ends named.

#include "CssColour.h"
#include "NameIndex.h"
#include "Palette.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace PaletteReading {

// A text an entry holds, in 16 bytes: a view of the sheet's own text, or of a
// string literal, where it can be; its own copy where it is made (a Sass
// value computed, a token's path), so that a large file's entries hold no
// copy of it.
class EntryText {
public:
    EntryText() = default;
    EntryText(const std::string &text) { Own(text); }
    // A literal lives as long as the program: viewed, not copied.
    template <std::size_t N> EntryText(const char (&literal)[N]) : data_(literal), size_(N - 1) {}
    // A view of text, which must outlive the entry.
    static EntryText Viewing(std::string_view text)
    {
        EntryText viewed;
        viewed.data_ = text.data();
        viewed.size_ = static_cast<std::uint32_t>(text.size());
        return viewed;
    }
    EntryText(const EntryText &other)
    {
        if (other.owned_) {
            Own(other);
        } else {
            data_ = other.data_;
            size_ = other.size_;
        }
    }
    EntryText(EntryText &&other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          owned_(std::exchange(other.owned_, false))
    {
    }
    EntryText &operator=(const EntryText &other)
    {
        if (this != &other) {
            EntryText copy(other);
            Swap(copy);
        }
        return *this;
    }
    EntryText &operator=(EntryText &&other) noexcept
    {
        EntryText moved(std::move(other));
        Swap(moved);
        return *this;
    }
    ~EntryText()
    {
        if (owned_) {
            delete[] data_;
        }
    }

    operator std::string_view() const { return {data_, size_}; }
    std::string_view View() const { return {data_, size_}; }
    std::string String() const { return std::string(data_, size_); }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    char front() const { return data_[0]; }
    char back() const { return data_[size_ - 1]; }
    void clear() { *this = EntryText(); }

    friend bool operator==(const EntryText &a, const EntryText &b) { return a.View() == b.View(); }
    friend bool operator!=(const EntryText &a, const EntryText &b) { return !(a == b); }
    template <class T, class = std::enable_if_t<std::is_convertible_v<const T &, std::string_view>>>
    friend bool operator==(const EntryText &a, const T &b)
    {
        return a.View() == std::string_view(b);
    }
    template <class T, class = std::enable_if_t<std::is_convertible_v<const T &, std::string_view>>>
    friend bool operator!=(const EntryText &a, const T &b)
    {
        return !(a == b);
    }
    friend std::string operator+(const std::string &a, const EntryText &b)
    {
        return a + std::string(b.View());
    }
    friend std::string operator+(std::string &&a, const EntryText &b)
    {
        return std::move(a.append(b.data_, b.size_));
    }
    friend std::string operator+(const char *a, const EntryText &b)
    {
        return std::string(a).append(b.data_, b.size_);
    }
    friend std::string operator+(const EntryText &a, const std::string &b)
    {
        return a.String() + b;
    }
    friend std::string operator+(const EntryText &a, const char *b) { return a.String() + b; }
    friend std::string operator+(const EntryText &a, char b) { return a.String() + b; }

private:
    void Own(std::string_view text)
    {
        char *copy = text.empty() ? nullptr : new char[text.size()];
        std::copy(text.begin(), text.end(), copy);
        data_ = copy;
        size_ = static_cast<std::uint32_t>(text.size());
        owned_ = copy != nullptr;
    }
    void Swap(EntryText &other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(owned_, other.owned_);
    }

    const char *data_ = nullptr;
    std::uint32_t size_ = 0;
    bool owned_ = false;
};

// Where an entry is written: its file, which outlives the reading, and its
// line from 1; 0 for the file alone (JSON has no lines to name). Made into
// "file:line" only when it is written.
struct Where {
    const std::string *file = nullptr;
    int line = 0;

    Where() = default;
    Where(const std::string &in, int at = 0) : file(&in), line(at) {}
    Where(std::string &&, int = 0) = delete; // a file name that would not outlive the entry
    std::string Text() const
    {
        if (file == nullptr) {
            return {};
        }
        return line > 0 ? *file + ":" + std::to_string(line) : *file;
    }
};

// A colour as an entry holds it: why it could not be read is taken into the
// entry's reason, not kept beside it.
struct EntryColour {
    bool ok = false;
    Rgb colour;
    bool mapped = false;
    double alpha = 1;
    Coords srgb{};

    EntryColour() = default;
    EntryColour(const CssColour &read)
        : ok(read.ok), colour(read.colour), mapped(read.mapped), alpha(read.alpha), srgb(read.srgb)
    {
    }
    operator CssColour() const
    {
        CssColour read;
        read.ok = ok;
        read.colour = colour;
        read.alpha = alpha;
        read.srgb = srgb;
        read.mapped = mapped;
        return read;
    }
};

// An entry before its references are followed: a colour, a reference to
// another entry by name, or no colour with the reason. It holds one of the
// three at a time, in the same 40 bytes, some 128 bytes an entry: a reason,
// once given, stands over a reference and a colour given after it, and a
// reference over a colour, as they would stand were each held apart.
struct Entry {
    EntryText name;
    EntryText text; // a stylesheet's value as written, read once its mode is known
    Where where;
    // The mode a stylesheet declares it in, "" for the base: a view of the
    // reader's one copy of each.
    std::string_view selector;
    int layer = -1;          // its cascade layer's place (CascadeLayers), -1 for none
    int specificity = 0;     // its rule's selector's, as Selectors.h counts it
    std::uint32_t order = 0; // its place among the sheet's declarations, imports read in
    bool isDefault = false;  // Sass's !default: set only where it is not set yet
    bool important = false;  // a custom property's !important
    // Its reason is "not a colour: " and the value the reason views, made so
    // only as it is written.
    bool notAColour = false;
    // Set in a component's rule (h1, .btn:focus-visible, .card .title), no
    // theme's: never a mode of its own.
    bool component = false;
    bool forwarded = true; // false for a Sass variable a @forward hides

private:
    enum class Held : std::uint8_t { Nothing, Colour, Reference, Reason };
    Held held_ = Held::Nothing;

public:
    // Resolve's own, in room the entry has spare: how the way from it goes,
    // and the entry it comes to.
    std::uint8_t way = 0;
    std::uint32_t wayTo = 0;

    Entry() : colour_() {}
    Entry(const Entry &other) : Entry() { CopyFrom(other); }
    Entry(Entry &&other) noexcept : Entry() { MoveFrom(std::move(other)); }
    Entry &operator=(const Entry &other)
    {
        if (this != &other) {
            Drop();
            CopyFrom(other);
        }
        return *this;
    }
    Entry &operator=(Entry &&other) noexcept
    {
        if (this != &other) {
            Drop();
            MoveFrom(std::move(other));
        }
        return *this;
    }
    ~Entry() { Drop(); }

    const EntryColour &Colour() const { return held_ == Held::Colour ? colour_ : noColour; }
    const EntryText &Reference() const { return held_ == Held::Reference ? reference_ : none; }
    const EntryText &Reason() const { return held_ == Held::Reason ? why_.reason : none; }
    // What it is, where it is plainly no colour: given with its reason.
    const EntryText &Kind() const { return held_ == Held::Reason ? why_.kind : none; }

    void SetColour(const EntryColour &colour)
    {
        if (Stands()) {
            return;
        }
        Drop();
        new (&colour_) EntryColour(colour);
        held_ = Held::Colour;
    }
    void SetAlpha(double alpha)
    {
        if (held_ == Held::Colour) {
            colour_.alpha = alpha;
        }
    }
    void SetReference(EntryText reference)
    {
        if (held_ == Held::Reason && !why_.reason.empty()) {
            return;
        }
        Drop();
        new (&reference_) EntryText(std::move(reference));
        held_ = Held::Reference;
    }
    void ClearReference()
    {
        if (held_ == Held::Reference) {
            Drop();
        }
    }
    // Its kind stays where it had one.
    void SetReason(EntryText reason)
    {
        if (held_ != Held::Reason) {
            Drop();
            new (&why_) Why();
            held_ = Held::Reason;
        }
        why_.reason = std::move(reason);
    }
    void SetKind(EntryText kind)
    {
        if (held_ != Held::Reason) {
            SetReason({});
        }
        why_.kind = std::move(kind);
    }

private:
    struct Why {
        EntryText reason; // why it is no colour
        EntryText kind;   // what it is, where it is plainly no colour
    };
    static inline const EntryColour noColour{};
    static inline const EntryText none{};

    // A reason or a reference given: a colour given after it is not seen.
    bool Stands() const
    {
        return (held_ == Held::Reason && !why_.reason.empty()) ||
               (held_ == Held::Reference && !reference_.empty());
    }
    void Drop()
    {
        switch (held_) {
        case Held::Nothing:
        case Held::Colour:
            break;
        case Held::Reference:
            reference_.~EntryText();
            break;
        case Held::Reason:
            why_.~Why();
            break;
        }
        held_ = Held::Nothing;
    }
    template <class Other> void Take(Other &&other)
    {
        switch (other.held_) {
        case Held::Nothing:
            break;
        case Held::Colour:
            new (&colour_) EntryColour(other.colour_);
            break;
        case Held::Reference:
            new (&reference_) EntryText(std::forward<Other>(other).reference_);
            break;
        case Held::Reason:
            new (&why_) Why(std::forward<Other>(other).why_);
            break;
        }
        held_ = other.held_;
    }
    void CopyFrom(const Entry &other) { Assign(other); }
    void MoveFrom(Entry &&other)
    {
        Assign(std::move(other));
        other.Drop();
    }
    template <class Other> void Assign(Other &&other)
    {
        name = std::forward<Other>(other).name;
        text = std::forward<Other>(other).text;
        where = other.where;
        selector = other.selector;
        layer = other.layer;
        specificity = other.specificity;
        order = other.order;
        isDefault = other.isDefault;
        important = other.important;
        notAColour = other.notAColour;
        component = other.component;
        forwarded = other.forwarded;
        way = other.way;
        wayTo = other.wayTo;
        Take(std::forward<Other>(other));
    }

    union {
        EntryColour colour_;
        EntryText reference_; // the name it takes its colour from
        Why why_;
    };
};
static_assert(sizeof(Entry) <= 128, "an entry fits in 128 bytes");

// Entries by name: the place of each name in a list of entries.
struct EntryName {
    const std::vector<Entry> *entries;
    std::string_view operator()(std::size_t place) const { return (*entries)[place].name; }
};
using EntryIndex = PlaceIndex<std::string_view, EntryName>;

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
// A value viewed outlives the entry, whose reason views it in turn.
void TakeColour(Entry &entry, std::string_view value, GamutMapping mapping,
                Scheme scheme = Scheme::Light, bool countable = false, bool viewed = false);

// Whether text ends so, in any case: a file's extension.
bool EndsWith(const std::string &text, std::string_view end);

// The path a file names, as it is found beside that file: "a/b.scss" names
// "c" as "a/c", and "/c" as itself.
std::string Beside(const std::string &file, std::string_view name);

std::vector<std::string_view> Lines(std::string_view text);

// The line, from 1, that a byte stands on.
int LineAt(std::string_view text, std::size_t byte);

} // namespace PaletteReading
