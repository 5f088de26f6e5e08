// The palette grid as a user meets it: opened through the command menu's file
// dialog, each cell's ratio and level in the pair's own colours and read
// aloud as a sentence, the level and filter above it, the arrow keys and
// Return, the skipped entries, and the exports read back.

#include "FormFixture.h"
#include "TestMain.h"

#include "Contrast.h"
#include "PaletteWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>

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
    void followsItsFile();
    void oneGridForEachFile();
    void droppedFilesOpenGrids();
    void everyCellCanBeRead();
    void zoomShowsALargePalette();
    void findShowsTheColoursNamed();
    void ordersByNameAndLightness();
    void ordersByNameWhateverTheCase();
    void compactFromTheThirdStepDown();
    void aTabForEachMode();
    void aTabForEachTokensStudioTheme();
    void pageUnderTranslucentColours();
    void picturesAsOnScreen();
    void picturesHoldOnlyTheColoursFound();
    void importsComeFromBesideTheFile();
    void importsCountTowardsTheCap();
    void cascadeAsTheBrowserGivesIt();
    void badgesNameWhatPasses_data();
    void badgesNameWhatPasses();
    void hoveringACellSaysWhatItIs();
    void keysShowTheCellsTooltip();
    void cornerNamesTheAxes();

private:
    static QTableView *Grid() { return frmTintora->Palettes->Shown()->Table(); }
    static QModelIndex At(int row, int column) { return Grid()->model()->index(row, column); }
    static QString Text(int row, int column) { return At(row, column).data().toString(); }
    static QVariant Header(int section, int role = Qt::DisplayRole,
                           Qt::Orientation across = Qt::Horizontal)
    {
        return Grid()->model()->headerData(section, across, role);
    }
    static int Size() { return Grid()->model()->rowCount(); }
    static QImage SavedAsPng(PaletteWindow *window, const QString &path);
    std::unique_ptr<QTemporaryDir> config_;
};

using namespace Fixture;

// The picture as the Export menu saves it, its name typed into the dialog.
QImage tst_PaletteWindow::SavedAsPng(PaletteWindow *window, const QString &path)
{
    WhenModal([&path](QWidget *dialog) {
        QTest::keyClicks(dialog->focusWidget(), path);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    auto *button = window->findChild<QPushButton *>();
    if (!button || !button->menu()) {
        return {};
    }
    for (QAction *action : button->menu()->actions()) {
        if (action->text() == QLatin1String("PNG picture")) {
            action->trigger();
        }
    }
    return QImage(path);
}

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
    QVERIFY(!frmTintora->Palettes->Shown()); // made at its first use
    WhenModal([](QWidget *dialog) {
        QTest::keyClicks(dialog->focusWidget(), fixture);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(frmTintora, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(frmTintora->Palettes->Shown() && frmTintora->Palettes->Shown()->isVisible());
    QCOMPARE(frmTintora->Palettes->Shown()->windowTitle(),
             QStringLiteral("Contrast grid: palette.css"));
    QCOMPARE(Size(), 5);
    QCOMPARE(Size(), 5);
    // The entries that are no colour, each with its place and reason.
    QListWidget *skipped = frmTintora->Palettes->Shown()->SkippedList();
    QCOMPARE(skipped->count(), 6);
    QCOMPARE(skipped->item(0)->text(), QStringLiteral("palette.css:8: --gap: not a colour: 16px"));
}

void tst_PaletteWindow::cellsShowTheirPair()
{
    QVERIFY(frmTintora->Palettes->Open(fixture));
    const QModelIndex cell = At(0, 1); // --ink on --paper
    QCOMPARE(cell.data().toString(), QStringLiteral("17.40 AAA"));
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0x1A, 0x1A, 0x1A));
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 255));
    QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("--ink on --paper, 17.40 to 1, AAA"));
    QCOMPARE(Header(2).toString(), QStringLiteral("--accent"));
    QCOMPARE(Text(1, 2), QStringLiteral("5.56 AA"));
    QCOMPARE(Text(3, 1), QStringLiteral("4.47 AA large only"));
    QCOMPARE(Text(2, 2), QStringLiteral("-"));
    // The ratio is the colour model's.
    const double ratio = ContrastRatio({0, 0x66, 0xCC}, {255, 255, 255});
    QVERIFY(Text(2, 1).startsWith(QString::fromStdString(RatioText(ratio)).chopped(2)));
}

void tst_PaletteWindow::levelAndFilter()
{
    QVERIFY(frmTintora->Palettes->Open(fixture));
    frmTintora->Palettes->Shown()->SetLevel(1); // AAA
    QCOMPARE(Text(1, 2), QStringLiteral("5.56 AA"));
    QCOMPARE(At(1, 2).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("--paper on --accent, 5.56 to 1, AA, fails AAA"));
    frmTintora->Palettes->Shown()->SetFilter(PaletteWindow::OnlyFailing);
    QCOMPARE(Text(0, 1), QString()); // 17.40 passes AAA
    QCOMPARE(Text(1, 2), QStringLiteral("5.56 AA"));
    frmTintora->Palettes->Shown()->SetFilter(PaletteWindow::OnlyPassing);
    QCOMPARE(Text(0, 1), QStringLiteral("17.40 AAA"));
    QCOMPARE(Text(1, 2), QString());
}

