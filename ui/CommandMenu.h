#pragma once

// The window's command menu: every command beyond the window's own controls is
// listed and bound here, and nowhere else. Each command is an action of the
// window, with its shortcut key where it has one and open to assistive
// technology; the right mouse button and the menu keys (Menu, Shift+F10)
// show them as a menu, which is made the first time it opens. The actions
// themselves are made the first time they are wanted (TActionList).

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>

#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;
class TActionList;
class WindowCommands;
struct SavedPair;

class CommandMenu : public QObject {
    Q_OBJECT

public:
    // Every action is the window's; each asks the commands.
    CommandMenu(QWidget *window, WindowCommands &commands);

    // Opens at the point, for the control it was asked on: over a spin field,
    // the field's own editing commands come first.
    void Popup(QWidget *control, QPoint mousePos);

    // The menu while it is open, else null.
    QMenu *OpenMenu() const;

private:
    void MakeActions();
    void Build();
    // The head's contrast and which readable targets are open, as the menu opens.
    void Update();
    void Reopen();
    // The saved and the recent pairs, read as their submenus open.
    void ListSaved();
    void ListRecent();
    // Fills the menu with the pairs, each loading its pair; false, with the
    // text none, where there are no pairs.
    bool ListPairs(QMenu *menu, const QList<SavedPair> &pairs, const QString &none);

    struct Item {
        int place;       // where it goes: the menu or a submenu
        QAction *action; // null for a separator
    };
    QWidget *window_;
    WindowCommands &commands_;
    TActionList *actions_ = nullptr;
    QList<Item> items_; // in menu order
    QAction *keepAbove_ = nullptr;
    QActionGroup *visions_ = nullptr; // one way of seeing at a time
    // The choices of which one holds at a time, by submenu, and each one's test.
    QHash<int, QActionGroup *> choices_;
    QList<QPair<QAction *, std::function<bool(const WindowCommands &)>>> chosen_;
    // The items that show what they do, and what they show.
    QList<QPair<QAction *, std::function<QString(const WindowCommands &)>>> shows_;
    QAction *seeAs_ = nullptr;
    QMenu *menu_ = nullptr;
    QAction *head_ = nullptr;
    QMenu *readable_ = nullptr;
    QMenu *saved_ = nullptr;
    QMenu *recent_ = nullptr;
    QPointer<QMenu> fieldMenu_;
    QPointer<QAction> fieldSeparator_;
};
