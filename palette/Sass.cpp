#include "Sass.h"

#include "ColourSpaces.h"
#include "SassNames.h"
#include "SassTokens.h"
#include "Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

using Token = SassToken;
using Tokens = SassTokens;

SassValue NumberValue(double value, std::string unit = {})
{
    SassValue number;
    number.kind = SassValue::Number;
    number.number = value;
    number.unit = std::move(unit);
    return number;
}

SassValue ColourValue(const CssColour &colour)
{
    SassValue value;
    value.kind = SassValue::Colour;
    value.colour = colour;
    return value;
}

SassValue TextValue(std::string text)
{
    SassValue value;
    value.text = std::move(text);
    return value;
}

// A value as CSS text, for a CSS function that holds it.
std::string AsCss(const SassValue &value)
{
    switch (value.kind) {
    case SassValue::Number:
        return ShortestNumber(value.number) + value.unit;
    case SassValue::Colour: {
        const Coords &c = value.colour.srgb;
        return "rgb(" + ShortestNumber(c[0] * 255) + " " + ShortestNumber(c[1] * 255) + " " +
               ShortestNumber(c[2] * 255) + " / " + ShortestNumber(value.colour.alpha) + ")";
    }
    case SassValue::Text:
    case SassValue::Map:
        break;
    }
    return value.text;
}

} // namespace

std::string SassText(const SassValue &value)
{
    switch (value.kind) {
    case SassValue::Colour: {
        const Coords &c = value.colour.srgb;
        return "color(srgb " + ShortestNumber(c[0]) + " " + ShortestNumber(c[1]) + " " +
               ShortestNumber(c[2]) + " / " + ShortestNumber(value.colour.alpha) + ")";
    }
    case SassValue::Map: {
        std::string text = "(";
        for (std::size_t i = 0; value.map && i < value.map->keys.size(); ++i) {
            text +=
                (i ? ", \"" : "\"") + value.map->keys[i] + "\": " + SassText(value.map->values[i]);
        }
        return text + ")";
    }
    case SassValue::Number:
    case SassValue::Text:
        break;
    }
    return AsCss(value);
}

namespace {

bool Truthy(const SassValue &value)
{
    return !(value.kind == SassValue::Text && (value.text == "false" || value.text == "null"));
}

struct Argument {
    std::string name; // "$weight" for a keyword argument
    SassValue value;
};

constexpr int deepest = 32;

class Evaluator {
public:
    Evaluator(const SassLookup &lookup, const SassFunctions &functions, GamutMapping mapping,
              std::string &why, int depth)
        : lookup_(lookup), functions_(functions), mapping_(mapping), why_(why), depth_(depth)
    {
    }

    std::optional<SassValue> Whole(std::string_view text)
    {
        Tokens tokens(text);
        std::optional<SassValue> value = Expression(tokens);
        if (value && tokens.Next().kind != Token::End) {
            return Fail("not a value Sass gives: " + Printable(text, 80));
        }
        return value;
    }

private:
    std::optional<SassValue> Fail(const std::string &why)
    {
        if (why_.empty()) {
            why_ = why;
        }
        return std::nullopt;
    }

    std::optional<SassValue> Expression(Tokens &tokens)
    {
        std::optional<SassValue> left = Sum(tokens);
        const Token next = tokens.Peek();
        if (!left || next.kind != Token::Op ||
            (next.text != ">" && next.text != "<" && next.text != ">=" && next.text != "<=" &&
             next.text != "==" && next.text != "!=")) {
            return left;
        }
        tokens.Next();
        const std::optional<SassValue> right = Sum(tokens);
        if (!right) {
            return std::nullopt;
        }
        bool holds = false;
        if (left->kind == SassValue::Number && right->kind == SassValue::Number) {
            const double a = left->number;
            const double b = right->number;
            holds = next.text == ">"    ? a > b
                    : next.text == "<"  ? a < b
                    : next.text == ">=" ? a >= b
                    : next.text == "<=" ? a <= b
                    : next.text == "==" ? a == b
                                        : a != b;
        } else if (next.text == "==" || next.text == "!=") {
            holds = (AsCss(*left) == AsCss(*right)) == (next.text == "==");
        } else {
            return Fail("compares what is no number");
        }
        return TextValue(holds ? "true" : "false");
    }

