#include "CssTokens.h"

#include "Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <system_error>

bool IsCssDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsCssNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool IsCssNameChar(char c)
{
    return IsCssNameStart(c) || IsCssDigit(c) || c == '-';
}

namespace {

bool Is(std::string_view text, std::size_t i, char c)
{
    return i < text.size() && text[i] == c;
}

bool DigitAt(std::string_view text, std::size_t i)
{
    return i < text.size() && IsCssDigit(text[i]);
}

bool NameStartAt(std::string_view text, std::size_t i)
{
    return i < text.size() && IsCssNameStart(text[i]);
}

// What a url may not hold unquoted.
bool NonPrintable(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 8 || byte == 0x0B || (byte >= 0x0E && byte <= 0x1F) || byte == 0x7F;
}

} // namespace

namespace {

// A backslash before anything but a line break: the character it escapes is
// a name's, whatever it is (".hover\:bg-accent").
bool EscapeAt(std::string_view text, std::size_t at)
{
    return Is(text, at, '\\') && at + 1 < text.size() && text[at + 1] != '\n' &&
           text[at + 1] != '\r' && text[at + 1] != '\f';
}

} // namespace

bool StartsCssIdent(std::string_view text, std::size_t at)
{
    if (Is(text, at, '-')) {
        return NameStartAt(text, at + 1) || Is(text, at + 1, '-') || EscapeAt(text, at + 1);
    }
    return NameStartAt(text, at) || EscapeAt(text, at);
}

bool StartsCssNumber(std::string_view text, std::size_t at)
{
    if (Is(text, at, '+') || Is(text, at, '-')) {
        ++at;
    }
    return DigitAt(text, at) || (Is(text, at, '.') && DigitAt(text, at + 1));
}

std::size_t CssNameEnd(std::string_view text, std::size_t at)
{
    while (at < text.size()) {
        if (IsCssNameChar(text[at])) {
            ++at;
        } else if (EscapeAt(text, at)) {
            // Up to six hex digits and the one space that ends them, or one character.
            std::size_t end = at + 1;
            while (end < text.size() && end < at + 7 &&
                   std::isxdigit(static_cast<unsigned char>(text[end]))) {
                ++end;
            }
            if (end == at + 1) {
                end = at + 2;
            } else if (end < text.size() && IsWhiteSpace(text[end])) {
                ++end;
            }
            at = end;
        } else {
            break;
        }
    }
    return at;
}

double CssNumberValue(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || negative)) {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        const std::size_t e = text.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        value = tiny ? 0 : std::numeric_limits<double>::max();
    }
    return negative ? -value : value;
}

CssToken CssTokenizer::Next()
{
    const std::size_t start = at_;
    const auto token = [&](CssToken::Kind kind, std::size_t length = 1) {
        at_ = start + length;
        return CssToken{kind, start, at_, text_.substr(start, length), 0};
    };
    if (at_ >= text_.size()) {
        return {CssToken::End, at_, at_, {}, 0};
    }
    const char c = text_[at_];
    if (IsWhiteSpace(c)) {
        while (at_ < text_.size() && IsWhiteSpace(text_[at_])) {
            ++at_;
        }
        return {CssToken::WhiteSpace, start, at_, text_.substr(start, at_ - start), 0};
    }
    if (c == '/' && Is(text_, at_ + 1, '*')) {
        const std::size_t close = text_.find("*/", at_ + 2);
        at_ = close == std::string_view::npos ? text_.size() : close + 2;
        return {CssToken::Comment, start, at_, text_.substr(start, at_ - start), 0};
    }
    if (StartsCssNumber(text_, at_)) {
        return Numeric();
    }
    if (c == '-' && text_.substr(at_, 3) == "-->") {
        return token(CssToken::Cdc, 3);
    }
    if (StartsCssIdent(text_, at_)) {
        return IdentLike();
    }
    switch (c) {
    case '"':
    case '\'':
        return Quoted(c);
    case '#':
        if (at_ + 1 < text_.size() && IsCssNameChar(text_[at_ + 1])) {
            at_ = CssNameEnd(text_, at_ + 1);
            return {CssToken::Hash, start, at_, text_.substr(start + 1, at_ - start - 1), 0};
        }
        break;
    case '@':
        if (StartsCssIdent(text_, at_ + 1)) {
            at_ = CssNameEnd(text_, at_ + 1);
            return {CssToken::AtKeyword, start, at_, text_.substr(start + 1, at_ - start - 1), 0};
        }
        break;
    case '<':
        if (text_.substr(at_, 4) == "<!--") {
            return token(CssToken::Cdo, 4);
        }
        break;
    case ',':
        return token(CssToken::Comma);
    case ':':
        return token(CssToken::Colon);
    case ';':
        return token(CssToken::Semicolon);
    case '(':
        return token(CssToken::OpenParen);
    case ')':
        return token(CssToken::CloseParen);
    case '[':
        return token(CssToken::OpenSquare);
    case ']':
        return token(CssToken::CloseSquare);
    case '{':
        return token(CssToken::OpenCurly);
    case '}':
        return token(CssToken::CloseCurly);
    default:
        break;
    }
    return token(CssToken::Delim);
}

