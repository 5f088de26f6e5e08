#pragma once

// Writing a file whole or not at all. QSaveFile (Qt 6.4) reported success on a
// nearly full disk and renamed a cut-off or empty file over the old one; this
// checks every write, syncs the new file before it replaces the old, and
// leaves the old one untouched on any failure.

#include <QByteArray>
#include <QLockFile>
#include <QString>

// True once path holds bytes, whole and on disk; else false with why, in
// words a user understands ("the disk is full").
bool WriteFileWhole(const QString &path, const QByteArray &bytes, QString *why);

// QLockFile::tryLock(timeout) sleeps 100 ms, then twice as long each time,
// and takes no turns: a process that saves again and again takes the lock
// back at once, and a waiter gives up after timeout. This tries every 10 ms,
// and a waiter says so beside the lock (its process id in "LOCK.waiting"),
// so that a process about to take the lock lets it in first; and where the
// lock passes from one process to another meanwhile, it is busy, not held,
// and the wait goes on (up to twelve times timeout). A lock left
// empty (its writer killed before it wrote its process id) goes after a
// second, where QLockFile would wait until it is stale by age.
bool LockWithin(QLockFile &lock, int timeout);
