#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

// Lets the user choose a rectangle of the screen, on a still of it: the
// screen as it was when the choice began, under a crosshair that holds the
// pointer and the keyboard. A drag chooses; so do the arrow keys (Shift: ten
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
    bool Running() const { return chooser_ != nullptr; }
    void Cancel();

signals:
    // The pixels chosen, at the screen's own resolution, and where they lie
    // on the desktop, in its logical pixels.
    void Chosen(const QImage &region, const QRect &area);
    void Cancelled();
    void Failed(const QString &why);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *owner_;
    QWidget *chooser_ = nullptr;
};
