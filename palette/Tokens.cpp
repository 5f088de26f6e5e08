#include "Readers.h"
#include "Text.h"
#include "TokenJson.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace PaletteReading {

namespace {

// Deeper than any design system nests its tokens, and shallow enough for the
// stack of a reader that recurses.
constexpr int maxDepth = 256;

// An object's members, in their order, as a vector: added to at its end.
using Members = Json::object_t::Container;

// Members added where they stand in an object, by an index of its keys, so
// that an object of any number of keys is built in time that grows with them
// (the ordered object's own insert looks each key up one by one).
class MemberIndex {
public:
    // With room for more keys besides the object's own.
    MemberIndex(Json &object, std::size_t more)
        : members_(object.get_ref<Json::object_t &>()), index_(members_.size() + more)
    {
        for (std::size_t i = 0; i < members_.size(); ++i) {
            index_.Add(static_cast<std::uint32_t>(i), KeyAt{&members_});
        }
    }
    // The member called key, added at the end where there is none.
    Json &operator[](const std::string &key)
    {
        if (const std::optional<std::uint32_t> at = index_.Find(key, KeyAt{&members_})) {
            return members_[*at].second;
        }
        members_.emplace_back(key, Json());
        index_.Add(static_cast<std::uint32_t>(members_.size() - 1), KeyAt{&members_});
        return members_.back().second;
    }

private:
    // A member's key by its place.
    struct KeyAt {
        const Members *members;
        std::string_view operator()(std::uint32_t at) const { return (*members)[at].first; }
    };

