#pragma once

// Text helpers the readers share. ASCII only and locale-free: colour names,
// keywords and file endings are ASCII, and the locale must not change them.

#include <charconv>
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

// The shortest text that reads back as the very number: 7, 4.5.
inline std::string ShortestNumber(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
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

// Trimmed, with each run of white space inside as one space: a selector or a
// query as it is named.
inline std::string Collapsed(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : Trimmed(text)) {
        if (!IsWhiteSpace(c)) {
            out += c;
        } else if (out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
}

// Text as an editor saved it, less the UTF-8 byte-order mark some put first.
inline std::string_view WithoutByteOrderMark(std::string_view text)
{
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    return text.substr(0, mark.size()) == mark ? text.substr(mark.size()) : text;
}

// Text from a file, made safe to print on a terminal or in a table: control
// characters (C0, DEL and C1, which a terminal may obey) as \xNN, and cut to
// at most limit bytes, never inside a character, with "…" where it was cut.
inline std::string Printable(std::string_view text, std::size_t limit = std::string::npos)
{
    std::string out;
    std::size_t at = 0;
    for (; at < text.size() && out.size() < limit; ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        const bool c1 = c == 0xC2 && at + 1 < text.size() &&
                        static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[at + 1]) <= 0x9F;
        if (c < 0x20 || c == 0x7F || c1) {
            const unsigned char shown = c1 ? static_cast<unsigned char>(text[++at]) : c;
            constexpr char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[shown >> 4];
            out += digits[shown & 0xF];
        } else {
            out += text[at];
        }
    }
    if (at < text.size()) {
        // Not inside a character: a last one cut short goes.
        std::size_t lead = out.size();
        while (lead > 0 && (static_cast<unsigned char>(out[lead - 1]) & 0xC0) == 0x80) {
            --lead;
        }
        if (lead > 0 && static_cast<unsigned char>(out[lead - 1]) >= 0xC0) {
            const auto first = static_cast<unsigned char>(out[lead - 1]);
            const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
            if (out.size() - (lead - 1) < length) {
                out.resize(lead - 1);
            }
        }
        out += "\u2026";
    }
    return out;
}

// Text as well-formed UTF-8, which JSON and XML readers take: each byte that
// begins no whole character (a stray continuation, a sequence cut short, an
// overlong form, a surrogate, a code point past U+10FFFF) as U+FFFD.
inline std::string ValidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF; // what the second byte may be
        if (c < 0x80) {
            length = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        }
        bool whole = length > 0 && at + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[at + k]);
            whole = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        }
        if (whole) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            out += "\uFFFD";
            ++at;
        }
    }
    return out;
}

// Where the bracket opened at open is closed, brackets inside it counted; npos
// where it never is.
inline std::size_t ClosingBracket(std::string_view text, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}