void tst_PaletteWindow::keyboardLoadsAPair()
{
    QVERIFY(frmTintora->Palettes->Open(fixture));
    QTRY_COMPARE(QApplication::activeWindow(), frmTintora->Palettes->Shown());
    QTRY_COMPARE(QApplication::focusWidget(), Grid());
    QCOMPARE(Grid()->currentIndex().row(), 0);
    QCOMPARE(Grid()->currentIndex().column(), 1);
    QTest::keyClick(Grid(), Qt::Key_Down);  // --paper on --paper
    QTest::keyClick(Grid(), Qt::Key_Right); // --paper on --accent
    QTest::keyClick(Grid(), Qt::Key_Return);
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#FFFFFF"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#0066CC"));
    QCOMPARE(Pixel(frmTintora->imgBoth, 2, 2), QColor(0, 0x66, 0xCC));
}

void tst_PaletteWindow::exportsReadBack()
{
    QVERIFY(frmTintora->Palettes->Open(fixture));
    const QStringList csv =
        QString::fromStdString(frmTintora->Palettes->Shown()->Export(GridFormat::Csv))
            .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(csv.size(), 21);
    QCOMPARE(csv.at(0), QStringLiteral("fore,back,ratio,level"));
    // A name a spreadsheet would take for a formula stays text.
    QCOMPARE(csv.at(1), QStringLiteral("\"'--ink\",\"'--paper\",17.40,AAA"));
    const QStringList markdown =
        QString::fromStdString(frmTintora->Palettes->Shown()->Export(GridFormat::Markdown))
            .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(markdown.size(), 7);
    QVERIFY(markdown.at(2).startsWith(QStringLiteral("| --ink       | -")));
    const QString html =
        QString::fromStdString(frmTintora->Palettes->Shown()->Export(GridFormat::Html));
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
    QTRY_VERIFY(frmTintora->Palettes->Shown() && frmTintora->Palettes->Shown()->isVisible());
    QCOMPARE(Size(), 3); // the white they share once
    QCOMPARE(Header(2, Qt::DisplayRole, Qt::Vertical).toString(), QStringLiteral("link text"));
    QCOMPARE(Text(0, 1), QStringLiteral("17.40 AAA"));
}

namespace {
void WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}
} // namespace

// Saved again by an editor, written in place or renamed over, the open grid
// shows the new colours within a second, on the same cell and scroll; a file
// that can no longer be read keeps the last grid and says why.
void tst_PaletteWindow::followsItsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("theme.css"));
    QByteArray many = ":root {\n --ink: #000;\n --paper: #fff;\n";
    for (int i = 0; i < 40; ++i) {
        many += "  --c" + QByteArray::number(i) + ": #" +
                QByteArray::number(0x101010 + i * 0x030303, 16) + ";\n";
    }
    WriteText(path, many + "}\n");
    QVERIFY(frmTintora->Palettes->Open(path));
    QCOMPARE(Text(0, 1), QStringLiteral("21.00 AAA"));
    // The cell near the top, the view scrolled down away from it.
    Grid()->setCurrentIndex(At(2, 35));
    Grid()->verticalScrollBar()->setValue(Grid()->verticalScrollBar()->maximum());
    const int down = Grid()->verticalScrollBar()->value();
    QVERIFY(down > 0);

    WriteText(path, QByteArray(many).replace("--ink: #000", "--ink: #777") + "}\n");
    QTRY_COMPARE_WITH_TIMEOUT(Text(0, 1), QStringLiteral("4.47 AA large only"), 1000);
    QCOMPARE(Grid()->currentIndex().row(), 2);
    QCOMPARE(Grid()->currentIndex().column(), 35);
    QCOMPARE(Grid()->verticalScrollBar()->value(), down);

    const QString saved = dir.filePath(QStringLiteral("theme.css.new"));
    WriteText(saved, QByteArray(many).replace("--ink: #000", "--ink: #767676") + "}\n");
    QVERIFY(QDir().rename(saved, path) || (QFile::remove(path) && QDir().rename(saved, path)));
    QTRY_COMPARE_WITH_TIMEOUT(Text(0, 1), QStringLiteral("4.54 AA"), 1000);

    WriteText(path, "not a palette");
    QTRY_VERIFY_WITH_TIMEOUT(
        ShownMessage().startsWith(QStringLiteral("The grid of theme.css stays as it was: ")), 1000);
    QCOMPARE(Text(0, 1), QStringLiteral("4.54 AA"));
    // Gone a while, and written anew: the folder is watched for it.
    QVERIFY(QFile::remove(path));
    QTest::qWait(400);
    WriteText(path, QByteArray(many).replace("--ink: #000", "--ink: #595959") + "}\n");
    QTRY_COMPARE_WITH_TIMEOUT(Text(0, 1), QStringLiteral("7.00 AAA"), 1000);
}

