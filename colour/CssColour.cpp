#include "CssColour.h"

#include "Contrast.h"
#include "CssTokens.h"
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
    colour.srgb = srgb.rgb;
    colour.mapped = srgb.mapped;
    return colour;
}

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
    enum Kind {
        Number,
        Percentage,
        Dimension,
        Ident,
        Function, // a name and its opening bracket
        Hash,
        Comma,
        Slash,
        Open,
        Close,
        Delim,
        End
    };
    Kind kind = End;
    double value = 0;
    std::string unit; // a dimension's unit, an ident's or function's name, a hash's digits, a delim
};

// CSS's tokens as colour functions take them, white space and comments
// passed over; a copy looks ahead without moving this one.
class Tokens {
public:
    explicit Tokens(std::string_view text) : tokens_(text) {}

    // The next token that is not white space or a comment.
    Token Next()
    {
        CssToken token = tokens_.Next();
        while (token.kind == CssToken::WhiteSpace || token.kind == CssToken::Comment) {
            token = tokens_.Next();
        }
        const auto name = [&token] { return std::string(token.text); };
        switch (token.kind) {
        case CssToken::End:
            return {};
        case CssToken::Number:
            return {Token::Number, token.value, {}};
        case CssToken::Percentage:
            return {Token::Percentage, token.value, {}};
        case CssToken::Dimension:
            return {Token::Dimension, token.value, name()};
        case CssToken::Ident:
            return {Token::Ident, 0, name()};
        case CssToken::Function:
            return {Token::Function, 0, name()};
        case CssToken::Url:
        case CssToken::BadUrl:
            tokens_.MoveTo(token.start + 4); // url() is a function no colour knows
            return {Token::Function, 0, "url"};
        case CssToken::Hash:
            return {Token::Hash, 0, name()};
        case CssToken::Comma:
            return {Token::Comma, 0, {}};
        case CssToken::OpenParen:
            return {Token::Open, 0, {}};
        case CssToken::CloseParen:
            return {Token::Close, 0, {}};
        default:
            // What no colour holds, a string or an at-keyword say: its first
            // character alone, the rest read after it.
            tokens_.MoveTo(token.start + 1);
            const char c = tokens_.Text()[token.start];
            return c == '/' ? Token{Token::Slash, 0, {}}
                            : Token{Token::Delim, 0, std::string(1, c)};
        }
    }

    Token Peek() const
    {
        Tokens ahead = *this;
        return ahead.Next();
    }

private:
    CssTokenizer tokens_;
};

bool IsNone(const Token &token)
{
    return token.kind == Token::Ident && token.unit == "none";
}

// A missing component, written none, while a colour is worked on.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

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

// A colour in a space of its own at full precision, none as NaN, as colour
// functions mix and take apart their colours.
struct Spaced {
    Space space = Space::Srgb;
    Coords coords{};
    double alpha = 1;
};

// A colour read, and for hex, names, rgb() and hsl() the 8-bit colour they
// have always given.
struct Parsed {
    Spaced value;
    std::optional<CssColour> direct;
};

struct Context {
    GamutMapping mapping;
    Scheme scheme;
    int depth = 0;
    std::string why; // a reason more telling than "not a colour"
};

// Nested colours and calculations, bounded so that no text can exhaust the stack.
constexpr int deepest = 32;
class Deeper {
public:
    explicit Deeper(int &depth) : depth_(depth) { ++depth_; }
    ~Deeper() { --depth_; }
    Deeper(const Deeper &) = delete;
    Deeper &operator=(const Deeper &) = delete;
    bool TooDeep() const { return depth_ > deepest; }

private:
    int &depth_;
};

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

// The channel keywords of relative colours (r, g, b, alpha …) with their values.
struct Keyword {
    std::string name;
    double value;
};
using Keywords = std::vector<Keyword>;

// calc(), min(), max() and clamp() over numbers, percentages and angles.
class Calculator {
public:
    Calculator(Tokens &tokens, const Keywords &keywords, Context &context)
        : tokens_(tokens), keywords_(keywords), context_(context)
    {
    }

