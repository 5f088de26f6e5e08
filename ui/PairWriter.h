#pragma once

// The saved pairs, written off the window's thread. With many saved pairs a
// write takes long (half a second with 100,000), and another window may hold
// the lock for seconds: the window goes on meanwhile. Changes are written in
// the order given, recent pairs waiting side by side taken together in one
// write; what each comes to (a failure, a file set aside, "Saved …") comes
// back to the window's thread as a message.

#include "PairStore.h"

#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <QWaitCondition>

#include <functional>

class PairWriter : public QObject {
    Q_OBJECT
public:
    explicit PairWriter(QString path, QObject *parent = nullptr);
    ~PairWriter() override; // what was given is written first

    // The pair goes first in the recent pairs.
    void Note(const Rgb &fore, const Rgb &back);
    // A change of the store (a save, a rename, a removal), done as the store
    // does it; done is said where it succeeds.
    void Change(std::function<bool(PairStore &)> change, QString done);
    // Returns once everything given is written: before the file is read or
    // changed elsewhere on the window's thread.
    void Settle();

signals:
    void said(const QString &message);

private:
    struct Job {
        std::function<bool(PairStore &)> change; // none for a recent pair
        QString done;
        SavedPair recent;
    };
    void WriteWaiting();
    void Give(Job job);

    QString path_;
    QThreadPool writer_;
    QMutex mutex_;
    QWaitCondition settled_;
    QList<Job> waiting_;
    bool writing_ = false;
};
