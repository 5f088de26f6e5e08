#include "TextMeasure.h"

#include "Contrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

using Pixel = std::uint32_t; // 0xRRGGBB

int Channel(Pixel pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

Rgb RgbOf(Pixel pixel)
{
    return {static_cast<Component>(Channel(pixel, 16)), static_cast<Component>(Channel(pixel, 8)),
            static_cast<Component>(Channel(pixel, 0))};
}

// How many pixels of each colour lie in same-coloured patches that touch the
// region's edge (outer) and in patches that do not (inner). Glyph cores are
// inner; a background, solid or graded, reaches the edge.
class PatchCounts {
public:
    explicit PatchCounts(std::size_t expected)
    {
        std::size_t size = 16;
        while (size < expected * 2) {
            size *= 2;
        }
        keys_.assign(size, empty);
        inner_.assign(size, 0);
        outer_.assign(size, 0);
    }

    void Add(Pixel colour, bool outer, int count)
    {
        const std::size_t mask = keys_.size() - 1;
        std::size_t at = (colour * 0x9E3779B1U) & mask;
        while (keys_[at] != colour && keys_[at] != empty) {
            at = (at + 1) & mask;
        }
        keys_[at] = colour;
        (outer ? outer_ : inner_)[at] += count;
    }

    // Of the colours with at least 3 inner pixels and more inner than outer
    // ones, the one whose pixels stand out most from the background: a
    // patch of background that letters enclose stands out least.
    bool MostInner(Pixel ground, Pixel *colour) const
    {
        double best = 0;
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i] == empty || inner_[i] < 3 || inner_[i] <= outer_[i]) {
                continue;
            }
            double distance = 0;
            for (const int shift : {16, 8, 0}) {
                const int d = Channel(keys_[i], shift) - Channel(ground, shift);
                distance += d * d;
            }
            if (inner_[i] * distance > best) {
                best = inner_[i] * distance;
                *colour = keys_[i];
            }
        }
        return best > 0;
    }

    // The colour with the most outer pixels: the background, or the most of it.
    Pixel MostOuter() const
    {
        int best = -1;
        Pixel colour = 0;
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i] != empty && outer_[i] > best) {
                best = outer_[i];
                colour = keys_[i];
            }
        }
        return colour;
    }

private:
    static constexpr Pixel empty = 0xFFFFFFFFU; // no 24-bit colour
    std::vector<Pixel> keys_;
    std::vector<int> inner_;
    std::vector<int> outer_;
};

// Patches of one colour, found by union-find: a root holds minus its size.
int Root(std::vector<int> &parent, int at)
{
    while (parent[at] >= 0) {
        if (parent[parent[at]] >= 0) {
            parent[at] = parent[parent[at]];
        }
        at = parent[at];
    }
    return at;
}

void Join(std::vector<int> &parent, int a, int b)
{
    a = Root(parent, a);
    b = Root(parent, b);
    if (a != b) {
        if (a > b) {
            std::swap(a, b);
        }
        parent[a] += parent[b];
        parent[b] = a;
    }
}

// The glyphs' colour: of the patches that stay clear of the region's edge,
// the colour of the most pixels standing out from the background; and the
// background's colour, or that of most of it.
bool GlyphColour(const std::vector<Pixel> &pixels, int width, int height, Pixel *text,
                 Pixel *ground)
{
    const int count = width * height;
    std::vector<int> parent(count, -1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int i = y * width + x;
            if (x > 0 && pixels[i] == pixels[i - 1]) {
                Join(parent, i, i - 1);
            }
            if (y > 0 && pixels[i] == pixels[i - width]) {
                Join(parent, i, i - width);
            }
        }
    }
    std::vector<char> edge(count, 0);
    const auto mark = [&](int x, int y) { edge[Root(parent, y * width + x)] = 1; };
    for (int x = 0; x < width; ++x) {
        mark(x, 0);
        mark(x, height - 1);
    }
    for (int y = 0; y < height; ++y) {
        mark(0, y);
        mark(width - 1, y);
    }
    int patches = 0;
    for (int i = 0; i < count; ++i) {
        patches += parent[i] < 0;
    }
    PatchCounts counts(static_cast<std::size_t>(patches));
    for (int i = 0; i < count; ++i) {
        if (parent[i] < 0) {
            counts.Add(pixels[i], edge[i] != 0, -parent[i]);
        }
    }
    *ground = counts.MostOuter();
    return counts.MostInner(*ground, text);
}

