#include "CssColour.h"

#include "Contrast.h"
#include "CssColourParts.h"
#include "Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace CssReading;

namespace CssReading {

// Every refusal is built here or in ParseCssColour. The ok flag is left as constructed, since only
// Accepted sets it.
CssColour Refused(const char *why)
{
    CssColour refused;
    refused.why = why;
    return refused;
}

// A channel of 0..255 as the nearest whole value, halves up; beyond the range it clamps.
Component ToByte(double value)
{
    // The clamp comes before the half is added, so 255 becomes 255.5 and floors to 255 instead of
    // spilling to 256. 127.5 gives 128, and 300 gives 255.
    return static_cast<Component>(std::floor(std::clamp(value, 0.0, 255.0) + 0.5));
}

CssColour Accepted(double red, double green, double blue, double alpha)
{
    // Numbers past what a double holds can come to no number at all
    // (infinity times zero); there is no colour to round them to.
    if (std::isnan(red) || std::isnan(green) || std::isnan(blue) || std::isnan(alpha)) {
        return Refused(notAColour);
    }
    CssColour colour;
    colour.ok = true;
    colour.colour = {ToByte(red), ToByte(green), ToByte(blue)};
    colour.srgb = {std::clamp(red / 255, 0.0, 1.0), std::clamp(green / 255, 0.0, 1.0),
                   std::clamp(blue / 255, 0.0, 1.0)};
    colour.alpha = std::clamp(alpha, 0.0, 1.0);
    return colour;
}

// A colour of 0..1 a channel, with whether it was mapped into sRGB.
CssColour Accepted(const SrgbColour &srgb, double alpha)
{
    CssColour colour = Accepted(srgb.rgb[0] * 255, srgb.rgb[1] * 255, srgb.rgb[2] * 255, alpha);
    // The call above scaled by 255 and divided again, which can disturb the last bits, so the
    // exact channels are put back.
    colour.srgb = srgb.rgb;
    colour.mapped = srgb.mapped;
    return colour;
}

// Only the bare word counts; ReadArguments leaves it as an Ident so that each caller can decide
// whether none is allowed.
bool IsNone(const Token &token)
{
    return token.kind == Token::Ident && token.unit == "none";
}

// NaN spreads through arithmetic and fails comparisons, so a missing component must pass through
// here before a conversion or a final result uses it.
double ZeroIfNone(double value)
{
    return std::isnan(value) ? 0 : value;
}

// An alpha of 0..1 or 0%..100%, clamped; none is missing.
std::optional<double> Alpha(const Token &token, bool modern)
{
    if (token.kind == Token::Number) {
        return std::clamp(token.value, 0.0, 1.0);
    }
    if (token.kind == Token::Percentage) {
        return std::clamp(token.value / 100, 0.0, 1.0);
    }
    // The comma syntax has no none, so there it falls through to a refusal. In the modern syntax
    // it stays NaN, so that a mix can borrow the other colour's alpha.
    if (modern && IsNone(token)) {
        return none;
    }
    return std::nullopt;
}

// A hue in degrees: a bare number is degrees.
std::optional<double> Degrees(const Token &hue)
{
    if (hue.kind == Token::Number) {
        return hue.value;
    }
    if (hue.kind != Token::Dimension) {
        return std::nullopt;
    }
    if (hue.unit == "deg") {
        return hue.value;
    }
    if (hue.unit == "grad") {
        return hue.value * 0.9;
    }
    if (hue.unit == "rad") {
        return hue.value * 180 / 3.14159265358979323846;
    }
    if (hue.unit == "turn") {
        return hue.value * 360;
    }
    return std::nullopt;
}

// CSS Color 4's hsl to sRGB, each channel 0..255 before rounding.
std::array<double, 3> HslChannels(double hue, double saturation, double lightness)
{
    const Coords rgb = SrgbOf(Space::Hsl, {hue, saturation, lightness});
    return {255 * rgb[0], 255 * rgb[1], 255 * rgb[2]};
}

// Which components of two spaces mean the same, so that a missing one stays
// missing when a colour changes space.
Role RoleOf(Space space, std::size_t i)
{
    return FactsOf(space).channels[i].role;
}

int HueIndex(Space space)
{
    return FactsOf(space).hue;
}

// The colour in another space. A grey has no hue there, and what was missing
// stays missing where the other space has its like.
Spaced InSpace(const Spaced &colour, Space space)
{
    if (colour.space == space) {
        return colour;
    }
    Coords from = colour.coords;
    for (double &c : from) {
        c = ZeroIfNone(c);
    }
    Spaced out{space, Convert(colour.space, space, from), colour.alpha};
    Coords &c = out.coords;
    if (HuePowerless(space, c)) {
        c[static_cast<std::size_t>(HueIndex(space))] = none;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const Role role = RoleOf(colour.space, i);
        if (!std::isnan(colour.coords[i]) || role == Role::Other) {
            continue;
        }
        for (std::size_t j = 0; j < 3; ++j) {
            if (RoleOf(space, j) == role) {
                c[j] = none;
            }
        }
    }
    return out;
}

} // namespace CssReading

