#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;

// The region of the screen measured last, its worst place marked, with what
// was found beneath it. Shown again, not made anew, at each measure.
class MeasureWindow : public QWidget {
    Q_OBJECT

public:
    explicit MeasureWindow(QWidget *parent);

    // worst: where the worst background lies in the region's pixels, or a
    // point outside it (-1, -1) where the background is one colour.
    void Show(const QImage &region, QPoint worst, const QString &found);

    // The preview as shown, for its tests.
    QImage Preview() const { return preview_; }
    // Where the worst place is marked in the preview; (-1, -1) for nowhere.
    QPoint MarkedAt() const { return marked_; }

private:
    QLabel *picture_;
    QLabel *found_;
    QImage preview_;
    QPoint marked_;
};
