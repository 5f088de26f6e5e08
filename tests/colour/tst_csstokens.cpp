// The CSS tokeniser the colour, stylesheet and Sass readers share: what
// CSS Syntax Level 3 makes of a text (the rows as @csstools/css-tokenizer
// cuts them, escapes aside), every byte in exactly one token.

#include "CssTokens.h"

#include <QTest>

#include <limits>

namespace {
const char *const kinds[] = {
    "whitespace", "comment", "ident",     "function", "at-keyword", "hash",      "string",
    "bad-string", "url",     "bad-url",   "number",   "percentage", "dimension", "delim",
    "comma",      "colon",   "semicolon", "(",        ")",          "[",         "]",
    "{",          "}",       "cdo",       "cdc",      "end"};

QString Shown(const CssToken &token)
{
    QString shown = QString::fromLatin1(kinds[token.kind]);
    switch (token.kind) {
    case CssToken::Number:
    case CssToken::Percentage:
        return shown + u' ' + QString::number(token.value);
    case CssToken::Dimension:
        return shown + u' ' + QString::number(token.value) + u' ' +
               QString::fromUtf8(token.text.data(), static_cast<qsizetype>(token.text.size()));
    case CssToken::WhiteSpace:
    case CssToken::Comment:
    case CssToken::Comma:
    case CssToken::Colon:
    case CssToken::Semicolon:
    case CssToken::OpenParen:
    case CssToken::CloseParen:
    case CssToken::OpenSquare:
    case CssToken::CloseSquare:
    case CssToken::OpenCurly:
    case CssToken::CloseCurly:
    case CssToken::Cdo:
    case CssToken::Cdc:
    case CssToken::End:
        return shown;
    default:
        return shown + u' ' +
               QString::fromUtf8(token.text.data(), static_cast<qsizetype>(token.text.size()));
    }
}
} // namespace

class tst_CssTokens : public QObject {
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
    void numbersBeyondReach();
};

void tst_CssTokens::tokens_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("a colour function")
        << "rgb(10 20% 3.5e1px/ .5)"
        << QStringList{"function rgb",    "number 10", "whitespace", "percentage 20", "whitespace",
                       "dimension 35 px", "delim /",   "whitespace", "number 0.5",    ")"};
    QTest::newRow("a declaration")
        << "--x: #fff;" << QStringList{"ident --x", "colon", "whitespace", "hash fff", "semicolon"};
    QTest::newRow("an at-rule") << "@media (a) {}"
                                << QStringList{
                                       "at-keyword media", "whitespace", "(", "ident a", ")",
                                       "whitespace",       "{",          "}"};
    QTest::newRow("strings, one never closed")
        << "\"a\\\"b\" 'c" << QStringList{"string a\\\"b", "whitespace", "string c"};
    QTest::newRow("a string a line break cuts short")
        << "'a\nb" << QStringList{"bad-string a", "whitespace", "ident b"};
    QTest::newRow("urls") << "url( x.png ) url('y') URL(a b)"
                          << QStringList{"url x.png", "whitespace", "function url", "string y",
                                         ")",         "whitespace", "bad-url a b"};
    QTest::newRow("comments, one never closed")
        << "/* a */b/* open" << QStringList{"comment", "ident b", "comment"};
    QTest::newRow("numbers and what is no number")
        << "+.5 -2 1e 1E3 1.x 10--y"
        << QStringList{"number 0.5",      "whitespace", "number -2",   "whitespace",
                       "dimension 1 e",   "whitespace", "number 1000", "whitespace",
                       "number 1",        "delim .",    "ident x",     "whitespace",
                       "dimension 10 --y"};
    QTest::newRow("signs before names and numbers")
        << "-a -.5 +a --" << QStringList{"ident -a", "whitespace", "number -0.5", "whitespace",
                                         "delim +",  "ident a",    "whitespace",  "ident --"};
    QTest::newRow("markup comments")
        << "<!-- --> a-->"
        << QStringList{"cdo", "whitespace", "cdc", "whitespace", "ident a--", "delim >"};
    QTest::newRow("hash and at without a name, a backslash before a line break")
        << "#1 # @1 \\\nx"
        << QStringList{"hash 1",   "whitespace", "delim #",  "whitespace", "delim @",
                       "number 1", "whitespace", "delim \\", "whitespace", "ident x"};
    // An escape is a name's: Tailwind's .hover\:bg-accent is one class.
    QTest::newRow("escapes in names") << ".hover\\:bg-accent\\/90 \\31 0a -\\[x"
                                      << QStringList{"delim .",    "ident hover\\:bg-accent\\/90",
                                                     "whitespace", "ident \\31 0a",
                                                     "whitespace", "ident -\\[x"};
    QTest::newRow("brackets and commas")
        << "[a]{b},c("
        << QStringList{"[", "ident a", "]", "{", "ident b", "}", "comma", "function c"};
    QTest::newRow("names beyond ASCII")
        << "--grün _x" << QStringList{"ident --grün", "whitespace", "ident _x"};
}

void tst_CssTokens::tokens()
{
    QFETCH(QString, css);
    QFETCH(QStringList, tokens);
    const QByteArray bytes = css.toUtf8();
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    CssTokenizer tokenizer(text);
    QStringList read;
    std::size_t covered = 0;
    for (CssToken token = tokenizer.Next(); token.kind != CssToken::End; token = tokenizer.Next()) {
        read << Shown(token);
        // The tokens lie end to end, every byte in one of them.
        QCOMPARE(token.start, covered);
        QVERIFY(token.end > token.start);
        covered = token.end;
    }
    QCOMPARE(read, tokens);
    QCOMPARE(covered, text.size());
    QCOMPARE(tokenizer.Next().kind, CssToken::End);
}

// Too large to hold is the largest there is, too small zero: both clamp as
// any other number does.
void tst_CssTokens::numbersBeyondReach()
{
    CssTokenizer tokenizer("1e999 -1e999 1e-999");
    QCOMPARE(tokenizer.Next().value, std::numeric_limits<double>::max());
    tokenizer.Next();
    QCOMPARE(tokenizer.Next().value, -std::numeric_limits<double>::max());
    tokenizer.Next();
    QCOMPARE(tokenizer.Next().value, 0.0);
}

QTEST_APPLESS_MAIN(tst_CssTokens)
#include "tst_csstokens.moc"
