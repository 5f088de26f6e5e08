#include "Composite.h"

#include "Contrast.h"
#include "Text.h"

#include <charconv>
#include <cmath>

namespace {

Component Blend(Component top, Component under, double alpha)
{
    const double value = alpha * top + (1 - alpha) * under;
    return static_cast<Component>(std::floor(value + 0.5));
}

} // namespace

Rgb Over(const CssColour &top, const Rgb &under)
{
    return {Blend(top.colour.Red, under.Red, top.alpha),
            Blend(top.colour.Green, under.Green, top.alpha),
            Blend(top.colour.Blue, under.Blue, top.alpha)};
}

Levels LevelsOf(double ratio)
{
    return {ratio >= 4.5, ratio >= 3, ratio >= 7, ratio >= 4.5, ratio >= 3};
}

PairContrast ContrastOfPair(const CssColour &fore, const CssColour &back,
                            const std::optional<Rgb> &page)
{
    const auto on = [&fore, &back](const Rgb &under) {
        PairContrast pair;
        pair.back = Over(back, under);
        pair.fore = Over(fore, pair.back);
        pair.ratio = ContrastRatio(pair.fore, pair.back);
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

Readable ReadablePair(const CssColour &fore, const CssColour &back, bool moveFore, double target,
                      const std::optional<Rgb> &page)
{
    const CssColour &moving = moveFore ? fore : back;
    return NearestWhere(moving.colour, [&](const Rgb &candidate) {
        const CssColour moved = WithRgb(moving, candidate);
        const PairContrast pair =
            moveFore ? ContrastOfPair(moved, back, page) : ContrastOfPair(fore, moved, page);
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
