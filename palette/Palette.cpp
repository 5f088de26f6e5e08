#include "Palette.h"

#include "Readers.h"
#include "Text.h"
#include "TokenJson.h"

namespace {

// The entry called name, or --name or $name as a stylesheet writes it.
template <class Item> const Item *Named(const std::vector<Item> &entries, const std::string &name)
{
    for (const std::string &candidate : {name, "--" + name, "$" + name}) {
        for (const Item &entry : entries) {
            if (entry.name == candidate) {
                return &entry;
            }
        }
    }
    return nullptr;
}

} // namespace

const PaletteColour *Palette::Find(const std::string &name) const
{
    return Named(colours, name);
}

const PaletteSkip *Palette::Skipped(const std::string &name) const
{
    return Named(skipped, name);
}

PaletteFormat FormatOf(std::string_view text, const std::string &file)
{
    if (PaletteReading::EndsWith(file, ".json")) {
        return PaletteFormat::Tokens;
    }
    if (PaletteReading::EndsWith(file, ".gpl")) {
        return PaletteFormat::Gimp;
    }
    for (const char *end : {".css", ".scss", ".sass", ".less"}) {
        if (PaletteReading::EndsWith(file, end)) {
            return PaletteFormat::Stylesheet;
        }
    }
    const std::string_view start = Trimmed(text);
    if (!start.empty() && start.front() == '{') {
        return PaletteFormat::Tokens;
    }
    if (start.rfind("GIMP Palette", 0) == 0) {
        return PaletteFormat::Gimp;
    }
    for (const std::string_view line : PaletteReading::Lines(text)) {
        const std::string_view trimmed = Trimmed(line);
        if ((trimmed.rfind("--", 0) == 0 || trimmed.rfind('$', 0) == 0) &&
            trimmed.find(':') != std::string_view::npos) {
            return PaletteFormat::Stylesheet;
        }
    }
    return PaletteFormat::List;
}

Palette ReadPalette(std::string_view text, const std::string &file, GamutMapping mapping,
                    const PaletteLoader &load)
{
    Palette palette;
    text = WithoutByteOrderMark(text);
    if (PaletteReading::EndsWith(file, ".json5")) {
        // No reader of JSON5 is to be had here; read as JSON, its comments
        // would give a misleading error, and as a stylesheet, nonsense.
        palette.error = file + ": JSON5 is not read: convert it to JSON first";
        return palette;
    }
    std::vector<PaletteReading::Entry> entries;
    switch (FormatOf(text, file)) {
    case PaletteFormat::Stylesheet:
        PaletteReading::ReadStylesheetPalette(text, file, mapping, load, palette);
        return palette;
    case PaletteFormat::Tokens: {
        std::optional<PaletteReading::JsonDocument> tokens = PaletteReading::ParseTokenJson(
            text, file, palette, !PaletteReading::EndsWith(file, "$themes.json"));
        if (!tokens) {
            return palette;
        }
        // Tokens Studio's value and type read as Style Dictionary's would lose
        // its sets, themes and modifiers.
        if (PaletteReading::IsTokensStudio(*tokens, file, load)) {
            PaletteReading::ReadTokensStudio(*tokens, file, mapping, load, palette);
        } else {
            PaletteReading::ReadTokenDocumentPalette(*tokens, file, mapping, load, palette);
        }
        return palette;
    }
    case PaletteFormat::Gimp:
        PaletteReading::ReadGimp(text, file, entries, palette);
        if (!palette.error.empty()) {
            return palette;
        }
        break;
    case PaletteFormat::List:
        PaletteReading::ReadList(text, file, mapping, entries);
        break;
    }
    PaletteReading::Resolve(entries, palette);
    return palette;
}
