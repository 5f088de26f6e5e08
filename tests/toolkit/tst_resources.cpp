// The compiled-in pictures as the program reads them, against Qt's own XPM
// reader, and the data it refuses.

#include "TestMain.h"

#include "Resources.h"

class tst_Resources : public QObject {
    Q_OBJECT

private slots:
    void readAsQtReadsThem_data();
    void readAsQtReadsThem();
    void refused_data();
    void refused();
};

void tst_Resources::readAsQtReadsThem_data()
{
    QTest::addColumn<const char *const *>("xpm");
    QTest::newRow("main icon") << MAINICON;
    QTest::newRow("type-in glyph") << TYPEIN;
    static const char *const twoCharacters[] = {"3 2 3 2",      "aa c None", "ab c #12AbEf",
                                                "ba c #000000", "aaabba",    "babaab"};
    QTest::newRow("two characters a pixel") << static_cast<const char *const *>(twoCharacters);
}

void tst_Resources::readAsQtReadsThem()
{
    QFETCH(const char *const *, xpm);
    const QImage read = XpmImage(xpm);
    const QImage qt = QImage(xpm).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!qt.isNull());
    QCOMPARE(read.format(), QImage::Format_ARGB32);
    QCOMPARE(read.size(), qt.size());
    for (int y = 0; y < qt.height(); ++y) {
        for (int x = 0; x < qt.width(); ++x) {
            const QRgb want = qt.pixel(x, y);
            const QRgb got = read.pixel(x, y);
            // Transparent is transparent, whatever colour it hides.
            QVERIFY2(qAlpha(want) == 0 ? qAlpha(got) == 0 : got == want,
                     qPrintable(QStringLiteral("%1, %2: %3, not %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(got, 8, 16)
                                    .arg(want, 8, 16)));
        }
    }
}

void tst_Resources::refused_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("no header") << QStringList{};
    QTest::newRow("a word for a size") << QStringList{"two 1 1 1", "a c #000000", "aa"};
    QTest::newRow("three characters a pixel") << QStringList{"1 1 1 3", "abc c #000000", "abc"};
    QTest::newRow("a named colour") << QStringList{"1 1 1 1", "a c red", "a"};
    QTest::newRow("a short row") << QStringList{"2 1 1 1", "a c #000000", "a"};
    QTest::newRow("a pixel of no colour") << QStringList{"2 1 1 1", "a c #000000", "ab"};
    QTest::newRow("rows missing") << QStringList{"1 2 1 1", "a c #000000", "a"};
    QTest::newRow("a huge size") << QStringList{"99999 1 1 1", "a c #000000", "a"};
}

void tst_Resources::refused()
{
    QFETCH(QStringList, lines);
    std::vector<QByteArray> bytes;
    std::vector<const char *> xpm;
    for (const QString &line : lines) {
        bytes.push_back(line.toLatin1());
    }
    for (const QByteArray &line : bytes) {
        xpm.push_back(line.constData());
    }
    xpm.push_back(nullptr);
    QVERIFY(XpmImage(xpm.data()).isNull());
}

TINTORA_TEST_MAIN(tst_Resources)
#include "tst_resources.moc"
