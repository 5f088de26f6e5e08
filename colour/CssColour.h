#pragma once

// Colours as stylesheets write them: reading a CSS colour that a user pasted,
// and writing a colour, the pair and its contrast in the forms people copy.
// Plain C++, no Qt.

#include "Colour.h"
#include "ColourSpaces.h"

#include <optional>
#include <string>
#include <string_view>

// Which of light-dark()'s two colours a colour takes.
enum class Scheme { Light, Dark };

// A CSS colour as CSS Color 4 and 5 read it: #rgb, #rgba, #rrggbb, #rrggbbaa,
// rgb()/rgba() and hsl()/hsla() in the comma or the space syntax (with
// "/ alpha" and none), hwb(), lab(), lch(), oklab(), oklch() and color() in
// any of its predefined spaces, a colour name or transparent; color-mix(),
// relative colours ("oklch(from #3366cc calc(l - 0.1) c h)"), calc() and
// light-dark(); also six bare hex digits, as the type-in buttons take them.
// Spaces around it and case are ignored. A colour outside sRGB is brought into
// it as mapping says. Channels are rounded to the nearest of 0..255, halves up.
struct CssColour {
    bool ok = false;
    Rgb colour;
    double alpha = 1;    // 0..1
    Coords srgb{};       // the colour at full precision, each channel 0..1
    bool mapped = false; // it lay outside sRGB and was brought into it
    std::string why;     // when refused
};
CssColour ReadCssColour(std::string_view text, GamutMapping mapping = GamutMapping::Css,
                        Scheme scheme = Scheme::Light);

// A colour as ReadCssColour reads it, in the space it is written in, at full
// precision and not yet brought into sRGB, so that it can be changed there;
// a component left out (none) is NaN.
struct SpacedColour {
    Space space = Space::Srgb;
    Coords coords{};
    double alpha = 1; // 0..1
};
std::optional<SpacedColour> ReadSpacedColour(std::string_view text, Scheme scheme = Scheme::Light);

// A colour given by its space's own coordinates (hsl and hwb: 0..1 for the
// percentages), brought into sRGB as mapping says.
CssColour ColourIn(Space space, const Coords &coords, double alpha,
                   GamutMapping mapping = GamutMapping::Css);

// An 8-bit colour, with an alpha of 0..1.
CssColour ColourOf(const Rgb &rgb, double alpha = 1);

// The colour with another RGB, its alpha kept; the same where there is none.
CssColour WithRgb(CssColour colour, const std::optional<Rgb> &rgb);

// The same, for a place that takes only opaque colours: a colour with
// transparency is refused with its own reason.
struct CssParse {
    bool ok = false;
    Rgb colour;
    bool mapped = false; // it lay outside sRGB and was brought into it
    std::string why;     // when refused
};
CssParse ParseCssColour(std::string_view text);

// "#RRGGBB", or "#RRGGBBAA" for a colour that lets what is under it show through.
std::string HexText(const CssColour &colour);
// A translucent colour (an alpha that is not 255 of 255) is written in the
// space syntax with "/ alpha", the fewest decimals that keep its 8-bit alpha:
// "rgb(255 128 10 / 0.5)".
std::string RgbText(const Rgb &colour, double alpha = 1); // "rgb(255, 128, 10)"
// "hsl(29, 100%, 52%)": whole numbers where they read back as the same colour,
// else the fewest decimals that do.
std::string HslText(const Rgb &colour, double alpha = 1);
// "oklch(62.8% 0.2577 29.23)": the fewest decimals that read back as this
// very colour, inside sRGB.
std::string OklchText(const Rgb &colour, double alpha = 1);
// The syntax a colour text is written in, from its first character: what
// a colour written again in the same syntax keeps.
struct CssSyntax {
    enum Form { Hex, Rgb, Hsl, Oklch, Other };
    Form form = Other;     // rgba() is rgb(), hsla() hsl()
    bool commas = false;   // rgb(1, 2, 3) rather than rgb(1 2 3)
    bool upper = false;    // hex digits in capitals: #AAA
    bool shortHex = false; // #rgb or #rgba
};
CssSyntax SyntaxOf(std::string_view text);
// colour written as original writes its colour, for an edit that keeps a
// file's own syntax: hex in its case and length (#rgb where the colour has
// one), rgb() and hsl() with commas or spaces as it has them, oklch(); any
// other form as hex. Its alpha as the colour has it.
std::string WrittenLike(std::string_view original, const CssColour &colour);
// "color: #000000; background-color: #FFFFFF;"
std::string PairCss(const Rgb &fore, const Rgb &back);
// Both colours, the ratio and its verdicts for normal and large text at AA and
// AAA and for non-text at 3:1, one per line.
std::string ContrastReport(const Rgb &fore, const Rgb &back);
