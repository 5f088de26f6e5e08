#include "CascadeLayers.h"
#include "CssTokens.h"
#include "Readers.h"
#include "Selectors.h"
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>
#include <unordered_map>

namespace PaletteReading {

std::optional<Var> NextVar(std::string_view text, std::size_t from)
{
    for (std::size_t at = text.find("var(", from); at != std::string_view::npos;
         at = text.find("var(", at + 1)) {
        if (at > 0 && IsCssNameChar(text[at - 1])) {
            continue; // part of another name
        }
        const std::size_t close = ClosingBracket(text, at + 3);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view inner = text.substr(at + 4, close - at - 4);
        const std::size_t comma = inner.find(',');
        Var var{at, close + 1, Trimmed(inner.substr(0, comma)), std::nullopt};
        if (comma != std::string_view::npos) {
            var.fallback = Trimmed(inner.substr(comma + 1));
        }
        return var;
    }
    return std::nullopt;
}

namespace {

// Where a declaration stands in the cascade: !important above all, then its
// layer, then its selector's specificity, then its order.
std::tuple<bool, int, int, std::size_t> Precedence(const Entry &entry)
{
    return {entry.important, LayerRank(entry.layer, entry.important), entry.specificity,
            entry.order};
}

// A name within the mode it is set in, as the cascade keeps them apart.
struct NameInMode {
    std::string_view name;
    std::string_view selector;
    bool operator==(const NameInMode &other) const
    {
        return name == other.name && selector == other.selector;
    }
};
struct NameInModeHash {
    std::size_t operator()(const NameInMode &key) const
    {
        const std::hash<std::string_view> hash;
        return hash(key.name) * 31 + hash(key.selector);
    }
};
struct EntryNameInMode {
    const std::vector<Entry> *entries;
    NameInMode operator()(std::size_t place) const
    {
        const Entry &entry = (*entries)[place];
        return {entry.name, entry.selector};
    }
};

// A name set again in the same mode takes its later value, as a browser and
// Sass take it, in the place where it was first set, unless the earlier one
// is !important, in a later layer or more specific; Sass's !default sets only
// a name that is not set yet. The same name under another mode stays apart.
void LaterWins(std::vector<Entry> &entries)
{
    PlaceIndex<NameInMode, EntryNameInMode, NameInModeHash> first(EntryNameInMode{&entries},
                                                                  entries.size());
    // Kept in place, each entry at or before where it was: a large sheet is
    // not held twice.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry &entry = entries[i];
        const auto [at, added] = first.Emplace({entry.name, entry.selector}, kept);
        if (added) {
            if (kept != i) {
                entries[kept] = std::move(entry);
            }
            ++kept;
        } else if (!entry.isDefault && Precedence(entry) > Precedence(entries[at])) {
            entries[at] = std::move(entry);
        }
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
}

// The text of one mode's values with every var() put in, as a browser puts
// them in before it reads a colour: var(--x, fallback) takes the fallback
// where --x is not set, and var() works inside colour functions.
class Substitution {
public:
    Substitution(const std::vector<Entry> &entries, const EntryIndex &byName)
        : entries_(entries), byName_(byName)
    {
    }

    // The text of entry i's value, written text once its fallbacks are
    // taken, or why it has none.
    std::optional<std::string> For(std::size_t i, std::string_view text, std::string &why)
    {
        if (done_.empty()) {
            // Made on first use: most values hold no var().
            done_.resize(entries_.size());
            visiting_.resize(entries_.size());
        }
        visiting_[i] = true;
        path_.push_back(i);
        std::optional<std::string> out = Of(text, why);
        if (!out && circle_ != nowhere && path_.size() - 1 < circleAt_) {
            // It leads into the circle, and is no part of it.
            why = "refers to " + entries_[circle_].name + ", which refers to itself";
        }
        path_.pop_back();
        visiting_[i] = false;
        if (path_.empty()) {
            circle_ = nowhere;
        }
        return out;
    }

private:
    static constexpr std::size_t nowhere = static_cast<std::size_t>(-1);
    static constexpr int deepestFallback = 64;

