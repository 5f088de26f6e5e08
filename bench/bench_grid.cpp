// The palette grid of 1,000 colours (a million pairs): opening its file, and
// painting a full 1280 by 1024 view of cells as it opens and at its most
// compact, against a floor that fills the same cells' rectangles with their
// back colours. CPU time.

#include "PaletteWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTableView>
#include <QTemporaryDir>

#include "Recorder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int colours = 1000;

QString MakePalette(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("palette.css"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "the palette cannot be written\n");
        std::exit(1);
    }
    file.write(":root {\n");
    for (int i = 0; i < colours; ++i) {
        const unsigned rgb = (static_cast<unsigned>(i) * 2654435761U) & 0xFFFFFFU;
        file.write(
            QStringLiteral("  --c%1: #%2;\n").arg(i).arg(rgb, 6, 16, QLatin1Char('0')).toLatin1());
    }
    file.write("}\n");
    return path;
}

// The table's viewport at a full 1280 by 1024, showing cells only.
void Open(PaletteWindow &window, const QString &path)
{
    const QString why = window.Open(path);
    if (!why.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        std::exit(1);
    }
    QTableView *table = window.Table();
    window.resize(window.size() + QSize(1280, 1024) - table->viewport()->size());
    QApplication::processEvents();
}

void Paint(benchmark::State &state, PaletteWindow *window, int zoom)
{
    window->Zoom(zoom);
    QWidget *view = window->Table()->viewport();
    QImage image(view->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view->render(&image);
    }
}

// The same cells' rectangles, filled with their back colours.
void PaintFloor(benchmark::State &state, PaletteWindow *window, int zoom)
{
    window->Zoom(zoom);
    QTableView *table = window->Table();
    QWidget *view = table->viewport();
    std::vector<std::pair<QRect, QColor>> cells;
    for (int row = table->rowAt(0); row >= 0 && row <= table->rowAt(view->height() - 1); ++row) {
        for (int column = table->columnAt(0);
             column >= 0 && column <= table->columnAt(view->width() - 1); ++column) {
            const QModelIndex index = table->model()->index(row, column);
            cells.emplace_back(table->visualRect(index),
                               index.data(Qt::BackgroundRole).value<QBrush>().color());
        }
    }
    QImage image(view->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        for (const auto &[rect, colour] : cells) {
            painter.fillRect(rect, colour);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArguments = 1;
    QApplication application(qtArguments, argv);
    QTemporaryDir dir;
    const QString path = MakePalette(dir);

    // Opening, the wall time from the file to the first paint, a few times.
    std::vector<double> opens;
    for (int i = 0; i < 5; ++i) {
        PaletteWindow window;
        QElapsedTimer timer;
        timer.start();
        Open(window, path);
        window.Table()->viewport()->repaint();
        opens.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(opens.begin(), opens.end());

    PaletteWindow window;
    Open(window, path);
    constexpr int repetitions = 5;
    for (int i = 0; i < repetitions; ++i) {
        for (const auto &[name, zoom] : {std::pair("Cells", 0), std::pair("Compact", -4)}) {
            benchmark::RegisterBenchmark(name, Paint, &window, zoom)
                ->MeasureProcessCPUTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string(name) + "Floor").c_str(), PaintFloor, &window,
                                         zoom)
                ->MeasureProcessCPUTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    std::printf("\n");
    std::printf("opening %d colours:   %.1f ms (min %.1f, max %.1f over %zu runs; limit 1000 ms)\n",
                colours, opens[opens.size() / 2], opens.front(), opens.back(), opens.size());
    recorder.PrintRatio("full view of cells", "Cells", "CellsFloor");
    recorder.PrintRatio("compact full view", "Compact", "CompactFloor");
    for (const char *name : {"Cells", "Compact"}) {
        if (recorder.times.count(name) != 0) {
            std::vector<double> times = recorder.times.at(name);
            std::sort(times.begin(), times.end());
            std::printf("%-22s %.1f ms a frame\n", name, times[times.size() / 2]);
        }
    }
    return opens[opens.size() / 2] < 1000 ? 0 : 1;
}