namespace {

int HexValue(char c)
{
    if (IsCssDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Takes the digits without their #. An empty result means a wrong length or a character that is
// not a hex digit.
std::optional<CssColour> ParseHex(std::string_view digits)
{
    // All digits are checked before the lambdas below run, since they use HexValue without looking
    // for its -1.
    for (const char c : digits) {
        if (HexValue(c) < 0) {
            return std::nullopt;
        }
    }
    // A short digit stands for itself doubled, and d * 16 + d is d * 17: f gives 255 and 8 gives
    // 136, so f80 reads as 255, 136, 0.
    const auto one = [&digits](std::size_t i) { return HexValue(digits[i]) * 17; };
    const auto two = [&digits](std::size_t i) {
        return HexValue(digits[i]) * 16 + HexValue(digits[i + 1]);
    };
    // The length alone decides the form: three or six digits are opaque, four or eight end in
    // alpha. An alpha of 80 is 128 / 255, about 0.502.
    switch (digits.size()) {
    case 3:
        return Accepted(one(0), one(1), one(2));
    case 4:
        return Accepted(one(0), one(1), one(2), one(3) / 255.0);
    case 6:
        return Accepted(two(0), two(2), two(4));
    case 8:
        return Accepted(two(0), two(2), two(4), two(6) / 255.0);
    default:
        return std::nullopt;
    }
}

// hwb(), lab(), lch(), oklab(), oklch() and color(): the space syntax only,
// "/ alpha" optional. color() names its space first.
std::optional<Parsed> ParseSpaceFunction(const std::string &name, Tokens &tokens, Context &context)
{
    const std::optional<std::optional<Spaced>> origin = ReadOrigin(tokens, context);
    if (!origin) {
        return std::nullopt;
    }
    Space space = Space::Srgb;
    if (name == "color") {
        const Token named = tokens.Next();
        const std::optional<Space> found =
            named.kind == Token::Ident ? PredefinedSpace(named.unit) : std::nullopt;
        if (!found) {
            return std::nullopt;
        }
        space = *found;
    } else if (const std::optional<Space> own = SpaceNamed(name);
               own && !FactsOf(*own).predefined && *own != Space::Hsl) {
        space = *own; // hwb(), lab(), lch(), oklab(), oklch()
    } else {
        return std::nullopt;
    }
    const std::optional<Arguments> arguments =
        ReadComponents(name, space, *origin, tokens, context);
    if (!arguments) {
        return std::nullopt;
    }
    const std::vector<Token> &values = arguments->values;
    const std::vector<Token::Kind> &separators = arguments->separators;
    for (std::size_t i = 0; i < separators.size(); ++i) {
        if (separators[i] != (i == 2 ? Token::Slash : Token::End)) {
            return std::nullopt;
        }
    }
    // A relative colour keeps its origin's alpha unless it says otherwise.
    double alpha = *origin ? (*origin)->alpha : 1;
    if (values.size() == 4) {
        const std::optional<double> value = Alpha(values[3], true);
        if (!value) {
            return std::nullopt;
        }
        alpha = *value;
    }

    // Each component as its space takes it: what 100% is, hsl's and hwb's
    // count to 100, a lightness clamped where CSS clamps it.
    const SpaceFacts &facts = FactsOf(space);
    std::optional<double> c[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const Channel &channel = facts.channels[i];
        c[i] = static_cast<int>(i) == facts.hue ? HueOf(values[i])
                                                : ComponentOf(values[i], channel.percent);
        if (c[i] && !std::isnan(*c[i])) {
            *c[i] /= channel.scale;
            if (channel.role == Role::Lightness) {
                c[i] = std::clamp(*c[i], 0.0, channel.percent);
            }
        }
    }
    if (!c[0] || !c[1] || !c[2]) {
        return std::nullopt;
    }
    // A negative chroma is none at all.
    if ((space == Space::Lch || space == Space::Oklch) && *c[1] < 0) {
        c[1] = 0.0;
    }
    return Parsed{{space, {*c[0], *c[1], *c[2]}, alpha}, std::nullopt};
}

// rgb() and hsl() with their a-forms, in the comma (legacy) or the space
// (modern) syntax; a relative colour takes the space syntax.
std::optional<Parsed> ParseRgbHsl(const std::string &name, Tokens &tokens, Context &context)
{
    const bool rgb = name == "rgb" || name == "rgba";
    const std::optional<std::optional<Spaced>> origin = ReadOrigin(tokens, context);
    if (!origin) {
        return std::nullopt;
    }
    const Space space = rgb ? Space::Srgb : Space::Hsl;
    const std::optional<Arguments> arguments =
        ReadComponents(name, space, *origin, tokens, context);
    if (!arguments) {
        return std::nullopt;
    }
    const std::vector<Token> &values = arguments->values;
    const std::vector<Token::Kind> &separators = arguments->separators;
    const bool legacy = separators.front() == Token::Comma;
    if (legacy && *origin) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < separators.size(); ++i) {
        const Token::Kind wanted = legacy ? Token::Comma : i == 2 ? Token::Slash : Token::End;
        if (separators[i] != wanted) {
            return std::nullopt;
        }
    }
    double alpha = *origin ? (*origin)->alpha : 1;
    if (values.size() == 4) {
        const std::optional<double> value = Alpha(values[3], !legacy);
        if (!value) {
            return std::nullopt;
        }
        alpha = *value;
    }
    if (legacy) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (IsNone(values[i])) {
                return std::nullopt;
            }
        }
    }

