#include "TextMeasure.h"

#include "Contrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using Pixel = std::uint32_t; // 0xRRGGBB

// Text and background closer than this cannot be told apart with any
// certainty: anti-aliasing and texture are as far from either.
constexpr double leastRatio = 1.5;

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
        sharp_.assign(size, 0);
    }

    void Add(Pixel colour, bool outer, int count)
    {
        const std::size_t at = Slot(colour);
        keys_[at] = colour;
        (outer ? outer_ : inner_)[at] += count;
    }

    // A pixel of a colour added already lies beside a sharp step.
    void AddSharp(Pixel colour) { ++sharp_[Slot(colour)]; }

    // How many pixels of a colour the region holds.
    int Count(Pixel colour) const
    {
        const std::size_t at = Slot(colour);
        return keys_[at] == colour ? inner_[at] + outer_[at] : 0;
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

    // Of every colour of 3 pixels or more, inner or outer, the one whose
    // pixels stand out most from the background: the glyphs' cores, even
    // where the region's edge cuts them.
    bool MostOverall(Pixel ground, Pixel *colour) const
    {
        double best = 0;
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            const int count = inner_[i] + outer_[i];
            if (keys_[i] == empty || count < 3) {
                continue;
            }
            double distance = 0;
            for (const int shift : {16, 8, 0}) {
                const int d = Channel(keys_[i], shift) - Channel(ground, shift);
                distance += d * d;
            }
            if (count * distance > best) {
                best = count * distance;
                *colour = keys_[i];
            }
        }
        return best > 0;
    }

    // The colour with the most outer pixels: the background, or the most of it.
    // A colour whose pixels lie mostly beside a sharp step is no background
    // but the letters' cores, where a band as thin as a stroke cuts through
    // them over a gradient, whose every colour is a thin strip; a
    // background lies mostly clear of the glyphs' edges.
    Pixel MostOuter() const
    {
        int best = -1;
        Pixel colour = 0;
        for (const bool anySharp : {false, true}) {
            for (std::size_t i = 0; i < keys_.size(); ++i) {
                const bool sharp = sharp_[i] * 2 > inner_[i] + outer_[i];
                if (keys_[i] != empty && (anySharp || !sharp) && outer_[i] > best) {
                    best = outer_[i];
                    colour = keys_[i];
                }
            }
            if (best > 0) {
                break;
            }
        }
        return colour;
    }

private:
    static constexpr Pixel empty = 0xFFFFFFFFU; // no 24-bit colour

    std::size_t Slot(Pixel colour) const
    {
        const std::size_t mask = keys_.size() - 1;
        std::size_t at = (colour * 0x9E3779B1U) & mask;
        while (keys_[at] != colour && keys_[at] != empty) {
            at = (at + 1) & mask;
        }
        return at;
    }
    std::vector<Pixel> keys_;
    std::vector<int> inner_;
    std::vector<int> outer_;
    std::vector<int> sharp_;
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

// Whether two pixels differ by more than a sixteenth in a channel: a sharp
// step, as beside a glyph's core.
bool Sharp(Pixel a, Pixel b)
{
    for (const int shift : {16, 8, 0}) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > 16) {
            return true;
        }
    }
    return false;
}

// Whether the pixel at x, y, of that colour, has a neighbour a sharp step
// from it.
bool SharpAt(const std::vector<Pixel> &pixels, int width, int height, int x, int y, Pixel colour)
{
    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    return (x > 0 && Sharp(colour, pixels[i - 1])) ||
           (x + 1 < width && Sharp(colour, pixels[i + 1])) ||
           (y > 0 && Sharp(colour, pixels[i - width])) ||
           (y + 1 < height && Sharp(colour, pixels[i + width]));
}

// How many pixels of a colour have a neighbour that differs from them by more
// than a sixteenth in a channel: the glyphs' cores, beside their edges.
int SharpPixels(const std::vector<Pixel> &pixels, int width, int height, Pixel colour)
{
    int count = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            count += pixels[static_cast<std::size_t>(y) * width + x] == colour &&
                     SharpAt(pixels, width, height, x, y, colour);
        }
    }
    return count;
}

