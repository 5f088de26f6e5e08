#pragma once

#include "Graphics.h"

#include <QWidget>

#include <memory>

// Shows a bitmap that keeps what was drawn on its canvas; repaints come from the
// bitmap and never reach the program.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);
    ~TImage() override;

    // The bitmap is made, at the control's size, on the first call.
    TCanvas *Canvas();
    bool HasBitmap() const { return canvas_ != nullptr; }

    // Whether a click does anything, and a click without the mouse.
    bool IsClickable() const;
    void Click() { emit OnClick(this); }

signals:
    void OnClick(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<TCanvas> canvas_;
    bool pressed_ = false;
};
