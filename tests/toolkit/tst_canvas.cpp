// The canvas's text: drawn as Qt draws it in the canvas's font, falling back
// to another face for a character its own face lacks.

#include "Graphics.h"
#include "TestMain.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace {

const QSize size(257, 41);

// The text as a painter draws it in the font, falling back as Qt does.
QImage Drawn(const QString &text, const QFont &font)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(15, 5 + painter.fontMetrics().ascent()), text);
    return image;
}

} // namespace

class tst_Canvas : public QObject {
    Q_OBJECT

private slots:
    void textAsQtDrawsIt_data();
    void textAsQtDrawsIt();
};

void tst_Canvas::textAsQtDrawsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lacking"); // a character the face itself lacks
    QTest::newRow("the sample's text") << QStringLiteral("This Is A Test") << false;
    QTest::newRow("Hebrew among Latin") << QStringLiteral("a\u05D0\u05D1b") << true;
}

void tst_Canvas::textAsQtDrawsIt()
{
    QFETCH(QString, text);
    QFETCH(bool, lacking);
    QFont font = NearestFont(QStringLiteral("FIXEDSYS"));
    font.setPointSize(20);
    QFont alone = font;
    alone.setStyleStrategy(QFont::NoFontMerging);
    const QImage expected = Drawn(text, font);
    if (lacking && Drawn(text, alone) == expected) {
        // QSKIP, without Qt 6.4's empty variadic argument.
        QTest::qSkip("no face here draws what the canvas's own face lacks otherwise", __FILE__,
                     __LINE__);
        return;
    }

    QWidget owner;
    TCanvas canvas(&owner, size, 1.0);
    canvas.Font.Name = QStringLiteral("FIXEDSYS");
    canvas.Font.Size = 20;
    canvas.Brush.Color = 0xFFFFFF;
    canvas.FillRect(QRect(QPoint(0, 0), size));
    canvas.TextOut(15, 5, text);
    QCOMPARE(canvas.Bitmap().convertToFormat(QImage::Format_RGB32), expected);
}

TINTORA_TEST_MAIN(tst_Canvas)
#include "tst_canvas.moc"
