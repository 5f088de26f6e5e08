#pragma once

#include <QString>

// The system clipboard as plain text.
QString ClipboardText();
// Replaces the clipboard's content, of any kind, by the text.
void SetClipboardText(const QString &text);