// Each file opens a grid of its own; the same file again brings its grid back.
void tst_PaletteWindow::oneGridForEachFile()
{
    QTemporaryDir dir;
    WriteText(dir.filePath(QStringLiteral("a.txt")), "#000000 black\n#ffffff white\n");
    WriteText(dir.filePath(QStringLiteral("b.txt")), "#777777 grey\n#ffffff white\n");
    QVERIFY(frmTintora->Palettes->Open(dir.filePath(QStringLiteral("a.txt"))));
    QPointer<PaletteWindow> first = frmTintora->Palettes->Shown();
    QVERIFY(frmTintora->Palettes->Open(dir.filePath(QStringLiteral("b.txt"))));
    QVERIFY(frmTintora->Palettes->Shown() != first);
    QCOMPARE(first->windowTitle(), QStringLiteral("Contrast grid: a.txt"));
    QCOMPARE(frmTintora->Palettes->Shown()->windowTitle(), QStringLiteral("Contrast grid: b.txt"));
    QVERIFY(frmTintora->Palettes->Open(dir.filePath(QStringLiteral("a.txt"))));
    QCOMPARE(frmTintora->Palettes->Shown(), first);
    QCOMPARE(frmTintora->findChildren<PaletteWindow *>().size(), 2);
    // One that cannot be read opens none, and says why.
    QVERIFY(!frmTintora->Palettes->Open(dir.filePath(QStringLiteral("none.txt"))));
    QVERIFY(ShownMessage().contains(QStringLiteral("none.txt cannot be read")));
    QTRY_COMPARE(frmTintora->findChildren<PaletteWindow *>().size(), 2);
}

// A file dropped on the window, or on a grid, opens its grid; a drop of text
// is no file, and is not taken.
void tst_PaletteWindow::droppedFilesOpenGrids()
{
    QTemporaryDir dir;
    WriteText(dir.filePath(QStringLiteral("a.txt")), "#000000 black\n#ffffff white\n");
    WriteText(dir.filePath(QStringLiteral("b.txt")), "#777777 grey\n#ffffff white\n");
    const auto drop = [](QWidget *on, const QString &path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = on->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &dropped);
        return dropped.isAccepted();
    };
    QVERIFY(drop(frmTintora, dir.filePath(QStringLiteral("a.txt"))));
    QTRY_VERIFY(frmTintora->Palettes->Shown());
    QCOMPARE(frmTintora->Palettes->Shown()->windowTitle(), QStringLiteral("Contrast grid: a.txt"));
    QVERIFY(drop(frmTintora->Palettes->Shown(), dir.filePath(QStringLiteral("b.txt"))));
    QCOMPARE(frmTintora->Palettes->Shown()->windowTitle(), QStringLiteral("Contrast grid: b.txt"));
    QMimeData text;
    text.setText(QStringLiteral("#102030"));
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frmTintora, &enter);
    QVERIFY(!enter.isAccepted());
}

// A failing pair's cell, yellow on dark yellow: the sample in its own
// colours, the verdict in a badge of black and white that reads at 21:1, a
// corner marking the failure; the focused cell keeps its colours inside a ring
// of black and white, not the selection colour; each header has its swatch.
void tst_PaletteWindow::everyCellCanBeRead()
{
    QTemporaryDir dir;
    WriteText(dir.filePath(QStringLiteral("butter.txt")),
              "#fce94f butter\n#c4a000 dark-butter\n#2e3436 ink\n");
    QVERIFY(frmTintora->Palettes->Open(dir.filePath(QStringLiteral("butter.txt"))));
    frmTintora->Palettes->Shown()->resize(900, 400);
    QTRY_VERIFY(frmTintora->Palettes->Shown()->isVisible());
    QCOMPARE(Text(0, 1), QStringLiteral("2.01 fails"));
    Grid()->setFocus();
    Grid()->setCurrentIndex(At(2, 0));
    QTest::qWait(50);
    const QImage view = Grid()->viewport()->grab().toImage();
    const auto colours = [&view](const QRect &rect) {
        QSet<QRgb> seen;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                seen.insert(view.pixel(x, y) & 0xFFFFFF);
            }
        }
        return seen;
    };
    const QRect failing = Grid()->visualRect(At(0, 1));
    const QSet<QRgb> inFailing = colours(failing.adjusted(3, 3, -3, -3));
    QVERIFY(inFailing.contains(0xC4A000)); // the back
    QVERIFY(inFailing.contains(0xFCE94F)); // the sample
    QVERIFY(inFailing.contains(0x000000)); // the badge's chip, black on a light back
    QVERIFY(inFailing.contains(0xFFFFFF)); // its text
    QCOMPARE(view.pixel(failing.topLeft() + QPoint(1, 1)) & 0xFFFFFF, 0x000000u); // the corner
    // A colour on itself: its swatch, whole.
    QCOMPARE(colours(Grid()->visualRect(At(1, 1))), QSet<QRgb>{0xC4A000});
    // The focused cell: its own back inside, a black ring round it.
    const QRect focused = Grid()->visualRect(At(2, 0));
    QCOMPARE(view.pixel(focused.center().x(), focused.top() + 1) & 0xFFFFFF, 0x000000u);
    QCOMPARE(view.pixel(focused.center().x(), focused.top() + 2) & 0xFFFFFF, 0xFFFFFFu);
    QCOMPARE(view.pixel(focused.left() + 5, focused.bottom() - 4) & 0xFFFFFF, 0xFCE94Fu);
    // Each header: a swatch of its colour.
    const QIcon swatch = Header(1, Qt::DecorationRole, Qt::Vertical).value<QIcon>();
    QVERIFY(!swatch.isNull());
    const QImage icon = swatch.pixmap(8, 8).toImage();
    QCOMPARE(icon.pixel(4, 4) & 0xFFFFFF, 0xC4A000u);
}

