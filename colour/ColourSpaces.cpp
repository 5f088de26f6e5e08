#include "ColourSpaces.h"

#include <algorithm>
#include <cmath>

namespace {

using Matrix = std::array<Coords, 3>;

Coords Times(const Matrix &m, const Coords &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// CSS Color 4's matrices, each space's linear light to and from XYZ.
constexpr Matrix srgbToXyz{{{0.41239079926595934, 0.357584339383878, 0.1804807884018343},
                            {0.21263900587151027, 0.715168678767756, 0.07219231536073371},
                            {0.01933081871559182, 0.11919477979462598, 0.9505321522496607}}};
constexpr Matrix xyzToSrgb{{{3.2409699419045226, -1.537383177570094, -0.4986107602930034},
                            {-0.9692436362808796, 1.8759675015077202, 0.04155505740717559},
                            {0.05563007969699366, -0.20397695888897652, 1.0569715142428786}}};
constexpr Matrix p3ToXyz{{{0.4865709486482162, 0.26566769316909306, 0.1982172852343625},
                          {0.2289745640697488, 0.6917385218365064, 0.079286914093745},
                          {0.0, 0.04511338185890264, 1.043944368900976}}};
constexpr Matrix xyzToP3{{{2.493496911941425, -0.9313836179191239, -0.40271078445071684},
                          {-0.8294889695615747, 1.7626640603183463, 0.023624685841943577},
                          {0.03584583024378447, -0.07617238926804182, 0.9568845240076872}}};
constexpr Matrix a98ToXyz{{{0.5766690429101305, 0.1855582379065463, 0.1882286462349947},
                           {0.29734497525053605, 0.6273635662554661, 0.07529145849399788},
                           {0.02703136138641234, 0.07068885253582723, 0.9913375368376388}}};
constexpr Matrix xyzToA98{{{2.0415879038107465, -0.5650069742788596, -0.34473135077832956},
                           {-0.9692436362808795, 1.8759675015077202, 0.04155505740717557},
                           {0.013444280632031142, -0.11836239223101838, 1.0151749943912054}}};
// ProPhoto's white is D50.
constexpr Matrix prophotoToXyzD50{{{0.79776664490064230, 0.13518129740053308, 0.03134773412839220},
                                   {0.28807482881940130, 0.71183523424187300, 0.00008993693872564},
                                   {0.0, 0.0, 0.82510460251046020}}};
constexpr Matrix xyzD50ToProphoto{
    {{1.34578688164715830, -0.25557208737979464, -0.05110186497554526},
     {-0.54463070512490190, 1.50824774284514680, 0.02052744743642139},
     {0.0, 0.0, 1.21196754563894520}}};
constexpr Matrix rec2020ToXyz{{{0.6369580483012914, 0.14461690358620832, 0.1688809751641721},
                               {0.2627002120112671, 0.6779980715188708, 0.05930171646986196},
                               {0.0, 0.028072693049087428, 1.060985057710791}}};
constexpr Matrix xyzToRec2020{{{1.716651187971268, -0.355670783776392, -0.253366281373660},
                               {-0.666684351832489, 1.616481236634939, 0.0157685458139111},
                               {0.017639857445311, -0.042770613257809, 0.942103121235474}}};
// Bradford chromatic adaptation between the D65 and D50 whites.
constexpr Matrix d65ToD50{{{1.0479297925449969, 0.022946870601609652, -0.05019226628920524},
                           {0.02962780877005599, 0.9904344267538799, -0.017073799063418826},
                           {-0.009243040646204504, 0.015055191490298152, 0.7518742814281371}}};
constexpr Matrix d50ToD65{{{0.955473421488075, -0.02309845494876471, 0.06325924320057072},
                           {-0.0283697093338637, 1.0099953980813041, 0.021041441191917323},
                           {0.012314014864481998, -0.020507649298898964, 1.330365926242124}}};
// OKLab, from XYZ through its LMS cone space.
constexpr Matrix xyzToLms{{{0.8190224379967030, 0.3619062600528904, -0.1288737815209879},
                           {0.0329836539323885, 0.9292868615863434, 0.0361446663506424},
                           {0.0481771893596242, 0.2642395317527308, 0.6335478284694309}}};
constexpr Matrix lmsToXyz{{{1.2268798758459243, -0.5578149944602171, 0.2813910456659647},
                           {-0.0405757452148008, 1.1122868032803170, -0.0717110580655164},
                           {-0.0763729366746601, -0.4214933324022432, 1.5869240198367816}}};
constexpr Matrix lmsToOklab{{{0.2104542683093140, 0.7936177747023054, -0.0040720430116193},
                             {1.9779985324311684, -2.4285922420485799, 0.4505937096174110},
                             {0.0259040424655478, 0.7827717124575296, -0.8086757549230774}}};
constexpr Matrix oklabToLms{{{1.0, 0.3963377773761749, 0.2158037573099136},
                             {1.0, -0.1055613458156586, -0.0638541728258133},
                             {1.0, -0.0894841775298119, -1.2914855480194092}}};

constexpr Coords d50White{0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};
constexpr double pi = 3.14159265358979323846;

// Each channel through f, keeping its sign: the curves are mirrored below 0.
template <class F> Coords EachSigned(const Coords &c, F f)
{
    Coords out{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double sign = c[i] < 0 ? -1 : 1;
        out[i] = sign * f(sign * c[i]);
    }
    return out;
}

Coords LabToXyzD50(const Coords &lab)
{
    constexpr double kappa = 24389.0 / 27;
    constexpr double epsilon3 = 24.0 / 116;
    const double f1 = (lab[0] + 16) / 116;
    const double f0 = lab[1] / 500 + f1;
    const double f2 = f1 - lab[2] / 200;
    const Coords xyz{f0 > epsilon3 ? f0 * f0 * f0 : (116 * f0 - 16) / kappa,
                     lab[0] > 8 ? f1 * f1 * f1 : lab[0] / kappa,
                     f2 > epsilon3 ? f2 * f2 * f2 : (116 * f2 - 16) / kappa};
    return {xyz[0] * d50White[0], xyz[1] * d50White[1], xyz[2] * d50White[2]};
}
Coords XyzD50ToLab(const Coords &xyz)
{
    constexpr double kappa = 24389.0 / 27;
    constexpr double epsilon = 216.0 / 24389;
    Coords f{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double v = xyz[i] / d50White[i];
        f[i] = v > epsilon ? std::cbrt(v) : (kappa * v + 16) / 116;
    }
    return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

Coords OklabToXyz(const Coords &lab)
{
    Coords lms = Times(oklabToLms, lab);
    for (double &v : lms) {
        v = v * v * v;
    }
    return Times(lmsToXyz, lms);
}
Coords XyzToOklab(const Coords &xyz)
{
    Coords lms = Times(xyzToLms, xyz);
    for (double &v : lms) {
        v = std::cbrt(v);
    }
    return Times(lmsToOklab, lms);
}

// Polar forms: chroma and hue in degrees.
Coords FromPolar(const Coords &lch)
{
    const double h = lch[2] * pi / 180;
    return {lch[0], lch[1] * std::cos(h), lch[1] * std::sin(h)};
}
Coords ToPolar(const Coords &lab)
{
    double hue = std::atan2(lab[2], lab[1]) * 180 / pi;
    if (hue < 0) {
        hue += 360;
    }
    return {lab[0], std::hypot(lab[1], lab[2]), hue};
}

// CSS Color 4's hsl and hwb, over gamma-encoded sRGB.
Coords HslToSrgb(const Coords &hsl)
{
    double hue = std::fmod(hsl[0], 360.0);
    if (hue < 0) {
        hue += 360;
    }
    const double s = hsl[1];
    const double l = hsl[2];
    const auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12.0);
        const double a = s * std::min(l, 1 - l);
        return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return {f(0), f(8), f(4)};
}
Coords SrgbToHsl(const Coords &rgb)
{
    const double max = std::max({rgb[0], rgb[1], rgb[2]});
    const double min = std::min({rgb[0], rgb[1], rgb[2]});
    const double light = (min + max) / 2;
    const double d = max - min;
    double hue = 0;
    double sat = 0;
    if (d != 0) {
        sat = light == 0 || light == 1 ? 0 : (max - light) / std::min(light, 1 - light);
        if (max == rgb[0]) {
            hue = (rgb[1] - rgb[2]) / d + (rgb[1] < rgb[2] ? 6 : 0);
        } else if (max == rgb[1]) {
            hue = (rgb[2] - rgb[0]) / d + 2;
        } else {
            hue = (rgb[0] - rgb[1]) / d + 4;
        }
        hue *= 60;
    }
    if (sat < 0) {
        hue += 180;
        sat = -sat;
    }
    if (hue >= 360) {
        hue -= 360;
    }
    return {hue, sat, light};
}
Coords HwbToSrgb(const Coords &hwb)
{
    const double white = hwb[1];
    const double black = hwb[2];
    if (white + black >= 1) {
        const double grey = white / (white + black);
        return {grey, grey, grey};
    }
    Coords rgb = HslToSrgb({hwb[0], 1, 0.5});
    for (double &v : rgb) {
        v = v * (1 - white - black) + white;
    }
    return rgb;
}
Coords SrgbToHwb(const Coords &rgb)
{
    const double hue = SrgbToHsl(rgb)[0];
    return {hue, std::min({rgb[0], rgb[1], rgb[2]}), 1 - std::max({rgb[0], rgb[1], rgb[2]})};
}

// Each space to and from XYZ (D65), as the sample code of CSS Color 4 has them.
Coords SrgbLinearToXyz(const Coords &c)
{
    return Times(srgbToXyz, c);
}
Coords XyzToSrgbLinear(const Coords &xyz)
{
    return Times(xyzToSrgb, xyz);
}
Coords Linear(const Coords &c)
{
    return {SrgbToLinear(c[0]), SrgbToLinear(c[1]), SrgbToLinear(c[2])};
}
Coords Encoded(const Coords &c)
{
    return {SrgbFromLinear(c[0]), SrgbFromLinear(c[1]), SrgbFromLinear(c[2])};
}
Coords SrgbToXyz(const Coords &c)
{
    return SrgbLinearToXyz(Linear(c));
}
Coords XyzToSrgb(const Coords &xyz)
{
    return Encoded(XyzToSrgbLinear(xyz));
}
// Display P3 has sRGB's transfer function.
Coords P3ToXyz(const Coords &c)
{
    return Times(p3ToXyz, Linear(c));
}
Coords XyzToP3(const Coords &xyz)
{
    return Encoded(Times(xyzToP3, xyz));
}
Coords A98ToXyz(const Coords &c)
{
    return Times(a98ToXyz, EachSigned(c, [](double v) { return std::pow(v, 563.0 / 256); }));
}
Coords XyzToA98(const Coords &xyz)
{
    return EachSigned(Times(xyzToA98, xyz), [](double v) { return std::pow(v, 256.0 / 563); });
}
// ProPhoto's curve is linear below 1/512 of linear light, 16/512 encoded.
Coords ProphotoToXyz(const Coords &c)
{
    return Times(d50ToD65, Times(prophotoToXyzD50, EachSigned(c, [](double v) {
                                     return v < 16.0 / 512 ? v / 16 : std::pow(v, 1.8);
                                 })));
}
Coords XyzToProphoto(const Coords &xyz)
{
    return EachSigned(Times(xyzD50ToProphoto, Times(d65ToD50, xyz)),
                      [](double v) { return v >= 1.0 / 512 ? std::pow(v, 1 / 1.8) : 16 * v; });
}
Coords Rec2020ToXyz(const Coords &c)
{
    return Times(rec2020ToXyz, EachSigned(c, [](double v) { return std::pow(v, 2.4); }));
}
Coords XyzToRec2020(const Coords &xyz)
{
    return EachSigned(Times(xyzToRec2020, xyz), [](double v) { return std::pow(v, 1 / 2.4); });
}
Coords XyzD50ToXyz(const Coords &c)
{
    return Times(d50ToD65, c);
}
Coords XyzToXyzD50(const Coords &xyz)
{
    return Times(d65ToD50, xyz);
}
Coords Same(const Coords &xyz)
{
    return xyz;
}
Coords LabToXyz(const Coords &c)
{
    return Times(d50ToD65, LabToXyzD50(c));
}
Coords XyzToLab(const Coords &xyz)
{
    return XyzD50ToLab(Times(d65ToD50, xyz));
}
Coords LchToXyz(const Coords &c)
{
    return LabToXyz(FromPolar(c));
}
Coords XyzToLch(const Coords &xyz)
{
    return ToPolar(XyzToLab(xyz));
}
Coords OklchToXyz(const Coords &c)
{
    return OklabToXyz(FromPolar(c));
}
Coords XyzToOklch(const Coords &xyz)
{
    return ToPolar(XyzToOklab(xyz));
}
Coords HslToXyz(const Coords &c)
{
    return SrgbToXyz(HslToSrgb(c));
}
Coords XyzToHsl(const Coords &xyz)
{
    return SrgbToHsl(XyzToSrgb(xyz));
}
Coords HwbToXyz(const Coords &c)
{
    return SrgbToXyz(HwbToSrgb(c));
}
Coords XyzToHwb(const Coords &xyz)
{
    return SrgbToHwb(XyzToSrgb(xyz));
}

constexpr Channel red{"r", Role::Red, 1, 1};
constexpr Channel green{"g", Role::Green, 1, 1};
constexpr Channel blue{"b", Role::Blue, 1, 1};
constexpr std::array<Channel, 3> rgbChannels{red, green, blue};
constexpr std::array<Channel, 3> xyzChannels{
    {{"x", Role::Red, 1, 1}, {"y", Role::Green, 1, 1}, {"z", Role::Blue, 1, 1}}};
constexpr Channel hue{"h", Role::Hue, 0, 1};

// One record a space, in the order of Space. The chroma at or below which a
// hue is powerless is small against the chroma's range for lch and oklch, and
// a hair above rounding noise for hsl and hwb.
constexpr std::array<SpaceFacts, 14> spaces{{
    {Space::Srgb, "srgb", true, "srgb", rgbChannels, -1, 0, SrgbToXyz, XyzToSrgb},
    {Space::SrgbLinear, "srgb-linear", true, "srgb-linear", rgbChannels, -1, 0, SrgbLinearToXyz,
     XyzToSrgbLinear},
    {Space::DisplayP3, "display-p3", true, "display-p3", rgbChannels, -1, 0, P3ToXyz, XyzToP3},
    {Space::A98Rgb, "a98-rgb", true, "a98-rgb", rgbChannels, -1, 0, A98ToXyz, XyzToA98},
    {Space::ProphotoRgb, "prophoto-rgb", true, "prophoto-rgb", rgbChannels, -1, 0, ProphotoToXyz,
     XyzToProphoto},
    {Space::Rec2020, "rec2020", true, "rec2020", rgbChannels, -1, 0, Rec2020ToXyz, XyzToRec2020},
    {Space::XyzD50, "xyz-d50", true, "xyz-d50", xyzChannels, -1, 0, XyzD50ToXyz, XyzToXyzD50},
    {Space::XyzD65, "xyz-d65", true, "xyz-d65", xyzChannels, -1, 0, Same, Same},
    {Space::Lab,
     "lab",
     false,
     "lab",
     {{{"l", Role::Lightness, 100, 1},
       {"a", Role::OpponentA, 125, 1},
       {"b", Role::OpponentB, 125, 1}}},
     -1,
     0,
     LabToXyz,
     XyzToLab},
    {Space::Lch,
     "lch",
     false,
     "lch",
     {{{"l", Role::Lightness, 100, 1}, {"c", Role::Colourfulness, 150, 1}, hue}},
     2,
     0.0015,
     LchToXyz,
     XyzToLch},
    {Space::Oklab,
     "oklab",
     false,
     "oklab",
     {{{"l", Role::Lightness, 1, 1},
       {"a", Role::OpponentA, 0.4, 1},
       {"b", Role::OpponentB, 0.4, 1}}},
     -1,
     0,
     OklabToXyz,
     XyzToOklab},
    {Space::Oklch,
     "oklch",
     false,
     "oklch",
     {{{"l", Role::Lightness, 1, 1}, {"c", Role::Colourfulness, 0.4, 1}, hue}},
     2,
     0.000004,
     OklchToXyz,
     XyzToOklch},
    {Space::Hsl,
     "hsl",
     false,
     "hsl",
     {{hue, {"s", Role::Colourfulness, 100, 100}, {"l", Role::Lightness, 100, 100}}},
     0,
     0.00001,
     HslToXyz,
     XyzToHsl},
    {Space::Hwb,
     "hwb",
     false,
     "hwb",
     {{hue, {"w", Role::Other, 100, 100}, {"b", Role::Other, 100, 100}}},
     0,
     0.00001,
     HwbToXyz,
     XyzToHwb},
}};

constexpr bool InOrderOfSpace()
{
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        if (static_cast<std::size_t>(spaces[i].space) != i) {
            return false;
        }
    }
    return true;
}
static_assert(InOrderOfSpace(), "FactsOf finds a space by its place");

bool InUnitCube(const Coords &rgb, double epsilon)
{
    return std::all_of(rgb.begin(), rgb.end(),
                       [&](double v) { return v >= -epsilon && v <= 1 + epsilon; });
}

Coords Clipped(const Coords &rgb)
{
    return {std::clamp(rgb[0], 0.0, 1.0), std::clamp(rgb[1], 0.0, 1.0),
            std::clamp(rgb[2], 0.0, 1.0)};
}

double DeltaEok(const Coords &a, const Coords &b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

} // namespace

double SrgbToLinear(double encoded)
{
    const double v = std::abs(encoded);
    return std::copysign(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4), encoded);
}

