// Make readable, as the command menu works it out for each of its four
// suggestions (fore and back, AA and AAA) when it opens: pairs of a seeded
// generator that miss the target, against the limit of a frame. CPU time.

#include "Contrast.h"
#include "Oklab.h"

#include "Recorder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

struct Pair {
    Rgb colour;
    Rgb other;
    double target;
};

std::vector<Pair> Pairs()
{
    std::mt19937 random(20270103);
    std::uniform_int_distribution<int> component(0, 255);
    const auto any = [&] {
        return Rgb{static_cast<Component>(component(random)),
                   static_cast<Component>(component(random)),
                   static_cast<Component>(component(random))};
    };
    std::vector<Pair> pairs;
    while (pairs.size() < 64) {
        const Pair pair{any(), any(), pairs.size() % 2 ? 7.0 : 4.5};
        if (ContrastRatio(pair.colour, pair.other) < pair.target) {
            pairs.push_back(pair);
        }
    }
    return pairs;
}

void MakeReadableOf(benchmark::State &state, const std::vector<Pair> *pairs)
{
    for (auto _ : state) {
        for (const Pair &pair : *pairs) {
            benchmark::DoNotOptimize(MakeReadable(pair.colour, pair.other, pair.target));
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const std::vector<Pair> pairs = Pairs();
    constexpr int repetitions = 5;
    for (int i = 0; i < repetitions; ++i) {
        benchmark::RegisterBenchmark("Readable", MakeReadableOf, &pairs)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    std::printf("\n");
    if (recorder.times.count("Readable") == 0) {
        return 0;
    }
    std::vector<double> times = recorder.times.at("Readable");
    std::sort(times.begin(), times.end());
    // The menu works out four suggestions as it opens: within a frame.
    const double four = times[times.size() / 2] / static_cast<double>(pairs.size()) * 4;
    std::printf("%-22s %.2f ms for the menu's four suggestions (limit 16)\n", "make readable",
                four);
    return four <= 16 ? 0 : 1;
}
