// Measuring text on the screen: text drawn here, anti-aliased in grey and in
// subpixels (FreeType's default LCD filter), over solid colours, gradients and
// a photograph; what is measured is compared with what was drawn.

#include "TestMain.h"

#include "Contrast.h"
#include "TextMeasure.h"

#include <QFile>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

class tst_TextMeasure : public QObject {
    Q_OBJECT

private slots:
    void solidBackgrounds_data();
    void solidBackgrounds();
    void varyingBackgrounds_data();
    void varyingBackgrounds();
    void cutRegions_data();
    void cutRegions();
    void tooAlike_data();
    void tooAlike();
    void photographs_data();
    void photographs();
    void regionsWithoutText_data();
    void regionsWithoutText();
    void message();
};

namespace {

enum class Smoothing { Grey, Subpixel };

// How much of each pixel's red, green and blue the text covers, 0..1.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<std::array<double, 3>> of;
    const std::array<double, 3> &at(int x, int y) const { return of[y * width + x]; }
};

QImage GlyphAlpha(const QString &text, int pixelSize, QSize size, int across)
{
    QImage alpha(size.width() * across, size.height(), QImage::Format_ARGB32_Premultiplied);
    alpha.fill(Qt::transparent);
    QPainter painter(&alpha);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.scale(across, 1);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return alpha;
}

Coverage CoverageOf(const QString &text, int pixelSize, QSize size, Smoothing smoothing)
{
    Coverage coverage;
    coverage.width = size.width();
    coverage.height = size.height();
    coverage.of.resize(static_cast<std::size_t>(size.width()) * size.height());
    if (smoothing == Smoothing::Grey) {
        const QImage alpha = GlyphAlpha(text, pixelSize, size, 1);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const double a = qAlpha(alpha.pixel(x, y)) / 255.0;
                coverage.of[y * size.width() + x] = {a, a, a};
            }
        }
        return coverage;
    }
    // Drawn three times as wide, one column per subpixel, then spread over
    // its neighbours as FreeType's default filter spreads it.
    const QImage alpha = GlyphAlpha(text, pixelSize, size, 3);
    const int weights[5] = {0x08, 0x4D, 0x56, 0x4D, 0x08};
    for (int y = 0; y < size.height(); ++y) {
        for (int sub = 0; sub < alpha.width(); ++sub) {
            int sum = 0;
            for (int k = 0; k < 5; ++k) {
                const int from = sub + k - 2;
                if (from >= 0 && from < alpha.width()) {
                    sum += weights[k] * qAlpha(alpha.pixel(from, y));
                }
            }
            coverage.of[y * size.width() + sub / 3][sub % 3] = std::min(1.0, sum / (256.0 * 255));
        }
    }
    return coverage;
}

// The text laid over the background as a desktop lays it, channel by channel.
QImage Drawn(const Coverage &coverage, const QImage &background, QColor text)
{
    QImage drawn = background.convertToFormat(QImage::Format_RGB32);
    const std::array<int, 3> ink = {text.red(), text.green(), text.blue()};
    for (int y = 0; y < coverage.height; ++y) {
        for (int x = 0; x < coverage.width; ++x) {
            const auto &a = coverage.at(x, y);
            const QRgb under = drawn.pixel(x, y);
            const std::array<int, 3> back = {qRed(under), qGreen(under), qBlue(under)};
            std::array<int, 3> out{};
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<int>(std::lround(ink[c] * a[c] + back[c] * (1 - a[c])));
            }
            drawn.setPixel(x, y, qRgb(out[0], out[1], out[2]));
        }
    }
    return drawn;
}

Rgb RgbOf(QColor colour)
{
    return {static_cast<Component>(colour.red()), static_cast<Component>(colour.green()),
            static_cast<Component>(colour.blue())};
}

// The lowest ratio of the text against the background pixels within 2 px of
// any pixel the text touched, read from the background alone.
double TrueLowest(const Coverage &coverage, const QImage &background, QColor text)
{
    double lowest = 21;
    const int w = coverage.width;
    const int h = coverage.height;
    const auto touched = [&](int x, int y) {
        const auto &a = coverage.at(x, y);
        return a[0] > 0 || a[1] > 0 || a[2] > 0;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (touched(x, y)) {
                continue;
            }
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy) {
                for (int dx = -2; dx <= 2 && !near; ++dx) {
                    near = x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h &&
                           touched(x + dx, y + dy);
                }
            }
            if (near) {
                lowest = std::min(lowest,
                                  ContrastRatio(RgbOf(text), RgbOf(background.pixelColor(x, y))));
            }
        }
    }
    return lowest;
}

