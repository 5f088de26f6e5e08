#pragma once

// A stylesheet's selectors as pair discovery reads them: lists split and
// nesting put in, :is() and :where() one selector at a time, each with its
// subject's simple selectors and its specificity. Plain C++, no Qt.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PairDiscovery {

inline constexpr const char *const states[] = {":hover", ":focus", ":focus-visible", ":active",
                                               ":disabled"};

bool IsState(std::string_view item);
// Where an element stands among its siblings (:first-child, :nth-child(2n)):
// the sheet cannot tell, so any element may.
bool IsPlace(std::string_view item);

// One complex selector: its subject's simple selectors, and the compounds
// before it as written.
struct Selector {
    std::string ancestors;          // ".card", ".nav > .item", "" for none
    char combinator = ' ';          // between them and the subject: ' ', '>', '+' or '~'
    std::vector<std::string> items; // "h1", ".btn", "[x=y]", ":hover", as written
    int specificity = 0;            // ids·10⁶ + classes·10³ + types
};

// Top-level parts of a selector list, split at commas.
std::vector<std::string> SplitList(std::string_view list);
// A nested selector within its parents': & put in, else a descendant.
std::vector<std::string> Nested(const std::vector<std::string> &parents, std::string_view list);
// :is(a, b) and :where(a, b) as one selector each: "x:is(a, b) y" is
// "xa y" and "xb y"; :where() adds nothing to the specificity.
void ExpandIs(const std::string &selector, int adjust,
              std::vector<std::pair<std::string, int>> &out);
// A compound's simple selectors, as written.
std::vector<std::string> Compound(std::string_view text);
std::optional<Selector> ParseSelector(const std::string &text, int adjust);

// The highest specificity among a selector list's selectors: the one a
// theme's element matches, as its list is read for a palette.
int ListSpecificity(std::string_view list);

bool IsRootItem(std::string_view item);
bool IsRootSelector(const Selector &selector);
// A theme's selector: the root (:root, html, body, :host) alone or with
// classes, attributes and :not() of those, or classes and attributes alone
// (.dark, html[data-theme=dark], :root:not(.light), :host([theme=dark])).
// An element type of its own, a combinator or a pseudo-class makes a
// component's (h1, .btn:focus-visible, .card .title).
bool IsThemeSelector(const Selector &selector);
// Whether every selector of a list, :is() and :where() taken apart, is a
// theme's: the one test of a theme for the palette and for discovery.
bool CanBeTheme(std::string_view list);

} // namespace PairDiscovery
