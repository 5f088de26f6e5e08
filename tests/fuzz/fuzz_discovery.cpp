// libFuzzer target for pair discovery. The first byte picks CSS or SCSS, the
// rest is the stylesheet. Checks, for every sheet:
// - it never crashes or hangs;
// - every pair's colours are colours, its ratio within 1..21, its level one
//   a pair can need, and its place a line of the sheet, its bytes the
//   sheet's;
// - every mode a pair names is one of the sheet's modes.

#include "Discovery.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string file = data[0] % 2 ? "p.scss" : "p.css";
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    const Discovery discovery = DiscoverPairs(text, file);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    Require(!discovery.modes.empty() && discovery.modes.front().empty());
    for (const FoundPair &found : discovery.pairs) {
        for (const std::uint32_t colour : {found.fore, found.back}) {
            Require((colour & Discovery::fullColour) == 0 ||
                    (colour & ~Discovery::fullColour) < discovery.colours.size());
        }
        Require(found.selector < discovery.selectorEnds.size() &&
                found.mode < discovery.modes.size());
        const DiscoveredPair pair = discovery.Pair(found);
        Require(pair.fore.ok && pair.back.ok);
        Require(pair.fore.alpha >= 0 && pair.fore.alpha <= 1);
        Require(pair.back.alpha >= 0 && pair.back.alpha <= 1);
        Require(pair.ratio >= 1 && pair.ratio <= 21.0001);
        Require(pair.level == 3 || pair.level == 4.5);
        Require(pair.file == file && pair.line >= 1 && pair.line <= lines && pair.column >= 1);
        Require(pair.start <= pair.end && pair.end <= text.size());
        Require(pair.foreStart <= pair.foreEnd && pair.foreEnd <= text.size());
        Require(pair.backStart <= pair.backEnd && pair.backEnd <= text.size());
        Require(std::find(discovery.modes.begin(), discovery.modes.end(), pair.mode) !=
                discovery.modes.end());
    }
    for (const FoundUnknowable &found : discovery.unknown) {
        Require(found.why < discovery.reasons.size());
        const Unknowable unknown = discovery.Unknown(found);
        Require(!unknown.why.empty());
    }
    return 0;
}
