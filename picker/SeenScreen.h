#pragma once

#include "Colour.h"
#include "Oklab.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

class QLabel;
class QScreen;
class QTimer;
class ScreenChanges;
class VisionFrame;

// The screen beneath a region, as someone with a colour-vision deficiency
// sees it: live where the desktop says what changes (X11), drawn again only
// then; elsewhere a still. A readout gives the colour under the pointer, or
// under the point the arrow keys move, and its ratio to a colour of the
// user's, both seen the same way.
class SeenScreen : public QWidget {
    Q_OBJECT

public:
    explicit SeenScreen(QWidget *parent = nullptr);
    ~SeenScreen() override;

    // Shows that region of the screen, in the desktop's logical pixels.
    void ShowLive(QScreen *screen, const QRect &area);
    // Shows a picture taken once (a desktop that gives no live picture).
    void ShowStill(const QImage &still);
    void SetVision(Vision vision, int severity);
    // The colour the readout's ratio is to.
    void SetAgainst(const Rgb &against);

    bool Live() const { return live_; }
    // The frame as shown, simulated; and how many have been drawn.
    QImage Frame() const { return frame_; }
    int Frames() const { return frames_; }
    QString Readout() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Take();
    void Simulate();
    void Place();
    void Follow(QPoint at);
    void Describe();
    void Title();
    QRect Picture() const;

    QPointer<QScreen> screen_;
    QRect area_;
    bool live_ = false;
    Vision vision_ = Vision::Protanopia;
    int severity_ = 100;
    Rgb against_{255, 255, 255};
    std::unique_ptr<VisionFrame> filter_;
    ScreenChanges *changes_ = nullptr;
    QTimer *pending_ = nullptr;
    QImage taken_; // as the screen gave it
    QImage frame_; // as seen
    int frames_ = 0;
    QPoint probe_{-1, -1}; // in the frame's pixels
    QLabel *readout_;
};

// The window's title for a vision and severity: "Seen as protanopia, 60 %".
QString SeenTitle(Vision vision, int severity);
