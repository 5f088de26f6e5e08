// palette_floor FILE: the floor for `tintora-cli palette FILE --format json`
// on a plain list of "#RRGGBB name" lines: the same ratios from a luminance
// table, written as the same bytes with printf and nothing else.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Reads colours with their names, works out each luminance once, and prints one JSON object
// holding the colours and the ratio of each ordered pair. Reading ends at the first entry that
// does not fit the pattern. A wrong argument count or a file that cannot be opened gives status 2
// with no output.
int main(int argc, char *argv[])
{
    if (argc != 2) {
        return 2;
    }
    std::FILE *in = std::fopen(argv[1], "r");
    if (!in) {
        return 2;
    }
    std::vector<std::string> names;
    std::vector<std::string> hexes;
    std::vector<double> luminance;
    unsigned rgb = 0;
    char name[256];
    // The width of 255 leaves room in name for the closing zero.
    while (std::fscanf(in, " #%6x %255s", &rgb, name) == 2) {
        const auto linear = [](unsigned c) {
            const double v = c / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        luminance.push_back(0.2126 * linear(rgb >> 16) + 0.7152 * linear((rgb >> 8) & 255) +
                            0.0722 * linear(rgb & 255));
        names.emplace_back(name);
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%06X", rgb);
        hexes.emplace_back(hex);
    }
    std::fclose(in);
    const std::size_t n = names.size();
    std::printf("{\"colours\": [");
    for (std::size_t i = 0; i < n; ++i) {
        std::printf("%s{\"name\":\"%s\",\"hex\":\"%s\"}", i ? "," : "", names[i].c_str(),
                    hexes[i].c_str());
    }
    std::printf("], \"pairs\": [");
    bool first = true;
    for (std::size_t f = 0; f < n; ++f) {
        for (std::size_t b = 0; b < n; ++b) {
            // A colour is not paired with itself, so three colours give six pairs.
            if (f == b) {
                continue;
            }
            // The lighter one goes on top of the fraction, so both orders of a pair give the same
            // ratio, at least 1.
            const double high = std::max(luminance[f], luminance[b]);
            const double low = std::min(luminance[f], luminance[b]);
            // to_chars writes no closing zero; the size passed below keeps one byte back for it.
            char ratio[32];
            *std::to_chars(ratio, ratio + sizeof ratio - 1, (high + 0.05) / (low + 0.05)).ptr = 0;
            std::printf("%s{\"fore\": \"%s\", \"back\": \"%s\", \"ratio\": %s}",
                        first ? "\n" : ",\n", names[f].c_str(), names[b].c_str(), ratio);
            first = false;
        }
    }
    std::printf("\n]}\n");
    return 0;
}
