#include "Discovery.h"

#include "CascadeLayers.h"
#include "CssTokens.h"
#include "Entries.h"
#include "Readers.h"
#include "SassOrder.h"
#include "SheetRules.h"
#include "Text.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace PairDiscovery {

namespace {

constexpr std::size_t maxElements = 50000;
// The variants one rule combines with, at most: a name thousands of rules set
// makes no component's family.
constexpr std::size_t maxVariants = 256;
constexpr std::size_t maxReadings = 64;

template <typename Items> std::string Joined(const Items &items)
{
    std::string out;
    for (const auto &item : items) {
        out += item;
    }
    return out;
}

// Rows of one kind one after another in one vector: a sheet's thousands of
// rules each hold a few, and a vector each would cost more than they do.
template <typename T> class Ragged {
public:
    using Row = Span<T>;
    // Each row's items follow its opening, rows in order.
    void Open() { starts_.push_back(static_cast<std::uint32_t>(items_.size())); }
    void Add(T item) { items_.push_back(std::move(item)); }
    std::size_t Size() const { return items_.size(); }
    // Once every row is in: kept whole for as long as discovery runs.
    void Close()
    {
        items_.shrink_to_fit();
        starts_.shrink_to_fit();
    }

    Row operator[](std::size_t row) const
    {
        const std::size_t end = row + 1 < starts_.size() ? starts_[row + 1] : items_.size();
        return {items_.data() + starts_[row], items_.data() + end};
    }

private:
    std::vector<T> items_;
    std::vector<std::uint32_t> starts_;
};

struct Mode {
    std::string name;
    std::string media;                  // the query whose rules only it takes
    std::vector<std::string> rootItems; // what the root carries in it
    Scheme scheme = Scheme::Light;
};

// The properties discovery reads, by number, a shorthand and its colour's
// longhand alike; each custom property numbered after them, in the order
// first set.
enum Property : int {
    ColourProperty,
    BackgroundProperty,
    BorderProperty,
    OutlineProperty,
    SchemeProperty,
    SizeProperty,
    WeightProperty,
    firstCustom
};

bool Paints(int property)
{
    return property >= ColourProperty && property <= OutlineProperty;
}

using Items = std::vector<std::string_view>;

// An element the sheet describes, in one mode: views of its rules' selectors.
struct Element {
    std::string_view ancestors;
    char combinator = ' ';
    Span<std::string_view> items; // as its selector writes them

    Element(std::string_view ancestors, char combinator, const Items &items)
        : ancestors(ancestors),
          combinator(combinator), items{items.data(), items.data() + items.size()}
    {
    }
    Element(std::string_view ancestors, char combinator, Items &&items) = delete; // it views them
    Element(std::string_view ancestors, char combinator, Span<std::string_view> items)
        : ancestors(ancestors), combinator(combinator), items(items)
    {
    }
};

// The elements found, their items one after another.
struct KeptElement {
    std::string_view ancestors;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    char combinator = ' ';
};

// A selector's subject read once for matching: the simple selectors an
// element must carry (classes, ids, types, attributes), the states it asks
// for, and what :not() keeps out, in that order from first among the
// engine's subject items.
struct Subject {
    std::uint32_t first = 0;
    std::uint16_t needs = 0;
    std::uint16_t states = 0;
    std::uint16_t nots = 0;
};

struct Won {
    const Declaration *declaration = nullptr;
    std::tuple<bool, int, int, std::size_t, std::size_t> rank{};
};

constexpr std::uint32_t none = FoundPair::none;

struct Value {
    // The colour's in the Discovery's table, none where unset or inherited;
    // why it cannot be known, in its reasons, none where it can.
    std::uint32_t colour = none;
    std::uint32_t why = none;
    const Declaration *declaration = nullptr;
    const Declaration *written = nullptr; // where its colour is written
};

// An element's own declarations, the cascade's winners, over its parent's.
struct Computed {
    std::vector<std::pair<int, const Declaration *>> own; // by property, each once
    const Computed *parent = nullptr;
    bool root = false;
    mutable std::optional<Rgb> back; // what shows behind it, once worked out
    // Its colours' values, once worked out: every element beneath an
    // ancestor reads them.
    mutable std::optional<Value> values[OutlineProperty + 1];

    const Declaration *Find(int property) const
    {
        const auto at = std::lower_bound(own.begin(), own.end(), property,
                                         [](const auto &won, int p) { return won.first < p; });
        return at != own.end() && at->first == property ? at->second : nullptr;
    }
};

// A colour kept once for every pair that shows it: the same bits.
struct ColourHash {
    std::size_t operator()(const Discovery::Colour &colour) const
    {
        std::size_t hash = 0;
        const auto mix = [&hash](std::uint64_t bits) {
            hash ^= std::hash<std::uint64_t>()(bits) + 0x9e3779b97f4a7c15ULL + (hash << 6) +
                    (hash >> 2);
        };
        for (const double channel : colour.srgb) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &channel, sizeof bits);
            mix(bits);
        }
        std::uint64_t bits = 0;
        std::memcpy(&bits, &colour.alpha, sizeof bits);
        mix(bits);
        mix((std::uint64_t{colour.colour.Red} << 16) | (std::uint64_t{colour.colour.Green} << 8) |
            colour.colour.Blue | (std::uint64_t{colour.mapped} << 24));
        return hash;
    }
};

struct SameColour {
    bool operator()(const Discovery::Colour &a, const Discovery::Colour &b) const
    {
        return std::memcmp(a.srgb.data(), b.srgb.data(), sizeof a.srgb) == 0 &&
               std::memcmp(&a.alpha, &b.alpha, sizeof a.alpha) == 0 && a.colour == b.colour &&
               a.mapped == b.mapped;
    }
};

