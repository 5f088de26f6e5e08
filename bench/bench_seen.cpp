// The view of the screen as a deficiency sees it: one 800 by 600 frame
// simulated, as the view does for each change of the screen, against a floor
// that only copies the same frame. A photograph (every pixel its own colour)
// and text over a gradient (runs of one colour). CPU time.

#include "VisionFrame.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "Recorder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Makes two still frames of one size, times a simulated copy and a plain copy of each, and turns
// the frame rates into an exit status. Both frames are Format_RGB32, so a pixel is one 32-bit word
// and the filter can treat the buffer as a flat array. main owns the frames and passes their
// addresses, so they must outlive the runs. The status is 1 when the median of a measured frame
// falls under 30 frames a second.
constexpr QSize frameSize(800, 600);

QImage Photograph()
{
    const QImage photo(QStringLiteral(TINTORA_PICKER_FIXTURES "/chelsea.png"));
    // Timing an empty image would give a splendid and useless result, so the program stops here.
    if (photo.isNull()) {
        std::fprintf(stderr, "the photograph cannot be read\n");
        std::exit(1);
    }
    // Scaling may hand back another pixel format, so the conversion to 32-bit words comes last.
    return photo.scaled(frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

QImage TextOverGradient()
{
    QImage frame(frameSize, QImage::Format_RGB32);
    QPainter painter(&frame);
    QLinearGradient gradient(0, 0, 800, 0);
    gradient.setColorAt(0, QColor(0xFF, 0xE0, 0xA0));
    gradient.setColorAt(1, QColor(0xA0, 0xE0, 0xFF));
    painter.fillRect(frame.rect(), gradient);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x60));
    // Baselines run from 20 to 580, which makes 29 lines.
    for (int y = 20; y < 600; y += 20) {
        painter.drawText(10, y, QStringLiteral("The quick brown fox jumps over the lazy dog 0123"));
    }
    return frame;
}

// As the view does it: a copy of what the screen gave, simulated in place.
void Simulate(benchmark::State &state, const QImage *frame)
{
    // The filter is built once outside the loop, so its set-up is not counted as part of a frame.
    const VisionFrame filter(Vision::Deuteranopia, 70);
    for (auto _ : state) {
        // A fresh copy for each pass keeps the source frame unchanged; otherwise the filter would
        // work on pixels it had already changed.
        QImage seen = frame->copy();
        auto *pixels = reinterpret_cast<std::uint32_t *>(seen.bits());
        // Source and destination are the same buffer. Its 1,920,000 bytes make 480,000 pixels,
        // with no padding at the row ends.
        filter.Apply(pixels, pixels, static_cast<std::size_t>(seen.sizeInBytes() / 4));
        benchmark::DoNotOptimize(seen.constBits());
    }
}

void Copy(benchmark::State &state, const QImage *frame)
{
    for (auto _ : state) {
        QImage seen = frame->copy();
        benchmark::DoNotOptimize(seen.constBits());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArguments = 1;
    QGuiApplication application(qtArguments, argv);
    const QImage photo = Photograph();
    const QImage text = TextOverGradient();
    constexpr int repetitions = 5;
    for (int i = 0; i < repetitions; ++i) {
        benchmark::RegisterBenchmark("Photo", Simulate, &photo)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PhotoFloor", Copy, &photo)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Text", Simulate, &text)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("TextFloor", Copy, &text)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    std::printf("\n");
    recorder.PrintRatio("photograph frame", "Photo", "PhotoFloor");
    recorder.PrintRatio("text frame", "Text", "TextFloor");
    bool fast = true;
    for (const char *name : {"Photo", "Text"}) {
        if (recorder.times.count(name) == 0) {
            continue;
        }
        std::vector<double> times = recorder.times.at(name);
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        std::printf("%-22s %.1f ms a frame: %.0f frames a second (limit 30)\n", name, median,
                    1000 / median);
        // A median of 20 ms is 50 frames a second and passes; 40 ms is 25 and fails. One slow
        // frame is enough to fail the whole run.
        fast = fast && 1000 / median >= 30;
    }
    return fast ? 0 : 1;
}
