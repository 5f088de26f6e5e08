// The live view of the screen on an X server, while an 800 by 600 region of
// it changes as fast as it can be drawn: the frames a second the view shows,
// against a floor that only takes the same region from the screen as fast as
// it can. Wall time, on the X server given in DISPLAY.

#include "SeenScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

constexpr QRect region(0, 0, 800, 600);
constexpr int seconds = 3;

// Draws the region anew at every chance, each time in other colours.
class Changing : public QRasterWindow {
public:
    Changing()
    {
        setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(region);
    }

protected:
    void paintEvent(QPaintEvent * /*event*/) override
    {
        QPainter painter(this);
        ++drawn_;
        painter.fillRect(QRect(QPoint(0, 0), region.size()),
                         QColor::fromHsv(drawn_ * 7 % 360, 200, 220));
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(0, 0), region.size()), Qt::AlignCenter,
                         QStringLiteral("frame %1").arg(drawn_));
        QTimer::singleShot(0, this, [this] { update(); });
    }

private:
    int drawn_ = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();

    // The floor: the same region taken from the screen, nothing else.
    Changing changing;
    changing.show();
    QElapsedTimer timer;
    timer.start();
    int taken = 0;
    while (timer.elapsed() < seconds * 1000) {
        QApplication::processEvents();
        const QImage frame = screen->grabWindow(0, 0, 0, 800, 600).toImage();
        taken += frame.isNull() ? 0 : 1;
    }
    const double floor = taken / (timer.elapsed() / 1000.0);

    SeenScreen view;
    view.SetVision(Vision::Deuteranopia, 70);
    view.ShowLive(screen, region);
    if (!view.Live()) {
        std::fprintf(stderr, "the X server does not say what changes on the screen\n");
        return 1;
    }
    const int before = view.Frames();
    timer.restart();
    while (timer.elapsed() < seconds * 1000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const double shown = (view.Frames() - before) / (timer.elapsed() / 1000.0);
    std::printf("live view of 800x600    %.0f frames a second while it changes; taking the "
                "region alone %.0f (%.2fx; limit 30 frames a second)\n",
                shown, floor, shown / floor);
    return shown >= 30 ? 0 : 1;
}