// The glyphs' colour: of the patches that stay clear of the region's edge,
// the colour of the most pixels standing out from the background; and the
// background's colour, or that of most of it. cores: the colour standing out
// most wherever its patches lie, edge or not.
bool GlyphColour(const std::vector<Pixel> &pixels, int width, int height, Pixel *text,
                 Pixel *ground, Pixel *cores)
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
    // The most of the edge, mostly beside sharp steps, may be the letters'
    // cores: only then is every colour's count of them needed, to choose again.
    if (SharpPixels(pixels, width, height, *ground) * 2 > counts.Count(*ground)) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Pixel colour = pixels[static_cast<std::size_t>(y) * width + x];
                if (SharpAt(pixels, width, height, x, y, colour)) {
                    counts.AddSharp(colour);
                }
            }
        }
        *ground = counts.MostOuter();
    }
    *cores = *ground;
    counts.MostOverall(*ground, cores);
    return counts.MostInner(*ground, text);
}

// Whether the region's edge cuts through letters: two or more pixels of the
// glyphs' core colour on it, that colour standing out from the background.
bool EdgeCuts(const std::vector<Pixel> &pixels, int width, int height, Pixel cores, Pixel ground)
{
    if (ContrastRatio(RgbOf(cores), RgbOf(ground)) < leastRatio) {
        return false;
    }
    int on = 0;
    const auto at = [&](int x, int y) {
        on += pixels[static_cast<std::size_t>(y) * width + x] == cores;
    };
    for (int x = 0; x < width; ++x) {
        at(x, 0);
        at(x, height - 1);
    }
    for (int y = 1; y + 1 < height; ++y) {
        at(0, y);
        at(width - 1, y);
    }
    return on >= 2;
}

// The mask (set pixels hold 1) grown by across pixels to each side and by
// down pixels up and down: each run of set pixels widened, then each row the
// union of the rows around it.
std::vector<char> Grown(const std::vector<char> &mask, int width, int height, int across, int down)
{
    std::vector<char> wide(mask.size(), 0);
    for (int y = 0; y < height; ++y) {
        const char *row = &mask[static_cast<std::size_t>(y) * width];
        char *out = &wide[static_cast<std::size_t>(y) * width];
        int x = 0;
        while (x < width) {
            const void *set = std::memchr(row + x, 1, static_cast<std::size_t>(width - x));
            if (!set) {
                break;
            }
            const int start = static_cast<int>(static_cast<const char *>(set) - row);
            x = start;
            while (x < width && row[x]) {
                ++x;
            }
            const int from = std::max(0, start - across);
            std::memset(out + from, 1,
                        static_cast<std::size_t>(std::min(width, x + across) - from));
        }
    }
    std::vector<char> grown(mask.size(), 0);
    for (int y = 0; y < height; ++y) {
        char *out = &grown[static_cast<std::size_t>(y) * width];
        for (int from = std::max(0, y - down); from <= std::min(height - 1, y + down); ++from) {
            const char *in = &wide[static_cast<std::size_t>(from) * width];
            for (int x = 0; x < width; ++x) {
                out[x] = static_cast<char>(out[x] | in[x]);
            }
        }
    }
    return grown;
}

std::vector<char> Grown(const std::vector<char> &mask, int width, int height, int radius)
{
    return Grown(mask, width, height, radius, radius);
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

// How far thin text's edges may lie from its strong pixels.
constexpr int edgeReach = 3;

// Where neighbours differ by more than a smooth background's step: only
// there can a pixel mix the text with one of them, and most of a region is
// spared. Steep pixels are those within one of such a step; edges, those
// beside one.
struct Steps {
    std::vector<char> steep;
    std::vector<char> edges;
};

Steps StepsOf(const std::vector<Pixel> &pixels, int width, int height)
{
    std::vector<char> onward(pixels.size(), 0); // a step to the right or below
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
                onward[i] = 1;
            }
        }
    }
    Steps steps;
    steps.edges = onward;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if ((x > 0 && onward[i - 1]) || (y > 0 && onward[i - width])) {
                steps.edges[i] = 1;
            }
        }
    }
    steps.steep = Grown(onward, width, height, 1);
    return steps;
}

// The pixels mostly of the text: its colour, or at least half of it laid
// over a neighbour.
std::vector<char> StrongPixels(const std::vector<Pixel> &pixels, int width, int height,
                               const std::vector<char> &steep, Pixel text)
{
    std::vector<char> strong(pixels.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (pixels[i] == text) {
                strong[i] = 1;
                continue;
            }
            if (!steep[i]) {
                continue;
            }
            double most = 0;
            for (int dy = -1; dy <= 1 && most < 0.5; ++dy) {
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
            strong[i] = static_cast<char>(most >= 0.5);
        }
    }
    return strong;
}

