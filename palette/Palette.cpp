#include "Palette.h"

#include "Readers.h"
#include "Text.h"
#include "TokenJson.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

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

std::optional<PaletteSkip> Palette::Skipped(const std::string &name) const
{
    for (const std::string &candidate : {name, "--" + name, "$" + name}) {
        for (std::size_t i = 0; i < skipped.size(); ++i) {
            if (skipped.NameAt(i) == candidate) {
                return skipped[i];
            }
        }
    }
    return std::nullopt;
}

std::uint32_t PaletteSkips::Held(std::vector<std::string> &held, std::string_view text)
{
    // The files and kinds are few, and come in runs: the last is looked at first.
    if (!held.empty() && held.back() == text) {
        return static_cast<std::uint32_t>(held.size() - 1);
    }
    const auto found = std::find(held.begin(), held.end(), text);
    if (found != held.end()) {
        return static_cast<std::uint32_t>(found - held.begin());
    }
    held.emplace_back(text);
    return static_cast<std::uint32_t>(held.size() - 1);
}

void PaletteSkips::Add(std::string_view name, std::string_view file, int line,
                       std::string_view reason, bool notAColour, std::string_view kind)
{
    // Past what a record can say, the palette is refused as too large.
    constexpr std::size_t most = (std::size_t(1) << 30) - 1;
    if (text_.size() + name.size() + reason.size() > std::numeric_limits<std::uint32_t>::max() ||
        name.size() > most || reason.size() > most) {
        throw std::length_error("its skipped entries' names and reasons pass 4 GiB");
    }
    const auto in = [this](std::string_view part) {
        const std::less<const char *> before;
        return part.empty() ||
               (!before(part.data(), source_->data()) &&
                !before(source_->data() + source_->size(), part.data() + part.size()));
    };
    Record record{};
    record.nameSize = static_cast<std::uint32_t>(name.size());
    record.reasonSize = static_cast<std::uint32_t>(reason.size());
    record.file = Held(files_, file);
    record.line = line;
    record.kind = kind.empty() ? 0 : Held(kinds_, kind);
    record.notAColour = notAColour;
    if (source_ && source_->size() <= std::numeric_limits<std::uint32_t>::max() && in(name) &&
        in(reason)) {
        const auto offset = [this](std::string_view part) {
            return part.empty() ? 0 : static_cast<std::uint32_t>(part.data() - source_->data());
        };
        record.at = offset(name);
        record.reasonAt = offset(reason);
        record.viewed = 1;
        viewed_ += name.size() + reason.size();
    } else {
        record.at = static_cast<std::uint32_t>(text_.size());
        record.reasonAt = static_cast<std::uint32_t>(text_.size() + name.size());
        text_.append(name).append(reason);
    }
    records_.push_back(record);
}

void PaletteSkips::Settle()
{
    if (!source_ || viewed_ * 2 >= source_->size()) {
        return;
    }
    // Too little of the file is viewed to hold it for: what is, is copied.
    text_.reserve(text_.size() + viewed_);
    for (Record &record : records_) {
        if (record.viewed) {
            const std::string_view source(*source_);
            const auto at = static_cast<std::uint32_t>(text_.size());
            text_.append(source.substr(record.at, record.nameSize))
                .append(source.substr(record.reasonAt, record.reasonSize));
            record.at = at;
            record.reasonAt = at + record.nameSize;
            record.viewed = 0;
        }
    }
    source_.reset();
    viewed_ = 0;
}

void PaletteSkips::push_back(const PaletteSkip &skip)
{
    Add(skip.name, skip.where, 0, skip.reason, false, skip.kind);
}

void PaletteSkips::Prepend(const std::vector<PaletteSkip> &skips)
{
    if (skips.empty()) {
        return;
    }
    PaletteSkips all;
    all.source_ = source_;
    all.reserve(skips.size() + size());
    for (const PaletteSkip &skip : skips) {
        all.push_back(skip);
    }
    for (const Record &record : records_) {
        const std::string_view text = TextOf(record);
        all.Add(text.substr(record.at, record.nameSize), files_[record.file], record.line,
                text.substr(record.reasonAt, record.reasonSize), record.notAColour,
                kinds_[record.kind]);
    }
    *this = std::move(all);
}

std::string_view PaletteSkips::NameAt(std::size_t i) const
{
    const Record &record = records_[i];
    return TextOf(record).substr(record.at, record.nameSize);
}

std::string PaletteSkips::WhereAt(std::size_t i) const
{
    const Record &record = records_[i];
    const std::string &file = files_[record.file];
    return record.line > 0 ? file + ":" + std::to_string(record.line) : file;
}

std::string PaletteSkips::ReasonAt(std::size_t i) const
{
    const Record &record = records_[i];
    const std::string_view reason = TextOf(record).substr(record.reasonAt, record.reasonSize);
    return record.notAColour ? "not a colour: " + std::string(reason) : std::string(reason);
}

PaletteSkip PaletteSkips::operator[](std::size_t i) const
{
    return {std::string(NameAt(i)), WhereAt(i), ReasonAt(i), std::string(KindAt(i))};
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

namespace {

void Read(std::string_view text, const std::string &file, GamutMapping mapping,
          const PaletteLoader &load, Palette &palette)
{
    text = WithoutByteOrderMark(text);
    if (PaletteReading::EndsWith(file, ".json5")) {
        // No reader of JSON5 is to be had here; read as JSON, its comments
        // would give a misleading error, and as a stylesheet, nonsense.
        palette.error = file + ": JSON5 is not read: convert it to JSON first";
        return;
    }
    std::vector<PaletteReading::Entry> entries;
    switch (FormatOf(text, file)) {
    case PaletteFormat::Stylesheet:
        PaletteReading::ReadStylesheetPalette(text, file, mapping, load, palette);
        return;
    case PaletteFormat::Tokens: {
        std::optional<PaletteReading::JsonDocument> tokens = PaletteReading::ParseTokenJson(
            text, file, palette, !PaletteReading::EndsWith(file, "$themes.json"));
        if (!tokens) {
            return;
        }
        // Tokens Studio's value and type read as Style Dictionary's would lose
        // its sets, themes and modifiers.
        if (PaletteReading::IsTokensStudio(*tokens, file, load)) {
            PaletteReading::ReadTokensStudio(*tokens, file, mapping, load, palette);
        } else {
            PaletteReading::ReadTokenDocumentPalette(*tokens, file, mapping, load, palette);
        }
        return;
    }
    case PaletteFormat::Gimp:
        PaletteReading::ReadGimp(text, file, entries, palette);
        if (!palette.error.empty()) {
            return;
        }
        break;
    case PaletteFormat::List:
        PaletteReading::ReadList(text, file, mapping, entries);
        break;
    }
    PaletteReading::Resolve(entries, palette);
}

} // namespace

Palette ReadPalette(std::string_view text, const std::string &file, GamutMapping mapping,
                    const PaletteLoader &load)
{
    Palette palette;
    Read(text, file, mapping, load, palette);
    return palette;
}

Palette ReadPalette(std::shared_ptr<const std::string> text, const std::string &file,
                    GamutMapping mapping, const PaletteLoader &load)
{
    Palette palette;
    palette.skipped.View(text);
    Read(*text, file, mapping, load, palette);
    palette.skipped.Settle();
    for (Palette &mode : palette.modes) {
        mode.skipped.Settle();
    }
    return palette;
}
