/*
 * Turns a GIMP palette's text into entries in line order, keeping a line that does not read as a
 * colour as an entry with a reason, while a wrong first line sets palette.error and adds no
 * entries.
 */
#include "Readers.h"
#include "Text.h"

#include <charconv>

namespace PaletteReading {

// GIMP: "GIMP Palette", headers, then "R G B name" lines.
void ReadGimp(std::string_view text, const std::string &file, std::vector<Entry> &entries,
              Palette &palette)
{
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty() || Trimmed(lines[0]) != "GIMP Palette") {
        palette.error = file + ":1: not a GIMP palette: it does not begin with \"GIMP Palette\"";
        return;
    }
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string_view line = Trimmed(lines[n]);
        if (line.empty() || line.front() == '#' || line.rfind("Name:", 0) == 0 ||
            line.rfind("Columns:", 0) == 0) {
            continue;
        }
        Entry entry;
        entry.where = {file, static_cast<int>(n + 1)};
        int channel[3] = {};
        std::size_t at = 0;
        bool good = true;
        for (int &c : channel) {
            // from_chars skips no leading blanks itself, so without this the second channel would
            // fail.
            while (at < line.size() && IsWhiteSpace(line[at])) {
                ++at;
            }
            const auto [end, error] =
                std::from_chars(line.data() + at, line.data() + line.size(), c);
            // One failed channel fails the line: 256 is out of range, and "12x" runs on past its
            // number. The end is tested first, so *end is never read beyond the line.
            good = good && error == std::errc() && c >= 0 && c <= 255 &&
                   (end == line.data() + line.size() || IsWhiteSpace(*end));
            at = static_cast<std::size_t>(end - line.data());
        }
        const std::string rest(Trimmed(line.substr(std::min(at, line.size()))));
        if (!good) {
            entry.name = std::string(line);
            entry.SetReason("not a colour line: " + Printable(line, 80));
        } else {
            entry.SetColour(
                ColourOf({static_cast<Component>(channel[0]), static_cast<Component>(channel[1]),
                          static_cast<Component>(channel[2])}));
            // Needs SetColour first, as "255 0 0" with no name is named from the stored colour.
            entry.name = rest.empty() || rest == "Untitled"
                             ? ReadoutText(entry.Colour().colour.Red, entry.Colour().colour.Green,
                                           entry.Colour().colour.Blue)
                             : rest;
        }
        entries.push_back(entry);
    }
}

} // namespace PaletteReading
