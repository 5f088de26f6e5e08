// The window as a user meets it: its layout, where focus goes, and how every
// change of a field shows at once in the readouts, swatches and sample.

#include "Beep.h"
#include "FormFixture.h"
#include "TestMain.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QWindow>

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>

class tst_MainForm : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsBlackOnWhite();
    void windowSettings();
    void controls_data();
    void controls();
    void bitmapsAtDeviceResolution();
    void forcedSizeShowsOnlyTheDesignedArea();
    void tabVisitsOnlyTheSpinFields();
    void eachKeystrokeRefreshes();
    void emptiedFieldReadsZeroAndStaysEmpty();
    void outOfRangeShowsClampedThenCorrects_data();
    void outOfRangeShowsClampedThenCorrects();
    void arrowKeysRefreshAndStopAtBounds();
    void refusedKeysChangeNothing();
    void backChangeMovesOnlySampleBackground();
    void foreChangeMovesOnlySampleText();
    void repaintComesFromBitmaps();
    void unchangedReadoutFiresNothing();
    void glyphGroundIsTransparent();
    void sampleTooltipGivesContrast();
    void screenReaderNames_data();
    void screenReaderNames();
    void readoutDescriptionFollowsItsText();
    void otherWindowsKeepTheDesktopFont();
};

using namespace Fixture;

void tst_MainForm::init()
{
    QVERIFY(OpenWindow());
}

void tst_MainForm::cleanup()
{
    CloseWindow();
}

void tst_MainForm::startsBlackOnWhite()
{
    QVERIFY(!FirstPaint);
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#000000"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFFFF"));
    const QList<TSpinEdit *> fields = {frmTintora->seFR, frmTintora->seFG, frmTintora->seFB,
                                       frmTintora->seBR, frmTintora->seBG, frmTintora->seBB};
    const QStringList texts = {"0", "0", "0", "255", "255", "255"};
    for (int i = 0; i < fields.size(); ++i) {
        QCOMPARE(fields[i]->Text(), texts[i]);
    }
    QCOMPARE(BackBlue, 255);

    QCOMPARE(Pixel(frmTintora->imgFore, 0, 0), QColor(Qt::black));
    QCOMPARE(Pixel(frmTintora->imgFore, 120, 24), QColor(Qt::black));
    QCOMPARE(Pixel(frmTintora->imgBack, 60, 12), QColor(Qt::white));
    QCOMPARE(Pixel(frmTintora->imgBoth, 2, 2), QColor(Qt::white));
    QCOMPARE(Pixel(frmTintora->imgBoth, 256, 40), QColor(Qt::white));
    QVERIFY(CountPixels(frmTintora->imgBoth, Qt::black) > 100);
    QVERIFY(frmTintora->seFR->hasFocus());
}

