#pragma once

// The colour spaces of CSS Color 4, and CSS Color 4's gamut mapping into sRGB.
// Every conversion goes through CIE XYZ with the D65 white, with the matrices
// and transfer functions of the CSS Color 4 sample code (as colorjs.io, its
// reference implementation, holds them). Full precision, no rounding. Plain
// C++, no Qt.

#include <array>
#include <optional>
#include <string_view>

enum class Space {
    Srgb,
    SrgbLinear,
    DisplayP3,
    A98Rgb,
    ProphotoRgb,
    Rec2020,
    XyzD50,
    XyzD65,
    Lab, // CIE Lab, D50: L 0..100
    Lch,
    Oklab, // L 0..1
    Oklch,
    Hsl, // hue in degrees, saturation and lightness 0..1
    Hwb, // hue in degrees, whiteness and blackness 0..1
};

using Coords = std::array<double, 3>;

// A space of color() by its CSS name: srgb, srgb-linear, display-p3, a98-rgb,
// prophoto-rgb, rec2020, xyz, xyz-d50, xyz-d65.
std::optional<Space> PredefinedSpace(std::string_view name);

Coords ToXyzD65(Space space, const Coords &coords);
Coords FromXyzD65(Space space, const Coords &xyz);
Coords Convert(Space from, Space to, const Coords &coords);

// How a colour outside sRGB is brought into it: CSS Color 4's gamut mapping
// (chroma reduced in OKLCH until the clipped colour lies within a just
// noticeable difference, 0.02 in OKLab), or each channel clipped, as
// browsers draw such colours today.
enum class GamutMapping { Css, Clip };

struct SrgbColour {
    Coords rgb;          // each 0..1
    bool mapped = false; // the colour lay outside sRGB
};
SrgbColour InSrgb(Space space, const Coords &coords, GamutMapping mapping = GamutMapping::Css);