    std::optional<std::string> Of(std::string_view text, std::string &why)
    {
        if (path_.size() > 64) {
            why = "its references nest deeper than 64";
            return std::nullopt;
        }
        // Each fallback is read again inside the one around it: bounded, so
        // that a value nested without end is refused, not followed down.
        if (fallbacks_ > deepestFallback) {
            why = "its var() fallbacks nest deeper than " + std::to_string(deepestFallback);
            return std::nullopt;
        }
        return Substituted(
            text,
            [&](const Var &var, std::string &said) -> std::optional<std::string> {
                if (var.name.empty()) {
                    said = "not a colour: " + Printable(text, 80); // var() of nothing
                    return std::nullopt;
                }
                if (const std::size_t found = byName_.Find(var.name); found != EntryIndex::none) {
                    return OfEntry(found, said);
                }
                if (var.fallback) {
                    ++fallbacks_;
                    std::optional<std::string> put = Of(*var.fallback, said);
                    --fallbacks_;
                    return put;
                }
                said = "refers to " + std::string(var.name) + ", which is not in the palette";
                return std::nullopt;
            },
            why);
    }

    std::optional<std::string> OfEntry(std::size_t i, std::string &why)
    {
        if (done_[i]) {
            return done_[i];
        }
        if (visiting_[i]) {
            std::string circle;
            const auto from = std::find(path_.begin(), path_.end(), i);
            for (auto at = from; at != path_.end(); ++at) {
                circle += entries_[*at].name + " -> ";
            }
            why = "refers to itself: " + circle + entries_[i].name;
            circle_ = i;
            circleAt_ = static_cast<std::size_t>(from - path_.begin());
            return std::nullopt;
        }
        std::optional<std::string> text = For(i, entries_[i].text, why);
        done_[i] = text;
        return text;
    }

    const std::vector<Entry> &entries_;
    const EntryIndex &byName_;
    std::vector<std::optional<std::string>> done_;
    std::vector<bool> visiting_;
    std::vector<std::size_t> path_;
    std::size_t circle_ = nowhere; // where the circle just found closes, and its place on the path
    std::size_t circleAt_ = 0;
    int fallbacks_ = 0; // how deep in fallbacks the text read is
};

// var(--a, var(--b, #fff)) where neither --a nor --b is set: #fff, the
// fallbacks taken in one pass over the value however deep they go.
std::string_view Fallen(std::string_view text, const EntryIndex &byName)
{
    text = Trimmed(text);
    if (text.rfind("var(", 0) != 0) {
        return text;
    }
    // Where each bracket closes, found once.
    std::vector<std::uint32_t> closing(text.size(), 0);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            open.push_back(i);
        } else if (text[i] == ')' && !open.empty()) {
            closing[open.back()] = static_cast<std::uint32_t>(i);
            open.pop_back();
        }
    }
    std::size_t begin = 0;
    std::size_t end = text.size();
    for (;;) {
        const std::string_view whole = Trimmed(text.substr(begin, end - begin));
        const std::size_t at = static_cast<std::size_t>(whole.data() - text.data());
        // A var() that is the whole value, with a fallback, of a name not set.
        if (whole.rfind("var(", 0) != 0 || closing[at + 3] != at + whole.size() - 1) {
            return whole;
        }
        const std::string_view inner = whole.substr(4, whole.size() - 5);
        const std::size_t comma = inner.find(',');
        const std::string_view name = Trimmed(inner.substr(0, comma));
        if (comma == std::string_view::npos || name.empty() ||
            byName.Find(name) != EntryIndex::none) {
            return whole;
        }
        begin = at + 4 + comma + 1;
        end = at + whole.size() - 1;
    }
}

// Sass variables' values, each computed once: colours, numbers and what
// else Sass's functions take.
class SassValues {
public:
    SassValues(const std::vector<Entry> &entries, const EntryIndex &byName,
               const SassFunctions &functions, GamutMapping mapping)
        : entries_(entries), byName_(byName), functions_(functions), mapping_(mapping)
    {
    }

