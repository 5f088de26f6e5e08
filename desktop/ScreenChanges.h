#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRect>

// Says when part of the screen changes, so that a live view of it draws only
// then and costs nothing while nothing moves. On X11 it asks the X server's
// DAMAGE extension; elsewhere it is not Available and says nothing.
class ScreenChanges : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit ScreenChanges(QObject *parent = nullptr);
    ~ScreenChanges() override;

    bool Available() const { return damage_ != 0; }
    // The part of the screen to watch, in the X server's pixels.
    void Watch(const QRect &area) { area_ = area; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // Drawn within the area watched: where, in the X server's pixels.
    void Changed(const QRect &drawn);

private:
    QRect area_;
    unsigned damage_ = 0; // the DAMAGE object on the root window
    int firstEvent_ = 0;
};