class Engine {
    // A custom property's name, and the rules' selectors setting it.
    // Where a list of a map's entries lies in one vector of them all.
    struct Extent {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    // A custom property's number, and the rules' selectors setting it, in setters_.
    struct Custom {
        int number = 0;
        Extent setters;
    };
    using Setters = std::pair<const std::string_view, Custom>;

public:
    Engine(SheetRules sheet, const std::string &file, GamutMapping mapping, const Palette *palette,
           const PaletteReading::SassAssignments *sass = nullptr)
        : sheet_(std::move(sheet)), rules_(sheet_.rules), mapping_(mapping), palette_(palette),
          sass_(sass)
    {
        // Each selector's key, and the selector.
        std::vector<std::tuple<std::string_view, std::uint32_t, std::uint32_t>> keys;
        for (std::size_t r = 0; r < rules_.size(); ++r) {
            properties_.Open();
            for (const Declaration &declaration : rules_[r].declarations) {
                const int property = Number(declaration.property);
                properties_.Add(property);
                if (property == SizeProperty || property == WeightProperty) {
                    fonts_.emplace_back(&declaration, FontValue(declaration, property));
                }
            }
            subjects_.Open();
            for (std::uint32_t s = 0; s < rules_[r].selectors.size(); ++s) {
                const Selector &selector = rules_[r].selectors[s];
                Subject subject;
                subject.first = static_cast<std::uint32_t>(subjectItems_.size());
                for (const std::string &item : selector.items) {
                    if (item != "*" && !IsPlace(item) && !IsState(item) &&
                        item.rfind(":not(", 0) != 0) {
                        subjectItems_.emplace_back(item);
                        ++subject.needs;
                    }
                }
                for (const std::string &item : selector.items) {
                    if (item != "*" && !IsPlace(item) && IsState(item)) {
                        subjectItems_.emplace_back(item);
                        ++subject.states;
                    }
                }
                for (const std::string &item : selector.items) {
                    if (item != "*" && !IsPlace(item) && !IsState(item) &&
                        item.rfind(":not(", 0) == 0) {
                        subjectItems_.push_back(std::string_view(item).substr(5, item.size() - 6));
                        ++subject.nots;
                    }
                }
                subjects_.Add(subject);
                std::string_view key;
                for (const std::string &item : selector.items) {
                    if (item.front() == '.' || item.front() == '#') {
                        key = item;
                        break;
                    }
                }
                if (key.empty()) {
                    for (const std::string &item : selector.items) {
                        if (item.front() != ':' && item.front() != '[' && item != "*") {
                            key = item;
                            break;
                        }
                    }
                }
                keys.emplace_back(key, static_cast<std::uint32_t>(r), s);
                for (const Declaration &declaration : rules_[r].declarations) {
                    if (declaration.property.rfind("--", 0) == 0) {
                        ++customs_.at(declaration.property).setters.count;
                    }
                }
            }
        }
        // The selectors by key, each key's in the rules' order; then each
        // custom property's setters' place in their vector, and the setters.
        std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) {
            return std::get<0>(a) < std::get<0>(b);
        });
        keyed_.reserve(keys.size());
        for (const auto &[key, r, s] : keys) {
            if (byKey_.empty() || byKey_.back().first != key) {
                byKey_.push_back({key, {static_cast<std::uint32_t>(keyed_.size()), 0}});
            }
            ++byKey_.back().second.count;
            keyed_.emplace_back(r, s);
        }
        keys = {};
        byKey_.shrink_to_fit();
        std::uint32_t place = 0;
        for (auto &[name, custom] : customs_) {
            custom.setters.first = place;
            place += std::exchange(custom.setters.count, 0);
        }
        setters_.resize(place);
        for (std::uint32_t r = 0; r < rules_.size(); ++r) {
            for (std::uint32_t s = 0; s < rules_[r].selectors.size(); ++s) {
                for (const Declaration &declaration : rules_[r].declarations) {
                    if (declaration.property.rfind("--", 0) == 0) {
                        Extent &setters = customs_.at(declaration.property).setters;
                        setters_[setters.first + setters.count++] = {r, s};
                    }
                }
            }
        }
        // The custom properties each rule's colours and custom properties
        // read that some rule sets: a variant sets them.
        std::vector<const Setters *> reads;
        for (std::size_t r = 0; r < rules_.size(); ++r) {
            reads.clear();
            for (std::size_t d = 0; d < rules_[r].declarations.size(); ++d) {
                if (!Paints(properties_[r][d]) && properties_[r][d] < firstCustom) {
                    continue;
                }
                const std::string_view value = rules_[r].declarations[d].value;
                for (std::optional<PaletteReading::Var> var = PaletteReading::NextVar(value, 0);
                     var; var = PaletteReading::NextVar(value, var->end)) {
                    const auto at = customs_.find(var->name);
                    if (at != customs_.end() &&
                        std::find(reads.begin(), reads.end(), &*at) == reads.end()) {
                        reads.push_back(&*at);
                    }
                }
            }
            reads_.Open();
            for (const Setters *setters : reads) {
                reads_.Add(setters);
            }
        }
        properties_.Close();
        subjects_.Close();
        subjectItems_.shrink_to_fit();
        reads_.Close();
        FindModes();
        for (std::size_t r = 0; r < rules_.size(); ++r) {
            modeSelectors_.Open();
            for (const Selector &selector : rules_[r].selectors) {
                modeSelectors_.Add(IsModeSelector(selector));
            }
        }
        modeSelectors_.Close();
        out_.file = file;
        places_.assign(sheet_.declarations.size(), none);
        canvasText_[0].colour = ColourIndex(ReadCssColour("#000"));
        canvasText_[1].colour = ColourIndex(ReadCssColour("#fff"));
    }

    Discovery Run()
    {
        Discovery &out = out_;
        for (const Mode &mode : modes_) {
            out.modes.push_back(mode.name);
        }
        // The elements the rules describe, each once.
        std::vector<KeptElement> elements;
        Items itemsOf; // theirs, one element's after another's
        std::unordered_set<std::string> seen;
        const auto add = [&](std::string_view ancestors, char combinator, const Items &items) {
            const std::string key = std::string(ancestors) + '\n' + Joined(items);
            if (elements.size() < maxElements && seen.insert(key).second) {
                elements.push_back({ancestors, static_cast<std::uint32_t>(itemsOf.size()),
                                    static_cast<std::uint32_t>(items.size()), combinator});
                itemsOf.insert(itemsOf.end(), items.begin(), items.end());
            }
        };
        for (std::size_t r = 0; r < rules_.size(); ++r) {
            const Rule &rule = rules_[r];
            if (std::none_of(properties_[r].begin(), properties_[r].end(), Paints)) {
                continue;
            }
            for (std::size_t s = 0; s < rule.selectors.size(); ++s) {
                const Selector &selector = rule.selectors[s];
                if (IsRootSelector(selector) || modeSelectors_[r][s]) {
                    continue;
                }
                Items items;
                for (const std::string &item : selector.items) {
                    if (!IsState(item) && !IsPlace(item) && item.rfind(":not(", 0) != 0 &&
                        std::find(items.begin(), items.end(), item) == items.end()) {
                        items.emplace_back(item);
                    }
                }
                if (items.empty()) {
                    continue;
                }
                const Element base(WithoutMode(selector.ancestors), selector.combinator, items);
                add(base.ancestors, base.combinator, items);
                for (const Items &variant : Variants(base)) {
                    add(base.ancestors, base.combinator, variant);
                }
            }
        }
        seen = {};
        elements.shrink_to_fit();
        itemsOf.shrink_to_fit();
        // Each element's selector, made once where it is first needed: its
        // states and modes share it.
        std::vector<std::uint32_t> selectors(elements.size(), FoundPair::none);
        for (std::size_t m = 0; m < modes_.size(); ++m) {
            cache_.clear();
            for (auto &scheme : readings_) {
                for (auto &texts : scheme) {
                    texts = {}; // each mode's values are mostly its own
                }
            }
            const Computed *root = RootOf(m);
            // A dark scheme the root asks for (color-scheme: dark) paints the
            // canvas dark, as browsers do: #121212, its text white.
            const Declaration *scheme = root->Find(SchemeProperty);
            darkCanvas_ = modes_[m].scheme == Scheme::Dark && scheme &&
                          AsciiLower(scheme->value).find("dark") != std::string::npos;
            EmitRoot(m, *root);
            for (std::size_t e = 0; e < elements.size(); ++e) {
                const KeptElement &kept = elements[e];
                const Element element(
                    kept.ancestors, kept.combinator,
                    Span<std::string_view>{itemsOf.data() + kept.first,
                                           itemsOf.data() + kept.first + kept.count});
                // The rules of every state at once; each state takes its own.
                const auto any = Matching(element, m, true);
                std::set<std::string_view> its;
                for (const auto &[r, s] : any) {
                    const Subject &subject = subjects_[r][s];
                    for (std::size_t i = subject.needs; i < subject.needs + subject.states; ++i) {
                        its.insert(subjectItems_[subject.first + i]);
                    }
                }
                // A sibling (.a + .b) shares its parent, which the selector does not name.
                const bool sibling = element.combinator == '+' || element.combinator == '~';
                const Computed *parent =
                    AncestorOf(sibling ? std::string_view() : element.ancestors, m);
                scratch_[0].parent = parent;
                scratch_[1].parent = parent;
                Emit(element, selectors[e], 0, m, any, scratch_[0], nullptr);
                for (std::uint8_t state = 1; state <= std::size(states); ++state) {
                    if (its.count(states[state - 1])) {
                        Emit(element, selectors[e], state, m, any, scratch_[1], &scratch_[0]);
                    }
                }
            }
        }
        out.colours = std::move(colourTable_);
        out.lineStarts = std::move(sheet_.lineStarts);
        out.files = std::move(sheet_.files);
        out.skipped = std::move(sheet_.skipped);
        out.reasons = std::move(reasonTable_);
        return std::move(out_);
    }

