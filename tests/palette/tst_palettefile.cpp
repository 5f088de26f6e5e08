// The palette opener's budget at its edge: a file of exactly what is left is
// read and uses it all, a byte more is refused for its size, and what is
// refused takes nothing from the budget.

#include "PaletteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_PaletteFile : public QObject {
    Q_OBJECT

private slots:
    void budgetAtItsEdge_data();
    void budgetAtItsEdge();
};

void tst_PaletteFile::budgetAtItsEdge_data()
{
    QTest::addColumn<int>("budget");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("left");
    QTest::newRow("exactly what is left") << 14 << true << 0;
    QTest::newRow("less than is left") << 20 << true << 6;
    QTest::newRow("a byte over") << 13 << false << 13;
}

void tst_PaletteFile::budgetAtItsEdge()
{
    QFETCH(int, budget);
    QFETCH(bool, read);
    QFETCH(int, left);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("colours.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write("#000000 black\n"), qint64(14));
    file.close();
    std::uintmax_t remaining = static_cast<std::uintmax_t>(budget);
    const FileText text = ReadPlainFile(QFile::encodeName(path).toStdString(), remaining);
    QCOMPARE(text.text.has_value(), read);
    QCOMPARE(text.tooLarge, !read);
    QCOMPARE(remaining, static_cast<std::uintmax_t>(left));
    if (read) {
        QCOMPARE(*text.text, std::string("#000000 black\n"));
    } else {
        QCOMPARE(QString::fromStdString(text.why),
                 path + QStringLiteral(" cannot be read: it is larger than 64 MiB"));
    }
}

QTEST_GUILESS_MAIN(tst_PaletteFile)
#include "tst_palettefile.moc"
