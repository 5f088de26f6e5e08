#include "Resources.h"

#include "MAINICON.xpm"
#include "TYPEIN.xpm"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

const char *const *const MAINICON = mainicon;
const char *const *const TYPEIN = typein;

namespace {

// The whole numbers of an XPM header, "width height colours characters".
bool ReadHeader(std::string_view text, int (&values)[4])
{
    std::size_t at = 0;
    for (int &value : values) {
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        if (at == text.size() || text[at] < '0' || text[at] > '9') {
            return false;
        }
        value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + (text[at] - '0');
            if (value > 4096) {
                return false;
            }
            ++at;
        }
    }
    return true;
}

// A colour line's visual colour ("c #RRGGBB" or "c None").
std::optional<QRgb> ReadColour(std::string_view line)
{
    const std::size_t key = line.find(" c ");
    if (key == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = line.substr(key + 3);
    while (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
    }
    if (value.substr(0, 4) == "None") {
        return qRgba(0, 0, 0, 0);
    }
    if (value.size() < 7 || value[0] != '#') {
        return std::nullopt;
    }
    QRgb rgb = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = value[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        rgb = rgb << 4 | static_cast<QRgb>(digit);
    }
    return 0xFF000000U | rgb;
}

} // namespace

QImage XpmImage(const char *const *xpm)
{
    int header[4] = {};
    if (!xpm || !xpm[0] || !ReadHeader(xpm[0], header)) {
        return {};
    }
    const auto [width, height, colours, perPixel] = header;
    if (width < 1 || height < 1 || colours < 1 || perPixel < 1 || perPixel > 2) {
        return {};
    }
    std::vector<std::pair<std::string_view, QRgb>> table;
    for (int i = 0; i < colours; ++i) {
        const char *line = xpm[1 + i];
        if (!line || std::strlen(line) < static_cast<std::size_t>(perPixel)) {
            return {};
        }
        const std::string_view text(line);
        const std::optional<QRgb> colour = ReadColour(text.substr(perPixel - 1));
        if (!colour) {
            return {};
        }
        table.emplace_back(text.substr(0, perPixel), *colour);
    }
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const char *line = xpm[1 + colours + y];
        if (!line || std::strlen(line) != static_cast<std::size_t>(width * perPixel)) {
            return {};
        }
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::string_view key(line + x * perPixel, perPixel);
            const auto found = std::find_if(table.begin(), table.end(), [key](const auto &entry) {
                return entry.first == key;
            });
            if (found == table.end()) {
                return {};
            }
            row[x] = found->second;
        }
    }
    return image;
}