private:
    // ".dark .card" is .card in the mode .dark.
    std::string_view WithoutMode(std::string_view ancestors) const
    {
        const std::size_t cut = ancestors.find_first_of(" >");
        const std::vector<std::string> first = Compound(ancestors.substr(0, cut));
        const bool mode = std::any_of(modes_.begin(), modes_.end(), [&](const Mode &m) {
            return !m.rootItems.empty() &&
                   std::all_of(first.begin(), first.end(), [&](const std::string &i) {
                       return IsRootItem(i) || std::find(m.rootItems.begin(), m.rootItems.end(),
                                                         i) != m.rootItems.end();
                   });
        });
        if (!mode || first.empty()) {
            return ancestors;
        }
        if (cut == std::string::npos) {
            return "";
        }
        std::string_view rest = Trimmed(ancestors.substr(cut));
        if (!rest.empty() && rest.front() == '>') {
            rest = Trimmed(rest.substr(1));
        }
        return rest;
    }

    bool IsModeSelector(const Selector &selector) const
    {
        if (!IsThemeSelector(selector)) {
            return false;
        }
        return std::any_of(modes_.begin(), modes_.end(), [&](const Mode &mode) {
            return !mode.rootItems.empty() && mode.name == Joined(selector.items);
        });
    }

    // The modes: a theme's rule setting again what the root sets.
    void FindModes()
    {
        modes_.push_back({"", "", {}, Scheme::Light});
        std::set<std::string_view> rootNames;
        std::set<std::string_view> rootColours;
        bool lightDark = false;
        for (const Rule &rule : rules_) {
            for (const Declaration &declaration : rule.declarations) {
                lightDark = lightDark ||
                            AsciiLower(declaration.value).find("light-dark(") != std::string::npos;
            }
            if (!rule.media.empty() ||
                std::none_of(rule.selectors.begin(), rule.selectors.end(), IsRootSelector)) {
                continue;
            }
            for (const Declaration &declaration : rule.declarations) {
                rootNames.insert(declaration.property);
                if (declaration.property.rfind("--", 0) == 0 &&
                    PaletteReading::MayBeColour(declaration.value)) {
                    rootColours.insert(declaration.property);
                }
            }
        }
        const auto saysDark = [](std::string_view name) {
            return AsciiLower(name).find("dark") != std::string::npos;
        };
        for (const Rule &rule : rules_) {
            const bool root =
                std::any_of(rule.selectors.begin(), rule.selectors.end(), IsRootSelector);
            if (root && rule.media.empty()) {
                continue; // :root, [data-theme=light]: the root itself
            }
            const bool again = std::any_of(
                rule.declarations.begin(), rule.declarations.end(), [&](const Declaration &d) {
                    return d.property.rfind("--", 0) == 0 && rootNames.count(d.property);
                });
            // .focus-ring-primary setting one colour of a large root, or
            // .btn-outline-primary --bs-gradient: a component, as the palette reads it.
            const auto colours = static_cast<std::size_t>(std::count_if(
                rule.declarations.begin(), rule.declarations.end(), [&](const Declaration &d) {
                    return d.property.rfind("--", 0) == 0 && rootNames.count(d.property) &&
                           (rootColours.count(d.property) || PaletteReading::MayBeColour(d.value));
                }));
            if (again && rule.media.empty() &&
                !PaletteReading::ThemeShare(colours, rootColours.size())) {
                continue;
            }
            if (!again) {
                // A scheme's query painting rules of its own is a mode all the same.
                if (!rule.media.empty() &&
                    std::none_of(modes_.begin(), modes_.end(),
                                 [&](const Mode &m) { return m.name == rule.media; })) {
                    modes_.push_back({std::string(rule.media),
                                      std::string(rule.media),
                                      {},
                                      saysDark(rule.media) ? Scheme::Dark : Scheme::Light});
                }
                continue;
            }
            // [role=button], button: a component, as the palette reads it.
            if (!std::all_of(rule.selectors.begin(), rule.selectors.end(), IsThemeSelector)) {
                continue;
            }
            for (const Selector &selector : rule.selectors) {
                if (!IsThemeSelector(selector)) {
                    continue;
                }
                Mode mode;
                mode.media = std::string(rule.media);
                for (const std::string &item : selector.items) {
                    if (!IsRootItem(item) && item.rfind(":not(", 0) != 0) {
                        mode.rootItems.push_back(item);
                    }
                }
                if (!rule.media.empty() && mode.rootItems.empty()) {
                    mode.name = rule.media;
                } else if (rule.media.empty()) {
                    mode.name = Joined(selector.items);
                } else {
                    mode.name = std::string(rule.media) + " " + Joined(selector.items);
                }
                mode.scheme = saysDark(mode.name) ? Scheme::Dark : Scheme::Light;
                if (std::none_of(modes_.begin(), modes_.end(),
                                 [&](const Mode &m) { return m.name == mode.name; })) {
                    modes_.push_back(std::move(mode));
                }
            }
        }
        if (lightDark && std::none_of(modes_.begin(), modes_.end(),
                                      [&](const Mode &m) { return saysDark(m.name); })) {
            modes_.push_back({"dark", "", {}, Scheme::Dark});
        }
    }

    // Whether a rule's ancestors are the element's, or the mode's root.
    bool AncestorsMatch(const std::string &ruleAncestors, std::string_view ancestors,
                        const Mode &mode) const
    {
        if (ruleAncestors.empty() || ruleAncestors == ancestors) {
            return true;
        }
        // ".dark .card": the mode's root, then what is left.
        const std::size_t cut = ruleAncestors.find_first_of(" >");
        const std::vector<std::string> first = Compound(ruleAncestors.substr(0, cut));
        const bool onRoot =
            !first.empty() && std::all_of(first.begin(), first.end(), [&](const std::string &i) {
                return IsRootItem(i) || std::find(mode.rootItems.begin(), mode.rootItems.end(),
                                                  i) != mode.rootItems.end();
            });
        if (!onRoot) {
            return false;
        }
        if (cut == std::string::npos) {
            return true;
        }
        std::string rest(Trimmed(std::string_view(ruleAncestors).substr(cut)));
        if (!rest.empty() && rest.front() == '>') {
            rest = std::string(Trimmed(std::string_view(rest).substr(1)));
        }
        return rest == ancestors;
    }

    // Whether an element carrying items is a selector's subject: in any
    // state where anyState says so, else in state alone ("" for none).
    bool Carries(const Subject &subject, Span<std::string_view> items, bool anyState,
                 std::string_view state = {}) const
    {
        const auto has = [&](std::string_view item) {
            return std::find(items.begin(), items.end(), item) != items.end();
        };
        const std::string_view *at = subjectItems_.data() + subject.first;
        for (const std::string_view *end = at + subject.needs; at != end; ++at) {
            if (!has(*at)) {
                return false;
            }
        }
        for (const std::string_view *end = at + subject.states; at != end; ++at) {
            if (!anyState && !has(*at) && *at != state) {
                return false;
            }
        }
        for (const std::string_view *end = at + subject.nots; at != end; ++at) {
            if (has(*at) || (!anyState && *at == state)) {
                return false;
            }
        }
        return true;
    }

    std::vector<std::pair<std::size_t, std::size_t>> Matching(const Element &element, std::size_t m,
                                                              bool anyState) const
    {
        const Mode &mode = modes_[m];
        std::vector<std::pair<std::size_t, std::size_t>> found;
        const auto look = [&](std::string_view key) {
            const auto at = std::lower_bound(byKey_.begin(), byKey_.end(), key,
                                             [](const std::pair<std::string_view, Extent> &a,
                                                std::string_view k) { return a.first < k; });
            if (at == byKey_.end() || at->first != key) {
                return;
            }
            for (std::uint32_t i = at->second.first; i < at->second.first + at->second.count; ++i) {
                const auto [r, s] = keyed_[i];
                const Rule &rule = rules_[r];
                const Selector &selector = rule.selectors[s];
                if ((rule.media.empty() || rule.media == mode.media) &&
                    Carries(subjects_[r][s], element.items, anyState) &&
                    AncestorsMatch(selector.ancestors, element.ancestors, mode)) {
                    found.emplace_back(r, s);
                }
            }
        };
        look("");
        for (auto item = element.items.begin(); item != element.items.end(); ++item) {
            if (item->front() != ':' && item->front() != '[' &&
                std::find(element.items.begin(), item, *item) == item) {
                look(*item);
            }
        }
        return found;
    }

    // The same element with each rule's classes that sets a custom property
    // its colours use: .btn with .btn-primary.
    std::vector<Items> Variants(const Element &base) const
    {
        std::vector<const Setters *> used;
        for (std::size_t m = 0; m < modes_.size(); ++m) {
            for (const auto &[r, s] : Matching(base, m, true)) {
                used.insert(used.end(), reads_[r].begin(), reads_[r].end());
            }
        }
        // By name, as the variants are made in that order.
        std::sort(used.begin(), used.end(),
                  [](const Setters *a, const Setters *b) { return a->first < b->first; });
        used.erase(std::unique(used.begin(), used.end()), used.end());
        std::vector<Items> out;
        std::set<std::string> made;
        std::set<std::pair<std::size_t, std::size_t>> tried; // a rule setting many names, once
        for (const Setters *setters : used) {
            const Extent &extent = setters->second.setters;
            for (std::uint32_t i = extent.first; i < extent.first + extent.count; ++i) {
                const auto [r, s] = setters_[i];
                if (!tried.emplace(r, s).second) {
                    continue;
                }
                const Selector &selector = rules_[r].selectors[s];
                const Span<Selector> &list = rules_[r].selectors;
                // :root, [data-theme=light]: the root's own, no component's variant.
                if (!selector.ancestors.empty() ||
                    std::any_of(list.begin(), list.end(), IsRootSelector) || modeSelectors_[r][s] ||
                    Carries(subjects_[r][s], base.items, false) ||
                    std::any_of(selector.items.begin(), selector.items.end(),
                                [](const std::string &i) {
                                    return i.front() !=
                                           '.'; // a variant is a class: [data-theme] is a theme's
                                })) {
                    continue;
                }
                Items variant(base.items.begin(), base.items.end());
                for (const std::string &item : selector.items) {
                    if (std::find(variant.begin(), variant.end(), item) == variant.end()) {
                        variant.emplace_back(item);
                    }
                }
                if (made.insert(Joined(variant)).second) {
                    out.push_back(std::move(variant));
                }
                if (out.size() >= maxVariants) {
                    return out;
                }
            }
        }
        return out;
    }

    // The cascade: !important above all, then layers, then specificity, then order.
    void Cascade(const Element &element, std::size_t m, Computed &computed) const
    {
        Cascade(Matching(element, m, false), computed);
    }

    void Cascade(const std::vector<std::pair<std::size_t, std::size_t>> &matching,
                 Computed &computed) const
    {
        std::vector<std::pair<int, Won>> &own = scratchRanked_;
        own.clear();
        for (const auto &[r, s] : matching) {
            const Rule &rule = rules_[r];
            const int specificity = rule.selectors[s].specificity;
            for (std::size_t d = 0; d < rule.declarations.size(); ++d) {
                if (properties_[r][d] < 0) {
                    continue;
                }
                const Declaration &declaration = rule.declarations[d];
                own.push_back(
                    {properties_[r][d],
                     {&declaration, std::make_tuple(declaration.important,
                                                    LayerRank(rule.layer, declaration.important),
                                                    specificity, rule.order, d)}});
            }
        }
        // Each property's winner, the highest rank: a rank names its
        // declaration, so equal ranks are the same declaration.
        std::sort(own.begin(), own.end(), [](const auto &a, const auto &b) {
            return a.first < b.first || (a.first == b.first && b.second.rank < a.second.rank);
        });
        own.erase(std::unique(own.begin(), own.end(),
                              [](const auto &a, const auto &b) { return a.first == b.first; }),
                  own.end());
        computed.own.clear();
        computed.own.reserve(own.size());
        for (const auto &[property, won] : own) {
            computed.own.emplace_back(property, won.declaration);
        }
    }

    // Whether two elements under the same parent read their var()s and
    // light-dark() alike: the same declarations win their color-scheme and
    // every custom property.
    static bool SameContext(const Computed &a, const Computed &b)
    {
        const auto context = [](const std::pair<int, const Declaration *> &won) {
            return won.first == SchemeProperty || won.first >= firstCustom;
        };
        auto at = a.own.begin();
        auto bt = b.own.begin();
        for (;;) {
            at = std::find_if(at, a.own.end(), context);
            bt = std::find_if(bt, b.own.end(), context);
            if (at == a.own.end() || bt == b.own.end()) {
                return at == a.own.end() && bt == b.own.end();
            }
            if (at->first != bt->first || at->second != bt->second) {
                return false;
            }
            ++at;
            ++bt;
        }
    }

    // A property by number, custom properties numbered as first met; -1
    // for what discovery does not read.
    int Number(std::string_view property)
    {
        static const std::pair<const char *, int> known[] = {
            {"color", ColourProperty},
            {"background", BackgroundProperty},
            {"background-color", BackgroundProperty},
            {"border", BorderProperty},
            {"border-color", BorderProperty},
            {"outline", OutlineProperty},
            {"outline-color", OutlineProperty},
            {"color-scheme", SchemeProperty},
            {"font-size", SizeProperty},
            {"font-weight", WeightProperty}};
        if (property.rfind("--", 0) == 0) {
            return customs_
                .emplace(property, Custom{firstCustom + static_cast<int>(customs_.size()), {}})
                .first->second.number;
        }
        for (const auto &[name, number] : known) {
            if (property == name) {
                return number;
            }
        }
        return -1;
    }

    const Computed *RootOf(std::size_t m)
    {
        auto &slot = cache_["\n:root"];
        if (!slot) {
            slot = std::make_unique<Computed>();
            slot->root = true;
            Items items{":root", "html", "body", ":host"};
            items.insert(items.end(), modes_[m].rootItems.begin(), modes_[m].rootItems.end());
            Cascade(Element("", ' ', items), m, *slot);
        }
        return slot.get();
    }

    // The ancestor chain ".nav > .item" as elements, each over the one before.
    const Computed *AncestorOf(std::string_view ancestors, std::size_t m)
    {
        if (ancestors.empty()) {
            return RootOf(m);
        }
        auto &slot = cache_[std::string(ancestors)];
        if (slot) {
            return slot.get();
        }
        std::size_t cut = std::string::npos;
        int depth = 0;
        for (std::size_t i = 0; i < ancestors.size(); ++i) {
            const char c = ancestors[i];
            depth += c == '(' || c == '[' ? 1 : c == ')' || c == ']' ? -1 : 0;
            if (depth == 0 && (c == ' ' || c == '>' || c == '+' || c == '~')) {
                cut = i;
            }
        }
        std::string_view before = cut == std::string::npos ? "" : ancestors.substr(0, cut);
        while (!before.empty() && (before.back() == ' ' || before.back() == '>' ||
                                   before.back() == '+' || before.back() == '~')) {
            before.remove_suffix(1);
        }
        const std::vector<std::string> compound =
            Compound(Trimmed(cut == std::string::npos ? ancestors : ancestors.substr(cut + 1)));
        const Items items(compound.begin(), compound.end());
        const Element element(before, ' ', items);
        auto computed = std::make_unique<Computed>();
        computed->parent = AncestorOf(before, m);
        Cascade(element, m, *computed);
        slot = std::move(computed);
        return slot.get();
    }

    // A value with every var() put in from the element and what it inherits;
    // its Sass variables as they stand at byte place, where it is written.
    std::optional<std::string> Substitute(std::string_view text, const Computed *at, int depth,
                                          std::string &why, std::size_t place) const
    {
        if (depth > 32) {
            why = "its references nest deeper than 32";
            return std::nullopt;
        }
        // Each var() as the element gets it: set on it or inherited, else its fallback.
        const auto inherited = [&](const PaletteReading::Var &var,
                                   std::string &said) -> std::optional<std::string> {
            const Computed *level = at;
            const Declaration *set = nullptr;
            const auto custom = customs_.find(var.name);
            for (; level && custom != customs_.end(); level = level->parent) {
                if ((set = level->Find(custom->second.number))) {
                    break;
                }
            }
            if (set) {
                return Substitute(set->value, level, depth + 1, said, set->start);
            }
            if (var.fallback) {
                return Substitute(*var.fallback, at, depth + 1, said, place);
            }
            said = "refers to " + std::string(var.name) + ", which no rule sets";
            return std::nullopt;
        };
        std::optional<std::string> substituted = PaletteReading::Substituted(text, inherited, why);
        if (!substituted) {
            return std::nullopt;
        }
        std::string &out = *substituted;
        // Sass's variables, as the palette reads them.
        if (palette_ && out.find('$') != std::string::npos) {
            std::string put;
            std::string unknown;
            for (std::size_t i = 0; i < out.size() && unknown.empty(); ++i) {
                if (out[i] == '$' && i + 1 < out.size() && IsCssNameStart(out[i + 1])) {
                    const std::size_t end = CssNameEnd(out, i + 1);
                    const std::optional<CssColour> colour =
                        SassColour(out.substr(i, end - i), place, unknown);
                    // A module's variable, theme.$ink, is its colour alone.
                    if (!put.empty() && put.back() == '.') {
                        std::size_t module = put.size() - 1;
                        while (module > 0 && IsCssNameChar(put[module - 1])) {
                            --module;
                        }
                        put.resize(module < put.size() - 1 ? module : put.size());
                    }
                    put += colour ? HexText(*colour) : "";
                    i = end - 1;
                } else {
                    put += out[i];
                }
            }
            // What CSS cannot read, Sass may compute whole: map.get($theme,
            // ink), darken($ink, 10%). What it can (light-dark()) is left to
            // the element's scheme.
            if (sass_ && out.find('(') != std::string::npos &&
                (!unknown.empty() || !ReadCssColour(put, mapping_).ok)) {
                const SassLookup lookup = [&](const std::string &name,
                                              std::string &) -> std::optional<SassValue> {
                    const std::optional<SassValue> *set = sass_->At(name, place);
                    return set ? *set : std::nullopt;
                };
                std::string ignored;
                const std::optional<SassValue> whole =
                    EvaluateSass(out, lookup, {}, mapping_, ignored);
                if (whole && whole->kind == SassValue::Colour) {
                    return HexText(whole->colour);
                }
            }
            if (!unknown.empty()) {
                why = unknown;
                return std::nullopt;
            }
            out = std::move(put);
        }
        return substituted;
    }

    // A Sass variable's colour where it is used: the assignment in effect
    // there, as Sass evaluates in order; the palette's where the sheet's
    // order is not known, or the one assignment Sass cannot compute.
    std::optional<CssColour> SassColour(const std::string &name, std::size_t place,
                                        std::string &why) const
    {
        if (sass_) {
            const std::optional<SassValue> *set = sass_->At(name, place);
            if (!set && sass_->Count(name) > 0) {
                why = "refers to " + name + ", which is not set where it is used";
                return std::nullopt;
            }
            if (set && *set && (*set)->kind == SassValue::Colour) {
                return (*set)->colour;
            }
            if (set && (*set || sass_->Count(name) > 1)) {
                why = "refers to " + name + ", which is no colour";
                return std::nullopt;
            }
        }
        const PaletteColour *colour = palette_->Find(name);
        if (!colour) {
            why = "refers to " + name + ", which is no colour";
            return std::nullopt;
        }
        return colour->colour;
    }

    // The declaration whose value writes a colour: through var(--x) alone,
    // --x's own, as the element gets it.
    const Declaration *Written(const Declaration *declaration, const Computed *at) const
    {
        for (int depth = 0; depth < 32; ++depth) {
            const std::string_view value = Trimmed(declaration->value);
            const std::optional<PaletteReading::Var> var = PaletteReading::NextVar(value, 0);
            if (!var || var->start != 0 || var->end != value.size()) {
                return declaration;
            }
            const auto custom = customs_.find(var->name);
            const Declaration *set = nullptr;
            for (; at && custom != customs_.end(); at = at->parent) {
                if ((set = at->Find(custom->second.number))) {
                    break;
                }
            }
            if (!set) {
                return declaration; // its fallback, written here
            }
            declaration = set;
        }
        return declaration;
    }

    // The colour a value holds, for a property: background's colour layer,
    // a border's or an outline's colour among its parts.
    const Value &ValueOf(const Computed &computed, int group, std::size_t m) const
    {
        std::optional<Value> &known = computed.values[group];
        if (!known) {
            known = Read(computed, group, m);
        }
        return *known;
    }

    Value Read(const Computed &computed, int group, std::size_t m) const
    {
        Value value;
        value.declaration = computed.Find(group);
        if (!value.declaration) {
            return value;
        }
        value.written = Written(value.declaration, &computed);
        std::string why;
        const std::optional<std::string> text =
            Substitute(value.declaration->value, &computed, 0, why, value.declaration->start);
        if (!text) {
            value.why = ReasonIndex(why);
            return value;
        }
        // light-dark() as the element's color-scheme picks it: "light" or
        // "dark" alone holds whatever the mode is.
        Scheme scheme = modes_[m].scheme;
        for (const Computed *level = &computed; level; level = level->parent) {
            if (const Declaration *set = level->Find(SchemeProperty)) {
                const std::string said = AsciiLower(set->value);
                const bool light = said.find("light") != std::string::npos;
                const bool dark = said.find("dark") != std::string::npos;
                scheme = light && !dark ? Scheme::Light : dark && !light ? Scheme::Dark : scheme;
                break;
            }
        }
        // The same values come back in every state, variant and mode: each
        // text is read once.
        auto &known = readings_[group][scheme == Scheme::Dark ? 1 : 0];
        auto at = known.find(*text);
        if (at == known.end()) {
            const Parsed parsed = Parse(*text, group, scheme);
            Reading reading;
            if (parsed.colour) {
                reading.colour = ColourIndex(*parsed.colour);
            }
            if (parsed.set && !parsed.colour) {
                reading.why = ReasonIndex(parsed.why);
            }
            if (known.size() >= maxReadings) {
                known.clear();
            }
            at = known.emplace(*text, reading).first;
        }
        const Reading &reading = at->second;
        value.colour = reading.colour;
        value.why = reading.why;
        if (reading.colour == none && reading.why == none) {
            value.declaration = nullptr; // it leaves the colour to the parent, or draws none
        }
        return value;
    }

    // What a value's text, its var()s put in, says of a property's colour:
    // its colour, or why none can be known, or neither where it leaves the
    // colour to the parent or draws none.
    struct Reading {
        std::uint32_t colour = none;
        std::uint32_t why = none;
    };

    struct Parsed {
        std::optional<CssColour> colour;
        std::string why;
        bool set = true; // false where it leaves the colour to the parent, or draws none
    };

    // #rrggbb, as most sheets write their colours, read as its bytes
    // without the tokenizer: as ReadCssColour reads it.
    static std::optional<CssColour> Hex(std::string_view text)
    {
        if (text.size() != 7 || text[0] != '#') {
            return std::nullopt;
        }
        int bytes[3] = {};
        for (std::size_t i = 1; i < 7; ++i) {
            const char c = text[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) {
                return std::nullopt;
            }
            bytes[(i - 1) / 2] = bytes[(i - 1) / 2] * 16 + digit;
        }
        return ColourOf({static_cast<Component>(bytes[0]), static_cast<Component>(bytes[1]),
                         static_cast<Component>(bytes[2])});
    }

    Parsed Parse(const std::string &text, int group, Scheme scheme) const
    {
        Parsed value;
        if (std::optional<CssColour> hex = Hex(text)) {
            value.colour = std::move(hex);
            return value;
        }
        const std::string lower = AsciiLower(Trimmed(text));
        if (lower == "inherit" || lower == "unset" ||
            (group == ColourProperty && lower == "initial")) {
            value.set = false;
            return value;
        }
        if (lower == "currentcolor") {
            value.why = group == ColourProperty ? "" : "its colour is the text's (currentColor)";
            if (group != ColourProperty) {
                return value;
            }
            value.set = false;
            return value;
        }
        if (CssColour whole = ReadCssColour(text, mapping_, scheme); whole.ok) {
            value.colour = std::move(whole);
            return value;
        }
        if (group == ColourProperty) {
            value.why = "not a colour: " + Printable(text, 80);
            return value;
        }
        // The last layer's parts, split at white space outside brackets.
        std::string_view layer = text;
        int depth = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            if (c == ',' && depth == 0 && group == BackgroundProperty) {
                layer = std::string_view(text).substr(i + 1);
            }
        }
        std::size_t start = 0;
        depth = 0;
        bool image = false;
        bool none = false;
        for (std::size_t i = 0; i <= layer.size(); ++i) {
            const char c = i < layer.size() ? layer[i] : ' ';
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            if (depth != 0 || !IsWhiteSpace(c)) {
                continue;
            }
            const std::string_view part = Trimmed(layer.substr(start, i - start));
            start = i + 1;
            if (part.empty()) {
                continue;
            }
            const std::string partLower = AsciiLower(part);
            if (partLower == "currentcolor") {
                value.why = "its colour is the text's (currentColor)";
                return value;
            }
            if (partLower.find("url(") != std::string::npos ||
                partLower.find("gradient(") != std::string::npos) {
                image = true;
            }
            if (partLower == "none" || partLower == "0" || partLower == "hidden") {
                none = true;
            }
            if (std::optional<CssColour> hex = Hex(part)) {
                value.colour = std::move(hex);
                return value;
            }
            // A width, 1px, is no colour: no colour's text starts with a digit.
            if (part.front() >= '0' && part.front() <= '9') {
                continue;
            }
            if (CssColour colour = ReadCssColour(part, mapping_, scheme); colour.ok) {
                value.colour = std::move(colour);
                return value;
            }
        }
        if (image) {
            value.why = "its background is an image";
        } else if (none || group == BorderProperty || group == OutlineProperty) {
            value.set = false; // no colour of its own: none, or a width alone
        } else {
            value.why = "not a colour: " + Printable(text, 80);
        }
        return value;
    }

    // The text colour an element gets, its own or inherited; black at the root.
    const Value &TextOf(const Computed &computed, std::size_t m) const
    {
        for (const Computed *level = &computed; level; level = level->parent) {
            const Value &value = ValueOf(*level, ColourProperty, m);
            if (value.colour != none || value.why != none) {
                return value;
            }
        }
        return canvasText_[darkCanvas_ ? 1 : 0];
    }

    Rgb Canvas() const { return darkCanvas_ ? Rgb{0x12, 0x12, 0x12} : Rgb{255, 255, 255}; }

    // What shows behind an element: its background drawn over its parent's, the canvas at last.
    Rgb BackOf(const Computed *computed, std::size_t m) const
    {
        if (!computed) {
            return Canvas();
        }
        if (!computed->back) {
            const Rgb under = BackOf(computed->parent, m);
            const Value &own = ValueOf(*computed, BackgroundProperty, m);
            computed->back = own.colour != none ? Over(Full(own.colour), under) : under;
        }
        return *computed->back;
    }

    // A font-size in px (16 where its unit is not known), or whether a
    // font-weight is bold (1 or 0).
    static double FontValue(const Declaration &declaration, int property)
    {
        if (property == WeightProperty) {
            const std::string text = AsciiLower(Trimmed(declaration.value));
            return text == "bold" || text == "bolder" || CssNumberValue(text) >= 700 ? 1 : 0;
        }
        CssTokenizer tokens(declaration.value);
        CssToken token = tokens.Next();
        while (token.kind == CssToken::WhiteSpace) {
            token = tokens.Next();
        }
        const std::string unit = AsciiLower(token.text);
        if (token.kind == CssToken::Dimension && unit == "px") {
            return token.value;
        }
        if (token.kind == CssToken::Dimension && unit == "pt") {
            return token.value * 4 / 3;
        }
        if (token.kind == CssToken::Dimension && unit == "rem") {
            return token.value * 16;
        }
        return 16;
    }

    double FontOf(const Declaration *declaration) const
    {
        return std::lower_bound(fonts_.begin(), fonts_.end(), declaration,
                                [](const auto &font, const Declaration *d) {
                                    return std::less<const Declaration *>()(font.first, d);
                                })
            ->second;
    }

    bool Large(const Computed &computed) const
    {
        double px = 16;
        bool bold = false;
        bool sized = false;
        bool weighed = false;
        for (const Computed *level = &computed; level; level = level->parent) {
            if (const Declaration *size = level->Find(SizeProperty); !sized && size) {
                sized = true;
                px = FontOf(size);
            }
            if (const Declaration *weight = level->Find(WeightProperty); !weighed && weight) {
                weighed = true;
                bold = FontOf(weight) > 0;
            }
        }
        return px >= 24 || (px >= 18.66 && bold);
    }

    void Unknown(std::uint32_t selector, std::uint8_t state, std::size_t m, const Value &value)
    {
        FoundUnknowable unknown;
        unknown.selector = selector;
        unknown.state = state;
        unknown.mode = static_cast<std::uint32_t>(m);
        unknown.why = value.why != none ? value.why : ReasonIndex("");
        unknown.at = PlaceIndex(value.declaration);
        out_.unknown.push_back(unknown);
    }

    // A border or outline (WCAG 1.4.11's 3:1) on what is around the element,
    // the rest as the element's own pair has it.
    void NonText(FoundPair made, DiscoveredPair::Kind kind, const Value &part, std::uint32_t around)
    {
        made.kind = kind;
        made.fore = part.colour;
        made.back = around;
        made.large = false;
        made.backAt = none;
        Push(made, part.declaration, part.written);
    }

    // Each element is emitted once in each state and mode, each kind once.
    void Push(FoundPair pair, const Declaration *at, const Declaration *written)
    {
        pair.at = PlaceIndex(at);
        pair.written = PlaceIndex(written);
        out_.pairs.push_back(pair);
    }

    // A colour's place in the Discovery's table, each colour once.
    std::uint32_t ColourIndex(const CssColour &colour) const
    {
        const Rgb &rgb = colour.colour;
        // Its bytes alone where they are all it holds: its full precision
        // that of the bytes, as ColourOf makes it.
        const Coords bytes{rgb.Red / 255.0, rgb.Green / 255.0, rgb.Blue / 255.0};
        if (colour.alpha == 1 && !colour.mapped &&
            std::memcmp(colour.srgb.data(), bytes.data(), sizeof bytes) == 0) {
            return Packed(rgb);
        }
        const Discovery::Colour kept{colour.srgb, colour.alpha, colour.colour, colour.mapped};
        if (colourTable_.size() * 2 >= colourSlots_.size()) {
            // Half full at most: the table's own numbers, open addressed.
            std::vector<std::uint32_t> slots(std::max<std::size_t>(64, colourSlots_.size() * 2),
                                             none);
            for (std::uint32_t i = 0; i < colourTable_.size(); ++i) {
                std::size_t at = ColourHash()(colourTable_[i]) & (slots.size() - 1);
                while (slots[at] != none) {
                    at = (at + 1) & (slots.size() - 1);
                }
                slots[at] = i;
            }
            colourSlots_ = std::move(slots);
        }
        std::size_t at = ColourHash()(kept) & (colourSlots_.size() - 1);
        for (; colourSlots_[at] != none; at = (at + 1) & (colourSlots_.size() - 1)) {
            if (SameColour()(colourTable_[colourSlots_[at]], kept)) {
                return Discovery::fullColour | colourSlots_[at];
            }
        }
        colourSlots_[at] = static_cast<std::uint32_t>(colourTable_.size());
        colourTable_.push_back(kept);
        return Discovery::fullColour | colourSlots_[at];
    }

    // An opaque colour of whole bytes, as ColourIndex keeps ColourOf's.
    static std::uint32_t Packed(const Rgb &rgb)
    {
        return (std::uint32_t{rgb.Red} << 16) | (std::uint32_t{rgb.Green} << 8) | rgb.Blue;
    }

    CssColour Full(std::uint32_t colour) const
    {
        return Discovery::Unpacked(colour, (colour & Discovery::fullColour) == 0
                                               ? nullptr
                                               : &colourTable_[colour & ~Discovery::fullColour]);
    }

    double AlphaOf(std::uint32_t colour) const
    {
        return (colour & Discovery::fullColour) == 0
                   ? 1
                   : colourTable_[colour & ~Discovery::fullColour].alpha;
    }

    std::uint32_t ReasonIndex(const std::string &why) const
    {
        const auto [at, added] =
            reasons_.emplace(why, static_cast<std::uint32_t>(reasonTable_.size()));
        if (added) {
            reasonTable_.push_back(why);
        }
        return at->second;
    }

    std::uint32_t PlaceIndex(const Declaration *declaration)
    {
        if (!declaration) {
            return FoundPair::none;
        }
        std::uint32_t &at =
            places_[static_cast<std::size_t>(declaration - sheet_.declarations.data())];
        if (at == none) {
            at = static_cast<std::uint32_t>(out_.places.size());
            out_.places.push_back({declaration->start, declaration->valueStart,
                                   declaration->valueEnd, declaration->file});
        }
        return at;
    }

    std::uint32_t SelectorIndex(const std::string &selector)
    {
        out_.selectors += selector;
        out_.selectorEnds.push_back(static_cast<std::uint32_t>(out_.selectors.size()));
        return static_cast<std::uint32_t>(out_.selectorEnds.size() - 1);
    }

    // The root as the rule that set a declaration names it: body, html or :root.
    std::string RootName(const Declaration *declaration) const
    {
        for (const Rule &rule : rules_) {
            const std::less<const Declaration *> before;
            if (before(declaration, rule.declarations.data()) ||
                !before(declaration, rule.declarations.data() + rule.declarations.size())) {
                continue;
            }
            for (const Selector &selector : rule.selectors) {
                if (IsRootSelector(selector)) {
                    return selector.items.front();
                }
            }
        }
        return "body";
    }

    // The page's own pair: the root's text on its background.
    void EmitRoot(std::size_t m, const Computed &root)
    {
        const Value &fore = ValueOf(root, ColourProperty, m);
        const Value &back = ValueOf(root, BackgroundProperty, m);
        if (!fore.declaration && !back.declaration) {
            return;
        }
        const Value &text = TextOf(root, m);
        if (text.colour == none || (back.declaration && back.colour == none)) {
            Unknown(RootIndex("body"), 0, m, text.colour != none ? back : text);
            return;
        }
        FoundPair pair;
        pair.selector = RootIndex(RootName(fore.declaration ? fore.declaration : back.declaration));
        pair.mode = static_cast<std::uint32_t>(m);
        pair.fore = text.colour;
        pair.page = Canvas();
        pair.back = back.colour != none ? back.colour : Packed(pair.page);
        pair.large = Large(root);
        pair.backAt = PlaceIndex(back.declaration);
        Push(pair, fore.declaration ? fore.declaration : back.declaration, text.written);
    }

    // The root's names (body, html, :root) as selectors, each once.
    std::uint32_t RootIndex(const std::string &name)
    {
        const auto at = roots_.find(name);
        return at != roots_.end() ? at->second : roots_[name] = SelectorIndex(name);
    }

    // The element's pairs in a state ("" for none), from the rules matching
    // it in any state.
    // computed is the room it is worked out in; stateless, where given, the
    // same element in no state, whose values it shares where it can.
    // selector is the element's, made here where it is first needed.
    void Emit(const Element &base, std::uint32_t &selector, std::uint8_t stateIndex, std::size_t m,
              const std::vector<std::pair<std::size_t, std::size_t>> &any, Computed &computed,
              const Computed *stateless)
    {
        const Element &element = base;
        const char *state = stateIndex ? states[stateIndex - 1] : "";
        // One element at a time: its room is used again by the next.
        std::vector<std::pair<std::size_t, std::size_t>> &matching = scratchMatching_;
        matching.clear();
        for (const auto &[r, s] : any) {
            if (Carries(subjects_[r][s], base.items, false, state)) {
                matching.emplace_back(r, s);
            }
        }
        computed.own.clear();
        for (std::optional<Value> &value : computed.values) {
            value.reset();
        }
        computed.back.reset();
        Cascade(matching, computed); // beneath the parent Run gives it
        const bool paints = std::any_of(computed.own.begin(), computed.own.end(),
                                        [](const auto &won) { return Paints(won.first); });
        if (!paints) {
            return;
        }
        if (stateless && SameContext(computed, *stateless)) {
            // A value the state takes from the same declaration, in the same
            // custom properties and scheme, is the stateless one.
            for (int group = ColourProperty; group <= OutlineProperty; ++group) {
                if (stateless->values[group] && computed.Find(group) == stateless->Find(group)) {
                    computed.values[group] = stateless->values[group];
                }
            }
        }
        if (selector == FoundPair::none) {
            const std::string ancestors(element.ancestors);
            selector = SelectorIndex((ancestors.empty() ? ""
                                      : element.combinator == ' '
                                          ? ancestors + " "
                                          : ancestors + " " + element.combinator + " ") +
                                     Joined(element.items));
        }
        const Value &ownFore = ValueOf(computed, ColourProperty, m);
        const Value &ownBack = ValueOf(computed, BackgroundProperty, m);
        const Rgb around = BackOf(computed.parent, m);
        const std::uint32_t aroundIndex = Packed(around);
        const bool backed = ownBack.colour != none;
        FoundPair pair;
        pair.selector = selector;
        pair.state = stateIndex;
        pair.mode = static_cast<std::uint32_t>(m);
        pair.page = around;
        if (ownFore.declaration || ownBack.declaration) {
            const Value &text = TextOf(computed, m);
            if (text.colour == none) {
                Unknown(selector, stateIndex, m, text);
            } else if (ownBack.declaration && !backed) {
                Unknown(selector, stateIndex, m, ownBack);
            } else {
                pair.kind = DiscoveredPair::Text;
                pair.fore = text.colour;
                pair.back = backed ? ownBack.colour : aroundIndex;
                pair.large = Large(computed);
                pair.backAt = PlaceIndex(ownBack.declaration);
                Push(pair, ownFore.declaration ? ownFore.declaration : ownBack.declaration,
                     text.written);
            }
        }
        // A border that bounds the component: its fill no different from what it sits on.
        const Value &border = ValueOf(computed, BorderProperty, m);
        if (border.why != none) {
            Unknown(selector, stateIndex, m, border);
        } else if (border.colour != none && AlphaOf(border.colour) > 0) {
            // A transparent border draws no boundary.
            const Rgb fill = backed ? Over(Full(ownBack.colour), around) : around;
            if (ContrastOfPair(ColourOf(fill), ColourOf(around)).ratio < 1.1) {
                NonText(pair, DiscoveredPair::Border, border, aroundIndex);
            }
        }
        // An outline is drawn outside the element, on what is around it.
        const Value &outline = ValueOf(computed, OutlineProperty, m);
        if (outline.why != none) {
            Unknown(selector, stateIndex, m, outline);
        } else if (outline.colour != none && AlphaOf(outline.colour) > 0) {
            // outline: 2px solid transparent shows only where forced colours repaint it.
            NonText(pair, DiscoveredPair::Outline, outline, aroundIndex);
        }
    }

    SheetRules sheet_;
    const std::vector<Rule> &rules_;
    GamutMapping mapping_;
    const Palette *palette_;
    const PaletteReading::SassAssignments *sass_; // a .scss sheet's, in its order
    std::vector<Mode> modes_;
    // Font sizes and weights, read, in the declarations' order.
    std::vector<std::pair<const Declaration *, double>> fonts_;
    Discovery out_; // what Run finds
    // The tables' entries by what they hold, each once.
    // Each colour read, as a cache of values is: kept in the Discovery at the end.
    mutable std::deque<Discovery::Colour> colourTable_;
    mutable std::vector<std::uint32_t> colourSlots_; // colourTable_'s, open addressed
    mutable std::deque<std::string> reasonTable_;
    std::vector<std::uint32_t> places_; // each declaration's in the Discovery's, or none
    mutable std::unordered_map<std::string, std::uint32_t> reasons_;
    std::unordered_map<std::string, std::uint32_t> roots_;
    Computed scratch_[2]; // the element Emit works out, in no state and in one
    std::vector<std::pair<std::size_t, std::size_t>> scratchMatching_;
    bool darkCanvas_ = false;                    // in the mode discovery is in
    Value canvasText_[2];                        // black on a light canvas, white on a dark one
    Ragged<Subject> subjects_;                   // each rule's selectors', read for matching
    std::vector<std::string_view> subjectItems_; // theirs, a subject's after another's
    Ragged<int> properties_;                     // each rule's declarations' properties
    std::unordered_map<std::string_view, Custom> customs_; // custom properties by name
    // Each colour property's texts read, in a light and a dark scheme.
    mutable std::unordered_map<std::string, Reading> readings_[OutlineProperty + 1][2];
    // The cascade's declarations, ranked, of the element being worked out.
    mutable std::vector<std::pair<int, Won>> scratchRanked_;
    // The rules' selectors by the class, id or type their subjects must
    // carry, in keyed_; and those setting each custom property, in setters_.
    std::vector<std::pair<std::string_view, Extent>> byKey_; // sorted by key
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> setters_;
    Ragged<const Setters *> reads_; // each rule's, of customs_
    Ragged<char> modeSelectors_;    // whether each rule's selector is a mode's
    std::unordered_map<std::string, std::unique_ptr<Computed>> cache_;
};

} // namespace

} // namespace PairDiscovery