    std::optional<SassValue> Sum(Tokens &tokens)
    {
        std::optional<SassValue> left = Product(tokens);
        for (;;) {
            const Token next = tokens.Peek();
            if (!left || next.kind != Token::Op || (next.text != "+" && next.text != "-")) {
                return left;
            }
            tokens.Next();
            const std::optional<SassValue> right = Product(tokens);
            if (!right) {
                return std::nullopt;
            }
            if (left->kind != SassValue::Number || right->kind != SassValue::Number) {
                return Fail("adds what is no number");
            }
            left->number += next.text == "+" ? right->number : -right->number;
            if (left->unit.empty()) {
                left->unit = right->unit;
            }
        }
    }

    std::optional<SassValue> Product(Tokens &tokens)
    {
        std::optional<SassValue> left = Unary(tokens);
        for (;;) {
            const Token next = tokens.Peek();
            if (!left || next.kind != Token::Op || (next.text != "*" && next.text != "/")) {
                return left;
            }
            tokens.Next();
            const std::optional<SassValue> right = Unary(tokens);
            if (!right) {
                return std::nullopt;
            }
            if (left->kind != SassValue::Number || right->kind != SassValue::Number) {
                return Fail("multiplies what is no number");
            }
            if (next.text == "*") {
                left->number *= right->number;
                if (left->unit.empty()) {
                    left->unit = right->unit;
                }
            } else {
                if (right->number == 0) {
                    return Fail("divides by zero");
                }
                left->number /= right->number;
                if (left->unit == right->unit) {
                    left->unit.clear();
                }
            }
        }
    }

    std::optional<SassValue> Unary(Tokens &tokens)
    {
        const Token next = tokens.Peek();
        if (next.kind == Token::Op && (next.text == "-" || next.text == "+")) {
            tokens.Next();
            std::optional<SassValue> value = Unary(tokens);
            if (!value || value->kind != SassValue::Number) {
                return value ? Fail("negates what is no number") : std::nullopt;
            }
            if (next.text == "-") {
                value->number = -value->number;
            }
            return value;
        }
        return Primary(tokens);
    }

    std::optional<SassValue> Primary(Tokens &tokens)
    {
        const Token token = tokens.Next();
        switch (token.kind) {
        case Token::Number:
            return NumberValue(token.value, token.text);
        case Token::Variable: {
            std::string why;
            std::optional<SassValue> value = lookup_(token.text, why);
            return value ? value : Fail(why);
        }
        case Token::Hash: {
            const CssColour colour = ReadCssColour("#" + token.text, mapping_);
            return colour.ok ? std::optional<SassValue>(ColourValue(colour))
                             : Fail("not a colour: #" + token.text);
        }
        case Token::String:
            return TextValue(token.text);
        case Token::Ident: {
            const CssColour colour = ReadCssColour(token.text, mapping_);
            return colour.ok ? ColourValue(colour) : TextValue(token.text);
        }
        case Token::Open:
            return Bracketed(token, tokens);
        case Token::Function: {
            // lighten(lighten(…)) nests as brackets do, and is bounded alike.
            if (nesting_ >= deepest) {
                return Fail("its brackets nest deeper than " + std::to_string(deepest));
            }
            ++nesting_;
            std::optional<SassValue> value = Call(token, tokens);
            --nesting_;
            return value;
        }
        default:
            return Fail("not a value Sass gives: " + Printable(tokens.Text(), 80));
        }
    }

