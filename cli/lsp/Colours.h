#pragma once

// textDocument/documentColor and textDocument/colorPresentation: the colours
// a document writes, each where it stands, and the forms one may be written
// in. Plain C++, no Qt.

#include "Documents.h"

#include <nlohmann/json.hpp>

namespace Lsp {

nlohmann::json DocumentColours(const Document &document);
nlohmann::json ColourPresentations(const Document &document, const nlohmann::json &params);

} // namespace Lsp
