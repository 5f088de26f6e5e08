// The CSS colour reader against CSS Color 4 (the answers browsers give), its
// names against Qt's own table, what the window's paste takes and refuses, and
// every copy form read back for every colour.

#include "Contrast.h"
#include "CssColour.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

class tst_CssColour : public QObject {
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void opaqueOnly_data();
    void opaqueOnly();
    void namesMatchQt();
    void everyCopyFormReadsBack();
    void translucentFormsReadBack();
    void colourSpaces_data();
    void colourSpaces();
    void colourSpacesByHand_data();
    void colourSpacesByHand();
    void refusedWithReasons_data();
    void refusedWithReasons();
    void lightDark();
    void webPlatformTests_data();
    void webPlatformTests();
    void webPlatformTestsRefused_data();
    void webPlatformTestsRefused();
    void paste_data();
    void paste();
    void copyForms();
    void writtenLike_data();
    void writtenLike();
};

void tst_CssColour::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour"); // empty: no colour
    QTest::addColumn<double>("alpha");
    const auto ok = [](const char *name, const char *text, const char *colour, double alpha = 1) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(colour) << alpha;
    };
    const auto no = [](const char *name, const char *text) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString() << 1.0;
    };
    // Hue.
    ok("negative hue", "hsl(-120 100% 50%)", "#0000FF");
    ok("hue past a turn", "hsl(480, 100%, 50%)", "#00FF00");
    ok("grad", "hsl(100grad 100% 50%)", "#80FF00");
    ok("rad", "hsl(3.14159265rad 100% 50%)", "#00FFFF");
    ok("turn", "hsl(0.5turn 100% 50%)", "#00FFFF");
    ok("deg upper case", "HSL(120DEG 100% 50%)", "#00FF00");
    no("unknown angle unit", "hsl(120px 100% 50%)");
    no("hue as a percentage", "hsl(50% 100% 50%)");
    // Saturation and lightness.
    ok("saturation over 100% converts, then clamps", "hsl(15 150% 50%)", "#FF2000");
    ok("negative saturation is grey", "hsl(15 -50% 50%)", "#808080");
    ok("space form takes numbers", "hsl(120 100 50)", "#00FF00");
    no("comma form needs percentages", "hsl(120, 100, 50)");
    no("comma form lightness without %", "hsl(10, 50%, 0)");
    // rgb() values.
    ok("space form mixes numbers and percentages", "rgb(250% 51 40%)", "#FF3366");
    ok("percentages round halves up", "rgb(10% 20 30%)", "#1A144D");
    ok("huge number clamps", "rgb(1e999, 0, 0)", "#FF0000");
    ok("tiny number is zero", "rgb(1e-999 0 0)", "#000000");
    ok("exponent", "rgb(1e2 2.55E2 +.5e1)", "#64FF05");
    ok("fraction rounds, halves up", "rgb(127.5 0.49 254.4)", "#8000FE");
    ok("negative clamps", "rgb(-5, 300, 10)", "#00FF0A");
    no("comma form mixes", "rgb(255, 50%, 10)");
    no("point without a digit", "rgb(5. 0 0)");
    no("exponent without a digit", "rgb(1e 0 0)");
    no("unit on a channel", "rgb(10px 0 0)");
    // Separators and white space.
    ok("no spaces between percentages", "rgb(10%20%30%)", "#1A334D");
    ok("spaces inside brackets", "rgb(  1 ,2 ,  3  )", "#010203");
    ok("tabs and newlines", "rgb(\t1\n2\r\n3 )", "#010203");
    ok("comment", "rgb(1/* two */2 3)", "#010203");
    ok("rgba without alpha", "rgba(1, 2, 3)", "#010203");
    ok("rgb with comma alpha", "rgb(1, 2, 3, 0.5)", "#010203", 0.5);
    no("space before the bracket", "rgb (1, 2, 3)");
    no("fourth value without slash", "rgb(1 2 3 1)");
    no("hsl fourth value without slash", "hsl(120 100% 50% 0.5)");
    no("slash in the comma form", "rgb(1, 2, 3 / 1)");
    no("comma and space mixed", "rgb(1 2, 3)");
    no("trailing comma", "rgb(1, 2, 3,)");
    no("two slashes", "rgb(1 2 / 3 / 1)");
    no("two values", "rgb(1 2)");
    no("five values", "rgb(1, 2, 3, 1, 1)");
    no("text after", "rgb(1 2 3) x");
    no("unclosed", "rgb(1 2 3");
    no("a colour for a channel", "rgb(rgb(1 2 3) 2 3)");
    // Alpha.
    ok("slash alpha", "rgb(0 0 0 / 50%)", "#000000", 0.5);
    ok("alpha clamps", "rgb(0 0 0 / 150%)", "#000000", 1);
    ok("negative alpha clamps", "hsla(0, 0%, 0%, -1)", "#000000", 0);
    ok("none", "rgb(none 10 none / none)", "#000A00", 0);
    ok("none hue", "hsl(none 0% 50%)", "#808080");
    no("none in the comma form", "rgb(none, 1, 2)");
    no("alpha with a unit", "rgb(0 0 0 / 1px)");
    // Hex, names and the rest.
    ok("#rgb", "#F80", "#FF8800");
    ok("#rgba", "#f808", "#FF8800", 0x88 / 255.0);
    ok("#rrggbbaa", "#ff800a80", "#FF800A", 0x80 / 255.0);
    ok("bare six digits", "ff800a", "#FF800A");
    ok("transparent", "transparent", "#000000", 0);
    ok("name in any case", "LightGoldenRodYellow", "#FAFAD2");
    ok("the name Qt's table lacks", "rebeccapurple", "#663399");
    no("five digits", "#ff800");
    no("bare eight digits", "ff800a80");
    no("two names", "red blue");
    no("empty", "");
    no("only spaces", " \t ");
    no("non-ASCII", "r\u00e9d");
}