    Parsed parsed;
    Coords &coords = parsed.value.coords;
    parsed.value.alpha = alpha;
    const double opacity = ZeroIfNone(alpha);
    if (rgb) {
        // The comma form takes three numbers or three percentages; the space
        // form mixes them, and none is zero.
        if (legacy && (values[0].kind != values[1].kind || values[1].kind != values[2].kind)) {
            return std::nullopt;
        }
        double channels[3] = {};
        for (std::size_t i = 0; i < 3; ++i) {
            const Token &value = values[i];
            if (value.kind == Token::Number) {
                channels[i] = InChannelRange(value.value);
            } else if (value.kind == Token::Percentage) {
                channels[i] = InChannelRange(value.value) / 100 * 255;
            } else if (!IsNone(value)) {
                return std::nullopt;
            }
            // A relative colour's channels stay whole, as its origin's may lie
            // outside sRGB; else they are clamped.
            const double channel = *origin ? channels[i] : std::clamp(channels[i], 0.0, 255.0);
            coords[i] = IsNone(value) ? none : channel / 255;
        }
        parsed.value.space = Space::Srgb;
        parsed.direct = Accepted(channels[0], channels[1], channels[2], opacity);
        return parsed;
    }

    const std::optional<double> hue = HueOf(values[0]);
    if (!hue) {
        return std::nullopt;
    }
    // Saturation and lightness: percentages; the space form also takes
    // numbers (as percentages) and none.
    double parts[2] = {};
    for (std::size_t i = 1; i < 3; ++i) {
        const Token &value = values[i];
        if (value.kind == Token::Percentage || (!legacy && value.kind == Token::Number)) {
            parts[i - 1] = InChannelRange(value.value) / 100;
        } else if (!IsNone(value)) {
            return std::nullopt;
        }
        coords[i] = IsNone(value) ? none : parts[i - 1];
    }
    // Only a negative saturation is clamped; the channels clamp after conversion.
    parts[0] = std::max(parts[0], 0.0);
    if (!std::isnan(coords[1])) {
        coords[1] = parts[0];
    }
    coords[0] = *hue;
    parsed.value.space = Space::Hsl;
    const std::array<double, 3> channels = HslChannels(ZeroIfNone(*hue), parts[0], parts[1]);
    parsed.direct = Accepted(channels[0], channels[1], channels[2], opacity);
    return parsed;
}

