#pragma once

// Writing a file whole or not at all. QSaveFile (Qt 6.4) reported success on a
// nearly full disk and renamed a cut-off or empty file over the old one; this
// checks every write, syncs the new file before it replaces the old, and
// leaves the old one untouched on any failure.

#include <QByteArray>
#include <QString>

// True once path holds bytes, whole and on disk; else false with why, in
// words a user understands ("the disk is full").
bool WriteFileWhole(const QString &path, const QByteArray &bytes, QString *why);
