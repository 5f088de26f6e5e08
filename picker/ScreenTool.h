#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>

class QScreen;
class QTimer;

// What the screen tools (a pick, a region) share.

// The screen that holds a point of the desktop, or the first screen where
// none does.
QScreen *ScreenAt(QPoint global);

// Calls end whenever the owner's window is hidden or closed, for as long as
// the tool lives: a tool ends with the window it works for, and lets go of
// every grab with it.
void EndWithWindow(QWidget *owner, QObject *tool, std::function<void()> end);

// A single-shot timer of the tool's that calls expired when it runs out: how
// long the desktop may take to answer.
QTimer *DesktopTimer(QObject *tool, std::function<void()> expired);

// A window on top of the screen, never made active, that holds the pointer
// (as a crosshair) and the keyboard while the user points with it. The arrow
// keys step (Shift: ten pixels), Return, Enter or Space confirm, Escape and
// Cancel end it without a result.
class Overlay : public QWidget {
public:
    Overlay();

    void Cancel() { Finish(false); }

protected:
    // Shows it, holding the pointer and the keyboard.
    void Hold();
    // Lets go of the pointer and the keyboard and hides it, once: false where
    // it was let go already.
    bool Release();

    virtual void Step(QPoint by) = 0;
    virtual void Confirm() = 0;
    // Ends it, with a result or without.
    virtual void Finish(bool done) = 0;

    void keyPressEvent(QKeyEvent *event) override;

private:
    bool released_ = false;
};
