#include "ScreenPicker.h"

#include "Contrast.h"
#include "Graphics.h"
#include "Portal.h"
#include "ScreenTool.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

QString LoupeCaption(const Rgb &pixel, const Rgb &against)
{
    return QString::fromStdString(ReadoutText(pixel.Red, pixel.Green, pixel.Blue) + "  " +
                                  RatioText(ContrastRatio(pixel, against)));
}

namespace {

// A device pixel: its screen, and its place in device pixels from the screen's corner.
struct DevicePixel {
    QScreen *screen = nullptr;
    QPoint at;
};

// The pointer's position is exact to the device pixel even where a logical
// pixel holds several.
DevicePixel PixelUnder(QPointF global)
{
    QScreen *screen = ScreenAt(global.toPoint());
    const qreal ratio = screen->devicePixelRatio();
    const QPointF local = global - QPointF(screen->geometry().topLeft());
    const QSize size = screen->geometry().size() * ratio;
    return {screen, QPoint(std::clamp(qFloor(local.x() * ratio), 0, size.width() - 1),
                           std::clamp(qFloor(local.y() * ratio), 0, size.height() - 1))};
}

// The logical point that holds a device pixel.
QPoint GlobalOf(const DevicePixel &pixel)
{
    const qreal ratio = pixel.screen->devicePixelRatio();
    return pixel.screen->geometry().topLeft() +
           QPoint(qFloor(pixel.at.x() / ratio), qFloor(pixel.at.y() / ratio));
}

// The screen's pixels around a device pixel, at device resolution: radius
// pixels each way, grey where the screen ends.
QImage PixelsAround(const DevicePixel &pixel, int radius)
{
    const qreal ratio = pixel.screen->devicePixelRatio();
    const int side = 2 * radius + 1;
    const QRect wanted(pixel.at - QPoint(radius, radius), QSize(side, side));
    // In logical pixels, rounded outwards, within the screen.
    const QRect screenLogical(QPoint(0, 0), pixel.screen->geometry().size());
    const QRect logical =
        QRect(QPoint(qFloor(wanted.left() / ratio), qFloor(wanted.top() / ratio)),
              QPoint(qCeil((wanted.right() + 1) / ratio), qCeil((wanted.bottom() + 1) / ratio)))
            .intersected(screenLogical);
    QImage pixels(side, side, QImage::Format_RGB32);
    pixels.fill(Qt::gray);
    if (logical.isEmpty()) {
        return pixels;
    }
    const QImage grabbed =
        pixel.screen->grabWindow(0, logical.x(), logical.y(), logical.width(), logical.height())
            .toImage();
    const QPoint origin(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QPoint source = wanted.topLeft() + QPoint(x, y) - origin;
            if (grabbed.valid(source)) {
                pixels.setPixel(x, y, grabbed.pixel(source));
            }
        }
    }
    return pixels;
}

Rgb RgbOf(QRgb pixel)
{
    return {static_cast<Component>(qRed(pixel)), static_cast<Component>(qGreen(pixel)),
            static_cast<Component>(qBlue(pixel))};
}

// The pointer as a crosshair over every screen, and beside it the pixels
// around it enlarged, the centre one marked, with its hex and contrast. It
// holds the pointer and the keyboard until the pick ends, however it ends.
class Loupe : public Overlay {
public:
    static constexpr int radius = 5;
    static constexpr int zoom = 9;

    explicit Loupe(Rgb against) : against_(against)
    {
        setAccessibleName(QStringLiteral("Colour under the pointer"));
        const int side = (2 * radius + 1) * zoom;
        // As wide as the widest caption ("#RRGGBB  21.00:1": ten digits) in its font.
        int digit = 0;
        for (const QChar c : QStringLiteral("0123456789ABCDEF")) {
            digit = std::max(digit, fontMetrics().horizontalAdvance(c));
        }
        const int caption =
            fontMetrics().horizontalAdvance(QStringLiteral("#  .:")) + 10 * digit + 8;
        setFixedSize(std::max(side + 2, caption), side + fontMetrics().height() + 6);
    }

    // Shows the loupe and holds the pointer and the keyboard until Done.
    void Begin()
    {
        MoveTo(PixelUnder(QCursor::pos()));
        Hold();
    }

    // Once, when the pick ends: the grabs are let go already.
    std::function<void(bool picked, QRgb pixel)> Done;

protected:
    void paintEvent(QPaintEvent * /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const int side = (2 * radius + 1) * zoom;
        const int left = (width() - side) / 2;
        painter.drawImage(QRect(left, 1, side, side), pixels_);
        // The centre pixel, marked in black and white so it shows on any colour.
        const QRect centre(left + radius * zoom, 1 + radius * zoom, zoom, zoom);
        painter.setPen(Qt::black);
        painter.drawRect(centre.adjusted(-1, -1, 0, 0));
        painter.setPen(Qt::white);
        painter.drawRect(centre.adjusted(-2, -2, 1, 1));
        painter.setPen(palette().windowText().color());
        painter.drawText(QRect(0, side + 3, width(), height() - side - 3), Qt::AlignCenter,
                         caption_);
    }