// Whether any pixel is wholly covered by the text, in every channel.
bool Wholly(const Coverage &coverage)
{
    return std::any_of(coverage.of.begin(), coverage.of.end(),
                       [](const auto &a) { return a[0] == 1.0 && a[1] == 1.0 && a[2] == 1.0; });
}

// The highest ratio to the background of a colour that two or more of the
// text's pixels show.
double Strongest(const QImage &drawn, const Rgb &back)
{
    QHash<QRgb, int> seen;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            ++seen[drawn.pixel(x, y)];
        }
    }
    double strongest = 1;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        if (it.value() >= 2) {
            strongest = std::max(strongest, ContrastRatio(RgbOf(QColor(it.key())), back));
        }
    }
    return strongest;
}

const QString sample = QStringLiteral("Handgloves & Quartz 0123 ag");

QSize RegionFor(int pixelSize)
{
    return {pixelSize * 17, pixelSize * 2 + 12};
}

QImage Photograph(QSize size, const QString &name = QStringLiteral("chelsea.png"))
{
    const QImage photo(QStringLiteral(TINTORA_PICKER_FIXTURES "/") + name);
    if (photo.isNull()) {
        qFatal("cannot read the photograph %s", qPrintable(name));
    }
    return photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

void tst_TextMeasure::solidBackgrounds_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("smoothing");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("back");
    // From 21:1 down to barely there, dark on light and light on dark.
    const std::pair<const char *, const char *> pairs[] = {
        {"#000000", "#FFFFFF"}, {"#333333", "#7A7A7A"}, {"#767676", "#FFFFFF"},
        {"#FFFFFF", "#0055AA"}, {"#F0E68C", "#8B4513"}, {"#777777", "#8A8A8A"},
        {"#1A7F37", "#F6F8FA"},
    };
    for (const int size : {9, 12, 16, 24, 48}) {
        for (const auto &[text, back] : pairs) {
            for (const auto smoothing : {Smoothing::Grey, Smoothing::Subpixel}) {
                QTest::addRow("%d px %s on %s, %s", size, text, back,
                              smoothing == Smoothing::Grey ? "grey" : "subpixel")
                    << size << static_cast<int>(smoothing) << QColor(text) << QColor(back);
            }
        }
    }
}

void tst_TextMeasure::solidBackgrounds()
{
    QFETCH(int, pixelSize);
    QFETCH(int, smoothing);
    QFETCH(QColor, text);
    QFETCH(QColor, back);
    const QSize size = RegionFor(pixelSize);
    QImage background(size, QImage::Format_RGB32);
    background.fill(back);
    const Coverage coverage =
        CoverageOf(sample, pixelSize, size, static_cast<Smoothing>(smoothing));
    const MeasuredText measured = MeasureText(Drawn(coverage, background, text));
    QVERIFY(measured.found);
    QCOMPARE(QString::fromStdString(ReadoutText(measured.back)), back.name().toUpper());
    QVERIFY(!measured.varying);
    if (Wholly(coverage)) {
        QCOMPARE(QString::fromStdString(ReadoutText(measured.text)), text.name().toUpper());
        return;
    }
    // Text so thin that no pixel shows its colour: its strongest pixels speak
    // for it.
    const QImage drawn = Drawn(coverage, background, text);
    QCOMPARE(ContrastRatio(measured.text, RgbOf(back)), Strongest(drawn, RgbOf(back)));
}

void tst_TextMeasure::varyingBackgrounds_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("smoothing");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QString>("under"); // "photo", or a gradient's two ends
    for (const int size : {12, 16, 24, 48}) {
        for (const auto smoothing : {Smoothing::Grey, Smoothing::Subpixel}) {
            const char *how = smoothing == Smoothing::Grey ? "grey" : "subpixel";
            const auto add = [&](const char *text, const char *under) {
                QTest::addRow("%d px %s over %s, %s", size, text, under, how)
                    << size << static_cast<int>(smoothing) << QColor(text) << under;
            };
            add("#111111", "#FFFFFF #7A7A7A");
            add("#FFFFFF", "#003366 #6699CC");
            add("#202060", "#FFE0A0 #A0E0FF");
            add("#FFFFFF", "photo");
            add("#000000", "photo");
        }
    }
}