Discovery DiscoverPairs(std::string_view text, const std::string &file, GamutMapping mapping,
                        const PaletteLoader &load)
{
    text = WithoutByteOrderMark(text);
    const bool sass =
        PaletteReading::EndsWith(file, ".scss") || PaletteReading::EndsWith(file, ".less");
    std::optional<Palette> palette;
    // Less takes a variable's last value wherever it is used, Sass the one in effect there.
    PaletteReading::SassAssignments assignments;
    const bool ordered = PaletteReading::EndsWith(file, ".scss");
    if (sass && text.find('$') != std::string_view::npos) {
        if (ordered && FormatOf(text, file) == PaletteFormat::Stylesheet) {
            palette.emplace();
            PaletteReading::ReadStylesheetPalette(text, file, mapping, load, *palette,
                                                  &assignments);
        } else {
            palette = ReadPalette(text, file, mapping, load);
        }
    }
    PairDiscovery::Engine engine(PairDiscovery::ReadRules(text, sass, file, load), file, mapping,
                                 palette ? &*palette : nullptr,
                                 palette && ordered ? &assignments : nullptr);
    return engine.Run();
}

std::pair<int, int> Discovery::LineAndColumn(std::uint32_t place) const
{
    const std::uint32_t start = places[place].start;
    const std::vector<std::uint32_t> &starts = lineStarts[places[place].file];
    const auto line = std::upper_bound(starts.begin(), starts.end(), start);
    return {static_cast<int>(line - starts.begin()), static_cast<int>(start - *(line - 1)) + 1};
}

