#pragma once

// textDocument/codeAction: what the editor may do about a diagnostic, from
// the data each carries (Diagnostics.h) and the documents as they are now.
// Plain C++, no Qt.

#include "Analysis.h"
#include "Documents.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace Lsp {

// The CodeAction list for params, as the protocol has them; analyse works
// the document out as it is now, asked only where a diagnostic of the
// server's is in params.
nlohmann::json CodeActions(const Documents &documents, const std::function<Analysis()> &analyse,
                           const nlohmann::json &params);

} // namespace Lsp
