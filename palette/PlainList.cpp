#include "Readers.h"
#include "Text.h"

namespace PaletteReading {

// Plain lists: a colour on each line, a name after it optional; blank lines,
// and lines that begin with "//" or with "# ", are passed over.
void ReadList(std::string_view text, const std::string &file, GamutMapping mapping,
              std::vector<Entry> &entries)
{
    const std::vector<std::string_view> lines = Lines(text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = Trimmed(lines[n]);
        if (line.empty() || line.rfind("//", 0) == 0 || line == "#" || line.rfind("# ", 0) == 0) {
            continue;
        }
        // A function runs to its bracket; anything else to the first space.
        std::size_t end = line.find_first_of(" \t");
        const std::size_t open = line.find('(');
        if (open != std::string_view::npos && (end == std::string_view::npos || open < end)) {
            const std::size_t close = line.find(')', open);
            end = close == std::string_view::npos ? line.size() : close + 1;
        }
        end = std::min(end, line.size());
        Entry entry;
        entry.where = {file, static_cast<int>(n + 1)};
        const std::string_view written = line.substr(0, end);
        const std::string_view name = Trimmed(line.substr(end));
        entry.name = std::string(name.empty() ? written : name);
        TakeColour(entry, written, mapping);
        entries.push_back(entry);
    }
}

} // namespace PaletteReading
