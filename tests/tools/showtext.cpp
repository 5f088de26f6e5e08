// showtext FORE BACK [BACK2 [SIZE]]: covers the screen's top-left 800 by 600
// pixels with BACK (or a gradient from BACK on the left to BACK2 on the
// right) and draws one line of text in FORE, SIZE px (24 unless given) DejaVu
// Sans, as the desktop's own font settings smooth it (grey, or subpixel where
// Xft.rgba says so), centred on the band from (100, 100) to (700, 200).
// Once it is on the screen it reads the band back from the screen and prints
// "shown WHOLE STRONGEST": how many pixels show FORE itself, and the colour
// of the text's pixels seen at least twice that stands farthest from BACK.
// For measuring text on a real X server.

#include "Contrast.h"

#include <QGuiApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

Rgb RgbOf(QColor colour)
{
    return {static_cast<Component>(colour.red()), static_cast<Component>(colour.green()),
            static_cast<Component>(colour.blue())};
}

class Shown : public QRasterWindow {
public:
    Shown(QColor fore, QColor back, QColor back2, int size)
        : fore_(fore), back_(back), back2_(back2), size_(size)
    {
        setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(0, 0, 800, 600);
    }

protected:
    void paintEvent(QPaintEvent * /*event*/) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 800, 0);
        gradient.setColorAt(0, back_);
        gradient.setColorAt(1, back2_);
        painter.fillRect(QRect(0, 0, 800, 600), gradient);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(size_);
        painter.setFont(font);
        painter.setPen(fore_);
        painter.drawText(QRect(100, 100, 600, 100), Qt::AlignCenter,
                         size_ > 24 ? QStringLiteral("Quartz 0123")
                                    : QStringLiteral("Handgloves & Quartz 0123"));
        if (!said_) {
            said_ = true;
            // Once this frame has reached the screen.
            QTimer::singleShot(300, this, [this] { Report(); });
        }
    }

private:
    void Report()
    {
        const QImage band = screen()
                                ->grabWindow(0, 0, 60, 800, 180)
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        int whole = 0;
        QHash<QRgb, int> seen;
        for (int y = 0; y < band.height(); ++y) {
            for (int x = 0; x < band.width(); ++x) {
                const QRgb pixel = band.pixel(x, y) & 0xFFFFFF;
                whole += pixel == (fore_.rgb() & 0xFFFFFF);
                ++seen[pixel];
            }
        }
        const Rgb back = RgbOf(back_);
        const bool darker = RelativeLuminance(RgbOf(fore_)) < RelativeLuminance(back);
        QColor strongest = back_;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            const QColor colour(it.key());
            const bool side = RelativeLuminance(RgbOf(colour)) < RelativeLuminance(back);
            if (it.value() >= 2 && side == darker &&
                ContrastRatio(RgbOf(colour), back) > ContrastRatio(RgbOf(strongest), back)) {
                strongest = colour;
            }
        }
        std::printf("shown %d %s\n", whole, qPrintable(strongest.name().toUpper()));
        std::fflush(stdout);
    }

    QColor fore_;
    QColor back_;
    QColor back2_;
    int size_;
    bool said_ = false;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: showtext FORE BACK [BACK2 [SIZE]]\n", stderr);
        return 2;
    }
    const QColor back(arguments.at(2));
    Shown window(QColor(arguments.at(1)), back,
                 arguments.size() > 3 ? QColor(arguments.at(3)) : back,
                 arguments.size() > 4 ? arguments.at(4).toInt() : 24);
    window.show();
    return QGuiApplication::exec();
}
