#include "SassOrder.h"

#include "CssTokens.h"
#include "Text.h"

#include <algorithm>
#include <unordered_map>

namespace PaletteReading {

namespace {

bool IsNull(const SassValue &value)
{
    return value.kind == SassValue::Text && value.text == "null";
}

// "$x" alone: a reference the palette keeps as one.
bool IsPlainReference(std::string_view text)
{
    return text.size() > 1 && text.front() == '$' &&
           std::all_of(text.begin() + 1, text.end(), IsCssNameChar);
}

bool Same(const SassValue &a, const SassValue &b)
{
    return a.kind == b.kind && SassText(a) == SassText(b);
}

// What the pass gives. A Sass variable set again takes the place it was
// first set in, its later value over the earlier, as the cascade keeps it
// after (a !default set already changes nothing): a partial read many times
// over is held once, not once for each time.
class Kept {
public:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<Entry> entries;

    // Where entry went, or none where an earlier one keeps its place.
    std::size_t Add(Entry entry)
    {
        if (entry.name.empty() || entry.name.front() != '$' || !entry.forwarded) {
            entries.push_back(std::move(entry));
            times_.push_back(0);
            return entries.size() - 1;
        }
        const auto [at, added] =
            places_.emplace((entry.name + '\0').append(entry.selector), entries.size());
        if (added) {
            entries.push_back(std::move(entry));
            times_.push_back(0);
            return at->second;
        }
        if (entry.isDefault) {
            return none;
        }
        entries[at->second] = std::move(entry);
        ++times_[at->second];
        return at->second;
    }
    // How often the place was set again: a reference made before is no longer there.
    unsigned Times(std::size_t place) const { return times_[place]; }

private:
    std::unordered_map<std::string, std::size_t> places_;
    std::vector<unsigned> times_;
};

// A computed map's members as entries of their own, nested maps within.
void AddMembers(const Entry &map, const SassValue &value, Kept &out,
                std::unordered_map<std::string, SassValue> &values, int depth)
{
    for (std::size_t i = 0; value.map && i < value.map->keys.size() && depth < 32; ++i) {
        const SassValue &inner = value.map->values[i];
        Entry member = map;
        member.name = map.name + "." + value.map->keys[i];
        member.text = SassText(inner);
        member.isDefault = false;
        values[member.name.String()] = inner;
        out.Add(member);
        if (inner.kind == SassValue::Map) {
            AddMembers(member, inner, out, values, depth + 1);
        }
    }
}

// Between a forwarded variable's prefix and its name: "$ctp-" mark "red".
constexpr char forwardMark = '\x1f';

// The name a module's users know: $ctp-red.
std::string Forwarded(std::string_view name)
{
    std::string forwarded(name);
    forwarded.erase(std::remove(forwarded.begin(), forwarded.end(), forwardMark), forwarded.end());
    return forwarded;
}

// An entry's name as its module's users know it: one without a prefix kept as it is.
void Forward(EntryText &name)
{
    if (name.View().find(forwardMark) != std::string_view::npos) {
        name = Forwarded(name);
    }
}

// The name its own module knows: $red.
std::string Own(std::string_view name)
{
    const std::size_t mark = name.rfind(forwardMark);
    return mark == std::string::npos ? std::string(name) : "$" + std::string(name.substr(mark + 1));
}

// "$a: 1, $b: darken(red, 5%)": each name and value, commas in brackets kept.
std::vector<std::pair<std::string, std::string>> Configuration(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ',';
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c != ',' || depth != 0) {
            continue;
        }
        const std::string_view pair = text.substr(start, i - start);
        start = i + 1;
        const std::size_t colon = pair.find(':');
        if (colon != std::string_view::npos) {
            pairs.emplace_back(Trimmed(pair.substr(0, colon)), Trimmed(pair.substr(colon + 1)));
        }
    }
    return pairs;
}

