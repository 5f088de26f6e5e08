// The palette grid as a user meets it: opened through the command menu's file
// dialog, each cell's ratio and level in the pair's own colours and read
// aloud as a sentence, the level and filter above it, the arrow keys and
// Return, the skipped entries, and the exports read back.

#include "FormFixture.h"
#include "TestMain.h"

#include "Contrast.h"
#include "PaletteWindow.h"

#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>

class tst_PaletteWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensFromTheMenu();
    void cellsShowTheirPair();
    void levelAndFilter();
    void keyboardLoadsAPair();
    void exportsReadBack();
    void savedPairsAsAGrid();

private:
    static QTableWidget *Grid() { return frmTintora->GridWindow->Table(); }
    std::unique_ptr<QTemporaryDir> config_;
};

using namespace Fixture;

namespace {
const QString fixture = QStringLiteral(TINTORA_CLI_CASES "/palette.css");
}

void tst_PaletteWindow::init()
{
    config_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
    QVERIFY(OpenWindow());
}

void tst_PaletteWindow::cleanup()
{
    CloseWindow();
    config_.reset();
}

void tst_PaletteWindow::opensFromTheMenu()
{
    QVERIFY(!frmTintora->GridWindow); // made at its first use
    WhenModal([](QWidget *dialog) {
        QTest::keyClicks(dialog->focusWidget(), fixture);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(frmTintora, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(frmTintora->GridWindow && frmTintora->GridWindow->isVisible());
    QCOMPARE(frmTintora->GridWindow->windowTitle(), QStringLiteral("Contrast grid: palette.css"));
    QCOMPARE(Grid()->rowCount(), 5);
    QCOMPARE(Grid()->columnCount(), 5);
    // The entries that are no colour, each with its place and reason.
    QListWidget *skipped = frmTintora->GridWindow->SkippedList();
    QCOMPARE(skipped->count(), 6);
    QCOMPARE(skipped->item(0)->text(), QStringLiteral("palette.css:8: --gap: not a colour: 16px"));
}

void tst_PaletteWindow::cellsShowTheirPair()
{
    QVERIFY(frmTintora->OpenPaletteFile(fixture));
    QTableWidgetItem *cell = Grid()->item(0, 1); // --ink on --paper
    QCOMPARE(cell->text(), QStringLiteral("17.40 AAA"));
    QCOMPARE(cell->foreground().color(), QColor(0x1A, 0x1A, 0x1A));
    QCOMPARE(cell->background().color(), QColor(255, 255, 255));
    QCOMPARE(cell->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("--ink on --paper, 17.40 to 1, AAA"));
    QCOMPARE(Grid()->horizontalHeaderItem(2)->text(), QStringLiteral("--accent"));
    QCOMPARE(Grid()->item(1, 2)->text(), QStringLiteral("5.56 AA"));
    QCOMPARE(Grid()->item(3, 1)->text(), QStringLiteral("4.47 AA-large \u2717"));
    QCOMPARE(Grid()->item(2, 2)->text(), QStringLiteral("-"));
    // The ratio is the colour model's.
    const double ratio = ContrastRatio({0, 0x66, 0xCC}, {255, 255, 255});
    QVERIFY(
        Grid()->item(2, 1)->text().startsWith(QString::fromStdString(RatioText(ratio)).chopped(2)));
}

void tst_PaletteWindow::levelAndFilter()
{
    QVERIFY(frmTintora->OpenPaletteFile(fixture));
    frmTintora->GridWindow->SetLevel(1); // AAA
    QCOMPARE(Grid()->item(1, 2)->text(), QStringLiteral("5.56 AA \u2717"));
    QCOMPARE(Grid()->item(1, 2)->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("--paper on --accent, 5.56 to 1, AA, fails AAA"));
    frmTintora->GridWindow->SetFilter(PaletteWindow::OnlyFailing);
    QCOMPARE(Grid()->item(0, 1)->text(), QString()); // 17.40 passes AAA
    QCOMPARE(Grid()->item(1, 2)->text(), QStringLiteral("5.56 AA \u2717"));
    frmTintora->GridWindow->SetFilter(PaletteWindow::OnlyPassing);
    QCOMPARE(Grid()->item(0, 1)->text(), QStringLiteral("17.40 AAA"));
    QCOMPARE(Grid()->item(1, 2)->text(), QString());
}

void tst_PaletteWindow::keyboardLoadsAPair()
{
    QVERIFY(frmTintora->OpenPaletteFile(fixture));
    QTRY_COMPARE(QApplication::activeWindow(), frmTintora->GridWindow);
    QTRY_COMPARE(QApplication::focusWidget(), Grid());
    QCOMPARE(Grid()->currentRow(), 0);
    QCOMPARE(Grid()->currentColumn(), 1);
    QTest::keyClick(Grid(), Qt::Key_Down);  // --paper on --paper
    QTest::keyClick(Grid(), Qt::Key_Right); // --paper on --accent
    QTest::keyClick(Grid(), Qt::Key_Return);
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#FFFFFF"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#0066CC"));
    QCOMPARE(Pixel(frmTintora->imgBoth, 2, 2), QColor(0, 0x66, 0xCC));
}

void tst_PaletteWindow::exportsReadBack()
{
    QVERIFY(frmTintora->OpenPaletteFile(fixture));
    const QStringList csv = QString::fromStdString(frmTintora->GridWindow->Export(GridFormat::Csv))
                                .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(csv.size(), 21);
    QCOMPARE(csv.at(0), QStringLiteral("fore,back,ratio,level"));
    // A name a spreadsheet would take for a formula stays text.
    QCOMPARE(csv.at(1), QStringLiteral("\"'--ink\",\"'--paper\",17.40,AAA"));
    const QStringList markdown =
        QString::fromStdString(frmTintora->GridWindow->Export(GridFormat::Markdown))
            .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(markdown.size(), 7);
    QVERIFY(markdown.at(2).startsWith(QStringLiteral("| --ink       | -")));
    const QString html = QString::fromStdString(frmTintora->GridWindow->Export(GridFormat::Html));
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(html.contains(
        QStringLiteral("<td style=\"color: #1A1A1A; background: #FFFFFF\">17.40 AAA</td>")));
    QVERIFY(!html.contains(QLatin1String("http")));
}

void tst_PaletteWindow::savedPairsAsAGrid()
{
    PairStore store;
    QVERIFY(store.Save({QStringLiteral("body"), {0x1A, 0x1A, 0x1A}, {255, 255, 255}, {}}));
    QVERIFY(store.Save({QStringLiteral("link"), {0, 0x66, 0xCC}, {255, 255, 255}, {}}));
    QVERIFY(RunCommand(QStringLiteral("Saved pairs as a grid")));
    QTRY_VERIFY(frmTintora->GridWindow && frmTintora->GridWindow->isVisible());
    QCOMPARE(Grid()->rowCount(), 3); // the white they share once
    QCOMPARE(Grid()->verticalHeaderItem(2)->text(), QStringLiteral("link text"));
    QCOMPARE(Grid()->item(0, 1)->text(), QStringLiteral("17.40 AAA"));
}

TINTORA_TEST_MAIN(tst_PaletteWindow)
#include "tst_palettewindow.moc"
