// The refresh and a held spin button, measured on the real window (offscreen),
// each against a floor measured in the same run.
//   Refresh: InputChange (six reads, two readouts, three drawings) against the
//   same three fills and one text draw on bare QImages.
//   Held spin button: 255 steps of fore red, repaint included, against 255
//   steps of a plain QSpinBox.

#include "MainForm.h"

#include <QPainter>
#include <QSpinBox>

#include "Recorder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Drives the application's real form and times two paths through it, a full InputChange and a
// sweep of spin button steps, each beside a floor made of bare Qt objects. The benchmark bodies
// reach the form through the global frmTintora, so main has to create it, show it and process
// events until FirstPaint is cleared before they run. The pairs are registered in turn, and the
// recorder's times give the ratios and the time for a step. main deletes the form on both of its
// ways out.
void Refresh(benchmark::State &state)
{
    for (auto _ : state) {
        frmTintora->InputChange(nullptr);
    }
}

void RefreshFloor(benchmark::State &state)
{
    QImage fore(121, 25, QImage::Format_RGB32);
    QImage back(121, 25, QImage::Format_RGB32);
    QImage both(257, 41, QImage::Format_RGB32);
    QFont font = NearestFont(QStringLiteral("FIXEDSYS"));
    font.setPointSize(20);
    const QString text = QStringLiteral("This Is A Test");
    for (auto _ : state) {
        // This unnamed painter ends with the statement and lets go of the image.
        QPainter(&fore).fillRect(fore.rect(), Qt::black);
        QPainter(&back).fillRect(back.rect(), Qt::white);
        QPainter painter(&both);
        painter.fillRect(both.rect(), Qt::white);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // drawText takes a baseline, so the ascent is added to put the top of the text 5 pixels
        // down.
        painter.drawText(15, 5 + painter.fontMetrics().ascent(), text);
    }
}

void HeldSpinButton(benchmark::State &state)
{
    TSpinEdit *field = frmTintora->seFR;
    int direction = 1;
    for (auto _ : state) {
        for (int step = 0; step < 255; ++step) {
            field->stepBy(direction);
            // Events are processed after each step so that its repaint is part of the time; left
            // to pile up, several updates could merge into one paint.
            QCoreApplication::processEvents();
        }
        direction = -direction;
    }
    // The rate is steps per second and the inversion makes it seconds per step: 10 sweeps in 0.51
    // s are 2,550 steps at 0.0002 s.
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 255,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void HeldSpinButtonFloor(benchmark::State &state)
{
    QWidget window;
    window.resize(276, 183);
    // The window owns the spin box and deletes it when it goes out of scope.
    auto *spin = new QSpinBox(&window);
    spin->setGeometry(8, 48, 41, 22);
    spin->setRange(0, 255);
    window.show();
    QCoreApplication::processEvents();
    int direction = 1;
    for (auto _ : state) {
        for (int step = 0; step < 255; ++step) {
            spin->stepBy(direction);
            QCoreApplication::processEvents();
        }
        // A sweep takes the value from 0 to 255, so the next one has to go back down; further
        // steps up would stop at the limit and change nothing.
        direction = -direction;
    }
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 255,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArguments = 1;
    TApplication application(qtArguments, argv);
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Tintora"));
    Application->CreateForm(frmTintora);
    frmTintora->Show();
    // The first paint is waited out here so that its cost does not fall into the first benchmark.
    while (FirstPaint) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    constexpr int repetitions = 10;
    // Interleaved pairs, so that drift in the machine's speed hits both alike.
    for (int i = 0; i < repetitions; ++i) {
        benchmark::RegisterBenchmark("Refresh", Refresh)->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark("RefreshFloor", RefreshFloor)->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark("HeldSpinButton", HeldSpinButton)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("HeldSpinButtonFloor", HeldSpinButtonFloor)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    std::printf("\n");
    recorder.PrintRatio("refresh", "Refresh", "RefreshFloor");
    recorder.PrintRatio("held spin button", "HeldSpinButton", "HeldSpinButtonFloor");
    if (recorder.times.count("HeldSpinButton") == 0) {
        delete frmTintora;
        return 0;
    }
    std::vector<double> sorted(recorder.times.at("HeldSpinButton"));
    std::sort(sorted.begin(), sorted.end());
    // A recorded time is taken as milliseconds for a sweep of 255 steps: 51 ms comes out as 200 us
    // a step.
    std::printf("held spin button       %.1f us of CPU per step (min %.1f, max %.1f)\n",
                sorted[sorted.size() / 2] * 1000.0 / 255, sorted.front() * 1000.0 / 255,
                sorted.back() * 1000.0 / 255);
    delete frmTintora;
    return 0;
}
