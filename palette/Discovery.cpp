#include "Discovery.h"

#include "CascadeLayers.h"
#include "CssTokens.h"
#include "Entries.h"
#include "Readers.h"
#include "SassOrder.h"
#include "SheetRules.h"
#include "Text.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace PairDiscovery {

namespace {

constexpr std::size_t maxElements = 50000;
constexpr std::size_t maxText = 1 << 16;
// The variants one rule combines with, at most: a name thousands of rules set
// makes no component's family.
constexpr std::size_t maxVariants = 256;

std::string Joined(const std::vector<std::string> &items)
{
    std::string out;
    for (const std::string &item : items) {
        out += item;
    }
    return out;
}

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

// An element the sheet describes, in one mode.
struct Element {
    std::string ancestors;
    char combinator = ' ';
    std::vector<std::string> items; // as its selector writes them
};

// A selector's subject read once for matching: the simple selectors an
// element must carry, the states it asks for, and what :not() keeps out.
struct Subject {
    std::vector<const std::string *> needs; // classes, ids, types, attributes
    std::vector<const std::string *> states;
    std::vector<std::string> nots;
};

struct Won {
    const Declaration *declaration = nullptr;
    std::tuple<bool, int, int, std::size_t, std::size_t> rank{};
};

struct Value {
    const CssColour *colour = nullptr; // none where unset, or inherited; read once, kept
    std::string why;                   // why it cannot be known
    const Declaration *declaration = nullptr;
    const Declaration *written = nullptr; // where its colour is written
};

// An element's own declarations, the cascade's winners, over its parent's.
struct Computed {
    std::vector<std::pair<int, Won>> own; // by property, each once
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
        return at != own.end() && at->first == property ? at->second.declaration : nullptr;
    }
};

class Engine {
    // A custom property's name, and the rules' selectors setting it.
    using Setters = std::pair<const std::string, std::vector<std::pair<std::size_t, std::size_t>>>;

public:
    Engine(std::vector<Rule> rules, const std::string &file, GamutMapping mapping,
           const Palette *palette, const PaletteReading::SassAssignments *sass = nullptr)
        : rules_(std::move(rules)), file_(file), mapping_(mapping), palette_(palette), sass_(sass)
    {
        subjects_.resize(rules_.size());
        properties_.resize(rules_.size());
        for (std::size_t r = 0; r < rules_.size(); ++r) {
            for (const Declaration &declaration : rules_[r].declarations) {
                const int property = Number(declaration.property);
                properties_[r].push_back(property);
                if (property == SizeProperty || property == WeightProperty) {
                    fonts_.emplace(&declaration, FontValue(declaration, property));
                }
            }
            for (std::size_t s = 0; s < rules_[r].selectors.size(); ++s) {
                const Selector &selector = rules_[r].selectors[s];
                Subject &subject = subjects_[r].emplace_back();
                for (const std::string &item : selector.items) {
                    if (item == "*" || IsPlace(item)) {
                        continue;
                    }
                    if (IsState(item)) {
                        subject.states.push_back(&item);
                    } else if (item.rfind(":not(", 0) == 0) {
                        subject.nots.push_back(item.substr(5, item.size() - 6));
                    } else {
                        subject.needs.push_back(&item);
                    }
                }
                std::string key;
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
                byKey_[key].emplace_back(r, s);
                for (const Declaration &declaration : rules_[r].declarations) {
                    if (declaration.property.rfind("--", 0) == 0) {
                        setting_[declaration.property].emplace_back(r, s);
                    }
                }
            }
        }
        // The custom properties each rule's colours and custom properties
        // read that some rule sets: a variant sets them.
        reads_.resize(rules_.size());
        for (std::size_t r = 0; r < rules_.size(); ++r) {
            for (std::size_t d = 0; d < rules_[r].declarations.size(); ++d) {
                if (!Paints(properties_[r][d]) && properties_[r][d] < firstCustom) {
                    continue;
                }
                const std::string &value = rules_[r].declarations[d].value;
                for (std::optional<PaletteReading::Var> var = PaletteReading::NextVar(value, 0);
                     var; var = PaletteReading::NextVar(value, var->end)) {
                    const auto at = setting_.find(var->name);
                    if (at != setting_.end() &&
                        std::find(reads_[r].begin(), reads_[r].end(), &*at) == reads_[r].end()) {
                        reads_[r].push_back(&*at);
                    }
                }
            }
        }
        FindModes();
        modeSelectors_.resize(rules_.size());
        for (std::size_t r = 0; r < rules_.size(); ++r) {
            for (const Selector &selector : rules_[r].selectors) {
                modeSelectors_[r].push_back(IsModeSelector(selector));
            }
        }
        canvasColours_[0] = ReadCssColour("#000");
        canvasColours_[1] = ReadCssColour("#fff");
        canvasText_[0].colour = &canvasColours_[0];
        canvasText_[1].colour = &canvasColours_[1];
    }

