#include "CssColour.h"

#include "Contrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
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

CssParse Refused(const char *why)
{
    return {false, {}, why};
}

CssParse Accepted(int r, int g, int b)
{
    return {true,
            {static_cast<Component>(r), static_cast<Component>(g), static_cast<Component>(b)},
            {}};
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::optional<CssParse> ParseHex(const std::string &digits)
{
    for (const char c : digits) {
        if (HexValue(c) < 0) {
            return std::nullopt;
        }
    }
    const auto at = [&digits](std::size_t i) { return HexValue(digits[i]); };
    switch (digits.size()) {
    case 3:
        return Accepted(at(0) * 17, at(1) * 17, at(2) * 17);
    case 4:
        return at(3) == 15 ? Accepted(at(0) * 17, at(1) * 17, at(2) * 17) : Refused(transparent);
    case 6:
        return Accepted(at(0) * 16 + at(1), at(2) * 16 + at(3), at(4) * 16 + at(5));
    case 8:
        return at(6) * 16 + at(7) == 255
                   ? Accepted(at(0) * 16 + at(1), at(2) * 16 + at(3), at(4) * 16 + at(5))
                   : Refused(transparent);
    default:
        return std::nullopt;
    }
}

// A CSS number with an optional unit ("%", "deg", ...): the whole token must be one.
struct Number {
    double value = 0;
    std::string unit;
};

std::optional<Number> ParseNumber(const std::string &token)
{
    std::size_t at = 0;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
        ++at;
    }
    bool digits = false;
    while (at < token.size() && token[at] >= '0' && token[at] <= '9') {
        ++at;
        digits = true;
    }
    if (at < token.size() && token[at] == '.') {
        ++at;
        while (at < token.size() && token[at] >= '0' && token[at] <= '9') {
            ++at;
            digits = true;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    if (at + 1 < token.size() && token[at] == 'e' &&
        ((token[at + 1] >= '0' && token[at + 1] <= '9') ||
         ((token[at + 1] == '+' || token[at + 1] == '-') && at + 2 < token.size() &&
          token[at + 2] >= '0' && token[at + 2] <= '9'))) {
        at += 2;
        while (at < token.size() && token[at] >= '0' && token[at] <= '9') {
            ++at;
        }
    }
    const std::string number = token.substr(0, at);
    char *end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return Number{value, token.substr(at)};
}

// The arguments of a function: either all separated by commas, or by spaces
// with an optional "/ alpha" at the end.
std::optional<std::vector<std::string>> Arguments(std::string_view inside, bool *slashAlpha)
{
    std::vector<std::string> arguments;
    *slashAlpha = false;
    const bool commas = inside.find(',') != std::string_view::npos;
    std::string current;
    const auto flush = [&] {
        if (!current.empty()) {
            arguments.push_back(current);
            current.clear();
        }
    };
    for (const char c : inside) {
        if (commas ? c == ',' : IsSpace(c)) {
            current = std::string(Trimmed(current));
            if (commas) {
                arguments.push_back(current);
                current.clear();
            } else {
                flush();
            }
        } else if (c == '/' && !commas) {
            flush();
            arguments.emplace_back("/");
        } else {
            current += c;
        }
    }
    current = std::string(Trimmed(current));
    if (commas) {
        arguments.push_back(current);
        for (const std::string &argument : arguments) {
            if (argument.empty() || argument.find_first_of(" \t\n\r\f") != std::string::npos) {
                return std::nullopt;
            }
        }
    } else {
        flush();
        const auto slash = std::find(arguments.begin(), arguments.end(), "/");
        if (slash != arguments.end()) {
            if (slash - arguments.begin() != 3 || arguments.size() != 5) {
                return std::nullopt;
            }
            arguments.erase(slash);
            *slashAlpha = true;
        }
    }
    return arguments;
}

// An alpha of 1 (or 100%) is opaque; any other is transparency.
std::optional<bool> Opaque(const std::string &token)
{
    const std::optional<Number> alpha = ParseNumber(token);
    if (!alpha || (!alpha->unit.empty() && alpha->unit != "%")) {
        return std::nullopt;
    }
    const double value = alpha->unit == "%" ? alpha->value / 100 : alpha->value;
    return value >= 1;
}

int Channel(const Number &number)
{
    const double value = number.unit == "%" ? number.value / 100 * 255 : number.value;
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
}

CssParse FromHsl(double hue, double saturation, double lightness)
{
    hue = std::fmod(hue, 360.0);
    if (hue < 0) {
        hue += 360.0;
    }
    saturation = std::clamp(saturation, 0.0, 1.0);
    lightness = std::clamp(lightness, 0.0, 1.0);
    const auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30.0, 12.0);
        const double a = saturation * std::min(lightness, 1 - lightness);
        return lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    const auto to = [](double unit) { return static_cast<int>(std::lround(unit * 255)); };
    return Accepted(to(f(0)), to(f(8)), to(f(4)));
}

std::optional<double> Degrees(const Number &hue)
{
    if (hue.unit.empty() || hue.unit == "deg") {
        return hue.value;
    }
    if (hue.unit == "turn") {
        return hue.value * 360;
    }
    if (hue.unit == "rad") {
        return hue.value * 180 / 3.14159265358979323846;
    }
    if (hue.unit == "grad") {
        return hue.value * 0.9;
    }
    return std::nullopt;
}

std::optional<CssParse> ParseFunction(const std::string &text)
{
    const std::size_t open = text.find('(');
    if (open == std::string::npos || text.back() != ')') {
        return std::nullopt;
    }
    const std::string name(Trimmed(std::string_view(text).substr(0, open)));
    const bool rgb = name == "rgb" || name == "rgba";
    const bool hsl = name == "hsl" || name == "hsla";
    if (!rgb && !hsl) {
        return std::nullopt;
    }
    const std::string_view inside = std::string_view(text).substr(open + 1, text.size() - open - 2);
    if (inside.find_first_of("()") != std::string_view::npos) {
        return std::nullopt;
    }
    bool slashAlpha = false;
    const std::optional<std::vector<std::string>> arguments = Arguments(inside, &slashAlpha);
    if (!arguments || (arguments->size() != 3 && arguments->size() != 4)) {
        return std::nullopt;
    }
    std::vector<Number> numbers;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<Number> number = ParseNumber((*arguments)[i]);
        if (!number) {
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    bool opaque = true;
    if (arguments->size() == 4) {
        const std::optional<bool> alpha = Opaque((*arguments)[3]);
        if (!alpha) {
            return std::nullopt;
        }
        opaque = *alpha;
    }
    if (rgb) {
        // All three numbers, or all three percentages.
        const bool percent = numbers[0].unit == "%";
        for (const Number &number : numbers) {
            if (number.unit != (percent ? "%" : "")) {
                return std::nullopt;
            }
        }
        if (!opaque) {
            return Refused(transparent);
        }
        return Accepted(Channel(numbers[0]), Channel(numbers[1]), Channel(numbers[2]));
    }
    const std::optional<double> hue = Degrees(numbers[0]);
    if (!hue) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < 3; ++i) {
        if (numbers[i].unit != "%" && !numbers[i].unit.empty()) {
            return std::nullopt;
        }
    }
    if (!opaque) {
        return Refused(transparent);
    }
    return FromHsl(*hue, numbers[1].value / 100, numbers[2].value / 100);
}

} // namespace

