// The colour maths behind the readable-pair commands: OKLab against Björn
// Ottosson's published values, the colour-vision simulation and its published
// severities, and "make readable" as a property over many pairs.

#include "Contrast.h"
#include "Oklab.h"
#include "VisionFrame.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

Q_DECLARE_METATYPE(Rgb)

class tst_Readable : public QObject {
    Q_OBJECT

private slots:
    void oklabReference_data();
    void oklabReference();
    void srgbRedInOklab();
    void oklchRoundTrips();
    void seenAs_data();
    void seenAs();
    void severitiesAsPublished_data();
    void severitiesAsPublished();
    void severityLeadsToTheFullDeficiency();
    void framesPixelForPixel_data();
    void framesPixelForPixel();
    void makeReadableExamples_data();
    void makeReadableExamples();
    void makeReadableAsColorjs_data();
    void makeReadableAsColorjs();
    void makeReadableProperty();
};

void tst_Readable::oklabReference_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    // From "A perceptual color space for image processing" (Ottosson, 2020).
    QTest::newRow("white") << 0.950 << 1.000 << 1.089 << 1.000 << 0.000 << 0.000;
    QTest::newRow("X") << 1.0 << 0.0 << 0.0 << 0.450 << 1.236 << -0.019;
    QTest::newRow("Y") << 0.0 << 1.0 << 0.0 << 0.922 << -0.671 << 0.263;
    QTest::newRow("Z") << 0.0 << 0.0 << 1.0 << 0.153 << -1.415 << -0.449;
}

void tst_Readable::oklabReference()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(double, L);
    QFETCH(double, a);
    QFETCH(double, b);
    const Oklab lab = OklabFromXyz(x, y, z);
    QVERIFY2(std::abs(lab.L - L) < 0.001 && std::abs(lab.a - a) < 0.001 &&
                 std::abs(lab.b - b) < 0.001,
             qPrintable(QStringLiteral("%1 %2 %3").arg(lab.L).arg(lab.a).arg(lab.b)));
}

void tst_Readable::srgbRedInOklab()
{
    // CSS Color 4 gives sRGB red as oklab(0.62796 0.22486 0.12585).
    const Oklab red = OklabFromRgb({255, 0, 0});
    QVERIFY(std::abs(red.L - 0.62796) < 1e-4);
    QVERIFY(std::abs(red.a - 0.22486) < 1e-4);
    QVERIFY(std::abs(red.b - 0.12585) < 1e-4);
    QVERIFY(std::abs(OklabFromRgb({255, 255, 255}).L - 1.0) < 1e-4);
    QCOMPARE(OklabFromRgb({0, 0, 0}).L, 0.0);
}

void tst_Readable::oklchRoundTrips()
{
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 15) {
            for (int b = 0; b < 256; b += 15) {
                const Rgb colour{Component(r), Component(g), Component(b)};
                const Oklch lch = OklchFromRgb(colour);
                QCOMPARE(
                    QString::fromStdString(ReadoutText(RgbFromOklchInGamut(lch.L, lch.C, lch.h))),
                    QString::fromStdString(ReadoutText(colour)));
            }
        }
    }
}

void tst_Readable::seenAs_data()
{
    QTest::addColumn<int>("vision");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("seen");
    // Computed apart from the program, from the published matrices.
    const auto row = [](const char *name, Vision v, const char *colour, const char *seen) {
        QTest::newRow(name) << int(v) << QString::fromLatin1(colour) << QString::fromLatin1(seen);
    };
    row("normal", Vision::Normal, "#FF800A", "#FF800A");
    row("protanopia red", Vision::Protanopia, "#FF0000", "#6D5F00");
    row("protanopia orange", Vision::Protanopia, "#FF800A", "#A69100");
    row("deuteranopia green", Vision::Deuteranopia, "#00FF00", "#EFD63A");
    row("deuteranopia red", Vision::Deuteranopia, "#FF0000", "#A39000");
    row("tritanopia blue", Vision::Tritanopia, "#0000FF", "#006B96");
    row("tritanopia green", Vision::Tritanopia, "#00FF00", "#00F7D9");
    row("achromatopsia red", Vision::Achromatopsia, "#FF0000", "#7F7F7F");
    row("achromatopsia orange", Vision::Achromatopsia, "#FF800A", "#A3A3A3");
    row("white stays white", Vision::Deuteranopia, "#FFFFFF", "#FFFFFF");
}

void tst_Readable::seenAs()
{
    QFETCH(int, vision);
    QFETCH(QString, colour);
    QFETCH(QString, seen);
    const Rgb rgb = *TypedColour(colour.toStdString());
    QCOMPARE(QString::fromStdString(ReadoutText(SeenAs(static_cast<Vision>(vision), rgb))), seen);
}

