/*
 * Takes selector text apart by scanning strings: lists are split at commas, nested selectors are
 * joined with their parents, :is() is multiplied out, and what results is parsed into a subject's
 * simple selectors, the text of its ancestors and a specificity. ListSpecificity() shows the
 * order: SplitList(), then ExpandIs(), then ParseSelector() with the adjust that ExpandIs() worked
 * out. The tests for roots and themes read the items that Compound() cut. Specificity is one int,
 * with a million for an id, a thousand for a class and one for a type.
 */
#include "Selectors.h"

#include "CssTokens.h"
#include "Text.h"

#include <algorithm>

namespace PairDiscovery {

namespace {

// A selector list that nesting or :is() multiplies is cut short here.
constexpr std::size_t maxAlternatives = 256;
// Longer than any selector written by hand: each & puts its parent in, so
// nesting can double a selector at every level, and every ancestor of an
// element is worked out once.
constexpr std::size_t maxSelector = 1024;
// Ancestors an element's selector names, at most; deeper than any sheet
// written by hand, and each is worked out with its own ancestors.
constexpr std::size_t maxAncestors = 16;

} // namespace

bool IsState(std::string_view item)
{
    return std::find(std::begin(states), std::end(states), item) != std::end(states);
}

// Where an element stands among its siblings (:first-child, :nth-child(2n)):
// the sheet cannot tell, so any element may.
bool IsPlace(std::string_view item)
{
    // Matched as prefixes, since the functional ones carry arguments: :nth-child(2n) begins with
    // :nth-child( and so counts.
    for (const char *place : {":first-child", ":last-child", ":only-child", ":first-of-type",
                              ":last-of-type", ":only-of-type", ":nth-child(", ":nth-last-child(",
                              ":nth-of-type(", ":nth-last-of-type("}) {
        if (item.rfind(place, 0) == 0) {
            return true;
        }
    }
    return false;
}

// Top-level parts of a selector list, split at commas.
std::vector<std::string> SplitList(std::string_view list)
{
    std::vector<std::string> out;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= list.size(); ++i) {
        // One step past the end acts as a comma, so the last part is closed by the same code.
        // Commas within brackets do not split: ":is(a, b), c" gives two parts. Empty parts are
        // dropped.
        const char c = i < list.size() ? list[i] : ',';
        depth += c == '(' || c == '[' ? 1 : c == ')' || c == ']' ? -1 : 0;
        if (c == ',' && depth <= 0) {
            const std::string one = Collapsed(list.substr(start, i - start));
            if (!one.empty()) {
                out.push_back(one);
            }
            start = i + 1;
        }
    }
    return out;
}

// A nested selector within its parents': & put in, else a descendant.
std::vector<std::string> Nested(const std::vector<std::string> &parents, std::string_view list)
{
    std::vector<std::string> out;
    for (const std::string &child : SplitList(list)) {
        if (parents.empty()) {
            std::string alone = child;
            // With no parent a leading & stands for nothing: &:hover becomes :hover.
            if (!alone.empty() && alone.front() == '&') {
                alone.erase(0, 1);
            }
            out.push_back(Collapsed(alone));
            continue;
        }
        for (const std::string &parent : parents) {
            const auto ands = static_cast<std::size_t>(std::count(child.begin(), child.end(), '&'));
            // The length is bounded before anything is built, with one character more per parent
            // for the joining space. A child of 24 characters with two & and a parent of 499 comes
            // to 24 + 2 * 500 = 1024 and is kept; one character more and this pair is skipped,
            // while the others go on.
            if (child.size() + std::max<std::size_t>(ands, 1) * (parent.size() + 1) > maxSelector) {
                continue;
            }
            if (ands == 0) {
                out.push_back(parent + " " + child);
                continue;
            }
            std::string put;
            for (const char c : child) {
                // Every & in a child gets the same parent: "& + &" under a and b gives "a + a" and
                // "b + b", never a mix.
                put += c == '&' ? parent : std::string(1, c);
            }
            out.push_back(Collapsed(put));
        }
        // Tested after a child has met all its parents, so the result can exceed the limit: 200
        // parents and three children stop at 400.
        if (out.size() > maxAlternatives) {
            break;
        }
    }
    return out;
}

