// Compositing and levels, worked out by hand: a translucent colour drawn over
// another, a translucent back judged over white and black, the levels a ratio
// meets and the level words a user writes.

#include "Composite.h"
#include "Contrast.h"
#include "CssColour.h"

#include <QTest>

#include <cmath>
#include <random>

class tst_Composite : public QObject {
    Q_OBJECT

private slots:
    void over_data();
    void over();
    void transparentBack();
    void relativeColourKeepsItsOriginsAlpha_data();
    void relativeColourKeepsItsOriginsAlpha();
    void levels_data();
    void levels();
    void bestLevelAtItsBoundaries_data();
    void bestLevelAtItsBoundaries();
    void suggestionsMeetTheirLevelAsMeasured();
};

void tst_Composite::over_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("under");
    QTest::addColumn<QString>("drawn");
    // Each channel a·top + (1 − a)·under, halves rounded up.
    QTest::newRow("half black on white: 127.5 up") << "rgb(0 0 0 / 50%)"
                                                   << "#FFFFFF"
                                                   << "#808080";
    QTest::newRow("#ff000080 on black: 128/255 of 255") << "#ff000080"
                                                        << "#000000"
                                                        << "#800000";
    QTest::newRow("quarter white on black: 63.75") << "rgb(255 255 255 / .25)"
                                                   << "#000"
                                                   << "#404040";
    QTest::newRow("three quarters red on blue") << "rgb(255 0 0 / 75%)"
                                                << "#0000FF"
                                                << "#BF0040";
    QTest::newRow("transparent shows what is under") << "transparent"
                                                     << "#123456"
                                                     << "#123456";
    QTest::newRow("opaque hides it") << "#ABCDEF"
                                     << "#123456"
                                     << "#ABCDEF";
}

void tst_Composite::over()
{
    QFETCH(QString, top);
    QFETCH(QString, under);
    QFETCH(QString, drawn);
    const CssColour colour = ReadCssColour(top.toStdString());
    QVERIFY(colour.ok);
    QCOMPARE(QString::fromStdString(
                 ReadoutText(Over(colour, ReadCssColour(under.toStdString()).colour))),
             drawn);
}

void tst_Composite::relativeColourKeepsItsOriginsAlpha_data()
{
    QTest::addColumn<QString>("text");
    const char *const functions[] = {
        "rgb(from rgb(0 0 0 / .5) r g b)",       "hsl(from rgb(0 0 0 / .5) h s l)",
        "hwb(from rgb(0 0 0 / .5) h w b)",       "lab(from rgb(0 0 0 / .5) l a b)",
        "lch(from rgb(0 0 0 / .5) l c h)",       "oklab(from rgb(0 0 0 / .5) l a b)",
        "oklch(from rgb(0 0 0 / .5) l c h)",     "color(from rgb(0 0 0 / .5) srgb r g b)",
        "color(from rgb(0 0 0 / .5) xyz x y z)",
    };
    for (const char *text : functions) {
        QTest::newRow(text) << QString::fromLatin1(text);
    }
}

// A relative colour that says nothing of alpha keeps its origin's (CSS Color
// 5): black at half drawn over white is sRGB 0.5, which colorjs.io gives
// 3.9767:1 against white (WCAG 2.1), where opaque black would be 21:1.
void tst_Composite::relativeColourKeepsItsOriginsAlpha()
{
    QFETCH(QString, text);
    const CssColour colour = ReadCssColour(text.toStdString());
    QVERIFY2(colour.ok, colour.why.c_str());
    QCOMPARE(colour.alpha, 0.5);
    const PairContrast pair = ContrastOfPair(colour, ReadCssColour("white"));
    QVERIFY2(std::abs(pair.ratio - 3.976653024912438) < 1e-9,
             qPrintable(QString::number(pair.ratio, 'g', 17)));
}

void tst_Composite::transparentBack()
{
    // White at half over white stays white, over black it is #808080: black
    // text reads worse on the second, so that one holds.
    const CssColour black = ReadCssColour("black");
    const CssColour halfWhite = ReadCssColour("rgb(255 255 255 / 50%)");
    PairContrast pair = ContrastOfPair(black, halfWhite);
    QCOMPARE(QString::fromStdString(ReadoutText(pair.back)), QStringLiteral("#808080"));
    QVERIFY(pair.page.has_value());
    QCOMPARE(QString::fromStdString(ReadoutText(*pair.page)), QStringLiteral("#000000"));
    // Measured at full precision, the back is 0.5 a channel, not #808080: WCAG's
    // formula gives (((0.5 + 0.055) / 1.055)^2.4 + 0.05) / 0.05.
    QCOMPARE(pair.ratio, 5.280822809644651);
    // An 8-bit screen shows #808080.
    QCOMPARE(ContrastOfPair(black, halfWhite, std::nullopt, Precision::EightBit).ratio,
             ContrastRatio({0, 0, 0}, {128, 128, 128}));
    // White text: the white page gives the lower ratio.
    pair = ContrastOfPair(ReadCssColour("white"), halfWhite);
    QCOMPARE(QString::fromStdString(ReadoutText(*pair.page)), QStringLiteral("#FFFFFF"));
    QCOMPARE(pair.ratio, 1.0);
    // A page given is the page.
    pair = ContrastOfPair(black, halfWhite, Rgb{0x80, 0x80, 0x80});
    QCOMPARE(QString::fromStdString(ReadoutText(pair.back)), QStringLiteral("#C0C0C0"));
    QVERIFY(!pair.page.has_value());
    // A fore colour with alpha is drawn over the back colour as drawn.
    pair = ContrastOfPair(ReadCssColour("rgb(0 0 0 / 50%)"), ReadCssColour("#ff0000"));
    QCOMPARE(QString::fromStdString(ReadoutText(pair.fore)), QStringLiteral("#800000"));
}

