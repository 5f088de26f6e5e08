#pragma once

// A window's actions made the first time they are wanted, not at every
// start: when one of their keys is pressed in the window, when their menu
// first opens, or when assistive technology first asks the window what it
// can do. Until then the window holds none of them, and only their keys
// are watched.

#include <QKeyCombination>
#include <QList>
#include <QObject>

#include <functional>

class QWidget;

class TActionList : public QObject {
    Q_OBJECT

public:
    // make adds the actions to the window; keys are their shortcuts.
    TActionList(QWidget *window, QList<QKeyCombination> keys, std::function<void()> make);

    // Makes them, the first time.
    void Make();
    bool Made() const { return !make_; }

    // The window's list, or null where it has none.
    static TActionList *Of(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    QList<QKeyCombination> keys_;
    std::function<void()> make_;
};