void tst_CssColour::read()
{
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(double, alpha);
    const CssColour read = ReadCssColour(text.toStdString());
    QCOMPARE(read.ok, !colour.isEmpty());
    if (read.ok) {
        QCOMPARE(QString::fromStdString(ReadoutText(read.colour)), colour);
        QCOMPARE(read.alpha, alpha);
    } else {
        QCOMPARE(QString::fromStdString(read.why), QStringLiteral("That is not a colour."));
    }
}

void tst_CssColour::opaqueOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why");
    const QString transparency =
        QStringLiteral("That colour has transparency; only opaque colours fit.");
    const QString noColour = QStringLiteral("That is not a colour.");
    QTest::newRow("opaque alpha") << "rgb(1 2 3 / 1)" << QString();
    QTest::newRow("half alpha") << "rgb(1 2 3 / 0.5)" << transparency;
    QTest::newRow("#rgba") << "#f808" << transparency;
    QTest::newRow("transparent") << "transparent" << transparency;
    QTest::newRow("no colour, not transparency") << "hsl(120 100% 50% 0.5)" << noColour;
}

void tst_CssColour::opaqueOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, why);
    const CssParse parsed = ParseCssColour(text.toStdString());
    QCOMPARE(parsed.ok, why.isEmpty());
    QCOMPARE(QString::fromStdString(parsed.why), why);
}

void tst_CssColour::namesMatchQt()
{
    // Qt's table of the SVG colour names, kept apart from ours: all of CSS's
    // but rebeccapurple.
    const QStringList names = QColor::colorNames();
    int checked = 0;
    for (const QString &name : names) {
        if (name == QLatin1String("transparent")) {
            continue;
        }
        const CssColour read = ReadCssColour(name.toStdString());
        QVERIFY2(read.ok, qPrintable(name));
        QCOMPARE(QString::fromStdString(ReadoutText(read.colour)), QColor(name).name().toUpper());
        ++checked;
    }
    QCOMPARE(checked, 147);
}

#ifndef TINTORA_COLOUR_STRIDE
#define TINTORA_COLOUR_STRIDE 1
#endif

