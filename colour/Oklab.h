#pragma once

// Perceptual colour maths on sRGB colours: Björn Ottosson's OKLab and its
// polar form OKLCH, the nearest readable colour along a lightness line, and how
// people with a colour-vision deficiency see a colour. The conversions and the
// gamut mapping are the colour-space model's (ColourSpaces.h). Plain C++, no Qt.

#include "Colour.h"
#include "ColourSpaces.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

struct Oklab {
    double L = 0;
    double a = 0;
    double b = 0;
};

struct Oklch {
    double L = 0;
    double C = 0;
    double h = 0; // degrees, 0 to 360
};

Oklab OklabFromLinearRgb(double red, double green, double blue);
// Linear sRGB, unclamped: outside 0..1 where the colour lies outside sRGB.
void LinearRgbFromOklab(const Oklab &lab, double *red, double *green, double *blue);
// From CIE XYZ (D65), the reference of Ottosson's published examples.
Oklab OklabFromXyz(double x, double y, double z);

Oklab OklabFromRgb(const Rgb &colour);
Oklch OklchFromRgb(const Rgb &colour);

// The 8-bit colour of a lightness, chroma and hue, brought into sRGB by CSS
// Color 4's gamut mapping.
Rgb RgbFromOklchInGamut(double lightness, double chroma, double hue);

// The colour closest to colour that reaches target (4.5 for AA, 7 for AAA)
// against other, moving only its OKLCH lightness: darker or lighter, whichever
// is closer. Where that lies outside sRGB, CSS Color 4's gamut mapping brings
// it in: its hue is kept within a just noticeable difference.
struct Readable {
    std::optional<Rgb> colour; // none when the target is met already or out of reach
    bool alreadyMet = false;
};
Readable MakeReadable(const Rgb &colour, const Rgb &other, double target);
// The same search for any test a colour must pass: the colour nearest to
// colour, along its OKLCH lightness, for which holds is true.
Readable NearestWhere(const Rgb &colour, const std::function<bool(const Rgb &)> &holds);

// The colours that search tries for one colour, each mapped into sRGB once:
// a colour searched for against many backs maps the same lightnesses.
class LightnessSteps {
public:
    explicit LightnessSteps(const Rgb &colour);
    const Rgb &colour() const { return colour_; }
    Rgb At(double lightness);
    Oklch start;

private:
    Rgb colour_;
    std::unordered_map<double, Rgb> mapped_;
};
Readable NearestWhere(LightnessSteps &tried, const std::function<bool(const Rgb &)> &holds);

// How a colour is seen with a colour-vision deficiency (Machado, Oliveira and
// Fernandes 2009, in linear RGB), or without colour at all; severity in
// percent, taken to the nearest 10 as the matrices are published.
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia, Achromatopsia };
Rgb SeenAs(Vision vision, const Rgb &colour, int severity = 100);
// The matrix behind it, rows giving linear red, green and blue; none for
// normal vision and achromatopsia.
using VisionMatrix = std::array<std::array<double, 3>, 3>;
std::optional<VisionMatrix> MatrixOf(Vision vision, int severity);
