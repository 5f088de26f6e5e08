// The screen picker inside the program: what its loupe says of the pixel under
// the pointer, which side a pick lands on, and that every way out lets go of
// the pointer and the keyboard.

#include "FormFixture.h"
#include "TestMain.h"

#include "Contrast.h"
#include "MeasureWindow.h"
#include "ScreenPicker.h"
#include "ScreenRegion.h"
#include "SeenScreen.h"

#include <QCursor>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <utility>

class tst_Picker : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loupeShowsThePixelAndItsContrast();
    void picksLandOnTheirSide_data();
    void picksLandOnTheirSide();
    void closingTheWindowEndsThePick();
    void aPickDuringAPickIsRefused();
    void captionFits();
    void measureByKeysOverText();
    void measuredGradientRingsTheWorstPlace();
    void regionWithoutTextChangesNothing();
    void doubtfulRegionsChangeNothing_data();
    void doubtfulRegionsChangeNothing();
    void closingTheWindowEndsTheChoice();
    void aPickDuringAChoiceIsRefused();
    void seenScreenReadsAgainstTheBackColour();

private:
    std::unique_ptr<QWidget> painted_;
};

using namespace Fixture;

namespace {

// A window of a known colour with one pixel of another, where the pointer goes.
class Painted : public QWidget {
protected:
    void paintEvent(QPaintEvent * /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x33, 0x66, 0x99));
        painter.fillRect(QRect(30, 20, 1, 1), QColor(0xFF, 0x00, 0x00));
    }
};

QWidget *Shown(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->accessibleName() == name) {
            return widget;
        }
    }
    return nullptr;
}

QWidget *OpenLoupe()
{
    return Shown(QStringLiteral("Colour under the pointer"));
}

QWidget *OpenChooser()
{
    return Shown(QStringLiteral("Choose the text to measure"));
}

// A line of text, 24 px, in #1A3355 on #F0E8D8.
class Lettered : public QWidget {
protected:
    void paintEvent(QPaintEvent * /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xF0, 0xE8, 0xD8));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(QColor(0x1A, 0x33, 0x55));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Measure me"));
    }
};

// Text over a gradient, drawn into an image.
QImage TextOverGradient()
{
    QImage image(300, 60, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 300, 0);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor(0x70, 0x70, 0x70));
    painter.fillRect(image.rect(), gradient);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Measure me"));
    return image;
}

// Runs act on what open finds (the loupe, the chooser) once it is up; called
// before the key that opens it.
void WhenUp(QWidget *(*open)(), std::function<void(QWidget *)> act)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, open, act = std::move(act)] {
        if (QWidget *up = open()) {
            poll->stop();
            poll->deleteLater();
            act(up);
        }
    });
    poll->start();
    // A pick that does not end by itself is ended, and fails the test.
    QPointer<QTimer> waiting = poll;
    QTimer::singleShot(5000, qApp, [waiting, open] {
        delete waiting.data();
        if (QWidget *up = open()) {
            QTest::qFail("the pick did not end", __FILE__, __LINE__);
            QTest::keyClick(up, Qt::Key_Escape);
        }
    });
}

void WhenLoupe(std::function<void(QWidget *)> act)
{
    WhenUp(OpenLoupe, std::move(act));
}

} // namespace

void tst_Picker::init()
{
    painted_ = std::make_unique<Painted>();
    painted_->setGeometry(0, 0, 120, 90);
    painted_->show();
    QVERIFY(QTest::qWaitForWindowExposed(painted_.get()));
    QVERIFY(OpenWindow());
    QCursor::setPos(painted_->mapToGlobal(QPoint(29, 20)));
}

void tst_Picker::cleanup()
{
    CloseWindow();
    painted_.reset();
}

void tst_Picker::loupeShowsThePixelAndItsContrast()
{
    Retype(frmTintora->seBB, QStringLiteral("0")); // back #FFFF00
    QString before;
    QString after;
    WhenLoupe([&](QWidget *loupe) {
        before = loupe->accessibleDescription();
        QTest::keyClick(loupe, Qt::Key_Right);
        after = loupe->accessibleDescription();
        QTest::keyClick(loupe, Qt::Key_Escape);
    });
    QTest::keyClick(frmTintora, Qt::Key_F11);
    QTRY_VERIFY(!after.isEmpty());
    const Rgb ground{0x33, 0x66, 0x99};
    const Rgb red{0xFF, 0x00, 0x00};
    const Rgb yellow{0xFF, 0xFF, 0x00};
    QCOMPARE(before,
             QString::fromStdString("#336699  " + RatioText(ContrastRatio(ground, yellow))));
    QCOMPARE(after, QString::fromStdString("#FF0000  " + RatioText(ContrastRatio(red, yellow))));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#000000"));
}

