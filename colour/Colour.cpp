#include "Colour.h"

Component ForeRed = 0;
Component ForeGreen = 0;
Component ForeBlue = 0;
Component BackRed = 0;
Component BackGreen = 0;
Component BackBlue = 0;

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexPair(std::string &text, Component value)
{
    text += kHexDigits[value >> 4U];
    text += kHexDigits[value & 0xFU];
}

// -1 for anything but an ASCII hexadecimal digit; no locale is consulted.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

Component HexPair(std::string_view text, std::size_t at)
{
    return static_cast<Component>(HexDigitValue(text[at]) * 16 + HexDigitValue(text[at + 1]));
}

} // namespace

std::string ReadoutText(Component red, Component green, Component blue)
{
    // Seven characters fit the string's own buffer: nothing to reserve.
    std::string text;
    text += '#';
    AppendHexPair(text, red);
    AppendHexPair(text, green);
    AppendHexPair(text, blue);
    return text;
}

TColor PackedColour(Component red, Component green, Component blue)
{
    return static_cast<TColor>(red) | (static_cast<TColor>(green) << 8U) |
           (static_cast<TColor>(blue) << 16U);
}

Rgb ComponentsOf(TColor colour)
{
    return {static_cast<Component>(colour & 0xFFU), static_cast<Component>((colour >> 8U) & 0xFFU),
            static_cast<Component>((colour >> 16U) & 0xFFU)};
}

bool IsValidHex(std::string text)
{
    if (text.size() != 6) {
        return false;
    }
    for (char &c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (HexDigitValue(c) < 0) {
            return false;
        }
    }
    return true;
}

std::string_view WithoutHash(std::string_view text)
{
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    return text;
}

Rgb HexComponents(std::string_view digits)
{
    return {HexPair(digits, 0), HexPair(digits, 2), HexPair(digits, 4)};
}

std::optional<Rgb> TypedColour(std::string_view text)
{
    const std::string_view digits = WithoutHash(text);
    if (!IsValidHex(std::string(digits))) {
        return std::nullopt;
    }
    return HexComponents(digits);
}

Component ClampComponent(long value)
{
    if (value < 0) {
        return 0;
    }
    if (value > 255) {
        return 255;
    }
    return static_cast<Component>(value);
}

PairView ViewOfPair()
{
    return {ReadoutText(ForeRed, ForeGreen, ForeBlue), PackedColour(ForeRed, ForeGreen, ForeBlue),
            ReadoutText(BackRed, BackGreen, BackBlue), PackedColour(BackRed, BackGreen, BackBlue)};
}
