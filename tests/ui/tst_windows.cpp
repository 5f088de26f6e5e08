// The windows of our own as they open on the screen the main window is on:
// the grids, a message, the measured text and the view of the screen each
// wholly on it and clear of the main window, sized to what they show; the
// grid's fields and its folded list of skipped entries; and every label and
// message reading at 4.5:1 in the colours it is drawn in. Run on a small
// screen and on a large one.

#include "FormFixture.h"
#include "TestMain.h"

#include "MeasureWindow.h"
#include "PaletteWindow.h"
#include "Placement.h"
#include "SeenScreen.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

class tst_Windows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void gridsOpenBesideTheMainWindow();
    void aLargeGridTakesTheRoomThereIs();
    void aSmallGridShowsEveryColumn();
    void messagesMeasuresAndViewsOpenBeside();
    void findAndPageHoldSixteenCharacters_data();
    void findAndPageHoldSixteenCharacters();
    void skippedEntriesFoldIntoOneLine();
    void everyLabelReads();

private:
    static void PlacedOnTheScreen(const QWidget *window, const char *what);
    std::unique_ptr<QTemporaryDir> dir_;
};

using namespace Fixture;

namespace {

const QString small = QStringLiteral(TINTORA_CLI_CASES "/palette.css");

void WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A theme of that many colours, and 131 entries that are no colour.
QString Theme(const QTemporaryDir &dir, int colours)
{
    QByteArray text = ":root {\n";
    for (int i = 0; i < colours; ++i) {
        text += "  --colour-" + QByteArray::number(i) + ": " +
                QColor((i * 7) % 256, (i * 13) % 256, (i * 29) % 256).name().toLatin1() + ";\n";
    }
    for (int i = 0; i < 131; ++i) {
        text += "  --size-" + QByteArray::number(i) + ": " + QByteArray::number(i) + "px;\n";
    }
    const QString path = dir.filePath(QStringLiteral("theme.css"));
    WriteText(path, text + "}\n");
    return path;
}

QRect Room()
{
    return frmTintora->screen()->availableGeometry();
}

} // namespace

void tst_Windows::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(OpenWindow());
}

void tst_Windows::cleanup()
{
    CloseWindow();
    dir_.reset();
}

void tst_Windows::PlacedOnTheScreen(const QWidget *window, const char *what)
{
    QVERIFY2(window && window->isVisible(), what);
    const QRect frame = window->frameGeometry();
    const QString where = QStringLiteral("%1 at %2,%3 %4x%5 (the room %6x%7, the main window "
                                         "%8,%9 %10x%11)")
                              .arg(QLatin1String(what))
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height())
                              .arg(Room().width())
                              .arg(Room().height())
                              .arg(frmTintora->frameGeometry().x())
                              .arg(frmTintora->frameGeometry().y())
                              .arg(frmTintora->frameGeometry().width())
                              .arg(frmTintora->frameGeometry().height());
    QVERIFY2(Room().contains(frame), qPrintable(where + QStringLiteral(": off the screen")));
    QVERIFY2(!frame.intersects(frmTintora->frameGeometry()),
             qPrintable(where + QStringLiteral(": over the main window")));
}

// Two grids and the saved pairs' grid: each beside the main window, never
// over it, and wholly on the screen; the main window stays where it was.
void tst_Windows::gridsOpenBesideTheMainWindow()
{
    const QPoint main = frmTintora->pos();
    QVERIFY(frmTintora->Palettes->Open(Theme(*dir_, 288)));
    PlacedOnTheScreen(frmTintora->Palettes->Shown(), "the large grid");
    QVERIFY(frmTintora->Palettes->Open(small));
    PlacedOnTheScreen(frmTintora->Palettes->Shown(), "the small grid");
    QCOMPARE(frmTintora->pos(), main);
    QVERIFY(frmTintora->StayOnTop());
}

