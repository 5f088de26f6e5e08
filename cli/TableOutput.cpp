// Palette grids as CSV and as Markdown, for spreadsheets and documents.

#include "Output.h"

#include <cstdio>

void WriteGridsCsv(const std::vector<ModeGrid> &grids, const PairsShown &shown, std::string &out,
                   const Flush &flush)
{
    // One table: with modes, the mode first on each line, the header once.
    std::size_t left = 0;
    for (std::size_t i = 0; i < grids.size(); ++i) {
        WriteGridCsv(grids[i].grid, out, flush, grids[i].mode, i == 0, shown.below);
        flush(out);
        if (shown.below > 0) {
            const std::size_t n = grids[i].grid.Size();
            left += n * (n ? n - 1 : 0) - FailingPairs(grids[i].grid, shown.below);
        }
    }
    // A CSV table has no room for a note: it goes where notes go.
    if (shown.below > 0) {
        std::fprintf(stderr, "%s\n", LeftOutText(left, shown).c_str());
    }
}

void WriteGridsMarkdown(const std::vector<ModeGrid> &grids, const PairsShown &shown,
                        std::string &out, const Flush &flush)
{
    for (std::size_t i = 0; i < grids.size(); ++i) {
        if (grids[i].mode) {
            out += std::string(i ? "\n" : "") + "## Mode: " + MarkdownCell(*grids[i].mode) + "\n\n";
        }
        if (shown.below > 0) {
            const std::size_t left = WriteFailingTable(grids[i].grid, true, shown.below, out);
            out +=
                (out.empty() || out.back() != '\n' ? "" : "\n") + LeftOutText(left, shown) + ".\n";
        } else {
            WriteGridTable(grids[i].grid, true, out);
        }
        flush(out);
    }
}