namespace {

// The three weights share one int, so a.b.c is 2001. ParseSelector() takes at most 1024
// characters, which keeps the sum of the items within 1,024,000,000 and so inside 32 bits.
int SimpleSpecificity(std::string_view item)
{
    if (item.empty() || item == "*") {
        return 0;
    }
    if (item.front() == '#') {
        return 1000000;
    }
    // Must come before the single colon's test, which a pseudo-element would pass too and then
    // weigh as a class.
    if (item.substr(0, 2) == "::") {
        return 1;
    }
    if (item.front() == '.' || item.front() == '[' || item.front() == ':') {
        return 1000;
    }
    return 1;
}

// The weight of a selector's simple selectors, compound by compound.
int SpecificityOf(std::string_view selector)
{
    int weight = 0;
    while (!selector.empty()) {
        // The blanks around a combinator yield empty compounds, which add nothing: "a > b" is cut
        // into a, two empty pieces and b, and weighs 2.
        const std::size_t cut = selector.find_first_of(" >+~");
        for (const std::string &item : Compound(selector.substr(0, cut))) {
            weight += SimpleSpecificity(item);
        }
        selector = cut == std::string_view::npos ? "" : selector.substr(cut + 1);
    }
    return weight;
}

} // namespace

// :is(a, b) and :where(a, b) as one selector each: "x:is(a, b) y" is
// "xa y" and "xb y"; :where() adds nothing to the specificity.
void ExpandIs(const std::string &selector, int adjust,
              std::vector<std::pair<std::string, int>> &out)
{
    // Only the search uses the lower-case copy; the pieces are cut from selector at the same
    // offsets, so class names keep their case.
    const std::string lower = AsciiLower(selector);
    std::size_t at = std::string::npos;
    bool where = false;
    for (const char *name : {":is(", ":where(", ":matches("}) {
        const std::size_t found = lower.find(name);
        // The leftmost of the three is expanded first. npos is the greatest size_t, so a first hit
        // is less than it.
        if (found < at) {
            at = found;
            where = std::string_view(name) == ":where(";
        }
    }
    // This ends the recursion. Once the limit is reached a selector is still added, with its :is()
    // left in, so none is lost.
    if (at == std::string::npos || out.size() >= maxAlternatives) {
        out.emplace_back(selector, adjust);
        return;
    }
    const std::size_t open = selector.find('(', at);
    int depth = 0;
    std::size_t close = open;
    for (; close < selector.size(); ++close) {
        depth += selector[close] == '(' ? 1 : selector[close] == ')' ? -1 : 0;
        if (depth == 0) {
            break;
        }
    }
    // The bracket never closes, so the selector is kept as written.
    if (close >= selector.size()) {
        out.emplace_back(selector, adjust);
        return;
    }
    const std::vector<std::string> arguments =
        SplitList(selector.substr(open + 1, close - open - 1));
    int most = 0;
    for (const std::string &one : arguments) {
        most = std::max(most, SpecificityOf(one));
    }
    // With no arguments, as in :is(), nothing is added and the selector drops out of the result.
    for (const std::string &one : arguments) {
        // A descendant inside the argument joins the selector's chain. Each
        // alternative weighs as :is() does, its weightiest argument's, or
        // nothing for :where().
        const std::string joined = selector.substr(0, at) + one + selector.substr(close + 1);
        const int own = SpecificityOf(one);
        // The parser will count the argument's own weight, so that is taken off and the weightiest
        // put in. For ":is(.a, #b) c", .a gets -1000 + 1000000 = 999000; ".a c" then parses to
        // 1001 + 999000 = 1000001, the same as "#b c". With :where() it gets -1000, leaving 1 for
        // c. The recursion carries adjust on, so several :is() add up.
        ExpandIs(joined, adjust - own + (where ? 0 : most), out);
    }
}