    // A value in brackets, a list (1, 2, 3), or a map ("a": 1, b: (c: 2)).
    std::optional<SassValue> Bracketed(const Token &open, Tokens &tokens)
    {
        if (nesting_ >= deepest) {
            return Fail("its brackets nest deeper than " + std::to_string(deepest));
        }
        SassValue map;
        map.kind = SassValue::Map;
        auto entries = std::make_shared<SassMapEntries>();
        map.map = entries;
        if (tokens.Peek().kind == Token::Close) {
            tokens.Next();
            return map; // (): an empty map, or list
        }
        ++nesting_;
        bool list = false;
        std::optional<SassValue> inner;
        for (;;) {
            const std::size_t keyAt = tokens.Peek().start;
            inner = Expression(tokens);
            if (!inner) {
                break;
            }
            const Token colon = tokens.Peek();
            if (colon.kind == Token::Colon && !list) {
                tokens.Next();
                std::string key(Trimmed(tokens.Text().substr(keyAt, colon.start - keyAt)));
                if (inner->kind == SassValue::Text || inner->kind == SassValue::Number) {
                    key = inner->kind == SassValue::Text ? inner->text : SassText(*inner);
                }
                inner = Expression(tokens);
                if (!inner) {
                    break;
                }
                entries->Set(key, *inner);
            } else if (!entries->keys.empty()) {
                inner.reset();
                Fail("a map's entry without a key");
                break;
            }
            if (tokens.Peek().kind != Token::Comma) {
                break;
            }
            tokens.Next();
            if (tokens.Peek().kind == Token::Close && !entries->keys.empty()) {
                break; // a trailing comma
            }
            list = entries->keys.empty();
        }
        --nesting_;
        const Token close = tokens.Next();
        if (inner && close.kind != Token::Close) {
            return Fail("a bracket left open");
        }
        if (!inner) {
            return std::nullopt;
        }
        if (!entries->keys.empty()) {
            return map;
        }
        if (list) {
            return TextValue(std::string(tokens.Text().substr(open.start, close.end - open.start)));
        }
        return inner;
    }

    // Arguments up to the closing bracket: positional, then "$name: value".
    std::optional<std::vector<Argument>> Arguments(Tokens &tokens)
    {
        std::vector<Argument> arguments;
        if (tokens.Peek().kind == Token::Close) {
            tokens.Next();
            return arguments;
        }
        for (;;) {
            Argument argument;
            const Token first = tokens.Peek();
            if (first.kind == Token::Variable) {
                Tokens ahead = tokens;
                ahead.Next();
                if (ahead.Next().kind == Token::Colon) {
                    tokens = ahead;
                    argument.name = first.text;
                }
            }
            std::optional<SassValue> value = Expression(tokens);
            if (!value) {
                return std::nullopt;
            }
            argument.value = std::move(*value);
            arguments.push_back(std::move(argument));
            const Token next = tokens.Next();
            if (next.kind == Token::Close) {
                return arguments;
            }
            if (next.kind != Token::Comma) {
                Fail("not a value Sass gives: " + Printable(tokens.Text(), 80));
                return std::nullopt;
            }
        }
    }

    // A CSS colour function: its text with each variable's value put in, read
    // as CSS reads it.
    std::optional<SassValue> CssFunction(const Token &token, Tokens &tokens)
    {
        const std::string_view text = tokens.Text();
        const std::size_t close = ClosingBracket(text, token.end - 1); // its bracket
        if (close == std::string_view::npos) {
            return Fail("a bracket left open");
        }
        std::string css;
        Tokens inside(text.substr(0, close));
        inside.MoveTo(token.end);
        std::size_t copied = token.start;
        for (Token t = inside.Next(); t.kind != Token::End; t = inside.Next()) {
            if (t.kind != Token::Variable) {
                continue;
            }
            std::string why;
            const std::optional<SassValue> value = lookup_(t.text, why);
            if (!value) {
                return Fail(why);
            }
            css += std::string(text.substr(copied, t.start - copied)) + AsCss(*value);
            copied = t.end;
        }
        css += std::string(text.substr(copied, close + 1 - copied));
        tokens.MoveTo(close + 1);
        const CssColour colour = ReadCssColour(css, mapping_);
        return colour.ok ? std::optional<SassValue>(ColourValue(colour))
                         : Fail("not a colour: " + Printable(css, 80));
    }

