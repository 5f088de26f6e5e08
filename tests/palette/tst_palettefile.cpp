// The palette opener's budget at its edge: a file of exactly what is left is
// read and uses it all, a byte more is refused for its size, and what is
// refused takes nothing from the budget. A palette's skips outlive the file's
// reading, whether they view its text or copy what they need.

#include "PaletteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_PaletteFile : public QObject {
    Q_OBJECT

private slots:
    void budgetAtItsEdge_data();
    void budgetAtItsEdge();
    void skipsOutliveTheReading_data();
    void skipsOutliveTheReading();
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

void tst_PaletteFile::skipsOutliveTheReading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("held"); // the file's text held for its skips to view
    QTest::newRow("mostly skips, and a mode's own: viewed in the file")
        << QByteArray(":root{--c:#000;--gap-size:400px;--pad-size:100px;--top-size:200px;"
                      "--end-size:300px;--low-size:600px;--mid-size:700px}\n"
                      ".dark{--c:#fff;--gap-size:500px;--ink-size:800px}\n")
        << true;
    QTest::newRow("mostly colours: copied")
        << QByteArray(":root {\n  --a: #000;\n  --b: #111;\n  --c: #222;\n  --d: #333;\n"
                      "  --gap: 4px;\n  --e: var(--none);\n}\n")
        << false;
    QTest::newRow("a sheet with comments, read from a copy")
        << QByteArray("/* sizes */\n:root{--gap-size:400px;--pad-size:100px;--c:#000}\n") << false;
}

void tst_PaletteFile::skipsOutliveTheReading()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, held);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.css"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), qint64(text.size()));
    file.close();
    Palette read;
    {
        const OpenedPalette opened =
            ReadPaletteFile(QFile::encodeName(path).toStdString(), "sheet.css", GamutMapping::Css);
        QCOMPARE(QString::fromStdString(opened.why), QString());
        read = opened.palette; // a copy: the one read is gone before its skips are read
    }
    QCOMPARE(read.skipped.Source() != nullptr, held);
    const Palette expected =
        ReadPalette(std::string_view(text.constData(), text.size()), "sheet.css");
    const auto listed = [](const Palette &palette) {
        QStringList skips;
        for (const Palette *mode = &palette; mode != nullptr;
             mode = mode == &palette && !palette.modes.empty() ? &palette.modes.front() : nullptr) {
            for (const PaletteSkip &skip : mode->skipped) {
                skips << QString::fromStdString(mode->mode + " " + skip.where + " " + skip.name +
                                                ": " + skip.reason + " (" + skip.kind + ")");
            }
        }
        return skips;
    };
    QVERIFY(!listed(expected).isEmpty());
    QCOMPARE(listed(read), listed(expected));
}

QTEST_GUILESS_MAIN(tst_PaletteFile)
#include "tst_palettefile.moc"
