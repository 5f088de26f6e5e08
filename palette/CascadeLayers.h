#pragma once

// Where a declaration stands in the cascade before its selector and order,
// for the palette's stylesheet reader and pair discovery alike: !important,
// and cascade layers as CSS orders them, named by @layer blocks,
// "@layer a, b;" statements and @import's layer(), dotted names nested ("a.b"
// is b within a), a layer of no name new each time. Plain C++, no Qt.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CascadeLayers {
public:
    static constexpr int none = -1; // unlayered

    // The layer name ("a.b") within the layer within, named now if it is new: its id.
    int Named(int within, std::string_view name);
    // A new layer of no name within the layer within: its id.
    int Anonymous(int within);

    // Each layer's place in the cascade, by id, once the sheet is read: a
    // later place beats an earlier one, and a layer's own styles beat those
    // of the layers within it, as unlayered styles beat every layer.
    std::vector<int> Places() const;
    // The place of the layer id among places, none for unlayered.
    static int PlaceOf(const std::vector<int> &places, int id)
    {
        return id == none ? none : places[static_cast<std::size_t>(id)];
    }

private:
    int Child(int within, const std::string &name);

    struct Layer {
        std::vector<int> children; // in the order they were first named
    };
    std::vector<Layer> layers_;
    std::vector<int> top_;
    std::unordered_map<std::string, int> byName_; // the parent's id, NUL, the name
};

// Whether a declaration's value ends in !important ("! important" and any
// case too); if so, the value without it.
bool TakeImportant(std::string &value);
bool TakeImportant(std::string_view &value); // the value's view, of what stays

// Where a declaration in the layer at place (none for unlayered) stands in
// the cascade: unlayered above every layer, a later layer above an earlier
// one; for !important the other way round, each below every important one.
int LayerRank(int place, bool important);