// Text split at the commas, or else the spaces, outside brackets: a list's items.
std::vector<std::string_view> Items(std::string_view text, char separator)
{
    std::vector<std::string_view> items;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : separator;
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        const bool apart = separator == ' ' ? IsWhiteSpace(c) || i == text.size() : c == separator;
        if (apart && depth == 0) {
            if (!Trimmed(text.substr(start, i - start)).empty()) {
                items.push_back(Trimmed(text.substr(start, i - start)));
            }
            start = i + 1;
        }
    }
    return items;
}

using Values = std::unordered_map<std::string, SassValue>;

// @each $k, $v in … { $a: …; }: each pass's assignments in order. A variable
// set before the loop is set again, as Sass's flow control sets it; others
// are the loop's own. A loop that does more, or whose values cannot be
// computed, changes nothing. The variables set again, in the order first set.
std::vector<std::string> RunEach(const Entry &loop, Values &values, const SassFunctions &functions,
                                 GamutMapping mapping)
{
    const std::string_view header = loop.Reference();
    std::size_t in = std::string_view::npos;
    for (std::size_t at = header.find("in"); at != std::string_view::npos;
         at = header.find("in", at + 1)) {
        if (at > 0 && IsWhiteSpace(header[at - 1]) && at + 2 < header.size() &&
            IsWhiteSpace(header[at + 2])) {
            in = at;
            break;
        }
    }
    if (in == std::string_view::npos) {
        return {};
    }
    const std::vector<std::string_view> names = Items(header.substr(0, in), ',');
    if (names.empty() || names.size() > 2 ||
        std::any_of(names.begin(), names.end(), [](std::string_view n) { return n[0] != '$'; })) {
        return {};
    }
    std::string why;
    const SassLookup global = [&values](const std::string &name,
                                        std::string &) -> std::optional<SassValue> {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional<SassValue>(found->second);
    };
    // What it goes over: a map's keys and values, or a list's items.
    std::vector<std::vector<SassValue>> passes;
    std::string_view over = Trimmed(header.substr(in + 2));
    const std::optional<SassValue> whole = EvaluateSass(over, global, functions, mapping, why);
    if (whole && whole->kind == SassValue::Map) {
        if (names.size() != 2) {
            return {};
        }
        for (std::size_t i = 0; i < whole->map->keys.size(); ++i) {
            SassValue key;
            key.text = whole->map->keys[i];
            passes.push_back({key, whole->map->values[i]});
        }
    } else {
        if (whole && whole->kind == SassValue::Text && IsPlainReference(std::string(over))) {
            over = values[std::string(over)].text; // a list a variable holds, as written
        }
        if (over.size() > 1 && over.front() == '(' && over.back() == ')') {
            over = over.substr(1, over.size() - 2);
        }
        std::vector<std::string_view> items = Items(over, ',');
        if (items.size() == 1) {
            items = Items(over, ' ');
        }
        for (const std::string_view item : items) {
            why.clear();
            const std::optional<SassValue> value =
                EvaluateSass(item, global, functions, mapping, why);
            if (!value || names.size() != 1) {
                return {};
            }
            passes.push_back({*value});
        }
    }
    const std::vector<std::string_view> body = Items(loop.text, ';');
    if (passes.size() * std::max<std::size_t>(body.size(), 1) > 4096) {
        return {};
    }
    Values set = values; // committed only if every pass is computed
    std::vector<std::string> again;
    for (const std::vector<SassValue> &pass : passes) {
        Values own;
        for (std::size_t i = 0; i < names.size(); ++i) {
            own[std::string(names[i])] = pass[i];
        }
        const SassLookup lookup = [&](const std::string &name,
                                      std::string &) -> std::optional<SassValue> {
            if (const auto found = own.find(name); found != own.end()) {
                return found->second;
            }
            const auto found = set.find(name);
            return found == set.end() ? std::nullopt : std::optional<SassValue>(found->second);
        };
        for (const std::string_view statement : body) {
            const std::size_t colon = statement.find(':');
            const std::string name(Trimmed(statement.substr(0, colon)));
            if (colon == std::string_view::npos || !IsPlainReference(name)) {
                return {}; // more than assignments
            }
            std::string value(Trimmed(statement.substr(colon + 1)));
            bool isDefault = false;
            bool isGlobal = false;
            for (const char *flag : {"!default", "!global"}) {
                if (const std::size_t at = value.rfind(flag); at != std::string::npos) {
                    isDefault = isDefault || flag[1] == 'd';
                    isGlobal = isGlobal || flag[1] == 'g';
                    value = std::string(Trimmed(std::string_view(value).substr(0, at)));
                }
            }
            const bool outer = !own.count(name) && (isGlobal || set.count(name));
            const std::optional<SassValue> before = lookup(name, why);
            if (isDefault && before && !IsNull(*before)) {
                continue;
            }
            why.clear();
            const std::optional<SassValue> computed =
                EvaluateSass(value, lookup, functions, mapping, why);
            if (!computed) {
                return {};
            }
            if (outer) {
                set[name] = *computed;
                if (std::find(again.begin(), again.end(), name) == again.end()) {
                    again.push_back(name);
                }
            } else {
                own[name] = *computed;
            }
        }
    }
    values = std::move(set);
    return again;
}