CssParse ParseCssColour(std::string_view text)
{
    const std::string lower = Lower(Trimmed(text));
    if (lower.empty()) {
        return Refused(notAColour);
    }
    if (lower == "transparent") {
        return Refused(transparent);
    }
    if (lower.front() == '#') {
        const std::optional<CssParse> hex = ParseHex(lower.substr(1));
        return hex ? *hex : Refused(notAColour);
    }
    if (lower.size() == 6) {
        if (const std::optional<CssParse> hex = ParseHex(lower)) {
            return *hex;
        }
    }
    const auto named = std::lower_bound(
        std::begin(names), std::end(names), lower,
        [](const Named &entry, const std::string &name) { return name.compare(entry.name) > 0; });
    if (named != std::end(names) && lower == named->name) {
        return Accepted((named->rgb >> 16) & 0xFF, (named->rgb >> 8) & 0xFF, named->rgb & 0xFF);
    }
    const std::optional<CssParse> function = ParseFunction(lower);
    return function ? *function : Refused(notAColour);
}

std::string RgbText(const Rgb &colour)
{
    return "rgb(" + std::to_string(colour.Red) + ", " + std::to_string(colour.Green) + ", " +
           std::to_string(colour.Blue) + ")";
}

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
    const long degrees = std::lround(hue) % 360;
    return "hsl(" + std::to_string(degrees) + ", " + std::to_string(std::lround(saturation * 100)) +
           "%, " + std::to_string(std::lround(lightness * 100)) + "%)";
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
