/*
 * Queues jobs under one mutex and writes them on a pool thread, one run at a time. Give starts
 * WriteWaiting only when none is running; WriteWaiting takes the whole queue, works through it and
 * looks again until nothing waits. It clears writing_ under the same lock that found the queue
 * empty, so a job given at that moment starts a new run rather than being left behind.
 */
#include "PairWriter.h"

#include <QMutexLocker>

PairWriter::PairWriter(QString path, QObject *parent) : QObject(parent), path_(std::move(path))
{
    writer_.setMaxThreadCount(1);
    writer_.setExpiryTimeout(2000);
}

PairWriter::~PairWriter()
{
    Settle();
    // Settle can wake while the worker still holds the lock and its store; the members must
    // outlast that.
    writer_.waitForDone();
}

void PairWriter::Note(const Rgb &fore, const Rgb &back)
{
    Give({{}, {}, {QString(), fore, back, {}}});
}

void PairWriter::Change(std::function<bool(PairStore &)> change, QString done)
{
    Give({std::move(change), std::move(done), {}});
}

void PairWriter::Give(Job job)
{
    const QMutexLocker locker(&mutex_);
    waiting_.append(std::move(job));
    if (!writing_) {
        writing_ = true;
        writer_.start([this] { WriteWaiting(); });
    }
}

void PairWriter::Settle()
{
    QMutexLocker locker(&mutex_);
    while (writing_) {
        settled_.wait(&mutex_);
    }
}

void PairWriter::WriteWaiting()
{
    PairStore store(path_);
    for (;;) {
        QList<Job> jobs;
        {
            const QMutexLocker locker(&mutex_);
            jobs.swap(waiting_);
            if (jobs.isEmpty()) {
                writing_ = false;
                settled_.wakeAll();
                return;
            }
        }
        for (qsizetype i = 0; i < jobs.size();) {
            bool done = false;
            QString success;
            if (jobs[i].change) {
                done = jobs[i].change(store);
                success = jobs[i].done;
                ++i;
            } else {
                QList<SavedPair> notes;
                // With note, note, change, note waiting, this makes three writes: two notes, the
                // change, the last note.
                for (; i < jobs.size() && !jobs[i].change; ++i) {
                    notes.append(jobs[i].recent);
                }
                done = store.NoteRecent(notes);
            }
            if (const QString notice = store.TakeNotice(); !notice.isEmpty()) {
                emit said(notice);
            }
            if (!done) {
                emit said(store.Error());
            } else if (!success.isEmpty()) {
                emit said(success);
            }
        }
    }
}
