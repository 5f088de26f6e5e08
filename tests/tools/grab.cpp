// grab WINDOW-ID FILE: saves an X window's pixels as a PNG. For screenshots of
// Tintora on a virtual display and for tests on a real X server.
// grab WINDOW-ID --at X,Y...: prints the colour at each point as #RRGGBB.
// grab WINDOW-ID --contrast X,Y,W,H: of that part of the window, prints the
// colour most pixels have (the ground), the colour that stands farthest from
// it among those at least four pixels have (the words' core, not a blend of
// their edge), and their contrast ratio by WCAG 2's formula: "#BG #FG 12.34".

#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QScreen>

#include <cmath>
#include <cstdio>

namespace {

// WCAG 2's relative luminance, from its own definition.
double Luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double Ratio(QRgb a, QRgb b)
{
    const double one = Luminance(a);
    const double two = Luminance(b);
    return (std::max(one, two) + 0.05) / (std::min(one, two) + 0.05);
}

int Contrast(const QImage &image, const QString &part)
{
    const QStringList numbers = part.split(u',');
    if (numbers.size() != 4) {
        std::fputs("grab: --contrast X,Y,W,H\n", stderr);
        return 2;
    }
    const QRect rect =
        QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt())
            .intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            ++counts[image.pixel(x, y) & 0xFFFFFF];
        }
    }
    QRgb ground = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    QRgb words = ground;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() >= 4 && Ratio(it.key(), ground) > Ratio(words, ground)) {
            words = it.key();
        }
    }
    std::printf("%s %s %.2f\n", qPrintable(QColor(ground).name().toUpper()),
                qPrintable(QColor(words).name().toUpper()), Ratio(words, ground));
    return counts.isEmpty() ? 1 : 0;
}

} // namespace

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
    if (arguments.at(2) == QLatin1String("--contrast") && arguments.size() == 4) {
        return Contrast(picture.toImage(), arguments.at(3));
    }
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