// The mask grown by radius pixels every way (a square).
std::vector<char> Grown(const std::vector<char> &mask, int width, int height, int radius)
{
    std::vector<char> across(mask.size(), 0);
    for (int y = 0; y < height; ++y) {
        const char *row = &mask[static_cast<std::size_t>(y) * width];
        char *out = &across[static_cast<std::size_t>(y) * width];
        int last = -radius - 1; // the last set pixel seen
        for (int x = 0; x < width + radius; ++x) {
            if (x < width && row[x]) {
                last = x;
                for (int back = std::max(0, x - radius); back < x; ++back) {
                    out[back] = 1;
                }
            }
            if (x < width && x - last <= radius) {
                out[x] = 1;
            }
        }
    }
    std::vector<char> grown(mask.size(), 0);
    for (int x = 0; x < width; ++x) {
        int last = -radius - 1;
        for (int y = 0; y < height; ++y) {
            if (across[static_cast<std::size_t>(y) * width + x]) {
                last = y;
                for (int back = std::max(0, y - radius); back < y; ++back) {
                    grown[static_cast<std::size_t>(back) * width + x] = 1;
                }
            }
            if (y - last <= radius) {
                grown[static_cast<std::size_t>(y) * width + x] = 1;
            }
        }
    }
    return grown;
}

// How much of the text a pixel shows where it is the text laid partly over
// the background pixel beside it: every channel between the two, and the
// share of the way towards the text; 0 where it is no such mixture. Grey
// anti-aliasing mixes all channels alike, subpixel each its own.
double Mixture(Pixel pixel, Pixel text, Pixel back)
{
    int along = 0;
    int length = 0;
    for (const int shift : {16, 8, 0}) {
        const int p = Channel(pixel, shift);
        const int t = Channel(text, shift);
        const int b = Channel(back, shift);
        if (p < std::min(t, b) - 1 || p > std::max(t, b) + 1) {
            return 0;
        }
        along += (p - b) * (t - b);
        length += (t - b) * (t - b);
    }
    return length > 0 ? std::clamp(static_cast<double>(along) / length, 0.0, 1.0) : 0;
}

// A step of a smooth background is no mixture.
constexpr double faintest = 0.04;

// The pixels of the text: of its colour or mostly of it, and near those the
// edges that mix it with the background beside them.
struct Glyphs {
    std::vector<char> near;            // within reach of a pixel mostly of the text
    std::vector<char> ink;             // the text's, wholly or in part
    std::vector<std::uint8_t> mixture; // how much of the text, in 255ths
};

Glyphs GlyphsOf(const std::vector<Pixel> &pixels, int width, int height, Pixel text)
{
    constexpr int edgeReach = 3; // how far an edge may lie from a strong pixel
    // Only where neighbours differ by more than a smooth background's step
    // can a pixel mix the text with one of them: most of a region is spared.
    std::vector<char> steep(pixels.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            const auto differs = [&pixels, i](std::size_t j) {
                const Pixel a = pixels[i];
                const Pixel b = pixels[j];
                return std::abs(Channel(a, 16) - Channel(b, 16)) > 2 ||
                       std::abs(Channel(a, 8) - Channel(b, 8)) > 2 ||
                       std::abs(Channel(a, 0) - Channel(b, 0)) > 2;
            };
            if ((x + 1 < width && differs(i + 1)) ||
                (y + 1 < height && differs(i + static_cast<std::size_t>(width)))) {
                steep[i] = 1;
            }
        }
    }
    steep = Grown(steep, width, height, 1);
    std::vector<std::uint8_t> mixture(pixels.size(), 0);
    std::vector<char> strong(pixels.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (pixels[i] == text) {
                mixture[i] = 255;
                strong[i] = 1;
                continue;
            }
            if (!steep[i]) {
                continue;
            }
            double most = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if ((dx || dy) && nx >= 0 && ny >= 0 && nx < width && ny < height) {
                        most = std::max(most,
                                        Mixture(pixels[i], text,
                                                pixels[static_cast<std::size_t>(ny) * width + nx]));
                    }
                }
            }
            mixture[i] = static_cast<std::uint8_t>(std::lround(most * 255));
            strong[i] = static_cast<char>(most >= 0.5);
        }
    }
    Glyphs glyphs;
    glyphs.mixture = std::move(mixture);
    glyphs.near = Grown(strong, width, height, edgeReach);
    glyphs.ink.assign(pixels.size(), 0);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        glyphs.ink[i] = static_cast<char>(glyphs.near[i] && glyphs.mixture[i] >= faintest * 255);
    }
    return glyphs;
}

