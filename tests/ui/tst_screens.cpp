// Two screens of different scale (run with two offscreen screens scaled 1 and 2):
// the bitmaps follow the screen the window is on.

#include "FormFixture.h"
#include "TestMain.h"

#include "PaletteWindow.h"

#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

class tst_Screens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bitmapsFollowTheirScreen();
    void windowsOpenOnTheMainWindowsScreen();
};

using namespace Fixture;

void tst_Screens::init()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QVERIFY(OpenWindow());
}

void tst_Screens::cleanup()
{
    CloseWindow();
}

void tst_Screens::bitmapsFollowTheirScreen()
{
    QScreen *one = QGuiApplication::screens().at(0);
    QScreen *two = QGuiApplication::screens().at(1);
    QCOMPARE(one->devicePixelRatio(), 1.0);
    QCOMPARE(two->devicePixelRatio(), 2.0);
    QCOMPARE(frmTintora->screen(), one);
    Retype(frmTintora->seFR, QStringLiteral("255"));
    QCOMPARE(frmTintora->imgBoth->Canvas()->Bitmap().devicePixelRatio(), 1.0);
    const int textPixels = CountPixels(frmTintora->imgBoth, QColor(255, 0, 0));

    // Were the refresh to run for the move, it would reset ForeGreen from its field.
    ForeGreen = 77;
    frmTintora->windowHandle()->setScreen(two);
    frmTintora->move(two->geometry().topLeft() + QPoint(100, 100));
    QTRY_COMPARE(frmTintora->devicePixelRatioF(), 2.0);
    const QImage shown = frmTintora->grab().toImage();
    QCOMPARE(frmTintora->imgBoth->Canvas()->Bitmap().size(), QSize(257, 41) * 2);
    QCOMPARE(frmTintora->imgFore->Canvas()->Bitmap().size(), QSize(121, 25) * 2);
    QCOMPARE(ForeGreen, 77);
    // Sharp: the text drawn again at the new scale, about four times the pixels.
    const int sharpPixels = CountPixels(frmTintora->imgBoth, QColor(255, 0, 0));
    QVERIFY2(sharpPixels > 3 * textPixels, qPrintable(QString::number(sharpPixels)));
    QCOMPARE(shown.pixelColor(QPoint(10, 106) * 2), QColor(255, 0, 0));
    QCOMPARE(shown.pixelColor(QPoint(10, 138) * 2), QColor(Qt::white));
}

// A grid and a message open on the screen the main window is on, not the
// first (the second, at scale 2, has 400 by 300 of room: less than a grid's
// least width and too little to keep clear of the window, so the grid starts
// there and keeps off the first).
void tst_Screens::windowsOpenOnTheMainWindowsScreen()
{
    QScreen *two = QGuiApplication::screens().at(1);
    frmTintora->windowHandle()->setScreen(two);
    frmTintora->move(two->geometry().topLeft() + QPoint(100, 100));
    QTRY_COMPARE(frmTintora->screen(), two);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("pair.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#1a1a1a ink\n#ffffff paper\n");
    file.close();
    QVERIFY(frmTintora->Palettes->Open(file.fileName()));
    const QRect grid = frmTintora->Palettes->Shown()->frameGeometry();
    QVERIFY2(two->availableGeometry().contains(grid.topLeft()) &&
                 !QGuiApplication::screens().at(0)->geometry().intersects(grid),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(grid.x())
                            .arg(grid.y())
                            .arg(grid.width())
                            .arg(grid.height())));
    ShowMessage(frmTintora, QStringLiteral("On the second screen."));
    QVERIFY(two->availableGeometry().contains(ShownMessage(frmTintora)->frameGeometry()));
}

TINTORA_TEST_MAIN(tst_Screens)
#include "tst_screens.moc"