// The background a pixel would show without the text, read from the pixels
// around it clear of the glyphs: each channel's median, and how far those
// pixels typically stray from it. Medians, so that an edge beyond the
// glyphs' reach does not count. They are kept as histograms while the pixel
// moves along a row, so that each median moves a step at a time.
class Surround {
public:
    Surround(const std::vector<Pixel> &pixels, int width, int height,
             const std::vector<char> &glyphs)
        : pixels_(pixels), glyphs_(glyphs), width_(width), height_(height)
    {
    }

    // The 7 by 7 around a pixel.
    void Start(int x, int y)
    {
        Place(x - reach, y - reach, x + reach, y + reach);
        x_ = x;
        y_ = y;
    }

    // Moved along the row to x, or read anew where that is quicker.
    void MoveTo(int x)
    {
        if (x - x_ > 2 * reach + 1) {
            Start(x, y_);
            return;
        }
        while (x_ < x) {
            Column(x_ - reach, -1);
            ++x_;
            Column(x_ + reach, 1);
            ++left_;
            ++right_;
        }
    }

    // Any window, for a pixel whose 7 by 7 the glyphs fill.
    void Place(int left, int top, int right, int bottom)
    {
        // What was there is taken out rather than cleared: the medians stay
        // where they were, near where they will be.
        Rectangle(-1);
        left_ = left;
        top_ = top;
        right_ = right;
        bottom_ = bottom;
        Rectangle(1);
    }

    int Count() const { return count_; }

    int Colour(int k)
    {
        Settle(k);
        return median_[k];
    }

    // The median distance from that colour.
    int Spread(int k)
    {
        Settle(k);
        const std::array<int, 256> &seen = seen_[k];
        const int half = count_ / 2;
        const int m = median_[k];
        int within = seen[m];
        int d = 0;
        while (within <= half) {
            ++d;
            within += (m - d >= 0 ? seen[m - d] : 0) + (m + d <= 255 ? seen[m + d] : 0);
        }
        return d;
    }

    bool Smooth() { return Spread(0) <= 1 && Spread(1) <= 1 && Spread(2) <= 1; }

private:
    static constexpr int reach = 3;

    void Rectangle(int sign)
    {
        for (int x = left_; x <= right_; ++x) {
            Column(x, sign);
        }
    }

    void Column(int x, int sign)
    {
        if (x < 0 || x >= width_) {
            return;
        }
        for (int y = std::max(0, top_); y <= std::min(height_ - 1, bottom_); ++y) {
            Add(static_cast<std::size_t>(y) * width_ + x, sign);
        }
    }

    void Add(std::size_t at, int sign)
    {
        if (glyphs_[at]) {
            return;
        }
        count_ += sign;
        for (int k = 0; k < 3; ++k) {
            const int v = Channel(pixels_[at], 16 - 8 * k);
            seen_[k][v] += sign;
            below_[k] += v < median_[k] ? sign : 0;
        }
    }

    // The median: the value that the middle of them, in order, holds.
    void Settle(int k)
    {
        const std::array<int, 256> &seen = seen_[k];
        const int half = count_ / 2;
        int &m = median_[k];
        int &below = below_[k];
        while (below > half) {
            --m;
            below -= seen[m];
        }
        while (m < 255 && below + seen[m] <= half) {
            below += seen[m];
            ++m;
        }
    }

    const std::vector<Pixel> &pixels_;
    const std::vector<char> &glyphs_;
    int width_;
    int height_;
    int x_ = 0;
    int y_ = 0;
    int left_ = 0; // the window, empty at first
    int top_ = 0;
    int right_ = -1;
    int bottom_ = -1;
    std::array<std::array<int, 256>, 3> seen_{};
    std::array<int, 3> median_{};
    std::array<int, 3> below_{}; // how many lie below each median
    int count_ = 0;
};

// Whether a pixel leans towards the text from the background around it by a
// level or more in any channel: grey smoothing moves every channel towards
// the text, subpixel smoothing each by its own share.
bool Leans(Pixel pixel, Pixel text, Surround &surround)
{
    for (int k = 0; k < 3; ++k) {
        const int shift = 16 - 8 * k;
        const int towards = Channel(text, shift) - surround.Colour(k);
        const int lean = (Channel(pixel, shift) - surround.Colour(k)) * (towards < 0 ? -1 : 1);
        if (towards != 0 && lean >= 1) {
            return true;
        }
    }
    return false;
}