// A compound's simple selectors, as written.
std::vector<std::string> Compound(std::string_view text)
{
    // Expects one compound, without combinators: a.b:not(.c)[d] gives a, .b, :not(.c) and [d].
    std::vector<std::string> items;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i + 1;
        const char c = text[i];
        if (c == '[') {
            // An attribute that never closes takes the rest of the text: npos is cut down to the
            // last index.
            end = std::min(text.find(']', i), text.size() - 1) + 1;
        } else if (c == ':') {
            end = text[end] == ':' && end < text.size() ? end + 1 : end;
            end = CssNameEnd(text, end);
            // Arguments stay within the item, nested brackets included, so later tests can look
            // for a prefix such as :not( and read the rest themselves.
            if (end < text.size() && text[end] == '(') {
                int depth = 0;
                for (; end < text.size(); ++end) {
                    depth += text[end] == '(' ? 1 : text[end] == ')' ? -1 : 0;
                    if (depth == 0) {
                        ++end;
                        break;
                    }
                }
            }
        } else if (c == '.' || c == '#') {
            end = CssNameEnd(text, i + 1);
        } else if (c != '*') {
            end = CssNameEnd(text, i);
        }
        // At least one character is taken each time round, or a character that begins no name
        // would keep the loop from ending.
        end = std::max(end, i + 1);
        std::string item(text.substr(i, std::min(end, text.size()) - i));
        // IsRootItem() and IsPlace() compare with lower-case text, so HTML and :Root must be
        // lowered here, while a class such as .Dark keeps its case.
        if (item.front() != '.' && item.front() != '#' && item.front() != '[') {
            item = AsciiLower(item); // element types and pseudo-classes
        }
        items.push_back(item);
        i = end;
    }
    return items;
}

// The greatest weight among the list's alternatives: "a, .b c" gives 1001. Alternatives that do
// not parse are passed over, and a list with none left gives 0.
int ListSpecificity(std::string_view list)
{
    int most = 0;
    for (const std::string &one : SplitList(list)) {
        std::vector<std::pair<std::string, int>> alone;
        ExpandIs(one, 0, alone);
        for (const auto &[text, adjust] : alone) {
            if (const std::optional<Selector> selector = ParseSelector(text, adjust)) {
                most = std::max(most, selector->specificity);
            }
        }
    }
    return most;
}

// Gives nothing for a text that is too long, has too many combinators or has no subject. For ".a >
// b.c" the items are b and .c, ancestors is .a, the combinator is > and the specificity 1000 + 1 +
// 1000 = 2001.
std::optional<Selector> ParseSelector(const std::string &text, int adjust)
{
    if (text.size() > maxSelector) {
        return std::nullopt;
    }
    // The subject: after the last combinator at the top level.
    int depth = 0;
    std::size_t cut = std::string::npos;
    std::size_t combinators = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        depth += c == '(' || c == '[' ? 1 : c == ')' || c == ']' ? -1 : 0;
        if (depth == 0 && (c == ' ' || c == '>' || c == '+' || c == '~')) {
            // A combinator counts only if it does not directly follow the last one; cut starts at
            // npos, and npos + 1 wraps to 0, so the first one past index 0 counts.
            combinators += cut + 1 != i; // " > " is one
            cut = i;
        }
    }
    if (combinators > maxAncestors) {
        return std::nullopt;
    }
    Selector selector;
    std::string subject = cut == std::string::npos ? text : text.substr(cut + 1);
    if (cut != std::string::npos) {
        std::string before = Collapsed(text.substr(0, cut + 1));
        // Trailing combinators go, so that ancestors is a selector that can be parsed in its turn.
        while (!before.empty() && (before.back() == '>' || before.back() == '+' ||
                                   before.back() == '~' || before.back() == ' ')) {
            before.pop_back();
        }
        selector.ancestors = before;
        // Reads the run of combinators between the ancestors and the subject. This needs text with
        // its white space already collapsed, so that before is a prefix of it. A plain space
        // leaves the combinator at its default.
        for (std::size_t i = before.size(); i <= cut && i < text.size(); ++i) {
            if (text[i] == '>' || text[i] == '+' || text[i] == '~') {
                selector.combinator = text[i];
            }
        }
        std::string_view rest = before;
        while (!rest.empty()) {
            const std::size_t at = rest.find_first_of(" >+~");
            for (const std::string &item : Compound(rest.substr(0, at))) {
                selector.specificity += SimpleSpecificity(item);
            }
            rest = at == std::string_view::npos ? "" : rest.substr(at + 1);
        }
    }
    selector.items = Compound(Trimmed(subject));
    if (selector.items.empty()) {
        return std::nullopt;
    }
    for (const std::string &item : selector.items) {
        selector.specificity += SimpleSpecificity(item);
    }
    // adjust can be negative: :where(.a) arrives as .a with -1000 and ends at 0.
    selector.specificity = std::max(0, selector.specificity + adjust);
    return selector;
}