// Each matrix at 10 % to 100 % as Machado, Oliveira and Fernandes published
// it, as scripts/colour-fixtures copied it out of culori.
void tst_Readable::severitiesAsPublished_data()
{
    QTest::addColumn<int>("vision");
    QTest::addColumn<int>("severity");
    QTest::addColumn<QJsonArray>("matrix");
    QFile file(QStringLiteral(TINTORA_COLOUR_FIXTURES "/vision-severity.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll())["cases"].toArray();
    QCOMPARE(cases.size(), 30);
    const QStringList visions{"normal", "protanopia", "deuteranopia", "tritanopia"};
    for (const QJsonValue &value : cases) {
        const QJsonObject row = value.toObject();
        const int vision = static_cast<int>(visions.indexOf(row["vision"].toString()));
        QVERIFY(vision > 0);
        QTest::addRow("%s %d", qPrintable(row["vision"].toString()), row["severity"].toInt())
            << vision << row["severity"].toInt() << row["matrix"].toArray();
    }
}

void tst_Readable::severitiesAsPublished()
{
    QFETCH(int, vision);
    QFETCH(int, severity);
    QFETCH(QJsonArray, matrix);
    const std::optional<VisionMatrix> ours = MatrixOf(static_cast<Vision>(vision), severity);
    QVERIFY(ours);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const double published = matrix[row].toArray()[column].toDouble();
            QVERIFY2(
                std::abs((*ours)[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] -
                         published) < 1e-4,
                qPrintable(QStringLiteral("row %1, column %2").arg(row).arg(column)));
        }
    }
}

// A severity goes from the colour itself to the full deficiency, taken to
// the nearest published step.
void tst_Readable::severityLeadsToTheFullDeficiency()
{
    const Rgb red{255, 0, 0};
    for (const Vision vision :
         {Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia, Vision::Achromatopsia}) {
        QCOMPARE(SeenAs(vision, red, 0), red);
        QCOMPARE(SeenAs(vision, red, 100), SeenAs(vision, red));
        QCOMPARE(SeenAs(vision, red, 56), SeenAs(vision, red, 60));
        QVERIFY(SeenAs(vision, red, 50) != red && SeenAs(vision, red, 50) != SeenAs(vision, red));
    }
    QCOMPARE(SeenAs(Vision::Achromatopsia, red, 100), (Rgb{0x7F, 0x7F, 0x7F}));
}

void tst_Readable::framesPixelForPixel_data()
{
    QTest::addColumn<int>("vision");
    QTest::addColumn<int>("severity");
    const char *names[] = {"normal", "protanopia", "deuteranopia", "tritanopia", "achromatopsia"};
    for (int vision = 0; vision < 5; ++vision) {
        for (const int severity : {10, 30, 56, 100}) {
            QTest::addRow("%s %d %%", names[vision], severity) << vision << severity;
        }
    }
}

void tst_Readable::framesPixelForPixel()
{
    QFETCH(int, vision);
    QFETCH(int, severity);
    // Colours every 5 apart in each channel, each twice (a run), and the
    // extremes at every value of one channel, with alpha kept.
    std::vector<std::uint32_t> frame;
    for (int r = 0; r < 256; r += 5) {
        for (int g = 0; g < 256; g += 5) {
            for (int b = 0; b < 256; b += 5) {
                const auto pixel = 0xFF000000U | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
                frame.insert(frame.end(), 2, pixel);
            }
        }
    }
    for (std::uint32_t v = 0; v < 256; ++v) {
        frame.push_back(0x80000000U | v << 16 | 0xFF00U);
        frame.push_back(0xFF0000FFU | v << 8);
    }
    std::vector<std::uint32_t> seen(frame.size());
    VisionFrame(static_cast<Vision>(vision), severity)
        .Apply(frame.data(), seen.data(), frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const Rgb from{static_cast<Component>(frame[i] >> 16 & 0xFF),
                       static_cast<Component>(frame[i] >> 8 & 0xFF),
                       static_cast<Component>(frame[i] & 0xFF)};
        const Rgb direct = SeenAs(static_cast<Vision>(vision), from, severity);
        const std::uint32_t expected =
            (frame[i] & 0xFF000000U) |
            static_cast<std::uint32_t>(direct.Red << 16 | direct.Green << 8 | direct.Blue);
        if (seen[i] != expected) {
            QFAIL(qPrintable(QStringLiteral("#%1 is seen as #%2 in the frame, #%3 alone")
                                 .arg(frame[i], 8, 16, QLatin1Char('0'))
                                 .arg(seen[i], 8, 16, QLatin1Char('0'))
                                 .arg(expected, 8, 16, QLatin1Char('0'))));
        }
    }
}

void tst_Readable::makeReadableExamples_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("other");
    QTest::addColumn<double>("target");
    QTest::addColumn<QString>("result"); // "met", "unreachable" or the colour

    QTest::newRow("met already") << "#000000"
                                 << "#FFFFFF" << 4.5 << "met";
    QTest::newRow("AAA out of reach on mid grey") << "#808080"
                                                  << "#767676" << 7.0 << "unreachable";
    QTest::newRow("light grey on white, AA") << "#AAAAAA"
                                             << "#FFFFFF" << 4.5 << "#767676";
}