void tst_MainForm::windowSettings()
{
    QCOMPARE(frmTintora->windowTitle(), QStringLiteral("Tintora v" TINTORA_VERSION));
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Tintora"));
    QCOMPARE(frmTintora->size(), QSize(276, 183));
    QCOMPARE(frmTintora->minimumSize(), QSize(276, 183));
    QCOMPARE(frmTintora->maximumSize(), QSize(276, 183));
    const Qt::WindowFlags flags = frmTintora->windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(frmTintora->DoubleBuffered);
    QCOMPARE(Application->MainForm(), frmTintora);

    // Centred on the screen, as closely as a frame not yet drawn allows.
    const QPoint offset =
        frmTintora->frameGeometry().center() - frmTintora->screen()->geometry().center();
    QVERIFY2(offset.manhattanLength() <= 4,
             qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
}

void tst_MainForm::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<Qt::CursorShape>("cursor");

    const QString none;
    auto row = [](const char *name, QRect place, const QString &text, const QString &hint,
                  Qt::CursorShape cursor) {
        QTest::newRow(name) << QString::fromLatin1(name) << place << text << hint << cursor;
    };
    row("imgBoth", {8, 136, 257, 41}, none,
        QStringLiteral("Contrast 21.00:1 \u00B7 AA: normal and large text \u00B7 AAA: normal and "
                       "large text \u00B7 The sample (large text) meets AAA"),
        Qt::ArrowCursor);
    row("imgFore", {8, 104, 121, 25}, none, "Click To Select Fore Colour", Qt::PointingHandCursor);
    row("imgBack", {144, 104, 121, 25}, none, "Click To Select Back Colour",
        Qt::PointingHandCursor);
    row("Label1", {8, 8, 121, 25}, "Foreground", none, Qt::ArrowCursor);
    row("Label2", {8, 32, 41, 13}, "Red", none, Qt::ArrowCursor);
    row("Label3", {48, 32, 41, 13}, "Green", none, Qt::ArrowCursor);
    row("Label4", {88, 32, 41, 13}, "Blue", none, Qt::ArrowCursor);
    row("Label5", {144, 32, 41, 13}, "Red", none, Qt::ArrowCursor);
    row("Label6", {184, 32, 41, 13}, "Green", none, Qt::ArrowCursor);
    row("Label7", {224, 32, 41, 13}, "Blue", none, Qt::ArrowCursor);
    row("Label8", {144, 8, 121, 25}, "Background", none, Qt::ArrowCursor);
    row("sbnFore", {104, 72, 23, 22}, none, "Click To Input Fore Colour", Qt::PointingHandCursor);
    row("sbnBack", {240, 72, 23, 22}, none, "Click To Input Back Colour", Qt::PointingHandCursor);
    row("seFR", {8, 48, 41, 22}, "0", none, Qt::ArrowCursor);
    row("seFG", {48, 48, 41, 22}, "0", none, Qt::ArrowCursor);
    row("seFB", {88, 48, 41, 22}, "0", none, Qt::ArrowCursor);
    row("seBR", {144, 48, 41, 22}, "255", none, Qt::ArrowCursor);
    row("seBG", {184, 48, 41, 22}, "255", none, Qt::ArrowCursor);
    row("seBB", {224, 48, 41, 22}, "255", none, Qt::ArrowCursor);
    row("txtFore", {8, 72, 89, 21}, "#000000", "Click To Copy Fore Colour", Qt::PointingHandCursor);
    row("txtBack", {144, 72, 89, 21}, "#FFFFFF", "Click To Copy Back Colour",
        Qt::PointingHandCursor);
    row("txtFocusThief", {8, 200, 257, 21}, none, none, Qt::IBeamCursor);
}

void tst_MainForm::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QFETCH(Qt::CursorShape, cursor);

    auto *control = frmTintora->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control);
    QCOMPARE(control->geometry(), place);
    QCOMPARE(control->toolTip(), hint);
    QCOMPARE(control->cursor().shape(), cursor);
    if (auto *label = qobject_cast<TLabel *>(control)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    } else if (auto *spin = qobject_cast<TSpinEdit *>(control)) {
        QCOMPARE(spin->Text(), text);
        QCOMPARE(spin->Editor()->maxLength(), 3);
        QCOMPARE(spin->MinValue(), 0);
        QCOMPARE(spin->MaxValue(), 255);
    } else if (auto *edit = qobject_cast<TEdit *>(control)) {
        QCOMPARE(edit->Text(), text);
        QCOMPARE(edit->isReadOnly(), name != QLatin1String("txtFocusThief"));
        QCOMPARE(edit->focusPolicy(), Qt::ClickFocus);
    } else if (auto *button = qobject_cast<TSpeedButton *>(control)) {
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(!button->icon().isNull());
    }
}

void tst_MainForm::bitmapsAtDeviceResolution()
{
    // Run at scale factor 1 and again at 2: the bitmaps follow the screen.
    const qreal ratio = frmTintora->devicePixelRatioF();
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
        QCOMPARE(ratio, 2.0);
    }
    QCOMPARE(frmTintora->size(), QSize(276, 183));
    QCOMPARE(frmTintora->imgBoth->Canvas()->Bitmap().size(), QSize(257, 41) * ratio);
    QCOMPARE(frmTintora->imgFore->Canvas()->Bitmap().size(), QSize(121, 25) * ratio);
    const QImage shown = frmTintora->grab().toImage();
    QCOMPARE(shown.size(), QSize(276, 183) * ratio);
    QCOMPARE(shown.pixelColor(QPoint(10, 106) * ratio), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(QPoint(260, 126) * ratio), QColor(Qt::white));
}

