#pragma once

// CSS's tokens as SassScript takes them (colour/CssTokens.h cuts the text):
// a sign is an operator, $name a variable, color.adjust one name, >= one
// operator. Sass's expressions read from here. Plain C++, no Qt.

#include "CssTokens.h"

#include <cstddef>
#include <string>
#include <string_view>

struct SassToken {
    enum Kind {
        Number,
        Variable,
        Ident,
        Function,
        Hash,
        String,
        Comma,
        Colon,
        Open,
        Close,
        Op,
        End
    };
    Kind kind = End;
    double value = 0;
    std::string text; // a unit, a name, an operator
    std::size_t start = 0;
    std::size_t end = 0;
};

// A copy looks ahead without moving this one.
class SassTokens {
public:
    explicit SassTokens(std::string_view text) : tokens_(text) {}

    SassToken Next();
    SassToken Peek() const
    {
        SassTokens ahead = *this;
        return ahead.Next();
    }

    std::string_view Text() const { return tokens_.Text(); }
    void MoveTo(std::size_t at) { tokens_.MoveTo(at); }

private:
    bool Minus(const CssToken &css) const;
    SassToken Name(const CssToken &css);
    SassToken Operator(const CssToken &css);

    CssTokenizer tokens_;
    SassToken::Kind previous_ = SassToken::End;
};