    Discovery Run()
    {
        Discovery out;
        out_ = &out;
        for (const Mode &mode : modes_) {
            out.modes.push_back(mode.name);
        }
        // The elements the rules describe, each once.
        std::vector<Element> elements;
        std::unordered_set<std::string> seen;
        const auto add = [&](Element element) {
            const std::string key = element.ancestors + '\n' + Joined(element.items);
            if (elements.size() < maxElements && seen.insert(key).second) {
                elements.push_back(std::move(element));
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
                Element base{WithoutMode(selector.ancestors), selector.combinator, {}};
                for (const std::string &item : selector.items) {
                    if (!IsState(item) && !IsPlace(item) && item.rfind(":not(", 0) != 0 &&
                        std::find(base.items.begin(), base.items.end(), item) == base.items.end()) {
                        base.items.push_back(item);
                    }
                }
                if (base.items.empty()) {
                    continue;
                }
                add(base);
                for (Element variant : Variants(base)) {
                    add(std::move(variant));
                }
            }
        }
        seen = {};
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
            EmitRoot(m, *root, out);
            for (const Element &element : elements) {
                // The rules of every state at once; each state takes its own.
                const auto any = Matching(element, m, true);
                std::set<std::string_view> its;
                for (const auto &[r, s] : any) {
                    for (const std::string *state : subjects_[r][s].states) {
                        its.insert(*state);
                    }
                }
                // A sibling (.a + .b) shares its parent, which the selector does not name.
                const bool sibling = element.combinator == '+' || element.combinator == '~';
                const Computed *parent = AncestorOf(sibling ? "" : element.ancestors, m);
                scratch_[0].parent = parent;
                scratch_[1].parent = parent;
                Emit(element, "", m, any, out, scratch_[0], nullptr);
                for (const char *state : states) {
                    if (its.count(state)) {
                        Emit(element, state, m, any, out, scratch_[1], &scratch_[0]);
                    }
                }
            }
        }
        return out;
    }

