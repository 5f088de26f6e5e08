#pragma once

// The window's command menu: every command beyond the window's own controls is
// listed and bound here, and nowhere else. The right mouse button and the menu
// keys (Menu, Shift+F10) open it; it is made the first time it opens.

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;
class TfrmTintora;

class TCommandMenu : public QObject {
    Q_OBJECT

public:
    explicit TCommandMenu(TfrmTintora *form);

    // Opens at the point, for the control it was asked on: over a spin field,
    // the field's own editing commands come first.
    void Popup(QWidget *control, QPoint mousePos);

    // The menu while it is open, else null.
    QMenu *OpenMenu() const;

private:
    void Build();

    TfrmTintora *form_;
    QMenu *menu_ = nullptr;
    QPointer<QMenu> fieldMenu_;
    QPointer<QAction> fieldSeparator_;
};
