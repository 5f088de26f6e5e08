#pragma once

// An analysis as the diagnostics the server publishes: each failing pair at
// the declaration that sets its fore colour, each failing rule on its line,
// each line that cannot be checked; with what a code action needs in each
// diagnostic's data. Plain C++, no Qt.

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