void tst_Picker::picksLandOnTheirSide_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("end"); // the key that ends the pick
    QTest::addColumn<QString>("fore");
    QTest::addColumn<QString>("back");

    QTest::newRow("F11, Return") << int(Qt::Key_F11) << int(Qt::Key_Return) << "#FF0000"
                                 << "#FFFFFF";
    QTest::newRow("F12, Space") << int(Qt::Key_F12) << int(Qt::Key_Space) << "#000000"
                                << "#FF0000";
    QTest::newRow("F11, Escape") << int(Qt::Key_F11) << int(Qt::Key_Escape) << "#000000"
                                 << "#FFFFFF";
}

void tst_Picker::picksLandOnTheirSide()
{
    QFETCH(int, key);
    QFETCH(int, end);
    QFETCH(QString, fore);
    QFETCH(QString, back);

    bool grabbed = false;
    WhenLoupe([&](QWidget *loupe) {
        grabbed = QWidget::mouseGrabber() == loupe && QWidget::keyboardGrabber() == loupe;
        QTest::keyClick(loupe, Qt::Key_Right);
        QTest::keyClick(loupe, Qt::Key(end));
    });
    QTest::keyClick(frmTintora, Qt::Key(key));
    QTRY_VERIFY(!frmTintora->Screen->Picker()->Running());
    QVERIFY(grabbed);
    QCOMPARE(frmTintora->txtFore->Text(), fore);
    QCOMPARE(frmTintora->txtBack->Text(), back);
    QCOMPARE(Pixel(frmTintora->imgBoth, 2, 2), QColor(back));
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
}

void tst_Picker::closingTheWindowEndsThePick()
{
    bool closed = false;
    WhenLoupe([&closed](QWidget *) { closed = frmTintora->close(); });
    QTest::keyClick(frmTintora, Qt::Key_F12);
    QTRY_VERIFY(closed);
    QVERIFY(!frmTintora->Screen->Picker()->Running());
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    QVERIFY(!OpenLoupe());
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFFFF"));
}

void tst_Picker::aPickDuringAPickIsRefused()
{
    // F12 measures the pixel against the fore colour; a second pick, asked
    // for while the first runs (as assistive technology can), is refused
    // with a message, and the first lands where it was meant to.
    Retype(frmTintora->seFG, QStringLiteral("255")); // fore #00FF00
    QString caption;
    QString message;
    WhenLoupe([&](QWidget *loupe) {
        caption = loupe->accessibleDescription();
        RunCommand(QStringLiteral("Pick the fore colour from the screen"));
        message = ShownMessage();
        QTest::keyClick(loupe, Qt::Key_Right);
        QTest::keyClick(loupe, Qt::Key_Return);
    });
    QTest::keyClick(frmTintora, Qt::Key_F12);
    QTRY_VERIFY(!caption.isEmpty() && !frmTintora->Screen->Picker()->Running());
    const Rgb ground{0x33, 0x66, 0x99};
    QCOMPARE(caption, QString::fromStdString("#336699  " +
                                             RatioText(ContrastRatio(ground, Rgb{0, 255, 0}))));
    QCOMPARE(message, QStringLiteral("A colour pick is under way already."));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#00FF00"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FF0000"));
}

void tst_Picker::captionFits()
{
    // The widest caption there is, in full, inside the loupe.
    Retype(frmTintora->seBR, QStringLiteral("0")); // back #00FFFF
    int room = 0;
    int needed = 0;
    WhenLoupe([&](QWidget *loupe) {
        needed = loupe->fontMetrics().horizontalAdvance(QStringLiteral("#DDDDDD  21.00:1"));
        room = loupe->width();
        QTest::keyClick(loupe, Qt::Key_Escape);
    });
    QTest::keyClick(frmTintora, Qt::Key_F11);
    QTRY_VERIFY(room > 0);
    QVERIFY2(needed < room, qPrintable(QStringLiteral("%1 in %2").arg(needed).arg(room)));
}