private:
    // ".dark .card" is .card in the mode .dark.
    std::string WithoutMode(const std::string &ancestors) const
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
        std::string rest(Trimmed(std::string_view(ancestors).substr(cut)));
        if (!rest.empty() && rest.front() == '>') {
            rest = std::string(Trimmed(std::string_view(rest).substr(1)));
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
        std::set<std::string> rootNames;
        std::set<std::string> rootColours;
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
        const auto saysDark = [](const std::string &name) {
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
                    modes_.push_back({rule.media,
                                      rule.media,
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
                mode.media = rule.media;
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
                    mode.name = rule.media + " " + Joined(selector.items);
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
    bool AncestorsMatch(const std::string &ruleAncestors, const std::string &ancestors,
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
    static bool Carries(const Subject &subject, const std::vector<std::string> &items,
                        bool anyState, std::string_view state = {})
    {
        const auto has = [&](const std::string &item) {
            return std::find(items.begin(), items.end(), item) != items.end();
        };
        for (const std::string *need : subject.needs) {
            if (!has(*need)) {
                return false;
            }
        }
        for (const std::string *wanted : subject.states) {
            if (!anyState && !has(*wanted) && *wanted != state) {
                return false;
            }
        }
        for (const std::string &kept : subject.nots) {
            if (has(kept) || (!anyState && kept == state)) {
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
        const auto look = [&](const std::string &key) {
            const auto at = byKey_.find(key);
            if (at == byKey_.end()) {
                return;
            }
            for (const auto &[r, s] : at->second) {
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
    std::vector<Element> Variants(const Element &base) const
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
        std::vector<Element> out;
        std::set<std::string> made;
        std::set<std::pair<std::size_t, std::size_t>> tried; // a rule setting many names, once
        for (const Setters *setters : used) {
            for (const auto &[r, s] : setters->second) {
                if (!tried.emplace(r, s).second) {
                    continue;
                }
                const Selector &selector = rules_[r].selectors[s];
                const std::vector<Selector> &list = rules_[r].selectors;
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
                Element variant = base;
                for (const std::string &item : selector.items) {
                    if (std::find(variant.items.begin(), variant.items.end(), item) ==
                        variant.items.end()) {
                        variant.items.push_back(item);
                    }
                }
                if (made.insert(Joined(variant.items)).second) {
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
        std::vector<std::pair<int, Won>> &own = computed.own;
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
    }

    // Whether two elements under the same parent read their var()s and
    // light-dark() alike: the same declarations win their color-scheme and
    // every custom property.
    static bool SameContext(const Computed &a, const Computed &b)
    {
        const auto context = [](const std::pair<int, Won> &won) {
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
            if (at->first != bt->first || at->second.declaration != bt->second.declaration) {
                return false;
            }
            ++at;
            ++bt;
        }
    }

    // A property by number, custom properties numbered as first met; -1
    // for what discovery does not read.
    int Number(const std::string &property)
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
            return customs_.emplace(property, firstCustom + static_cast<int>(customs_.size()))
                .first->second;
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
            Element root{"", ' ', {":root", "html", "body", ":host"}};
            for (const std::string &item : modes_[m].rootItems) {
                root.items.push_back(item);
            }
            Cascade(root, m, *slot);
        }
        return slot.get();
    }

    // The ancestor chain ".nav > .item" as elements, each over the one before.
    const Computed *AncestorOf(const std::string &ancestors, std::size_t m)
    {
        if (ancestors.empty()) {
            return RootOf(m);
        }
        auto &slot = cache_[ancestors];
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
        std::string before = cut == std::string::npos ? "" : ancestors.substr(0, cut);
        while (!before.empty() && (before.back() == ' ' || before.back() == '>' ||
                                   before.back() == '+' || before.back() == '~')) {
            before.pop_back();
        }
        const Element element{before, ' ',
                              Compound(Trimmed(cut == std::string::npos
                                                   ? std::string_view(ancestors)
                                                   : std::string_view(ancestors).substr(cut + 1)))};
        auto computed = std::make_unique<Computed>();
        computed->parent = AncestorOf(before, m);
        Cascade(element, m, *computed);
        slot = std::move(computed);
        return cache_[ancestors].get();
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
        std::string out;
        std::size_t copied = 0;
        for (std::optional<PaletteReading::Var> var = PaletteReading::NextVar(text, 0); var;
             var = PaletteReading::NextVar(text, copied)) {
            out.append(text.substr(copied, var->start - copied));
            copied = var->end;
            const Computed *level = at;
            const Declaration *set = nullptr;
            const auto custom = customs_.find(var->name);
            for (; level && custom != customs_.end(); level = level->parent) {
                if ((set = level->Find(custom->second))) {
                    break;
                }
            }
            std::optional<std::string> put;
            if (set) {
                put = Substitute(set->value, level, depth + 1, why, set->start);
            } else if (var->fallback) {
                put = Substitute(*var->fallback, at, depth + 1, why, place);
            } else {
                why = "refers to " + var->name + ", which no rule sets";
            }
            if (!put) {
                return std::nullopt;
            }
            out += *put;
            if (out.size() > maxText) {
                why = "too long once its references are put in";
                return std::nullopt;
            }
        }
        out.append(text.substr(copied));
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
        return out;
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
                if ((set = at->Find(custom->second))) {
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
            value.why = why;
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
            at = known.emplace(*text, Parse(*text, group, scheme)).first;
        }
        const Reading &reading = at->second;
        value.colour = reading.colour ? &*reading.colour : nullptr;
        value.why = reading.why;
        if (!reading.set) {
            value.declaration = nullptr;
        }
        return value;
    }

    // What a value's text, its var()s put in, says of a property's colour.
    struct Reading {
        std::optional<CssColour> colour;
        std::string why;
        bool set = true; // false where it leaves the colour to the parent, or draws none
    };

    Reading Parse(const std::string &text, int group, Scheme scheme) const
    {
        Reading value;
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
            if (value.colour || !value.why.empty()) {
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
            computed->back = own.colour ? Over(*own.colour, under) : under;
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

    bool Large(const Computed &computed) const
    {
        double px = 16;
        bool bold = false;
        bool sized = false;
        bool weighed = false;
        for (const Computed *level = &computed; level; level = level->parent) {
            if (const Declaration *size = level->Find(SizeProperty); !sized && size) {
                sized = true;
                px = fonts_.at(size);
            }
            if (const Declaration *weight = level->Find(WeightProperty); !weighed && weight) {
                weighed = true;
                bold = fonts_.at(weight) > 0;
            }
        }
        return px >= 24 || (px >= 18.66 && bold);
    }

    void Unknown(const std::string &selector, std::size_t m, const Value &value,
                 Discovery &out) const
    {
        Unknowable unknown{selector, modes_[m].name, value.why, file_, 0, 0};
        if (value.declaration) {
            unknown.line = value.declaration->line;
            unknown.column = value.declaration->column;
        }
        out.unknown.push_back(std::move(unknown));
    }

    // A border or outline (WCAG 1.4.11's 3:1) on what is around the element,
    // the rest as the element's own pair has it.
    void NonText(DiscoveredPair made, DiscoveredPair::Kind kind, const Value &part,
                 const CssColour &around)
    {
        made.kind = kind;
        made.fore = *part.colour;
        made.back = around;
        made.large = false;
        made.level = 3;
        made.backStart = made.backEnd = 0;
        Push(std::move(made), part.declaration, part.written);
    }

    // Each element is emitted once in each state and mode, each kind once.
    void Push(DiscoveredPair pair, const Declaration *at, const Declaration *written)
    {
        pair.ratio = ContrastOfPair(pair.fore, pair.back, pair.page).ratio;
        pair.file = file_;
        if (at) {
            pair.line = at->line;
            pair.column = at->column;
            pair.start = at->start;
            pair.end = at->valueEnd;
        }
        if (written) {
            pair.foreStart = written->valueStart;
            pair.foreEnd = written->valueEnd;
        }
        out_->pairs.push_back(std::move(pair));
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
    void EmitRoot(std::size_t m, const Computed &root, Discovery &out)
    {
        const Value &fore = ValueOf(root, ColourProperty, m);
        const Value &back = ValueOf(root, BackgroundProperty, m);
        if (!fore.declaration && !back.declaration) {
            return;
        }
        const Value &text = TextOf(root, m);
        if (!text.colour || (back.declaration && !back.colour)) {
            Unknown("body", m, text.colour ? back : text, out);
            return;
        }
        DiscoveredPair pair;
        pair.selector = RootName(fore.declaration ? fore.declaration : back.declaration);
        pair.mode = modes_[m].name;
        pair.fore = *text.colour;
        pair.page = Canvas();
        pair.back = back.colour ? *back.colour : ColourOf(pair.page);
        pair.large = Large(root);
        pair.level = pair.large ? 3 : 4.5;
        if (back.declaration) {
            pair.backStart = back.declaration->start;
            pair.backEnd = back.declaration->valueEnd;
        }
        Push(pair, fore.declaration ? fore.declaration : back.declaration, text.written);
    }

    // The element's pairs in a state ("" for none), from the rules matching
    // it in any state.
    // computed is the room it is worked out in; stateless, where given, the
    // same element in no state, whose values it shares where it can.
    void Emit(const Element &base, const char *state, std::size_t m,
              const std::vector<std::pair<std::size_t, std::size_t>> &any, Discovery &out,
              Computed &computed, const Computed *stateless)
    {
        const Element &element = base;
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
        const std::string selector =
            (element.ancestors.empty()   ? ""
             : element.combinator == ' ' ? element.ancestors + " "
                                         : element.ancestors + " " + element.combinator + " ") +
            Joined(element.items) + state;
        const Value &ownFore = ValueOf(computed, ColourProperty, m);
        const Value &ownBack = ValueOf(computed, BackgroundProperty, m);
        const Rgb around = BackOf(computed.parent, m);
        const CssColour aroundColour = ColourOf(around);
        DiscoveredPair pair;
        pair.selector = selector;
        pair.state = state;
        pair.mode = modes_[m].name;
        pair.page = around;
        if (ownFore.declaration || ownBack.declaration) {
            const Value &text = TextOf(computed, m);
            if (!text.colour) {
                Unknown(selector, m, text, out);
            } else if (ownBack.declaration && !ownBack.colour) {
                Unknown(selector, m, ownBack, out);
            } else {
                pair.kind = DiscoveredPair::Text;
                pair.fore = *text.colour;
                pair.back = ownBack.colour ? *ownBack.colour : aroundColour;
                pair.large = Large(computed);
                pair.level = pair.large ? 3 : 4.5;
                if (ownBack.declaration) {
                    pair.backStart = ownBack.declaration->start;
                    pair.backEnd = ownBack.declaration->valueEnd;
                }
                Push(pair, ownFore.declaration ? ownFore.declaration : ownBack.declaration,
                     text.written);
            }
        }
        // A border that bounds the component: its fill no different from what it sits on.
        const Value &border = ValueOf(computed, BorderProperty, m);
        if (!border.why.empty()) {
            Unknown(selector, m, border, out);
        } else if (border.colour && border.colour->alpha > 0) {
            // A transparent border draws no boundary.
            const Rgb fill = ownBack.colour ? Over(*ownBack.colour, around) : around;
            if (ContrastOfPair(ColourOf(fill), aroundColour).ratio < 1.1) {
                NonText(pair, DiscoveredPair::Border, border, aroundColour);
            }
        }
        // An outline is drawn outside the element, on what is around it.
        const Value &outline = ValueOf(computed, OutlineProperty, m);
        if (!outline.why.empty()) {
            Unknown(selector, m, outline, out);
        } else if (outline.colour && outline.colour->alpha > 0) {
            // outline: 2px solid transparent shows only where forced colours repaint it.
            NonText(std::move(pair), DiscoveredPair::Outline, outline,
                    aroundColour); // the last of it
        }
    }

    std::vector<Rule> rules_;
    std::string file_;
    GamutMapping mapping_;
    const Palette *palette_;
    const PaletteReading::SassAssignments *sass_; // a .scss sheet's, in its order
    std::vector<Mode> modes_;
    std::unordered_map<const Declaration *, double> fonts_; // font sizes and weights, read
    Discovery *out_ = nullptr;                              // what Run finds
    Computed scratch_[2]; // the element Emit works out, in no state and in one
    std::vector<std::pair<std::size_t, std::size_t>> scratchMatching_;
    bool darkCanvas_ = false; // in the mode discovery is in
    CssColour canvasColours_[2];
    Value canvasText_[2];                          // black on a light canvas, white on a dark one
    std::vector<std::vector<Subject>> subjects_;   // each rule's selectors', read for matching
    std::vector<std::vector<int>> properties_;     // each rule's declarations' properties
    std::unordered_map<std::string, int> customs_; // custom properties by number
    // Each colour property's texts read, in a light and a dark scheme.
    mutable std::unordered_map<std::string, Reading> readings_[OutlineProperty + 1][2];
    std::unordered_map<std::string, std::vector<std::pair<std::size_t, std::size_t>>> byKey_;
    std::unordered_map<std::string, std::vector<std::pair<std::size_t, std::size_t>>> setting_;
    std::vector<std::vector<const Setters *>> reads_; // each rule's, of setting_
    std::vector<std::vector<char>> modeSelectors_;    // whether each rule's selector is a mode's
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
    PairDiscovery::Engine engine(PairDiscovery::ReadRules(text, sass), file, mapping,
                                 palette ? &*palette : nullptr,
                                 palette && ordered ? &assignments : nullptr);
    return engine.Run();
}
