/*
 * Turns layer names into ids while a sheet is read, and those ids into cascade order afterwards.
 * Named and Anonymous build a tree in which an id is an index into layers_, and Places walks it
 * once reading is done, since a layer added later can shift the places of others. LayerRank then
 * folds such a place and the flag from TakeImportant into one comparable number.
 */
#include "CascadeLayers.h"

#include "Text.h"

#include <utility>

int CascadeLayers::Child(int within, const std::string &name)
{
    // The id is stored before the layer exists, so Anonymous must run next, with nothing appended
    // to layers_ in between.
    const auto [at, added] =
        byName_.emplace(std::to_string(within) + '\0' + name, static_cast<int>(layers_.size()));
    if (added) {
        Anonymous(within);
    }
    return at->second;
}

int CascadeLayers::Named(int within, std::string_view name)
{
    int layer = within;
    std::size_t start = 0;
    // Empty parts are skipped, so "a..b" gives the same layer as "a.b"; a name with no parts at
    // all becomes an anonymous layer.
    while (start <= name.size()) {
        const std::size_t dot = std::min(name.find('.', start), name.size());
        const std::string_view part = Trimmed(name.substr(start, dot - start));
        if (!part.empty()) {
            layer = Child(layer, std::string(part));
        }
        start = dot + 1;
    }
    return layer == within ? Anonymous(within) : layer;
}

int CascadeLayers::Anonymous(int within)
{
    // Never found again by a name: each is a layer of its own.
    const int layer = static_cast<int>(layers_.size());
    // Append first: growing layers_ would invalidate a reference to the parent's children taken
    // earlier.
    layers_.emplace_back();
    (within == none ? top_ : layers_[static_cast<std::size_t>(within)].children).push_back(layer);
    return layer;
}

std::vector<int> CascadeLayers::Places() const
{
    // Depth first, each layer after those within it; without recursion, as
    // dotted names can nest as deep as the sheet is long.
    std::vector<int> places(layers_.size(), 0);
    int next = 0;
    std::vector<std::pair<const std::vector<int> *, std::size_t>> stack{{&top_, 0}};
    std::vector<int> owner{none};
    while (!stack.empty()) {
        auto &[children, at] = stack.back();
        if (at < children->size()) {
            // Advance at before pushing, as emplace_back may move the stack and leave these
            // references dangling.
            const int child = (*children)[at++];
            stack.emplace_back(&layers_[static_cast<std::size_t>(child)].children, 0);
            owner.push_back(child);
            continue;
        }
        if (owner.back() != none) {
            // With "a.b" and then "c", the ids are a 0, b 1, c 2 and the places come out as {1, 0,
            // 2}.
            places[static_cast<std::size_t>(owner.back())] = next++;
        }
        stack.pop_back();
        owner.pop_back();
    }
    return places;
}

bool TakeImportant(std::string_view &value)
{
    constexpr std::string_view important = "important";
    const std::string lower = AsciiLower(value);
    const std::size_t word = lower.rfind(important);
    if (word == std::string::npos ||
        !Trimmed(std::string_view(lower).substr(word + important.size())).empty()) {
        return false;
    }
    const std::size_t bang = Trimmed(std::string_view(lower).substr(0, word)).size();
    if (bang == 0 || lower[bang - 1] != '!') {
        return false;
    }
    value = Trimmed(value.substr(0, bang - 1));
    return true;
}

bool TakeImportant(std::string &value)
{
    std::string_view taken = value;
    if (!TakeImportant(taken)) {
        return false;
    }
    // taken still points into value's buffer, so copy it out before assigning.
    value = std::string(taken);
    return true;
}

int LayerRank(int place, bool important)
{
    constexpr int unlayered = 1 << 30;
    // Places 0 to 2 rank 2 highest normally; negated, important ones rank -2 lowest, with
    // unlayered beyond either end.
    return important ? (place < 0 ? -unlayered : -place) : (place < 0 ? unlayered : place);
}