double SrgbFromLinear(double linear)
{
    const double v = std::abs(linear);
    return std::copysign(v > 0.0031308 ? 1.055 * std::pow(v, 1 / 2.4) - 0.055 : 12.92 * v, linear);
}

const SpaceFacts &FactsOf(Space space)
{
    return spaces[static_cast<std::size_t>(space)];
}

std::optional<Space> PredefinedSpace(std::string_view name)
{
    if (name == "xyz") {
        return Space::XyzD65; // color()'s short name for it
    }
    const std::optional<Space> space = SpaceNamed(name);
    return space && FactsOf(*space).predefined ? space : std::nullopt;
}

std::optional<Space> SpaceNamed(std::string_view name)
{
    for (const SpaceFacts &facts : spaces) {
        if (facts.name == name) {
            return facts.space;
        }
    }
    return name == "xyz" ? std::optional<Space>(Space::XyzD65) : std::nullopt;
}

std::optional<Space> TokenSpace(std::string_view name)
{
    for (const SpaceFacts &facts : spaces) {
        if (facts.tokenName == name) {
            return facts.space;
        }
    }
    return std::nullopt;
}

bool HuePowerless(Space space, const Coords &coords)
{
    const SpaceFacts &facts = FactsOf(space);
    const double chroma = space == Space::Hwb ? 1 - coords[1] - coords[2] : coords[1];
    return facts.hue >= 0 && chroma <= facts.powerless;
}

