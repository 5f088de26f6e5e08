// grab WINDOW-ID FILE: saves an X window's pixels as a PNG. For screenshots of
// Tintora on a virtual display and for tests on a real X server.
// grab WINDOW-ID --at X,Y...: prints the colour at each point as #RRGGBB.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: grab WINDOW-ID FILE | grab WINDOW-ID --at X,Y...\n", stderr);
        return 2;
    }
    bool ok = false;
    const WId window = arguments.at(1).toULongLong(&ok, 0);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!ok || !screen) {
        std::fputs("grab: no such window or no screen\n", stderr);
        return 1;
    }
    const QPixmap picture = screen->grabWindow(window);
    if (arguments.at(2) == QLatin1String("--at")) {
        const QImage image = picture.toImage();
        for (const QString &point : arguments.mid(3)) {
            const int x = point.section(u',', 0, 0).toInt();
            const int y = point.section(u',', 1, 1).toInt();
            std::printf("%s\n", qPrintable(image.pixelColor(x, y).name().toUpper()));
        }
        return image.isNull() ? 1 : 0;
    }
    return !picture.isNull() && picture.save(arguments.at(2), "PNG") ? 0 : 1;
}