void tst_MainForm::forcedSizeShowsOnlyTheDesignedArea()
{
    // As fluxbox and icewm do, past the fixed size. The window asks for its
    // size back, and a window manager that forces a size again has its way.
    QWindow *window = frmTintora->windowHandle();
    for (const QSize forced : {QSize(400, 300), QSize(300, 200)}) {
        window->resize(forced);
        QTest::qWait(50);
        QCOMPARE(frmTintora->size(), QSize(276, 183));
    }
    window->resize(400, 300);
    QTRY_COMPARE(frmTintora->size(), QSize(400, 300));
    QTest::qWait(50);
    QCOMPARE(frmTintora->size(), QSize(400, 300));

    // Beyond the designed area only the face colour shows, the hidden field too.
    const QImage shown = frmTintora->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    const QColor face = shown.pixelColor(QPoint(270, 100) * ratio);
    for (const QPoint point :
         {QPoint(10, 202), QPoint(100, 210), QPoint(350, 50), QPoint(390, 290)}) {
        QCOMPARE(shown.pixelColor(point * ratio), face);
    }
    QCOMPARE(shown.pixelColor(QPoint(10, 106) * ratio), QColor(Qt::black)); // still in place

    // A click there reaches no control; the hidden field still takes a copy's focus.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(100, 210));
    QVERIFY(!frmTintora->txtFocusThief->hasFocus());
    QTest::mouseClick(frmTintora->txtFore, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#000000"));
    QVERIFY(frmTintora->txtFocusThief->hasFocus());
}

void tst_MainForm::tabVisitsOnlyTheSpinFields()
{
    const QList<QWidget *> order = {frmTintora->seFG, frmTintora->seFB, frmTintora->seBR,
                                    frmTintora->seBG, frmTintora->seBB, frmTintora->seFR,
                                    frmTintora->seFG};
    QVERIFY(frmTintora->seFR->hasFocus());
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next->focusProxy() ? next->focusProxy() : next);
    }
}

void tst_MainForm::eachKeystrokeRefreshes()
{
    Retype(frmTintora->seFR, QString());
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#000000"));
    QTest::keyClick(frmTintora->seFR, Qt::Key_1);
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#010000"));
    QCOMPARE(Pixel(frmTintora->imgFore, 5, 5), QColor(1, 0, 0));
    QTest::keyClick(frmTintora->seFR, Qt::Key_2);
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#0C0000"));
    QCOMPARE(Pixel(frmTintora->imgFore, 5, 5), QColor(12, 0, 0));
    QCOMPARE(ForeRed, 12);
}

void tst_MainForm::emptiedFieldReadsZeroAndStaysEmpty()
{
    Retype(frmTintora->seBG, QString());
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FF00FF"));
    QCOMPARE(Pixel(frmTintora->imgBack, 5, 5), QColor(255, 0, 255));
    QCOMPARE(Pixel(frmTintora->imgBoth, 2, 2), QColor(255, 0, 255));
    QTest::keyClick(frmTintora->seBG, Qt::Key_Tab);
    QVERIFY(frmTintora->seBB->hasFocus());
    QCOMPARE(frmTintora->seBG->Text(), QString());
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FF00FF"));
}

void tst_MainForm::outOfRangeShowsClampedThenCorrects_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("readout");
    QTest::addColumn<QString>("corrected");

    QTest::newRow("999") << "999"
                         << "#FF0000"
                         << "255";
    QTest::newRow("256") << "256"
                         << "#FF0000"
                         << "255";
    QTest::newRow("-99") << "-99"
                         << "#000000"
                         << "0";
}

