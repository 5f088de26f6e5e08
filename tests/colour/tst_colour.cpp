#include "Colour.h"
#include "Contrast.h"

#include <QTest>

#include <cmath>

class tst_Colour : public QObject {
    Q_OBJECT

private slots:
    void readoutAndPacked_data();
    void readoutAndPacked();
    void componentsOfPacked();
    void typedColour_data();
    void typedColour();
    void clampComponent_data();
    void clampComponent();
    void pairView();
    void everyColourRoundTrips();
    void contrast_data();
    void contrast();
    void contrastSummary();
    void contrastColourTieIsWhite();
    void luminanceFollowsTheTransferFunction();
};

void tst_Colour::readoutAndPacked_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QByteArray>("readout");
    QTest::addColumn<uint>("packed");

    QTest::newRow("orange") << 255 << 128 << 10 << QByteArray("#FF800A") << 0x0A80FFU;
    QTest::newRow("padded pairs") << 10 << 11 << 12 << QByteArray("#0A0B0C") << 0x0C0B0AU;
    QTest::newRow("black") << 0 << 0 << 0 << QByteArray("#000000") << 0U;
    QTest::newRow("white") << 255 << 255 << 255 << QByteArray("#FFFFFF") << 0xFFFFFFU;
    QTest::newRow("blue only") << 0 << 0 << 1 << QByteArray("#000001") << 0x010000U;
}

void tst_Colour::readoutAndPacked()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QByteArray, readout);
    QFETCH(uint, packed);

    const auto r = static_cast<Component>(red);
    const auto g = static_cast<Component>(green);
    const auto b = static_cast<Component>(blue);
    QCOMPARE(QByteArray::fromStdString(ReadoutText(r, g, b)), readout);
    QCOMPARE(PackedColour(r, g, b), TColor{packed});
}

void tst_Colour::componentsOfPacked()
{
    // The packed form is blue-green-red from its top: 0x0A0B0C is red 12, blue 10.
    QCOMPARE(ComponentsOf(0x0A0B0CU), (Rgb{12, 11, 10}));
    QCOMPARE(ComponentsOf(0xFFFFFFU), (Rgb{255, 255, 255}));
}

void tst_Colour::typedColour_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    QTest::newRow("lower-case with #") << QByteArray("#ff800a") << true << 255 << 128 << 10;
    QTest::newRow("upper-case without #") << QByteArray("FF800A") << true << 255 << 128 << 10;
    QTest::newRow("mixed case") << QByteArray("aBcDeF") << true << 0xAB << 0xCD << 0xEF;
    QTest::newRow("black") << QByteArray("#000000") << true << 0 << 0 << 0;
    QTest::newRow("two #") << QByteArray("##FF800A") << false << 0 << 0 << 0;
    QTest::newRow("# only") << QByteArray("#") << false << 0 << 0 << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0 << 0 << 0;
    QTest::newRow("leading space") << QByteArray(" FF800A") << false << 0 << 0 << 0;
    QTest::newRow("trailing space") << QByteArray("FF800A ") << false << 0 << 0 << 0;
    QTest::newRow("space inside six") << QByteArray("FF 00A") << false << 0 << 0 << 0;
    QTest::newRow("five digits") << QByteArray("FF800") << false << 0 << 0 << 0;
    QTest::newRow("seven digits") << QByteArray("FF800A0") << false << 0 << 0 << 0;
    QTest::newRow("G") << QByteArray("FF800G") << false << 0 << 0 << 0;
    QTest::newRow("G first") << QByteArray("GF800A") << false << 0 << 0 << 0;
    QTest::newRow("# not first") << QByteArray("FF800#") << false << 0 << 0 << 0;
    QTest::newRow("embedded NUL") << QByteArray("FF\0"
                                                "80A",
                                                6)
                                  << false << 0 << 0 << 0;
    QTest::newRow("sign") << QByteArray("+F800A") << false << 0 << 0 << 0;
    // Two bytes each in UTF-8: six characters would be twelve bytes, and
    // two full-width letters plus digits make exactly six bytes.
    QTest::newRow("full-width A") << QByteArray("\xEF\xBC\xA1\xEF\xBC\xA1") << false << 0 << 0 << 0;
    QTest::newRow("sharp s") << QByteArray("FF80\xC3\x9F") << false << 0 << 0 << 0;
    QTest::newRow("Latin-1 byte") << QByteArray("FF800\xE1") << false << 0 << 0 << 0;
}

void tst_Colour::typedColour()
{
    QFETCH(QByteArray, typed);
    QFETCH(bool, accepted);

    const std::optional<Rgb> rgb = TypedColour(typed.toStdString());
    QCOMPARE(rgb.has_value(), accepted);
    if (accepted) {
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QCOMPARE(rgb->Red, red);
        QCOMPARE(rgb->Green, green);
        QCOMPARE(rgb->Blue, blue);
    }
}

void tst_Colour::clampComponent_data()
{
    QTest::addColumn<long>("value");
    QTest::addColumn<int>("component");

    QTest::newRow("in range") << 128L << 128;
    QTest::newRow("zero") << 0L << 0;
    QTest::newRow("top") << 255L << 255;
    QTest::newRow("just above") << 256L << 255;
    QTest::newRow("three nines") << 999L << 255;
    QTest::newRow("negative") << -99L << 0;
}

void tst_Colour::clampComponent()
{
    QFETCH(long, value);
    QFETCH(int, component);
    QCOMPARE(ClampComponent(value), component);
}