// Ctrl+minus down to the compact view shows 40 by 40 cells of a 60-colour
// palette on a 1280 by 1024 window; Ctrl+0 comes back; Ctrl+wheel zooms too.
void tst_PaletteWindow::zoomShowsALargePalette()
{
    QTemporaryDir dir;
    QByteArray list;
    for (int i = 0; i < 60; ++i) {
        list += "#" + QByteArray::number(0x010101 * (i * 4), 16).rightJustified(6, '0') + " grey-" +
                QByteArray::number(i) + "\n";
    }
    WriteText(dir.filePath(QStringLiteral("greys.txt")), list);
    QVERIFY(frmTintora->Palettes->Open(dir.filePath(QStringLiteral("greys.txt"))));
    PaletteWindow *window = frmTintora->Palettes->Shown();
    window->resize(1280, 1024);
    QTRY_COMPARE(QApplication::activeWindow(), window);
    QTRY_VERIFY(Grid()->viewport()->height() > 800); // laid out at its new size
    const auto seen = [] {
        const QRect view = Grid()->viewport()->rect();
        int columns = 0;
        int rows = 0;
        for (int i = 0; i < Size(); ++i) {
            columns += view.contains(Grid()->visualRect(At(0, i))) ? 1 : 0;
            rows += view.contains(Grid()->visualRect(At(i, 0))) ? 1 : 0;
        }
        return QPair<int, int>(columns, rows);
    };
    const QPair<int, int> opened = seen();
    QVERIFY(opened.first < 40);
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    }
    QCOMPARE(window->ZoomStep(), -4);
    const QPair<int, int> compact = seen();
    QVERIFY2(compact.first >= 40 && compact.second >= 40,
             qPrintable(QStringLiteral("%1 by %2 cells").arg(compact.first).arg(compact.second)));
    // In the compact view a header keeps its name for tooltips and screen readers.
    QCOMPARE(Header(3, Qt::ToolTipRole).toString(), QStringLiteral("Background grey-3 (#0C0C0C)"));
    QCOMPARE(Header(3, Qt::ToolTipRole, Qt::Vertical).toString(),
             QStringLiteral("Text grey-3 (#0C0C0C)"));
    QCOMPARE(At(0, 1).data(Qt::AccessibleTextRole).toString().left(16),
             QStringLiteral("grey-0 on grey-1"));
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(window->ZoomStep(), 0);
    QTRY_COMPARE(seen(), opened); // once laid out again
    const QPoint at = Grid()->viewport()->rect().center();
    QWheelEvent wheel(at, Grid()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Grid()->viewport(), &wheel);
    QCOMPARE(window->ZoomStep(), 1);
}

// Typing part of a name in Find shows only the rows and columns it names.
void tst_PaletteWindow::findShowsTheColoursNamed()
{
    QVERIFY(frmTintora->Palettes->Open(fixture));
    QLineEdit *find = frmTintora->Palettes->Shown()->FindField();
    QTest::keyClicks(find, QStringLiteral("PAP"));
    QStringList shown;
    for (int i = 0; i < Size(); ++i) {
        if (!Grid()->isRowHidden(i) && !Grid()->isColumnHidden(i)) {
            shown << Header(i, Qt::DisplayRole, Qt::Vertical).toString();
        }
    }
    QCOMPARE(shown, QStringList{"--paper"});
    frmTintora->Palettes->Shown()->SetLevel(1); // filled again, found again
    QVERIFY(Grid()->isRowHidden(0));
    find->clear();
    QVERIFY(!Grid()->isRowHidden(0));
}

// Order: by name, or by lightness, dark first; a cell then loads its own pair.
void tst_PaletteWindow::ordersByNameAndLightness()
{
    QVERIFY(frmTintora->Palettes->Open(fixture));
    const auto headers = [] {
        QStringList names;
        for (int i = 0; i < Size(); ++i) {
            names << Header(i).toString();
        }
        return names;
    };
    frmTintora->Palettes->Shown()->OrderChoice()->setCurrentIndex(1);
    QCOMPARE(headers(), (QStringList{"--accent", "--grey", "--ink", "--muted", "--paper"}));
    frmTintora->Palettes->Shown()->OrderChoice()->setCurrentIndex(2);
    QCOMPARE(headers(), (QStringList{"--ink", "--accent", "--grey", "--muted", "--paper"}));
    QCOMPARE(Text(0, 4), QStringLiteral("17.40 AAA"));
    Grid()->setFocus();
    Grid()->setCurrentIndex(At(1, 4));
    QTest::keyClick(Grid(), Qt::Key_Return);
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#0066CC"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFFFF"));
}

// By name, a capital first or not: apple before Mint, as a reader looks
// them up; chosen with the keyboard on the order's list.
void tst_PaletteWindow::ordersByNameWhateverTheCase()
{
    QTemporaryDir dir;
    WriteText(dir.filePath(QStringLiteral("fruit.css")),
              ":root {\n  --Sky: #87ceeb;\n  --apple: #8db600;\n  --Mint: #3eb489;\n"
              "  --berry: #4f1a2b;\n}\n");
    QVERIFY(frmTintora->Palettes->Open(dir.filePath(QStringLiteral("fruit.css"))));
    QComboBox *order = frmTintora->Palettes->Shown()->OrderChoice();
    order->setFocus();
    QTest::keyClick(order, Qt::Key_Down);
    QCOMPARE(order->currentText(), QStringLiteral("By name"));
    QStringList across;
    QStringList down;
    for (int i = 0; i < Size(); ++i) {
        across << Header(Grid()->horizontalHeader()->logicalIndex(i)).toString();
        down << Header(Grid()->verticalHeader()->logicalIndex(i), Qt::DisplayRole, Qt::Vertical)
                    .toString();
    }
    const QStringList sorted{"--apple", "--berry", "--Mint", "--Sky"};
    QCOMPARE(across, sorted);
    QCOMPARE(down, sorted);
    // The cell keeps its pair: --apple's row, --Sky's column.
    QCOMPARE(At(0, 3).data(Qt::AccessibleTextRole).toString().left(18),
             QStringLiteral("--apple on --Sky, "));
}

