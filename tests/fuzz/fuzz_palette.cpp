// libFuzzer target for the palette readers. The first byte picks the file's
// name (so each format is reached by its extension, and by content), the
// rest is the file. Checks, for every file:
// - it never crashes or hangs, and gives an error or a palette, never both;
// - every colour is a colour, with its alpha within 0..1;
// - every skip has a place and a reason, and no name is both kept and skipped.

#include "Palette.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    static const char *const files[] = {"p.css", "p.scss", "p.json", "p.gpl", "p.txt", "p"};
    const std::string file = files[data[0] % 6];
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    const Palette palette = ReadPalette(text, file);
    if (!palette.error.empty()) {
        Require(palette.colours.empty() && palette.skipped.empty());
        Require(palette.error.rfind(file + ":", 0) == 0);
        return 0;
    }
    std::set<std::string> kept;
    for (const PaletteColour &colour : palette.colours) {
        Require(colour.colour.ok && colour.colour.alpha >= 0 && colour.colour.alpha <= 1);
        Require(colour.where.Text().rfind(file, 0) == 0);
        kept.insert(colour.name);
    }
    for (const PaletteSkip &skip : palette.skipped) {
        Require(!skip.reason.empty() && skip.where.rfind(file, 0) == 0);
        Require(kept.count(skip.name) == 0 || skip.reason.rfind("named again", 0) == 0);
    }
    return 0;
}
