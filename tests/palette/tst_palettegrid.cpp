// The grid's written forms as a spreadsheet, a Markdown renderer and a rules
// reader read them: names that would break a field or a cell.

#include "PaletteGrid.h"
#include "Rules.h"

#include <QTest>

namespace {

PaletteGrid Grid(std::initializer_list<std::pair<const char *, const char *>> colours)
{
    std::vector<PaletteColour> list;
    for (const auto &[name, text] : colours) {
        list.push_back({name, ReadCssColour(text), "test"});
    }
    return PaletteGrid(std::move(list));
}

QString Written(const PaletteGrid &grid, GridFormat format)
{
    std::string out;
    WriteGrid(grid, format, "test", out, nullptr);
    return QString::fromStdString(out);
}

} // namespace

class tst_PaletteGrid : public QObject {
    Q_OBJECT

private slots:
    void csvQuotesWhatNeedsIt();
    void markdownEscapesThePipe();
    void formatsByName();
    void rules_data();
    void rules();
};

void tst_PaletteGrid::csvQuotesWhatNeedsIt()
{
    const PaletteGrid grid = Grid({{"say \"hi\"", "#000"}, {"a,b", "#fff"}});
    QCOMPARE(Written(grid, GridFormat::Csv),
             QStringLiteral("fore,back,ratio,level\n"
                            "\"say \"\"hi\"\"\",\"a,b\",21.00,AAA\n"
                            "\"a,b\",\"say \"\"hi\"\"\",21.00,AAA\n"));
}

void tst_PaletteGrid::markdownEscapesThePipe()
{
    const PaletteGrid grid = Grid({{"in|k", "#000"}, {"paper", "#fff"}});
    const QStringList lines = Written(grid, GridFormat::Markdown).split(u'\n');
    QVERIFY2(lines.value(0).contains(QStringLiteral(" in\\|k ")), qPrintable(lines.value(0)));
    QVERIFY2(lines.value(2).startsWith(QStringLiteral("| in\\|k ")), qPrintable(lines.value(2)));
    // Every row has as many cells as the head: no pipe splits a cell.
    const auto cells = [](const QString &line) {
        return line.count(u'|') - line.count(QStringLiteral("\\|"));
    };
    for (int row = 1; row < 4; ++row) {
        QCOMPARE(cells(lines.value(row)), cells(lines.value(0)));
    }
}

void tst_PaletteGrid::formatsByName()
{
    // The names the command line documents, and each name's own format.
    const std::pair<const char *, GridFormat> named[] = {{"table", GridFormat::Table},
                                                         {"markdown", GridFormat::Markdown},
                                                         {"csv", GridFormat::Csv},
                                                         {"json", GridFormat::Json},
                                                         {"html", GridFormat::Html}};
    for (const auto &[name, format] : named) {
        QCOMPARE(GridFormatNamed(name), std::optional<GridFormat>(format));
        QCOMPARE(QString::fromLatin1(InfoOf(format).name), QString::fromLatin1(name));
    }
    QCOMPARE(GridFormatNamed("CSV"), std::optional<GridFormat>());
    QCOMPARE(GridFormatNamed(""), std::optional<GridFormat>());
}

void tst_PaletteGrid::rules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("read"); // "where fore|back|needed", or "error ..."
    QTest::newRow("rules and comments")
        << "# the page\n\ntext on page: AA # body\n#fff on #000: 3.5\n  link on page : AAA-large\n"
        << QStringList{"r:3 text|page|4.5", "r:4 #fff|#000|3.5", "r:5 link|page|4.5"};
    QTest::newRow("no rule") << "text on page: AA\ntext page AA\n"
                             << QStringList{
                                    "r:1 text|page|4.5",
                                    "error r:2: not a rule: 'text page AA' (FORE on BACK: LEVEL)"};
    QTest::newRow("no level") << "text on page: AB\n"
                              << QStringList{"error r:1: not a level: 'AB'"};
    // Each bad line is its own error, and the lines after it are read all the same.
    QTest::newRow("every bad line, and the rules after them")
        << "a on b AA\nc on d: AB\ne on f: AA\ng on h over : AA\n"
        << QStringList{"r:3 e|f|4.5", "error r:1: not a rule: 'a on b AA' (FORE on BACK: LEVEL)",
                       "error r:2: not a level: 'AB'",
                       "error r:4: not a rule: 'g on h over : AA' (FORE on BACK over PAGE: LEVEL)"};
    QTest::newRow("carriage returns") << "a on b: 7\r\n" << QStringList{"r:1 a|b|7"};
    QTest::newRow("a level written as a ratio")
        << "a on b: 4.5:1\nc on d: 3 : 1\n"
        << QStringList{"r:1 a|b|4.5", "error r:2: not a level: '3 : 1'"};
    QTest::newRow("a page under the back")
        << "text on muted over page: AA\nx on y over : AA\n"
        << QStringList{"r:1 text|muted|4.5 over page",
                       "error r:2: not a rule: 'x on y over : AA' (FORE on BACK over PAGE: LEVEL)"};
}

void tst_PaletteGrid::rules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, read);
    const Rules rules = ReadRules(text.toStdString(), "r");
    QStringList got;
    for (const Rule &rule : rules.rules) {
        got << QStringLiteral("%1 %2|%3|%4")
                       .arg(QString::fromStdString(rule.where),
                            QString::fromStdString(rule.foreName),
                            QString::fromStdString(rule.backName))
                       .arg(rule.needed) +
                   (rule.pageName.empty()
                        ? QString()
                        : QStringLiteral(" over ") + QString::fromStdString(rule.pageName));
    }
    for (const RuleProblem &error : rules.errors) {
        got << QStringLiteral("error ") + QString::fromStdString(error.Text());
    }
    QCOMPARE(got, read);
}

QTEST_APPLESS_MAIN(tst_PaletteGrid)
#include "tst_palettegrid.moc"
