// Measuring text in a 1000 by 1000 region after capture: text of several
// sizes over a gradient, against a floor that only reads every pixel once for
// its ratio to one colour. CPU time.

#include "Contrast.h"
#include "TextMeasure.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include "Recorder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

// Draws a test image, times MeasureText on it against a plain pass over its pixels, and turns the
// result into an exit status. main builds the image once and hands its address to both benchmarks,
// so it must live until the runs end. The two are registered in turn, and the Recorder given to
// the runner holds their times by name, from which main takes a ratio and a median. The status is
// 1 when the text is not found or the median reaches 50 ms.
QImage Region()
{
    QImage region(1000, 1000, QImage::Format_RGB32);
    QPainter painter(&region);
    QLinearGradient gradient(0, 0, 1000, 1000);
    gradient.setColorAt(0, QColor(0xFF, 0xE0, 0xA0));
    gradient.setColorAt(1, QColor(0xA0, 0xE0, 0xFF));
    painter.fillRect(region.rect(), gradient);
    painter.setPen(QColor(0x20, 0x20, 0x60));
    int y = 0;
    for (const int size : {9, 12, 16, 24, 48}) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(size);
        painter.setFont(font);
        for (int line = 0; line < 4; ++line) {
            // The step is one and a half times the size in whole numbers: 9 gives 13 and 48 gives
            // 72. Four lines of each size end at baseline 652, inside the image.
            y += size + size / 2;
            painter.drawText(10, y, QStringLiteral("Handgloves & Quartz 0123 the quick brown fox"));
        }
    }
    return region;
}

void Measure(benchmark::State &state, const QImage *region)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeasureText(*region));
    }
}

// Every pixel read once, its ratio to one colour found.
void Floor(benchmark::State &state, const QImage *region)
{
    // The channel values are converted before timing starts, so the pixel loop pays for table
    // lookups and not for the curve.
    std::array<double, 256> linear{};
    for (int c = 0; c < 256; ++c) {
        linear[c] = LinearChannel(static_cast<Component>(c));
    }
    for (auto _ : state) {
        // White gives 1.05 / 0.0625 = 16.8, so the first pixel already replaces this start value.
        double lowest = 21;
        for (int y = 0; y < region->height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(region->constScanLine(y));
            for (int x = 0; x < region->width(); ++x) {
                const double light = 0.2126 * linear[qRed(row[x])] +
                                     0.7152 * linear[qGreen(row[x])] +
                                     0.0722 * linear[qBlue(row[x])] + 0.05;
                lowest = std::min(lowest, light / 0.0625);
            }
        }
        benchmark::DoNotOptimize(lowest);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt is told of the program name alone, which leaves the benchmark flags in argv for
    // benchmark::Initialize.
    int qtArguments = 1;
    QGuiApplication application(qtArguments, argv);
    const QImage region = Region();
    if (!MeasureText(region).found) {
        std::fprintf(stderr, "the benchmark's text was not found\n");
        return 1;
    }
    constexpr int repetitions = 5;
    for (int i = 0; i < repetitions; ++i) {
        benchmark::RegisterBenchmark("Measure", Measure, &region)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("MeasureFloor", Floor, &region)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    std::printf("\n");
    recorder.PrintRatio("measure 1000x1000", "Measure", "MeasureFloor");
    // A filter on the command line can leave this benchmark out; there is then no median to hold
    // against the limit.
    if (recorder.times.count("Measure") == 0) {
        return 0;
    }
    std::vector<double> times = recorder.times.at("Measure");
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("%-22s %.1f ms (limit 50 ms)\n", "measure 1000x1000", median);
    return median < 50 ? 0 : 1;
}