    void mouseMoveEvent(QMouseEvent *event) override { Follow(event->globalPosition()); }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            Follow(event->globalPosition());
            Finish(true);
        } else if (event->button() == Qt::RightButton) {
            Finish(false);
        }
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

    void Step(QPoint by) override
    {
        // By device pixels, onto the next screen where one lies beyond the edge.
        DevicePixel next = pixel_;
        next.at += by;
        const QSize size = next.screen->geometry().size() * next.screen->devicePixelRatio();
        if (!QRect(QPoint(0, 0), size).contains(next.at)) {
            const qreal ratio = next.screen->devicePixelRatio();
            const QPoint global = next.screen->geometry().topLeft() +
                                  QPoint(qFloor(next.at.x() / ratio), qFloor(next.at.y() / ratio));
            QScreen *beyond = QGuiApplication::screenAt(global);
            if (!beyond) {
                return; // the edge of the desktop
            }
            next = PixelUnder(global);
        }
        MoveTo(next);
        // The pointer can only stand on a logical pixel: the one that holds
        // this device pixel. Its move back to us is no move of the user's.
        moved_ = GlobalOf(pixel_);
        QCursor::setPos(pixel_.screen, moved_);
    }

    void Confirm() override { Finish(true); }

    void Finish(bool picked) override
    {
        if (!Release()) {
            return;
        }
        if (Done) {
            Done(picked, centre_);
        }
    }

private:
    void Follow(QPointF global)
    {
        const DevicePixel under = PixelUnder(global);
        if (global == QPointF(moved_) || (under.screen == pixel_.screen && under.at == pixel_.at)) {
            return;
        }
        moved_ = QPoint(-1, -1);
        MoveTo(under);
    }

    void MoveTo(const DevicePixel &pixel)
    {
        pixel_ = pixel;
        pixels_ = PixelsAround(pixel_, radius);
        centre_ = pixels_.pixel(radius, radius);
        caption_ = LoupeCaption(RgbOf(centre_), against_);
        setAccessibleDescription(caption_);
        // Beside the pointer, on the side where the screen has room.
        const QPoint global = GlobalOf(pixel_);
        const QRect area = pixel_.screen->geometry();
        QPoint place = global + QPoint(24, 24);
        if (place.x() + width() > area.right()) {
            place.setX(global.x() - 24 - width());
        }
        if (place.y() + height() > area.bottom()) {
            place.setY(global.y() - 24 - height());
        }
        move(place);
        update();
    }

    Rgb against_;
    DevicePixel pixel_;
    QPoint moved_{-1, -1};
    QImage pixels_;
    QRgb centre_ = 0;
    QString caption_;
};

} // namespace

ScreenPicker::ScreenPicker(QWidget *owner) : QObject(owner), owner_(owner)
{
    Deadline = DesktopDeadline();
    // The window going away (closed, hidden) ends the pick, and every grab with it.
    EndWithWindow(owner_, this, [this] { Cancel(); });
}

ScreenPicker::~ScreenPicker()
{
    // Silently: the window that would hear of it is going too. The loupe lets
    // go of its grabs as it goes, and the portal closes its request.
    delete loupe_;
}

bool ScreenPicker::Start()
{
    if (running_) {
        return false;
    }
    running_ = true;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        StartLoupe();
        return true;
    }
    if (!portal_) {
        portal_ = new PortalPicker(this);
        connect(portal_, &PortalPicker::Finished, this,
                [this](PortalPicker::Result result, const QColor &colour, const QString &why) {
                    PortalFinished(result, colour, why);
                });
        deadline_ = DesktopTimer(this, [this] {
            End();
            portal_->Cancel();
            emit Failed(QStringLiteral("The desktop's colour picker did not answer in time."));
        });
    }
    deadline_->start(Deadline);
    portal_->Start(owner_);
    return true;
}

void ScreenPicker::PortalFinished(int result, const QColor &colour, const QString &why)
{
    if (!running_) {
        return; // ended already, by a cancel or the deadline
    }
    deadline_->stop();
    switch (result) {
    case PortalPicker::Picked:
        End();
        emit Picked(ToTColor(colour));
        return;
    case PortalPicker::Cancelled:
        End();
        emit Cancelled();
        return;
    case PortalPicker::Failed:
        End();
        emit Failed(why);
        return;
    default:
        break;
    }
    // Through XWayland the pointer can still be followed, over X11 windows.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        StartLoupe();
        return;
    }
    End();
    emit Failed(QStringLiteral("The desktop offers no colour picker."));
}

void ScreenPicker::StartLoupe()
{
    auto *loupe = new Loupe(ComponentsOf(Against));
    loupe_ = loupe;
    loupe->Done = [this, loupe](bool picked, QRgb pixel) {
        loupe->deleteLater();
        loupe_ = nullptr;
        End();
        if (picked) {
            emit Picked(ToTColor(QColor(pixel)));
        } else {
            emit Cancelled();
        }
    };
    loupe->Begin();
}

void ScreenPicker::Cancel()
{
    if (!running_) {
        return;
    }
    if (loupe_) {
        static_cast<Loupe *>(loupe_)->Cancel(); // ends through its Done
        return;
    }
    End(); // first: the portal's own end is then no news
    if (deadline_) {
        deadline_->stop();
    }
    if (portal_) {
        portal_->Cancel();
    }
    emit Cancelled();
}

void ScreenPicker::End()
{
    running_ = false;
}
