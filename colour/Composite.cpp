#include "Composite.h"

#include "Contrast.h"
#include "Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

Component Blend(Component top, Component under, double alpha)
{
    const double value = alpha * top + (1 - alpha) * under;
    return static_cast<Component>(std::floor(value + 0.5));
}

// The luminance of a colour at full precision; where it is an 8-bit colour
// exactly, the table's value, so that 8-bit colours measure as they always have.
double Luminance(const Coords &srgb, const Rgb &rounded)
{
    if (srgb[0] * 255 == rounded.Red && srgb[1] * 255 == rounded.Green &&
        srgb[2] * 255 == rounded.Blue) {
        return RelativeLuminance(rounded);
    }
    return RelativeLuminance(srgb[0], srgb[1], srgb[2]);
}

} // namespace

Rgb Over(const CssColour &top, const Rgb &under)
{
    return {Blend(top.colour.Red, under.Red, top.alpha),
            Blend(top.colour.Green, under.Green, top.alpha),
            Blend(top.colour.Blue, under.Blue, top.alpha)};
}

double LuminanceOf(const CssColour &colour, Precision precision)
{
    return precision == Precision::EightBit ? RelativeLuminance(colour.colour)
                                            : Luminance(colour.srgb, colour.colour);
}

Levels LevelsOf(double ratio)
{
    return {ratio >= 4.5, ratio >= 3, ratio >= 7, ratio >= 4.5, ratio >= 3};
}

PairContrast ContrastOfPair(const CssColour &fore, const CssColour &back,
                            const std::optional<Rgb> &page, Precision precision)
{
    const auto on = [&](const Rgb &under) {
        PairContrast pair;
        pair.back = Over(back, under);
        pair.fore = Over(fore, pair.back);
        if (precision == Precision::EightBit) {
            pair.ratio = ContrastRatio(pair.fore, pair.back);
            return pair;
        }
        // Source-over at full precision: the page (8-bit) under the back,
        // the back under the fore.
        const Coords page{under.Red / 255.0, under.Green / 255.0, under.Blue / 255.0};
        Coords drawnBack{};
        Coords drawnFore{};
        for (std::size_t i = 0; i < 3; ++i) {
            drawnBack[i] = back.alpha >= 1 ? back.srgb[i]
                                           : back.alpha * back.srgb[i] + (1 - back.alpha) * page[i];
            drawnFore[i] = fore.alpha >= 1
                               ? fore.srgb[i]
                               : fore.alpha * fore.srgb[i] + (1 - fore.alpha) * drawnBack[i];
        }
        const double a = Luminance(drawnFore, pair.fore);
        const double b = Luminance(drawnBack, pair.back);
        pair.ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        return pair;
    };
    if (page || back.alpha >= 1) {
        return on(page.value_or(back.colour));
    }
    const Rgb white{255, 255, 255};
    const Rgb black{0, 0, 0};
    PairContrast onWhite = on(white);
    PairContrast onBlack = on(black);
    PairContrast &lower = onBlack.ratio < onWhite.ratio ? onBlack : onWhite;
    lower.page = &lower == &onBlack ? black : white;
    return lower;
}

std::string PageName(const PairContrast &pair)
{
    return pair.page && *pair.page == Rgb{255, 255, 255} ? "white" : "black";
}

Readable ReadablePair(const CssColour &fore, const CssColour &back, bool moveFore, double target,
                      const std::optional<Rgb> &page, Precision precision)
{
    const CssColour &moving = moveFore ? fore : back;
    return NearestWhere(moving.colour, [&](const Rgb &candidate) {
        const CssColour moved = WithRgb(moving, candidate);
        const PairContrast pair = moveFore ? ContrastOfPair(moved, back, page, precision)
                                           : ContrastOfPair(fore, moved, page, precision);
        return pair.ratio >= target;
    });
}

std::optional<double> RatioNeeded(const std::string &level)
{
    const std::string name = AsciiLower(level);
    if (name == "aa" || name == "aaa-large") {
        return 4.5;
    }
    if (name == "aaa") {
        return 7.0;
    }
    if (name == "aa-large" || name == "non-text") {
        return 3.0;
    }
    // "4.5:1" is the ratio as people write it.
    std::string_view number = level;
    if (number.size() > 2 && number.substr(number.size() - 2) == ":1") {
        number.remove_suffix(2);
    }
    double ratio = 0;
    const char *end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, ratio);
    if (error != std::errc() || stop != end || !(ratio >= 1 && ratio <= 21)) {
        return std::nullopt;
    }
    return ratio;
}

const char *BestLevel(double ratio)
{
    if (ratio >= 7) {
        return "AAA";
    }
    if (ratio >= 4.5) {
        return "AA";
    }
    if (ratio >= 3) {
        return "AA-large";
    }
    return "fail";
}