Coords ToXyzD65(Space space, const Coords &coords)
{
    return FactsOf(space).toXyz(coords);
}

Coords FromXyzD65(Space space, const Coords &xyz)
{
    const SpaceFacts &facts = FactsOf(space);
    Coords coords = facts.fromXyz(xyz);
    if (HuePowerless(space, coords)) {
        coords[static_cast<std::size_t>(facts.hue)] = 0;
    }
    return coords;
}

Coords Convert(Space from, Space to, const Coords &coords)
{
    return from == to ? coords : FromXyzD65(to, ToXyzD65(from, coords));
}

Coords SrgbOf(Space space, const Coords &coords)
{
    switch (space) {
    case Space::Srgb:
        return coords;
    case Space::Hsl:
        return HslToSrgb(coords);
    case Space::Hwb:
        return HwbToSrgb(coords);
    default:
        return FromXyzD65(Space::Srgb, ToXyzD65(space, coords));
    }
}

SrgbColour InSrgb(Space space, const Coords &coords, GamutMapping mapping)
{
    const Coords rgb = SrgbOf(space, coords);
    // What is outside by no more than rounding noise is no mapping to speak of.
    SrgbColour out{rgb, !InUnitCube(rgb, 0.000075)};
    if (InUnitCube(rgb, 0)) {
        return out;
    }
    if (mapping == GamutMapping::Clip) {
        out.rgb = Clipped(rgb);
        return out;
    }

    // CSS Color 4: chroma reduced in OKLCH by bisection until the clipped
    // colour lies within a just noticeable difference of the reduced one.
    constexpr double jnd = 0.02;
    constexpr double epsilon = 0.0001;
    const Coords origin = space == Space::Oklch   ? coords
                          : space == Space::Oklab ? ToPolar(coords)
                                                  : Convert(space, Space::Oklch, coords);
    if (origin[0] >= 1) {
        out.rgb = {1, 1, 1};
        return out;
    }
    if (origin[0] <= 0) {
        out.rgb = {0, 0, 0};
        return out;
    }
    const auto clip = [](const Coords &oklch) {
        return Clipped(FromXyzD65(Space::Srgb, ToXyzD65(Space::Oklch, oklch)));
    };
    const auto distance = [](const Coords &rgb8, const Coords &oklch) {
        return DeltaEok(FromXyzD65(Space::Oklab, ToXyzD65(Space::Srgb, rgb8)), FromPolar(oklch));
    };
    Coords current = origin;
    Coords clipped = clip(current);
    if (distance(clipped, current) < jnd) {
        out.rgb = clipped;
        return out;
    }
    double min = 0;
    double max = origin[1];
    bool minInGamut = true;
    while (max - min > epsilon) {
        const double chroma = (min + max) / 2;
        current[1] = chroma;
        if (minInGamut && InUnitCube(FromXyzD65(Space::Srgb, ToXyzD65(Space::Oklch, current)), 0)) {
            min = chroma;
            continue;
        }
        clipped = clip(current);
        const double e = distance(clipped, current);
        if (e < jnd) {
            if (jnd - e < epsilon) {
                break;
            }
            minInGamut = false;
            min = chroma;
        } else {
            max = chroma;
        }
    }
    out.rgb = clipped;
    return out;
}
