#include "Colours.h"

namespace Lsp {

nlohmann::json DocumentColours(const Document &document)
{
    (void)document;
    return nlohmann::json::array();
}

nlohmann::json ColourPresentations(const Document &document, const nlohmann::json &params)
{
    (void)document;
    (void)params;
    return nlohmann::json::array();
}

} // namespace Lsp
