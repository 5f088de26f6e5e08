#pragma once

// CSS text cut into the tokens of CSS Syntax Level 3, for every reader of CSS
// here: the colour reader, the stylesheet reader and Sass's. Each token keeps
// where it stands, so that a reader may go back to the text. Escapes are not
// read: a backslash is a delimiter, as no colour, custom property or Sass
// name these readers take is written with one. Plain C++, no Qt.

#include <cstddef>
#include <string_view>

struct CssToken {
    enum Kind {
        WhiteSpace,
        Comment, // /* … */, closed or not
        Ident,
        Function, // a name and its opening bracket
        AtKeyword,
        Hash,
        String,
        BadString, // a string a line break cut short
        Url,       // url(…) without quotes
        BadUrl,
        Number,
        Percentage,
        Dimension,
        Delim,
        Comma,
        Colon,
        Semicolon,
        OpenParen,
        CloseParen,
        OpenSquare,
        CloseSquare,
        OpenCurly,
        CloseCurly,
        Cdo, // <!--
        Cdc, // -->
        End
    };
    Kind kind = End;
    std::size_t start = 0; // its bytes in the text
    std::size_t end = 0;
    // The name of an ident, function, at-keyword or hash (no @, # or bracket);
    // what a string or url holds within its quotes or brackets; a dimension's
    // unit; a delimiter's character. A view of the text read.
    std::string_view text;
    double value = 0; // a number's, percentage's or dimension's
};

bool IsCssDigit(char c);
// A letter, _ or any byte of a character beyond ASCII.
bool IsCssNameStart(char c);
// That, a digit or -.
bool IsCssNameChar(char c);
// Whether an identifier begins at at: a name start or an escape, or - before
// one or before -.
bool StartsCssIdent(std::string_view text, std::size_t at);
// Whether a number begins at at: a digit, or a sign or . before one.
bool StartsCssNumber(std::string_view text, std::size_t at);
// Where the name characters from at end, escapes (\: or \31 ) among them.
std::size_t CssNameEnd(std::string_view text, std::size_t at);

// The value of a number as CSS writes it, whatever the locale. One too large
// to hold is the largest there is; one too small is zero.
double CssNumberValue(std::string_view text);

// Reads tokens one by one; a copy looks ahead without moving this one.
class CssTokenizer {
public:
    explicit CssTokenizer(std::string_view text, std::size_t at = 0) : text_(text), at_(at) {}

    CssToken Next();
    CssToken Peek() const
    {
        CssTokenizer ahead = *this;
        return ahead.Next();
    }
    std::size_t At() const { return at_; }
    void MoveTo(std::size_t at) { at_ = at; }
    std::string_view Text() const { return text_; }

private:
    CssToken Numeric();
    CssToken IdentLike();
    CssToken Quoted(char quote);
    CssToken Url();

    std::string_view text_;
    std::size_t at_ = 0;
};