// Two steps down the cells still hold their words and the headers their
// names; the third step down is the compact view, a small square a cell.
void tst_PaletteWindow::compactFromTheThirdStepDown()
{
    QVERIFY(frmTintora->Palettes->Open(fixture));
    PaletteWindow *window = frmTintora->Palettes->Shown();
    QTRY_COMPARE(QApplication::activeWindow(), window);
    QStringList seen;
    for (int step = -1; step >= PaletteWindow::minZoom; --step) {
        QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(window->ZoomStep(), step);
        const bool named = Header(1) == QStringLiteral("--paper");
        // A cell with words is several times as wide as it is high.
        const bool square = Grid()->columnWidth(1) < 2 * Grid()->rowHeight(1);
        seen << QStringLiteral("%1: %2").arg(step).arg(
            named && !square   ? QStringLiteral("words")
            : !named && square ? QStringLiteral("compact")
                               : QStringLiteral("names %1, square %2").arg(named).arg(square));
    }
    QCOMPARE(seen, (QStringList{"-1: words", "-2: words", "-3: compact", "-4: compact"}));
    // Compact, each header still names its colour when hovered.
    QCOMPARE(Header(1, Qt::ToolTipRole).toString(), QStringLiteral("Background --paper (#FFFFFF)"));
}

void tst_PaletteWindow::badgesNameWhatPasses_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("badge");
    // The fixture's ratios: 7 and more AAA, 4.5 AA, 3 AA large only, else fails.
    QTest::newRow("17.40") << 0 << 1 << "17.40 AAA";
    QTest::newRow("5.56") << 1 << 2 << "5.56 AA";
    QTest::newRow("4.47") << 3 << 1 << "4.47 AA large only";
    QTest::newRow("3.12") << 0 << 2 << "3.12 AA large only";
    QTest::newRow("1.00") << 3 << 4 << "1.00 fails";
}

// A badge names what the pair passes, whatever level is chosen: never a
// level beside a cross; the level chosen marks a failing cell's corner.
void tst_PaletteWindow::badgesNameWhatPasses()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, badge);
    QVERIFY(frmTintora->Palettes->Open(fixture));
    for (int level = 0; level < 4; ++level) {
        frmTintora->Palettes->Shown()->SetLevel(level);
        QCOMPARE(Text(row, column), badge);
    }
    for (int f = 0; f < Size(); ++f) {
        for (int b = 0; b < Size(); ++b) {
            QVERIFY(!Text(f, b).contains(QChar(0x2717)));
        }
    }
}

namespace {

// What the tooltip and a screen reader give of --paper on --accent (5.56:1).
const QString paperOnAccent =
    QStringLiteral("Text --paper (#FFFFFF)\non background --accent (#0066CC)\ncontrast 5.56:1\n"
                   "passes AA, AA-large and non-text\nfails AAA");

// How many of the header section's pixels have the highlight's hue (a
// style draws it as a gradient): the plain header, its names and its
// swatches of the palette's greys have none.
int Highlighted(QHeaderView *header, int section)
{
    const QImage shown = header->grab().toImage();
    const QColor highlight = header->palette().color(QPalette::Highlight);
    const int start = header->sectionViewportPosition(section);
    const QRect rect = header->orientation() == Qt::Vertical
                           ? QRect(0, start, header->width(), header->sectionSize(section))
                           : QRect(start, 0, header->sectionSize(section), header->height());
    int count = 0;
    for (int y = rect.top() + 2; y < rect.bottom() - 1; ++y) {
        for (int x = rect.left() + 2; x < rect.right() - 1; ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            count +=
                pixel.hslSaturationF() > 0.3 && std::abs(pixel.hslHue() - highlight.hslHue()) < 15
                    ? 1
                    : 0;
        }
    }
    return count;
}

} // namespace

