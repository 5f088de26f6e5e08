#pragma once

// A menu with nothing to offer shows a greyed line saying so ("No pair saved
// yet"). QMenu passes over disabled items with the keyboard, so one who opens
// it with the keys, or hears it through a screen reader, meets nothing; here
// the line takes the highlight and is read, greyed, and does nothing.

#include <QMenu>
#include <QString>

void AddPlaceholder(QMenu *menu, const QString &text);
