#pragma once

#include <QColor>

class QWidget;

// The colour picker of xdg-desktop-portal (Screenshot.PickColor, version 2 or
// later), asked over the session bus. It waits in a local event loop, so the
// window keeps painting while the desktop picks.
enum class PortalPick { Picked, Cancelled, Unavailable };

PortalPick PickColorWithPortal(QWidget *window, QColor *colour);
