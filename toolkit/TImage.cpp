#include "TImage.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget *parent) : QWidget(parent) {}

TImage::~TImage() = default;

TCanvas *TImage::Canvas()
{
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(this, size(), devicePixelRatioF());
        // The bitmap covers the whole control: nothing behind it needs painting.
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
    return canvas_.get();
}

bool TImage::IsClickable() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TImage::OnClick));
}

void TImage::paintEvent(QPaintEvent * /*event*/)
{
    if (canvas_) {
        // Moved to a screen of another scale: what was drawn, drawn again sharp.
        canvas_->SetDevicePixelRatio(devicePixelRatioF());
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), canvas_->Bitmap());
    }
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton;
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) {
        emit OnClick(this);
    }
}