// A grid larger than the screen takes the whole of the room on its side:
// as many columns as fit, not a fixed few.
void tst_Windows::aLargeGridTakesTheRoomThereIs()
{
    QVERIFY(frmTintora->Palettes->Open(Theme(*dir_, 288)));
    PaletteWindow *grid = frmTintora->Palettes->Shown();
    const QRect frame = grid->frameGeometry();
    const QRect main = frmTintora->frameGeometry();
    const QRect room = Room();
    // The part of the screen on the side it took, whole.
    const bool across = frame.left() > main.right() || frame.right() < main.left();
    if (across) {
        QCOMPARE(frame.height(), room.height());
        QVERIFY2(frame.left() == room.left() || frame.right() == room.right(),
                 qPrintable(QStringLiteral("%1 to %2").arg(frame.left()).arg(frame.right())));
    } else {
        QCOMPARE(frame.width(), room.width());
        QVERIFY(frame.top() == room.top() || frame.bottom() == room.bottom());
    }
    // Columns shown whole, as many as the view's width holds.
    QTableView *table = grid->Table();
    QTRY_VERIFY(table->viewport()->width() > 0);
    int whole = 0;
    for (int i = 0; i < table->model()->columnCount(); ++i) {
        whole += table->viewport()->rect().contains(table->visualRect(table->model()->index(0, i)))
                     ? 1
                     : 0;
    }
    const int fit = table->viewport()->width() / table->horizontalHeader()->sectionSize(1);
    QVERIFY2(whole >= fit - 1 && whole >= 1,
             qPrintable(QStringLiteral("%1 columns of %2 that fit").arg(whole).arg(fit)));
}

// A grid that the room holds shows all of itself: every column and row.
void tst_Windows::aSmallGridShowsEveryColumn()
{
    QVERIFY(frmTintora->Palettes->Open(small));
    PaletteWindow *grid = frmTintora->Palettes->Shown();
    const QSize wanted = grid->Wanted();
    const QRect room = Room();
    const QRect main = frmTintora->frameGeometry();
    const bool fitsAcross =
        wanted.height() <= room.height() &&
        wanted.width() <= std::max(room.right() - main.right(), main.left() - room.left()) - 8;
    const bool fitsDown =
        wanted.width() <= room.width() &&
        wanted.height() <= std::max(room.bottom() - main.bottom(), main.top() - room.top()) - 8;
    if (!fitsAcross && !fitsDown) {
        // QSKIP, without Qt 6.4's empty variadic argument.
        QTest::qSkip("this screen has no room for the whole grid beside the window", __FILE__,
                     __LINE__);
        return;
    }
    QTableView *table = grid->Table();
    QTRY_VERIFY(table->viewport()->width() > 0);
    const int last = table->model()->columnCount() - 1;
    QVERIFY(
        table->viewport()->rect().contains(table->visualRect(table->model()->index(last, last))));
    QCOMPARE(grid->size(), wanted);
}

void tst_Windows::messagesMeasuresAndViewsOpenBeside()
{
    ShowMessage(frmTintora, QStringLiteral("A message of some length, to see where it goes."));
    PlacedOnTheScreen(ShownMessage(frmTintora), "the message");
    // Below the window, where there is room.
    QVERIFY(ShownMessage(frmTintora)->geometry().top() > frmTintora->frameGeometry().bottom());

    QImage text(400, 120, QImage::Format_RGB32);
    text.fill(QColor(0xF0, 0xE8, 0xD8));
    QPainter painter(&text);
    QFont font;
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(QColor(0x1A, 0x33, 0x55));
    painter.drawText(text.rect(), Qt::AlignCenter, QStringLiteral("Handgloves"));
    painter.end();
    frmTintora->Screen->MeasureRegion(text);
    PlacedOnTheScreen(frmTintora->Screen->MeasureView(), "the measured text");

    auto *seen = new SeenScreen(frmTintora);
    seen->ShowStill(text);
    PlacedOnTheScreen(seen, "the view of the screen");
}

void tst_Windows::findAndPageHoldSixteenCharacters_data()
{
    QTest::addColumn<bool>("find");
    QTest::addColumn<QString>("text");
    QTest::newRow("Find") << true << QStringLiteral("slate-grey-light");
    QTest::newRow("Page") << false << QStringLiteral("rgb(10 20 30/50%");
}

