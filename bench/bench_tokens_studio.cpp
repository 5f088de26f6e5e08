// Reading a Tokens Studio export the size of a design system's (100 groups
// of 100 colour tokens, a third of them changed by a modifier, a third
// referring to another within its value, in two themes), against reading
// the same tokens written as W3C design tokens, aliases for references and
// no modifiers; and a chain of 10,000 colours each lightening the one before.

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

// The groups of one set, as Tokens Studio writes them, or as W3C tokens.
std::string Groups(bool studio, unsigned seed)
{
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    const char *spaces[] = {"srgb", "hsl", "lch", "p3"};
    std::string json = "{";
    for (int g = 0; g < 100; ++g) {
        json += std::string(g ? "," : "") + "\"g" + std::to_string(g) + "\": {";
        for (int t = 0; t < 100; ++t) {
            const std::string other = "g" + std::to_string(g) + ".t" + std::to_string(t / 2);
            std::string token;
            if (!studio) {
                token = t % 3 == 1 && t > 1
                            ? "{\"$value\": \"{" + other + "}\", \"$type\": \"color\"}"
                            : "{\"$value\": \"" + Hex(next()) + "\", \"$type\": \"color\"}";
            } else if (t % 3 == 0) {
                token = "{\"value\": \"" + Hex(next()) + "\", \"type\": \"color\"}";
            } else if (t % 3 == 1 && t > 1) {
                token = "{\"value\": \"rgba({" + other + "}, 0.5)\", \"type\": \"color\"}";
            } else {
                token =
                    "{\"value\": \"" + Hex(next()) +
                    "\", \"type\": \"color\", \"$extensions\": {\"studio.tokens\": {\"modify\": "
                    "{\"type\": \"lighten\", \"value\": \"0.2\", \"space\": \"" +
                    spaces[t % 4] + "\"}}}}";
            }
            json += std::string(t ? "," : "") + "\"t" + std::to_string(t) + "\": " + token;
        }
        json += "}";
    }
    return json + "}";
}

const std::string &Export()
{
    static const std::string text =
        "{\"light\": " + Groups(true, 1) + ", \"dark\": " + Groups(true, 2) +
        ", \"$themes\": [{\"name\": \"Light\", \"selectedTokenSets\": {\"light\": \"enabled\"}},"
        " {\"name\": \"Dark\", \"selectedTokenSets\": {\"dark\": \"enabled\"}}],"
        " \"$metadata\": {\"tokenSetOrder\": [\"light\", \"dark\"]}}";
    return text;
}

const std::string &W3c()
{
    static const std::string text = Groups(false, 1);
    return text;
}

const std::string &Chain()
{
    static const std::string text = [] {
        std::string json = "{\"$themes\": [], \"set\": {\"t0\": {\"value\": \"#336699\", \"type\": "
                           "\"color\"}";
        for (int i = 1; i < 10000; ++i) {
            json += ", \"t" + std::to_string(i) + "\": {\"value\": \"{t" + std::to_string(i - 1) +
                    "}\", \"type\": \"color\", \"$extensions\": {\"studio.tokens\": {\"modify\": "
                    "{\"type\": \"lighten\", \"value\": \"0.001\", \"space\": \"hsl\"}}}}";
        }
        return json + "}}";
    }();
    return text;
}

void ReadTheExport(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadPalette(Export(), "tokens.json"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Export().size()));
}
BENCHMARK(ReadTheExport)->Unit(benchmark::kMillisecond);

// One theme's worth: the floor is half of ReadTheExport's two.
void ReadW3cTokens(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadPalette(W3c(), "tokens.json"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * W3c().size()));
}
BENCHMARK(ReadW3cTokens)->Unit(benchmark::kMillisecond);

void ReadAChainOfChanges(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadPalette(Chain(), "chain.json"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Chain().size()));
}
BENCHMARK(ReadAChainOfChanges)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
