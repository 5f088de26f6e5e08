// Palette grids as CSV and as Markdown, for spreadsheets and documents.

#include "Output.h"

void WriteGridsCsv(const std::vector<ModeGrid> &grids, std::string &out, const Flush &flush)
{
    // One table: with modes, the mode first on each line, the header once.
    for (std::size_t i = 0; i < grids.size(); ++i) {
        WriteGridCsv(grids[i].grid, out, flush, grids[i].mode, i == 0);
        flush(out);
    }
}

void WriteGridsMarkdown(const std::vector<ModeGrid> &grids, std::string &out, const Flush &flush)
{
    for (std::size_t i = 0; i < grids.size(); ++i) {
        if (grids[i].mode) {
            out += std::string(i ? "\n" : "") + "## Mode: " + MarkdownCell(*grids[i].mode) + "\n\n";
        }
        WriteGridTable(grids[i].grid, true, out);
        flush(out);
    }
}