// Calls visit(x, y, surround) for each pixel that wanted(i) picks, row by
// row, with the surround of that pixel read: from the 7 by 7 around it, or
// where the glyphs fill that, the 11 by 11; nullptr where even that holds
// fewer than three.
template <typename Wanted, typename Visit>
void EachWithSurround(const std::vector<Pixel> &pixels, int width, int height,
                      const std::vector<char> &glyphs, Wanted wanted, Visit visit)
{
    Surround row(pixels, width, height, glyphs);
    Surround wide(pixels, width, height, glyphs);
    for (int y = 0; y < height; ++y) {
        bool started = false;
        for (int x = 0; x < width; ++x) {
            if (!wanted(static_cast<std::size_t>(y) * width + x)) {
                continue;
            }
            if (started) {
                row.MoveTo(x);
            } else {
                row.Start(x, y);
                started = true;
            }
            Surround *surround = &row;
            if (row.Count() < 3) {
                constexpr int farthest = 5;
                wide.Place(x - farthest, y - farthest, x + farthest, y + farthest);
                surround = wide.Count() < 3 ? nullptr : &wide;
            }
            visit(x, y, surround);
        }
    }
}

// The pixels the text touches: the strong ones, and near them those that lean
// towards the text from the background around them. That background is read
// from pixels clear of the glyphs' reach (zone), so that the fine texture
// of a photograph is not taken for edges; where none are near, the pixel
// lies between glyphs and is theirs.
std::vector<char> InkOf(const std::vector<Pixel> &pixels, int width, int height,
                        const std::vector<char> &edges, Pixel text, const std::vector<char> &strong,
                        const std::vector<char> &near, const std::vector<char> &zone)
{
    std::vector<char> ink = strong;
    // A pixel that differs from its neighbours by a step of a smooth
    // background at most is no edge but the faintest, found below.
    EachWithSurround(
        pixels, width, height, zone,
        [&](std::size_t i) { return !strong[i] && near[i] && edges[i]; },
        [&](int x, int y, Surround *surround) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            ink[i] = static_cast<char>(!surround || Leans(pixels[i], text, *surround));
        });
    // On a smooth background the faintest edge, a level or two, shows against
    // the pixel beyond it, away from the glyph.
    const auto faintEdge = [&](std::size_t i) {
        if (ink[i] || !zone[i]) {
            return false;
        }
        const int x = static_cast<int>(i % width);
        const int y = static_cast<int>(i / width);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int ix = x - dx, iy = y - dy; // towards the glyph
                const int ox = x + dx, oy = y + dy; // away from it
                if ((!dx && !dy) || ix < 0 || iy < 0 || ix >= width || iy >= height || ox < 0 ||
                    oy < 0 || ox >= width || oy >= height) {
                    continue;
                }
                const std::size_t in = static_cast<std::size_t>(iy) * width + ix;
                const std::size_t out = static_cast<std::size_t>(oy) * width + ox;
                if (ink[in] && !ink[out] && Mixture(pixels[i], text, pixels[out]) > 0) {
                    return true;
                }
            }
        }
        return false;
    };
    std::vector<char> faint(pixels.size(), 0);
    for (std::size_t i = 0; i < faint.size(); ++i) {
        faint[i] = static_cast<char>(faintEdge(i));
    }
    EachWithSurround(
        pixels, width, height, zone, [&](std::size_t i) { return faint[i] != 0; },
        [&](int x, int y, Surround *surround) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            faint[i] = static_cast<char>(surround && surround->Smooth());
        });
    for (std::size_t i = 0; i < ink.size(); ++i) {
        ink[i] = static_cast<char>(ink[i] || faint[i]);
    }
    return ink;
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
    Pixel strongest = *text;
    double most = std::abs(light(*text) - groundLight);
    // Only colours beyond the text's own can speak for it.
    std::map<Pixel, int> seen;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (near[i]) {
            const double l = light(pixels[i]);
            if ((l < groundLight) == darker && std::abs(l - groundLight) > most) {
                ++seen[pixels[i]];
            }
        }
    }
    for (const auto &[colour, count] : seen) {
        const double l = light(colour);
        if (count >= 2 && std::abs(l - groundLight) > most) {
            most = std::abs(l - groundLight);
            strongest = colour;
        }
    }
    const bool stepped = strongest != *text;
    *text = strongest;
    return stepped;
}

