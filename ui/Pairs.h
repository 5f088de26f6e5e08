#pragma once

// The window's pairs that last: saved with a name, and the recent ones that
// whole-colour commands leave. The store is made at its first use, and
// every change is written off the window's thread; until the first save,
// the recent pairs are this session's alone. What a write comes to (a
// failure, a file set aside, "Saved …") is said below the window.

#include "PairStore.h"

#include <QObject>

#include <memory>

class PairWriter;
class QWidget;

class Pairs : public QObject {
    Q_OBJECT

public:
    explicit Pairs(QWidget *window);
    ~Pairs() override; // what was given is written first

    // A whole colour was set: the pair goes first in the recent pairs.
    void Note(const Rgb &fore, const Rgb &back);
    // Asks the pair's name, offering its colours, and saves it.
    void Save(const Rgb &fore, const Rgb &back);
    void Rename(const SavedPair &pair);
    void Remove(const SavedPair &pair);
    // What the file holds now, each change given taken in.
    QList<SavedPair> Saved();
    QList<SavedPair> Recent();
    PairStore *Store();

private:
    PairWriter *Writes();
    void SayNotice();

    QWidget *window_;
    std::unique_ptr<PairStore> store_;
    std::unique_ptr<PairWriter> writer_;
    QList<SavedPair> sessionRecent_; // before anything is saved, kept here alone
};
