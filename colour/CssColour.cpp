#include "CssColour.h"

#include "Contrast.h"
#include "Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct Named {
    const char *name;
    std::uint32_t rgb;
};

// The CSS named colours (CSS Color Module Level 4), sorted by name.
constexpr Named names[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

const char *const notAColour = "That is not a colour.";
const char *const transparent = "That colour has transparency; only opaque colours fit.";

CssColour Refused(const char *why)
{
    CssColour refused;
    refused.why = why;
    return refused;
}

// A channel of 0..255 as the nearest whole value, halves up; beyond the range it clamps.
Component ToByte(double value)
{
    return static_cast<Component>(std::floor(std::clamp(value, 0.0, 255.0) + 0.5));
}

CssColour Accepted(double red, double green, double blue, double alpha = 1)
{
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
    colour.srgb = srgb.rgb;
    colour.mapped = srgb.mapped;
    return colour;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool IsName(char c)
{
    return IsNameStart(c) || IsDigit(c) || c == '-';
}

int HexValue(char c)
{
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::optional<CssColour> ParseHex(std::string_view digits)
{
    for (const char c : digits) {
        if (HexValue(c) < 0) {
            return std::nullopt;
        }
    }
    const auto one = [&digits](std::size_t i) { return HexValue(digits[i]) * 17; };
    const auto two = [&digits](std::size_t i) {
        return HexValue(digits[i]) * 16 + HexValue(digits[i + 1]);
    };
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

// A token of CSS syntax, as far as colour functions need them. The text is
// lower case already, so units and keywords compare as written.
struct Token {
    enum Kind { Number, Percentage, Dimension, Ident, Comma, Slash, Close, Other, End };
    Kind kind = End;
    double value = 0;
    std::string unit; // a dimension's unit, an ident's name
};

// The text of a number, whatever the locale. One too large to hold is the
// largest there is, which clamps like any other; one too small is zero.
double NumberOf(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || negative)) {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        const std::size_t e = text.find('e');
        const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        value = tiny ? 0 : std::numeric_limits<double>::max();
    }
    return negative ? -value : value;
}

class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}

    // The next token that is not white space or a comment.
    Token Next()
    {
        SkipSpaceAndComments();
        if (at_ >= text_.size()) {
            return {};
        }
        const char c = text_[at_];
        if (StartsNumber()) {
            return ConsumeNumeric();
        }
        if (IsNameStart(c) || (c == '-' && at_ + 1 < text_.size() &&
                               (IsNameStart(text_[at_ + 1]) || text_[at_ + 1] == '-'))) {
            return {Token::Ident, 0, ConsumeName()};
        }
        ++at_;
        switch (c) {
        case ',':
            return {Token::Comma, 0, {}};
        case '/':
            return {Token::Slash, 0, {}};
        case ')':
            return {Token::Close, 0, {}};
        default:
            return {Token::Other, 0, {}};
        }
    }

private:
    void SkipSpaceAndComments()
    {
        for (;;) {
            while (at_ < text_.size() && IsWhiteSpace(text_[at_])) {
                ++at_;
            }
            if (text_.substr(at_, 2) != "/*") {
                return;
            }
            const std::size_t end = text_.find("*/", at_ + 2);
            at_ = end == std::string_view::npos ? text_.size() : end + 2;
        }
    }

    bool DigitAt(std::size_t i) const { return i < text_.size() && IsDigit(text_[i]); }

    bool StartsNumber() const
    {
        std::size_t i = at_;
        if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) {
            ++i;
        }
        return DigitAt(i) || (i < text_.size() && text_[i] == '.' && DigitAt(i + 1));
    }

    std::string ConsumeName()
    {
        const std::size_t start = at_;
        while (at_ < text_.size() && IsName(text_[at_])) {
            ++at_;
        }
        return std::string(text_.substr(start, at_ - start));
    }

    // A number: sign, digits, a fraction only with a digit after the point, an
    // exponent only with a digit after the e; then %, a unit, or nothing.
    Token ConsumeNumeric()
    {
        const std::size_t start = at_;
        if (text_[at_] == '+' || text_[at_] == '-') {
            ++at_;
        }
        while (DigitAt(at_)) {
            ++at_;
        }
        if (at_ < text_.size() && text_[at_] == '.' && DigitAt(at_ + 1)) {
            at_ += 2;
            while (DigitAt(at_)) {
                ++at_;
            }
        }
        if (at_ < text_.size() && text_[at_] == 'e') {
            const std::size_t sign = at_ + 1;
            const bool signed_ = sign < text_.size() && (text_[sign] == '+' || text_[sign] == '-');
            if (DigitAt(signed_ ? sign + 1 : sign)) {
                at_ = signed_ ? sign + 2 : sign + 1;
                while (DigitAt(at_)) {
                    ++at_;
                }
            }
        }
        const double value = NumberOf(text_.substr(start, at_ - start));
        if (at_ < text_.size() && text_[at_] == '%') {
            ++at_;
            return {Token::Percentage, value, {}};
        }
        if (at_ < text_.size() &&
            (IsNameStart(text_[at_]) ||
             (text_[at_] == '-' && at_ + 1 < text_.size() && IsNameStart(text_[at_ + 1])))) {
            return {Token::Dimension, value, ConsumeName()};
        }
        return {Token::Number, value, {}};
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

bool IsNone(const Token &token)
{
    return token.kind == Token::Ident && token.unit == "none";
}

// An alpha of 0..1 or 0%..100%, clamped; none is fully transparent.
std::optional<double> Alpha(const Token &token, bool modern)
{
    if (token.kind == Token::Number) {
        return token.value;
    }
    if (token.kind == Token::Percentage) {
        return token.value / 100;
    }
    if (modern && IsNone(token)) {
        return 0.0;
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
    hue = std::fmod(hue, 360.0);
    if (hue < 0) {
        hue += 360.0;
    }
    // Only a negative saturation is clamped; the channels clamp after conversion.
    saturation = std::max(saturation, 0.0);
    const auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30.0, 12.0);
        const double a = saturation * std::min(lightness, 1 - lightness);
        return 255 * (lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0})));
    };
    return {f(0), f(8), f(4)};
}

