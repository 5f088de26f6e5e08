#pragma once

// Colours with transparency, as browsers draw them: source-over in sRGB, and
// the contrast of a pair where either side lets what is under it show through.
// Plain C++, no Qt.

#include "CssColour.h"
#include "Oklab.h"

#include <optional>
#include <string>

// top drawn over under: each channel a·top + (1 − a)·under, rounded to the
// nearest of 0..255 with halves up, as the CSS reader rounds its channels.
// rgb(0 0 0 / 50%) over white is 127.5, so #808080.
Rgb Over(const CssColour &top, const Rgb &under);

// The levels a pair can reach, and what each needs.
struct Levels {
    bool aaNormal = false;  // 4.5:1
    bool aaLarge = false;   // 3:1
    bool aaaNormal = false; // 7:1
    bool aaaLarge = false;  // 4.5:1
    bool nonText = false;   // 3:1
};
Levels LevelsOf(double ratio);

// How a pair is measured: from its colours at full precision, as WCAG's
// formula takes them, or from the 8-bit colours a screen of 8 bits a channel
// shows.
enum class Precision { Full, EightBit };

// An opaque colour's relative luminance, measured as precision says.
double LuminanceOf(const CssColour &colour, Precision precision = Precision::Full);

// The contrast of a pair as drawn. A fore colour with alpha is drawn over the
// back colour. A back colour with alpha is drawn over page when given; else
// over white and over black, and the lower ratio holds.
struct PairContrast {
    Rgb fore;                // opaque, as drawn, rounded to 8 bits
    Rgb back;                // opaque, as drawn, rounded to 8 bits
    double ratio = 1;        // unrounded
    std::optional<Rgb> page; // the page that gave the lower ratio, where none was given
};
PairContrast ContrastOfPair(const CssColour &fore, const CssColour &back,
                            const std::optional<Rgb> &page = std::nullopt,
                            Precision precision = Precision::Full);
// "white" or "black": the page that gave a pair its ratio where none was given.
std::string PageName(const PairContrast &pair);

// The colour nearest to one side's (the fore colour's, or the back
// colour's), along its OKLCH lightness, with which the pair as drawn reaches
// target by ContrastOfPair's own measure: on page when given, else on white
// and on black alike. Its alpha is kept.
Readable ReadablePair(const CssColour &fore, const CssColour &back, bool moveFore, double target,
                      const std::optional<Rgb> &page = std::nullopt,
                      Precision precision = Precision::Full);

// A level as written on a command line or in a rules file: AA, AAA,
// AA-large, AAA-large, non-text (any case), or a ratio from 1 to 21 such as
// 4.5 or 4.5:1. The ratio it needs, or none for anything else.
std::optional<double> RatioNeeded(const std::string &level);

// The best level a ratio reaches: "AAA", "AA", "AA-large" (3:1) or "fail".
const char *BestLevel(double ratio);