void tst_MainForm::outOfRangeShowsClampedThenCorrects()
{
    QFETCH(QString, typed);
    QFETCH(QString, readout);
    QFETCH(QString, corrected);

    Retype(frmTintora->seFR, typed);
    QCOMPARE(frmTintora->txtFore->Text(), readout);
    QTest::keyClick(frmTintora->seFR, Qt::Key_Tab);
    QCOMPARE(frmTintora->seFR->Text(), corrected);
    QCOMPARE(frmTintora->txtFore->Text(), readout);
    QCOMPARE(Pixel(frmTintora->imgFore, 5, 5).name(QColor::HexRgb).toUpper(), readout);
}

void tst_MainForm::arrowKeysRefreshAndStopAtBounds()
{
    frmTintora->seFB->setFocus();
    QTest::keyClick(frmTintora->seFB, Qt::Key_Down);
    QCOMPARE(frmTintora->seFB->Text(), QStringLiteral("0"));
    QTest::keyClick(frmTintora->seFB, Qt::Key_Up);
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#000001"));

    frmTintora->seBR->setFocus();
    QTest::keyClick(frmTintora->seBR, Qt::Key_Up);
    QCOMPARE(frmTintora->seBR->Text(), QStringLiteral("255"));
    QTest::keyClick(frmTintora->seBR, Qt::Key_Down);
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FEFFFF"));
    QCOMPARE(Pixel(frmTintora->imgBack, 5, 5), QColor(254, 255, 255));
}

void tst_MainForm::refusedKeysChangeNothing()
{
    const int before = BeepCount();
    frmTintora->seFG->setFocus();
    QTest::keyClicks(frmTintora->seFG, QStringLiteral("g#x"));
    QTest::keyClick(frmTintora->seFG, Qt::Key_Return);
    QCOMPARE(BeepCount() - before, 4);
    QCOMPARE(frmTintora->seFG->Text(), QStringLiteral("0"));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#000000"));
}

void tst_MainForm::backChangeMovesOnlySampleBackground()
{
    const int textPixels = CountPixels(frmTintora->imgBoth, Qt::black);
    Retype(frmTintora->seBB, QStringLiteral("0"));
    QCOMPARE(Pixel(frmTintora->imgBoth, 2, 2), QColor(255, 255, 0));
    QCOMPARE(CountPixels(frmTintora->imgBoth, Qt::black), textPixels);
}

void tst_MainForm::foreChangeMovesOnlySampleText()
{
    const int textPixels = CountPixels(frmTintora->imgBoth, Qt::black);
    Retype(frmTintora->seFG, QStringLiteral("200"));
    QCOMPARE(Pixel(frmTintora->imgBoth, 2, 2), QColor(Qt::white));
    QCOMPARE(CountPixels(frmTintora->imgBoth, QColor(0, 200, 0)), textPixels);
    QCOMPARE(CountPixels(frmTintora->imgBoth, Qt::black), 0);
}

void tst_MainForm::repaintComesFromBitmaps()
{
    // Were the refresh to run on a repaint, it would reset ForeRed from its field.
    ForeRed = 77;
    frmTintora->hide();
    frmTintora->Show();
    QVERIFY(QTest::qWaitForWindowExposed(frmTintora));
    frmTintora->repaint();
    QCOMPARE(ForeRed, 77);
    const QImage shown = frmTintora->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    QCOMPARE(shown.pixelColor(QPoint(10, 106) * ratio), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(QPoint(10, 138) * ratio), QColor(Qt::white));
}

void tst_MainForm::unchangedReadoutFiresNothing()
{
    // A back change refreshes both readouts; the fore one keeps its text, and
    // its cursor and selection are not reset as a new text would reset them.
    frmTintora->txtFore->setSelection(1, 2);
    QSignalSpy fore(frmTintora->txtFore, &QLineEdit::textChanged);
    QSignalSpy back(frmTintora->txtBack, &QLineEdit::textChanged);
    Retype(frmTintora->seBG, QStringLiteral("7"));
    QCOMPARE(back.count(), 2); // "" then "7"
    QCOMPARE(fore.count(), 0);
    QCOMPARE(frmTintora->txtFore->selectedText(), QStringLiteral("00"));
}