void tst_CssColour::everyCopyFormReadsBack()
{
    // All 16,777,216 colours, on every core: each form that Copy as gives
    // pastes back as the very same colour.
    const unsigned threads = std::max(2U, std::thread::hardware_concurrency());
    constexpr std::uint32_t stride = TINTORA_COLOUR_STRIDE;
    std::atomic<std::uint32_t> failed{0};
    std::atomic<std::uint32_t> firstFailure{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([t, threads, &failed, &firstFailure] {
            for (std::uint32_t v = t * stride; v < (1U << 24); v += threads * stride) {
                const Rgb c{static_cast<Component>(v >> 16), static_cast<Component>(v >> 8),
                            static_cast<Component>(v)};
                for (const std::string &text :
                     {ReadoutText(c.Red, c.Green, c.Blue), RgbText(c), HslText(c), OklchText(c)}) {
                    const CssParse back = ParseCssColour(text);
                    if (!back.ok || back.mapped || back.colour != c) {
                        if (failed++ == 0) {
                            firstFailure = v;
                        }
                    }
                }
            }
        });
    }
    for (std::thread &worker : workers) {
        worker.join();
    }
    const std::uint32_t v = firstFailure;
    const Rgb c{static_cast<Component>(v >> 16), static_cast<Component>(v >> 8),
                static_cast<Component>(v)};
    QVERIFY2(failed == 0, qPrintable(QStringLiteral("%1 forms, first %2 as %3")
                                         .arg(failed.load())
                                         .arg(QString::fromStdString(ReadoutText(c)),
                                              QString::fromStdString(HslText(c)))));
    // Whole numbers where they read back already, the fewest decimals elsewhere.
    QCOMPARE(QString::fromStdString(HslText({255, 128, 0})), QStringLiteral("hsl(30, 100%, 50%)"));
    QCOMPARE(QString::fromStdString(HslText({255, 128, 10})),
             QStringLiteral("hsl(28.9, 100%, 52%)"));
    QCOMPARE(QString::fromStdString(HslText({0, 0, 1})), QStringLiteral("hsl(240, 100%, 0.2%)"));
    // oklch(): the fewest decimals that stay in sRGB and read back; colorjs.io
    // reads each of these as the same colour, in gamut.
    QCOMPARE(QString::fromStdString(OklchText({255, 255, 255})), QStringLiteral("oklch(100% 0 0)"));
    QCOMPARE(QString::fromStdString(OklchText({128, 128, 128})), QStringLiteral("oklch(60% 0 0)"));
    QCOMPARE(QString::fromStdString(OklchText({255, 0, 0})),
             QStringLiteral("oklch(62.8% 0.25768 29.23)"));
    QCOMPARE(QString::fromStdString(OklchText({255, 128, 10})),
             QStringLiteral("oklch(73.2% 0.1849 52.5)"));
}

// Every 8-bit alpha, in each form with an alpha: the space syntax with
// "/ alpha", read back as the same colour and alpha, with the fewest decimals
// that keep the alpha; an opaque colour's form as it always was.
void tst_CssColour::translucentFormsReadBack()
{
    for (const Rgb &c : {Rgb{255, 128, 10}, Rgb{0, 0, 1}, Rgb{128, 128, 128}}) {
        QCOMPARE(RgbText(c, 1), RgbText(c));
        QCOMPARE(HslText(c, 1), HslText(c));
        QCOMPARE(OklchText(c, 1), OklchText(c));
        for (int byte = 0; byte < 255; ++byte) {
            const double alpha = byte / 255.0;
            for (const std::string &text :
                 {RgbText(c, alpha), HslText(c, alpha), OklchText(c, alpha)}) {
                const QString shown = QString::fromStdString(text);
                const CssColour back = ReadCssColour(text);
                QVERIFY2(back.ok && !back.mapped && back.colour == c &&
                             std::lround(back.alpha * 255) == byte && !shown.contains(','),
                         qPrintable(shown));
                const QString written = shown.section(QStringLiteral(" / "), 1).chopped(1);
                const int decimals =
                    written.contains('.') ? int(written.size() - written.indexOf('.') - 1) : 0;
                for (int fewer = 0; fewer < decimals; ++fewer) {
                    const double scale = std::pow(10.0, fewer);
                    QVERIFY2(std::lround(std::round(alpha * scale) / scale * 255) != byte,
                             qPrintable(shown + QStringLiteral(": fewer decimals would do")));
                }
            }
        }
    }
    QCOMPARE(QString::fromStdString(RgbText({255, 128, 10}, 0.5)),
             QStringLiteral("rgb(255 128 10 / 0.5)"));
    QCOMPARE(QString::fromStdString(HslText({255, 128, 10}, 64 / 255.0)),
             QStringLiteral("hsl(28.9 100% 52% / 0.25)"));
    QCOMPARE(QString::fromStdString(OklchText({255, 128, 10}, 0)),
             QStringLiteral("oklch(73.2% 0.1849 52.5 / 0)"));
}

