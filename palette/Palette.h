#pragma once

// Palettes as people keep them: CSS custom properties and Sass variables in a
// stylesheet, design tokens in JSON (the W3C Design Tokens format and Style
// Dictionary's), GIMP palettes and plain lists. One reader for the command-line
// tool and the window alike. Plain C++, no Qt.

#include "CssColour.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a palette's colour is written: "file:line", or the file alone for
// JSON; the file's name shared by all its colours, not copied into each.
class ColourPlace {
public:
    ColourPlace() = default;
    ColourPlace(std::string text) : file_(std::make_shared<const std::string>(std::move(text))) {}
    ColourPlace(const char *text) : ColourPlace(std::string(text)) {}
    ColourPlace(std::shared_ptr<const std::string> file, int line)
        : file_(std::move(file)), line_(line)
    {
    }
    std::string Text() const
    {
        if (!file_) {
            return {};
        }
        return line_ > 0 ? *file_ + ":" + std::to_string(line_) : *file_;
    }

private:
    std::shared_ptr<const std::string> file_;
    int line_ = 0;
};

struct PaletteColour {
    std::string name;
    CssColour colour; // ok, with its alpha
    ColourPlace where;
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

// A palette's skipped entries, in order, each made whole only as it is read:
// their names and reasons viewed in the file's text where they are written
// there, else one after another in one text of their own, their files and
// kinds each held once, some 30 to 50 bytes an entry where four strings take 200.
class PaletteSkips {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PaletteSkip;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PaletteSkip;

        const_iterator() = default;
        const_iterator(const PaletteSkips *skips, std::size_t at) : skips_(skips), at_(at) {}
        PaletteSkip operator*() const { return (*skips_)[at_]; }
        const_iterator &operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const const_iterator &other) const { return at_ == other.at_; }
        bool operator!=(const const_iterator &other) const { return at_ != other.at_; }

    private:
        const PaletteSkips *skips_ = nullptr;
        std::size_t at_ = 0;
    };

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, records_.size()}; }
    PaletteSkip operator[](std::size_t i) const;
    // Room for count skips in all, and text more bytes of their names and reasons.
    void reserve(std::size_t count, std::size_t text = 0)
    {
        records_.reserve(count);
        text_.reserve(text_.size() + text);
    }
    void push_back(const PaletteSkip &skip);
    // A skip at line of file (0 for the file alone); where notAColour, its
    // reason is "not a colour: " and that.
    void Add(std::string_view name, std::string_view file, int line, std::string_view reason,
             bool notAColour, std::string_view kind);
    // The skips of others before these.
    void Prepend(const std::vector<PaletteSkip> &skips);
    // The file's text, which the skips then view where their names and
    // reasons are written in it, rather than copy them; it is held while
    // they are, where they view at least half of it, else they copy what
    // they view once they are all made (Settle).
    void View(std::shared_ptr<const std::string> source) { source_ = std::move(source); }
    const std::shared_ptr<const std::string> &Source() const { return source_; }
    void Settle();

    // A skip's parts, without making it whole.
    std::string_view NameAt(std::size_t i) const;
    std::string_view KindAt(std::size_t i) const { return kinds_[records_[i].kind]; }
    std::string WhereAt(std::size_t i) const;
    std::string ReasonAt(std::size_t i) const;

private:
    // 28 bytes: the text of a palette's skips is held to 4 GiB.
    struct Record {
        std::uint32_t at = 0; // where its name begins, in text_ or the source
        std::uint32_t nameSize = 0;
        std::uint32_t reasonAt = 0;
        std::uint32_t reasonSize : 30;
        std::uint32_t notAColour : 1;
        std::uint32_t viewed : 1; // its name and reason are in the source
        std::uint32_t file = 0;   // in files_
        std::int32_t line = 0;    // from 1; 0 for the file alone
        std::uint32_t kind = 0;   // in kinds_, 0 for none
    };
    std::string_view TextOf(const Record &record) const
    {
        return record.viewed ? std::string_view(*source_) : std::string_view(text_);
    }
    static std::uint32_t Held(std::vector<std::string> &held, std::string_view text);

    std::string text_;
    std::vector<std::string> files_;
    std::vector<std::string> kinds_{""};
    std::vector<Record> records_;
    std::shared_ptr<const std::string> source_;
    std::size_t viewed_ = 0; // the bytes viewed in source_
};

struct Palette {
    std::string mode;                   // the stylesheet's mode this is; "" for its base
    std::vector<PaletteColour> colours; // in the file's order
    PaletteSkips skipped;
    std::string error; // set when the file is no palette at all: "file:line: why"
    // A stylesheet's modes besides its base: each block, such as ".dark" or
    // "@media (prefers-color-scheme: dark)", that sets again what the base
    // sets, whole, with the base's values beneath its own.
    std::vector<Palette> modes;

    // By name; for a stylesheet's "--text" or "$text", "text" finds it too.
    const PaletteColour *Find(const std::string &name) const;
    std::optional<PaletteSkip> Skipped(const std::string &name) const;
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
// The same, the skips viewing the text where they are written in it.
Palette ReadPalette(std::shared_ptr<const std::string> text, const std::string &file,
                    GamutMapping mapping, const PaletteLoader &load);
