#pragma once

// The recent pairs, written off the window's thread. With many saved pairs a
// write takes long (half a second with 100,000), and another window may hold
// the lock for seconds: the window goes on meanwhile. Notes are written in
// the order given, those waiting taken together in one write; a failure, or
// a file set aside, comes back to the window's thread as a signal.

#include "PairStore.h"

#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <QWaitCondition>

class RecentNotes : public QObject {
    Q_OBJECT
public:
    explicit RecentNotes(QString path, QObject *parent = nullptr);
    ~RecentNotes() override; // the notes given are written first

    void Note(const Rgb &fore, const Rgb &back);
    // Returns once every note given is written: before the file is read or
    // changed elsewhere on the window's thread.
    void Settle();

signals:
    void failed(const QString &why);
    void noticed(const QString &notice);

private:
    void WriteWaiting();

    QString path_;
    QThreadPool writer_;
    QMutex mutex_;
    QWaitCondition settled_;
    QList<SavedPair> waiting_;
    bool writing_ = false;
};