void tst_Picker::measureByKeysOverText()
{
    Lettered lettered;
    lettered.setGeometry(400, 300, 300, 80);
    lettered.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lettered));
    frmTintora->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmTintora));
    QCursor::setPos(405, 305);
    WhenUp(OpenChooser, [](QWidget *chooser) {
        QTest::keyClick(chooser, Qt::Key_Return);
        for (int i = 0; i < 28; ++i) {
            QTest::keyClick(chooser, Qt::Key_Right, Qt::ShiftModifier);
        }
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(chooser, Qt::Key_Down, Qt::ShiftModifier);
        }
        QCOMPARE(chooser->accessibleDescription(),
                 QStringLiteral("281 by 71 pixels from 405, 305"));
        QTest::keyClick(chooser, Qt::Key_Return);
    });
    QTest::keyClick(frmTintora, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(ShownMessage(), QStringLiteral("Text #1A3355 on #F0E8D8 (10.45:1)"));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#1A3355"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#F0E8D8"));
    QCOMPARE(frmTintora->seBR->Value(), 0xF0);
    QVERIFY(frmTintora->Screen->MeasureView() && frmTintora->Screen->MeasureView()->isVisible());
    QCOMPARE(frmTintora->Screen->MeasureView()->MarkedAt(),
             QPoint(-1, -1)); // one colour: nothing ringed
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
}

void tst_Picker::measuredGradientRingsTheWorstPlace()
{
    frmTintora->Screen->MeasureRegion(TextOverGradient());
    QVERIFY2(frmTintora->txtFore->Text() == QStringLiteral("#202020"), qPrintable(ShownMessage()));
    const QString message = ShownMessage();
    QVERIFY2(message.startsWith(QStringLiteral("Text #202020 on #")) &&
                 message.contains(QStringLiteral(", the worst of a varying background (")),
             qPrintable(message));
    // The worst place lies to the right, where the ground is darkest; the
    // preview shows its colour there, in a black and white ring.
    const QImage preview = frmTintora->Screen->MeasureView()->Preview();
    const QPoint marked = frmTintora->Screen->MeasureView()->MarkedAt();
    QVERIFY2(marked.x() > preview.width() / 2, qPrintable(QString::number(marked.x())));
    QCOMPARE(preview.pixelColor(marked).name().toUpper(), frmTintora->txtBack->Text());
    bool black = false;
    bool white = false;
    for (int x = marked.x(); x < std::min(preview.width(), marked.x() + 16); ++x) {
        black |= preview.pixelColor(x, marked.y()) == Qt::black;
        white |= preview.pixelColor(x, marked.y()) == Qt::white;
    }
    QVERIFY(black && white);
}

void tst_Picker::regionWithoutTextChangesNothing()
{
    QImage plain(200, 50, QImage::Format_RGB32);
    plain.fill(QColor(0x33, 0x66, 0x99));
    frmTintora->Screen->MeasureRegion(plain);
    QCOMPARE(ShownMessage(),
             QStringLiteral("There is no text in that region: the colours stay as they were."));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#000000"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFFFF"));
    QVERIFY(!frmTintora->Screen->MeasureView());
}

// What the measure cannot be sure of sets no pair: the fields keep their
// colours and the message says why.
void tst_Picker::doubtfulRegionsChangeNothing_data()
{
    QTest::addColumn<QImage>("region");
    QTest::addColumn<QString>("said"); // the message, or its start where it ends in ratios
    const auto lettered = [](QColor back, QColor text) {
        QImage image(300, 60, QImage::Format_RGB32);
        image.fill(back);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(text);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Measure me"));
        return image;
    };
    // The tops of the letters cut off, over a gradient: the worst place
    // could lie beyond the rectangle.
    QTest::newRow("letters cut") << TextOverGradient().copy(0, 30, 300, 30)
                                 << QStringLiteral("The region cuts through the letters: the "
                                                   "colours stay as they were. Include whole "
                                                   "letters in the rectangle.");
    QTest::newRow("too alike") << lettered(QColor(0xEE, 0xE5, 0xC8), QColor(0xD8, 0xCF, 0xB0))
                               << QStringLiteral("The text and its background are too alike to "
                                                 "tell apart (1.");
    // White text over a darkened photograph the measure was not made on.
    QImage photo = QImage(QStringLiteral(TINTORA_PICKER_FIXTURES "/unseen/coffee.png"))
                       .scaled(408, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&photo);
        painter.fillRect(photo.rect(), QColor(0, 0, 0, 140));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(photo.rect(), Qt::AlignCenter, QStringLiteral("Handgloves & Quartz"));
    }
    QTest::newRow("unsure worst place")
        << photo
        << QStringLiteral("Text #FFFFFF on a varying background: unsure of its worst place, "
                          "which reads between ");
}

