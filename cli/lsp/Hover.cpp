#include "Hover.h"

#include "Colours.h"
#include "Diagnostics.h"

#include "Contrast.h"
#include "Text.h"

namespace Lsp {

using nlohmann::json;

namespace {

std::string VerdictText(Verdict verdict)
{
    return verdict == Verdict::NormalAndLargeText ? "normal and large text"
           : verdict == Verdict::LargeTextOnly    ? "large text only"
                                                  : "fails";
}

bool Within(std::size_t offset, std::size_t start, std::size_t end)
{
    return end > start && start <= offset && offset <= end;
}

} // namespace

json HoverAt(const Document &document, const Documents &documents, const Analysis &analysis,
             const json &position)
{
    const Position at{position.at("line").get<int>(), position.at("character").get<int>()};
    const std::size_t offset = document.Offset(at);
    std::string text;
    std::optional<Range> range;
    for (const FoundColour &found : ColoursIn(document, documents)) {
        if (found.start <= offset && offset < found.end) {
            text = "`" + HexText(found.colour) + "`" +
                   (found.colour.mapped ? " (outside sRGB, mapped into it)" : "");
            range = document.Span(found.start, found.end);
            break;
        }
    }
    // The pairs this declaration sets the fore or the back of, or writes the
    // fore colour of, each in every mode.
    std::string pairs;
    std::string last;
    for (const DiscoveredResult &result : analysis.judged) {
        const DiscoveredPair &pair = result.pair;
        const bool fore =
            Within(offset, pair.start, pair.end) || Within(offset, pair.foreStart, pair.foreEnd);
        const bool back = Within(offset, pair.backStart, pair.backEnd);
        if (!fore && !back) {
            continue;
        }
        const std::string heading =
            "`" + pair.selector + "`" +
            (pair.kind == DiscoveredPair::Text ? "" : " " + KindName(pair.kind));
        if (heading != last) {
            pairs += "\n\n" + heading + "\n";
            last = heading;
        }
        pairs += "- " + result.mode + ": " + HexText(pair.fore) + " on " + HexText(pair.back) +
                 ", " + RatioText(pair.ratio) + "; AA: " + VerdictText(AaVerdict(pair.ratio)) +
                 " · AAA: " + VerdictText(AaaVerdict(pair.ratio)) + " · needs " + result.level +
                 " (" + ShortestNumber(result.needed) +
                 ":1): " + (result.holds ? "meets" : "fails") + "; on the page " +
                 HexText(ColourOf(pair.page)) + "\n";
    }
    if (text.empty() && pairs.empty()) {
        return nullptr;
    }
    json hover = {{"contents", {{"kind", "markdown"}, {"value", text + pairs}}}};
    if (range) {
        hover["range"] = ToJson(*range);
    }
    return hover;
}

} // namespace Lsp
