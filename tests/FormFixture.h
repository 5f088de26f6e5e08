#pragma once

// Makes and drops Tintora's window for each test, and reads what a user sees.

#include "MainForm.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

namespace Fixture {

// Made and shown as the program does it, active so that focus behaves.
inline bool OpenWindow()
{
    Application->CreateForm(frmTintora);
    frmTintora->Show();
    frmTintora->activateWindow();
    return QTest::qWaitForWindowActive(frmTintora);
}

// Restores the program-wide state a new window expects.
inline void CloseWindow()
{
    delete frmTintora;
    frmTintora = nullptr;
    FirstPaint = true;
    ForeRed = ForeGreen = ForeBlue = BackRed = BackGreen = BackBlue = 0;
}

// A pixel of an image control's bitmap, at logical coordinates.
inline QColor Pixel(TImage *image, int x, int y)
{
    const QImage &bitmap = image->Canvas()->Bitmap();
    const qreal ratio = bitmap.devicePixelRatio();
    return bitmap.pixelColor(qRound(x * ratio), qRound(y * ratio));
}

inline int CountPixels(TImage *image, const QColor &colour)
{
    const QImage &bitmap = image->Canvas()->Bitmap();
    int count = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            count += bitmap.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// Empties a field as a user would and types the text into it.
inline void Retype(TSpinEdit *field, const QString &text)
{
    field->setFocus(Qt::MouseFocusReason);
    field->Editor()->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Runs act on the next modal dialog once it is up and active, as a user would
// wait for it; called before the click that opens it.
inline void WhenModal(std::function<void(QWidget *)> act)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && QApplication::activeWindow() == modal) {
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start();
}

} // namespace Fixture