    std::optional<SassValue> Of(std::size_t i, std::string &why)
    {
        if (state_.empty()) {
            // Made on first use: most stylesheets are no Sass.
            state_.assign(entries_.size(), State::New);
            values_.resize(entries_.size());
            whys_.resize(entries_.size());
        }
        if (state_[i] == State::Done) {
            why = whys_[i];
            return values_[i];
        }
        if (state_[i] == State::Visiting) {
            why = "refers to itself through " + entries_[i].name;
            return std::nullopt;
        }
        if (depth_ >= 256) {
            why = "its references nest deeper than 256";
            return std::nullopt;
        }
        state_[i] = State::Visiting;
        ++depth_;
        std::optional<SassValue> value;
        const CssColour colour = ReadCssColour(entries_[i].text, mapping_);
        if (colour.ok) {
            value = SassValue{SassValue::Colour, colour, 0, {}, {}, {}};
        } else {
            const SassLookup lookup = [this](const std::string &name,
                                             std::string &why) -> std::optional<SassValue> {
                const std::size_t found = byName_.Find(name);
                if (found == EntryIndex::none) {
                    why = "refers to " + name + ", which is not in the palette";
                    return std::nullopt;
                }
                return Of(found, why);
            };
            value = EvaluateSass(entries_[i].text, lookup, functions_, mapping_, why);
        }
        --depth_;
        state_[i] = State::Done;
        values_[i] = value;
        whys_[i] = why;
        return value;
    }

private:
    enum class State { New, Visiting, Done };
    const std::vector<Entry> &entries_;
    const EntryIndex &byName_;
    const SassFunctions &functions_;
    GamutMapping mapping_;
    std::vector<State> state_;
    std::vector<std::optional<SassValue>> values_;
    std::vector<std::string> whys_;
    int depth_ = 0;
};

// One mode's declarations read: a plain reference (var(--x), $x) is
// followed by Resolve, so that a chain of any length resolves in linear
// time; a value with var() inside has its references put in first.
void ResolveStylesheet(std::vector<Entry> entries, Scheme scheme, GamutMapping mapping,
                       const SassFunctions &functions, Palette &palette)
{
    EntryIndex byName(EntryName{&entries}, entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        byName.Emplace(entries[i].name, i);
    }
    Substitution substitution(entries, byName);
    SassValues sass(entries, byName, functions, mapping);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry &entry = entries[i];
        // var(--x, fallback): the fallback where --x is not set, however often.
        const std::string_view text = Fallen(entry.text, byName);
        std::optional<Var> var = NextVar(text, 0);
        if (var && var->start == 0 && var->end == text.size() &&
            var->name.find("#(") != std::string::npos) {
            // var(--#{$prefix}body-bg): a property Sass names, set where the CSS runs.
            entry.SetReason("not a colour: " + Printable(entry.text, 80));
            entry.SetKind("other value");
        } else if (var && var->start == 0 && var->end == text.size() && !var->fallback) {
            entry.SetReference(std::string(var->name));
            if (var->name.empty()) {
                entry.SetReason("not a colour: " + Printable(entry.text, 80)); // var() of nothing
            }
        } else if (text.size() > 1 && text.front() == '$' &&
                   std::all_of(text.begin() + 1, text.end(), IsCssNameChar)) {
            entry.SetReference(std::string(text));
        } else if (!var && entry.name.front() == '$' && AsciiLower(text) != "currentcolor" &&
                   !ReadCssColour(text, mapping).ok) {
            // Sass: a value computed by its functions.
            std::string why;
            const std::optional<SassValue> value = sass.Of(i, why);
            if (value && value->kind == SassValue::Colour) {
                entry.SetColour(value->colour);
            } else {
                entry.SetReason("not a colour: " + Printable(text, 80) + (value ? "" : ": " + why));
                if (value || !LooksLikeColour(text)) {
                    entry.SetKind("other value");
                }
            }
        } else if (var) {
            std::string why;
            if (const std::optional<std::string> put = substitution.For(i, text, why)) {
                TakeColour(entry, *put, mapping, scheme, true);
            } else {
                entry.SetReason(why);
                // A border or a shadow that holds a colour, or a property Sass
                // names: plainly no colour of its own.
                if (!LooksLikeColour(text) || text.find("#(") != std::string::npos) {
                    entry.SetKind("other value");
                }
            }
        } else {
            TakeColour(entry, text, mapping, scheme, true, true);
        }
    }
    byName.Clear();
    Resolve(entries, palette);
}

// Whether a class's name is a theme's: one of its words says so (.theme,
// .spectrum--dark, .dark-theme), not only a part of one (.highlight).
bool SaysTheme(std::string_view selector)
{
    std::size_t start = 0;
    const std::string lower = AsciiLower(selector);
    for (std::size_t i = 0; i <= lower.size(); ++i) {
        if (i < lower.size() && std::isalnum(static_cast<unsigned char>(lower[i]))) {
            continue;
        }
        const std::string_view word = std::string_view(lower).substr(start, i - start);
        for (const char *theme : {"dark", "light", "theme", "contrast", "scheme"}) {
            if (word == theme) {
                return true;
            }
        }
        start = i + 1;
    }
    return false;
}

