#pragma once

// A palette's contrast grid: every ordered pair of its colours, fore by back,
// as drawn, and the grid written out as a text table, Markdown, CSV, JSON or
// a self-contained HTML page. Shared by the command-line tool and the window's
// palette grid. Plain C++, no Qt.

#include "Composite.h"
#include "Palette.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PaletteGrid {
public:
    // A translucent back colour is drawn over page where one is given (its
    // name what the JSON calls it); else over white and over black, the lower
    // ratio holding.
    explicit PaletteGrid(std::vector<PaletteColour> colours, std::optional<Rgb> page = std::nullopt,
                         Precision precision = Precision::Full, std::string pageName = {});

    std::size_t Size() const { return colours_.size(); }
    // "white", "black" or the page's name: what a translucent back lay on.
    std::string PageOf(std::size_t fore, std::size_t back) const;
    const PaletteColour &Colour(std::size_t i) const { return colours_[i]; }

    // The ratio of fore on back; the pair as drawn, where alpha matters.
    double Ratio(std::size_t fore, std::size_t back) const;
    PairContrast Drawn(std::size_t fore, std::size_t back) const;
    // "17.40 AAA": the ratio, two decimals never rounded up, and the best
    // level; "-" where a colour meets itself.
    std::string Cell(std::size_t fore, std::size_t back) const;

private:
    std::vector<PaletteColour> colours_;
    std::optional<Rgb> page_;
    Precision precision_;
    std::string pageName_;
    std::vector<double> luminance_;
    bool opaque_ = true;
};

// Text is written into out, and given to flush whenever it grows large, so
// that a grid of a million pairs never sits in memory whole; with no flush,
// out holds it all.
using Flush = std::function<void(std::string &out)>;

// Columns aligned with spaces; or a Markdown table.
void WriteGridTable(const PaletteGrid &grid, bool markdown, std::string &out);
// Only the pairs whose ratio is below a level, one a line: fore, back, ratio
// and best level, in columns or as a Markdown table. The pairs left out.
std::size_t WriteFailingTable(const PaletteGrid &grid, bool markdown, double below,
                              std::string &out);
// The ordered pairs of a grid whose ratio is below a level.
std::size_t FailingPairs(const PaletteGrid &grid, double below);
// "fore,back,ratio,level", a line a pair, quoted where CSV needs it; with a
// mode, the mode first on each line, and the header only where asked. Where
// below is given, only the pairs whose ratio is below it.
void WriteGridCsv(const PaletteGrid &grid, std::string &out, const Flush &flush,
                  const std::optional<std::string> &mode = std::nullopt, bool header = true,
                  double below = 0);
// A page that shows each cell in its own colours, with nothing to fetch.
void WriteGridHtml(const PaletteGrid &grid, const std::string &title, std::string &out);
// Every pair as JSON: the mode where given, the colours, then a pair an
// object, streamed. Where below is given, only the pairs whose ratio is below
// it, and "left out" counts the others.
void WriteGridJson(const PaletteGrid &grid, std::string &out, const Flush &flush,
                   const std::optional<std::string> &mode = std::nullopt, double below = 0);
// The same object without the line's end, for a document that holds several.
void WriteGridJsonObject(const PaletteGrid &grid, std::string &out, const Flush &flush,
                         const std::optional<std::string> &mode = std::nullopt, double below = 0);
// A name as a Markdown table cell or heading writes it.
std::string MarkdownCell(const std::string &cell);
// Text as HTML and XML write it, in content or a quoted attribute: well-formed
// UTF-8, and what XML cannot hold at all as U+FFFD.
std::string MarkupText(const std::string &text);

// The forms a grid is written in, for the command-line tool and the window.
enum class GridFormat { Table, Markdown, Csv, Json, Html };

struct GridFormatInfo {
    GridFormat format;
    const char *name;   // on the command line: "csv"
    const char *title;  // in a menu: "CSV"
    const char *suffix; // of a file: "csv"
};
const GridFormatInfo &InfoOf(GridFormat format);
// By its command-line name.
std::optional<GridFormat> GridFormatNamed(std::string_view name);

// The grid in that form; title names the palette where the form shows one.
void WriteGrid(const PaletteGrid &grid, GridFormat format, const std::string &title,
               std::string &out, const Flush &flush);
