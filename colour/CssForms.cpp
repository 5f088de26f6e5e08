/*
 * Writes colours back as CSS text and reports the contrast of a pair. HslText and OklchText look
 * for the fewest decimals that still give the same 8-bit colour: a candidate is checked in numbers
 * first, then written out and put through ParseCssColour. RgbText, HslText and OklchText build an
 * opaque form and leave a translucent alpha to WithAlpha. WrittenLike goes by what SyntaxOf finds
 * in the original text, calls those same functions without an alpha, and puts the alpha in itself
 * where the original's syntax has it.
 */
#include "CssColour.h"

#include "Contrast.h"
#include "CssColourParts.h"
#include "CssTokens.h"
#include "Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

using CssReading::HslChannels;
using CssReading::ToByte;

std::string HexText(const CssColour &colour)
{
    std::string text = ReadoutText(colour.colour);
    // Alpha adds two digits whenever it is below 1, even where it rounds to full: 0.5 is 127.5,
    // rounds up to 128 and adds 80, while 0.999 adds FF.
    if (colour.alpha < 1) {
        constexpr char digits[] = "0123456789ABCDEF";
        const Component alpha = ToByte(colour.alpha * 255);
        text += digits[alpha >> 4];
        text += digits[alpha & 0xF];
    }
    return text;
}

namespace {

// An alpha that rounds to 255 of 255 lets nothing show through.
bool Opaque(double alpha)
{
    // The comparison is negated so that a NaN alpha counts as opaque. 0.999 is 254.745 of 255,
    // rounds to 255 and is opaque too; 0.998 is 254.49 and is not.
    return !(alpha < 1) || ToByte(std::max(alpha, 0.0) * 255) == 255;
}

// An opaque form with the alpha added: the comma syntax takes no "/ alpha",
// so a translucent colour is written in the space syntax.
std::string WithAlpha(std::string opaque, double alpha)
{
    if (Opaque(alpha)) {
        return opaque;
    }
    alpha = std::max(alpha, 0.0);
    const Component byte = ToByte(alpha * 255);
    for (std::size_t comma = opaque.find(", "); comma != std::string::npos;
         comma = opaque.find(", ", comma)) {
        opaque.erase(comma, 1);
    }
    // Three decimals tell every 8-bit alpha apart; fewer where they do.
    std::string shown;
    // The first count of decimals that lands on the same byte wins. Alpha 128/255 is about 0.502:
    // no decimals give 1, which is 255, but one gives 0.5, which is 127.5 and rounds up to 128, so
    // 0.5 is written. Three decimals are taken whatever byte they give, so shown is always filled.
    for (int decimals = 0; decimals <= 3; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        const double rounded = std::round(alpha * scale) / scale;
        if (ToByte(rounded * 255) == byte || decimals == 3) {
            std::array<char, 32> text{};
            const auto result = std::to_chars(text.data(), text.data() + text.size(), rounded,
                                              std::chars_format::fixed, decimals);
            shown.assign(text.data(), result.ptr);
            break;
        }
    }
    // The text has to end in its closing bracket, since the alpha goes in just before the last
    // character.
    opaque.insert(opaque.size() - 1, " / " + shown);
    return opaque;
}

} // namespace

std::string RgbText(const Rgb &colour, double alpha)
{
    return WithAlpha("rgb(" + std::to_string(colour.Red) + ", " + std::to_string(colour.Green) +
                         ", " + std::to_string(colour.Blue) + ")",
                     alpha);
}