bool IsRootItem(std::string_view item)
{
    return item == ":root" || item == "html" || item == "body" || item == ":host" ||
           item.rfind(":host(", 0) == 0;
}

// The first item must itself be a root, so :not(.a) alone is none; html:root is one, and
// :root.dark is not, because of .dark.
bool IsRootSelector(const Selector &selector)
{
    // :root:not([data-theme=dark]) is the root too, in the modes it names not.
    return selector.ancestors.empty() && !selector.items.empty() &&
           IsRootItem(selector.items.front()) &&
           std::all_of(selector.items.begin(), selector.items.end(), [](const std::string &i) {
               return IsRootItem(i) || i.rfind(":not(", 0) == 0;
           });
}

namespace {

// Declared ahead because it and ThemeArgument() call each other; depth counts how far :not() and
// :host() are nested.
bool IsThemeItem(std::string_view item, int depth);

// What :not() or :host() holds: a theme's compounds, such as .light or
// [data-theme=dark], never a state (:not(:disabled)) or a type (:not(input)).
bool ThemeArgument(std::string_view item, std::size_t open, int depth)
{
    // open is the index of the opening bracket. The size test makes room for both brackets, so the
    // length below cannot wrap: :not(.a) has 8 characters and open 4, which leaves 2 for .a.
    if (depth > 8 || item.size() < open + 2 || item.back() != ')') {
        return false;
    }
    const std::vector<std::string> list = SplitList(item.substr(open + 1, item.size() - open - 2));
    // An empty list is refused by hand, since all_of() holds for one. Every alternative has to
    // pass, so :not(.light, input) does not.
    return !list.empty() && std::all_of(list.begin(), list.end(), [depth](const std::string &one) {
        const std::vector<std::string> items = Compound(one);
        return one.find_first_of(" >+~") == std::string::npos && !items.empty() &&
               std::all_of(items.begin(), items.end(),
                           [depth](const std::string &i) { return IsThemeItem(i, depth + 1); });
    });
}

bool IsThemeItem(std::string_view item, int depth)
{
    if (item.empty()) {
        return false;
    }
    // Any class or attribute will do, whatever its name; a lone . or [ will not.
    if (item.front() == '.' || item.front() == '[') {
        return item.size() > 1;
    }
    if (item.rfind(":not(", 0) == 0) {
        return ThemeArgument(item, 4, depth);
    }
    if (item.rfind(":host(", 0) == 0) {
        return ThemeArgument(item, 5, depth);
    }
    // Ids, states and types other than html and body end here as false.
    return IsRootItem(item);
}

} // namespace

// Unlike IsRootSelector(), this needs no root: .dark and html.dark both pass, while ".dark p"
// fails for its ancestor and .dark:hover for its state.
bool IsThemeSelector(const Selector &selector)
{
    return selector.ancestors.empty() && !selector.items.empty() &&
           std::all_of(selector.items.begin(), selector.items.end(),
                       [](const std::string &i) { return IsThemeItem(i, 0); });
}

// Every alternative of every part must be a theme: ":is(.dark, .dim), html" passes and ".dark, p"
// does not. An empty list fails, as does an alternative that does not parse. The weights play no
// part, so adjust is passed as 0.
bool CanBeTheme(std::string_view list)
{
    const std::vector<std::string> selectors = SplitList(list);
    return !selectors.empty() &&
           std::all_of(selectors.begin(), selectors.end(), [](const std::string &one) {
               std::vector<std::pair<std::string, int>> alone;
               ExpandIs(one, 0, alone);
               return std::all_of(alone.begin(), alone.end(), [](const auto &each) {
                   const std::optional<Selector> selector = ParseSelector(each.first, 0);
                   return selector && IsThemeSelector(*selector);
               });
           });
}

} // namespace PairDiscovery