// A Sass variable set in a block, computed with the variables as they
// stand there: the block's own, then the global ones.
void SetInBlock(const Entry &entry, const SassAssignments::Place &read, SassAssignments &sass,
                const SassFunctions &functions, GamutMapping mapping)
{
    if (entry.isDefault) {
        const std::optional<SassValue> set = sass.Now(entry.name.String(), read.block);
        if (set && !IsNull(*set)) {
            return;
        }
    }
    const SassLookup lookup = [&](const std::string &name,
                                  std::string &) -> std::optional<SassValue> {
        return sass.Now(name, read.block);
    };
    std::string why;
    sass.Set(entry.name.String(), read, EvaluateSass(entry.text, lookup, functions, mapping, why));
}

} // namespace

std::vector<std::string> ConfigureSassModule(std::string_view rest, std::vector<Entry> &entries,
                                             std::size_t from)
{
    rest = Trimmed(rest);
    if (rest.rfind("as ", 0) == 0) {
        const std::size_t end = std::min(rest.find_first_of(" \t\n;", 3), rest.size());
        const std::string_view as = Trimmed(rest.substr(3, end - 3));
        if (as.size() > 1 && as.back() == '*') {
            const std::string prefix(as.substr(0, as.size() - 1));
            for (std::size_t i = from; i < entries.size(); ++i) {
                if (!entries[i].name.empty() && entries[i].name.front() == '$') {
                    // Its module names it unprefixed: both names are kept until it is read.
                    entries[i].name =
                        "$" + prefix + forwardMark + std::string(entries[i].name.View().substr(1));
                }
            }
        }
        rest = Trimmed(rest.substr(end));
    }
    // show and hide name the members as forwarded, prefixed.
    const bool show = rest.rfind("show", 0) == 0;
    if (show || rest.rfind("hide", 0) == 0) {
        const std::size_t end = std::min(rest.find(" with"), rest.size());
        const std::vector<std::string_view> named = Items(rest.substr(4, end - 4), ',');
        for (std::size_t i = from; i < entries.size(); ++i) {
            const std::string name = Forwarded(entries[i].name);
            const std::string whole = name.substr(0, name.find('.')); // a map's members go with it
            const bool listed = std::find(named.begin(), named.end(), whole) != named.end();
            if (!name.empty() && name.front() == '$' && listed != show) {
                // Read for what it computes, but no colour of the palette.
                entries[i].forwarded = false;
            }
        }
        rest = Trimmed(rest.substr(end));
    }
    if (rest.rfind("with", 0) != 0) {
        return {};
    }
    const std::size_t open = rest.find('(');
    const std::size_t close = open == std::string_view::npos ? open : ClosingBracket(rest, open);
    if (close == std::string_view::npos) {
        return {};
    }
    std::vector<std::string> refused;
    for (const auto &[name, value] : Configuration(rest.substr(open + 1, close - open - 1))) {
        for (std::size_t i = from; i < entries.size(); ++i) {
            if (entries[i].name == name && entries[i].isDefault && entries[i].selector.empty()) {
                entries[i].text = value; // the first !default takes it; the rest are set by then
                entries[i].isDefault = false;
                break;
            }
            if (i + 1 == entries.size()) {
                refused.push_back(name);
            }
        }
        if (from == entries.size()) {
            refused.push_back(name);
        }
    }
    return refused;
}