void tst_TextMeasure::varyingBackgrounds()
{
    QFETCH(int, pixelSize);
    QFETCH(int, smoothing);
    QFETCH(QColor, text);
    QFETCH(QString, under);
    const QSize size = RegionFor(pixelSize);
    QImage background;
    if (under == QLatin1String("photo")) {
        background = Photograph(size);
    } else {
        background = QImage(size, QImage::Format_RGB32);
        QPainter painter(&background);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, QColor(under.section(u' ', 0, 0)));
        gradient.setColorAt(1, QColor(under.section(u' ', 1, 1)));
        painter.fillRect(background.rect(), gradient);
    }
    const Coverage coverage =
        CoverageOf(sample, pixelSize, size, static_cast<Smoothing>(smoothing));
    const MeasuredText measured = MeasureText(Drawn(coverage, background, text));
    QVERIFY(measured.found);
    QCOMPARE(QString::fromStdString(ReadoutText(measured.text)), text.name().toUpper());
    QVERIFY(measured.varying);
    const double truth = TrueLowest(coverage, background, text);
    // Known limits, kept here so that a better measure shows as a pass.
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag.contains(QLatin1String("#000000 over photo")) &&
        (tag.startsWith(QLatin1String("12 px")) || tag.startsWith(QLatin1String("16 px")))) {
        QEXPECT_FAIL("",
                     "strands of the cat's fur as dark as the glyphs touch them: no pixel tells "
                     "a strand from a stroke",
                     Continue);
    }
    QVERIFY2(std::abs(measured.lowest - truth) <= 0.05,
             qPrintable(QStringLiteral("measured %1, drawn %2")
                            .arg(measured.lowest, 0, 'f', 3)
                            .arg(truth, 0, 'f', 3)));
    // The worst place holds the worst colour, and lies beside the text.
    QCOMPARE(RgbOf(QColor(background.pixel(measured.worstAt))), measured.back);
    QVERIFY(measured.highest >= measured.lowest);
    // A gradient's steps are told from the text's edges: it is sure of the
    // worst place, and sets the pair.
    if (under != QLatin1String("photo")) {
        QCOMPARE(MeasureDoubt(measured), QString());
    }
}

// Over the photograph the measure was developed on and those it never was
// (unseen/): the worst place is the drawn truth within 0.05, or the measure
// says it is unsure and gives a range that holds the truth.
void tst_TextMeasure::photographs_data()
{
    QTest::addColumn<QString>("photo");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("smoothing");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("veil"); // laid over the photograph first, as designers do
    for (const char *photo : {"chelsea", "unseen/astronaut", "unseen/coffee", "unseen/rocket"}) {
        for (const int size : {16, 24, 48}) {
            for (const auto smoothing : {Smoothing::Grey, Smoothing::Subpixel}) {
                const char *how = smoothing == Smoothing::Grey ? "grey" : "subpixel";
                const auto add = [&](const char *text, const char *veil, QColor colour) {
                    QTest::addRow("%s, %d px %s, %s, %s", photo, size, text, veil, how)
                        << QStringLiteral("%1.png").arg(QLatin1String(photo)) << size
                        << static_cast<int>(smoothing) << QColor(text) << colour;
                };
                add("#FFFFFF", "darkened", QColor(0, 0, 0, 140));
                add("#000000", "lightened", QColor(255, 255, 255, 150));
                add("#FFFFFF", "bare", QColor(Qt::transparent));
                add("#FFD700", "bare", QColor(Qt::transparent));
            }
        }
    }
}

