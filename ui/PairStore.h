#pragma once

// The pairs the user keeps: saved pairs, with a name, and the recent pairs,
// newest first. They live in one JSON file with a format version, under the
// user's configuration folder (tintora/pairs.json). Every change is written at
// once and whole (a new file renamed over the old), under a lock, after
// reading what another window may have written meanwhile; a file this version
// cannot read is kept aside under a new name, never written over. Nothing is
// written before the first save. A link is written through to the plain file
// it leads to and kept; one that leads to no file is left alone and refused.

#include "Colour.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class QLockFile;

struct SavedPair {
    QString name;
    Rgb fore;
    Rgb back;
    QJsonObject rest; // what a newer version keeps with the pair, written back as it was
};

class PairStore {
public:
    static constexpr int formatVersion = 1;
    static constexpr int recentKept = 20;

    // A file larger than this is no file of ours, and none is written: over
    // half a million pairs fit in it.
    static constexpr qint64 largestFileKept = 64 * 1024 * 1024;

    // The file in the folder given, or in the user's configuration folder.
    explicit PairStore(QString path = QString(), qint64 largestFile = largestFileKept);

    QString Path() const { return path_; }
    static QString DefaultPath();

    // What the file holds now; empty where there is none.
    QList<SavedPair> Saved();
    QList<SavedPair> Recent();

    // Each returns false, with Error() saying why, when nothing could be written.
    // The save that makes the file takes the recent pairs kept so far
    // (newest first) in with it.
    bool Save(const SavedPair &pair, const QList<SavedPair> &recent = {});
    // The first saved pair like this one: another window may have moved it.
    bool Rename(const SavedPair &pair, const QString &name);
    bool Remove(const SavedPair &pair);
    // A pair a whole-colour command set: first in the recent list, once. Kept
    // only once the user has saved a pair, so that nothing is written before.
    bool NoteRecent(const Rgb &fore, const Rgb &back);
    // Several, oldest first, in one write.
    bool NoteRecent(const QList<SavedPair> &pairs);
    // The rule of the recent list, for the file and for a session's own list
    // alike: first, once, twenty at most. False when it was first already.
    static bool AddRecent(QList<SavedPair> &recent, const Rgb &fore, const Rgb &back);

    QString Error() const { return error_; }
    // Once, after a file that could not be read was kept aside: where it went.
    QString TakeNotice();

private:
    struct Content {
        QList<SavedPair> saved;
        QList<SavedPair> recent;
        QJsonObject rest;   // keys this version does not know, written back as they were
        bool fresh = false; // no file was there: this change makes it
    };
    // Reads the file. One that cannot be read is moved aside (and noticed)
    // where unreadable is null, the caller holding the lock; else it is only
    // said there.
    Content Read(bool *exists, bool *unreadable);
    // Reads the file as it is now, setting a bad one aside under the lock.
    Content ReadNow();
    // Takes the lock beside the file, clearing one left empty; false, with
    // error_ saying why, where it cannot.
    bool Lock(QLockFile &lock);
    template <class Change> bool Update(Change change, bool create);
    bool Write(const Content &content, const QString &to);
    // The file written: the path, or the one its links lead to; empty
    // where they lead to none.
    QString Written() const;

    QString path_;
    qint64 largestFile_;
    QString error_;
    QString notice_;
};
