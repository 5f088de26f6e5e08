#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

class PortalPicker;
class QPixmap;
class QTimer;
class QWidget;

// Lets the user choose a rectangle of the screen, on a still of it: the
// screen as it was when the choice began (in a Wayland session, the desktop
// portal's screenshot), under a crosshair that holds the pointer and the
// keyboard. A drag chooses; so do the arrow keys (Shift: ten
// pixels) with Return or Space at two corners. Escape or a right click ends
// it without a region. Like a pick, it never blocks and ends in exactly one of
// Chosen, Cancelled or Failed.
class ScreenRegion : public QObject {
    Q_OBJECT

public:
    explicit ScreenRegion(QWidget *owner = nullptr);
    ~ScreenRegion() override;

    // Starts a choice of what, as the chooser names it ("the text to
    // measure"); false, and nothing starts, while one is under way.
    bool Start(const QString &what);
    bool Running() const { return chooser_ != nullptr || asking_; }
    void Cancel();
    // Whether the last region came from the desktop's screenshot: the
    // screen cannot be watched live then.
    bool FromDesktop() const { return fromDesktop_; }
    // How long the desktop's screenshot may take, in ms.
    int Deadline = 120000;

signals:
    // The pixels chosen, at the screen's own resolution, and where they lie
    // on the desktop, in its logical pixels.
    void Chosen(const QImage &region, const QRect &area);
    void Cancelled();
    void Failed(const QString &why);

private:
    void Choose(QPixmap still, bool fromDesktop);
    void DesktopAnswered(int result, const QString &why);

    QWidget *owner_;
    QWidget *chooser_ = nullptr;
    QString what_;
    bool asking_ = false; // the desktop's screenshot is under way
    bool fromDesktop_ = false;
    PortalPicker *portal_ = nullptr;
    QTimer *deadline_ = nullptr;
};