// light-dark(LIGHT, DARK): the one for the colour scheme read in.
std::optional<Parsed> ParseLightDark(Tokens &tokens, Context &context)
{
    std::optional<Parsed> light = ReadColour(tokens, context);
    if (!light || tokens.Next().kind != Token::Comma) {
        return std::nullopt;
    }
    std::optional<Parsed> dark = ReadColour(tokens, context);
    if (!dark || tokens.Next().kind != Token::Close) {
        return std::nullopt;
    }
    return context.scheme == Scheme::Dark ? dark : light;
}

// contrast-color(COLOUR): white or black, whichever has the higher WCAG 2
// ratio against the colour as it is drawn in sRGB; a tie gives white, as
// browsers give it. The colour's alpha plays no part.
std::optional<Parsed> ParseContrastColour(Tokens &tokens, Context &context)
{
    const std::optional<Parsed> colour = ReadColour(tokens, context);
    if (!colour || tokens.Next().kind != Token::Close) {
        return std::nullopt;
    }
    const Spaced &value = colour->value;
    const Coords srgb = colour->direct
                            ? colour->direct->srgb
                            : InSrgb(value.space,
                                     {ZeroIfNone(value.coords[0]), ZeroIfNone(value.coords[1]),
                                      ZeroIfNone(value.coords[2])},
                                     context.mapping)
                                  .rgb;
    const double luminance = RelativeLuminance(srgb[0], srgb[1], srgb[2]);
    if (std::isnan(luminance)) {
        return std::nullopt;
    }
    const double level = WhiteContrastsMore(luminance) ? 255 : 0;
    return Parsed{{Space::Srgb, {level / 255, level / 255, level / 255}, 1},
                  Accepted(level, level, level)};
}

// alpha(from COLOUR [/ ALPHA]): the origin in its own space with another
// alpha, in which the keyword alpha is the origin's; left out, the origin's.
std::optional<Parsed> ParseAlpha(Tokens &tokens, Context &context)
{
    const std::optional<std::optional<Spaced>> origin = ReadOrigin(tokens, context);
    if (!origin || !*origin) {
        return std::nullopt;
    }
    Spaced colour = **origin;
    Token next = tokens.Next();
    if (next.kind == Token::Slash) {
        const Keywords keywords{{"alpha", ZeroIfNone(colour.alpha)}};
        Token value = tokens.Next();
        if (IsMath(value)) {
            const std::optional<Token> worked = Calculate(value.unit, tokens, keywords, context);
            if (!worked) {
                return std::nullopt;
            }
            value = *worked;
        } else if (value.kind == Token::Ident && value.unit == "alpha") {
            value = {Token::Number, keywords.front().value, {}};
        }
        const std::optional<double> alpha = Alpha(value, true);
        if (!alpha) {
            return std::nullopt;
        }
        colour.alpha = *alpha;
        next = tokens.Next();
    }
    if (next.kind != Token::Close) {
        return std::nullopt;
    }
    return Parsed{colour, std::nullopt};
}