// Hovering a cell shows both names and colours, the ratio and every level
// it passes and fails, as screen readers have it too; its row's and
// column's headers stand out.
void tst_PaletteWindow::hoveringACellSaysWhatItIs()
{
    QVERIFY(frmTintora->Palettes->Open(fixture));
    QTRY_VERIFY(Grid()->isVisible());
    QWidget *view = Grid()->viewport();
    QHeaderView *down = Grid()->verticalHeader();
    QHeaderView *across = Grid()->horizontalHeader();
    // --accent's own swatch has the highlight's hue: what it adds is counted apart.
    const int swatch = Highlighted(across, 2);
    const QPoint at = Grid()->visualRect(At(1, 2)).center();
    QTest::mouseMove(view, at);
    QHelpEvent hover(QEvent::ToolTip, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), paperOnAccent);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(Grid());
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->tableInterface()->cellAt(1, 2)->text(QAccessible::Description), paperOnAccent);
    // The row's and the column's headers, and no other.
    QTRY_VERIFY(Highlighted(down, 1) > 50);
    QVERIFY(Highlighted(across, 2) > swatch + 50);
    QCOMPARE(Header(1, Qt::AccessibleDescriptionRole, Qt::Vertical).toString(),
             QStringLiteral("#FFFFFF, the row of the cell looked at"));
    QCOMPARE(Header(2, Qt::AccessibleDescriptionRole).toString(),
             QStringLiteral("#0066CC, the column of the cell looked at"));
    QCOMPARE(Header(0, Qt::AccessibleDescriptionRole, Qt::Vertical).toString(),
             QStringLiteral("#1A1A1A"));
    QCOMPARE(Highlighted(down, 0), 0);
    QCOMPARE(Highlighted(across, 1), 0);
    // In the compact view, the same.
    for (int i = 0; i < 4; ++i) {
        frmTintora->Palettes->Shown()->Zoom(frmTintora->Palettes->Shown()->ZoomStep() - 1);
    }
    QCOMPARE(At(1, 2).data(Qt::ToolTipRole).toString(), paperOnAccent);
    QToolTip::hideText();
}

// A cell reached by the arrow keys shows its tooltip, and its headers stand out.
void tst_PaletteWindow::keysShowTheCellsTooltip()
{
    QVERIFY(frmTintora->Palettes->Open(fixture));
    QTRY_COMPARE(QApplication::activeWindow(), frmTintora->Palettes->Shown());
    QVERIFY(!QToolTip::isVisible()); // none as it opens
    Grid()->setFocus();
    QCOMPARE(Grid()->currentIndex(), At(0, 1));
    QTest::keyClick(Grid(), Qt::Key_Down);
    QTest::keyClick(Grid(), Qt::Key_Right);
    QCOMPARE(Grid()->currentIndex(), At(1, 2));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), paperOnAccent);
    QTRY_VERIFY(Highlighted(Grid()->verticalHeader(), 1) > 50);
    QVERIFY(Highlighted(Grid()->verticalHeader(), 0) == 0);
    QToolTip::hideText();
}

// The corner where the headers meet says which is which, on the screen and
// to screen readers.
void tst_PaletteWindow::cornerNamesTheAxes()
{
    QVERIFY(frmTintora->Palettes->Open(fixture));
    auto *corner = Grid()->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(corner);
    const QString axes = QStringLiteral("text \u2193 on background \u2192");
    QCOMPARE(corner->accessibleName(), axes);
    QTRY_VERIFY(corner->width() > 0);
    // Words drawn whole: the corner as wide as they are, and they read.
    QVERIFY(corner->width() >= corner->fontMetrics().horizontalAdvance(axes));
    const double ratio = WordsContrast(corner);
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
}

TINTORA_TEST_MAIN(tst_PaletteWindow)
#include "tst_palettewindow.moc"

// A stylesheet's modes, a tab each: the cells are that mode's pairs, the cell
// stays where it was, and the mode stays shown when the file is saved again.
void tst_PaletteWindow::aTabForEachMode()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("themes.css"));
    QVERIFY(QFile::copy(QStringLiteral(TINTORA_CLI_CASES "/themes.css"), path));
    QVERIFY(frmTintora->Palettes->Open(path));
    QTabBar *tabs = frmTintora->Palettes->Shown()->ModeTabs();
    QVERIFY(tabs->isVisible());
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i) {
        names << tabs->tabText(i);
    }
    QCOMPARE(names, (QStringList{"base", ".dark", "@media (prefers-color-scheme: dark)"}));
    QCOMPARE(Text(0, 1), QStringLiteral("17.40 AAA")); // #1a1a1a on white
    Grid()->setCurrentIndex(At(3, 1));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(frmTintora->Palettes->Shown()->Mode(), QStringLiteral(".dark"));
    QCOMPARE(Text(0, 1), QStringLiteral("16.14 AAA")); // #eeeeee on #121212
    QCOMPARE(Grid()->currentIndex(), At(3, 1));
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write(".dark { --fg: #777777; --bg: #121212; --muted: #333333; }\n");
    file.close();
    QTRY_COMPARE_WITH_TIMEOUT(Text(0, 1), QStringLiteral("4.18 AA large only"), 1000);
    QCOMPARE(frmTintora->Palettes->Shown()->Mode(), QStringLiteral(".dark"));
    // A palette with no modes shows no tabs.
    QVERIFY(frmTintora->Palettes->Open(fixture));
    QVERIFY(!frmTintora->Palettes->Shown()->ModeTabs()->isVisible());
}

// A folder of Tokens Studio's sets opens as one grid, a tab for each theme,
// each tab that theme's colours (its source sets' own left out).
void tst_PaletteWindow::aTabForEachTokensStudioTheme()
{
    QVERIFY(frmTintora->Palettes->Open(
        QStringLiteral(TINTORA_CLI_CASES "/../palette/tokens-studio/themes")));
    QTabBar *tabs = frmTintora->Palettes->Shown()->ModeTabs();
    QVERIFY(tabs->isVisible());
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i) {
        names << tabs->tabText(i);
    }
    QCOMPARE(names, (QStringList{"Light", "Dark", "Dark brand", "Core", "Dark over brand"}));
    const auto colours = [] {
        QStringList shown;
        for (int i = 0; i < Size(); ++i) {
            shown << Header(i).toString();
        }
        shown.sort();
        return shown;
    };
    QCOMPARE(colours(), (QStringList{"accent", "only-light", "page", "text"}));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QCOMPARE(frmTintora->Palettes->Shown()->Mode(), QStringLiteral("Dark brand"));
    QCOMPARE(colours(), (QStringList{"accent", "accent-soft", "only-dark", "page", "text"}));
}

