// A colour change with many saved pairs: PairStore::NoteRecent (lock, read,
// parse, write whole, sync, rename) with 10,000 and 100,000 saved pairs,
// against a floor that reads and writes the same bytes the same way
// (WriteFileWhole), with no JSON. Wall time, as the sync is most of it.

#include "Files.h"
#include "PairStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "Recorder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Builds a store file for each size in a temporary folder, runs the store's own change and a bare
// rewrite on it in turn, and prints the median time with the spread of their ratios. MakeStore
// reads each file back before any timing. ColourChange then rewrites that file in place, while the
// floor reads it and writes to a copy beside it. The folder must outlive the runs, as both work on
// paths inside it. This helper keeps the low eight bits of a number, so 256 becomes 0.
Component Byte(int value)
{
    return static_cast<Component>(value & 255);
}

// A store of count saved pairs in a folder of its own, in the store's format.
QString MakeStore(const QTemporaryDir &dir, int count)
{
    const QString path = dir.filePath(QStringLiteral("pairs-%1.json").arg(count));
    QJsonArray saved;
    for (int i = 0; i < count; ++i) {
        // The index is spread over two channels of the fore colour: pair 258 gets 2, 1 and 7. Fore
        // colours repeat after 65,536 pairs, but the names stay distinct.
        saved.append(QJsonObject{
            {QStringLiteral("name"), QStringLiteral("pair %1").arg(i)},
            {QStringLiteral("fore"), QString::fromStdString(ReadoutText(Byte(i), Byte(i >> 8), 7))},
            {QStringLiteral("back"), QString::fromStdString(ReadoutText(255, 255, Byte(i)))},
        });
    }
    const QJsonObject root{{QStringLiteral("format"), PairStore::formatVersion},
                           {QStringLiteral("saved"), saved},
                           {QStringLiteral("recent"), QJsonArray()}};
    QString why;
    // Reading the file back through PairStore proves that the store accepts what was written here;
    // a wrong count would make the timings meaningless.
    if (!WriteFileWhole(path, QJsonDocument(root).toJson(QJsonDocument::Indented), &why) ||
        PairStore(path).Saved().size() != count) {
        std::fprintf(stderr, "the store of %d pairs cannot be made: %s\n", count, qPrintable(why));
        std::exit(1);
    }
    return path;
}

void ColourChange(benchmark::State &state, const QString &path)
{
    PairStore store(path);
    int step = 0;
    for (auto _ : state) {
        // Two pairs in turn: each change moves one to the front, and writes.
        if (!store.NoteRecent(Rgb{0, 0, Byte(step & 1)}, Rgb{255, 255, 255})) {
            // A change that failed has no useful time, so the run is marked as an error and ended.
            state.SkipWithError(store.Error().toUtf8().constData());
            break;
        }
        ++step;
    }
}

void ColourChangeFloor(benchmark::State &state, const QString &path)
{
    // The copy has its own name, so the floor leaves the store as it is for the next run of
    // ColourChange.
    const QString copy = path + QStringLiteral(".floor");
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        QString why;
        WriteFileWhole(copy, bytes, &why);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    int qtArguments = 1;
    QCoreApplication application(qtArguments, argv);
    QTemporaryDir dir;
    const std::vector<int> counts{10000, 100000};
    std::map<int, QString> paths;
    for (int count : counts) {
        paths[count] = MakeStore(dir, count);
    }
    constexpr int repetitions = 5;
    for (int i = 0; i < repetitions; ++i) {
        for (int count : counts) {
            const std::string name = std::to_string(count);
            // The count is part of the name, as in ColourChange10000, because the recorder's times
            // are looked up by name below.
            benchmark::RegisterBenchmark(("ColourChange" + name).c_str(), ColourChange,
                                         paths[count])
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("ColourChangeFloor" + name).c_str(), ColourChangeFloor,
                                         paths[count])
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    Recorder recorder(true);
    benchmark::RunSpecifiedBenchmarks(&recorder);

    std::printf("\n");
    for (int count : counts) {
        const std::string name = std::to_string(count);
        if (recorder.times.count("ColourChange" + name) == 0) {
            continue;
        }
        std::vector<double> a = recorder.times.at("ColourChange" + name);
        const std::vector<double> &b = recorder.times.at("ColourChangeFloor" + name);
        std::vector<double> ratios;
        // Run i of one is divided by run i of the other, its neighbour in time. This must come
        // before the sort of a, which breaks that pairing.
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            ratios.push_back(a[i] / b[i]);
        }
        std::sort(ratios.begin(), ratios.end());
        std::sort(a.begin(), a.end());
        std::printf("colour change, %6d saved pairs: %.1f ms, %.2fx its floor (min %.2fx, max "
                    "%.2fx over %zu runs)\n",
                    count, a[a.size() / 2], ratios[ratios.size() / 2], ratios.front(),
                    ratios.back(), ratios.size());
    }
    return 0;
}
