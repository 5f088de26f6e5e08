// Discovering the pairs of a framework-sized stylesheet (about 10,000 lines,
// a light and a dark theme, 300 components with four variants each, their
// states and titles), against reading the palette of the same text.

#include "Discovery.h"
#include "Palette.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

std::string Hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", value & 0xFFFFFFu);
    return text;
}

// Shaped as a component framework's dist stylesheet is: each component paints
// with custom properties of its own, which its variants set.
const std::string &Sheet()
{
    static const std::string sheet = [] {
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

void ReadThePalette(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadPalette(Sheet(), "dist.css"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Sheet().size()));
}
BENCHMARK(ReadThePalette)->Unit(benchmark::kMillisecond);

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
BENCHMARK(DiscoverThePairs)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