// Whether a block's selector extends a component's as its variants do:
// .btn-dark of .btn, .navbar-nav of .nav, .navbar[data-bs-theme=dark] of
// .navbar, [type=checkbox][role=switch][disabled] of [type=checkbox][role=switch].
// A theme's own (.theme, .spectrum--dark, [data-theme=dark]) is extended by
// its sibling themes instead (.theme-dark, .spectrum--darkest).
bool VariantOf(const std::string &selector, const std::string &of)
{
    const std::vector<std::string> mine = PairDiscovery::SplitList(selector);
    for (const std::string &component : PairDiscovery::SplitList(of)) {
        const std::vector<std::string> items = PairDiscovery::Compound(component);
        if (items.empty() || SaysTheme(component) ||
            !std::all_of(items.begin(), items.end(), [](const std::string &item) {
                return item.size() > 1 && (item.front() == '.' || item.front() == '[');
            })) {
            continue;
        }
        if (std::any_of(mine.begin(), mine.end(), [&component](const std::string &one) {
                return one.size() > component.size() &&
                       one.compare(0, component.size(), component) == 0;
            })) {
            return true;
        }
    }
    return false;
}

// The classes and the attributes' names a selector list holds, :not() and
// :host() within: ".dark", "[data-theme".
std::vector<std::string> Marks(std::string_view selector)
{
    std::vector<std::string> marks;
    for (std::size_t i = 0; i < selector.size(); ++i) {
        const char c = selector[i];
        if ((c == '.' || c == '[') && StartsCssIdent(selector, i + 1)) {
            const std::size_t end = CssNameEnd(selector, i + 1);
            marks.emplace_back(c == '.' ? "." : AsciiLower(selector.substr(i, end - i)));
            i = end - 1;
        }
    }
    return marks;
}

// Whether two blocks can be themes of one set: classes beside classes
// (.spectrum--light, .spectrum--dark), or one attribute's values
// ([data-theme=light], [data-theme=dark]); [type=file] is none of
// [data-theme=light]'s. A query of none is the scheme's, and of any set;
// the root's element alone (body) takes any.
bool Alike(std::string_view selector, std::string_view other)
{
    const std::vector<std::string> mine = Marks(selector);
    const std::vector<std::string> theirs = Marks(other);
    return mine.empty() || theirs.empty() ||
           std::any_of(mine.begin(), mine.end(), [&theirs](const std::string &m) {
               return std::find(theirs.begin(), theirs.end(), m) != theirs.end();
           });
}

} // namespace

