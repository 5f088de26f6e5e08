/*
 * Note queues a pair and starts a pool task unless one is active; that task, WriteWaiting, takes
 * batches until the queue is empty.
 */
#include "RecentNotes.h"

#include <QMutexLocker>

RecentNotes::RecentNotes(QString path, QObject *parent) : QObject(parent), path_(std::move(path))
{
    writer_.setMaxThreadCount(1);
    writer_.setExpiryTimeout(2000);
}

RecentNotes::~RecentNotes()
{
    Settle();
    // writing_ is cleared before the task returns, so Settle alone doesn't show that the task has
    // finished.
    writer_.waitForDone();
}

void RecentNotes::Note(const Rgb &fore, const Rgb &back)
{
    const QMutexLocker locker(&mutex_);
    waiting_.append({QString(), fore, back, {}});
    if (!writing_) {
        writing_ = true;
        writer_.start([this] { WriteWaiting(); });
    }
}

void RecentNotes::Settle()
{
    QMutexLocker locker(&mutex_);
    while (writing_) {
        settled_.wait(&mutex_);
    }
}

void RecentNotes::WriteWaiting()
{
    PairStore store(path_);
    for (;;) {
        QList<SavedPair> notes;
        {
            const QMutexLocker locker(&mutex_);
            notes.swap(waiting_);
            // Tested and cleared under one lock, so a later Note sees false and starts a new task.
            if (notes.isEmpty()) {
                writing_ = false;
                settled_.wakeAll();
                return;
            }
        }
        // Runs unlocked, so Note needn't wait for the disk; a failed batch isn't queued again.
        if (!store.NoteRecent(notes)) {
            emit failed(store.Error());
        }
        if (const QString notice = store.TakeNotice(); !notice.isEmpty()) {
            emit noticed(notice);
        }
    }
}