    std::optional<SassValue> Call(const Token &token, Tokens &tokens)
    {
        const std::string name = AsciiLower(token.text);
        static const char *const css[] = {"hsl",       "hsla",       "hwb",   "lab",
                                          "lch",       "oklab",      "oklch", "color",
                                          "color-mix", "light-dark", "rgb",   "rgba"};
        const bool cssFunction = std::any_of(std::begin(css), std::end(css),
                                             [&name](const char *f) { return name == f; });
        // rgba($colour, $alpha) is Sass's; rgb(0 0 0 / 50%) and the rest are CSS's.
        if (cssFunction) {
            Tokens ahead = tokens;
            std::string ignored;
            std::swap(ignored, why_);
            const std::optional<std::vector<Argument>> arguments =
                (name == "rgb" || name == "rgba") ? Arguments(ahead) : std::nullopt;
            std::swap(ignored, why_);
            if (arguments && arguments->size() == 2 &&
                arguments->front().value.kind == SassValue::Colour) {
                tokens = ahead;
                return Builtin(name, *arguments);
            }
            return CssFunction(token, tokens);
        }
        if (name == "if" && !KeywordFirst(tokens)) {
            return If(tokens); // if($c, a, b); by keywords, every argument is evaluated
        }
        std::optional<std::vector<Argument>> arguments = Arguments(tokens);
        if (!arguments) {
            return std::nullopt;
        }
        if (const auto own = functions_.find(token.text); own != functions_.end()) {
            return Own(token.text, own->second, *arguments);
        }
        // A module's member, x.tint(): the files a stylesheet uses are read as one.
        const std::size_t dot = token.text.rfind('.');
        if (dot != std::string::npos && !IsSassModule(name.substr(0, dot))) {
            const std::string member = token.text.substr(dot + 1);
            if (const auto own = functions_.find(member); own != functions_.end()) {
                return Own(member, own->second, *arguments);
            }
        }
        return Builtin(name, *arguments);
    }

    // Whether the arguments begin with a keyword: $name: value.
    static bool KeywordFirst(Tokens tokens)
    {
        return tokens.Next().kind == Token::Variable && tokens.Next().kind == Token::Colon;
    }

    // if($condition, $if-true, $if-false): as in dart-sass, only the value
    // taken is evaluated, so that the other may fail.
    std::optional<SassValue> If(Tokens &tokens)
    {
        std::vector<std::optional<SassValue>> values;
        std::vector<std::string> whys;
        for (;;) {
            std::string why;
            std::swap(why, why_);
            values.push_back(Expression(tokens));
            std::swap(why, why_);
            whys.push_back(why);
            Token next = tokens.Next();
            if (!values.back()) {
                // Past what could not be evaluated, to the next argument.
                int depth = 0;
                while (next.kind != Token::End &&
                       !(depth == 0 && (next.kind == Token::Comma || next.kind == Token::Close))) {
                    depth += next.kind == Token::Open || next.kind == Token::Function ? 1
                             : next.kind == Token::Close                              ? -1
                                                                                      : 0;
                    next = tokens.Next();
                }
            }
            if (next.kind == Token::Close) {
                break;
            }
            if (next.kind != Token::Comma) {
                return Fail("a bracket left open");
            }
        }
        if (values.size() != 3) {
            return Fail("if() takes a condition and two values");
        }
        if (!values[0]) {
            return Fail(whys[0]);
        }
        const std::size_t taken = Truthy(*values[0]) ? 1 : 2;
        return values[taken] ? values[taken] : Fail(whys[taken]);
    }

