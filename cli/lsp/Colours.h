#pragma once

// textDocument/documentColor and textDocument/colorPresentation: the colours
// a document writes, each where it stands, and the forms one may be written
// in. A stylesheet's colours are those in its declarations' values (never a
// selector's #cafe, a size or a font's name), and a Sass variable's colour
// that Sass computes (darken($brand, 10%)); a token file's are its colour
// strings and its colour objects, each object whole; a rules file's are the
// CSS colours its rules name. Plain C++, no Qt.

#include "Documents.h"

#include "CssColour.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lsp {

struct FoundColour {
    std::size_t start = 0; // its bytes in the text
    std::size_t end = 0;
    CssColour colour;
};

// In the text's order; what a Sass sheet imports is read from documents,
// else the disk.
std::vector<FoundColour> ColoursIn(const Document &document, const Documents &documents);

nlohmann::json DocumentColours(const Document &document, const Documents &documents);
// A design token's colour object written again for another colour: its own
// colour space, with the fewest decimals that the token reader reads back as
// this colour, its hex kept in step, its other keys and their order kept;
// laid out over lines (indented by indent) where it was. None where the
// object is not one or its space is not known.
std::optional<std::string> ColourObjectText(const std::string &written, const Rgb &rgb,
                                            double alpha, std::string_view indent);

nlohmann::json ColourPresentations(const Document &document, const nlohmann::json &params);

} // namespace Lsp