void tst_Colour::pairView()
{
    ForeRed = 255;
    ForeGreen = 128;
    ForeBlue = 10;
    BackRed = 10;
    BackGreen = 11;
    BackBlue = 12;
    const PairView view = ViewOfPair();
    ForeRed = ForeGreen = ForeBlue = BackRed = BackGreen = BackBlue = 0;

    QCOMPARE(view.ForeText, std::string("#FF800A"));
    QCOMPARE(view.ForePacked, TColor{0x0A80FF});
    QCOMPARE(view.BackText, std::string("#0A0B0C"));
    QCOMPARE(view.BackPacked, TColor{0x0C0B0A});
}

void tst_Colour::everyColourRoundTrips()
{
    // Each readout typed back gives its components again, and each packed colour
    // comes apart into the components it was made from: no off-by-one anywhere.
    for (TColor packed = 0; packed <= 0xFFFFFFU; ++packed) {
        const Rgb rgb = ComponentsOf(packed);
        if (PackedColour(rgb.Red, rgb.Green, rgb.Blue) != packed) {
            QFAIL(qPrintable(QString::number(packed, 16)));
        }
        const std::optional<Rgb> typed = TypedColour(ReadoutText(rgb.Red, rgb.Green, rgb.Blue));
        if (!typed || *typed != rgb) {
            QFAIL(qPrintable(QString::number(packed, 16)));
        }
    }
}

void tst_Colour::contrast_data()
{
    QTest::addColumn<int>("fore");
    QTest::addColumn<int>("back");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("aa");
    QTest::addColumn<int>("aaa");

    constexpr int fails = static_cast<int>(Verdict::Fails);
    constexpr int large = static_cast<int>(Verdict::LargeTextOnly);
    constexpr int both = static_cast<int>(Verdict::NormalAndLargeText);
    QTest::newRow("black on white") << 0x000000 << 0xFFFFFF << "21.00:1" << both << both;
    QTest::newRow("white on white") << 0xFFFFFF << 0xFFFFFF << "1.00:1" << fails << fails;
    QTest::newRow("#777777 on white") << 0x777777 << 0xFFFFFF << "4.47:1" << large << fails;
    QTest::newRow("#767676 on white") << 0x767676 << 0xFFFFFF << "4.54:1" << both << large;
    // 4.4996: would round to 4.50, yet fails AA for normal text.
    QTest::newRow("just under 4.5") << 0xA96800 << 0xFFFFFF << "4.49:1" << large << fails;
    // 2.998: just under the large-text threshold.
    QTest::newRow("#595959 on black") << 0x595959 << 0x000000 << "2.99:1" << fails << fails;
    QTest::newRow("#595959 on white") << 0x595959 << 0xFFFFFF << "7.00:1" << both << both;
}

// Colours in these rows are written #RRGGBB.
static Rgb FromHex(int rgb)
{
    return {static_cast<Component>(rgb >> 16), static_cast<Component>(rgb >> 8),
            static_cast<Component>(rgb)};
}

void tst_Colour::contrast()
{
    QFETCH(int, fore);
    QFETCH(int, back);
    QFETCH(QString, shown);
    QFETCH(int, aa);
    QFETCH(int, aaa);

    const double ratio = ContrastRatio(FromHex(fore), FromHex(back));
    QCOMPARE(ContrastRatio(FromHex(back), FromHex(fore)), ratio);
    QCOMPARE(QString::fromStdString(RatioText(ratio)), shown);
    QCOMPARE(static_cast<int>(AaVerdict(ratio)), aa);
    QCOMPARE(static_cast<int>(AaaVerdict(ratio)), aaa);
}

void tst_Colour::contrastSummary()
{
    QCOMPARE(QString::fromStdString(ContrastSummary({0, 0, 0}, {255, 255, 255})),
             QStringLiteral("Contrast 21.00:1 \u00B7 AA: normal and large text \u00B7 AAA: normal "
                            "and large text \u00B7 The sample (large text) meets AAA"));
    QCOMPARE(QString::fromStdString(ContrastSummary({0x76, 0x76, 0x76}, {255, 255, 255})),
             QStringLiteral("Contrast 4.54:1 \u00B7 AA: normal and large text \u00B7 AAA: large "
                            "text only \u00B7 The sample (large text) meets AAA"));
    QCOMPARE(QString::fromStdString(ContrastSummary({255, 255, 0}, {255, 255, 255})),
             QStringLiteral("Contrast 1.07:1 \u00B7 AA: fails \u00B7 AAA: fails \u00B7 The sample "
                            "(large text) fails both AA and AAA"));
}

// contrast-color()'s choice at the luminances where white's and black's ratios
// are the same double (scripts/colour-fixtures/contrast-tie.py finds them):
// white; a step either side, the one with more contrast.
void tst_Colour::contrastColourTieIsWhite()
{
    for (const double tie : {0x1.6edb12821ca6fp-3, 0x1.6edb12821ca70p-3}) {
        QVERIFY(WhiteContrastsMore(tie));
    }
    QVERIFY(WhiteContrastsMore(std::nextafter(0x1.6edb12821ca6fp-3, 0.0)));
    QVERIFY(!WhiteContrastsMore(std::nextafter(0x1.6edb12821ca70p-3, 1.0)));
    QVERIFY(WhiteContrastsMore(0));
    QVERIFY(!WhiteContrastsMore(1));
}

// Every channel value of a grey, bit for bit against sRGB's transfer function.
void tst_Colour::luminanceFollowsTheTransferFunction()
{
    for (int c = 0; c <= 255; ++c) {
        const double v = c / 255.0;
        const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        const auto grey = static_cast<Component>(c);
        if (RelativeLuminance({grey, grey, grey}) !=
            0.2126 * linear + 0.7152 * linear + 0.0722 * linear) {
            QFAIL(qPrintable(QStringLiteral("channel %1").arg(c)));
        }
    }
}

QTEST_APPLESS_MAIN(tst_Colour)
#include "tst_colour.moc"