void tst_CssColour::paste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour"); // empty: refused
    QTest::addColumn<bool>("transparency");

    const auto ok = [](const char *name, const char *text, const char *colour) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromLatin1(colour) << false;
    };
    const auto no = [](const char *name, const char *text, bool transparency = false) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString() << transparency;
    };
    ok("#rgb", "#f80", "#FF8800");
    ok("#rrggbb", "#FF800A", "#FF800A");
    ok("bare six digits", "ff800a", "#FF800A");
    ok("spaces around", "  #ff800a \n", "#FF800A");
    ok("rgb commas", "rgb(255, 128, 10)", "#FF800A");
    ok("rgb spaces", "rgb(255 128 10)", "#FF800A");
    ok("rgb percentages", "rgb(100%, 50%, 0%)", "#FF8000");
    ok("rgba opaque", "rgba(255, 128, 10, 1)", "#FF800A");
    ok("rgb slash opaque", "rgb(255 128 10 / 100%)", "#FF800A");
    ok("upper case", "RGB(255,128,10)", "#FF800A");
    ok("rgb clamped", "rgb(300, -5, 10)", "#FF000A");
    ok("hsl", "hsl(30, 100%, 52%)", "#FF850A");
    ok("hsl spaces and deg", "hsl(30deg 100% 52%)", "#FF850A");
    ok("hsla opaque", "hsla(120, 100%, 25%, 1.0)", "#008000");
    ok("hsl turn", "hsl(0.5turn 100% 50%)", "#00FFFF");
    ok("named", "RebeccaPurple", "#663399");
    ok("named grey", " lightslategrey ", "#778899");
    no("rgba half", "rgba(255, 128, 10, 0.5)", true);
    no("slash alpha", "rgb(255 128 10 / 50%)", true);
    no("transparent", "transparent", true);
    no("#rgba", "#f808", true);
    no("#rrggbbaa", "#ff800a80", true);
    no("empty", "");
    no("words", "not a colour");
    no("five digits", "#ff800");
    no("seven digits", "ff800a0");
    no("mixed rgb units", "rgb(255, 50%, 10)");
    no("missing argument", "rgb(255, 128)");
    no("empty argument", "rgb(255,,10)");
    no("mixed separators", "rgb(255 128, 10)");
    no("unclosed", "rgb(255, 128, 10");
    no("unknown function", "device-cmyk(0 0 0 1)");
    no("hsl without percent unit", "hsl(30, 100px, 52%)");
    no("non-ASCII", "ré d");
}

void tst_CssColour::paste()
{
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(bool, transparency);
    const CssParse parsed = ParseCssColour(text.toStdString());
    QCOMPARE(parsed.ok, !colour.isEmpty());
    if (parsed.ok) {
        QCOMPARE(QString::fromStdString(ReadoutText(parsed.colour)), colour);
    } else {
        QVERIFY(!parsed.why.empty());
        QCOMPARE(QString::fromStdString(parsed.why).contains(QLatin1String("transparency")),
                 transparency);
    }
}

void tst_CssColour::copyForms()
{
    const Rgb orange{255, 128, 10};
    QCOMPARE(QString::fromStdString(RgbText(orange)), QStringLiteral("rgb(255, 128, 10)"));
    QCOMPARE(QString::fromStdString(HslText(orange)), QStringLiteral("hsl(28.9, 100%, 52%)"));
    QCOMPARE(QString::fromStdString(HslText({255, 128, 0})), QStringLiteral("hsl(30, 100%, 50%)"));
    QCOMPARE(QString::fromStdString(HslText({128, 128, 128})), QStringLiteral("hsl(0, 0%, 50%)"));
    QCOMPARE(QString::fromStdString(PairCss({0, 0, 0}, {255, 255, 255})),
             QStringLiteral("color: #000000; background-color: #FFFFFF;"));
    QCOMPARE(QString::fromStdString(ContrastReport({0x76, 0x76, 0x76}, {255, 255, 255})),
             QStringLiteral("Foreground: #767676\nBackground: #FFFFFF\nContrast ratio: 4.54:1\n"
                            "Normal text: AA pass, AAA fail\nLarge text: AA pass, AAA pass\n"
                            "Non-text (3:1): pass\n"));
    // Every copied form reads back as the same colour.
    for (const Rgb &c : {orange, Rgb{0, 0, 0}, Rgb{18, 52, 86}, Rgb{255, 255, 255}}) {
        QCOMPARE(QString::fromStdString(ReadoutText(ParseCssColour(RgbText(c)).colour)),
                 QString::fromStdString(ReadoutText(c)));
    }
}