CssColour FromHsl(double hue, double saturation, double lightness, double alpha)
{
    const std::array<double, 3> channels = HslChannels(hue, saturation, lightness);
    return Accepted(channels[0], channels[1], channels[2], alpha);
}

// A function's arguments, with where the commas and the slash stood; the
// opening bracket is read already.
struct Arguments {
    std::vector<Token> values;
    std::vector<Token::Kind> separators; // before each value after the first
};
std::optional<Arguments> ReadArguments(Tokens &tokens)
{
    Arguments arguments;
    std::vector<Token> &values = arguments.values;
    std::vector<Token::Kind> &separators = arguments.separators;
    Token::Kind pending = Token::End;
    for (Token token = tokens.Next();; token = tokens.Next()) {
        if (token.kind == Token::Close) {
            break;
        }
        if (token.kind == Token::Comma || token.kind == Token::Slash) {
            if (pending != Token::End || values.empty()) {
                return std::nullopt;
            }
            pending = token.kind;
            continue;
        }
        if (token.kind == Token::End || token.kind == Token::Other) {
            return std::nullopt;
        }
        if (!values.empty()) {
            separators.push_back(pending);
        }
        values.push_back(token);
        pending = Token::End;
    }
    if (pending != Token::End || tokens.Next().kind != Token::End) {
        return std::nullopt;
    }
    return arguments;
}

// A component: a number, a percentage of full, or none (0).
std::optional<double> ComponentOf(const Token &token, double full)
{
    if (token.kind == Token::Number) {
        return token.value;
    }
    if (token.kind == Token::Percentage) {
        return token.value / 100 * full;
    }
    if (IsNone(token)) {
        return 0.0;
    }
    return std::nullopt;
}

std::optional<double> HueOf(const Token &token)
{
    return IsNone(token) ? 0.0 : Degrees(token);
}