    // A file's own function: its @return, its parameters bound.
    std::optional<SassValue> Own(const std::string &name, const SassFunction &function,
                                 const std::vector<Argument> &arguments)
    {
        if (depth_ >= deepest) {
            return Fail("its functions call each other deeper than " + std::to_string(deepest));
        }
        if (function.body.empty()) {
            return Fail(name + "() does more than @return a value, and this reader evaluates "
                               "only a function that returns one");
        }
        std::map<std::string, SassValue> bound;
        std::size_t position = 0;
        for (const Argument &argument : arguments) {
            if (!argument.name.empty()) {
                bound[argument.name] = argument.value;
            } else if (position < function.parameters.size()) {
                bound[function.parameters[position++]] = argument.value;
            } else {
                return Fail(name + "() takes " + std::to_string(function.parameters.size()) +
                            " arguments");
            }
        }
        const SassLookup inner = [&](const std::string &variable,
                                     std::string &why) -> std::optional<SassValue> {
            if (const auto value = bound.find(variable); value != bound.end()) {
                return value->second;
            }
            return lookup_(variable, why);
        };
        for (std::size_t i = 0; i < function.parameters.size(); ++i) {
            if (bound.count(function.parameters[i])) {
                continue;
            }
            if (!function.defaults[i]) {
                return Fail(name + "() needs " + function.parameters[i]);
            }
            std::string why;
            const std::optional<SassValue> value =
                Evaluator(inner, functions_, mapping_, why, depth_ + 1)
                    .Whole(*function.defaults[i]);
            if (!value) {
                return Fail(why);
            }
            bound[function.parameters[i]] = *value;
        }
        std::string why;
        std::optional<SassValue> value =
            Evaluator(inner, functions_, mapping_, why, depth_ + 1).Whole(function.body);
        return value ? value : Fail(why);
    }

    // An argument by position or by name.
    static const SassValue *Given(const std::vector<Argument> &arguments, std::size_t position,
                                  const std::string &name)
    {
        for (const Argument &argument : arguments) {
            if (argument.name == name) {
                return &argument.value;
            }
        }
        std::size_t n = 0;
        for (const Argument &argument : arguments) {
            if (argument.name.empty() && n++ == position) {
                return &argument.value;
            }
        }
        return nullptr;
    }

    CssColour Rgb(double red, double green, double blue, double alpha) const
    {
        return ColourIn(Space::Srgb,
                        {std::clamp(red, 0.0, 255.0) / 255, std::clamp(green, 0.0, 255.0) / 255,
                         std::clamp(blue, 0.0, 255.0) / 255},
                        std::clamp(alpha, 0.0, 1.0), mapping_);
    }

    static std::array<double, 3> Channels(const CssColour &colour)
    {
        return {colour.srgb[0] * 255, colour.srgb[1] * 255, colour.srgb[2] * 255};
    }

    // Hue in degrees, saturation and lightness in percent.
    static std::array<double, 3> Hsl(const CssColour &colour)
    {
        const Coords hsl = Convert(Space::Srgb, Space::Hsl, colour.srgb);
        return {hsl[0], hsl[1] * 100, hsl[2] * 100};
    }

    CssColour FromHsl(double hue, double saturation, double lightness, double alpha) const
    {
        return ColourIn(Space::Hsl,
                        {hue, std::clamp(saturation, 0.0, 100.0) / 100,
                         std::clamp(lightness, 0.0, 100.0) / 100},
                        std::clamp(alpha, 0.0, 1.0), mapping_);
    }

