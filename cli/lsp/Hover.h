#pragma once

// textDocument/hover: a colour's hex, and on a declaration that sets a
// pair's colour, the pair's ratio and verdicts in each mode and the page it
// was judged on. Plain C++, no Qt.

#include "Analysis.h"
#include "Documents.h"

#include <nlohmann/json.hpp>

namespace Lsp {

// A Hover, or null where there is nothing to say.
nlohmann::json HoverAt(const Document &document, const Documents &documents,
                       const Analysis &analysis, const nlohmann::json &position);

} // namespace Lsp