    // The value of a math function whose name and bracket are read.
    std::optional<Token> Function(const std::string &name)
    {
        const Deeper deeper(context_.depth);
        if (deeper.TooDeep()) {
            return std::nullopt;
        }
        std::vector<Token> arguments;
        for (;;) {
            std::optional<Token> value = Sum();
            if (!value) {
                return std::nullopt;
            }
            arguments.push_back(*value);
            const Token next = tokens_.Next();
            if (next.kind == Token::Close) {
                break;
            }
            if (next.kind != Token::Comma) {
                return std::nullopt;
            }
        }
        for (const Token &argument : arguments) {
            if (argument.kind != arguments.front().kind ||
                argument.unit != arguments.front().unit) {
                return std::nullopt;
            }
        }
        Token result = arguments.front();
        const auto values = [&](std::size_t i) { return arguments[i].value; };
        if (name == "calc" && arguments.size() == 1) {
            return Finite(result);
        }
        if (name == "min" || name == "max") {
            for (std::size_t i = 1; i < arguments.size(); ++i) {
                result.value = name == "min" ? std::min(result.value, values(i))
                                             : std::max(result.value, values(i));
            }
            return Finite(result);
        }
        if (name == "clamp" && arguments.size() == 3) {
            result.value = std::max(values(0), std::min(values(1), values(2)));
            return Finite(result);
        }
        return std::nullopt;
    }

private:
    // Infinity clamps like any large number; NaN, where it escapes, is zero.
    static Token Finite(Token token)
    {
        if (std::isnan(token.value)) {
            token.value = 0;
        }
        token.value = std::clamp(token.value, -std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::max());
        return token;
    }

    static bool IsDelim(const Token &token, char c)
    {
        return token.kind == Token::Delim && token.unit.size() == 1 && token.unit[0] == c;
    }

    std::optional<Token> Sum()
    {
        std::optional<Token> left = Product();
        while (left) {
            const Token next = tokens_.Peek();
            if (!IsDelim(next, '+') && !IsDelim(next, '-')) {
                break;
            }
            tokens_.Next();
            const std::optional<Token> right = Product();
            if (!right || right->kind != left->kind || right->unit != left->unit) {
                return std::nullopt;
            }
            left->value += IsDelim(next, '+') ? right->value : -right->value;
        }
        return left;
    }

    std::optional<Token> Product()
    {
        std::optional<Token> left = Unit();
        while (left) {
            const Token next = tokens_.Peek();
            const bool times = IsDelim(next, '*');
            if (!times && next.kind != Token::Slash) {
                break;
            }
            tokens_.Next();
            const std::optional<Token> right = Unit();
            if (!right) {
                return std::nullopt;
            }
            if (times && left->kind == Token::Number) {
                const double factor = left->value;
                left = right;
                left->value *= factor;
            } else if (right->kind == Token::Number) {
                left->value = times ? left->value * right->value : left->value / right->value;
            } else {
                return std::nullopt;
            }
        }
        return left;
    }

    std::optional<Token> Unit()
    {
        Token token = tokens_.Next();
        switch (token.kind) {
        case Token::Number:
        case Token::Percentage:
            return token;
        case Token::Dimension: {
            // Angles add up in degrees, whatever units they are written in.
            const std::optional<double> degrees = Degrees(token);
            if (!degrees) {
                return std::nullopt;
            }
            return Token{Token::Dimension, *degrees, "deg"};
        }
        case Token::Ident:
            return Constant(token.unit);
        case Token::Open: {
            const Deeper deeper(context_.depth);
            std::optional<Token> inner = deeper.TooDeep() ? std::nullopt : Sum();
            if (!inner || tokens_.Next().kind != Token::Close) {
                return std::nullopt;
            }
            return inner;
        }
        case Token::Function:
            return Function(token.unit);
        default:
            return std::nullopt;
        }
    }

    std::optional<Token> Constant(const std::string &name) const
    {
        for (const Keyword &keyword : keywords_) {
            if (keyword.name == name) {
                return Token{Token::Number, keyword.value, {}};
            }
        }
        constexpr double largest = std::numeric_limits<double>::infinity();
        const std::pair<const char *, double> constants[] = {
            {"pi", 3.14159265358979323846},
            {"e", 2.71828182845904523536},
            {"infinity", largest},
            {"-infinity", -largest},
            {"nan", std::numeric_limits<double>::quiet_NaN()},
        };
        for (const auto &[constant, value] : constants) {
            if (name == constant) {
                return Token{Token::Number, value, {}};
            }
        }
        return std::nullopt;
    }

    Tokens &tokens_;
    const Keywords &keywords_;
    Context &context_;
};

bool IsMath(const Token &token)
{
    return token.kind == Token::Function && (token.unit == "calc" || token.unit == "min" ||
                                             token.unit == "max" || token.unit == "clamp");
}

