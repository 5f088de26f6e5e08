#pragma once

// Where a window of the program's own opens: wholly on the screen its owner
// is on, beside the owner and never over it, at the size its content asks up
// to what the screen has room for. Before a window is first shown Qt knows
// nothing of the frame the window manager will give it, so the owner's frame
// stands in for it.

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

enum class Side { Right, Left, Below, Above };

struct Placing {
    QSize wanted;              // the client size the content asks
    QList<Side> sides;         // tried in this order
    QRect beside;              // what to sit beside; empty for the owner's frame
    QList<QRect> clearOf = {}; // more to keep clear of, beside the owner's frame
    int gap = 8;
};

// The frame (outer) rectangle the window would take; what PlaceBeside applies.
QRect PlacementFor(const QWidget *window, const QWidget *owner, const Placing &placing);
// Moves and sizes the window there.
void PlaceBeside(QWidget *window, const QWidget *owner, const Placing &placing);
// Makes the window, whose frame was before, taller by that much (or by what
// its layout took already), downward or else upward, where it stays wholly on
// the screen and clear of the owner; else places it again beside the owner.
void GrowTaller(QWidget *window, const QWidget *owner, const QRect &before, int more);
// The screen's room the owner is on, in the desktop's logical pixels.
QRect RoomOf(const QWidget *owner);
