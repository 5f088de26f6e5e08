#include "Contrast.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Each channel's linear value, worked out once: the refresh asks for six per run.
const std::array<double, 256> &LinearChannel()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (std::size_t c = 0; c < values.size(); ++c) {
            const double v = static_cast<double>(c) / 255.0;
            values[c] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table;
}

Verdict Grade(double ratio, double normal, double large)
{
    if (ratio >= normal) {
        return Verdict::NormalAndLargeText;
    }
    return ratio >= large ? Verdict::LargeTextOnly : Verdict::Fails;
}

const char *VerdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::NormalAndLargeText:
        return "normal and large text";
    case Verdict::LargeTextOnly:
        return "large text only";
    case Verdict::Fails:
        break;
    }
    return "fails";
}

} // namespace

double RelativeLuminance(const Rgb &colour)
{
    const std::array<double, 256> &linear = LinearChannel();
    return 0.2126 * linear[colour.Red] + 0.7152 * linear[colour.Green] +
           0.0722 * linear[colour.Blue];
}

double ContrastRatio(const Rgb &a, const Rgb &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    const double lighter = la > lb ? la : lb;
    const double darker = la > lb ? lb : la;
    return (lighter + 0.05) / (darker + 0.05);
}

Verdict AaVerdict(double ratio)
{
    return Grade(ratio, 4.5, 3.0);
}

Verdict AaaVerdict(double ratio)
{
    return Grade(ratio, 7.0, 4.5);
}

std::string RatioText(double ratio)
{
    // The tiny nudge keeps a ratio computed as 20.999999... from showing as 20.99.
    const long hundredths = static_cast<long>(std::floor(ratio * 100.0 + 1e-9));
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%02ld:1", hundredths / 100, hundredths % 100);
    return text;
}

std::string ContrastSummary(const Rgb &fore, const Rgb &back)
{
    const double ratio = ContrastRatio(fore, back);
    // The sample is drawn at 20 points: large text.
    const char *sample = "fails both AA and AAA";
    if (AaaVerdict(ratio) != Verdict::Fails) {
        sample = "meets AAA";
    } else if (AaVerdict(ratio) != Verdict::Fails) {
        sample = "meets AA";
    }
    std::string summary = "Contrast " + RatioText(ratio);
    summary += " \u00B7 AA: ";
    summary += VerdictText(AaVerdict(ratio));
    summary += " \u00B7 AAA: ";
    summary += VerdictText(AaaVerdict(ratio));
    summary += " \u00B7 The sample (large text) ";
    summary += sample;
    return summary;
}