void tst_CssColour::colourSpaces_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("mapped");  // CSS Color 4's gamut mapping
    QTest::addColumn<QString>("clipped"); // each channel clipped
    QTest::addColumn<QList<double>>("srgb");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<bool>("inGamut");
    QJsonArray cases;
    for (const char *name : {"/css-colour-4.json", "/css-colour-5.json"}) {
        QFile file(QStringLiteral(TINTORA_COLOUR_FIXTURES) + QLatin1String(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray some =
            QJsonDocument::fromJson(file.readAll())[QLatin1String("cases")].toArray();
        QVERIFY(!some.isEmpty());
        for (const QJsonValue &value : some) {
            cases.append(value);
        }
    }
    for (const QJsonValue &value : cases) {
        const QJsonObject row = value.toObject();
        QList<double> srgb;
        for (const QJsonValue &channel : row[QLatin1String("mapped")].toArray()) {
            srgb << channel.toDouble();
        }
        const QString css = row[QLatin1String("css")].toString();
        QTest::newRow(qPrintable(css))
            << css << row[QLatin1String("hex")].toString()
            << row[QLatin1String("clipped")].toString() << srgb
            << row[QLatin1String("alpha")].toDouble() << row[QLatin1String("inGamut")].toBool();
    }
}

// Every space of CSS Color 4 against colorjs.io, the reference implementation,
// and color-mix(), relative colours and calc() against @csstools'
// css-color-parser (tests/colour/css-colour-4.json and css-colour-5.json, made
// by scripts/colour-fixtures).
void tst_CssColour::colourSpaces()
{
    QFETCH(QString, css);
    QFETCH(QString, mapped);
    QFETCH(QString, clipped);
    QFETCH(QList<double>, srgb);
    QFETCH(double, alpha);
    QFETCH(bool, inGamut);
    const CssColour read = ReadCssColour(css.toStdString());
    QVERIFY2(read.ok, read.why.c_str());
    // Where a channel lies exactly halfway between two bytes, rounding noise
    // (the reference's or ours) decides; either byte is right.
    const Rgb &got = read.colour;
    const Component bytes[3] = {got.Red, got.Green, got.Blue};
    for (std::size_t i = 0; i < 3; ++i) {
        const double exact = srgb[static_cast<qsizetype>(i)] * 255;
        const int wanted = mapped.mid(1 + 2 * static_cast<int>(i), 2).toInt(nullptr, 16);
        const bool tie = std::abs(exact - std::floor(exact) - 0.5) < 1e-6;
        QVERIFY2(bytes[i] == wanted || (tie && std::abs(bytes[i] - exact) < 0.6),
                 qPrintable(QStringLiteral("%1, not %2")
                                .arg(QString::fromStdString(ReadoutText(got)), mapped)));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        QVERIFY2(std::abs(read.srgb[i] - srgb[static_cast<qsizetype>(i)]) < 1e-9,
                 qPrintable(QStringLiteral("channel %1: %2, not %3")
                                .arg(i)
                                .arg(read.srgb[i], 0, 'g', 17)
                                .arg(srgb[static_cast<qsizetype>(i)], 0, 'g', 17)));
    }
    QCOMPARE(read.alpha, alpha);
    QCOMPARE(read.mapped, !inGamut);
    const CssColour clip = ReadCssColour(css.toStdString(), GamutMapping::Clip);
    if (inGamut) {
        QCOMPARE(clip.colour, read.colour);
    } else {
        QCOMPARE(QString::fromStdString(ReadoutText(clip.colour)), clipped);
    }
}

void tst_CssColour::colourSpacesByHand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour"); // empty: no colour
    const auto ok = [](const char *name, const char *text, const char *colour) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(colour);
    };
    const auto no = [](const char *name, const char *text) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString();
    };
    // Lightness clamps where CSS clamps it: past either end is white or black.
    ok("lab lightness above 100", "lab(150 0 0)", "#FFFFFF");
    ok("lab lightness below 0", "lab(-20% 0 0)", "#000000");
    ok("oklab lightness above 1", "oklab(1.5 0 0)", "#FFFFFF");
    ok("oklch lightness 120%", "oklch(120% 0 0)", "#FFFFFF");
    ok("negative chroma is none", "oklch(0.5 -0.2 30)", "oklch(0.5 0 30)");
    ok("negative lch chroma is none", "lch(50 -10 30)", "lch(50 0 30)");
    ok("upper case", "OKLCH(0.5 0 0)", "oklch(0.5 0 0)");
    ok("comment inside", "oklch(0.5 /* grey */ 0 0)", "oklch(0.5 0 0)");
    ok("xyz is xyz-d65", "color(xyz 0.2 0.3 0.4)", "color(xyz-d65 0.2 0.3 0.4)");
    // hwb() goes straight to sRGB: (1, 0.7, 0.7) is 178.5, a half, up.
    ok("hwb with a half to round", "hwb(0 70% 0%)", "#FFB3B3");
    ok("hwb with a half, blacker", "hwb(240 50% 0%)", "#8080FF");
    // Too large to hold is the largest there is, mapped like any other.
    ok("a huge chroma", "oklab(0.5 1e400 0)", "oklch(0.5 1e300 0)");
    // Past what a channel holds, 1e300 or infinity, is the widest channel
    // (2147483647, as @csstools/css-color-parser holds it); a hue past it is 0.
    ok("hsl() past what a channel holds", "hsl(30deg 1e300% 1e300%)",
       "hsl(30deg 2147483647% 2147483647%)");
    ok("calc(infinity) as a channel", "hsl(30 calc(infinity * 1%) 50%)", "hsl(30 2147483647% 50%)");
    ok("calc(-infinity) as a channel", "lab(50 calc(-infinity) 0)", "lab(50 -2147483647 0)");
    ok("a relative rgb() past what a channel holds", "rgb(from red calc(r * 1e300) g b)",
       "rgb(from red 2147483647 g b)");
    ok("an infinite hue", "oklch(0.6 0.1 calc(infinity))", "oklch(0.6 0.1 0)");
    ok("a hue past what a channel holds", "lch(60 30 1e10deg)", "lch(60 30 0)");
    // contrast-color() and alpha().
    ok("contrast-color() ignores alpha", "contrast-color(#33669900)", "contrast-color(#336699)");
    ok("alpha() without one keeps the origin's", "alpha(from rgb(10 20 30 / 0.5))",
       "rgb(10 20 30 / 0.5)");
    ok("alpha() with none", "alpha(from #336699 / none)", "rgb(51 102 153 / 0)");
    no("contrast-color() of two colours", "contrast-color(red, blue)");
    no("contrast-color() of nothing", "contrast-color()");
    no("alpha() without from", "alpha(#336699 / 50%)");
    no("alpha() with channels", "alpha(from #336699 r g b / 50%)");
    no("alpha() with a channel keyword", "alpha(from #336699 / r)");
    no("commas", "lab(50, 40, 59)");
    no("two components", "oklch(0.5 0.1)");
    no("five components", "oklch(0.5 0.1 30 40 50)");
    no("slash too early", "oklch(0.5 / 0.1 30)");
    no("hue with a length", "oklch(0.5 0.1 30px)");
    no("hue as a percentage", "lch(50 30 50%)");
    no("unknown space", "color(cmyk 0.1 0.2 0.3)");
    no("no space", "color(0.1 0.2 0.3)");
    no("space after the components", "color(0.1 0.2 0.3 srgb)");
    no("a comma in color()", "color(srgb, 0.1 0.2 0.3)");
    // color-mix(): what it refuses.
    ok("oklab when no space is named", "color-mix(red, blue)", "color-mix(in oklab, red, blue)");
    ok("one colour", "color-mix(in srgb, red 40%)", "rgb(255 0 0 / 40%)");
    ok("three colours", "color-mix(in srgb, red, lime, blue)", "rgb(85 85 85)");
    ok("percentages adding up to 0%: an even mix, transparent",
       "color-mix(in srgb, red 0%, blue 0%)", "rgb(128 0 128 / 0)");
    no("a percentage above 100%", "color-mix(in srgb, red 120%, blue)");
    no("a negative percentage", "color-mix(in srgb, red -10%, blue)");
    no("two percentages for a colour", "color-mix(in srgb, 10% red 20%, blue)");
    no("a hue arc in a space without hue", "color-mix(in srgb longer hue, red, blue)");
    no("an arc without the word hue", "color-mix(in oklch longer, red, blue)");
    no("an unknown space", "color-mix(in cmyk, red, blue)");
    no("no comma after the space", "color-mix(in srgb red, blue)");
    no("a trailing comma", "color-mix(in srgb, red, blue,)");
    no("no colour", "color-mix(in srgb)");
    // Relative colours and calc(): types must agree, as in CSS.
    ok("the origin's alpha is kept", "rgb(from #ff000080 r g b)", "#ff000080");
    ok("a channel from another", "rgb(from #102030 b b b)", "#303030");
    ok("calc() with brackets", "rgb(calc((10 + 20) * (2 + 1)) 0 0)", "rgb(90 0 0)");
    ok("calc() dividing by zero is the largest there is", "rgb(calc(1 / 0) 0 0)", "red");
    no("a keyword of another space", "rgb(from red l c h)");
    no("an angle added to a channel's number", "oklch(from red l c calc(h + 30deg))");
    no("a number added to a percentage", "rgb(calc(50% + 10) 0 0)");
    no("two percentages multiplied", "rgb(calc(50% * 50%) 0 0)");
    no("dividing by a percentage", "rgb(calc(50 / 10%) 0 0)");
    no("a space missing in relative color()", "color(from red r g b)");
    no("relative colour in the comma form", "rgb(from red r, g, b)");
    no("no origin", "rgb(from r g b)");
    no("an unknown function", "rgb(sqrt(4) 0 0)");
    no("calc() left open", "rgb(calc(1 + 2 0 0)");
    no("an operator without spaces", "rgb(calc(1 -2) 0 0)");
    // light-dark(): the light one by default.
    ok("light-dark()", "light-dark(white, #123456)", "white");
    no("light-dark() with one colour", "light-dark(white)");
}

