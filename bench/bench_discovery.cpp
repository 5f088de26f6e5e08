// Discovering the pairs of a framework-sized stylesheet (about 10,000 lines,
// a light and a dark theme, 300 components with four variants each, their
// states and titles), against reading the palette of the same text; and the
// most memory each holds at once, against the file's size. The same for a
// Sass sheet of about 10,000 lines whose variables are set again as it goes.

#include "Discovery.h"
#include "Palette.h"
#include "Recorder.h"
#include "SheetRules.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// The heap in use, and the most it held, as malloc counts it, while
// counting: the timed runs are left as fast as they are.
bool counting = false;
long long inUse = 0;
long long most = 0;

} // namespace

void *operator new(std::size_t size)
{
    void *at = std::malloc(size == 0 ? 1 : size);
    if (!at) {
        throw std::bad_alloc();
    }
    if (counting) {
        inUse += static_cast<long long>(malloc_usable_size(at));
        most = std::max(most, inUse);
    }
    return at;
}

namespace {

void Release(void *at)
{
    if (at && counting) {
        inUse -= static_cast<long long>(malloc_usable_size(at));
    }
    std::free(at);
}

} // namespace

void operator delete(void *at) noexcept
{
    Release(at);
}

void operator delete(void *at, std::size_t) noexcept
{
    Release(at);
}

namespace {

std::string Hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", value & 0xFFFFFFu);
    return text;
}

// Shaped as a component framework's dist stylesheet is: each component paints
// with custom properties of its own, which its variants set.
// A sheet of one's own in place of the synthetic one (--sheet FILE): a real
// framework's dist stylesheet.
std::string ownSheet;

const std::string &Sheet()
{
    static const std::string sheet = [] {
        if (!ownSheet.empty()) {
            return ownSheet;
        }
        unsigned seed = 1;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        std::string css = ":root, [data-bs-theme=light] {\n";
        for (int i = 0; i < 300; ++i) {
            css += "  --bs-c" + std::to_string(i) + ": " + Hex(next()) + ";\n";
        }
        css += "  --bs-body-color: #212529;\n  --bs-body-bg: #fff;\n}\n[data-bs-theme=dark] {\n";
        for (int i = 0; i < 150; ++i) {
            css += "  --bs-c" + std::to_string(i) + ": " + Hex(next()) + ";\n";
        }
        css += "  --bs-body-color: #dee2e6;\n  --bs-body-bg: #212529;\n}\n"
               "body { color: var(--bs-body-color); background-color: var(--bs-body-bg); }\n";
        for (int k = 0; k < 300; ++k) {
            const std::string c = ".comp" + std::to_string(k);
            const std::string n = "--comp" + std::to_string(k);
            css += c + " {\n  " + n + "-color: var(--bs-c" + std::to_string(k % 300) + ");\n  " +
                   n + "-bg: var(--bs-c" + std::to_string((k * 7) % 300) + ");\n  color: var(" + n +
                   "-color);\n  background-color: var(" + n + "-bg);\n  border: 1px solid var(" +
                   n + "-bg);\n  padding: 1rem;\n  font-size: 1rem;\n}\n";
            css += c + ":hover { background-color: var(" + n + "-hover-bg, var(" + n + "-bg)); }\n";
            css += c + ":focus-visible { outline: 2px solid var(--bs-c" + std::to_string(k % 50) +
                   "); }\n";
            for (int v = 0; v < 4; ++v) {
                css += c + "-v" + std::to_string(v) + " {\n  " + n + "-color: " + Hex(next()) +
                       ";\n  " + n + "-bg: " + Hex(next()) + ";\n  " + n +
                       "-hover-bg: " + Hex(next()) + ";\n}\n";
            }
            css += c + " " + c + "-title { color: var(--bs-c" + std::to_string((k + 3) % 300) +
                   "); font-weight: 700; }\n";
            css += "@media (min-width: 768px) { " + c + " { padding: 2rem; margin: 0 auto; } }\n";
        }
        return css;
    }();
    return sheet;
}

// Shaped as a Sass theme is: colour variables !default, components nesting
// their states, variants and titles, each with a variable of its own block,
// and each component's colour set again after it for the ones that follow.
const std::string &SassSheet()
{
    static const std::string sheet = [] {
        unsigned seed = 7;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        const auto c = [](int i) { return "$c" + std::to_string(i % 300); };
        std::string scss;
        for (int i = 0; i < 300; ++i) {
            scss += c(i) + ": " + Hex(next()) + " !default;\n";
        }
        scss += "$body: #212529;\n$page: #fff;\nbody { color: $body; background-color: $page; }\n";
        for (int k = 0; k < 700; ++k) {
            scss += ".comp" + std::to_string(k) + " {\n  $own: darken(" + c(k) +
                    ", 10%);\n  color: " + c(k * 7) +
                    ";\n  background-color: $own;\n  border: 1px solid " + c(k) +
                    ";\n  &:hover { background-color: " + c(k + 1) +
                    "; }\n  &:focus-visible { outline: 2px solid " + c(k % 50) + "; }\n";
            for (int v = 0; v < 4; ++v) {
                scss += "  &-v" + std::to_string(v) + " { color: " + Hex(next()) +
                        "; background-color: " + c(k + v) + "; }\n";
            }
            scss += "  .title { color: " + c(k + 3) + "; font-weight: 700; }\n}\n" + c(k) + ": " +
                    Hex(next()) + ";\n";
        }
        return scss;
    }();
    return sheet;
}