namespace {

// A number with a given count of decimals, without trailing zeros.
std::string Decimals(double value, int decimals)
{
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    std::string out(text.data(), result.ptr);
    // Zeros are trimmed only behind a point, or 100 with no decimals would shrink to 1. 12.50
    // becomes 12.5, and 12.00 loses its bare point as well.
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

std::string HslText(const Rgb &colour, double alpha)
{
    if (!Opaque(alpha)) {
        return WithAlpha(HslText(colour), alpha);
    }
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
        // A delta above 0 keeps lightness strictly between 0 and 1, so the divisor is not 0.
        saturation = delta / (1 - std::abs(2 * lightness - 1));
        // The hue is measured from the highest channel's own: red 0, green 120, blue 240. For 255,
        // 128, 0 it is 60 * 128/255, about 30.12. With red highest and blue above green it comes
        // out negative, as -30.12 for 255, 0, 128, and the turn added below makes it 329.88.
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
    // Candidates go by the sum of their decimals, from 0 to 12, and within a sum hue gets them
    // first: a sum of 1 tries 1,0,0 then 0,1,0 then 0,0,1. For 255, 128, 0 the first candidate,
    // 30, 100% and 50%, has a green of 127.5, which rounds up to 128, so no decimals are needed.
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
    // When no candidate passes, four decimals each are written without a check.
    const int all[3] = {most, most, most};
    return HslWith(exact[0], exact[1], exact[2], all);
}

std::string OklchText(const Rgb &colour, double alpha)
{
    if (!Opaque(alpha)) {
        return WithAlpha(OklchText(colour), alpha);
    }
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
        // A candidate that rounding has pushed out of sRGB is turned down, even if mapping it back
        // would give the right bytes.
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
    // As in HslText the sum of decimals grows, here from 2 to 14, as chroma starts at two.
    // Lightness and chroma start low within a sum, so hue gets the spare digits first: a sum of 3
    // tries 0,2,1 then 0,3,0 then 1,2,0.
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
    // The ratio is judged unrounded, so 4.499 fails AA for normal text however RatioText shows it.
    const auto verdict = [ratio](double needed) { return ratio >= needed ? "pass" : "fail"; };
    return "Foreground: " + ReadoutText(fore.Red, fore.Green, fore.Blue) + "\n" +
           "Background: " + ReadoutText(back.Red, back.Green, back.Blue) + "\n" +
           "Contrast ratio: " + RatioText(ratio) + "\n" + "Normal text: AA " + verdict(4.5) +
           ", AAA " + verdict(7) + "\n" + "Large text: AA " + verdict(3) + ", AAA " + verdict(4.5) +
           "\n" + "Non-text (3:1): " + verdict(3) + "\n";
}

CssSyntax SyntaxOf(std::string_view text)
{
    const std::string lower = AsciiLower(text);
    const auto starts = [&lower](std::string_view prefix) {
        return lower.compare(0, prefix.size(), prefix) == 0;
    };
    CssSyntax syntax;
    syntax.commas = lower.find(',') != std::string::npos;
    if (starts("#")) {
        syntax.form = CssSyntax::Hex;
        // Case is looked up in the original text, as the lower-case copy has lost it. One capital
        // is enough, and a hex without letters counts as lower case.
        syntax.upper = text.find_first_of("ABCDEF") != std::string_view::npos;
        syntax.shortHex = text.size() == 4 || text.size() == 5;
    } else if (starts("rgb(") || starts("rgba(")) {
        syntax.form = CssSyntax::Rgb;
    } else if (starts("hsl(") || starts("hsla(")) {
        syntax.form = CssSyntax::Hsl;
    } else if (starts("oklch(")) {
        syntax.form = CssSyntax::Oklch;
    }
    return syntax;
}

std::string WrittenLike(std::string_view original, const CssColour &colour)
{
    // SyntaxOf looks at the very first character and counts the length, so spaces around the text
    // have to go first.
    const CssSyntax syntax = SyntaxOf(Trimmed(original));
    const bool translucent = colour.alpha < 1;
    const std::string alpha = Decimals(colour.alpha, 4);
    // The functions' own text, opaque, with the alpha put where the syntax has it.
    const auto withAlpha = [&](std::string text, const char *commaName) {
        if (!translucent) {
            return text;
        }
        // The closing bracket comes off so that the alpha can follow the components. With commas
        // the function is renamed too: rgb(1, 2, 3) at 0.5 becomes rgba(1, 2, 3, 0.5), and without
        // them rgb(1 2 3 / 0.5).
        text.pop_back();
        if (!syntax.commas) {
            return text + " / " + alpha + ")";
        }
        return commaName + text.substr(text.find('(')) + ", " + alpha + ")";
    };
    switch (syntax.form) {
    case CssSyntax::Rgb: {
        if (syntax.commas) {
            return withAlpha(RgbText(colour.colour), "rgba");
        }
        const Rgb &c = colour.colour;
        return withAlpha("rgb(" + std::to_string(c.Red) + " " + std::to_string(c.Green) + " " +
                             std::to_string(c.Blue) + ")",
                         "rgba");
    }
    case CssSyntax::Hsl: {
        std::string text = HslText(colour.colour);
        if (!syntax.commas) {
            text.erase(std::remove(text.begin(), text.end(), ','), text.end());
        }
        return withAlpha(text, "hsla");
    }
    case CssSyntax::Oklch:
        return withAlpha(OklchText(colour.colour), "");
    case CssSyntax::Hex:
    case CssSyntax::Other:
        break;
    }
    // Hex in the original's case, and as short as it was where the colour allows.
    std::string hex = HexText(colour);
    if (syntax.shortHex) {
        std::string shorter = "#";
        // One digit is kept per pair until a pair differs. #FFAA00 gives #FA0, and 4 * 2 - 1 is 7,
        // the full length, so it is used; #FFAB00 stops at #F, 3 against 7, and stays long.
        for (std::size_t i = 1; i + 1 < hex.size() && hex[i] == hex[i + 1]; i += 2) {
            shorter += hex[i];
        }
        hex = shorter.size() * 2 - 1 == hex.size() ? shorter : hex;
    }
    // Only an original in hex without capitals gets lower case; names and other forms that end up
    // here keep HexText's case.
    return syntax.upper || syntax.form != CssSyntax::Hex ? hex : AsciiLower(hex);
}
