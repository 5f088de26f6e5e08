#pragma once

// Colours as stylesheets write them: reading a CSS colour that a user pasted,
// and writing a colour, the pair and its contrast in the forms people copy.
// Plain C++, no Qt.

#include "Colour.h"

#include <string>
#include <string_view>

// A CSS colour: #rgb, #rrggbb, six bare hex digits, rgb()/rgba() and
// hsl()/hsla() in comma or space syntax, numbers or percentages, or a CSS
// colour name; spaces around it and case are ignored. A colour with
// transparency, or text that is no colour, is refused with the reason.
struct CssParse {
    bool ok = false;
    Rgb colour;
    std::string why; // when refused
};
CssParse ParseCssColour(std::string_view text);

std::string RgbText(const Rgb &colour); // "rgb(255, 128, 10)"
std::string HslText(const Rgb &colour); // "hsl(30, 100%, 52%)", whole numbers
// "color: #000000; background-color: #FFFFFF;"
std::string PairCss(const Rgb &fore, const Rgb &back);
// Both colours, the ratio and its verdicts for normal and large text at AA and
// AAA and for non-text at 3:1, one per line.
std::string ContrastReport(const Rgb &fore, const Rgb &back);