// The least the worst place may read. Pixels taken for the text's edges are
// left out of the background; on a textured background one within a level
// in every channel of a colour the background beside the glyphs shows may
// be that background, for no more than rounding tells them apart. A band of
// a picture as light as the strokes, running along a glyph, looks so. The
// low end of the range counts them; each lies within a level of the
// background, so the range widens by a level's worth at the most. Where
// the background around is smooth, a level's edge shows against it and is
// the text's.
template <typename Light>
double LowestAtLeast(const std::vector<Pixel> &pixels, int width, int height,
                     const std::vector<char> &ink, const std::vector<char> &strong,
                     const std::vector<char> &zone, const std::vector<char> &reach, double lowest,
                     Light light, double textLight)
{
    // Only a level from the lowest's light do a pixel below it and a colour
    // of the background lie within a level of each other. A level in every
    // channel moves the light by a 110th at the most.
    constexpr double levelLight = 1.0 / 110;
    const double lighter = textLight * lowest; // the lowest's light, either side
    const double darker = textLight / lowest;
    const auto nearLowest = [&](double l) {
        return std::abs(l - lighter) <= levelLight || std::abs(l - darker) <= levelLight;
    };
    std::unordered_set<Pixel> background;
    std::vector<std::size_t> taken; // for the text's, below the lowest
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!reach[i] || strong[i]) {
            continue;
        }
        const double l = light(pixels[i]);
        if (!nearLowest(l)) {
            continue;
        }
        if (!ink[i]) {
            background.insert(pixels[i]);
        } else if (l > darker && l < lighter) {
            taken.push_back(i);
        }
    }
    if (background.empty() || taken.empty()) {
        return lowest;
    }
    const auto shown = [&background](Pixel pixel) {
        for (int r = -1; r <= 1; ++r) {
            for (int g = -1; g <= 1; ++g) {
                for (int b = -1; b <= 1; ++b) {
                    const int red = Channel(pixel, 16) + r;
                    const int green = Channel(pixel, 8) + g;
                    const int blue = Channel(pixel, 0) + b;
                    if (std::min({red, green, blue}) >= 0 && std::max({red, green, blue}) <= 255 &&
                        background.count(static_cast<Pixel>(red << 16 | green << 8 | blue)) > 0) {
                        return true;
                    }
                }
            }
        }
        return false;
    };
    std::vector<char> alike(pixels.size(), 0);
    bool any = false;
    for (const std::size_t i : taken) {
        alike[i] = static_cast<char>(shown(pixels[i]));
        any = any || alike[i];
    }
    double least = lowest;
    if (!any) {
        return least;
    }
    EachWithSurround(
        pixels, width, height, zone, [&alike](std::size_t i) { return alike[i] != 0; },
        [&](int x, int y, Surround *surround) {
            if (surround && !surround->Smooth()) {
                const double l = light(pixels[static_cast<std::size_t>(y) * width + x]);
                least = std::min(least, std::max(l, textLight) / std::min(l, textLight));
            }
        });
    return least;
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
    Pixel cores = 0;
    if (!GlyphColour(pixels, width, height, &text, &ground, &cores)) {
        // No letter left whole: strokes of one colour run into the region's
        // edge, each beside the sharp step of a glyph's edge, where a
        // gradient's colours change a level at a time.
        measured.cut = cores != ground && EdgeCuts(pixels, width, height, cores, ground) &&
                       SharpPixels(pixels, width, height, cores) >= 8;
        return measured;
    }
    // Letters the edge cuts count as background; what passes for text then
    // may be a speck that hardly stands out from it, where their cores do.
    measured.cut = cores != text && EdgeCuts(pixels, width, height, cores, ground) &&
                   ContrastRatio(RgbOf(text), RgbOf(ground)) < leastRatio;
    const Steps steps = StepsOf(pixels, width, height);
    std::vector<char> strong = StrongPixels(pixels, width, height, steps.steep, text);
    std::vector<char> near = Grown(strong, width, height, edgeReach);
    if (Strongest(pixels, near, ground, &text)) {
        strong = StrongPixels(pixels, width, height, steps.steep, text);
        near = Grown(strong, width, height, edgeReach);
    }
    // The glyphs' reach: one pixel up or down, two across, as subpixel
    // smoothing spreads.
    const std::vector<char> zone = Grown(strong, width, height, 2, 1);
    // The background: pixels within two of the text's that it does not touch.
    const std::vector<char> ink =
        InkOf(pixels, width, height, steps.edges, text, strong, near, zone);
    const std::vector<char> reach = Grown(ink, width, height, 2);
    // Within two of the surest pixels lie no more than the background the
    // glyphs truly touch: the worst there is the most the worst place reads.
    const std::vector<char> sure = Grown(strong, width, height, 2);
    std::array<double, 256> linear{};
    for (int c = 0; c < 256; ++c) {
        linear[c] = LinearChannel(static_cast<Component>(c));
    }
    const auto luminance = [&linear](Pixel p) {
        return 0.2126 * linear[Channel(p, 16)] + 0.7152 * linear[Channel(p, 8)] +
               0.0722 * linear[Channel(p, 0)];
    };
    const double textLight = luminance(text) + 0.05;
    const auto lightOf = [&luminance](Pixel p) { return luminance(p) + 0.05; };
    const auto ratioOf = [&lightOf, textLight](Pixel p) {
        const double light = lightOf(p);
        return std::max(light, textLight) / std::min(light, textLight);
    };
    Pixel usual = 0; // the most common background colour (a majority vote)
    int votes = 0;
    int backCount = 0;
    int farthest = 0;
    bool atMost = false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (!reach[i] || ink[i]) {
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
            const double ratio = ratioOf(p);
            if (!measured.found || ratio < measured.lowest) {
                measured.lowest = ratio;
                measured.back = RgbOf(p);
                measured.worstAt = QPoint(x, y);
            }
            measured.highest = measured.found ? std::max(measured.highest, ratio) : ratio;
            if (sure[i] && (!atMost || ratio < measured.lowestAtMost)) {
                measured.lowestAtMost = ratio;
                atMost = true;
            }
            measured.found = true;
        }
    }
    // Nothing stands out from its surroundings: a patch of a smooth picture.
    constexpr int leastDifference = 16;
    if (!measured.found || farthest < leastDifference) {
        return MeasuredText();
    }
    if (!atMost) {
        measured.lowestAtMost = measured.lowest;
    }
    measured.lowestAtLeast = LowestAtLeast(pixels, width, height, ink, strong, zone, reach,
                                           measured.lowest, lightOf, textLight);
    measured.text = RgbOf(text);
    // A background of one colour but for stray pixels (the faintest subpixel
    // fringes) is that colour.
    int usualCount = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            usualCount += reach[i] && !ink[i] && pixels[i] == usual;
        }
    }
    if (usualCount * 10 >= backCount * 9) {
        measured.back = RgbOf(usual);
        measured.lowest = measured.highest = ContrastRatio(measured.text, measured.back);
        measured.lowestAtMost = measured.lowestAtLeast = measured.lowest;
        measured.varying = false;
        for (int i = 0; i < width * height; ++i) {
            if (reach[i] && !ink[i] && pixels[i] == usual) {
                measured.worstAt = QPoint(i % width, i / width);
                break;
            }
        }
        return measured;
    }
    // On a varying background the worst place may lie beyond a letter the
    // edge cuts; on one colour, the line reads as its letters within do.
    measured.varying = true;
    measured.cut = measured.cut || EdgeCuts(pixels, width, height, text, ground);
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

QString MeasureDoubt(const MeasuredText &measured)
{
    const QString unchanged = QStringLiteral(": the colours stay as they were.");
    if (measured.cut) {
        return QStringLiteral("The region cuts through the letters") + unchanged +
               QStringLiteral(" Include whole letters in the rectangle.");
    }
    if (!measured.found) {
        return QStringLiteral("There is no text in that region") + unchanged;
    }
    if (measured.lowestAtMost < leastRatio) {
        return QStringLiteral("The text and its background are too alike to tell apart (%1)")
                   .arg(QString::fromStdString(RatioText(measured.lowestAtMost))) +
               unchanged;
    }
    if (measured.Unsure()) {
        return QStringLiteral("Text %1 on a varying background: unsure of its worst place, "
                              "which reads between %2 and %3")
                   .arg(QString::fromStdString(ReadoutText(measured.text)),
                        QString::fromStdString(RatioText(measured.lowestAtLeast)),
                        QString::fromStdString(RatioText(measured.lowestAtMost))) +
               unchanged;
    }
    return {};
}
