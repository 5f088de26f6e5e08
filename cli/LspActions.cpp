// The code actions of tintora-cli lsp: none yet.

#include "lsp/Actions.h"

namespace Lsp {

nlohmann::json CodeActions(const Documents &documents, const nlohmann::json &params)
{
    (void)documents;
    (void)params;
    return nlohmann::json::array();
}

} // namespace Lsp