// Sixteen characters typed show whole: nothing scrolled out of sight.
void tst_Windows::findAndPageHoldSixteenCharacters()
{
    QFETCH(bool, find);
    QFETCH(QString, text);
    QVERIFY(frmTintora->Palettes->Open(Theme(*dir_, 288)));
    PaletteWindow *grid = frmTintora->Palettes->Shown();
    QLineEdit *field = find ? grid->FindField() : grid->PageField();
    QTRY_VERIFY(field->isVisible());
    // At the narrowest the window goes.
    grid->resize(1, 1);
    QTRY_COMPARE(grid->width(), grid->minimumSizeHint().width());
    field->setFocus();
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
    QTest::keyClick(field, Qt::Key_Home);
    const int start = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    QTest::keyClick(field, Qt::Key_End);
    const int end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    // Unscrolled, the cursor at the end lies the whole text's width from its start.
    QCOMPARE(end - start, field->fontMetrics().horizontalAdvance(text));
}

// "131 entries are no colour", one line; the list opens on demand.
void tst_Windows::skippedEntriesFoldIntoOneLine()
{
    QVERIFY(frmTintora->Palettes->Open(Theme(*dir_, 3)));
    PaletteWindow *grid = frmTintora->Palettes->Shown();
    QToolButton *line = grid->SkippedLine();
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("131 entries are no colour"));
    QVERIFY(!grid->SkippedList()->isVisible());
    QCOMPARE(grid->SkippedList()->count(), 131);
    const int tall = grid->height();
    const QRect frame = grid->frameGeometry();
    const int more = grid->SkippedList()->maximumHeight();
    bool room = false;
    for (const QRect &there : {frame.adjusted(0, 0, 0, more), frame.adjusted(0, -more, 0, 0)}) {
        room = room || (Room().contains(there) && !there.intersects(frmTintora->frameGeometry()));
    }
    QTest::mouseClick(line, Qt::LeftButton);
    QTRY_VERIFY(grid->SkippedList()->isVisible());
    // Taller by the list where the room allows, still on the screen and clear of the window.
    PlacedOnTheScreen(grid, "the grid with its skipped entries");
    QVERIFY2(
        room ? grid->height() > tall : grid->height() == tall,
        qPrintable(QStringLiteral("%1 then %2, room: %3").arg(tall).arg(grid->height()).arg(room)));
    QTest::mouseClick(line, Qt::LeftButton);
    QTRY_VERIFY(!grid->SkippedList()->isVisible());
    // One entry is said as one.
    QVERIFY(frmTintora->Palettes->Open(small));
    QCOMPARE(frmTintora->Palettes->Shown()->SkippedLine()->text(),
             QStringLiteral("6 entries are no colour"));
}

// Every label of the grid, the measured text and a message, as drawn.
void tst_Windows::everyLabelReads()
{
    QVERIFY(frmTintora->Palettes->Open(small));
    PaletteWindow *grid = frmTintora->Palettes->Shown();
    QImage text(200, 60, QImage::Format_RGB32);
    text.fill(Qt::white);
    QPainter painter(&text);
    painter.drawText(text.rect(), Qt::AlignCenter, QStringLiteral("Handgloves"));
    painter.end();
    frmTintora->Screen->MeasureRegion(text);
    ShowMessage(frmTintora, QStringLiteral("A message."));
    QList<QWidget *> words;
    for (QWidget *window : {static_cast<QWidget *>(grid),
                            static_cast<QWidget *>(frmTintora->Screen->MeasureView())}) {
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->text().isEmpty() && label->isVisible()) {
                words << label;
            }
        }
    }
    auto *seen = new SeenScreen(frmTintora);
    seen->ShowStill(text);
    seen->SetAgainst({255, 255, 255});
    for (QLabel *label : seen->findChildren<QLabel *>()) {
        if (!label->text().isEmpty()) {
            words << label;
        }
    }
    words << grid->SkippedLine() << ShownMessage(frmTintora);
    QVERIFY(words.size() >= 8);
    for (QWidget *widget : std::as_const(words)) {
        const double ratio = WordsContrast(widget);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 \"%2\" reads at %3:1")
                                              .arg(QLatin1String(widget->metaObject()->className()),
                                                   widget->property("text").toString())
                                              .arg(ratio)));
    }
}

TINTORA_TEST_MAIN(tst_Windows)
#include "tst_windows.moc"
