#pragma once

// JSON token documents as the token readers share them: the document parsed
// with its nesting bounded, its tokens walked in order, and the readers of
// the Design Tokens format (with Style Dictionary's and resolver documents)
// and of Tokens Studio's.

#include "Entries.h"
#include "JsonDocument.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace PaletteReading {

// The JSON object in text (or any JSON, where objectOnly says not), or
// nothing with palette.error saying why: nested too deep, malformed (at its
// line), or no object.
// The document's strings are views into text, which must outlive it.
std::optional<JsonDocument> ParseTokenJson(std::string_view text, const std::string &file,
                                           Palette &palette, bool objectOnly = true);

// Each token of a tree of groups, in the file's order: its name (the path
// joined with "."), its node, the type it has or takes from its groups, and
// whether it writes $value or Style Dictionary's value. A value that is an
// object is a token's only where objectValues says so (Tokens Studio's
// typography and shadows); else the walk goes on into it.
using TokenVisitor = std::function<void(const std::string &name, JsonValue node,
                                        const std::string &type, bool dtcg)>;
void ForEachToken(JsonValue node, bool objectValues, const TokenVisitor &visit);

// A token of another type than colour, counted as such ("dimension token").
void NotColourToken(Entry &entry, const std::string &type);

// Design tokens and resolver documents (Tokens.cpp); the document is spent,
// freed once its tokens are read.
void ReadTokenDocumentPalette(JsonDocument &tokens, const std::string &file, GamutMapping mapping,
                              const PaletteLoader &load, Palette &palette);

// Tokens Studio's exports (TokensStudio.cpp): whether the document is one, by
// its name, its $themes or $metadata, the $metadata.json that lists it as a
// set, or its colour modifiers.
bool IsTokensStudio(const JsonDocument &document, const std::string &file,
                    const PaletteLoader &load);
void ReadTokensStudio(const JsonDocument &document, const std::string &file, GamutMapping mapping,
                      const PaletteLoader &load, Palette &palette);

} // namespace PaletteReading
