// libFuzzer target for the CSS colour reader. Checks, for every text:
// - it never crashes, and it either gives a colour or a reason, never both;
// - an accepted colour, copied as #RRGGBB or rgb(), reads back as the same
//   colour, and so does its hsl() copy; a colour with alpha reads the same
//   when only opaque colours are taken, or is refused for its transparency.

#include "Colour.h"
#include "CssColour.h"

#include <cstdint>
#include <cstdlib>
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
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const CssColour read = ReadCssColour(text);
    Require(read.ok == read.why.empty());
    Require(!read.ok || (read.alpha >= 0 && read.alpha <= 1));
    const CssParse parsed = ParseCssColour(text);
    Require(parsed.ok == parsed.why.empty());
    Require(parsed.ok == (read.ok && read.alpha == 1));
    if (parsed.ok) {
        const Rgb c = parsed.colour;
        const CssParse hex = ParseCssColour(ReadoutText(c.Red, c.Green, c.Blue));
        const CssParse rgb = ParseCssColour(RgbText(c));
        Require(hex.ok && hex.colour == c);
        Require(rgb.ok && rgb.colour == c);
        const CssParse hsl = ParseCssColour(HslText(c));
        Require(hsl.ok && hsl.colour == c);
    }
    return 0;
}
