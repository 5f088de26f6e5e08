// libFuzzer target for reading a spin field's text. The input is taken as UTF-16
// (so unpaired surrogates and every other code unit come up). Checks:
// - StrToInt agrees with an independent reading of the same grammar (leading
//   spaces, a sign, "$", "x" or "0x" for hex, digits, nothing after, within int);
// - a real field holding the text reads the same number, or 0 for a non-number;
// - the component the refresh takes from it is that value clamped to 0-255.

#include "Colour.h"
#include "StrToInt.h"
#include "TSpinEdit.h"

#include <QApplication>
#include <QLineEdit>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

int DigitIn(char16_t c, int base)
{
    int value = 99;
    if (c >= u'0' && c <= u'9') {
        value = c - u'0';
    } else if (base == 16 && c >= u'a' && c <= u'f') {
        value = c - u'a' + 10;
    } else if (base == 16 && c >= u'A' && c <= u'F') {
        value = c - u'A' + 10;
    }
    return value < base ? value : -1;
}

std::optional<int> Reference(std::u16string_view text)
{
    std::size_t at = text.find_first_not_of(u' ');
    if (at == std::u16string_view::npos) {
        return std::nullopt;
    }
    long long sign = 1;
    if (text[at] == u'+' || text[at] == u'-') {
        sign = text[at] == u'-' ? -1 : 1;
        ++at;
    }
    int base = 10;
    const std::u16string_view rest = text.substr(at);
    if (!rest.empty() && (rest[0] == u'$' || rest[0] == u'x' || rest[0] == u'X')) {
        base = 16;
        at += 1;
    } else if (rest.size() >= 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X')) {
        base = 16;
        at += 2;
    }
    if (at >= text.size()) {
        return std::nullopt;
    }
    long long magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = DigitIn(text[at], base);
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        if (magnitude > static_cast<long long>(INT_MAX) + 1) {
            return std::nullopt;
        }
    }
    const long long value = sign * magnitude;
    if (value > INT_MAX || value < INT_MIN) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

TSpinEdit *Field()
{
    static TSpinEdit *field = [] {
        auto *spin = new TSpinEdit;
        spin->SetMinValue(0);
        spin->SetMaxValue(255);
        spin->SetMaxLength(3);
        return spin;
    }();
    return field;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
    // Code units as they are: fromUtf16 would drop a leading byte-order mark.
    const QString qtext(reinterpret_cast<const QChar *>(text.data()),
                        static_cast<qsizetype>(text.size()));

    const std::optional<int> number = StrToInt(qtext);
    Require(number == Reference(text));

    // The field keeps at most three characters, as a user could type or paste.
    TSpinEdit *field = Field();
    field->SetText(qtext);
    const QString kept = field->Text();
    Require(kept == qtext.left(3));
    const std::optional<int> shown = StrToInt(kept);
    Require(field->Value() == shown.value_or(0));
    const Component component = ClampComponent(field->Value());
    if (shown) {
        Require(component == (*shown < 0 ? 0 : (*shown > 255 ? 255 : *shown)));
    } else {
        Require(component == 0);
    }
    return 0;
}
