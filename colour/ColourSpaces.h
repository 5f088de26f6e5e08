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

// What a component stands for, so that one left out stays left out where
// another space has its like (CSS Color 4's analogous components).
enum class Role { Red, Green, Blue, Lightness, Colourfulness, Hue, OpponentA, OpponentB, Other };

struct Channel {
    std::string_view name; // its keyword in a relative colour: r, l, h …
    Role role;
    double percent; // what 100% is, as a number in CSS (a lightness's most); 0 for a hue
    double scale;   // what 1 is as a number in CSS: hsl and hwb count to 100
};

// Everything the program knows of a space, in one record, as colorjs.io keeps
// a space.
struct SpaceFacts {
    Space space;
    std::string_view name;      // in CSS: color(), color-mix(), the function of its own
    bool predefined;            // color() takes it
    std::string_view tokenName; // the design-token format's colorSpace
    std::array<Channel, 3> channels;
    int hue;                           // which channel is its hue; -1 for none
    double powerless;                  // the chroma at or below which its hue is powerless
    Coords (*toXyz)(const Coords &);   // to CIE XYZ, D65
    Coords (*fromXyz)(const Coords &); // from it, a powerless hue left as it comes
};

// Every space, in the order of Space.
const SpaceFacts &FactsOf(Space space);

// A space of color() by its CSS name: srgb, srgb-linear, display-p3, a98-rgb,
// prophoto-rgb, rec2020, xyz, xyz-d50, xyz-d65.
std::optional<Space> PredefinedSpace(std::string_view name);
// Any space by its CSS name, as color-mix() names them.
std::optional<Space> SpaceNamed(std::string_view name);
// A space by the design-token format's name for it.
std::optional<Space> TokenSpace(std::string_view name);

// Whether a colour's hue is powerless: too little colour for the hue to show
// (hwb's colour is what whiteness and blackness leave). Never in a space
// without a hue.
bool HuePowerless(Space space, const Coords &coords);

// sRGB's transfer function, one channel of 0..1 each way; below 0 mirrored.
double SrgbToLinear(double encoded);
double SrgbFromLinear(double linear);

// Through XYZ; a hue powerless in the space it comes to is 0.
Coords ToXyzD65(Space space, const Coords &coords);
Coords FromXyzD65(Space space, const Coords &xyz);
Coords Convert(Space from, Space to, const Coords &coords);

// A colour's sRGB coordinates, outside 0..1 where it lies outside sRGB. sRGB's
// own cylinders, hsl and hwb, go straight to it: through XYZ and back, 0.7
// would come out a hair below and round down.
Coords SrgbOf(Space space, const Coords &coords);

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
