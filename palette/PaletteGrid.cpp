#include "PaletteGrid.h"

#include "Contrast.h"
#include "Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace {

// A field as CSV quotes it; one a spreadsheet would take for a formula
// (=, +, - or @ first) is kept as text by a quote mark before it.
std::string CsvField(const std::string &name)
{
    const bool formula =
        !name.empty() && std::string_view("=+-@").find(name.front()) != std::string_view::npos;
    const std::string field = formula ? "'" + name : name;
    if (!formula && field.find_first_of(",\"\n\r") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

} // namespace

std::string MarkdownCell(const std::string &cell)
{
    std::string escaped;
    for (const char c : Printable(cell)) {
        if (c == '|') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

std::string MarkupText(const std::string &text)
{
    std::string escaped;
    const std::string valid = ValidUtf8(text);
    for (std::size_t at = 0; at < valid.size(); ++at) {
        const char c = valid[at];
        // What XML 1.0 cannot hold at all: C0 controls but tab, line feed
        // and carriage return, and U+FFFE and U+FFFF.
        const auto byte = static_cast<unsigned char>(c);
        const std::string_view rest = std::string_view(valid).substr(at);
        const bool nonCharacter =
            rest.rfind("\xEF\xBF\xBE", 0) == 0 || rest.rfind("\xEF\xBF\xBF", 0) == 0;
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || nonCharacter) {
            escaped += "\uFFFD";
            at += nonCharacter ? 2 : 0;
            continue;
        }
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

namespace {

// "17.40": the ratio as the window shows it, without ":1".
std::string Ratio2(double ratio)
{
    const std::string text = RatioText(ratio);
    return text.substr(0, text.size() - 2);
}

} // namespace

PaletteGrid::PaletteGrid(std::vector<PaletteColour> colours, std::optional<Rgb> page,
                         Precision precision, std::string pageName)
    : colours_(std::move(colours)), page_(page), precision_(precision),
      pageName_(std::move(pageName))
{
    for (const PaletteColour &colour : colours_) {
        luminance_.push_back(LuminanceOf(colour.colour, precision));
        opaque_ = opaque_ && colour.colour.alpha >= 1;
    }
}

double PaletteGrid::Ratio(std::size_t fore, std::size_t back) const
{
    if (!opaque_) {
        return Drawn(fore, back).ratio;
    }
    const double high = std::max(luminance_[fore], luminance_[back]);
    const double low = std::min(luminance_[fore], luminance_[back]);
    return (high + 0.05) / (low + 0.05);
}

PairContrast PaletteGrid::Drawn(std::size_t fore, std::size_t back) const
{
    return ContrastOfPair(colours_[fore].colour, colours_[back].colour, page_, precision_);
}

std::string PaletteGrid::PageOf(std::size_t fore, std::size_t back) const
{
    if (page_) {
        return pageName_.empty() ? ReadoutText(*page_) : pageName_;
    }
    return PageName(Drawn(fore, back));
}

std::string PaletteGrid::Cell(std::size_t fore, std::size_t back) const
{
    if (fore == back) {
        return "-";
    }
    const double ratio = Ratio(fore, back);
    return Ratio2(ratio) + " " + BestLevel(ratio);
}

namespace {

// Rows in columns as wide as their widest cell, the first row a header: two
// spaces between columns in plain text, a Markdown table otherwise.
void WriteAligned(const std::vector<std::vector<std::string>> &rows, bool markdown,
                  std::string &out)
{
    std::vector<std::size_t> width(rows.empty() ? 0 : rows.front().size(), 0);
    for (const auto &row : rows) {
        for (std::size_t c = 0; c < width.size(); ++c) {
            width[c] = std::max(width[c], row[c].size());
        }
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string line = markdown ? "|" : "";
        for (std::size_t c = 0; c < width.size(); ++c) {
            std::string cell = rows[r][c];
            cell.resize(width[c], ' ');
            line += markdown ? " " + cell + " |" : (c ? "  " : "") + cell;
        }
        while (!markdown && !line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        out += line + "\n";
        if (markdown && r == 0) {
            out += "|";
            for (const std::size_t w : width) {
                out += " " + std::string(w, '-') + " |";
            }
            out += "\n";
        }
    }
}

} // namespace

void WriteGridTable(const PaletteGrid &grid, bool markdown, std::string &out)
{
    const std::size_t n = grid.Size();
    std::vector<std::vector<std::string>> cells(n + 1, std::vector<std::string>(n + 1));
    cells[0][0] = "fore \\ back";
    for (std::size_t f = 0; f < n; ++f) {
        const std::string &name = grid.Colour(f).name;
        cells[0][f + 1] = cells[f + 1][0] = markdown ? MarkdownCell(name) : Printable(name);
        for (std::size_t b = 0; b < n; ++b) {
            cells[f + 1][b + 1] = grid.Cell(f, b);
        }
    }
    WriteAligned(cells, markdown, out);
}

std::size_t FailingPairs(const PaletteGrid &grid, double below)
{
    std::size_t failing = 0;
    for (std::size_t f = 0; f < grid.Size(); ++f) {
        for (std::size_t b = 0; b < grid.Size(); ++b) {
            failing += f != b && grid.Ratio(f, b) < below ? 1 : 0;
        }
    }
    return failing;
}

std::size_t WriteFailingTable(const PaletteGrid &grid, bool markdown, double below,
                              std::string &out)
{
    const std::size_t n = grid.Size();
    const auto name = [&](std::size_t i) {
        return markdown ? MarkdownCell(grid.Colour(i).name) : Printable(grid.Colour(i).name);
    };
    std::vector<std::vector<std::string>> rows{{"fore", "back", "ratio"}};
    std::size_t left = 0;
    for (std::size_t f = 0; f < n; ++f) {
        for (std::size_t b = 0; b < n; ++b) {
            if (f == b) {
                continue;
            }
            if (grid.Ratio(f, b) >= below) {
                ++left;
                continue;
            }
            rows.push_back({name(f), name(b), grid.Cell(f, b)});
        }
    }
    if (rows.size() == 1) {
        return left; // a table of no pairs says nothing
    }
    WriteAligned(rows, markdown, out);
    return left;
}

void WriteGridCsv(const PaletteGrid &grid, std::string &out, const Flush &flush,
                  const std::optional<std::string> &mode, bool header, double below)
{
    if (header) {
        out += mode ? "mode,fore,back,ratio,level\n" : "fore,back,ratio,level\n";
    }
    const std::string first = mode ? CsvField(*mode) + "," : "";
    const std::size_t n = grid.Size();
    for (std::size_t f = 0; f < n; ++f) {
        for (std::size_t b = 0; b < n; ++b) {
            if (f == b) {
                continue;
            }
            const double ratio = grid.Ratio(f, b);
            if (below > 0 && ratio >= below) {
                continue;
            }
            out += first + CsvField(grid.Colour(f).name) + "," + CsvField(grid.Colour(b).name) +
                   "," + Ratio2(ratio) + "," + BestLevel(ratio) + "\n";
            if (flush && out.size() > (1U << 16)) {
                flush(out);
            }
        }
    }
}

void WriteGridHtml(const PaletteGrid &grid, const std::string &title, std::string &out)
{
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           MarkupText(title) +
           "</title>\n<style>\nbody { font-family: sans-serif; }\n"
           "table { border-collapse: collapse; }\n"
           "th, td { border: 1px solid #888888; padding: 0.4em 0.6em; text-align: center; }\n"
           "</style>\n</head>\n<body>\n<h1>" +
           MarkupText(title) +
           "</h1>\n<table>\n<caption>Contrast of each colour (rows) on each "
           "colour (columns)</caption>\n<tr><th scope=\"col\">fore \\ back</th>";
    const std::size_t n = grid.Size();
    for (std::size_t b = 0; b < n; ++b) {
        out += "<th scope=\"col\">" + MarkupText(grid.Colour(b).name) + "<br>" +
               ReadoutText(grid.Colour(b).colour.colour) + "</th>";
    }
    out += "</tr>\n";
    for (std::size_t f = 0; f < n; ++f) {
        out += "<tr><th scope=\"row\">" + MarkupText(grid.Colour(f).name) + "<br>" +
               ReadoutText(grid.Colour(f).colour.colour) + "</th>";
        for (std::size_t b = 0; b < n; ++b) {
            const PairContrast drawn = grid.Drawn(f, b);
            out += "<td style=\"color: " + ReadoutText(drawn.fore) +
                   "; background: " + ReadoutText(drawn.back) + "\">" +
                   MarkupText(grid.Cell(f, b)) + "</td>";
        }
        out += "</tr>\n";
    }
    out += "</table>\n</body>\n</html>\n";
}

namespace {

// Names from a file may be no UTF-8: each bad byte as U+FFFD, never a failed run.
template <typename Json> std::string Dumped(const Json &json)
{
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

void WriteGridJsonObject(const PaletteGrid &grid, std::string &out, const Flush &flush,
                         const std::optional<std::string> &mode, double below)
{
    // Streamed, a pair at a time: a million pairs would not fit a document in
    // memory. Names are escaped by the JSON library.
    using Json = nlohmann::ordered_json;
    const std::size_t n = grid.Size();
    Json list = Json::array();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n; ++i) {
        const PaletteColour &colour = grid.Colour(i);
        list.push_back(Json{{"name", colour.name}, {"hex", HexText(colour.colour)}});
        names.push_back(Dumped(Json(colour.name)));
    }
    out += "{";
    if (mode) {
        out += "\"mode\": " + Dumped(Json(*mode)) + ", ";
    }
    out += "\"colours\": " + Dumped(list) + ", \"pairs\": [";
    bool first = true;
    std::size_t left = 0;
    for (std::size_t f = 0; f < n; ++f) {
        for (std::size_t b = 0; b < n; ++b) {
            if (f == b) {
                continue;
            }
            const double ratio = grid.Ratio(f, b);
            if (below > 0 && ratio >= below) {
                ++left;
                continue;
            }
            out += first ? "\n" : ",\n";
            first = false;
            out += "{\"fore\": " + names[f] + ", \"back\": " + names[b] +
                   ", \"ratio\": " + ShortestNumber(ratio);
            // Where the back lets the page show through, which page.
            if (grid.Colour(b).colour.alpha < 1) {
                out += ", \"page\": " + Dumped(Json(grid.PageOf(f, b)));
            }
            out += "}";
            if (flush && out.size() > (1U << 16)) {
                flush(out);
            }
        }
    }
    out += below > 0 ? "\n], \"left out\": " + std::to_string(left) + "}" : std::string("\n]}");
}

void WriteGridJson(const PaletteGrid &grid, std::string &out, const Flush &flush,
                   const std::optional<std::string> &mode, double below)
{
    WriteGridJsonObject(grid, out, flush, mode, below);
    out += '\n';
}

namespace {

const std::array<GridFormatInfo, 5> formats{{
    {GridFormat::Table, "table", "Table", "txt"},
    {GridFormat::Markdown, "markdown", "Markdown", "md"},
    {GridFormat::Csv, "csv", "CSV", "csv"},
    {GridFormat::Json, "json", "JSON", "json"},
    {GridFormat::Html, "html", "HTML", "html"},
}};

} // namespace

const GridFormatInfo &InfoOf(GridFormat format)
{
    return formats[static_cast<std::size_t>(format)];
}

std::optional<GridFormat> GridFormatNamed(std::string_view name)
{
    for (const GridFormatInfo &info : formats) {
        if (name == info.name) {
            return info.format;
        }
    }
    return std::nullopt;
}

void WriteGrid(const PaletteGrid &grid, GridFormat format, const std::string &title,
               std::string &out, const Flush &flush)
{
    switch (format) {
    case GridFormat::Table:
    case GridFormat::Markdown:
        WriteGridTable(grid, format == GridFormat::Markdown, out);
        break;
    case GridFormat::Csv:
        WriteGridCsv(grid, out, flush);
        break;
    case GridFormat::Json:
        WriteGridJson(grid, out, flush);
        break;
    case GridFormat::Html:
        WriteGridHtml(grid, title, out);
        break;
    }
}
