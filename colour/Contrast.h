#pragma once

// How readable the pair is: WCAG 2.2 relative luminance and contrast ratio.

#include "Colour.h"

#include <string>

// sRGB's transfer function of channel / 255: its linear light, 0 to 1.
double LinearChannel(Component channel);

// 0 for black to 1 for white.
double RelativeLuminance(const Rgb &colour);
// The same for sRGB channels of 0..1 at full precision, by WCAG's formula.
double RelativeLuminance(double red, double green, double blue);

// 1 to 21, the same whichever colour is given first.
double ContrastRatio(const Rgb &a, const Rgb &b);

// Whether white has at least black's WCAG 2 ratio against a colour of this
// luminance: contrast-color()'s choice, a tie going to white as browsers
// give it.
bool WhiteContrastsMore(double luminance);

enum class Verdict { Fails, LargeTextOnly, NormalAndLargeText };

// Thresholds are compared with the unrounded ratio: 4.497 fails AA.
Verdict AaVerdict(double ratio);
Verdict AaaVerdict(double ratio);

// The ratio with two decimals, truncated, never rounded up: "4.49:1".
std::string RatioText(double ratio);

// One line for the sample's tooltip (UTF-8), such as
// "Contrast 4.52:1 · AA: normal and large text · AAA: large text only · The sample
// (large text) meets AA".
std::string ContrastSummary(const Rgb &fore, const Rgb &back);