void tst_CssColour::colourSpacesByHand()
{
    QFETCH(QString, text);
    QFETCH(QString, colour);
    const CssColour read = ReadCssColour(text.toStdString());
    QCOMPARE(read.ok, !colour.isEmpty());
    if (read.ok) {
        const CssColour same = ReadCssColour(colour.toStdString());
        QVERIFY(same.ok);
        QCOMPARE(HexText(read), HexText(same));
    }
}

void tst_CssColour::refusedWithReasons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why");
    const QString deep = QStringLiteral("That colour nests too deeply.");
    QTest::newRow("currentColor") << QStringLiteral("currentColor")
                                  << QStringLiteral("currentColor is the colour of the text "
                                                    "where it is used, not a colour of its own.");
    constexpr int many = 100000;
    QTest::newRow("100,000 mixes inside each other")
        << QStringLiteral("color-mix(in srgb, ").repeated(many) + QStringLiteral("red") +
               QStringLiteral(", blue)").repeated(many)
        << deep;
    QTest::newRow("100,000 brackets in calc()")
        << QStringLiteral("rgb(calc(") + QStringLiteral("(").repeated(many) + QStringLiteral("1") +
               QStringLiteral(")").repeated(many) + QStringLiteral(") 0 0)")
        << QStringLiteral("That is not a colour.");
}

