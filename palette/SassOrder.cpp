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
bool IsPlainReference(const std::string &text)
{
    return text.size() > 1 && text.front() == '$' &&
           std::all_of(text.begin() + 1, text.end(), IsCssNameChar);
}

bool Same(const SassValue &a, const SassValue &b)
{
    return a.kind == b.kind && SassText(a) == SassText(b);
}

// A computed map's members as entries of their own, nested maps within.
void AddMembers(const Entry &map, const SassValue &value, std::vector<Entry> &out,
                std::unordered_map<std::string, SassValue> &values, int depth)
{
    for (std::size_t i = 0; i < value.keys.size() && depth < 32; ++i) {
        Entry member = map;
        member.name = map.name + "." + value.keys[i];
        member.text = SassText(value.values[i]);
        member.isDefault = false;
        values[member.name] = value.values[i];
        out.push_back(member);
        if (value.values[i].kind == SassValue::Map) {
            AddMembers(member, value.values[i], out, values, depth + 1);
        }
    }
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

} // namespace

void ConfigureSassModule(std::string_view rest, std::vector<Entry> &entries, std::size_t from)
{
    rest = Trimmed(rest);
    if (rest.rfind("as ", 0) == 0) {
        const std::size_t end = std::min(rest.find_first_of(" \t\n;", 3), rest.size());
        const std::string_view as = Trimmed(rest.substr(3, end - 3));
        if (as.size() > 1 && as.back() == '*') {
            const std::string prefix(as.substr(0, as.size() - 1));
            for (std::size_t i = from; i < entries.size(); ++i) {
                if (!entries[i].name.empty() && entries[i].name.front() == '$') {
                    entries[i].name = "$" + prefix + entries[i].name.substr(1);
                }
            }
        }
        rest = Trimmed(rest.substr(end));
    }
    if (rest.rfind("with", 0) != 0) {
        return;
    }
    const std::size_t open = rest.find('(');
    const std::size_t close = open == std::string_view::npos ? open : ClosingBracket(rest, open);
    if (close == std::string_view::npos) {
        return;
    }
    for (const auto &[name, value] : Configuration(rest.substr(open + 1, close - open - 1))) {
        for (std::size_t i = from; i < entries.size(); ++i) {
            if (entries[i].name == name && entries[i].isDefault && entries[i].selector.empty()) {
                entries[i].text = value; // the first !default takes it; the rest are set by then
                entries[i].isDefault = false;
                break;
            }
        }
    }
}

void EvaluateSassInOrder(std::vector<Entry> &entries, const SassFunctions &functions,
                         GamutMapping mapping)
{
    std::unordered_map<std::string, SassValue> values; // each variable's value so far
    struct Use {
        std::size_t entry;
        std::string reference;
        SassValue value;
    };
    std::vector<Use> references; // plain references, checked once every value is known
    std::vector<Entry> out;
    out.reserve(entries.size());
    for (Entry &entry : entries) {
        if (entry.name.empty() || entry.name.front() != '$' || !entry.selector.empty()) {
            out.push_back(std::move(entry));
            continue;
        }
        const auto set = values.find(entry.name);
        if (entry.isDefault) {
            if (set != values.end() && !IsNull(set->second)) {
                out.push_back(std::move(entry)); // set already: it changes nothing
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
        if (!value) {
            // Left as written, to be read and its reason given as before.
            values.erase(entry.name);
            out.push_back(std::move(entry));
            continue;
        }
        values[entry.name] = *value;
        const bool literal = !entry.text.empty() && entry.text.front() == '(';
        if (IsPlainReference(entry.text)) {
            references.push_back({out.size(), entry.text, *value});
        } else if (value->kind == SassValue::Colour && !ReadCssColour(entry.text, mapping).ok) {
            entry.text = SassText(*value);
        }
        const Entry copy = entry;
        out.push_back(std::move(entry));
        if (value->kind == SassValue::Map && !literal) {
            AddMembers(copy, *value, out, values, 0);
        }
    }
    // A reference keeps naming its variable unless that is set again to
    // another value after it is used.
    for (const Use &use : references) {
        const auto now = values.find(use.reference);
        if (now == values.end() || !Same(now->second, use.value)) {
            out[use.entry].text = SassText(use.value);
        }
    }
    entries = std::move(out);
}

} // namespace PaletteReading
