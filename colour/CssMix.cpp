/*
 * Reads and computes color-mix(). ParseMix reads the space and the hue arc, then the colours with
 * their percentages, turns the percentages into weights that sum to 100, and folds the colours
 * from left to right through MixTwo, where the weight gathered so far decides the next share.
 * MixTwo takes both colours into the mixing space, fills in missing components and interpolates
 * with premultiplied alpha. All reading moves the one Tokens forward, so the calls have to follow
 * the order of the text.
 */
#include "CssColourParts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

using namespace CssReading;

namespace {

// The spaces color-mix() interpolates in: all of them.
std::optional<Space> MixingSpace(const std::string &name)
{
    return SpaceNamed(name);
}

// From 350 to 10, Shorter and Increasing go up 20 degrees through 0, while Longer and Decreasing
// go down 340.
enum class HueArc { Shorter, Longer, Increasing, Decreasing };

// Two colours interpolated, the second weighing share (0..1), with
// premultiplied alpha; a component missing in one takes the other's.
Spaced MixTwo(Space space, HueArc arc, const Spaced &first, const Spaced &second, double share)
{
    Spaced a = InSpace(first, space);
    Spaced b = InSpace(second, space);
    // When both alphas are missing, both stay NaN, and the steps below then leave the coordinates
    // unweighted by alpha.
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
    // After the fill above, a component is missing in both colours or in neither, so a look at the
    // first is enough. A space without a hue has a negative index, which has to be ruled out
    // before it is used.
    if (hue >= 0 && !std::isnan(a.coords[hue])) {
        double &h1 = a.coords[hue];
        double &h2 = b.coords[hue];
        for (double *h : {&h1, &h2}) {
            *h = std::fmod(*h, 360.0);
            if (*h < 0) {
                *h += 360;
            }
        }
        // Both hues are at least 0 and below 360 by now, so one added turn is enough to give the
        // arc its direction.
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
            // Equal hues fall in the second branch and go a full turn. 40 to 100 becomes 400 to
            // 100, which is 300 degrees down.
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
        // The alpha is divided out again: 0.8 at alpha 1 and 0.2 at alpha 0, mixed evenly, give
        // 0.4 / 0.5, so 0.8. At a mixed alpha of 0 there is nothing to divide by. A hue was not
        // multiplied, so it is not divided.
        if (i != hue && !std::isnan(mixed.alpha) && mixed.alpha != 0) {
            c /= mixed.alpha;
        }
    }
    return mixed;
}

} // namespace

namespace CssReading {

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
    // An empty outer optional refuses the whole mix; an empty inner one means that no percentage
    // stands here.
    const auto percentage = [&]() -> std::optional<std::optional<double>> {
        Token token = tokens.Peek();
        if (token.kind != Token::Percentage && !IsMath(token)) {
            return std::optional<double>{};
        }
        tokens.Next();
        if (IsMath(token)) {
            const std::optional<Token> value = Calculate(token.unit, tokens, Keywords{}, context);
            if (!value || value->kind != Token::Percentage) {
                return std::nullopt;
            }
            token = *value;
        }
        // Written so that NaN fails as well. A calculated percentage out of range is refused, not
        // clamped.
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
        // A percentage may stand before or after its colour but not both: after a leading one no
        // other is looked for, and a second is then neither comma nor bracket and is refused
        // below.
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
        // With 30% given and two left out, each of the two takes 35; with 100% or more given they
        // take 0. left is at least 1 whenever this divides.
        weights.push_back(item.percentage ? *item.percentage
                                          : (100 - std::min(100.0, given)) / double(left));
        total += weights.back();
    }
    // Nothing at all of either colour: an even mix, wholly transparent.
    const double opacity = total < 100 ? total / 100 : 1;
    // 20% and 30% sum to 50, so they become 40 and 60 at an opacity of 0.5; 100% and 60% become
    // 62.5 and 37.5 at full opacity.
    for (double &weight : weights) {
        weight = total > 0 ? weight * 100 / total : 100.0 / double(weights.size());
    }

    Spaced mixed = InSpace(items.front().colour, space);
    double weight = weights.front();
    for (std::size_t i = 1; i < items.size(); ++i) {
        const double sum = weight + weights[i];
        // Three even colours mix at 1/2 and then at 1/3, so each ends up with a third. While the
        // weights so far sum to 0 the share would be 0/0, so an even one stands in.
        mixed = MixTwo(space, arc, mixed, items[i].colour, sum > 0 ? weights[i] / sum : 0.5);
        weight = sum;
    }
    mixed.alpha *= opacity;
    return Parsed{mixed, std::nullopt};
}

} // namespace CssReading
