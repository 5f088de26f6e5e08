#pragma once

// Makes and drops Tintora's window for each test, and reads what a user sees.

#include "Contrast.h"
#include "Dialogs.h"
#include "Grids.h"
#include "MainForm.h"
#include "MessageWindow.h"
#include "Pairs.h"
#include "ScreenTools.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <QDeadlineTimer>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>

namespace Fixture {

// Made and shown as the program does it, active so that focus behaves.
inline bool OpenWindow()
{
    Application->CreateForm(frmTintora);
    frmTintora->Show();
    frmTintora->activateWindow();
    return QTest::qWaitForWindowActive(frmTintora);
}

inline void StopWaiting();

// Restores the program-wide state a new window expects.
inline void CloseWindow()
{
    StopWaiting();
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

// The waits for a dialog that have not yet seen one.
inline QList<QPointer<QTimer>> &Waits()
{
    static QList<QPointer<QTimer>> waits;
    return waits;
}

// Runs act on the next modal dialog once it is up and active, as a user would
// wait for it; called before the click that opens it. It waits 10 s at most,
// and a check that fails inside act closes the dialog, so the test ends at
// once instead of hanging in it.
inline void WhenModal(std::function<void(QWidget *)> act)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(0);
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, act = std::move(act)] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool up = modal && QApplication::activeWindow() == modal;
        if (!up && !deadline->hasExpired()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (!up) {
            return; // no dialog came: the test's own checks say so
        }
        act(modal);
        if (QTest::currentTestFailed() && modal->isVisible()) {
            modal->close();
        }
    });
    Waits().append(poll);
    poll->start();
}

// Drops the waits a test left armed, so that none answers the next test's dialog.
inline void StopWaiting()
{
    for (const QPointer<QTimer> &poll : std::as_const(Waits())) {
        delete poll.data();
    }
    Waits().clear();
}

// The window's commands as assistive technology finds them: its first look
// at the window's actions makes them.
inline QList<QAction *> WindowActions()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(frmTintora);
    if (window && window->actionInterface()) {
        window->actionInterface()->actionNames();
    }
    return frmTintora->actions();
}

// Runs one of the window's commands by its name, as assistive technology does.
inline bool RunCommand(const QString &name)
{
    for (QAction *action : WindowActions()) {
        if (action->text().remove(u'&') == name) {
            action->trigger();
            return true;
        }
    }
    return false;
}

inline QStringList Names(const QList<SavedPair> &pairs)
{
    QStringList names;
    for (const SavedPair &pair : pairs) {
        names << pair.name;
    }
    return names;
}

// How the words in that part of a picture read: the contrast between the
// colour most of its pixels have (the ground) and the one farthest from it
// that at least four pixels have (the words' core, not their blended edge).
inline double WordsContrast(const QImage &image, const QRect &part)
{
    QHash<QRgb, int> counts;
    const QRect rect = part.intersected(image.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            ++counts[image.pixel(x, y) & 0xFFFFFF];
        }
    }
    const auto rgb = [](QRgb pixel) {
        return Rgb{static_cast<Component>(qRed(pixel)), static_cast<Component>(qGreen(pixel)),
                   static_cast<Component>(qBlue(pixel))};
    };
    QRgb ground = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() >= 4) {
            best = std::max(best, ContrastRatio(rgb(it.key()), rgb(ground)));
        }
    }
    return best;
}
inline double WordsContrast(QWidget *widget)
{
    return WordsContrast(widget->grab().toImage(), widget->rect());
}

// The message the window shows now, or an empty text.
inline QString ShownMessage()
{
    const auto *message = qobject_cast<QLabel *>(ShownMessage(frmTintora));
    return message ? message->text() : QString();
}

} // namespace Fixture