// A translucent back colour is judged over the page typed in, else over white
// and over black; a page that lets the grid show through is refused, saying why.
void tst_PaletteWindow::pageUnderTranslucentColours()
{
    QVERIFY(frmTintora->Palettes->Open(QStringLiteral(TINTORA_CLI_CASES "/themes.css")));
    // --fg on --muted, black at 6 %: over black it is all but black; over
    // white, #1a1a1a on 94 % white, unrounded.
    QCOMPARE(Text(0, 2), QStringLiteral("1.20 fails"));
    QLineEdit *page = frmTintora->Palettes->Shown()->PageField();
    page->setFocus();
    QTest::keyClicks(page, QStringLiteral("white"));
    QTest::keyClick(page, Qt::Key_Return);
    QCOMPARE(At(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(240, 240, 240));
    QCOMPARE(Text(0, 2), QStringLiteral("15.23 AAA"));
    page->selectAll();
    QTest::keyClicks(page, QStringLiteral("rgb(0 0 0 / 50%)"));
    QTest::keyClick(page, Qt::Key_Return);
    QTRY_VERIFY(ShownMessage().startsWith(QStringLiteral("The page stays as it was: ")));
    QCOMPARE(Text(0, 2), QStringLiteral("15.23 AAA"));
    page->clear();
    QTest::keyClick(page, Qt::Key_Return);
    QCOMPARE(Text(0, 2), QStringLiteral("1.20 fails"));
}

// The PNG picture holds the cells exactly as the screen shows them, headers
// beside them; the SVG draws the same cells; a picture too large is refused.
void tst_PaletteWindow::picturesAsOnScreen()
{
    QVERIFY(frmTintora->Palettes->Open(fixture));
    PaletteWindow *window = frmTintora->Palettes->Shown();
    Grid()->setCurrentIndex(At(0, 0)); // the focus ring on a cell not compared
    QTemporaryDir dir;
    const QImage picture = SavedAsPng(window, dir.filePath(QStringLiteral("grid.png")));
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), window->PictureSize());
    const QImage screen = Grid()->viewport()->grab().toImage().convertToFormat(picture.format());
    const QPoint origin(Grid()->verticalHeader()->width(), Grid()->horizontalHeader()->height());
    for (const auto &[row, column] : {std::pair(0, 1), std::pair(3, 1), std::pair(4, 2)}) {
        const QRect cell = Grid()->visualRect(At(row, column));
        QCOMPARE(picture.copy(cell.translated(origin)), screen.copy(cell));
    }
    // Each header's swatch, in the picture too: --ink's, in its row.
    const QRect header(0, origin.y() + Grid()->rowViewportPosition(0), origin.x(),
                       Grid()->rowHeight(0));
    const QColor ink = Header(0, Qt::DecorationRole, Qt::Vertical)
                           .value<QIcon>()
                           .pixmap(8)
                           .toImage()
                           .pixelColor(4, 4);
    QCOMPARE(ink, QColor(0x1A, 0x1A, 0x1A));
    bool found = false;
    for (int x = header.left(); x <= header.right() && !found; ++x) {
        found = picture.pixelColor(x, header.center().y()) == ink &&
                picture.pixelColor(x + 3, header.center().y()) == ink;
    }
    QVERIFY2(found, "no swatch in the row's header");

    const QString svg = dir.filePath(QStringLiteral("grid.svg"));
    QCOMPARE(window->ExportPicture(svg, PaletteWindow::Svg), QString());
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBox(), QRect(QPoint(), picture.size()));
    QImage drawn(picture.size(), QImage::Format_RGB32);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    for (const auto &[row, column] : {std::pair(0, 1), std::pair(3, 1), std::pair(4, 2)}) {
        // The back at the cell's bottom-right, clear of the sample and badge.
        const QPoint at = Grid()->visualRect(At(row, column)).bottomRight() + origin - QPoint(1, 1);
        QCOMPARE(drawn.pixelColor(at),
                 At(row, column).data(Qt::BackgroundRole).value<QBrush>().color());
    }

    // A thousand colours as they open: far too wide for a picture.
    QByteArray many = ":root {\n";
    for (int i = 0; i < 1000; ++i) {
        many += "--c" + QByteArray::number(i) + ": #" + QByteArray::number(0x100000 + i * 997, 16) +
                ";\n";
    }
    WriteText(dir.filePath(QStringLiteral("many.css")), many + "}\n");
    QVERIFY(frmTintora->Palettes->Open(dir.filePath(QStringLiteral("many.css"))));
    const QString why = frmTintora->Palettes->Shown()->ExportPicture(
        dir.filePath(QStringLiteral("many.png")), PaletteWindow::Png);
    QVERIFY2(why.startsWith(QStringLiteral("the grid is too large for a picture (")),
             qPrintable(why));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("many.png"))));
}