    Members &members_;
    NameIndex index_;
};

// A JSON document read whole into nlohmann-json's own form, for the readers
// that change what they read; MalformedJson where it is none.
Json ParseJson(std::string_view text)
{
    return JsonDocument::Parse(text).Root().ToJson();
}

// "{group.name}" (or Style Dictionary's "{group.name.value}"): the token's
// name, a part of the value.
std::string_view Alias(std::string_view value, bool styleDictionary)
{
    if (value.size() < 3 || value.front() != '{' || value.back() != '}') {
        return {};
    }
    // "{ color.blue }" names what "{color.blue}" does.
    std::string_view name = Trimmed(value.substr(1, value.size() - 2));
    if (styleDictionary && EndsWith(std::string(name), ".value")) {
        name.remove_suffix(6);
    }
    return name;
}

// Whether part is written in text: a view of it stays good while text does.
bool Within(std::string_view part, std::string_view text)
{
    const std::less<const char *> before;
    return !part.empty() && !text.empty() && !before(part.data(), text.data()) &&
           !before(text.data() + text.size(), part.data() + part.size());
}

// The Design Tokens format's colour object: a space of CSS Color 4 by name,
// three components ("none" for one left out), alpha, and a hex colour to
// fall back on where the space is not known.
void ColourObject(Entry &entry, JsonValue value, GamutMapping mapping)
{
    const auto refuse = [&](const std::string &why) {
        entry.SetReason("not a colour: " + why + ": " + Printable(value.dump(), 80));
    };
    const JsonValue name = value["colorSpace"];
    const std::optional<Space> known =
        name.is_string() ? TokenSpace(name.get<std::string>()) : std::nullopt;
    double alpha = 1;
    if (value.contains("alpha")) {
        if (!value["alpha"].is_number()) {
            refuse("its alpha is no number");
            return;
        }
        alpha = std::clamp(value["alpha"].get<double>(), 0.0, 1.0);
    }
    if (!known) {
        // A space this reader does not know: its hex fallback, where it has one.
        if (value.contains("hex") && value["hex"].is_string()) {
            entry.SetColour(ReadCssColour(value["hex"].get<std::string>()));
            if (entry.Colour().ok && entry.Colour().alpha >= 1) {
                entry.SetAlpha(alpha);
                return;
            }
        }
        refuse("an unknown colour space");
        return;
    }
    const SpaceFacts &space = FactsOf(known.value_or(Space::Srgb));
    const JsonValue components = value["components"];
    if (!components.is_array() || components.size() != 3) {
        refuse("its components are not three");
        return;
    }
    Coords coords{};
    for (std::size_t i = 0; i < 3; ++i) {
        const JsonValue component = components[i];
        if (component.is_string() && component.get<std::string>() == "none") {
            coords[i] = 0;
        } else if (component.is_number()) {
            coords[i] = component.get<double>() / space.channels[i].scale;
        } else {
            refuse("a component is no number");
            return;
        }
    }
    entry.SetColour(ColourIn(space.space, coords, alpha, mapping));
    if (!entry.Colour().ok) {
        refuse("its components are out of reach");
    }
}

// A reference written in lasting views it there.
void TokenValue(Entry &entry, JsonValue value, bool styleDictionary, GamutMapping mapping,
                std::string_view lasting)
{
    if (value.is_string()) {
        const std::string_view text = value.text();
        const std::string_view alias = Alias(text, styleDictionary);
        entry.SetReference(Within(alias, lasting) ? EntryText::Viewing(alias)
                                                  : EntryText(std::string(alias)));
        if (entry.Reference().empty()) {
            TakeColour(entry, text, mapping, Scheme::Light, true);
        }
        return;
    }
    // The format's colour object: {"colorSpace", "components", "alpha", "hex"}.
    if (value.is_object() && value.contains("colorSpace")) {
        ColourObject(entry, value, mapping);
        return;
    }
    if (value.is_object() && value.contains("$unresolved")) {
        entry.SetReason("refers to " + Printable(value["$unresolved"].dump(), 80) +
                        ", which leads to no token");
        return;
    }
    entry.SetReason("not a colour: " + Printable(value.dump(), 80));
    entry.SetKind("other value");
}

// ForEachToken's walk, which also gives a top-level token's key as the
// document holds it: the token's name, with no copy made of it.
template <class Visit> void WalkTokens(JsonValue node, bool objectValues, const Visit &visit)
{
    const auto walk = [&](JsonValue at, const std::string &path, std::string_view key,
                          const std::string &type, const auto &self) -> void {
        if (!at.is_object()) {
            return;
        }
        const bool dtcg = at.contains("$value");
        const bool styleDictionary =
            !dtcg && at.contains("value") && (objectValues || !at["value"].is_object());
        if (at.contains("$unresolved") || dtcg || styleDictionary) {
            const char *typeKey = dtcg ? "$type" : "type";
            visit(path, key, at,
                  at.contains(typeKey) && at[typeKey].is_string() ? at[typeKey].get<std::string>()
                                                                  : type,
                  dtcg);
            return;
        }
        const std::string groupType =
            at.contains("$type") && at["$type"].is_string() ? at["$type"].get<std::string>() : type;
        for (const auto &[member, child] : at.items()) {
            if (!member.empty() && member.front() == '$' && member != "$root") {
                continue;
            }
            self(child, path.empty() ? std::string(member) : path + "." + std::string(member),
                 path.empty() ? member : std::string_view(), groupType, self);
        }
    };
    walk(node, "", {}, "", walk);
}

// Tokens into entries. A top-level token's name views its key where the key
// is written in lasting, the text that outlives the entries (none where the
// document keeps its own, or its key's escapes were undone); else, and for a
// path of keys, the entry holds its own copy.
void ReadTokens(JsonValue tokens, const std::string &file, GamutMapping mapping,
                std::vector<Entry> &entries, std::string_view lasting = {})
{
    // A group whose $extends comes round to itself: said, its own tokens read.
    const auto circles = [&](JsonValue node, const std::string &path, const auto &self) -> void {
        if (!node.is_object() || node.contains("$value") ||
            (node.contains("value") && !node["value"].is_object())) {
            return;
        }
        if (node.contains("$circle") && node["$circle"].is_string()) {
            Entry entry;
            entry.name = path.empty() ? "(the document)" : path;
            entry.where = file;
            entry.SetReason(node["$circle"].get<std::string>());
            entries.push_back(entry);
        }
        for (const auto &[key, child] : node.items()) {
            if (key.empty() || key.front() != '$' || key == "$root") {
                self(child, path.empty() ? std::string(key) : path + "." + std::string(key), self);
            }
        }
    };
    circles(tokens, "", circles);
    // Held whole until they are resolved: grown by doubling, a large file's
    // entries would take half as much again, twice over as they move.
    std::size_t count = 0;
    ForEachToken(tokens, false,
                 [&count](const std::string &, JsonValue, const std::string &, bool) { ++count; });
    entries.reserve(entries.size() + count);
    WalkTokens(tokens, false,
               [&](const std::string &name, std::string_view key, JsonValue node,
                   const std::string &type, bool dtcg) {
                   Entry entry;
                   entry.name = Within(key, lasting) ? EntryText::Viewing(key) : EntryText(name);
                   entry.where = file; // JSON has no lines to name: the token's name tells where
                   if (node.contains("$unresolved")) {
                       entry.SetReason("refers to " + Printable(node["$unresolved"].dump(), 80) +
                                       ", which leads to no token");
                   } else if (!type.empty() && type != "color") {
                       NotColourToken(entry, type);
                   } else {
                       TokenValue(entry, node[dtcg ? "$value" : "value"], !dtcg, mapping, lasting);
                   }
                   entries.push_back(std::move(entry));
               });
}

// A place in a document: its keys from the root.
using Place = std::vector<std::string>;

// A place as a token's name: its keys joined with ".".
std::string PlaceName(const Place &place)
{
    std::string name;
    for (const std::string &key : place) {
        name += (name.empty() ? "" : ".") + key;
    }
    return name;
}

// The node a reference names: a JSON Pointer ("#/colors/blue") or a token's
// name ("{colors.blue}"), and where it is.
const Json *Referred(const Json &root, const std::string &reference, Place *place = nullptr)
{
    std::string pointer;
    if (reference.size() > 1 && reference.front() == '#') {
        pointer = reference.substr(1);
    } else if (reference.size() > 2 && reference.front() == '{' && reference.back() == '}') {
        pointer =
            "/" + std::string(Trimmed(std::string_view(reference).substr(1, reference.size() - 2)));
        std::replace(pointer.begin(), pointer.end(), '.', '/');
    } else {
        return nullptr;
    }
    try {
        const Json::json_pointer at(pointer);
        if (!root.contains(at)) {
            return nullptr;
        }
        if (place) {
            // Its keys, escapes undone.
            place->clear();
            for (Json::json_pointer rest = at; !rest.empty(); rest.pop_back()) {
                place->push_back(rest.back());
            }
            std::reverse(place->begin(), place->end());
        }
        return &root.at(at);
    } catch (const Json::exception &) {
        return nullptr; // not a pointer
    }
}

// Groups and tokens set up as the format's 2025.10 reads them: a group's
// $extends brings in the tokens of the group it names, its own over them;
// {"$ref": "#/…"} where a token stands is an alias of the token it points
// to, and within a value, the value it points to.
// How many values a node holds, counted up to cap.
std::size_t NodesIn(const Json &node, std::size_t cap)
{
    std::size_t count = 1;
    if (node.is_structured()) {
        for (const Json &child : node) {
            if (count >= cap) {
                break;
            }
            count += NodesIn(child, cap - count);
        }
    }
    return count;
}

struct Preparing {
    const Json &root;
    std::size_t budget; // values references may still copy
    // The groups whose $extends are being brought in, outermost first.
    std::vector<Place> extending;
};

// Takes what a copy costs from the budget; false where it runs out, so that
// the whole file is refused.
bool Afford(const Json &copied, Preparing &state)
{
    const std::size_t cost = NodesIn(copied, state.budget + 1);
    state.budget = cost > state.budget ? 0 : state.budget - cost;
    return state.budget > 0;
}

// References copy what they point to; copies are bounded in all, so that
// references to references cannot grow a small file without end. A $ref to
// a token, or to another $ref, is an alias of it, so that a loop of them is
// a circle of aliases; a group that $extends what holds it, or what comes
// round to it again, is marked as a circle and brings in nothing more.
// origin is where node stands in the document as written (for a copy, where
// it was copied from); inValue, that node is a token's $value.
void Prepare(Json &node, Preparing &state, const Place &origin, int depth, bool inValue)
{
    if (depth > 64 || (!node.is_object() && !node.is_array())) {
        return;
    }
    if (node.is_array()) {
        for (Json &item : node) {
            Prepare(item, state, origin, depth + 1, false);
        }
        return;
    }
    if (node.contains("$ref") && node["$ref"].is_string()) {
        Place place;
        const Json *target = Referred(state.root, node["$ref"].get<std::string>(), &place);
        const bool token = target && target->is_object() && target->contains("$value");
        const bool reference = target && target->is_object() && !token &&
                               target->contains("$ref") && (*target)["$ref"].is_string();
        if (token || reference) {
            const std::string alias = "{" + PlaceName(place) + "}";
            if (inValue) {
                node = alias;
                return;
            }
            Json aliasing{{"$value", alias}};
            if (token && target->contains("$type")) {
                aliasing["$type"] = (*target)["$type"];
            }
            node = std::move(aliasing);
        } else if (target && target != &node && depth < 64 && state.budget > 0) {
            if (!Afford(*target, state)) {
                return;
            }
            const Json written = node["$ref"];
            node = *target;
            Prepare(node, state, place, depth + 1, inValue);
            if (node.is_object() && node.contains("$unresolved")) {
                node["$unresolved"] = written; // said as written here, not where it ended
            }
        } else {
            node = Json{{"$unresolved", node["$ref"]}};
        }
        return;
    }
    if (node.contains("$extends") && node["$extends"].is_string() && !node.contains("$value")) {
        Place place;
        const Json *target = Referred(state.root, node["$extends"].get<std::string>(), &place);
        const bool holds = target && place.size() <= origin.size() &&
                           std::equal(place.begin(), place.end(), origin.begin());
        const auto round = target ? std::find(state.extending.begin(), state.extending.end(), place)
                                  : state.extending.end();
        if (holds) {
            node["$circle"] = "extends itself: " + PlaceName(origin) + " -> " + PlaceName(place) +
                              (place == origin ? "" : ", which holds " + PlaceName(origin));
        } else if (round != state.extending.end()) {
            std::string circle;
            for (auto at = round; at != state.extending.end(); ++at) {
                circle += PlaceName(*at) + " -> ";
            }
            node["$circle"] =
                "extends itself: " + circle + PlaceName(origin) + " -> " + PlaceName(place);
        } else if (target && target->is_object() && !target->contains("$value") &&
                   state.budget > 0) {
            if (!Afford(*target, state)) {
                return;
            }
            Json merged = *target;
            state.extending.push_back(origin);
            Prepare(merged, state, place, depth + 1, false);
            state.extending.pop_back();
            merged.erase("$extends");
            MemberIndex members(merged, node.size());
            for (auto &[key, value] : node.items()) {
                if (key != "$extends") {
                    members[key] = std::move(value);
                }
            }
            node = std::move(merged);
        }
        node.erase("$extends");
    }
    for (auto &[key, value] : node.items()) {
        if (key != "$value" || value.is_object() || value.is_array()) {
            Place inner = origin;
            inner.push_back(key);
            Prepare(value, state, inner, depth + 1, key == "$value");
        }
    }
}

// The byte where JSON's objects and arrays nest deeper than depth, if they do.
std::optional<std::size_t> TooDeep(std::string_view text, int depth)
{
    int level = 0;
    std::optional<std::size_t> deep;
    OutsideStrings(text, [&](std::size_t i) {
        const char c = text[i];
        if ((c == '{' || c == '[') && ++level > depth) {
            deep = i;
            return false;
        }
        level -= c == '}' || c == ']' ? 1 : 0;
        return true;
    });
    return deep;
}

// A token document's tokens read into entries, and resolved.
void ReadEntries(JsonDocument &tokens, const std::string &file, GamutMapping mapping,
                 Palette &palette)
{
    std::vector<Entry> entries;
    ReadTokens(tokens.Root(), file, mapping, entries, tokens.Lent());
    tokens = JsonDocument(); // read whole into the entries: not held beside them
    Resolve(entries, palette);
}

// A token document read whole: its references set up, its tokens resolved.
bool ReadTokenDocument(Json &tokens, const std::string &file, GamutMapping mapping,
                       Palette &palette)
{
    constexpr std::size_t mostCopied = 100000;
    Preparing state{tokens, mostCopied, {}};
    Prepare(tokens, state, {}, 0, false);
    if (state.budget == 0) {
        palette.error = file + ": its $ref and $extends copy more than " +
                        std::to_string(mostCopied) + " values";
        return false;
    }
    // Written out and read again, as every document is read.
    JsonDocument prepared = JsonDocument::Parse(std::make_unique<std::string>(tokens.dump()));
    tokens = Json();
    ReadEntries(prepared, file, mapping, palette);
    return true;
}

// Token trees merged: the later one's tokens over the earlier's, groups
// merged group by group.
void MergeTokens(Json &into, const Json &from)
{
    MemberIndex members(into, from.size());
    for (const auto &[key, value] : from.items()) {
        Json &member = members[key];
        if (value.is_object() && !value.contains("$value") && member.is_object() &&
            !member.contains("$value")) {
            MergeTokens(member, value);
        } else {
            member = value;
        }
    }
}

// A resolver document (design tokens' Resolver Module 2025.10): its sets
// and modifiers merged in their resolution order. The base takes each
// modifier's default context, and is named by them, "theme: light"; each
// other context is a mode, "theme: dark", over the base.
void ReadResolver(const Json &resolver, const std::string &file, GamutMapping mapping,
                  const PaletteLoader &load, Palette &palette)
{
    std::string error;
    // A source: tokens written in place, a set of this document, or a file.
    const auto source = [&](const Json &item, Json &into, const auto &self, int depth) -> void {
        if (!error.empty() || depth > 8 || !item.is_object()) {
            return;
        }
        if (!item.contains("$ref") || !item["$ref"].is_string()) {
            MergeTokens(into, item);
            return;
        }
        const std::string reference = item["$ref"].get<std::string>();
        if (reference.rfind('#', 0) == 0) {
            const Json *set = Referred(resolver, reference);
            if (set && set->contains("sources") && (*set)["sources"].is_array()) {
                for (const Json &inner : (*set)["sources"]) {
                    self(inner, into, self, depth + 1);
                }
            } else {
                error = file + ": " + reference + " names no set";
            }
            return;
        }
        const std::optional<std::string> text = load ? load(Beside(file, reference)) : std::nullopt;
        if (!text) {
            error = file + ": " + Printable(reference, 80) + " cannot be read";
            return;
        }
        try {
            MergeTokens(into, ParseJson(WithoutByteOrderMark(*text)));
        } catch (const MalformedJson &) {
            error = file + ": " + Printable(reference, 80) + " is not JSON";
        }
    };
    // What each entry of the resolution order is: a set's sources, or a
    // modifier's contexts.
    struct Step {
        std::string modifier; // empty for a set
        const Json *node = nullptr;
    };
    std::vector<Step> steps;
    const Json &order = resolver["resolutionOrder"];
    for (const Json &item : order.is_array() ? order : Json::array()) {
        const Json *node = &item;
        std::string name;
        if (item.is_object() && item.contains("$ref") && item["$ref"].is_string()) {
            const std::string reference = item["$ref"].get<std::string>();
            node = Referred(resolver, reference);
            name = reference.substr(reference.rfind('/') + 1);
        } else if (item.is_object() && item.contains("name") && item["name"].is_string()) {
            name = item["name"].get<std::string>();
        }
        if (!node || !node->is_object()) {
            palette.error = file + ": its resolution order names what it does not hold";
            return;
        }
        steps.push_back({node->contains("contexts") ? name : "", node});
    }
    const auto defaultOf = [](const Json &modifier) {
        if (modifier.contains("default") && modifier["default"].is_string()) {
            return modifier["default"].get<std::string>();
        }
        const Json &contexts = modifier["contexts"];
        return contexts.is_object() && !contexts.empty() ? contexts.begin().key() : std::string();
    };
    // The tokens with each modifier at its default, but one at the context given.
    const auto tokens = [&](const std::string &modifier, const std::string &context) {
        Json merged = Json::object();
        for (const Step &step : steps) {
            if (step.modifier.empty()) {
                const Json &sources = (*step.node)["sources"];
                for (const Json &item : sources.is_array() ? sources : Json::array()) {
                    source(item, merged, source, 0);
                }
                continue;
            }
            const std::string chosen = step.modifier == modifier ? context : defaultOf(*step.node);
            const Json &contexts = (*step.node)["contexts"];
            if (contexts.is_object() && contexts.contains(chosen) && contexts[chosen].is_array()) {
                for (const Json &item : contexts[chosen]) {
                    source(item, merged, source, 0);
                }
            }
        }
        return merged;
    };
    Json base = tokens("", "");
    if (!error.empty()) {
        palette.error = error;
        return;
    }
    if (!ReadTokenDocument(base, file, mapping, palette)) {
        return;
    }
    // The base is each modifier at its default context, and is called so,
    // "theme: light", as the other contexts are: --mode light picks it.
    for (const Step &step : steps) {
        if (!step.modifier.empty() && (*step.node)["contexts"].is_object()) {
            palette.mode +=
                (palette.mode.empty() ? "" : ", ") + step.modifier + ": " + defaultOf(*step.node);
        }
    }
    for (const Step &step : steps) {
        const Json &contexts = (*step.node)["contexts"];
        if (step.modifier.empty() || !contexts.is_object()) {
            continue;
        }
        for (const auto &[context, sources] : contexts.items()) {
            if (context == defaultOf(*step.node)) {
                continue;
            }
            Json merged = tokens(step.modifier, context);
            Palette mode;
            mode.mode = step.modifier + ": " + context;
            if (!error.empty() || !ReadTokenDocument(merged, file, mapping, mode)) {
                palette.error = error.empty() ? mode.error : error;
                return;
            }
            palette.modes.push_back(std::move(mode));
        }
    }
}

} // namespace