// hwb(), lab(), lch(), oklab(), oklch() and color(): the space syntax only,
// "/ alpha" optional. color() names its space first.
std::optional<CssColour> ParseSpaceFunction(const std::string &name, const Arguments &arguments,
                                            GamutMapping mapping)
{
    std::vector<Token> values = arguments.values;
    std::vector<Token::Kind> separators = arguments.separators;
    Space space = Space::Srgb;
    bool predefined = false;
    if (name == "color") {
        if (values.empty() || values.front().kind != Token::Ident) {
            return std::nullopt;
        }
        const std::optional<Space> named = PredefinedSpace(values.front().unit);
        if (!named || (!separators.empty() && separators.front() != Token::End)) {
            return std::nullopt;
        }
        space = *named;
        predefined = true;
        values.erase(values.begin());
        if (!separators.empty()) {
            separators.erase(separators.begin());
        }
    }
    if (values.size() != 3 && values.size() != 4) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < separators.size(); ++i) {
        if (separators[i] != (i == 2 ? Token::Slash : Token::End)) {
            return std::nullopt;
        }
    }
    double alpha = 1;
    if (values.size() == 4) {
        const std::optional<double> value = Alpha(values[3], true);
        if (!value) {
            return std::nullopt;
        }
        alpha = *value;
    }

    std::optional<double> c[3];
    if (predefined) {
        for (std::size_t i = 0; i < 3; ++i) {
            c[i] = ComponentOf(values[i], 1);
        }
    } else if (name == "hwb") {
        space = Space::Hwb;
        c[0] = HueOf(values[0]);
        c[1] = ComponentOf(values[1], 100);
        c[2] = ComponentOf(values[2], 100);
        if (c[1] && c[2]) {
            *c[1] /= 100;
            *c[2] /= 100;
        }
    } else if (name == "lab" || name == "lch") {
        space = name == "lab" ? Space::Lab : Space::Lch;
        c[0] = ComponentOf(values[0], 100);
        c[1] = ComponentOf(values[1], name == "lab" ? 125 : 150);
        c[2] = name == "lab" ? ComponentOf(values[2], 125) : HueOf(values[2]);
        if (c[0]) {
            c[0] = std::clamp(*c[0], 0.0, 100.0);
        }
    } else if (name == "oklab" || name == "oklch") {
        space = name == "oklab" ? Space::Oklab : Space::Oklch;
        c[0] = ComponentOf(values[0], 1);
        c[1] = ComponentOf(values[1], 0.4);
        c[2] = name == "oklab" ? ComponentOf(values[2], 0.4) : HueOf(values[2]);
        if (c[0]) {
            c[0] = std::clamp(*c[0], 0.0, 1.0);
        }
    } else {
        return std::nullopt;
    }
    if (!c[0] || !c[1] || !c[2]) {
        return std::nullopt;
    }
    // A negative chroma is none at all.
    if ((space == Space::Lch || space == Space::Oklch) && *c[1] < 0) {
        c[1] = 0.0;
    }
    // Components too large for the arithmetic give no colour.
    const CssColour colour = ColourIn(space, {*c[0], *c[1], *c[2]}, alpha, mapping);
    if (!colour.ok) {
        return std::nullopt;
    }
    return colour;
}

