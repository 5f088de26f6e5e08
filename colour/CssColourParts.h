#pragma once

// The parts of the CSS colour reader that its files share: CSS's tokens as
// colour functions take them, colours at full precision while they are worked
// on, and the functions that read each kind of colour. Private to colour/.

#include "CssColour.h"
#include "CssTokens.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CssReading {

const char *const notAColour = "That is not a colour.";
const char *const transparent = "That colour has transparency; only opaque colours fit.";

CssColour Refused(const char *why);
// A channel of 0..255 as the nearest whole value, halves up; beyond the range it clamps.
Component ToByte(double value);
CssColour Accepted(double red, double green, double blue, double alpha = 1);
// A colour of 0..1 a channel, with whether it was mapped into sRGB.
CssColour Accepted(const SrgbColour &srgb, double alpha);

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

// A missing component, written none, while a colour is worked on.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

bool IsNone(const Token &token);
double ZeroIfNone(double value);
// An alpha of 0..1 or 0%..100%, clamped; none is missing.
std::optional<double> Alpha(const Token &token, bool modern);
// A hue in degrees: a bare number is degrees.
std::optional<double> Degrees(const Token &hue);
// CSS Color 4's hsl to sRGB, each channel 0..255 before rounding.
std::array<double, 3> HslChannels(double hue, double saturation, double lightness);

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
Role RoleOf(Space space, std::size_t i);
int HueIndex(Space space);
// The colour in another space. A grey has no hue there, and what was missing
// stays missing where the other space has its like.
Spaced InSpace(const Spaced &colour, Space space);

// The channel keywords of relative colours (r, g, b, alpha …) with their values.
struct Keyword {
    std::string name;
    double value;
};
using Keywords = std::vector<Keyword>;
bool IsMath(const Token &token);
// The value of calc(), min(), max() or clamp(), whose name and bracket are read.
std::optional<Token> Calculate(const std::string &name, Tokens &tokens, const Keywords &keywords,
                               Context &context);

// A function's arguments up to its closing bracket, with where the commas and
// the slash stood; channel keywords and calculations are given their values.
struct Arguments {
    std::vector<Token> values;
    std::vector<Token::Kind> separators; // before each value after the first
};
std::optional<Arguments> ReadArguments(Tokens &tokens, const Keywords &keywords, Context &context);
// A component: a number, a percentage of full, or none.
std::optional<double> ComponentOf(const Token &token, double full);
// A hue in degrees, or none; a hue past the widest channel, infinity
// included, is 0.
std::optional<double> HueOf(const Token &token);
// Numbers past what a channel holds (infinity, 1e300) clamp to it, as CSS
// keeps them in 32 bits; NaN is 0. So no colour's maths meets infinity.
constexpr double widestChannel = 2147483647;
double InChannelRange(double value);
// The channel keywords a relative colour in this space offers, from its origin.
Keywords KeywordsOf(const std::string &function, Space space, const Spaced &origin);
// "from COLOUR" at the start of a colour function: the origin of a relative colour.
std::optional<std::optional<Spaced>> ReadOrigin(Tokens &tokens, Context &context);
// A colour function's three components and alpha, a relative colour's
// channel keywords given their origin's values.
std::optional<Arguments> ReadComponents(const std::string &function, Space space,
                                        const std::optional<Spaced> &origin, Tokens &tokens,
                                        Context &context);

// One colour and nothing after it: a hex colour, a name or a colour function.
std::optional<Parsed> ReadColour(Tokens &tokens, Context &context);
// color-mix(), its name and bracket read.
std::optional<Parsed> ParseMix(Tokens &tokens, Context &context);
// A CSS named colour (lower case) as 0xRRGGBB.
std::optional<std::uint32_t> NamedRgb(const std::string &name);

} // namespace CssReading
