#pragma once

// Text helpers the readers share. ASCII only and locale-free: colour names,
// keywords and file endings are ASCII, and the locale must not change them.

#include <string>
#include <string_view>

inline std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}
