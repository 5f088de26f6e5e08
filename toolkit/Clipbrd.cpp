/*
 * Both functions need a live QGuiApplication, which owns the clipboard.
 */
#include "Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void SetClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}
