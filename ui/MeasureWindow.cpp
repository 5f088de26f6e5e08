#include "MeasureWindow.h"

#include "Placement.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int widest = 640;
constexpr int tallest = 400;
constexpr int mostEnlarged = 4; // small regions, pixels kept square

} // namespace

MeasureWindow::MeasureWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("measureWindow"));
    setWindowTitle(QStringLiteral("Measured text"));
    picture_ = new QLabel(this);
    picture_->setAlignment(Qt::AlignCenter);
    found_ = new QLabel(this);
    found_->setWordWrap(true);
    found_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    found_->setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picture_);
    layout->addWidget(found_);
}

void MeasureWindow::Show(const QImage &region, QPoint worst, const QString &found)
{
    // Fitted to the window, and enlarged where small, in whole steps so that
    // each pixel stays a square.
    // No larger than the screen has room for beside the main window.
    const QWidget *owner = parentWidget() ? parentWidget()->window() : this;
    const QRect room = RoomOf(owner);
    const int wide = std::clamp(room.width() - owner->frameGeometry().width() - 64, 160, widest);
    const int tall = std::clamp(room.height() / 2, 120, tallest);
    const double fit = std::min(static_cast<double>(wide) / region.width(),
                                static_cast<double>(tall) / region.height());
    const double scale = fit >= 1 ? std::min(mostEnlarged, static_cast<int>(fit)) : fit;
    const QSize size(std::max(1, qRound(region.width() * scale)),
                     std::max(1, qRound(region.height() * scale)));
    preview_ = region
                   .scaled(size, Qt::IgnoreAspectRatio,
                           scale >= 1 ? Qt::FastTransformation : Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_RGB32);
    const bool mark = region.rect().contains(worst);
    marked_ = mark ? QPoint(qRound((worst.x() + 0.5) * scale), qRound((worst.y() + 0.5) * scale))
                   : QPoint(-1, -1);
    if (mark) {
        // A ring in black and white round the worst place, clear of its pixel,
        // drawn crisp: it must not be read as a colour of the region.
        QPainter painter(&preview_);
        const int radius = std::max(6, qRound(scale * 2));
        painter.setPen(QPen(Qt::white, 3));
        painter.drawEllipse(marked_, radius, radius);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawEllipse(marked_, radius, radius);
    }
    picture_->setPixmap(QPixmap::fromImage(preview_));
    picture_->setAccessibleName(mark ? QStringLiteral("The region measured, its worst place ringed")
                                     : QStringLiteral("The region measured"));
    found_->setText(found);
    found_->setAccessibleName(found);
    adjustSize();
    // Placed when it opens, and again where a larger region would take it off the screen.
    if (owner != this && (!isVisible() || !room.contains(frameGeometry()))) {
        PlaceBeside(this, owner,
                    {QWidget::size(), {Side::Right, Side::Left, Side::Above, Side::Below}, {}});
    }
    show();
    raise();
}
