// libFuzzer target for the typed-colour rule. Checks, for every text:
// - it is accepted exactly when, after one leading '#', six ASCII hex digits remain;
// - an accepted text gives components that print back as the same digits.

#include "Colour.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool IsAsciiHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char ToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view typed(reinterpret_cast<const char *>(data), size);

    std::string_view digits = typed;
    if (!digits.empty() && digits.front() == '#') {
        digits.remove_prefix(1);
    }
    bool expected = digits.size() == 6;
    for (std::size_t i = 0; expected && i < digits.size(); ++i) {
        expected = IsAsciiHexDigit(digits[i]);
    }

    const std::optional<Rgb> rgb = TypedColour(typed);
    Require(rgb.has_value() == expected);
    Require(IsValidHex(std::string(digits)) == expected);
    if (rgb) {
        const std::string readout = ReadoutText(rgb->Red, rgb->Green, rgb->Blue);
        Require(readout.size() == 7 && readout[0] == '#');
        for (std::size_t i = 0; i < 6; ++i) {
            Require(readout[i + 1] == ToUpper(digits[i]));
        }
    }
    return 0;
}
