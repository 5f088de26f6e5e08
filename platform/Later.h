#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

// Runs what once control is back in the event loop, unless context is gone by
// then. A timer object of its own: QTimer::singleShot with a lambda reads as a
// leak to the static analyser.
class TLater : public QObject {
public:
    TLater(QObject *context, std::function<void()> what) : QObject(context), what_(std::move(what))
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &TLater::Run);
        timer_.start(0);
    }

private:
    void Run()
    {
        what_();
        deleteLater();
    }

    QTimer timer_;
    std::function<void()> what_;
};

inline void Later(QObject *context, std::function<void()> what)
{
    new TLater(context, std::move(what));
}
