#include "ActnList.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

TActionList::TActionList(QWidget *window, QList<QKeyCombination> keys, std::function<void()> make)
    : QObject(window), window_(window), keys_(std::move(keys)), make_(std::move(make))
{
    // A key goes first to the focus as ShortcutOverride, and only then to
    // the window's shortcuts: actions made on that first event are the ones
    // the key finds. The focus is any control, so the application watches.
    QCoreApplication::instance()->installEventFilter(this);
}

void TActionList::Make()
{
    if (!make_) {
        return;
    }
    QCoreApplication::instance()->removeEventFilter(this);
    const std::function<void()> make = std::move(make_);
    make_ = nullptr;
    make();
}

TActionList *TActionList::Of(const QWidget *window)
{
    return window->findChild<TActionList *>(QString(), Qt::FindDirectChildrenOnly);
}

bool TActionList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    // The focus widget, or the native window where nothing has focus.
    const auto *widget = qobject_cast<const QWidget *>(watched);
    const bool inWindow = widget ? widget->window() == window_
                                 : watched == window_->windowHandle() && watched != nullptr;
    const auto *key = static_cast<const QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (inWindow && keys_.contains(QKeyCombination(modifiers, static_cast<Qt::Key>(key->key())))) {
        Make();
    }
    return false;
}
