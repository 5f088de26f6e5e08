// Two screens of different scale (run with two offscreen screens scaled 1 and 2):
// the bitmaps follow the screen the window is on.

#include "FormFixture.h"
#include "TestMain.h"

#include <QScreen>
#include <QWindow>

class tst_Screens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bitmapsFollowTheirScreen();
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

TINTORA_TEST_MAIN(tst_Screens)
#include "tst_screens.moc"