// rgb() and hsl() with their a-forms, in the comma (legacy) or the space
// (modern) syntax, and the functions of CSS Color 4's other spaces.
std::optional<CssColour> ParseFunction(const std::string &name, Tokens &tokens,
                                       GamutMapping mapping)
{
    const bool rgb = name == "rgb" || name == "rgba";
    const bool hsl = name == "hsl" || name == "hsla";
    const std::optional<Arguments> arguments = ReadArguments(tokens);
    if (!arguments) {
        return std::nullopt;
    }
    if (!rgb && !hsl) {
        return ParseSpaceFunction(name, *arguments, mapping);
    }
    const std::vector<Token> &values = arguments->values;
    const std::vector<Token::Kind> &separators = arguments->separators;
    if (values.size() != 3 && values.size() != 4) {
        return std::nullopt;
    }
    const bool legacy = separators.front() == Token::Comma;
    for (std::size_t i = 0; i < separators.size(); ++i) {
        const Token::Kind wanted = legacy ? Token::Comma : i == 2 ? Token::Slash : Token::End;
        if (separators[i] != wanted) {
            return std::nullopt;
        }
    }
    double alpha = 1;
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
                channels[i] = value.value;
            } else if (value.kind == Token::Percentage) {
                channels[i] = value.value / 100 * 255;
            } else if (!IsNone(value)) {
                return std::nullopt;
            }
        }
        return Accepted(channels[0], channels[1], channels[2], alpha);
    }

    std::optional<double> hue = IsNone(values[0]) ? 0.0 : Degrees(values[0]);
    if (!hue) {
        return std::nullopt;
    }
    // Saturation and lightness: percentages; the space form also takes
    // numbers (as percentages) and none.
    double parts[2] = {};
    for (std::size_t i = 1; i < 3; ++i) {
        const Token &value = values[i];
        if (value.kind == Token::Percentage || (!legacy && value.kind == Token::Number)) {
            parts[i - 1] = value.value / 100;
        } else if (!IsNone(value)) {
            return std::nullopt;
        }
    }
    return FromHsl(*hue, parts[0], parts[1], alpha);
}

} // namespace

CssColour ReadCssColour(std::string_view text, GamutMapping mapping)
{
    const std::string lower = AsciiLower(Trimmed(text));
    if (lower.empty()) {
        return Refused(notAColour);
    }
    if (lower.front() == '#') {
        const std::optional<CssColour> hex = ParseHex(std::string_view(lower).substr(1));
        return hex ? *hex : Refused(notAColour);
    }
    // Six bare digits, as the type-in buttons take them.
    if (lower.size() == 6) {
        if (const std::optional<CssColour> hex = ParseHex(lower); hex && hex->alpha == 1) {
            return *hex;
        }
    }
    Tokens tokens(lower);
    const Token first = tokens.Next();
    if (first.kind != Token::Ident) {
        return Refused(notAColour);
    }
    // A function's name is followed by its bracket at once: "rgb (" is no colour.
    const std::size_t nameEnd = lower.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_");
    if (nameEnd != std::string::npos && lower[nameEnd] == '(' && nameEnd == first.unit.size()) {
        Tokens inside(std::string_view(lower).substr(nameEnd + 1));
        const std::optional<CssColour> function = ParseFunction(first.unit, inside, mapping);
        return function ? *function : Refused(notAColour);
    }
    if (tokens.Next().kind != Token::End) {
        return Refused(notAColour);
    }
    if (first.unit == "transparent") {
        return Accepted(0, 0, 0, 0);
    }
    const auto named = std::lower_bound(
        std::begin(names), std::end(names), first.unit,
        [](const Named &entry, const std::string &name) { return name.compare(entry.name) > 0; });
    if (named != std::end(names) && first.unit == named->name) {
        return Accepted((named->rgb >> 16) & 0xFF, (named->rgb >> 8) & 0xFF, named->rgb & 0xFF);
    }
    return Refused(notAColour);
}

CssColour ColourIn(Space space, const Coords &coords, double alpha, GamutMapping mapping)
{
    const SrgbColour srgb = InSrgb(space, coords, mapping);
    if (!std::all_of(srgb.rgb.begin(), srgb.rgb.end(), [](double v) { return std::isfinite(v); })) {
        return Refused(notAColour);
    }
    return Accepted(srgb, alpha);
}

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
    if (read.alpha < 1) {
        return {false, {}, false, transparent};
    }
    return {true, read.colour, read.mapped, {}};
}

std::string HexText(const CssColour &colour)
{
    std::string text = ReadoutText(colour.colour);
    if (colour.alpha < 1) {
        constexpr char digits[] = "0123456789ABCDEF";
        const Component alpha = ToByte(colour.alpha * 255);
        text += digits[alpha >> 4];
        text += digits[alpha & 0xF];
    }
    return text;
}