// With Find showing some colours, the picture holds those rows and columns
// alone, each cell as the screen shows it, in the PNG and the SVG alike.
void tst_PaletteWindow::picturesHoldOnlyTheColoursFound()
{
    QVERIFY(frmTintora->Palettes->Open(fixture));
    PaletteWindow *window = frmTintora->Palettes->Shown();
    QTest::keyClicks(window->FindField(), QStringLiteral("a")); // --paper and --accent
    QList<int> shown;
    for (int i = 0; i < Size(); ++i) {
        if (!Grid()->isRowHidden(i)) {
            shown << i;
        }
    }
    QCOMPARE(shown, (QList<int>{1, 2}));
    Grid()->setCurrentIndex(At(1, 1)); // the focus ring on a cell not compared
    QTemporaryDir dir;
    const QImage picture = SavedAsPng(window, dir.filePath(QStringLiteral("found.png")));
    QVERIFY(!picture.isNull());
    const QPoint origin(Grid()->verticalHeader()->width(), Grid()->horizontalHeader()->height());
    const QSize cells(Grid()->columnWidth(1) + Grid()->columnWidth(2),
                      Grid()->rowHeight(1) + Grid()->rowHeight(2));
    QCOMPARE(picture.size(), QSize(origin.x() + cells.width(), origin.y() + cells.height()));
    const QImage screen = Grid()->viewport()->grab().toImage().convertToFormat(picture.format());
    for (const auto &[row, column] : {std::pair(1, 2), std::pair(2, 1)}) {
        const QRect cell = Grid()->visualRect(At(row, column));
        QCOMPARE(picture.copy(cell.translated(origin)), screen.copy(cell));
    }

    const QString svg = dir.filePath(QStringLiteral("found.svg"));
    QCOMPARE(window->ExportPicture(svg, PaletteWindow::Svg), QString());
    QSvgRenderer renderer(svg);
    QCOMPARE(renderer.viewBox(), QRect(QPoint(), picture.size()));
    QImage drawn(picture.size(), QImage::Format_RGB32);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    for (const auto &[row, column] : {std::pair(1, 2), std::pair(2, 1)}) {
        const QPoint at = Grid()->visualRect(At(row, column)).bottomRight() + origin - QPoint(1, 1);
        QCOMPARE(drawn.pixelColor(at),
                 At(row, column).data(Qt::BackgroundRole).value<QBrush>().color());
    }
}

// A stylesheet's imports are read from beside it, wherever the program runs.
void tst_PaletteWindow::importsComeFromBesideTheFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("scss")));
    WriteText(dir.filePath(QStringLiteral("scss/_colours.scss")),
              "$ink: #1a1a1a;\n$paper: #fff;\n");
    WriteText(dir.filePath(QStringLiteral("scss/theme.scss")),
              "@import 'colours';\n$text: $ink;\n$page: $paper;\n");
    QVERIFY(QDir::current().absolutePath() != dir.filePath(QStringLiteral("scss")));
    QVERIFY(frmTintora->Palettes->Open(dir.filePath(QStringLiteral("scss/theme.scss"))));
    QStringList names;
    for (int i = 0; i < Size(); ++i) {
        names << Header(i).toString();
    }
    QCOMPARE(names, (QStringList{"$ink", "$paper", "$text", "$page"}));
    QCOMPARE(Text(2, 3), QStringLiteral("17.40 AAA"));
}

// A file and what it imports are read within one cap: a file of 2 MiB that
// imports a partial of 63 MiB is refused, though neither alone is over it,
// and the window says why.
void tst_PaletteWindow::importsCountTowardsTheCap()
{
    QTemporaryDir dir;
    WriteText(dir.filePath(QStringLiteral("theme.scss")),
              "@import 'colours';\n$ink: #1a1a1a;\n$paper: #fff;\n" + QByteArray(2 << 20, ' ') +
                  "\n");
    // Sparse: its size on record, no bytes written.
    QFile partial(dir.filePath(QStringLiteral("_colours.scss")));
    QVERIFY(partial.open(QIODevice::WriteOnly));
    QVERIFY(partial.resize(qint64(63) << 20));
    partial.close();
    const QString path = dir.filePath(QStringLiteral("theme.scss"));
    QVERIFY(!frmTintora->Palettes->Open(path));
    QTRY_COMPARE(ShownMessage(),
                 path + QStringLiteral(" cannot be read: with what it imports "
                                       "(_colours.scss) it is larger than 64 MiB."));
    QVERIFY(!frmTintora->Palettes->Shown());
}

// The grid shows a sheet's colours as the browser's cascade gives them: an
// !important value over a later one, and a CSS import's colours read from
// beside the sheet.
void tst_PaletteWindow::cascadeAsTheBrowserGivesIt()
{
    QTemporaryDir dir;
    WriteText(dir.filePath(QStringLiteral("colours.css")), ":root { --paper: #fff; }\n");
    WriteText(dir.filePath(QStringLiteral("theme.css")),
              "@import url(colours.css) layer(base);\n:root { --ink: #777 !important; }\n"
              ":root { --ink: #000; }\n");
    QVERIFY(frmTintora->Palettes->Open(dir.filePath(QStringLiteral("theme.css"))));
    QCOMPARE(Size(), 2);
    QCOMPARE(Header(0).toString(), QStringLiteral("--paper"));
    QCOMPARE(Header(1).toString(), QStringLiteral("--ink"));
    QVERIFY2(Text(1, 0).startsWith(QLatin1String("4.47 AA large only")), qPrintable(Text(1, 0)));
}
