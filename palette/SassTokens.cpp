/*
 * Recuts CSS tokens into the ones Sass expressions are read from, one per call of Next(). White
 * space is skipped, the CSS token's kind picks the case, and names go to Name() and signs to
 * Operator(). Both may put the tokenizer somewhere other than the CSS token's end, so the next
 * call reads on from where the Sass token stops. The kind last returned is kept, because Minus()
 * needs it to tell a subtraction from a hyphen that begins a name.
 */
#include "SassTokens.h"

SassToken SassTokens::Next()
{
    CssToken css = tokens_.Next();
    while (css.kind == CssToken::WhiteSpace) {
        css = tokens_.Next();
    }
    const std::string_view text = tokens_.Text();
    SassToken token;
    token.start = css.start;
    const char c = css.start < text.size() ? text[css.start] : '\0';
    switch (css.kind) {
    case CssToken::End:
        break;
    case CssToken::Number:
    case CssToken::Percentage:
    case CssToken::Dimension:
        // Only the sign is returned and the tokenizer is set right behind it, so -2px comes out as
        // Op - and then, on the next call, Number 2 with text px.
        if (c == '+' || c == '-') {
            token = Operator(css); // 1 -2 is 1 - 2, as Sass reads it
            break;
        }
        token.kind = SassToken::Number;
        token.value = css.value;
        token.text = css.kind == CssToken::Percentage ? "%" : std::string(css.text);
        break;
    case CssToken::Delim:
        if (c == '$') {
            tokens_.MoveTo(CssNameEnd(text, css.end));
            token.kind = SassToken::Variable;
            token.text = std::string(text.substr(css.start, tokens_.At() - css.start));
        } else if (c == '#') {
            token.kind = SassToken::Hash; // # alone: a hash of nothing
        } else {
            token = Operator(css);
        }
        break;
    case CssToken::Hash:
        token.kind = SassToken::Hash;
        token.text = std::string(css.text);
        break;
    case CssToken::String:
    case CssToken::BadString:
        token.kind = SassToken::String;
        token.text = std::string(css.text);
        break;
    case CssToken::Ident:
    case CssToken::Function:
    case CssToken::Url:
    case CssToken::BadUrl:
        // After $a, -b becomes Op - and Ident b; after another ident and a space, or at the start,
        // it stays the one name -b.
        token = c == '-' && Minus(css) ? Operator(css) : Name(css);
        break;
    default:
        token = Operator(css);
        break;
    }
    // Read from the tokenizer and not from css.end, since the cases above may have moved it.
    token.end = tokens_.At();
    previous_ = token.kind;
    return token;
}

// A name's leading minus that is an operator: before another minus,
// within a name, or after a number, a variable or a bracket ($a -$b).
bool SassTokens::Minus(const CssToken &css) const
{
    const std::string_view text = tokens_.Text();
    // The second test also takes the second hyphen of --x: once the first is an operator, the
    // character before -x is a hyphen, itself a name character.
    return (css.text.size() > 1 && css.text[1] == '-') ||
           (css.start > 0 && IsCssNameChar(text[css.start - 1])) ||
           previous_ == SassToken::Number || previous_ == SassToken::Variable ||
           previous_ == SassToken::Close;
}

// An ident or a function; a module's member, color.adjust, is one name,
// and x.$c its variable $c.
SassToken SassTokens::Name(const CssToken &css)
{
    const std::string_view text = tokens_.Text();
    // CSS takes url(...) as one token; going back to its three letters lets the bracket's contents
    // be read again as Sass. A function's end is moved before its bracket, which is tested for
    // below.
    std::size_t at = css.kind == CssToken::Function ? css.end - 1
                     : css.kind == CssToken::Ident  ? css.end
                                                    : css.start + 3; // url
    SassToken token;
    token.start = css.start;
    token.text = std::string(text.substr(css.start, at - css.start));
    while (at + 1 < text.size() && text[at] == '.' && IsCssNameStart(text[at + 1])) {
        const std::size_t end = CssNameEnd(text, at + 1);
        token.text += "." + std::string(text.substr(at + 1, end - at - 1));
        at = end;
    }
    token.kind = SassToken::Ident;
    if (css.kind == CssToken::Ident && at + 1 < text.size() && text[at] == '.' &&
        text[at + 1] == '$') {
        // A module's variable, x.$c: the files a stylesheet uses are read as one.
        const std::size_t end = CssNameEnd(text, at + 2);
        token.kind = SassToken::Variable;
        // The module's name is dropped from text, so x.$c gives $c, while start still points at x.
        token.text = std::string(text.substr(at + 1, end - at - 1));
        tokens_.MoveTo(end);
        return token;
    }
    // The bracket belongs to the Function token: no Open follows it, and text holds the name
    // without it.
    if (at < text.size() && text[at] == '(') {
        ++at;
        token.kind = SassToken::Function;
    }
    tokens_.MoveTo(at);
    return token;
}

// The token's first character alone, as an operator; >=, <=, == and != as one.
SassToken SassTokens::Operator(const CssToken &css)
{
    const std::string_view text = tokens_.Text();
    const char c = text[css.start];
    SassToken token;
    token.start = css.start;
    token.kind = SassToken::Op;
    token.text = std::string(1, c);
    std::size_t at = css.start + 1;
    if ((c == '>' || c == '<' || c == '=' || c == '!') && at < text.size() && text[at] == '=') {
        token.text += '=';
        ++at;
    }
    switch (c) {
    case ',':
        token.kind = SassToken::Comma;
        break;
    case ':':
        token.kind = SassToken::Colon;
        break;
    case '(':
        token.kind = SassToken::Open;
        break;
    case ')':
        token.kind = SassToken::Close;
        break;
    default:
        break;
    }
    tokens_.MoveTo(at);
    return token;
}