CssColour Opaque(std::uint32_t rgb)
{
    return Accepted((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

Parsed Direct(const CssColour &colour)
{
    return {{Space::Srgb, colour.srgb, colour.alpha}, colour};
}

} // namespace

namespace CssReading {

// One colour and nothing after it: a hex colour, a name or a colour function.
std::optional<Parsed> ReadColour(Tokens &tokens, Context &context)
{
    const Deeper deeper(context.depth);
    if (deeper.TooDeep()) {
        context.why = "That colour nests too deeply.";
        return std::nullopt;
    }
    const Token token = tokens.Next();
    if (token.kind == Token::Hash) {
        const std::optional<CssColour> hex = ParseHex(token.unit);
        return hex ? std::optional<Parsed>(Direct(*hex)) : std::nullopt;
    }
    if (token.kind == Token::Ident) {
        if (token.unit == "transparent") {
            return Direct(Accepted(0, 0, 0, 0));
        }
        if (token.unit == "currentcolor") {
            context.why = "currentColor is the colour of the text where it is used, not a colour "
                          "of its own.";
            return std::nullopt;
        }
        if (const std::optional<std::uint32_t> named = NamedRgb(token.unit)) {
            return Direct(Opaque(*named));
        }
        return std::nullopt;
    }
    if (token.kind != Token::Function) {
        return std::nullopt;
    }
    const std::string &name = token.unit;
    if (name == "rgb" || name == "rgba" || name == "hsl" || name == "hsla") {
        return ParseRgbHsl(name, tokens, context);
    }
    if (name == "color-mix") {
        return ParseMix(tokens, context);
    }
    if (name == "light-dark") {
        return ParseLightDark(tokens, context);
    }
    if (name == "contrast-color") {
        return ParseContrastColour(tokens, context);
    }
    if (name == "alpha") {
        return ParseAlpha(tokens, context);
    }
    return ParseSpaceFunction(name, tokens, context);
}

} // namespace CssReading

CssColour ReadCssColour(std::string_view text, GamutMapping mapping, Scheme scheme)
{
    const std::string lower = AsciiLower(Trimmed(text));
    if (lower.empty()) {
        return Refused(notAColour);
    }
    // Six bare digits, as the type-in buttons take them.
    if (lower.size() == 6) {
        if (const std::optional<CssColour> hex = ParseHex(lower); hex && hex->alpha == 1) {
            return *hex;
        }
    }
    Tokens tokens(lower);
    Context context{mapping, scheme, 0, {}};
    const std::optional<Parsed> parsed = ReadColour(tokens, context);
    if (!parsed || tokens.Next().kind != Token::End) {
        return Refused(context.why.empty() ? notAColour : context.why.c_str());
    }
    if (parsed->direct) {
        return *parsed->direct;
    }
    const Spaced &value = parsed->value;
    return ColourIn(
        value.space,
        {ZeroIfNone(value.coords[0]), ZeroIfNone(value.coords[1]), ZeroIfNone(value.coords[2])},
        ZeroIfNone(value.alpha), mapping);
}
std::optional<SpacedColour> ReadSpacedColour(std::string_view text, Scheme scheme)
{
    const std::string lower = AsciiLower(Trimmed(text));
    Tokens tokens(lower);
    Context context{GamutMapping::Css, scheme, 0, {}};
    const std::optional<Parsed> parsed = ReadColour(tokens, context);
    if (!parsed || tokens.Next().kind != Token::End) {
        return std::nullopt;
    }
    const Spaced &value = parsed->value;
    return SpacedColour{value.space, value.coords, ZeroIfNone(value.alpha)};
}

CssColour ColourIn(Space space, const Coords &coords, double alpha, GamutMapping mapping)
{
    const SrgbColour srgb = InSrgb(space, coords, mapping);
    if (!std::all_of(srgb.rgb.begin(), srgb.rgb.end(), [](double v) { return std::isfinite(v); })) {
        return Refused(notAColour);
    }
    return Accepted(srgb, alpha);
}

CssColour ColourOf(const Rgb &rgb, double alpha)
{
    return Accepted(rgb.Red, rgb.Green, rgb.Blue, alpha);
}

// Works on its own copy. With no colour given it comes back unchanged; otherwise both forms of the
// colour are replaced together so that they agree, and alpha is kept.
CssColour WithRgb(CssColour colour, const std::optional<Rgb> &rgb)
{
    if (rgb) {
        colour.colour = *rgb;
        colour.srgb = {rgb->Red / 255.0, rgb->Green / 255.0, rgb->Blue / 255.0};
    }
    return colour;
}

CssParse ParseCssColour(std::string_view text)
{
    const CssColour read = ReadCssColour(text);
    if (!read.ok) {
        return {false, {}, false, read.why};
    }
    // Tested on the exact alpha, not its byte: 0.999 is refused, though it would round to 255.
    if (read.alpha < 1) {
        return {false, {}, false, transparent};
    }
    return {true, read.colour, read.mapped, {}};
}