// Thin text may show no pixel wholly covered: its most common colour is then
// an edge's. The colour farthest from the background on the text's side,
// seen twice or more among the glyphs, speaks for it; false where that is
// the colour found already.
bool Strongest(const std::vector<Pixel> &pixels, const std::vector<char> &near, Pixel ground,
               Pixel *text)
{
    const auto light = [](Pixel p) { return RelativeLuminance(RgbOf(p)); };
    const double groundLight = light(ground);
    const bool darker = light(*text) < groundLight;
    std::map<Pixel, int> seen;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (near[i]) {
            ++seen[pixels[i]];
        }
    }
    Pixel strongest = *text;
    double most = std::abs(light(*text) - groundLight);
    for (const auto &[colour, count] : seen) {
        const double l = light(colour);
        if (count >= 2 && (l < groundLight) == darker && std::abs(l - groundLight) > most) {
            most = std::abs(l - groundLight);
            strongest = colour;
        }
    }
    const bool stepped = strongest != *text;
    *text = strongest;
    return stepped;
}

} // namespace

MeasuredText MeasureText(const QImage &region)
{
    MeasuredText measured;
    const QImage image = region.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    if (width < 3 || height < 3) {
        return measured;
    }
    std::vector<Pixel> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<std::size_t>(y) * width + x] = row[x] & 0xFFFFFFU;
        }
    }
    Pixel text = 0;
    Pixel ground = 0;
    if (!GlyphColour(pixels, width, height, &text, &ground)) {
        return measured;
    }
    Glyphs glyphs = GlyphsOf(pixels, width, height, text);
    if (Strongest(pixels, glyphs.near, ground, &text)) {
        glyphs = GlyphsOf(pixels, width, height, text);
    }
    // The background: pixels two away from the glyphs, past a one-pixel
    // margin where the faintest edges lie.
    const std::vector<char> margin = Grown(glyphs.ink, width, height, 1);
    const std::vector<char> reach = Grown(glyphs.ink, width, height, 2);
    std::array<double, 256> linear{};
    for (int c = 0; c < 256; ++c) {
        linear[c] = LinearChannel(static_cast<Component>(c));
    }
    const auto luminance = [&linear](Pixel p) {
        return 0.2126 * linear[Channel(p, 16)] + 0.7152 * linear[Channel(p, 8)] +
               0.0722 * linear[Channel(p, 0)];
    };
    const double textLight = luminance(text) + 0.05;
    Pixel usual = 0; // the most common background colour (a majority vote)
    int votes = 0;
    int backCount = 0;
    int farthest = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (!reach[i] || margin[i]) {
                continue;
            }
            const Pixel p = pixels[i];
            ++backCount;
            if (votes == 0) {
                usual = p;
            }
            votes += p == usual ? 1 : -1;
            for (const int shift : {16, 8, 0}) {
                farthest = std::max(farthest, std::abs(Channel(p, shift) - Channel(text, shift)));
            }
            const double light = luminance(p) + 0.05;
            const double ratio = std::max(light, textLight) / std::min(light, textLight);
            if (!measured.found || ratio < measured.lowest) {
                measured.lowest = ratio;
                measured.back = RgbOf(p);
                measured.worstAt = QPoint(x, y);
            }
            measured.highest = measured.found ? std::max(measured.highest, ratio) : ratio;
            measured.found = true;
        }
    }
    // Nothing stands out from its surroundings: a patch of a smooth picture.
    constexpr int leastDifference = 16;
    if (!measured.found || farthest < leastDifference) {
        return MeasuredText();
    }
    measured.text = RgbOf(text);
    // A background of one colour but for stray pixels (the faintest subpixel
    // fringes) is that colour.
    int usualCount = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            usualCount += reach[i] && !margin[i] && pixels[i] == usual;
        }
    }
    if (usualCount * 10 >= backCount * 9) {
        measured.back = RgbOf(usual);
        measured.lowest = measured.highest = ContrastRatio(measured.text, measured.back);
        measured.varying = false;
        for (int i = 0; i < width * height; ++i) {
            if (reach[i] && !margin[i] && pixels[i] == usual) {
                measured.worstAt = QPoint(i % width, i / width);
                break;
            }
        }
        return measured;
    }
    measured.varying = true;
    return measured;
}

QString MeasuredMessage(const MeasuredText &measured)
{
    const std::string pair =
        "Text " + ReadoutText(measured.text) + " on " + ReadoutText(measured.back);
    if (!measured.varying) {
        return QString::fromStdString(pair + " (" + RatioText(measured.lowest) + ")");
    }
    return QString::fromStdString(pair + ", the worst of a varying background (" +
                                  RatioText(measured.lowest) + " to " +
                                  RatioText(measured.highest) + ")");
}