// A function's arguments up to its closing bracket, with where the commas and
// the slash stood; channel keywords and calculations are given their values.
struct Arguments {
    std::vector<Token> values;
    std::vector<Token::Kind> separators; // before each value after the first
};
std::optional<Arguments> ReadArguments(Tokens &tokens, const Keywords &keywords, Context &context)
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
        if (IsMath(token)) {
            const std::optional<Token> value =
                Calculator(tokens, keywords, context).Function(token.unit);
            if (!value) {
                return std::nullopt;
            }
            token = *value;
        } else if (token.kind == Token::Ident) {
            for (const Keyword &keyword : keywords) {
                if (keyword.name == token.unit) {
                    token = {Token::Number, keyword.value, {}};
                    break;
                }
            }
        } else if (token.kind != Token::Number && token.kind != Token::Percentage &&
                   token.kind != Token::Dimension) {
            return std::nullopt;
        }
        if (!values.empty()) {
            separators.push_back(pending);
        }
        values.push_back(token);
        pending = Token::End;
    }
    if (pending != Token::End) {
        return std::nullopt;
    }
    return arguments;
}

// A component: a number, a percentage of full, or none.
std::optional<double> ComponentOf(const Token &token, double full)
{
    if (token.kind == Token::Number) {
        return token.value;
    }
    if (token.kind == Token::Percentage) {
        return token.value / 100 * full;
    }
    if (IsNone(token)) {
        return none;
    }
    return std::nullopt;
}

std::optional<double> HueOf(const Token &token)
{
    return IsNone(token) ? none : Degrees(token);
}

// The channel keywords a relative colour in this space offers, from its origin.
Keywords KeywordsOf(const std::string &function, Space space, const Spaced &origin)
{
    const Spaced in = InSpace(origin, space);
    double c[3];
    for (std::size_t i = 0; i < 3; ++i) {
        c[i] = ZeroIfNone(in.coords[i]);
    }
    const SpaceFacts &facts = FactsOf(space);
    for (std::size_t i = 0; i < 3; ++i) {
        // rgb() counts to 255 where color(srgb) counts to 1.
        c[i] *= function == "rgb" || function == "rgba" ? 255 : facts.channels[i].scale;
    }
    const auto names = [&](std::size_t i) { return std::string(facts.channels[i].name); };
    return {{names(0), c[0]}, {names(1), c[1]}, {names(2), c[2]}, {"alpha", ZeroIfNone(in.alpha)}};
}

std::optional<Parsed> ReadColour(Tokens &tokens, Context &context);

// "from COLOUR" at the start of a colour function: the origin of a relative colour.
std::optional<std::optional<Spaced>> ReadOrigin(Tokens &tokens, Context &context)
{
    const Token first = tokens.Peek();
    if (first.kind != Token::Ident || first.unit != "from") {
        return std::optional<Spaced>{};
    }
    tokens.Next();
    const std::optional<Parsed> origin = ReadColour(tokens, context);
    if (!origin) {
        return std::nullopt;
    }
    return std::optional<Spaced>{origin->value};
}