void tst_Picker::doubtfulRegionsChangeNothing()
{
    QFETCH(QImage, region);
    QFETCH(QString, said);
    Retype(frmTintora->seFG, QStringLiteral("128")); // fore #008000
    frmTintora->Screen->MeasureRegion(region);
    QVERIFY2(ShownMessage().startsWith(said), qPrintable(ShownMessage()));
    QVERIFY(ShownMessage().endsWith(QStringLiteral("as they were.")) ||
            ShownMessage().endsWith(QStringLiteral("in the rectangle.")));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#008000"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFFFF"));
    QCOMPARE(frmTintora->seFG->Value(), 128);
    QCOMPARE(frmTintora->seBR->Value(), 255);
    QVERIFY(!frmTintora->Screen->MeasureView());
}

void tst_Picker::closingTheWindowEndsTheChoice()
{
    bool closed = false;
    WhenUp(OpenChooser, [&closed](QWidget *) { closed = frmTintora->close(); });
    QTest::keyClick(frmTintora, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(closed);
    QVERIFY(!frmTintora->Screen->Region()->Running());
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    QVERIFY(!OpenChooser());
}

void tst_Picker::aPickDuringAChoiceIsRefused()
{
    QString message;
    bool loupe = true;
    WhenUp(OpenChooser, [&](QWidget *chooser) {
        RunCommand(QStringLiteral("Pick the fore colour from the screen"));
        message = ShownMessage();
        loupe = OpenLoupe() != nullptr;
        QTest::keyClick(chooser, Qt::Key_Escape);
    });
    QTest::keyClick(frmTintora, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(!message.isEmpty() && !frmTintora->Screen->Region()->Running());
    QCOMPARE(message, QStringLiteral("A colour pick is under way already."));
    QVERIFY(!loupe);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

// The view of the screen as a deficiency sees it gives the colour under its
// point and its ratio to the back colour, seen the same way: the back colour
// as it is now, changed while the view is open.
void tst_Picker::seenScreenReadsAgainstTheBackColour()
{
    QCursor::setPos(painted_->mapToGlobal(QPoint(5, 5)));
    WhenUp([] { return Shown(QStringLiteral("Choose the part of the screen to see")); },
           [](QWidget *chooser) {
               QTest::keyClick(chooser, Qt::Key_Return);
               QTest::keyClick(chooser, Qt::Key_Right, Qt::ShiftModifier);
               QTest::keyClick(chooser, Qt::Key_Down, Qt::ShiftModifier);
               QTest::keyClick(chooser, Qt::Key_Return);
           });
    QVERIFY(RunCommand(QStringLiteral("Choose the part to see…")));
    QWidget *view = nullptr;
    QTRY_VERIFY((view = frmTintora->findChild<QWidget *>(QStringLiteral("seenScreen"))) &&
                view->isVisible());
    QTest::keyClick(view, Qt::Key_Right); // the point, on #336699
    const auto readout = [view] { return view->findChild<QLabel *>()->text(); };
    const auto seen = [](const Rgb &colour) {
        return QString::fromStdString(ReadoutText(SeenAs(Vision::Protanopia, colour)));
    };
    const QString pixel = seen({0x33, 0x66, 0x99});
    QCOMPARE(readout().section(u' ', 0, 0), pixel);
    QVERIFY2(readout().endsWith(QStringLiteral(" to ") + seen({255, 255, 255})),
             qPrintable(readout()));
    Retype(frmTintora->seBR, QStringLiteral("0")); // back #00FFFF
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#00FFFF"));
    QVERIFY2(readout().endsWith(QStringLiteral(" to ") + seen({0, 255, 255})),
             qPrintable(readout()));
    QCOMPARE(readout().section(u' ', 0, 0), pixel);
}

TINTORA_TEST_MAIN(tst_Picker)
#include "tst_picker.moc"
