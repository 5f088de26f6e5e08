#pragma once

// An analysis as the diagnostics the server publishes: each failing pair at
// the declaration that sets its fore colour, each failing rule on its line,
// each line that cannot be checked; with what a code action needs in each
// diagnostic's data. Plain C++, no Qt.
//
// A failing pair's data (code "contrast"): selector, state, kind ("text",
// "border", "outline"), mode ("base" or the mode's name), level ("AA",
// "AA-large", "non-text" …), needed (4.5, 3 …), ratio, fore, back and page
// (hex as HexText writes them, alpha kept), and, where the sheet writes the
// fore colour, foreAt {uri, range} and foreText: the literal, or the value
// of the custom property it takes through var() alone.
// A failing rule's data (code "rule"): rule, rulesUri, paletteUri, mode,
// level, needed, ratio, foreName, backName, fore, back, and foreAt/foreText
// where the palette writes the fore colour (through its references).
// A document the readers refuse for its size gets one diagnostic, code
// "too-large".

#include "Analysis.h"

#include <nlohmann/json.hpp>

namespace Lsp {

// For document, whose analysis this is.
nlohmann::json DiagnosticsOf(const Document &document, const Analysis &analysis);

// "#777777 on #FFFFFF: 4.47:1, needs AA (4.5:1) in base".
std::string PairMessage(const DiscoveredResult &result);

nlohmann::json ToJson(const Position &position);
nlohmann::json ToJson(const Range &range);

} // namespace Lsp
