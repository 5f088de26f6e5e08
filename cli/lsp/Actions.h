#pragma once

// textDocument/codeAction: what the editor may do about a diagnostic, from
// the data each carries (Diagnostics.h) and the documents as they are now.
// Plain C++, no Qt.

#include "Documents.h"

#include <nlohmann/json.hpp>

namespace Lsp {

// The CodeAction list for params, as the protocol has them.
nlohmann::json CodeActions(const Documents &documents, const nlohmann::json &params);

} // namespace Lsp
