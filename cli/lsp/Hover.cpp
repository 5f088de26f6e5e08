#include "Hover.h"

namespace Lsp {

nlohmann::json HoverAt(const Document &document, const Analysis &analysis,
                       const nlohmann::json &position)
{
    (void)document;
    (void)analysis;
    (void)position;
    return nullptr;
}

} // namespace Lsp
