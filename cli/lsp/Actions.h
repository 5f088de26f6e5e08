#pragma once

// textDocument/codeAction: what the editor may do about a diagnostic, from
// the data each carries (Diagnostics.h) and the documents as they are now.
// Plain C++, no Qt.

#include "Analysis.h"
#include "Documents.h"

#include <nlohmann/json.hpp>

namespace Lsp {

// The CodeAction list for params, as the protocol has them; analysis is
// the document's as the server worked it out last, none before that.
nlohmann::json CodeActions(const Documents &documents, const Analysis *analysis,
                           const nlohmann::json &params);

} // namespace Lsp