void tst_Readable::makeReadableExamples()
{
    QFETCH(QString, colour);
    QFETCH(QString, other);
    QFETCH(double, target);
    QFETCH(QString, result);
    const Readable readable =
        MakeReadable(*TypedColour(colour.toStdString()), *TypedColour(other.toStdString()), target);
    if (result == QLatin1String("met")) {
        QVERIFY(readable.alreadyMet && !readable.colour);
    } else if (result == QLatin1String("unreachable")) {
        QVERIFY(!readable.alreadyMet && !readable.colour);
    } else {
        QVERIFY(readable.colour);
        QCOMPARE(QString::fromStdString(ReadoutText(*readable.colour)), result);
    }
}

void tst_Readable::makeReadableAsColorjs_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("other");
    QTest::addColumn<double>("target");
    QTest::addColumn<QString>("result");
    QFile file(QStringLiteral(TINTORA_COLOUR_FIXTURES "/make-readable.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll())["cases"].toArray();
    QVERIFY(cases.size() > 100);
    for (const QJsonValue &value : cases) {
        const QJsonObject row = value.toObject();
        QTest::addRow("%s on %s, %g", qPrintable(row["colour"].toString()),
                      qPrintable(row["other"].toString()), row["target"].toDouble())
            << row["colour"].toString() << row["other"].toString() << row["target"].toDouble()
            << row["result"].toString();
    }
}

// Make readable with colorjs.io's OKLCH and CSS Color 4 gamut mapping under
// each candidate (tests/colour/make-readable.json, made by
// scripts/colour-fixtures): the same colour, to the byte.
void tst_Readable::makeReadableAsColorjs()
{
    QFETCH(QString, colour);
    QFETCH(QString, other);
    QFETCH(double, target);
    QFETCH(QString, result);
    const Readable readable =
        MakeReadable(*TypedColour(colour.toStdString()), *TypedColour(other.toStdString()), target);
    const QString got = readable.alreadyMet ? QStringLiteral("met")
                        : readable.colour   ? QString::fromStdString(ReadoutText(*readable.colour))
                                            : QStringLiteral("unreachable");
    QCOMPARE(got, result);
}

void tst_Readable::makeReadableProperty()
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> component(0, 255);
    int reached = 0;
    int unreachable = 0;
    for (int i = 0; i < 300; ++i) {
        const Rgb colour{Component(component(random)), Component(component(random)),
                         Component(component(random))};
        const Rgb other{Component(component(random)), Component(component(random)),
                        Component(component(random))};
        const double target = i % 2 ? 7.0 : 4.5;
        const Readable readable = MakeReadable(colour, other, target);
        const Oklch start = OklchFromRgb(colour);
        // Every colour on the lightness line, finely: which meet the target?
        double closest = 2;
        for (int step = 0; step <= 4000; ++step) {
            const double lightness = step / 4000.0;
            if (ContrastRatio(RgbFromOklchInGamut(lightness, start.C, start.h), other) >= target) {
                closest = std::min(closest, std::abs(lightness - start.L));
            }
        }
        if (ContrastRatio(colour, other) >= target) {
            QVERIFY(readable.alreadyMet);
            continue;
        }
        if (!readable.colour) {
            QVERIFY2(closest > 1, qPrintable(QString::fromStdString(ReadoutText(colour)) + u' ' +
                                             QString::fromStdString(ReadoutText(other))));
            ++unreachable;
            continue;
        }
        ++reached;
        const Rgb result = *readable.colour;
        QVERIFY(ContrastRatio(result, other) >= target);
        // No colour of the line that is closer meets the target.
        const double moved = std::abs(OklchFromRgb(result).L - start.L);
        QVERIFY2(moved <= closest + 0.004,
                 qPrintable(QStringLiteral("%1 on %2: moved %3, closest %4")
                                .arg(QString::fromStdString(ReadoutText(colour)),
                                     QString::fromStdString(ReadoutText(other)))
                                .arg(moved)
                                .arg(closest)));
        // The hue is kept within what CSS Color 4's gamut mapping allows (a
        // just noticeable difference, 0.02 in OKLab) and the rounding to 8
        // bits, where there is colour to keep.
        const Oklch end = OklchFromRgb(result);
        if (start.C > 0.05 && end.C > 0.05) {
            const double turn = std::abs(std::remainder(end.h - start.h, 360.0));
            const double apart = 2 * end.C * std::sin(turn * 3.14159265358979323846 / 360);
            QVERIFY2(apart < 0.024, qPrintable(QStringLiteral("%1 -> %2: hue turned %3 degrees")
                                                   .arg(QString::fromStdString(ReadoutText(colour)),
                                                        QString::fromStdString(ReadoutText(result)))
                                                   .arg(turn)));
        }
    }
    QVERIFY(reached > 100);
    QVERIFY(unreachable > 0);
}

QTEST_APPLESS_MAIN(tst_Readable)
#include "tst_readable.moc"