    // Sass's legacy mix: weights adjusted by the colours' alphas.
    CssColour Mix(const CssColour &one, const CssColour &two, double weight) const
    {
        const double p = weight / 100;
        const double normal = p * 2 - 1;
        const double alphaDistance = one.alpha - two.alpha;
        const double combined = normal * alphaDistance == -1
                                    ? normal
                                    : (normal + alphaDistance) / (1 + normal * alphaDistance);
        const double w1 = (combined + 1) / 2;
        const double w2 = 1 - w1;
        const std::array<double, 3> a = Channels(one);
        const std::array<double, 3> b = Channels(two);
        return Rgb(a[0] * w1 + b[0] * w2, a[1] * w1 + b[1] * w2, a[2] * w1 + b[2] * w2,
                   one.alpha * p + two.alpha * (1 - p));
    }

    std::optional<SassValue> Builtin(const std::string &name,
                                     const std::vector<Argument> &arguments)
    {
        const auto colourAt = [&](std::size_t position,
                                  const char *parameter) -> const CssColour * {
            const SassValue *value = Given(arguments, position, parameter);
            return value && value->kind == SassValue::Colour ? &value->colour : nullptr;
        };
        const auto numberAt = [&](std::size_t position,
                                  const char *parameter) -> const SassValue * {
            const SassValue *value = Given(arguments, position, parameter);
            return value && value->kind == SassValue::Number ? value : nullptr;
        };
        if (name == "if") {
            const SassValue *condition = Given(arguments, 0, "$condition");
            const SassValue *yes = Given(arguments, 1, "$if-true");
            const SassValue *no = Given(arguments, 2, "$if-false");
            if (!condition || !yes || !no) {
                return Fail("if() takes a condition and two values");
            }
            return Truthy(*condition) ? *yes : *no;
        }
        if (name == "map-get" || name == "map.get") {
            return MapGet(name, arguments);
        }
        if (name == "map-merge" || name == "map.merge") {
            return MapMerge(name, arguments);
        }
        if (name == "mix" || name == "color.mix") {
            const CssColour *one = colourAt(0, "$color1");
            const CssColour *two = colourAt(1, "$color2");
            const SassValue *weight = numberAt(2, "$weight");
            if (!one || !two) {
                return Fail(name + "() takes two colours");
            }
            if (weight && !Within(*weight, "$weight", 100)) {
                return std::nullopt;
            }
            return ColourValue(Mix(*one, *two, weight ? weight->number : 50));
        }
        const CssColour *colour = colourAt(0, "$color");
        if (!colour) {
            return Fail(name + "() of something that is no colour");
        }
        const double alpha = colour->alpha;
        if (name == "rgba" || name == "rgb") {
            const SassValue *a = numberAt(1, "$alpha");
            if (!a) {
                return Fail(name + "() takes a colour and an alpha");
            }
            const std::array<double, 3> c = Channels(*colour);
            return ColourValue(Rgb(c[0], c[1], c[2], a->unit == "%" ? a->number / 100 : a->number));
        }
        struct Shift {
            const char *name;
            int channel; // of hue, saturation, lightness; 3 for alpha
            double sign;
        };
        static const Shift shifts[] = {
            {"lighten", 2, 1},     {"darken", 2, -1},         {"saturate", 1, 1},
            {"desaturate", 1, -1}, {"adjust-hue", 0, 1},      {"opacify", 3, 1},
            {"fade-in", 3, 1},     {"transparentize", 3, -1}, {"fade-out", 3, -1},
        };
        for (const Shift &shift : shifts) {
            if (name != shift.name) {
                continue;
            }
            const SassValue *amount = numberAt(1, shift.channel == 0 ? "$degrees" : "$amount");
            if (!amount) {
                return Fail(name + "() takes a colour and an amount");
            }
            if (shift.channel != 0 && !Within(*amount, "$amount", shift.channel == 3 ? 1 : 100)) {
                return std::nullopt;
            }
            if (shift.channel == 3) {
                const std::array<double, 3> c = Channels(*colour);
                return ColourValue(Rgb(c[0], c[1], c[2], alpha + shift.sign * amount->number));
            }
            std::array<double, 3> hsl = Hsl(*colour);
            hsl[static_cast<std::size_t>(shift.channel)] += shift.sign * amount->number;
            return ColourValue(FromHsl(hsl[0], hsl[1], hsl[2], alpha));
        }
        if (name == "color.adjust" || name == "adjust-color" || name == "color.scale" ||
            name == "scale-color" || name == "color.change" || name == "change-color") {
            return ColourValue(Adjust(name, *colour, arguments));
        }
        if (name.find('.') == std::string::npos && !IsKnownFunction(name)) {
            return Fail(name + "() is defined in no file this one imports");
        }
        return Fail(name + "() is not a colour function this reader knows");
    }