const SassAssignments::Assignment *SassAssignments::Before(const std::vector<Assignment> &set,
                                                           std::size_t at)
{
    const auto after = std::lower_bound(
        set.begin(), set.end(), at, [](const Assignment &a, std::size_t p) { return a.at < p; });
    return after == set.begin() ? nullptr : &*(after - 1);
}

const std::optional<SassValue> *SassAssignments::At(const std::string &name, std::size_t at) const
{
    const auto variable = variables_.find(name);
    if (variable == variables_.end()) {
        return nullptr;
    }
    const Variable &set = variable->second;
    if (!set.own.empty()) {
        // The innermost block around the byte: the last to open before it,
        // or the first of its parents not closed by then.
        const auto opened =
            std::lower_bound(blocks.begin(), blocks.end(), at,
                             [](const Block &b, std::size_t p) { return b.open < p; });
        for (int block = static_cast<int>(opened - blocks.begin()) - 1; block >= 0;
             block = blocks[static_cast<std::size_t>(block)].parent) {
            if (blocks[static_cast<std::size_t>(block)].close <= at) {
                continue;
            }
            const auto own = set.own.find(block);
            if (own == set.own.end()) {
                continue;
            }
            if (const Assignment *before = Before(own->second, at)) {
                return &before->value;
            }
        }
    }
    const Assignment *before = Before(set.global, at);
    return before ? &before->value : nullptr;
}

std::size_t SassAssignments::Count(const std::string &name) const
{
    const auto variable = variables_.find(name);
    return variable == variables_.end() ? 0 : variable->second.count;
}

std::optional<SassValue> SassAssignments::Now(const std::string &name, int block) const
{
    const auto variable = variables_.find(name);
    if (variable == variables_.end()) {
        return std::nullopt;
    }
    const Variable &set = variable->second;
    for (; block >= 0 && !set.own.empty(); block = blocks[static_cast<std::size_t>(block)].parent) {
        if (const auto own = set.own.find(block); own != set.own.end()) {
            return own->second.back().value;
        }
    }
    return set.global.empty() ? std::nullopt : set.global.back().value;
}

void SassAssignments::Set(const std::string &name, const Place &place,
                          std::optional<SassValue> value)
{
    if (place.block == elsewhere) {
        return;
    }
    Variable &set = variables_[name];
    ++set.count;
    if (place.block == global || place.isGlobal) {
        set.global.push_back({place.at, std::move(value)});
        return;
    }
    // The innermost block that has it of its own, else the block it is set in.
    int target = place.block;
    for (int block = place.block; block >= 0 && !set.own.empty();
         block = blocks[static_cast<std::size_t>(block)].parent) {
        if (set.own.count(block)) {
            target = block;
            break;
        }
    }
    set.own[target].push_back({place.at, std::move(value)});
}