// A number: sign, digits, a fraction only with a digit after the point, an
// exponent only with a digit after the e; then %, a unit, or nothing.
CssToken CssTokenizer::Numeric()
{
    const std::size_t start = at_;
    if (Is(text_, at_, '+') || Is(text_, at_, '-')) {
        ++at_;
    }
    while (DigitAt(text_, at_)) {
        ++at_;
    }
    if (Is(text_, at_, '.') && DigitAt(text_, at_ + 1)) {
        at_ += 2;
        while (DigitAt(text_, at_)) {
            ++at_;
        }
    }
    if (Is(text_, at_, 'e') || Is(text_, at_, 'E')) {
        const std::size_t sign = at_ + 1;
        const bool signed_ = Is(text_, sign, '+') || Is(text_, sign, '-');
        if (DigitAt(text_, signed_ ? sign + 1 : sign)) {
            at_ = signed_ ? sign + 2 : sign + 1;
            while (DigitAt(text_, at_)) {
                ++at_;
            }
        }
    }
    const double value = CssNumberValue(text_.substr(start, at_ - start));
    if (Is(text_, at_, '%')) {
        ++at_;
        return {CssToken::Percentage, start, at_, {}, value};
    }
    if (StartsCssIdent(text_, at_)) {
        const std::size_t unit = at_;
        at_ = CssNameEnd(text_, at_);
        return {CssToken::Dimension, start, at_, text_.substr(unit, at_ - unit), value};
    }
    return {CssToken::Number, start, at_, {}, value};
}

// An ident, a function, or url() without quotes.
CssToken CssTokenizer::IdentLike()
{
    const std::size_t start = at_;
    at_ = CssNameEnd(text_, at_);
    const std::string_view name = text_.substr(start, at_ - start);
    if (!Is(text_, at_, '(')) {
        return {CssToken::Ident, start, at_, name, 0};
    }
    ++at_;
    if (name.size() == 3 && (name[0] | 0x20) == 'u' && (name[1] | 0x20) == 'r' &&
        (name[2] | 0x20) == 'l') {
        std::size_t inside = at_;
        while (inside < text_.size() && IsWhiteSpace(text_[inside])) {
            ++inside;
        }
        if (!Is(text_, inside, '"') && !Is(text_, inside, '\'')) {
            at_ = start;
            return Url();
        }
    }
    return {CssToken::Function, start, at_, name, 0};
}

// A string to its closing quote; a line break ends it short, unread.
CssToken CssTokenizer::Quoted(char quote)
{
    const std::size_t start = at_++;
    while (at_ < text_.size()) {
        const char c = text_[at_];
        if (c == quote) {
            ++at_;
            return {CssToken::String, start, at_, text_.substr(start + 1, at_ - start - 2), 0};
        }
        if (c == '\n' || c == '\r' || c == '\f') {
            return {CssToken::BadString, start, at_, text_.substr(start + 1, at_ - start - 1), 0};
        }
        at_ += c == '\\' ? 2 : 1; // the escaped character with its backslash
    }
    at_ = text_.size();
    return {CssToken::String, start, at_, text_.substr(start + 1), 0};
}

// url(…) past "url(": what it holds, white space at its ends aside.
CssToken CssTokenizer::Url()
{
    const std::size_t start = at_;
    at_ += 4;
    while (at_ < text_.size() && IsWhiteSpace(text_[at_])) {
        ++at_;
    }
    const std::size_t from = at_;
    std::size_t to = at_;
    bool bad = false;
    while (at_ < text_.size() && text_[at_] != ')') {
        const char c = text_[at_];
        if (IsWhiteSpace(c)) {
            while (at_ < text_.size() && IsWhiteSpace(text_[at_])) {
                ++at_;
            }
            bad = bad || (at_ < text_.size() && text_[at_] != ')');
            continue;
        }
        bad = bad || c == '"' || c == '\'' || c == '(' || NonPrintable(c);
        at_ += c == '\\' ? 2 : 1;
        to = at_;
    }
    at_ = std::min(text_.size(), at_ + 1);
    to = std::min(to, text_.size());
    return {bad ? CssToken::BadUrl : CssToken::Url, start, at_, text_.substr(from, to - from), 0};
}