void tst_Composite::levels_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<double>("needed"); // 0: not a level
    QTest::newRow("AA") << "AA" << 4.5;
    QTest::newRow("aaa") << "aaa" << 7.0;
    QTest::newRow("AA-large") << "AA-large" << 3.0;
    QTest::newRow("AAA-large") << "AAA-large" << 4.5;
    QTest::newRow("non-text") << "non-text" << 3.0;
    QTest::newRow("a ratio") << "5.25" << 5.25;
    QTest::newRow("below 1") << "0.5" << 0.0;
    QTest::newRow("above 21") << "22" << 0.0;
    QTest::newRow("a word") << "A" << 0.0;
    QTest::newRow("a ratio written with :1") << "4.5:1" << 4.5;
    QTest::newRow("a ratio to another") << "4.5:2" << 0.0;
    QTest::newRow(":1 alone") << ":1" << 0.0;
}

void tst_Composite::levels()
{
    QFETCH(QString, level);
    QFETCH(double, needed);
    const std::optional<double> ratio = RatioNeeded(level.toStdString());
    QCOMPARE(ratio.value_or(0), needed);
}

void tst_Composite::bestLevelAtItsBoundaries_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("best");
    // A level is met at exactly its ratio, and not a hair below it.
    const auto row = [](const char *name, double ratio, const char *best) {
        QTest::newRow(name) << ratio << QString::fromLatin1(best);
    };
    row("3 exactly", 3.0, "AA-large");
    row("just below 3", std::nextafter(3.0, 0.0), "fail");
    row("4.5 exactly", 4.5, "AA");
    row("just below 4.5", std::nextafter(4.5, 0.0), "AA-large");
    row("7 exactly", 7.0, "AAA");
    row("just below 7", std::nextafter(7.0, 0.0), "AA");
    row("21", 21.0, "AAA");
    row("1", 1.0, "fail");
}

void tst_Composite::bestLevelAtItsBoundaries()
{
    QFETCH(double, ratio);
    QFETCH(QString, best);
    QCOMPARE(QString::fromLatin1(BestLevel(ratio)), best);
}

// Whatever the alpha of either side, a suggested colour reaches its level by
// the measure contrast itself uses: a translucent back on white and on black,
// or on the page given.
void tst_Composite::suggestionsMeetTheirLevelAsMeasured()
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> percent(0, 100);
    const auto colour = [&] {
        const Rgb rgb{static_cast<Component>(byte(random)), static_cast<Component>(byte(random)),
                      static_cast<Component>(byte(random))};
        return ColourOf(rgb, percent(random) < 50 ? 1.0 : percent(random) / 100.0);
    };
    int suggested = 0;
    for (int i = 0; i < 600; ++i) {
        const CssColour fore = colour();
        const CssColour back = colour();
        const bool moveFore = i % 2 == 0;
        const double target = i % 3 == 0 ? 7.0 : 4.5;
        std::optional<Rgb> page;
        if (i % 5 == 0) {
            page = Rgb{static_cast<Component>(byte(random)), 0, 0};
        }
        const Readable readable = ReadablePair(fore, back, moveFore, target, page);
        if (!readable.colour) {
            continue;
        }
        ++suggested;
        const CssColour moved = WithRgb(moveFore ? fore : back, readable.colour);
        const double ratio =
            (moveFore ? ContrastOfPair(moved, back, page) : ContrastOfPair(fore, moved, page))
                .ratio;
        QVERIFY2(ratio >= target,
                 qPrintable(QStringLiteral("%1 on %2, %3 moved: %4")
                                .arg(QString::fromStdString(HexText(fore)),
                                     QString::fromStdString(HexText(back)),
                                     moveFore ? QStringLiteral("fore") : QStringLiteral("back"))
                                .arg(ratio)));
    }
    QVERIFY(suggested > 100);
}

QTEST_APPLESS_MAIN(tst_Composite)
#include "tst_composite.moc"