void EvaluateSassInOrder(std::vector<Entry> &entries, const SassFunctions &functions,
                         GamutMapping mapping, SassAssignments *sass)
{
    // A sheet without Sass variables is only renamed, in place: a large
    // stylesheet is not held twice.
    if (std::none_of(entries.begin(), entries.end(), [](const Entry &entry) {
            return !entry.name.empty() && (entry.name.front() == '$' || entry.name == "@each");
        })) {
        for (Entry &entry : entries) {
            Forward(entry.name);
        }
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Entry &entry) { return !entry.forwarded; }),
                      entries.end());
        return;
    }
    std::unordered_map<std::string, SassValue> values; // each variable's value so far
    struct Use {
        std::size_t entry;
        unsigned times; // the place's times set again when it was made
        std::string reference;
        SassValue value;
    };
    std::vector<Use> references; // plain references, checked once every value is known
    Kept out;
    std::unordered_map<std::string, bool> renamed; // names a prefix changed
    for (Entry &entry : entries) {
        const auto index = static_cast<std::size_t>(&entry - entries.data());
        const SassAssignments::Place *read =
            sass && index < sass->places.size() ? &sass->places[index] : nullptr;
        if (entry.name == "@each") {
            for (const std::string &name : RunEach(entry, values, functions, mapping)) {
                Entry set = entry;
                set.name = name;
                set.ClearReference();
                set.text = SassText(values[name]);
                if (read) {
                    sass->Set(name, *read, values[name]);
                }
                out.Add(set);
                if (values[name].kind == SassValue::Map) {
                    AddMembers(set, values[name], out, values, 0);
                }
            }
            continue;
        }
        if (read && read->block >= 0 && !entry.name.empty() && entry.name.front() == '$') {
            SetInBlock(entry, *read, *sass, functions, mapping);
        }
        if (entry.name.empty() || entry.name.front() != '$' || !entry.selector.empty()) {
            Forward(entry.name);
            out.Add(std::move(entry));
            continue;
        }
        const std::string own = Own(entry.name); // as its module names it
        Forward(entry.name);
        if (entry.name != own) {
            renamed[own] = true;
        }
        const auto set = values.find(own);
        if (entry.isDefault) {
            if (set != values.end() && !IsNull(set->second)) {
                out.Add(std::move(entry)); // set already: it changes nothing
                continue;
            }
            entry.isDefault = false; // unset or null: !default sets it
        }
        std::string why;
        const SassLookup lookup = [&values](const std::string &name,
                                            std::string &) -> std::optional<SassValue> {
            const auto found = values.find(name);
            if (found == values.end()) {
                return std::nullopt;
            }
            return found->second;
        };
        const std::optional<SassValue> value =
            EvaluateSass(entry.text, lookup, functions, mapping, why);
        const bool top = read && read->block == SassAssignments::global;
        if (top) {
            sass->Set(entry.name.String(), *read, value);
        }
        if (!value) {
            // Left as written, to be read and its reason given as before.
            values.erase(own);
            values.erase(entry.name.String());
            out.Add(std::move(entry));
            continue;
        }
        values[own] = *value;
        values[entry.name.String()] = *value;
        const bool literal = !entry.text.empty() && entry.text.front() == '(';
        const bool reference = IsPlainReference(entry.text);
        const std::string text = entry.text.String();
        if (!reference && value->kind == SassValue::Colour &&
            !ReadCssColour(entry.text, mapping).ok) {
            entry.text = SassText(*value);
        }
        const Entry copy = value->kind == SassValue::Map && !literal ? entry : Entry();
        const std::size_t place = out.Add(std::move(entry));
        if (reference && place != Kept::none) {
            references.push_back({place, out.Times(place), text, *value});
        }
        if (value->kind == SassValue::Map && !literal) {
            AddMembers(copy, *value, out, values, 0);
        }
    }
    // A reference keeps naming its variable unless that is set again to
    // another value after it is used.
    std::unordered_map<std::string, bool> hidden;
    for (const Entry &entry : out.entries) {
        if (!entry.forwarded) {
            hidden[entry.name.String()] = true;
        }
    }
    for (const Use &use : references) {
        if (out.Times(use.entry) != use.times) {
            continue; // its place was set again since, by a later value
        }
        const auto now = values.find(use.reference);
        if (now == values.end() || !Same(now->second, use.value) || hidden.count(use.reference) ||
            renamed.count(use.reference)) {
            out.entries[use.entry].text = SassText(use.value);
        }
    }
    std::vector<Entry> &kept = out.entries;
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [](const Entry &entry) { return !entry.forwarded; }),
               kept.end());
    entries = std::move(kept);
    if (sass) {
        sass->places = {}; // read: only where each takes effect is kept
        sass->blocks.shrink_to_fit();
    }
}

} // namespace PaletteReading