// A colour function's three components and alpha, a relative colour's
// channel keywords given their origin's values.
std::optional<Arguments> ReadComponents(const std::string &function, Space space,
                                        const std::optional<Spaced> &origin, Tokens &tokens,
                                        Context &context)
{
    const Keywords keywords = origin ? KeywordsOf(function, space, *origin) : Keywords{};
    std::optional<Arguments> arguments = ReadArguments(tokens, keywords, context);
    if (arguments && arguments->values.size() != 3 && arguments->values.size() != 4) {
        return std::nullopt;
    }
    return arguments;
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
                channels[i] = value.value;
            } else if (value.kind == Token::Percentage) {
                channels[i] = value.value / 100 * 255;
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
            parts[i - 1] = value.value / 100;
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

// The spaces color-mix() interpolates in: all of them.
std::optional<Space> MixingSpace(const std::string &name)
{
    return SpaceNamed(name);
}

enum class HueArc { Shorter, Longer, Increasing, Decreasing };

// Two colours interpolated, the second weighing share (0..1), with
// premultiplied alpha; a component missing in one takes the other's.
Spaced MixTwo(Space space, HueArc arc, const Spaced &first, const Spaced &second, double share)
{
    Spaced a = InSpace(first, space);
    Spaced b = InSpace(second, space);
    if (std::isnan(a.alpha)) {
        a.alpha = b.alpha;
    } else if (std::isnan(b.alpha)) {
        b.alpha = a.alpha;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::isnan(a.coords[i])) {
            a.coords[i] = b.coords[i];
        } else if (std::isnan(b.coords[i])) {
            b.coords[i] = a.coords[i];
        }
    }
    const int hue = HueIndex(space);
    if (hue >= 0 && !std::isnan(a.coords[hue])) {
        double &h1 = a.coords[hue];
        double &h2 = b.coords[hue];
        for (double *h : {&h1, &h2}) {
            *h = std::fmod(*h, 360.0);
            if (*h < 0) {
                *h += 360;
            }
        }
        const double difference = h2 - h1;
        switch (arc) {
        case HueArc::Shorter:
            if (difference > 180) {
                h1 += 360;
            } else if (difference < -180) {
                h2 += 360;
            }
            break;
        case HueArc::Longer:
            if (difference > 0 && difference < 180) {
                h1 += 360;
            } else if (difference > -180 && difference <= 0) {
                h2 += 360;
            }
            break;
        case HueArc::Increasing:
            if (difference < 0) {
                h2 += 360;
            }
            break;
        case HueArc::Decreasing:
            if (difference > 0) {
                h1 += 360;
            }
            break;
        }
    }
    const auto premultiplied = [hue](Spaced &colour) {
        for (int i = 0; i < 3; ++i) {
            if (i != hue && !std::isnan(colour.alpha)) {
                colour.coords[i] *= colour.alpha;
            }
        }
    };
    premultiplied(a);
    premultiplied(b);
    Spaced mixed{space, {}, a.alpha * (1 - share) + b.alpha * share};
    for (int i = 0; i < 3; ++i) {
        double &c = mixed.coords[i];
        c = a.coords[i] * (1 - share) + b.coords[i] * share;
        if (i != hue && !std::isnan(mixed.alpha) && mixed.alpha != 0) {
            c /= mixed.alpha;
        }
    }
    return mixed;
}

