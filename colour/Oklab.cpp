#include "Oklab.h"

#include "Contrast.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

Component ToComponent(double unit)
{
    return static_cast<Component>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
}

Oklab OklabFromLms(double l, double m, double s)
{
    l = std::cbrt(l);
    m = std::cbrt(m);
    s = std::cbrt(s);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Oklab LabFromLch(double lightness, double chroma, double hue)
{
    const double radians = hue * pi / 180.0;
    return {lightness, chroma * std::cos(radians), chroma * std::sin(radians)};
}

bool InGamut(const Oklab &lab)
{
    constexpr double slack = 1e-7;
    double r = 0;
    double g = 0;
    double b = 0;
    LinearRgbFromOklab(lab, &r, &g, &b);
    return r >= -slack && r <= 1 + slack && g >= -slack && g <= 1 + slack && b >= -slack &&
           b <= 1 + slack;
}

// Machado, Oliveira and Fernandes (2009), "A Physiologically-based Model for
// Simulation of Color Vision Deficiency", the matrices for severity 1.0, rows
// giving linear red, green and blue.
using Matrix = std::array<std::array<double, 3>, 3>;
constexpr Matrix protanopia = {{{0.152286, 1.052583, -0.204868},
                                {0.114503, 0.786281, 0.099216},
                                {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix deuteranopia = {{{0.367322, 0.860646, -0.227968},
                                  {0.280085, 0.672501, 0.047413},
                                  {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix tritanopia = {{{1.255528, -0.076749, -0.178779},
                                {-0.078411, 0.930809, 0.147602},
                                {0.004733, 0.691367, 0.303900}}};

} // namespace

double SrgbFromLinear(double linear)
{
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

Oklab OklabFromLinearRgb(double red, double green, double blue)
{
    return OklabFromLms(0.4122214708 * red + 0.5363325363 * green + 0.0514459929 * blue,
                        0.2119034982 * red + 0.6806995451 * green + 0.1073969566 * blue,
                        0.0883024619 * red + 0.2817188376 * green + 0.6299787005 * blue);
}

void LinearRgbFromOklab(const Oklab &lab, double *red, double *green, double *blue)
{
    const double l = std::pow(lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b, 3);
    const double m = std::pow(lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b, 3);
    const double s = std::pow(lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b, 3);
    *red = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    *green = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    *blue = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
}

Oklab OklabFromXyz(double x, double y, double z)
{
    return OklabFromLms(0.8189330101 * x + 0.3618667424 * y - 0.1288597137 * z,
                        0.0329845436 * x + 0.9293118715 * y + 0.0361456387 * z,
                        0.0482003018 * x + 0.2643662691 * y + 0.6338517070 * z);
}

Oklab OklabFromRgb(const Rgb &colour)
{
    return OklabFromLinearRgb(LinearChannel(colour.Red), LinearChannel(colour.Green),
                              LinearChannel(colour.Blue));
}

Oklch OklchFromRgb(const Rgb &colour)
{
    const Oklab lab = OklabFromRgb(colour);
    double hue = std::atan2(lab.b, lab.a) * 180.0 / pi;
    if (hue < 0) {
        hue += 360.0;
    }
    return {lab.L, std::hypot(lab.a, lab.b), hue};
}

Rgb RgbFromOklchInGamut(double lightness, double chroma, double hue)
{
    lightness = std::clamp(lightness, 0.0, 1.0);
    // The most chroma, up to the colour's own, that sRGB can show at this lightness.
    double low = 0;
    double high = chroma;
    if (!InGamut(LabFromLch(lightness, high, hue))) {
        for (int i = 0; i < 40; ++i) {
            const double middle = (low + high) / 2;
            (InGamut(LabFromLch(lightness, middle, hue)) ? low : high) = middle;
        }
        high = low;
    }
    double r = 0;
    double g = 0;
    double b = 0;
    LinearRgbFromOklab(LabFromLch(lightness, high, hue), &r, &g, &b);
    return {ToComponent(SrgbFromLinear(std::clamp(r, 0.0, 1.0))),
            ToComponent(SrgbFromLinear(std::clamp(g, 0.0, 1.0))),
            ToComponent(SrgbFromLinear(std::clamp(b, 0.0, 1.0)))};
}

Readable MakeReadable(const Rgb &colour, const Rgb &other, double target)
{
    return NearestWhere(
        colour, [&](const Rgb &candidate) { return ContrastRatio(candidate, other) >= target; });
}

Readable NearestWhere(const Rgb &colour, const std::function<bool(const Rgb &)> &holds)
{
    if (holds(colour)) {
        return {std::nullopt, true};
    }
    Oklch start = OklchFromRgb(colour);
    if (start.C < 1e-4) {
        start.C = 0; // a grey: what looks like chroma is rounding
    }
    const auto meets = [&](double lightness) {
        return holds(RgbFromOklchInGamut(lightness, start.C, start.h));
    };
    // In each direction, the first lightness that meets the target: scanned in
    // small steps, then narrowed down between the last miss and the first hit.
    constexpr double step = 1.0 / 1024;
    struct Found {
        double distance;
        double lightness;
    };
    std::optional<Found> best;
    for (const double direction : {-1.0, 1.0}) {
        double missed = start.L;
        for (int steps = 1; steps <= 1025; ++steps) {
            const double lightness = std::clamp(start.L + direction * steps * step, 0.0, 1.0);
            if (!meets(lightness)) {
                missed = lightness;
                if (lightness == 0.0 || lightness == 1.0) {
                    break;
                }
                continue;
            }
            double hit = lightness;
            for (int i = 0; i < 40; ++i) {
                const double middle = (missed + hit) / 2;
                (meets(middle) ? hit : missed) = middle;
            }
            const double found = std::abs(hit - start.L);
            if (!best || found < best->distance) {
                best = Found{found, hit};
            }
            break;
        }
    }
    if (!best) {
        return {};
    }
    return {RgbFromOklchInGamut(best->lightness, start.C, start.h), false};
}

Rgb SeenAs(Vision vision, const Rgb &colour)
{
    const double linear[3] = {LinearChannel(colour.Red), LinearChannel(colour.Green),
                              LinearChannel(colour.Blue)};
    const Matrix *matrix = nullptr;
    switch (vision) {
    case Vision::Normal:
        return colour;
    case Vision::Achromatopsia: {
        const Component grey = ToComponent(
            SrgbFromLinear(0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]));
        return {grey, grey, grey};
    }
    case Vision::Protanopia:
        matrix = &protanopia;
        break;
    case Vision::Deuteranopia:
        matrix = &deuteranopia;
        break;
    case Vision::Tritanopia:
        matrix = &tritanopia;
        break;
    }
    Component seen[3] = {};
    for (int row = 0; row < 3; ++row) {
        const auto &m = (*matrix)[static_cast<std::size_t>(row)];
        const double value = m[0] * linear[0] + m[1] * linear[1] + m[2] * linear[2];
        seen[row] = ToComponent(SrgbFromLinear(std::clamp(value, 0.0, 1.0)));
    }
    return {seen[0], seen[1], seen[2]};
}
