// showtext FORE BACK [BACK2]: covers the screen's top-left 800 by 600 pixels
// with BACK (or a gradient from BACK on the left to BACK2 on the right) and
// draws one line of text in FORE, 24 px DejaVu Sans, as the desktop's own
// font settings smooth it, across the band from (100, 100) to (700, 200).
// Prints "shown" once it is on the screen. For measuring text on a real X
// server.

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

#include <cstdio>

namespace {

class Shown : public QRasterWindow {
public:
    Shown(QColor fore, QColor back, QColor back2) : fore_(fore), back_(back), back2_(back2)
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
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(fore_);
        painter.drawText(QRect(100, 100, 600, 100), Qt::AlignCenter,
                         QStringLiteral("Handgloves & Quartz 0123"));
        if (!said_) {
            said_ = true;
            // Once this frame has reached the screen.
            QTimer::singleShot(200, [] { std::puts("shown"), std::fflush(stdout); });
        }
    }

private:
    QColor fore_;
    QColor back_;
    QColor back2_;
    bool said_ = false;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: showtext FORE BACK [BACK2]\n", stderr);
        return 2;
    }
    const QColor back(arguments.at(2));
    Shown window(QColor(arguments.at(1)), back,
                 arguments.size() > 3 ? QColor(arguments.at(3)) : back);
    window.show();
    return QGuiApplication::exec();
}
