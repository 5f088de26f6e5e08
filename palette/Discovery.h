#pragma once

// The pairs a stylesheet's rules put together, in each of its modes, as a
// browser's cascade gives them to an element: its `color` on its background
// (background-color, or the colour layer of background), its border and its
// outline on what it sits on. Plain C++, no Qt.
//
// An element is what a rule's selector describes (".card .title"), with the
// classes of each rule that sets the custom properties its colours use
// (".btn.btn-primary"), in each state a rule gives it (:hover, :focus,
// :focus-visible, :active, :disabled). What it does not set it inherits from
// its ancestor's rule, then from the page: :root, html and body in that mode,
// else white. A mode is a theme (.dark, [data-bs-theme=dark],
// @media (prefers-color-scheme: dark)) that sets again the custom properties
// the root sets, or a colour scheme's query whose rules paint; light-dark()
// with no dark theme gives a mode "dark".
//
// The cascade is a browser's: !important, then cascade layers, then
// specificity (:where() adds none, :is() its argument's), then order. CSS
// nesting and Sass's (& and its suffixes) are flattened, selector lists and
// :is()/:where() read one selector at a time; @media rules apply, save print,
// forced colours and contrast queries. A sheet that multiplies its selectors
// or variants without bound is cut short: 256 alternatives a selector, 256
// variants a rule, 50,000 elements.

#include "Composite.h"
#include "CssColour.h"
#include "Palette.h"
#include "SheetRules.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A pair as the outputs write it, its tables' entries put in: Discovery::Pair.
struct DiscoveredPair {
    enum Kind : std::uint8_t { Text, Border, Outline };
    std::string selector; // the element: ".btn.btn-primary:hover", ".card .title"
    std::string state;    // ":hover", or "" for none
    std::string mode;     // as the palette names its modes; "" for the base
    Kind kind = Text;
    CssColour fore; // as the sheet gives it, alpha kept
    CssColour
        back; // as the sheet gives it, alpha kept; for a border or an outline, what it sits on
    Rgb page; // what a translucent back lies on
    double ratio = 1; // ContrastOfPair(fore, back, page), as check measures it
    bool large = false;
    double level = 4.5; // 4.5 for text, 3 for large text, a border and an outline
    // The declaration that set the fore colour; the background's where the
    // fore colour is the page's.
    std::string file;
    int line = 0;
    int column = 0;
    // The same declaration's bytes in the text, from its property to its
    // value's end; and the bytes where the fore colour is written: that
    // value, or the custom property's it takes through var() alone. 0, 0
    // where the sheet writes none (the page's black text).
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t foreStart = 0;
    std::size_t foreEnd = 0;
    // The bytes of the element's own background declaration; 0, 0 where the
    // back is what it sits on.
    std::size_t backStart = 0;
    std::size_t backEnd = 0;
};

// What the sheet alone cannot tell: a colour left to the markup, a
// currentColor border, a background image, a custom property no rule sets.
struct Unknowable {
    std::string selector;
    std::string mode;
    std::string why;
    std::string file;
    int line = 0;
    int column = 0;
};

// The pairs as discovery keeps them: a sheet of 10,000 lines makes tens of
// thousands, and each refers by number to what they share (the element's
// selector, shared by its states; its mode; its colours; its declarations)
// in the Discovery's tables.
struct FoundPair {
    static constexpr std::uint32_t none = 0xFFFFFFFF; // no declaration
    std::uint32_t selector = 0;                       // Discovery::Selector, without the state
    std::uint32_t mode = 0;                           // Discovery::modes
    std::uint32_t fore = 0;                           // as Discovery::ColourAt reads it
    std::uint32_t back = 0;
    // Discovery::places: the declaration that set the fore colour (the
    // background's where the fore colour is the page's); where the fore
    // colour is written; the element's own background.
    std::uint32_t at = none;
    std::uint32_t written = none;
    std::uint32_t backAt = none;
    Rgb page; // what a translucent back lies on
    // In one byte with the rest: 32 bytes a pair.
    std::uint8_t state : 3; // 0 for none, else PairDiscovery::states[state - 1]
    std::uint8_t kind : 2;  // a DiscoveredPair::Kind
    bool large : 1;

    FoundPair() : state(0), kind(DiscoveredPair::Text), large(false) {}
};

// An Unknowable as discovery keeps it, as a FoundPair is kept.
struct FoundUnknowable {
    std::uint32_t selector = 0;
    std::uint32_t mode = 0;
    std::uint32_t why = 0; // Discovery::reasons
    std::uint32_t at = FoundPair::none;
    std::uint8_t state = 0;
};

struct Discovery {
    // A pair's colour: an opaque 8-bit one, as most are, its RGB as
    // 0xRRGGBB; any other fullColour and its place in colours.
    static constexpr std::uint32_t fullColour = 0x80000000;
    // A colour as a pair holds it: one that was read, so never refused.
    struct Colour {
        Coords srgb{};
        double alpha = 1;
        Rgb colour;
        bool mapped = false;
    };
    // A declaration as a pair points at it.
    struct Place {
        std::uint32_t start = 0;      // its property
        std::uint32_t valueStart = 0; // its value as written
        std::uint32_t valueEnd = 0;
        std::uint32_t file = 0; // files
    };

    // What the pairs and the unknowable refer to by number, each once.
    std::string file;
    std::vector<std::string> modes; // "" first, then each mode in the file's order
    // The elements' selectors, without their states, one after another.
    std::string selectors;
    std::vector<std::uint32_t> selectorEnds;
    std::deque<Colour> colours;
    std::deque<Place> places;
    std::deque<std::string> reasons;
    // A pair at a time, no pair ever moved: a vector grown so would hold
    // twice as many at its peak.
    std::deque<FoundPair> pairs;
    std::vector<FoundUnknowable> unknown;
    // The sheet, then each file it imports, and each one's lines', to tell a
    // place's line by.
    std::vector<std::string> files;
    std::vector<std::vector<std::uint32_t>> lineStarts;
    // Each import not followed, and why: "main.css:3", "tok.css", "cannot be read: …".
    std::vector<PairDiscovery::SkippedImport> skipped;

    DiscoveredPair Pair(const FoundPair &pair) const;
    Unknowable Unknown(const FoundUnknowable &unknown) const;
    CssColour ColourAt(std::uint32_t colour) const;
    // A colour as a pair holds it, with kept its table's entry where it is no
    // opaque 8-bit one.
    static CssColour Unpacked(std::uint32_t colour, const Colour *kept);
    std::string_view Selector(std::uint32_t selector) const;
    // A place's line and column, each from 1.
    std::pair<int, int> LineAndColumn(std::uint32_t place) const;
};

// text is a stylesheet (CSS, or SCSS written as CSS is: nesting, & and //
// comments); file names it in every pair. What it imports is read through
// load, and names its own pairs. A Sass variable in a value takes its colour
// from the palette read through load, as ReadPalette reads it.
Discovery DiscoverPairs(std::string_view text, const std::string &file,
                        GamutMapping mapping = GamutMapping::Css, const PaletteLoader &load = {});