std::string_view Discovery::Selector(std::uint32_t selector) const
{
    const std::uint32_t start = selector == 0 ? 0 : selectorEnds[selector - 1];
    return std::string_view(selectors).substr(start, selectorEnds[selector] - start);
}

CssColour Discovery::Unpacked(std::uint32_t colour, const Colour *kept)
{
    if (kept == nullptr) {
        return ColourOf({static_cast<Component>(colour >> 16),
                         static_cast<Component>((colour >> 8) & 0xFF),
                         static_cast<Component>(colour & 0xFF)});
    }
    CssColour out;
    out.ok = true;
    out.colour = kept->colour;
    out.alpha = kept->alpha;
    out.srgb = kept->srgb;
    out.mapped = kept->mapped;
    return out;
}

CssColour Discovery::ColourAt(std::uint32_t colour) const
{
    return Unpacked(colour, (colour & fullColour) == 0 ? nullptr : &colours[colour & ~fullColour]);
}

DiscoveredPair Discovery::Pair(const FoundPair &found) const
{
    DiscoveredPair pair;
    pair.state = found.state ? PairDiscovery::states[found.state - 1] : "";
    pair.selector = std::string(Selector(found.selector)) + pair.state;
    pair.mode = modes[found.mode];
    pair.kind = static_cast<DiscoveredPair::Kind>(found.kind);
    pair.fore = ColourAt(found.fore);
    pair.back = ColourAt(found.back);
    pair.page = found.page;
    pair.ratio = ContrastOfPair(pair.fore, pair.back, pair.page).ratio;
    pair.large = found.large;
    pair.level = found.kind == DiscoveredPair::Text && !found.large ? 4.5 : 3;
    pair.file = file;
    std::uint32_t in = 0; // the file the bytes below point into
    if (found.at != FoundPair::none) {
        const Place &at = places[found.at];
        in = at.file;
        pair.file = files[in];
        std::tie(pair.line, pair.column) = LineAndColumn(found.at);
        pair.start = at.start;
        pair.end = at.valueEnd;
    }
    // Bytes of another file than the pair's are left unsaid.
    if (found.written != FoundPair::none && places[found.written].file == in) {
        pair.foreStart = places[found.written].valueStart;
        pair.foreEnd = places[found.written].valueEnd;
    }
    if (found.backAt != FoundPair::none && places[found.backAt].file == in) {
        pair.backStart = places[found.backAt].start;
        pair.backEnd = places[found.backAt].valueEnd;
    }
    return pair;
}

Unknowable Discovery::Unknown(const FoundUnknowable &found) const
{
    Unknowable unknown;
    unknown.selector = std::string(Selector(found.selector)) +
                       (found.state ? PairDiscovery::states[found.state - 1] : "");
    unknown.mode = modes[found.mode];
    unknown.why = reasons[found.why];
    unknown.file = file;
    if (found.at != FoundPair::none) {
        unknown.file = files[places[found.at].file];
        std::tie(unknown.line, unknown.column) = LineAndColumn(found.at);
    }
    return unknown;
}