void tst_MainForm::glyphGroundIsTransparent()
{
    const QImage glyph = frmTintora->sbnFore->icon().pixmap(QSize(16, 16), 1.0).toImage();
    QCOMPARE(glyph.size(), QSize(16, 16));
    // The purple ground, bottom-left corner included, lets the button show through.
    QCOMPARE(glyph.pixelColor(0, 15).alpha(), 0);
    QCOMPARE(glyph.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(glyph.pixelColor(8, 8).alpha(), 255); // the sun
}

void tst_MainForm::sampleTooltipGivesContrast()
{
    QVERIFY(frmTintora->imgBoth->toolTip().startsWith(QStringLiteral(
        "Contrast 21.00:1 \u00B7 AA: normal and large text \u00B7 AAA: normal and large text")));
    Retype(frmTintora->seFR, QStringLiteral("118"));
    Retype(frmTintora->seFG, QStringLiteral("118"));
    Retype(frmTintora->seFB, QStringLiteral("118"));
    QVERIFY(frmTintora->imgBoth->toolTip().startsWith(QStringLiteral("Contrast 4.54:1 ")));
    QCOMPARE(frmTintora->imgBoth->accessibleDescription(), frmTintora->imgBoth->toolTip());
}

void tst_MainForm::screenReaderNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    const QString none;
    QTest::newRow("seFR") << "seFR"
                          << "Foreground red" << none;
    QTest::newRow("seFG") << "seFG"
                          << "Foreground green" << none;
    QTest::newRow("seFB") << "seFB"
                          << "Foreground blue" << none;
    QTest::newRow("seBR") << "seBR"
                          << "Background red" << none;
    QTest::newRow("seBG") << "seBG"
                          << "Background green" << none;
    QTest::newRow("seBB") << "seBB"
                          << "Background blue" << none;
    QTest::newRow("txtFore") << "txtFore"
                             << "Foreground colour"
                             << "Foreground colour #000000, click to copy";
    QTest::newRow("txtBack") << "txtBack"
                             << "Background colour"
                             << "Background colour #FFFFFF, click to copy";
    QTest::newRow("imgFore") << "imgFore"
                             << "Foreground swatch"
                             << "Choose the foreground colour";
    QTest::newRow("imgBack") << "imgBack"
                             << "Background swatch"
                             << "Choose the background colour";
    QTest::newRow("sbnFore") << "sbnFore"
                             << "Type the foreground colour"
                             << "Type the foreground colour as six hex digits";
    QTest::newRow("sbnBack") << "sbnBack"
                             << "Type the background colour"
                             << "Type the background colour as six hex digits";
}

void tst_MainForm::screenReaderNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);

    auto *widget = frmTintora->findChild<QWidget *>(control, Qt::FindDirectChildrenOnly);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Description), description);
}

void tst_MainForm::readoutDescriptionFollowsItsText()
{
    Retype(frmTintora->seFR, QStringLiteral("255"));
    Retype(frmTintora->seFG, QStringLiteral("128"));
    Retype(frmTintora->seFB, QStringLiteral("10"));
    QAccessibleInterface *readout = QAccessible::queryAccessibleInterface(frmTintora->txtFore);
    QCOMPARE(readout->text(QAccessible::Description),
             QStringLiteral("Foreground colour #FF800A, click to copy"));
    QCOMPARE(readout->text(QAccessible::Value), QStringLiteral("#FF800A"));
}

// The window's controls are made in its own font; every other window still
// opens in the desktop's.
void tst_MainForm::otherWindowsKeepTheDesktopFont()
{
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QCOMPARE(QApplication::font(), desktop);
    QWidget other;
    QCOMPARE(other.font(), desktop);
    QCOMPARE(frmTintora->seFR->findChild<QLineEdit *>()->font(), frmTintora->font());
    QCOMPARE(frmTintora->txtFore->font(), frmTintora->font());
    QVERIFY(frmTintora->font() != desktop);
    // The desktop's font changes: the main window has the application follow.
    QApplication::setFont(frmTintora->font());
    QEvent changed(QEvent::ThemeChange);
    QApplication::sendEvent(frmTintora, &changed);
    QCOMPARE(QApplication::font(), desktop);
}

TINTORA_TEST_MAIN(tst_MainForm)
#include "tst_mainform.moc"
