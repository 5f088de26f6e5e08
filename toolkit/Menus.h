#pragma once

// Menus whose every line can be read. QMenu passes over disabled items with
// the keyboard, so one who opens a menu with the keys, or hears it through a
// screen reader, would meet nothing of a line that is not a command; and
// styles draw a disabled item's words in a grey too faint to read (Fusion's
// #BEBEBE on white is 1.85:1). In the menus made here a disabled item takes
// the highlight and is read, and its grey is darkened to 4.5:1 at least on
// the menu's own background.

#include <QMenu>
#include <QString>

class QAction;

// A greyed line saying there is nothing to offer ("No pair saved yet").
void AddPlaceholder(QMenu *menu, const QString &text);
// A line of words that is no command, drawn in the menu's normal colours.
QAction *AddHeading(QMenu *menu, const QString &text);
// The grey a disabled item is drawn in, on that background: readable.
QColor ReadableGrey(const QColor &grey, const QColor &text, const QColor &background);