void ForEachToken(JsonValue node, bool objectValues, const TokenVisitor &visit)
{
    WalkTokens(node, objectValues,
               [&visit](const std::string &name, std::string_view, JsonValue at,
                        const std::string &type, bool dtcg) { visit(name, at, type, dtcg); });
}

void NotColourToken(Entry &entry, const std::string &type)
{
    entry.SetReason("not a colour: a " + type + " token");
    entry.SetKind(type + " token");
}

std::optional<JsonDocument> ParseTokenJson(std::string_view text, const std::string &file,
                                           Palette &palette, bool objectOnly)
{
    // Nesting is bounded before the parser, and the reader, recurse into it.
    if (const std::optional<std::size_t> deep = TooDeep(text, maxDepth)) {
        palette.error = file + ":" + std::to_string(LineAt(text, *deep)) + ": nested deeper than " +
                        std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    JsonDocument tokens;
    try {
        tokens = JsonDocument::Parse(text);
    } catch (const MalformedJson &malformed) {
        // A number beyond what a double holds, say: the parser names no place.
        palette.error =
            file + (malformed.placed ? ":" + std::to_string(LineAt(text, malformed.byte)) : "") +
            ": malformed JSON: " + malformed.why;
        return std::nullopt;
    }
    if (objectOnly && !tokens.Root().is_object()) {
        palette.error = file + ":1: not design tokens: the JSON is no object";
        return std::nullopt;
    }
    return tokens;
}

void ReadTokenDocumentPalette(JsonDocument &tokens, const std::string &file, GamutMapping mapping,
                              const PaletteLoader &load, Palette &palette)
{
    if (tokens.Root().contains("resolutionOrder")) {
        const Json resolver = tokens.Root().ToJson();
        tokens = JsonDocument();
        ReadResolver(resolver, file, mapping, load, palette);
        return;
    }
    // Only $ref and $extends change the tree they stand in: without them,
    // the document is read as it was parsed.
    if (tokens.HasKey("$ref") || tokens.HasKey("$extends")) {
        Json changed = tokens.Root().ToJson();
        tokens = JsonDocument();
        ReadTokenDocument(changed, file, mapping, palette);
        return;
    }
    ReadEntries(tokens, file, mapping, palette);
}

} // namespace PaletteReading
