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

// White space as CSS counts it, for every reader alike.
inline bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Without the white space at either end.
inline std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}
