#include "CascadeLayers.h"
#include "CssTokens.h"
#include "Readers.h"
#include "Text.h"

#include <algorithm>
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
        Var var{at, close + 1, std::string(Trimmed(inner.substr(0, comma))), std::nullopt};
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
    Substitution(const std::vector<Entry> &entries, const NameIndex &byName)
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
    static constexpr std::size_t maxText = 1 << 16;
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
        std::string out;
        std::size_t copied = 0;
        for (std::optional<Var> var = NextVar(text, 0); var; var = NextVar(text, copied)) {
            out.append(text.substr(copied, var->start - copied));
            copied = var->end;
            const std::size_t found = byName_.Find(var->name);
            std::optional<std::string> put;
            if (var->name.empty()) {
                why = "not a colour: " + Printable(text, 80); // var() of nothing
            } else if (found != NameIndex::none) {
                put = OfEntry(found, why);
            } else if (var->fallback) {
                ++fallbacks_;
                put = Of(*var->fallback, why);
                --fallbacks_;
            } else {
                why = "refers to " + var->name + ", which is not in the palette";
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
        return out;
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
    const NameIndex &byName_;
    std::vector<std::optional<std::string>> done_;
    std::vector<bool> visiting_;
    std::vector<std::size_t> path_;
    std::size_t circle_ = nowhere; // where the circle just found closes, and its place on the path
    std::size_t circleAt_ = 0;
    int fallbacks_ = 0; // how deep in fallbacks the text read is
};

// var(--a, var(--b, #fff)) where neither --a nor --b is set: #fff, the
// fallbacks taken in one pass over the value however deep they go.
std::string_view Fallen(std::string_view text, const NameIndex &byName)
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
            byName.Find(name) != NameIndex::none) {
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
    SassValues(const std::vector<Entry> &entries, const NameIndex &byName,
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
                if (found == NameIndex::none) {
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
    const NameIndex &byName_;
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
    NameIndex byName(EntryName{&entries}, entries.size());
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
            entry.SetReference(var->name);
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

// Whether a class extends another's name as a variant of its component
// does: .btn-primary of .btn, .card--flat of .card.
bool VariantOf(const std::string &selector, const std::string &of)
{
    const auto oneClass = [](const std::string &s) {
        return s.size() > 1 && s.front() == '.' &&
               std::all_of(s.begin() + 1, s.end(), IsCssNameChar);
    };
    const std::string lower = AsciiLower(selector);
    for (const char *theme : {"dark", "light", "theme", "contrast"}) {
        if (lower.find(theme, of.size()) != std::string::npos) {
            return false; // .theme-dark beside .theme: a theme still
        }
    }
    return oneClass(selector) && oneClass(of) && selector.size() > of.size() + 1 &&
           selector.compare(0, of.size(), of) == 0 &&
           (selector[of.size()] == '-' || selector[of.size()] == '_');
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
    NameIndex inBase(EntryName{&base}, entries.size());
    struct Block {
        std::string selector;
        std::vector<Entry> entries;
    };
    std::vector<Block> blocks;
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
        auto block = std::find_if(blocks.begin(), blocks.end(),
                                  [&](const Block &b) { return b.selector == entry.selector; });
        if (block == blocks.end()) {
            block = blocks.insert(blocks.end(), {std::string(entry.selector), {}});
        }
        block->entries.push_back(std::move(entry));
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(inPlace), entries.end());
    // A block that sets again a name of the root is a mode. One that sets
    // again names of another block is a mode too where they are at least half
    // its own (Spectrum's .spectrum--light beside .spectrum--dark); else it
    // belongs to the base, and a name both set is the later one's, as the
    // cascade takes it (.spectrum sets one name of .spectrum--dark's again).
    std::vector<std::pair<std::string, std::vector<Entry>>> modes;
    std::vector<std::pair<std::string, std::size_t>> setAgain; // base blocks' selectors, how often
    std::unordered_map<std::string, std::string> familyOf; // a variant's selector, its component's
    // The root's colours, a theme's block setting again a share of them.
    const std::size_t rootColours =
        static_cast<std::size_t>(std::count_if(base.begin(), base.end(), [](const Entry &e) {
            return e.text.empty() || MayBeColour(e.text);
        }));
    for (Block &block : blocks) {
        std::size_t ofRoot = 0; // colours of the root set again
        std::size_t ofBlocks = 0;
        bool rootNames = false;
        for (const Entry &entry : block.entries) {
            if (const std::size_t at = inBase.Find(entry.name); at != NameIndex::none) {
                const Entry &set = base[at];
                if (!set.selector.empty()) {
                    ++ofBlocks;
                    continue;
                }
                rootNames = true;
                if (set.text.empty() || MayBeColour(set.text) || MayBeColour(entry.text)) {
                    ++ofRoot;
                }
            }
        }
        // .btn-outline-primary setting --bs-gradient: none, .focus-ring-primary
        // one colour of a large root: a component, whose values are its own.
        // A scheme's query is its theme whatever it sets.
        const bool fewOfRoot =
            rootNames && block.selector.front() != '@' && !ThemeShare(ofRoot, rootColours);
        // A component's variant (.btn-primary setting again .btn's names)
        // is the component's too.
        bool variant = ofRoot == 0 && ofBlocks > 0;
        std::string family;
        for (const Entry &entry : block.entries) {
            if (const std::size_t at = inBase.Find(entry.name); variant && at != NameIndex::none) {
                const std::string of(base[at].selector);
                const auto known = familyOf.find(of);
                family = known == familyOf.end() ? of : known->second;
                variant = VariantOf(block.selector, family);
            }
        }
        if (variant) {
            familyOf.emplace(block.selector, family); // .btn-primary's own names are .btn's
        }
        const bool component = block.entries.front().component || variant || fewOfRoot;
        if (!component && (ofRoot > 0 || ofBlocks * 2 >= block.entries.size())) {
            for (const Entry &entry : block.entries) {
                if (const std::size_t at = inBase.Find(entry.name); at != NameIndex::none) {
                    const std::string_view selector = base[at].selector;
                    auto counted = std::find_if(setAgain.begin(), setAgain.end(),
                                                [&](const auto &s) { return s.first == selector; });
                    if (counted == setAgain.end()) {
                        counted = setAgain.insert(setAgain.end(), {std::string(selector), 0});
                    }
                    ++counted->second;
                }
            }
            modes.emplace_back(block.selector, std::move(block.entries));
            continue;
        }
        for (std::size_t i = 0; i < block.entries.size(); ++i) {
            const auto [at, added] = inBase.Emplace(block.entries[i].name, base.size());
            if (added) {
                base.push_back(std::move(block.entries[i]));
            } else if (!component && Precedence(block.entries[i]) > Precedence(base[at])) {
                // A component's own value of a theme's name is the component's alone.
                base[at] = std::move(block.entries[i]);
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
                                  [&](const auto &mode) { return saysDark(mode.first); })) {
        modes.push_back({"dark", {}});
    }
    // The base is read for itself, and beneath each mode.
    if (modes.empty()) {
        inBase.Clear(); // needed no more: a large sheet's names are not held twice
        ResolveStylesheet(std::move(base), Scheme::Light, mapping, functions, palette);
        return;
    }
    ResolveStylesheet(base, Scheme::Light, mapping, functions, palette);
    for (auto &[name, own] : modes) {
        std::vector<Entry> whole = base;
        for (Entry &entry : own) {
            if (const std::size_t at = inBase.Find(entry.name); at != NameIndex::none) {
                // The theme's value over the base's, as the cascade gives it
                // to the theme's page: the later one between equals. Sass's
                // variables are in no cascade: the theme's own.
                if (entry.name.front() == '$' || Precedence(entry) > Precedence(whole[at])) {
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
