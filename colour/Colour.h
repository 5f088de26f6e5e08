#pragma once

// The colour model: the fore/back colour pair and every conversion between its
// components, its readout text ("#RRGGBB") and its packed colour. Plain C++, no Qt.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using Component = std::uint8_t;

// A packed RGB colour: red in bits 0-7, green in 8-15, blue in 16-23, top byte zero.
using TColor = std::uint32_t;

// The colour pair. Written only from the spin fields; black on white once the
// window has painted, all zero before.
extern Component ForeRed;
extern Component ForeGreen;
extern Component ForeBlue;
extern Component BackRed;
extern Component BackGreen;
extern Component BackBlue;

struct Rgb {
    Component Red = 0;
    Component Green = 0;
    Component Blue = 0;

    friend bool operator==(const Rgb &a, const Rgb &b)
    {
        return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
    }
    friend bool operator!=(const Rgb &a, const Rgb &b) { return !(a == b); }
};

// "#RRGGBB" in upper-case hexadecimal; always 7 characters.
std::string ReadoutText(Component red, Component green, Component blue);
inline std::string ReadoutText(const Rgb &colour)
{
    return ReadoutText(colour.Red, colour.Green, colour.Blue);
}

TColor PackedColour(Component red, Component green, Component blue);

// Only the low three bytes are read: the colour dialog never sets the top one.
Rgb ComponentsOf(TColor colour);

// True for exactly six ASCII hexadecimal digits, either case. Taken by value:
// the caller's text is never changed.
bool IsValidHex(std::string text);

// A typed colour without its one optional leading '#'; nothing else is trimmed.
std::string_view WithoutHash(std::string_view text);

// The components of six hex digits that passed IsValidHex, in red-green-blue order.
Rgb HexComponents(std::string_view digits);

// A colour typed by the user: WithoutHash, then IsValidHex, then HexComponents.
// Bytes are UTF-8 as typed, so any non-ASCII character is refused.
std::optional<Rgb> TypedColour(std::string_view text);

// A spin field's value as a component: out-of-range values stick at the nearest
// bound instead of wrapping, matching what the field shows once it corrects itself.
Component ClampComponent(long value);

struct PairView {
    std::string ForeText;
    TColor ForePacked = 0;
    std::string BackText;
    TColor BackPacked = 0;
};

// Both readout texts and packed colours of the current pair, fore side first.
PairView ViewOfPair();