    // An amount as dart-sass takes it, within 0 and its top, or refused as
    // dart-sass refuses it.
    bool Within(const SassValue &amount, const char *parameter, double top)
    {
        const std::string unit = top == 100 ? "%" : "";
        if (amount.number < 0 || amount.number > top || std::isnan(amount.number)) {
            Fail(std::string(parameter) + ": Expected " + AsCss(amount) + " to be within 0" + unit +
                 " and " + ShortestNumber(top) + unit + ".");
            return false;
        }
        return true;
    }

    // map.get($map, $key, $keys...): nested maps' keys one after another.
    std::optional<SassValue> MapGet(const std::string &name, const std::vector<Argument> &arguments)
    {
        const SassValue *map = Given(arguments, 0, "$map");
        if (!map || map->kind != SassValue::Map || arguments.size() < 2) {
            return Fail(name + "() takes a map and a key");
        }
        const SassValue *at = map;
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            const SassValue &key = arguments[i].value;
            const std::string text = key.kind == SassValue::Text ? key.text : SassText(key);
            if (at->kind != SassValue::Map || !at->map) {
                return TextValue("null");
            }
            const auto found = at->map->at.find(text);
            if (found == at->map->at.end()) {
                return TextValue("null");
            }
            at = &at->map->values[found->second];
        }
        return *at;
    }

    // map.merge($map1, $map2): the second's values over the first's, new keys after.
    std::optional<SassValue> MapMerge(const std::string &name,
                                      const std::vector<Argument> &arguments)
    {
        const SassValue *one = Given(arguments, 0, "$map1");
        const SassValue *two = Given(arguments, 1, "$map2");
        const auto isMap = [](const SassValue *v) {
            return v && v->kind == SassValue::Map && v->map;
        };
        if (arguments.size() != 2 || !isMap(one) || !isMap(two)) {
            return Fail(name + "() takes two maps");
        }
        auto entries = std::make_shared<SassMapEntries>(*one->map);
        for (std::size_t i = 0; i < two->map->keys.size(); ++i) {
            entries->Set(two->map->keys[i], two->map->values[i]);
        }
        SassValue merged;
        merged.kind = SassValue::Map;
        merged.map = std::move(entries);
        return merged;
    }

    // color.adjust, color.scale and color.change over RGB, HSL and alpha.
    CssColour Adjust(const std::string &name, const CssColour &colour,
                     const std::vector<Argument> &arguments) const
    {
        const bool scale = name == "color.scale" || name == "scale-color";
        const bool change = name == "color.change" || name == "change-color";
        std::array<double, 3> rgb = Channels(colour);
        std::array<double, 3> hsl = Hsl(colour);
        double alpha = colour.alpha;
        bool byHsl = false;
        const auto apply = [&](double &value, double amount, double low, double high) {
            if (change) {
                value = amount;
            } else if (scale) {
                value += amount > 0 ? (high - value) * amount / 100 : (value - low) * amount / 100;
            } else {
                value += amount;
            }
            value = std::clamp(value, low, high);
        };
        for (const Argument &argument : arguments) {
            if (argument.name.empty() || argument.value.kind != SassValue::Number) {
                continue;
            }
            const double amount = argument.value.number;
            const std::string &key = argument.name;
            if (key == "$red" || key == "$green" || key == "$blue") {
                apply(rgb[key == "$red" ? 0 : key == "$green" ? 1 : 2], amount, 0, 255);
            } else if (key == "$hue") {
                hsl[0] = change ? amount : hsl[0] + amount;
                byHsl = true;
            } else if (key == "$saturation" || key == "$lightness") {
                apply(hsl[key == "$saturation" ? 1 : 2], amount, 0, 100);
                byHsl = true;
            } else if (key == "$alpha") {
                apply(alpha, scale || argument.value.unit != "%" ? amount : amount / 100, 0, 1);
            }
        }
        return byHsl ? FromHsl(hsl[0], hsl[1], hsl[2], alpha) : Rgb(rgb[0], rgb[1], rgb[2], alpha);
    }