// Refusals that say why; text nested past any use fails at once, never
// exhausting the stack.
void tst_CssColour::refusedWithReasons()
{
    QFETCH(QString, text);
    QFETCH(QString, why);
    const CssColour read = ReadCssColour(text.toStdString());
    QVERIFY(!read.ok);
    QCOMPARE(QString::fromStdString(read.why), why);
}

void tst_CssColour::lightDark()
{
    const std::string text = "light-dark(#fafafa, color-mix(in srgb, black 90%, white))";
    QCOMPARE(HexText(ReadCssColour(text)), std::string("#FAFAFA"));
    QCOMPARE(HexText(ReadCssColour(text, GamutMapping::Css, Scheme::Dark)), std::string("#1A1A1A"));
}

void tst_CssColour::webPlatformTests_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("computed");
    QTest::addColumn<double>("tolerance");
    for (const char *name : {"/wpt-color-mix.json", "/wpt-relative-color.json"}) {
        QFile file(QStringLiteral(TINTORA_COLOUR_FIXTURES) + QLatin1String(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray cases =
            QJsonDocument::fromJson(file.readAll())[QLatin1String("cases")].toArray();
        QVERIFY(cases.size() > 50);
        for (const QJsonValue &row : cases) {
            const QString css = row[0].toString();
            QTest::newRow(qPrintable(css))
                << css << row[1].toString() << std::max(1e-4, row[2].toDouble());
        }
    }
}

// color-mix() and relative colours as the web-platform-tests compute them
// (tests/colour/wpt-*.json, copied from their files): the same colour, within
// their tolerance.
void tst_CssColour::webPlatformTests()
{
    QFETCH(QString, css);
    QFETCH(QString, computed);
    QFETCH(double, tolerance);
    const CssColour read = ReadCssColour(css.toStdString());
    const CssColour wanted = ReadCssColour(computed.toStdString());
    QVERIFY2(read.ok, read.why.c_str());
    QVERIFY(wanted.ok);
    for (std::size_t i = 0; i < 3; ++i) {
        QVERIFY2(std::abs(read.srgb[i] - wanted.srgb[i]) < tolerance,
                 qPrintable(QStringLiteral("channel %1: %2, not %3")
                                .arg(i)
                                .arg(read.srgb[i], 0, 'g', 10)
                                .arg(wanted.srgb[i], 0, 'g', 10)));
    }
    QVERIFY2(std::abs(read.alpha - wanted.alpha) < 1e-4,
             qPrintable(QStringLiteral("alpha %1, not %2").arg(read.alpha).arg(wanted.alpha)));
}

void tst_CssColour::webPlatformTestsRefused_data()
{
    QTest::addColumn<QString>("css");
    QFile file(QStringLiteral(TINTORA_COLOUR_FIXTURES "/wpt-invalid.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray invalid =
        QJsonDocument::fromJson(file.readAll())[QLatin1String("invalid")].toArray();
    QVERIFY(invalid.size() > 150);
    for (const QJsonValue &css : invalid) {
        QTest::newRow(qPrintable(css.toString())) << css.toString();
    }
}

// What the web-platform-tests hold to be no colour is refused
// (tests/colour/wpt-invalid.json, copied from their files).
void tst_CssColour::webPlatformTestsRefused()
{
    QFETCH(QString, css);
    QVERIFY(!ReadCssColour(css.toStdString()).ok);
}

QTEST_APPLESS_MAIN(tst_CssColour)
#include "tst_csscolour.moc"

void tst_CssColour::writtenLike_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("colour"); // with its alpha
    QTest::addColumn<QString>("written");
    const auto row = [](const char *name, const char *original, const char *colour,
                        const char *written) {
        QTest::newRow(name) << QString::fromUtf8(original) << QString::fromUtf8(colour)
                            << QString::fromUtf8(written);
    };
    // The copy forms' own texts, checked against colorjs.io above.
    row("hex, lower case", "#aaaaaa", "#FF800A", "#ff800a");
    row("hex, upper case", "#AAAAAA", "#FF800A", "#FF800A");
    row("short hex stays short", "#aaa", "#FFFFFF", "#fff");
    row("short hex where none is short", "#aaa", "#767676", "#767676");
    row("hex with alpha", "#aaaaaa80", "#FF800A80", "#ff800a80");
    row("rgb() with commas", "rgb(1, 2, 3)", "#FF800A", "rgb(255, 128, 10)");
    row("rgb() with spaces", " RGB(1 2 3) ", "#FF800A", "rgb(255 128 10)");
    row("rgba() with commas", "rgba(1, 2, 3, .5)", "#FF800A80", "rgba(255, 128, 10, 0.502)");
    row("rgb() with / alpha", "rgb(1 2 3 / 50%)", "#FF800A80", "rgb(255 128 10 / 0.502)");
    row("hsl() with commas", "hsl(0, 0%, 50%)", "#FF800A", "hsl(28.9, 100%, 52%)");
    row("hsl() with spaces", "hsl(0 0% 50%)", "#FF800A", "hsl(28.9 100% 52%)");
    row("oklch()", "oklch(50% 0.1 20)", "#FF800A", "oklch(73.2% 0.1849 52.5)");
    row("oklch() with alpha", "oklch(50% 0.1 20 / 0.5)", "#FF800A80",
        "oklch(73.2% 0.1849 52.5 / 0.502)");
    row("a name as hex", "grey", "#FF800A", "#FF800A");
    row("lab() as hex", "lab(50% 20 30)", "#FF800A", "#FF800A");
}

// A replacement in the syntax the file already uses, reading back as the very colour.
void tst_CssColour::writtenLike()
{
    QFETCH(QString, original);
    QFETCH(QString, colour);
    QFETCH(QString, written);
    const CssColour wanted = ReadCssColour(colour.toStdString());
    QVERIFY(wanted.ok);
    const std::string text = WrittenLike(original.toStdString(), wanted);
    QCOMPARE(QString::fromStdString(text), written);
    const CssColour back = ReadCssColour(text);
    QVERIFY(back.ok && !back.mapped);
    QCOMPARE(back.colour, wanted.colour);
    QCOMPARE(qRound(back.alpha * 255), qRound(wanted.alpha * 255));
}