// color-mix(in SPACE [ARC hue], COLOUR [P%], COLOUR [P%] …). Left-out
// percentages share what the given ones leave; percentages summing to more
// than 100% are scaled down; to less, scaled up with the rest made
// transparent; to nothing, an even mix that is transparent whole.
std::optional<Parsed> ParseMix(Tokens &tokens, Context &context)
{
    Space space = Space::Oklab;
    HueArc arc = HueArc::Shorter;
    if (const Token in = tokens.Peek(); in.kind == Token::Ident && in.unit == "in") {
        tokens.Next();
        const Token name = tokens.Next();
        const std::optional<Space> found =
            name.kind == Token::Ident ? MixingSpace(name.unit) : std::nullopt;
        if (!found) {
            return std::nullopt;
        }
        space = *found;
        Token next = tokens.Next();
        if (next.kind == Token::Ident) {
            const std::pair<const char *, HueArc> arcs[] = {{"shorter", HueArc::Shorter},
                                                            {"longer", HueArc::Longer},
                                                            {"increasing", HueArc::Increasing},
                                                            {"decreasing", HueArc::Decreasing}};
            const auto named = std::find_if(std::begin(arcs), std::end(arcs),
                                            [&](const auto &a) { return next.unit == a.first; });
            const Token word = tokens.Next();
            if (named == std::end(arcs) || HueIndex(space) < 0 || word.kind != Token::Ident ||
                word.unit != "hue") {
                return std::nullopt;
            }
            arc = named->second;
            next = tokens.Next();
        }
        if (next.kind != Token::Comma) {
            return std::nullopt;
        }
    }

    struct Item {
        Spaced colour;
        std::optional<double> percentage;
    };
    std::vector<Item> items;
    const auto percentage = [&]() -> std::optional<std::optional<double>> {
        Token token = tokens.Peek();
        if (token.kind != Token::Percentage && !IsMath(token)) {
            return std::optional<double>{};
        }
        tokens.Next();
        if (IsMath(token)) {
            const std::optional<Token> value =
                Calculator(tokens, Keywords{}, context).Function(token.unit);
            if (!value || value->kind != Token::Percentage) {
                return std::nullopt;
            }
            token = *value;
        }
        if (!(token.value >= 0 && token.value <= 100)) {
            return std::nullopt;
        }
        return std::optional<double>{token.value};
    };
    for (;;) {
        const std::optional<std::optional<double>> before = percentage();
        const std::optional<Parsed> colour = before ? ReadColour(tokens, context) : std::nullopt;
        if (!colour) {
            return std::nullopt;
        }
        const std::optional<std::optional<double>> after =
            *before ? std::optional<std::optional<double>>{std::in_place} : percentage();
        if (!after) {
            return std::nullopt;
        }
        items.push_back({colour->value, *before ? *before : *after});
        const Token next = tokens.Next();
        if (next.kind == Token::Close) {
            break;
        }
        if (next.kind != Token::Comma) {
            return std::nullopt;
        }
    }

    double given = 0;
    std::size_t left = 0;
    for (const Item &item : items) {
        if (item.percentage) {
            given += *item.percentage;
        } else {
            ++left;
        }
    }
    std::vector<double> weights;
    double total = 0;
    for (const Item &item : items) {
        weights.push_back(item.percentage ? *item.percentage
                                          : (100 - std::min(100.0, given)) / double(left));
        total += weights.back();
    }
    // Nothing at all of either colour: an even mix, wholly transparent.
    const double opacity = total < 100 ? total / 100 : 1;
    for (double &weight : weights) {
        weight = total > 0 ? weight * 100 / total : 100.0 / double(weights.size());
    }

    Spaced mixed = InSpace(items.front().colour, space);
    double weight = weights.front();
    for (std::size_t i = 1; i < items.size(); ++i) {
        const double sum = weight + weights[i];
        mixed = MixTwo(space, arc, mixed, items[i].colour, sum > 0 ? weights[i] / sum : 0.5);
        weight = sum;
    }
    mixed.alpha *= opacity;
    return Parsed{mixed, std::nullopt};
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

CssColour Opaque(std::uint32_t rgb)
{
    return Accepted((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

Parsed Direct(const CssColour &colour)
{
    return {{Space::Srgb, colour.srgb, colour.alpha}, colour};
}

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
        const auto named = std::lower_bound(std::begin(names), std::end(names), token.unit,
                                            [](const Named &entry, const std::string &name) {
                                                return name.compare(entry.name) > 0;
                                            });
        if (named != std::end(names) && token.unit == named->name) {
            return Direct(Opaque(named->rgb));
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
    return ParseSpaceFunction(name, tokens, context);
}

} // namespace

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
    if (CssNumberValue(degrees) >= 360) {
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

std::string OklchText(const Rgb &colour)
{
    const Coords oklch = Convert(Space::Srgb, Space::Oklch,
                                 {colour.Red / 255.0, colour.Green / 255.0, colour.Blue / 255.0});
    // Lightness in percent, chroma, hue: rounded as shown, each tried in
    // numbers, and only the winner as text.
    const double exact[3] = {oklch[0] * 100, oklch[1], oklch[2]};
    const auto shownAt = [&](const int decimals[3]) {
        std::array<double, 3> shown{};
        for (std::size_t i = 0; i < 3; ++i) {
            const double scale = std::pow(10.0, decimals[i]);
            shown[i] = std::round(exact[i] * scale) / scale;
        }
        if (shown[1] == 0 || shown[2] >= 360) {
            shown[2] = 0; // a grey's hue is nothing; 359.99… rounds to a full turn
        }
        return shown;
    };
    const auto readsBack = [&](const int decimals[3]) {
        const std::array<double, 3> shown = shownAt(decimals);
        const SrgbColour back =
            InSrgb(Space::Oklch, {shown[0] / 100, shown[1], shown[2]}, GamutMapping::Css);
        return !back.mapped && Rgb{ToByte(back.rgb[0] * 255), ToByte(back.rgb[1] * 255),
                                   ToByte(back.rgb[2] * 255)} == colour;
    };
    const auto text = [&](const int decimals[3]) {
        const std::array<double, 3> shown = shownAt(decimals);
        return "oklch(" + Decimals(shown[0], decimals[0]) + "% " + Decimals(shown[1], decimals[1]) +
               " " + Decimals(shown[2], decimals[2]) + ")";
    };
    constexpr int least[3] = {0, 2, 0};
    constexpr int most[3] = {4, 6, 4};
    for (int total = least[0] + least[1] + least[2]; total <= most[0] + most[1] + most[2];
         ++total) {
        for (int l = least[0]; l <= std::min(total, most[0]); ++l) {
            for (int c = least[1]; c <= std::min(total - l, most[1]); ++c) {
                const int h = total - l - c;
                const int decimals[3] = {l, c, h};
                if (h < least[2] || h > most[2] || !readsBack(decimals)) {
                    continue;
                }
                const std::string written = text(decimals);
                const CssParse read = ParseCssColour(written);
                if (read.ok && !read.mapped && read.colour == colour) {
                    return written;
                }
            }
        }
    }
    return text(most);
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