void tst_TextMeasure::photographs()
{
    QFETCH(QString, photo);
    QFETCH(int, pixelSize);
    QFETCH(int, smoothing);
    QFETCH(QColor, text);
    QFETCH(QColor, veil);
    const QSize size = RegionFor(pixelSize);
    QImage background = Photograph(size, photo);
    QPainter(&background).fillRect(background.rect(), veil);
    const Coverage coverage =
        CoverageOf(sample, pixelSize, size, static_cast<Smoothing>(smoothing));
    const MeasuredText measured = MeasureText(Drawn(coverage, background, text));
    const double truth = TrueLowest(coverage, background, text);
    const QString doubt = MeasureDoubt(measured);
    const QString seen = QStringLiteral("measured %1 (%2 to %3), drawn %4: %5")
                             .arg(measured.lowest, 0, 'f', 3)
                             .arg(measured.lowestAtLeast, 0, 'f', 3)
                             .arg(measured.lowestAtMost, 0, 'f', 3)
                             .arg(truth, 0, 'f', 3)
                             .arg(doubt);
    // Too alike to tell apart, it refuses; else the truth lies within 0.05
    // of what it says: one ratio where sure, the range where unsure.
    if (doubt.startsWith(QLatin1String("The text and its background are too alike"))) {
        QVERIFY2(truth < 1.55, qPrintable(seen));
        return;
    }
    QVERIFY2(measured.found && !measured.cut, qPrintable(seen));
    // A known limit, kept here so that a better measure shows as a pass.
    if (QByteArray(QTest::currentDataTag()) == "chelsea, 16 px #FFD700, bare, subpixel") {
        QEXPECT_FAIL("",
                     "pixels whose blue subpixel is not wholly covered stand out from the fur a "
                     "shade more than the gold, and the text reads #FFD702",
                     Continue);
    }
    QCOMPARE(QString::fromStdString(ReadoutText(measured.text)), text.name().toUpper());
    QCOMPARE(measured.Unsure(), !doubt.isEmpty());
    const double least = measured.Unsure() ? measured.lowestAtLeast : measured.lowest;
    const double most = measured.Unsure() ? measured.lowestAtMost : measured.lowest;
    QVERIFY2(truth >= least - 0.05 && truth <= most + 0.05, qPrintable(seen));
}

// A line of text, and the rectangle a user drew over it: cutting through the
// letters, it reads as the whole line does or says so and gives nothing;
// never a pair of two shades of the background.
void tst_TextMeasure::cutRegions_data()
{
    QTest::addColumn<QString>("under"); // a colour, or a gradient's two ends
    // Of the line's 24 px region, 408 by 60; width 0: up to a column through a
    // letter past x 300, or with x -1 from one past x 40.
    QTest::addColumn<QRect>("cut");
    for (const char *under : {"#EEE5C8", "#FFFFFF #7A7A7A", "#A0E0FF #FFE0A0"}) {
        QTest::addRow("tops cut, on %s", under) << under << QRect(0, 24, 408, 36);
        QTest::addRow("feet cut, on %s", under) << under << QRect(0, 0, 408, 36);
        QTest::addRow("through the middle, on %s", under) << under << QRect(0, 26, 408, 8);
        QTest::addRow("no letter whole, on %s", under) << under << QRect(0, 33, 408, 27);
        QTest::addRow("a thin band through the letters, on %s", under)
            << under << QRect(0, 22, 408, 3);
        QTest::addRow("last letters cut, on %s", under) << under << QRect(0, 0, 0, 60);
        QTest::addRow("first letters cut, on %s", under) << under << QRect(-1, 0, 0, 60);
    }
}

void tst_TextMeasure::cutRegions()
{
    QFETCH(QString, under);
    QFETCH(QRect, cut);
    const QSize size = RegionFor(24);
    QImage background(size, QImage::Format_RGB32);
    {
        QPainter painter(&background);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, QColor(under.section(u' ', 0, 0)));
        gradient.setColorAt(1, QColor(under.section(u' ', -1)));
        painter.fillRect(background.rect(), gradient);
    }
    const QColor text(0x2B, 0x2B, 0x6B);
    const QImage line = Drawn(CoverageOf(sample, 24, size, Smoothing::Grey), background, text);
    const MeasuredText full = MeasureText(line);
    QVERIFY(full.found && !full.cut && MeasureDoubt(full).isEmpty());
    const auto throughLetter = [&line, text](int x) {
        const auto cores = [&](int column) {
            int count = 0;
            for (int y = 0; y < line.height(); ++y) {
                count += line.pixelColor(column, y) == text;
            }
            return count;
        };
        while (cores(x) < 3) {
            ++x;
        }
        return x;
    };
    if (cut.x() < 0) {
        cut = QRect(QPoint(throughLetter(40), 0), QPoint(size.width() - 1, size.height() - 1));
    } else if (cut.width() == 0) {
        cut.setWidth(throughLetter(300) + 1);
    }
    const MeasuredText measured = MeasureText(line.copy(cut));
    const QString doubt = MeasureDoubt(measured);
    if (doubt.isEmpty()) {
        QCOMPARE(measured.text, full.text);
        QCOMPARE(measured.back, full.back);
        QVERIFY(std::abs(measured.lowest - full.lowest) <= 0.05);
        return;
    }
    QCOMPARE(doubt, QStringLiteral("The region cuts through the letters: the colours stay as "
                                   "they were. Include whole letters in the rectangle."));
}