void ReadTheSassPalette(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadPalette(SassSheet(), "theme.scss"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SassSheet().size()));
}

void DiscoverTheSassPairs(benchmark::State &state)
{
    std::size_t pairs = 0;
    for (auto _ : state) {
        const Discovery discovery = DiscoverPairs(SassSheet(), "theme.scss");
        pairs = discovery.pairs.size();
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SassSheet().size()));
}

void ReadThePalette(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadPalette(Sheet(), "dist.css"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Sheet().size()));
}

void DiscoverThePairs(benchmark::State &state)
{
    std::size_t pairs = 0;
    for (auto _ : state) {
        const Discovery discovery = DiscoverPairs(Sheet(), "dist.css");
        pairs = discovery.pairs.size();
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Sheet().size()));
}

// The most heap a job holds at once beyond what was in use before it, its
// result included, as a multiple of the file's size.
template <typename Job> double PeakOver(Job job)
{
    inUse = 0;
    most = 0;
    counting = true;
    job();
    counting = false;
    return static_cast<double>(most) / static_cast<double>(Sheet().size());
}

} // namespace

int main(int argc, char *argv[])
{
    // --write-sheet FILE: the sheet alone, for the command line's own bench.
    if (argc == 3 && std::string(argv[1]) == "--write-sheet") {
        std::FILE *out = std::fopen(argv[2], "wb");
        const bool written =
            out && std::fwrite(Sheet().data(), 1, Sheet().size(), out) == Sheet().size();
        return out && std::fclose(out) == 0 && written ? 0 : 1;
    }
    if (argc >= 3 && std::string(argv[1]) == "--sheet") {
        std::FILE *in = std::fopen(argv[2], "rb");
        if (!in) {
            std::perror(argv[2]);
            return 1;
        }
        char buffer[65536];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
            ownSheet.append(buffer, got);
        }
        std::fclose(in);
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    }
    Sheet(); // made once, before anything is measured
    SassSheet();
    constexpr int repetitions = 5;
    for (int i = 0; i < repetitions; ++i) {
        benchmark::RegisterBenchmark("DiscoverThePairs", DiscoverThePairs)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("ReadThePalette", ReadThePalette)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("DiscoverTheSassPairs", DiscoverTheSassPairs)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("ReadTheSassPalette", ReadTheSassPalette)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    std::printf("\n");
    recorder.PrintRatio("discovery", "DiscoverThePairs", "ReadThePalette");
    recorder.PrintRatio("Sass discovery", "DiscoverTheSassPairs", "ReadTheSassPalette");
    for (const auto &[what, name] : {std::pair("discovery", "DiscoverThePairs"),
                                     std::pair("Sass discovery", "DiscoverTheSassPairs")}) {
        std::vector<double> times =
            recorder.times.count(name) != 0 ? recorder.times.at(name) : std::vector<double>{};
        std::sort(times.begin(), times.end());
        if (!times.empty()) {
            std::printf("%-22s %.1f ms\n", what, times[times.size() / 2]);
        }
    }
    const double discovery = PeakOver([] { DiscoverPairs(Sheet(), "dist.css"); });
    // What is left once discovery is done: the pairs alone; and the rules
    // read, which discovery holds throughout.
    Discovery kept;
    PeakOver([&kept] { kept = DiscoverPairs(Sheet(), "dist.css"); });
    const double alone = static_cast<double>(inUse) / static_cast<double>(Sheet().size());
    kept = {};
    const double rules = PeakOver([] { PairDiscovery::ReadRules(Sheet(), false); });
    const double palette = PeakOver([] { ReadPalette(Sheet(), "dist.css"); });
    std::printf("%-22s %.1fx the file's %zu bytes at its peak, its pairs included; the palette "
                "read %.1fx\n",
                "discovery memory", discovery, Sheet().size(), palette);
    std::printf("%-22s %.1fx the file, the pairs alone; the rules read %.1fx at their peak\n", "",
                alone, rules);
    const double sass = PeakOver([] { DiscoverPairs(SassSheet(), "theme.scss"); }) *
                        static_cast<double>(Sheet().size()) /
                        static_cast<double>(SassSheet().size());
    std::printf("%-22s %.1fx the Sass file's %zu bytes at its peak\n", "Sass discovery memory",
                sass, SassSheet().size());
    return 0;
}