// A stylesheet's base, and its modes: each block (a selector or a query)
// that sets again a name the base sets, and whose selector can be a theme,
// is a mode, the base's values beneath its own; a block that sets only names
// of its own belongs to the base. A component's rule (h1, .btn:hover,
// .card .title) is never a mode, and its values of the base's names are its own. light-dark() takes
// its dark colour in a mode whose name says dark, and where no mode does, in a mode "dark" of its
// own.
void ReadModes(std::vector<Entry> entries, GamutMapping mapping, const SassFunctions &functions,
               Palette &palette)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].order = static_cast<std::uint32_t>(i);
    }
    LaterWins(entries);
    // The base's entries, once they are moved up where they stay.
    std::vector<Entry> &base = entries;
    EntryIndex inBase(EntryName{&base}, entries.size());
    struct Block {
        std::string selector;
        std::vector<Entry> entries;
        // The colours it put in the base, a sibling theme setting again a share of them.
        std::size_t colours = 0;
    };
    // In a deque, that each block's selector stays where its index names it.
    std::deque<Block> blocks;
    std::unordered_map<std::string_view, Block *> blockAt; // each selector's block
    // The base's entries stay where they are, moved up over the blocks' as
    // those go to their blocks: a large sheet is not held twice.
    std::size_t inPlace = 0;
    for (std::size_t place = 0; place < entries.size(); ++place) {
        Entry &entry = entries[place];
        if (entry.selector.empty()) {
            if (inPlace != place) {
                entries[inPlace] = std::move(entry);
            }
            inBase.Emplace(entries[inPlace].name, inPlace);
            ++inPlace;
            continue;
        }
        // Found by name: a sheet of many rules is not searched again for each.
        auto at = blockAt.find(entry.selector);
        if (at == blockAt.end()) {
            Block &block = blocks.emplace_back(Block{std::string(entry.selector), {}});
            at = blockAt.emplace(block.selector, &block).first;
        }
        at->second->entries.push_back(std::move(entry));
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(inPlace), entries.end());
    // A block that sets again a name of the root is a mode. One that sets
    // again names of another block is a mode too where the two look like a
    // set of themes (Spectrum's .spectrum--light beside .spectrum--dark,
    // Pico's [data-theme=dark] beside its [data-theme=light]): both can be a
    // theme, the one is no variant of the other's component (.btn-dark of
    // .btn), and it sets again at least half its own names and a share of the
    // other's colours. Else it belongs to the base, and a name both set is
    // the later one's, as the cascade takes it (.spectrum sets one name of
    // .spectrum--dark's again).
    struct Mode {
        std::string name;
        std::vector<Entry> own;
        // The block of the base it stands in for, where it is no theme of the root's.
        std::string sibling;
    };
    std::vector<Mode> modes;
    std::vector<std::pair<std::string, std::size_t>> setAgain; // base blocks' selectors, how often
    std::unordered_map<std::string, std::size_t> setAgainAt;   // each one's place in setAgain
    std::unordered_map<std::string, std::string> familyOf; // a variant's selector, its component's
    const auto colour = [](const Entry &e) { return e.text.empty() || MayBeColour(e.text); };
    const auto coloursOf = [&blockAt](const std::string &selector) {
        const auto at = blockAt.find(selector);
        return at == blockAt.end() ? std::size_t(0) : at->second->colours;
    };
    // The root's colours, a theme's block setting again a share of them.
    const auto rootColours =
        static_cast<std::size_t>(std::count_if(base.begin(), base.end(), colour));
    for (Block &block : blocks) {
        std::size_t ofRoot = 0; // colours of the root set again
        std::size_t ofBlocks = 0;
        bool rootNames = false;
        // The blocks whose names it sets again: how many, how many colours,
        // and whether they can be a theme.
        struct Other {
            std::string selector;
            std::size_t names = 0;
            std::size_t colours = 0;
            bool theme = true;
        };
        std::vector<Other> others;
        for (const Entry &entry : block.entries) {
            if (const std::size_t at = inBase.Find(entry.name); at != EntryIndex::none) {
                const Entry &set = base[at];
                const bool colourAgain = colour(set) || MayBeColour(entry.text);
                if (!set.selector.empty()) {
                    ++ofBlocks;
                    auto other = std::find_if(others.begin(), others.end(), [&](const Other &o) {
                        return o.selector == set.selector;
                    });
                    if (other == others.end()) {
                        other = others.insert(others.end(), {std::string(set.selector)});
                    }
                    ++other->names;
                    other->colours += colourAgain;
                    other->theme = other->theme && !set.component;
                    continue;
                }
                rootNames = true;
                ofRoot += colourAgain;
            }
        }
        // .btn-outline-primary setting --bs-gradient: none, .focus-ring-primary
        // one colour of a large root: a component, whose values are its own.
        // A scheme's query is its theme whatever it sets.
        const bool fewOfRoot =
            rootNames && block.selector.front() != '@' && !ThemeShare(ofRoot, rootColours);
        // The block it sets again the most names of.
        const auto of =
            std::max_element(others.begin(), others.end(),
                             [](const Other &a, const Other &b) { return a.names < b.names; });
        // A component's variant (.btn-primary setting again .btn's names)
        // is the component's too.
        bool variant = false;
        if (ofRoot == 0 && of != others.end()) {
            const auto known = familyOf.find(of->selector);
            const std::string &family = known == familyOf.end() ? of->selector : known->second;
            variant = VariantOf(block.selector, family) || VariantOf(block.selector, of->selector);
            if (variant) {
                familyOf.emplace(block.selector, family); // .btn-primary's own names are .btn's
            }
        }
        // Setting mostly another block's names, it is that block's sibling
        // theme, or else a component's rule (.ring-offset-background setting
        // again what *, ::before sets) whose values are its own.
        const bool another = ofRoot == 0 && ofBlocks * 2 >= block.entries.size();
        const bool sibling = another && of->theme && Alike(block.selector, of->selector) &&
                             ThemeShare(of->colours, coloursOf(of->selector));
        const bool component =
            block.entries.front().component || variant || fewOfRoot || (another && !sibling);
        if (!component && (ofRoot > 0 || sibling)) {
            for (const Entry &entry : block.entries) {
                if (const std::size_t at = inBase.Find(entry.name); at != EntryIndex::none) {
                    const std::string selector(base[at].selector);
                    const auto [counted, added] = setAgainAt.emplace(selector, setAgain.size());
                    if (added) {
                        setAgain.emplace_back(selector, 0);
                    }
                    ++setAgain[counted->second].second;
                }
            }
            modes.push_back({block.selector, std::move(block.entries),
                             ofRoot > 0 ? std::string() : of->selector});
            continue;
        }
        for (std::size_t i = 0; i < block.entries.size(); ++i) {
            const auto [at, added] = inBase.Emplace(block.entries[i].name, base.size());
            Entry &entry = block.entries[i];
            // A component's own value of a theme's name is the component's
            // alone: the theme's stands in the base wherever it is read.
            entry.component = entry.component || component;
            if (added) {
                block.colours += colour(entry);
                base.push_back(std::move(entry));
            } else if (!component &&
                       (base[at].component || Precedence(entry) > Precedence(base[at]))) {
                Entry &was = base[at];
                if (const auto own = blockAt.find(was.selector); own != blockAt.end()) {
                    own->second->colours -=
                        std::min<std::size_t>(own->second->colours, colour(was));
                }
                block.colours += colour(entry);
                was = std::move(entry);
            }
        }
    }
    // light-dark() in a sheet with no dark mode of its own: the dark one it offers.
    const auto saysDark = [](const std::string &name) {
        return AsciiLower(name).find("dark") != std::string::npos;
    };
    const bool lightDark = std::any_of(base.begin(), base.end(), [](const Entry &e) {
        return AsciiLower(e.text).find("light-dark(") != std::string::npos;
    });
    if (lightDark && std::none_of(modes.begin(), modes.end(),
                                  [&](const Mode &mode) { return saysDark(mode.name); })) {
        modes.push_back({"dark", {}, {}});
    }
    // The base is read for itself, and beneath each mode.
    if (modes.empty()) {
        inBase.Clear(); // needed no more: a large sheet's names are not held twice
        ResolveStylesheet(std::move(base), Scheme::Light, mapping, functions, palette);
        return;
    }
    ResolveStylesheet(base, Scheme::Light, mapping, functions, palette);
    for (auto &[name, own, sibling] : modes) {
        std::vector<Entry> whole = base;
        for (Entry &entry : own) {
            if (const std::size_t at = inBase.Find(entry.name); at != EntryIndex::none) {
                // The theme's value over the base's, as the cascade gives it
                // to the theme's page: the later one between equals. Sass's
                // variables are in no cascade: the theme's own. A sibling
                // theme's block (.spectrum--light, [data-theme=light]) and a
                // component's rule are not on the theme's page.
                const Entry &under = whole[at];
                if (entry.name.front() == '$' || under.component ||
                    (!sibling.empty() && under.selector == sibling) ||
                    Precedence(entry) > Precedence(under)) {
                    whole[at] = std::move(entry);
                }
            } else {
                whole.push_back(std::move(entry));
            }
        }
        Palette mode;
        mode.mode = name;
        mode.skipped.View(palette.skipped.Source());
        ResolveStylesheet(std::move(whole), saysDark(name) ? Scheme::Dark : Scheme::Light, mapping,
                          functions, mode);
        // A block of sizes or spacing only (.spectrum--medium): no mode of colours.
        const bool same =
            mode.colours.size() == palette.colours.size() &&
            std::equal(mode.colours.begin(), mode.colours.end(), palette.colours.begin(),
                       [](const PaletteColour &a, const PaletteColour &b) {
                           return a.name == b.name && a.colour.srgb == b.colour.srgb &&
                                  a.colour.alpha == b.colour.alpha;
                       });
        if (!same) {
            palette.modes.push_back(std::move(mode));
        }
    }
    // The modes set again the names of one theme's block, not the root's:
    // the base is that theme (.spectrum--dark), and is called so.
    const auto most =
        std::max_element(setAgain.begin(), setAgain.end(),
                         [](const auto &a, const auto &b) { return a.second < b.second; });
    if (!palette.modes.empty() && most != setAgain.end() && !most->first.empty() &&
        std::none_of(setAgain.begin(), setAgain.end(),
                     [](const auto &s) { return s.first.empty(); })) {
        palette.mode = most->first;
    }
}

} // namespace PaletteReading
