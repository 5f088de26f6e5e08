/*
 * Evaluates math functions and reads the arguments of colour functions, relative ones included.
 * ReadOrigin takes an optional "from" colour, KeywordsOf turns it into named channel values, and
 * ReadComponents hands these to ReadArguments, which puts numbers in place of keywords and
 * calculations. Calculator works by descent: Function reads arguments through Sum, Sum calls
 * Product, Product calls Unit, and Unit goes back to Sum for a bracket or to Function for a nested
 * call. They share one Tokens, so an operator is peeked at before it is taken. An empty optional
 * means refusal and is passed up at once.
 */
#include "CssColourParts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

using namespace CssReading;

namespace {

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
        // Brackets and functions count in the same depth, and the destructor takes the level off
        // again on every way out.
        const Deeper deeper(context_.depth);
        if (deeper.TooDeep()) {
            return std::nullopt;
        }
        std::vector<Token> arguments;
        for (;;) {
            // Sum stops at the comma or bracket without taking it. An empty argument fails in
            // Unit, so calc() with nothing in it is refused.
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
        // Arguments have to agree in kind and unit before their bare values are compared. Angles
        // are all in deg by now, so 1turn and 90deg go together; 50% and 10 do not.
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
            // The lower bound wins when the bounds cross: clamp(10, 5, 3) is max(10, 3), so 10.
            result.value = std::max(values(0), std::min(values(1), values(2)));
            return Finite(result);
        }
        return std::nullopt;
    }

private:
    // Infinity clamps like any large number; NaN, where it escapes, is zero.
    static Token Finite(Token token)
    {
        // NaN has to be caught first, as std::clamp would let it through.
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
            // Only like adds to like, so 50% + 10 is refused. The loop works from left to right:
            // 10 - 4 - 3 is 3.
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
            // The result keeps the kind that is not a plain number: 2 * 30deg is 60deg and 30deg /
            // 2 is 15deg, while 20% * 50% and 1 / 2deg are refused. Dividing by 0 gives infinity
            // or NaN, which Finite deals with when the function returns.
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
            // One unit for all angles lets Sum and Function compare units as text.
            return Token{Token::Dimension, *degrees, "deg"};
        }
        case Token::Ident:
            return Constant(token.unit);
        case Token::Open: {
            const Deeper deeper(context_.depth);
            // Depth is checked before Sum is called, or nested brackets would go on down the
            // stack.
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
        // Channel keywords come before the constants, so a channel of the same name wins. A name
        // found in neither is refused, which is why none has no place in a calculation.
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

    // References only: the reading position, the keywords and the depth belong to the caller and
    // have to outlive the calculator.
    Tokens &tokens_;
    const Keywords &keywords_;
    Context &context_;
};

} // namespace

namespace CssReading {

std::optional<Token> Calculate(const std::string &name, Tokens &tokens, const Keywords &keywords,
                               Context &context)
{
    return Calculator(tokens, keywords, context).Function(name);
}

// Decides what callers hand to Calculator, so a function added to Calculator::Function has to be
// named here too.
bool IsMath(const Token &token)
{
    return token.kind == Token::Function && (token.unit == "calc" || token.unit == "min" ||
                                             token.unit == "max" || token.unit == "clamp");
}

std::optional<Arguments> ReadArguments(Tokens &tokens, const Keywords &keywords, Context &context)
{
    Arguments arguments;
    std::vector<Token> &values = arguments.values;
    std::vector<Token::Kind> &separators = arguments.separators;
    // End stands for no separator. 1 2 3 / 0.5 gives four values and the separators End, End,
    // Slash, one fewer than the values.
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
            // An ident that is no keyword, none for instance, is kept as it is and left for the
            // caller to judge.
            for (const Keyword &keyword : keywords) {
                if (keyword.name == token.unit) {
                    token = {Token::Number, keyword.value, {}};
                    break;
                }
            }
        } else if (token.kind != Token::Number && token.kind != Token::Percentage &&
                   token.kind != Token::Dimension) {
            // The end of the text lands here too, so a missing closing bracket is refused and the
            // loop ends.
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
        return InChannelRange(token.value);
    }
    if (token.kind == Token::Percentage) {
        // 50% of 255 is 127.5. The range is applied to the percentage itself, before it is scaled.
        return InChannelRange(token.value) / 100 * full;
    }
    if (IsNone(token)) {
        return none;
    }
    return std::nullopt;
}

double InChannelRange(double value)
{
    return std::isnan(value) ? 0 : std::clamp(value, -widestChannel, widestChannel);
}

std::optional<double> HueOf(const Token &token)
{
    if (IsNone(token)) {
        return none;
    }
    const std::optional<double> degrees = Degrees(token);
    // Negated so that NaN becomes 0 as well. An empty result from Degrees skips this and goes back
    // as a refusal.
    if (degrees && !(std::abs(*degrees) <= widestChannel)) {
        return 0.0; // no turn is nearer than another
    }
    return degrees;
}

// The channel keywords a relative colour in this space offers, from its origin.
Keywords KeywordsOf(const std::string &function, Space space, const Spaced &origin)
{
    const Spaced in = InSpace(origin, space);
    double c[3];
    for (std::size_t i = 0; i < 3; ++i) {
        // A missing channel counts as 0 in calculations, where NaN would spread.
        c[i] = ZeroIfNone(in.coords[i]);
    }
    const SpaceFacts &facts = FactsOf(space);
    // An origin red of 0.5 gives 127.5 in rgb(), but stays 0.5 where the channel's scale is 1.
    // Alpha is handed on unscaled.
    for (std::size_t i = 0; i < 3; ++i) {
        // rgb() counts to 255 where color(srgb) counts to 1.
        c[i] *= function == "rgb" || function == "rgba" ? 255 : facts.channels[i].scale;
    }
    const auto names = [&](std::size_t i) { return std::string(facts.channels[i].name); };
    return {{names(0), c[0]}, {names(1), c[1]}, {names(2), c[2]}, {"alpha", ZeroIfNone(in.alpha)}};
}

// "from COLOUR" at the start of a colour function: the origin of a relative colour.
std::optional<std::optional<Spaced>> ReadOrigin(Tokens &tokens, Context &context)
{
    // An empty outer optional refuses; an empty inner one means there is no "from", and the peek
    // has then taken nothing.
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
    // Without an origin there are no keywords, so names such as r or alpha stay idents.
    const Keywords keywords = origin ? KeywordsOf(function, space, *origin) : Keywords{};
    std::optional<Arguments> arguments = ReadArguments(tokens, keywords, context);
    // The fourth value is the alpha. How the values were separated is not checked here; the caller
    // finds that in separators.
    if (arguments && arguments->values.size() != 3 && arguments->values.size() != 4) {
        return std::nullopt;
    }
    return arguments;
}

} // namespace CssReading