// Text within 1.5:1 of its background is refused, saying why; just past it,
// measured.
void tst_TextMeasure::tooAlike_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("back");
    QTest::addColumn<bool>("refused");
    QTest::newRow("cream on cream, 1.05:1") << QColor("#D8CFB0") << QColor("#EEE5C8") << true;
    QTest::newRow("grey on grey, 1.43:1") << QColor("#6F6F6F") << QColor("#858585") << true;
    QTest::newRow("grey on grey, 1.59:1") << QColor("#6A6A6A") << QColor("#8A8A8A") << false;
}

void tst_TextMeasure::tooAlike()
{
    QFETCH(QColor, text);
    QFETCH(QColor, back);
    QFETCH(bool, refused);
    const QSize size = RegionFor(24);
    QImage background(size, QImage::Format_RGB32);
    background.fill(back);
    const MeasuredText measured =
        MeasureText(Drawn(CoverageOf(sample, 24, size, Smoothing::Grey), background, text));
    const double ratio = ContrastRatio(RgbOf(text), RgbOf(back));
    QVERIFY(measured.found);
    if (!refused) {
        QCOMPARE(MeasureDoubt(measured), QString());
        return;
    }
    QCOMPARE(MeasureDoubt(measured),
             QStringLiteral("The text and its background are too alike to tell apart (%1): the "
                            "colours stay as they were.")
                 .arg(QString::fromStdString(RatioText(ratio))));
}

void tst_TextMeasure::regionsWithoutText_data()
{
    QTest::addColumn<QImage>("region");
    QImage solid(200, 60, QImage::Format_RGB32);
    solid.fill(QColor(0x33, 0x66, 0x99));
    QTest::newRow("one colour") << solid;
    QImage graded(600, 80, QImage::Format_RGB32);
    {
        QPainter painter(&graded);
        QLinearGradient gradient(0, 0, 600, 80);
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, Qt::white);
        painter.fillRect(graded.rect(), gradient);
    }
    QTest::newRow("a gradient") << graded;
    QImage radial(300, 300, QImage::Format_RGB32);
    {
        QPainter painter(&radial);
        QRadialGradient gradient(150, 150, 150);
        gradient.setColorAt(0, QColor(0xFF, 0xEE, 0xDD));
        gradient.setColorAt(1, QColor(0x44, 0x22, 0x11));
        painter.fillRect(radial.rect(), gradient);
    }
    QTest::newRow("a radial gradient") << radial;
    QTest::newRow("a photograph") << Photograph(QSize(400, 200));
    QTest::newRow("two pixels") << solid.copy(0, 0, 2, 1);
    QTest::newRow("nothing") << QImage();
}

void tst_TextMeasure::regionsWithoutText()
{
    QFETCH(QImage, region);
    const MeasuredText measured = MeasureText(region);
    // Whatever it takes for text, it gives no pair; and it says there is no
    // text, not that letters are cut, where the picture is smooth.
    const QString doubt = MeasureDoubt(measured);
    QVERIFY(!doubt.isEmpty());
    if (QByteArray(QTest::currentDataTag()) != "a photograph") {
        QCOMPARE(doubt,
                 QStringLiteral("There is no text in that region: the colours stay as they were."));
    }
    QEXPECT_FAIL("a photograph", "a patch of fur can pass for a letter", Continue);
    QVERIFY(!measured.found);
}

void tst_TextMeasure::message()
{
    MeasuredText measured;
    measured.found = true;
    measured.text = {0x33, 0x33, 0x33};
    measured.back = {0x7A, 0x7A, 0x7A};
    measured.lowest = 3.2189;
    measured.highest = 9.8;
    measured.varying = true;
    QCOMPARE(MeasuredMessage(measured),
             QStringLiteral(
                 "Text #333333 on #7A7A7A, the worst of a varying background (3.21:1 to 9.80:1)"));
    measured.varying = false;
    QCOMPARE(MeasuredMessage(measured), QStringLiteral("Text #333333 on #7A7A7A (3.21:1)"));
    // Unsure of the worst place, it says between what it may read.
    measured.varying = true;
    measured.lowest = 5.212;
    measured.lowestAtLeast = 5.165;
    measured.lowestAtMost = 5.745;
    QCOMPARE(MeasureDoubt(measured),
             QStringLiteral("Text #333333 on a varying background: unsure of its worst place, "
                            "which reads between 5.16:1 and 5.74:1: the colours stay as they "
                            "were."));
}

TINTORA_TEST_MAIN(tst_TextMeasure)
#include "tst_textmeasure.moc"
