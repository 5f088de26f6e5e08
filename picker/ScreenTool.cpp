#include "ScreenTool.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <utility>

QScreen *ScreenAt(QPoint global)
{
    QScreen *screen = QGuiApplication::screenAt(global);
    return screen ? screen : QGuiApplication::primaryScreen();
}

namespace {

// Watches the owner's window for the tool, as the tool's child: it goes
// with the tool.
class WindowEnd : public QObject {
public:
    WindowEnd(QObject *tool, std::function<void()> end) : QObject(tool), end_(std::move(end)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
            end_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> end_;
};

} // namespace

void EndWithWindow(QWidget *owner, QObject *tool, std::function<void()> end)
{
    if (owner) {
        owner->window()->installEventFilter(new WindowEnd(tool, std::move(end)));
    }
}

QTimer *DesktopTimer(QObject *tool, std::function<void()> expired)
{
    auto *timer = new QTimer(tool);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, tool, std::move(expired));
    return timer;
}

Overlay::Overlay()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true); // follows the pointer with no button down
}

void Overlay::Hold()
{
    show();
    grabMouse(Qt::CrossCursor);
    grabKeyboard();
}

bool Overlay::Release()
{
    if (released_) {
        return false;
    }
    released_ = true;
    releaseKeyboard();
    releaseMouse();
    hide();
    return true;
}

void Overlay::keyPressEvent(QKeyEvent *event)
{
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        Step(QPoint(-step, 0));
        break;
    case Qt::Key_Right:
        Step(QPoint(step, 0));
        break;
    case Qt::Key_Up:
        Step(QPoint(0, -step));
        break;
    case Qt::Key_Down:
        Step(QPoint(0, step));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Confirm();
        break;
    case Qt::Key_Escape:
        Finish(false);
        break;
    default:
        break;
    }
}