    const SassLookup &lookup_;
    const SassFunctions &functions_;
    GamutMapping mapping_;
    std::string &why_;
    int depth_;
    int nesting_ = 0;
};

} // namespace

std::optional<SassValue> EvaluateSass(std::string_view expression, const SassLookup &lookup,
                                      const SassFunctions &functions, GamutMapping mapping,
                                      std::string &why)
{
    return Evaluator(lookup, functions, mapping, why, 0).Whole(expression);
}

std::vector<SassFunctionAt> FindSassFunctions(std::string_view text)
{
    std::vector<SassFunctionAt> found;
    for (std::size_t at = text.find("@function"); at != std::string_view::npos;
         at = text.find("@function", at + 1)) {
        const std::size_t open = text.find('{', at);
        const std::size_t paren = text.find('(', at);
        if (open == std::string_view::npos || paren == std::string_view::npos || paren > open) {
            continue;
        }
        // The body's braces, balanced.
        int depth = 0;
        std::size_t close = std::string_view::npos;
        for (std::size_t i = open; i < text.size(); ++i) {
            if (text[i] == '{') {
                ++depth;
            } else if (text[i] == '}' && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close == std::string_view::npos) {
            break;
        }
        SassFunctionAt function;
        function.name = std::string(Trimmed(text.substr(at + 9, paren - at - 9)));
        function.start = at;
        function.end = close + 1;
        const std::size_t paramsEnd = text.rfind(')', open);
        std::string_view params = text.substr(paren + 1, paramsEnd - paren - 1);
        while (!Trimmed(params).empty()) {
            // A default may hold commas of its own: darken($c, 10%).
            std::size_t comma = 0;
            for (int depth = 0; comma < params.size(); ++comma) {
                depth += params[comma] == '(' ? 1 : params[comma] == ')' ? -1 : 0;
                if (params[comma] == ',' && depth <= 0) {
                    break;
                }
            }
            comma = comma < params.size() ? comma : std::string_view::npos;
            const std::string_view one = Trimmed(params.substr(0, comma));
            const std::size_t colon = one.find(':');
            function.function.parameters.emplace_back(Trimmed(one.substr(0, colon)));
            function.function.defaults.push_back(
                colon == std::string_view::npos
                    ? std::nullopt
                    : std::optional<std::string>(std::string(Trimmed(one.substr(colon + 1)))));
            params =
                comma == std::string_view::npos ? std::string_view() : params.substr(comma + 1);
        }
        // One @return and nothing else.
        const std::string_view body = Trimmed(text.substr(open + 1, close - open - 1));
        const std::size_t semicolon = body.find(';');
        if (body.rfind("@return", 0) == 0 &&
            (semicolon == std::string_view::npos || Trimmed(body.substr(semicolon + 1)).empty())) {
            function.function.body = std::string(Trimmed(body.substr(7, semicolon - 7)));
            found.push_back(std::move(function));
        } else {
            function.function.body.clear();
            found.push_back(std::move(function)); // passed over all the same
        }
        at = close;
    }
    return found;
}