std::string RgbText(const Rgb &colour)
{
    return "rgb(" + std::to_string(colour.Red) + ", " + std::to_string(colour.Green) + ", " +
           std::to_string(colour.Blue) + ")";
}

namespace {

// A number with a given count of decimals, without trailing zeros.
std::string Decimals(double value, int decimals)
{
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    std::string out(text.data(), result.ptr);
    if (out.find('.') != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.') {
            out.pop_back();
        }
    }
    return out == "-0" ? "0" : out;
}

std::string HslWith(double hue, double saturation, double lightness, const int decimals[3])
{
    std::string degrees = Decimals(hue, decimals[0]);
    if (NumberOf(degrees) >= 360) {
        degrees = "0"; // 359.96 rounds to a full turn
    }
    return "hsl(" + degrees + ", " + Decimals(saturation, decimals[1]) + "%, " +
           Decimals(lightness, decimals[2]) + "%)";
}

} // namespace

std::string HslText(const Rgb &colour)
{
    const double r = colour.Red / 255.0;
    const double g = colour.Green / 255.0;
    const double b = colour.Blue / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double lightness = (high + low) / 2;
    const double delta = high - low;
    double hue = 0;
    double saturation = 0;
    if (delta > 0) {
        saturation = delta / (1 - std::abs(2 * lightness - 1));
        if (high == r) {
            hue = 60 * std::fmod((g - b) / delta, 6.0);
        } else if (high == g) {
            hue = 60 * ((b - r) / delta + 2);
        } else {
            hue = 60 * ((r - g) / delta + 4);
        }
        if (hue < 0) {
            hue += 360;
        }
    }
    // The fewest decimals in all that read back as this very colour, hue's
    // first. A decimal q/10^d is the double nearest it, as the reader takes
    // it, so candidates are tried in numbers and only the winner as text.
    const double exact[3] = {hue, saturation * 100, lightness * 100};
    const auto readsBack = [&](const int decimals[3]) {
        double shown[3] = {};
        for (int i = 0; i < 3; ++i) {
            const double scale = std::pow(10.0, decimals[i]);
            shown[i] = std::round(exact[i] * scale) / scale;
        }
        const std::array<double, 3> back = HslChannels(shown[0], shown[1] / 100, shown[2] / 100);
        return Rgb{ToByte(back[0]), ToByte(back[1]), ToByte(back[2])} == colour;
    };
    constexpr int most = 4;
    for (int total = 0; total <= 3 * most; ++total) {
        for (int h = std::min(total, most); h >= 0; --h) {
            for (int s = std::min(total - h, most); s >= 0; --s) {
                const int l = total - h - s;
                const int decimals[3] = {h, s, l};
                if (l > most || !readsBack(decimals)) {
                    continue;
                }
                std::string text = HslWith(exact[0], exact[1], exact[2], decimals);
                const CssParse read = ParseCssColour(text);
                if (read.ok && read.colour == colour) {
                    return text;
                }
            }
        }
    }
    const int all[3] = {most, most, most};
    return HslWith(exact[0], exact[1], exact[2], all);
}

std::string PairCss(const Rgb &fore, const Rgb &back)
{
    return "color: " + ReadoutText(fore.Red, fore.Green, fore.Blue) +
           "; background-color: " + ReadoutText(back.Red, back.Green, back.Blue) + ";";
}

std::string ContrastReport(const Rgb &fore, const Rgb &back)
{
    const double ratio = ContrastRatio(fore, back);
    const auto verdict = [ratio](double needed) { return ratio >= needed ? "pass" : "fail"; };
    return "Foreground: " + ReadoutText(fore.Red, fore.Green, fore.Blue) + "\n" +
           "Background: " + ReadoutText(back.Red, back.Green, back.Blue) + "\n" +
           "Contrast ratio: " + RatioText(ratio) + "\n" + "Normal text: AA " + verdict(4.5) +
           ", AAA " + verdict(7) + "\n" + "Large text: AA " + verdict(3) + ", AAA " + verdict(4.5) +
           "\n" + "Non-text (3:1): " + verdict(3) + "\n";
}
