#include "ScreenPicker.h"

#include "Contrast.h"
#include "Graphics.h"
#include "Portal.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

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
    QScreen *screen = QGuiApplication::screenAt(global.toPoint());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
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
class Loupe : public QWidget {
public:
    static constexpr int radius = 5;
    static constexpr int zoom = 9;

    explicit Loupe(Rgb against)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          against_(against)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setMouseTracking(true); // follows the pointer with no button down
        setAccessibleName(QStringLiteral("Colour under the pointer"));
        const int side = (2 * radius + 1) * zoom;
        setFixedSize(side + 2, side + fontMetrics().height() + 6);
    }

    bool Run(QRgb *picked)
    {
        MoveTo(PixelUnder(QCursor::pos()));
        show();
        grabMouse(Qt::CrossCursor);
        grabKeyboard();
        loop_.exec();
        releaseKeyboard();
        releaseMouse();
        hide();
        *picked = centre_;
        return picked_;
    }

    // Ends the pick without a colour.
    void Cancel() { Finish(false); }

    // The window going away (closed, hidden) ends the pick, and every grab with it.
    void EndWith(QWidget *window)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, &Loupe::Cancel);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
            Cancel();
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent * /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const int side = (2 * radius + 1) * zoom;
        painter.drawImage(QRect(1, 1, side, side), pixels_);
        // The centre pixel, marked in black and white so it shows on any colour.
        const QRect centre(1 + radius * zoom, 1 + radius * zoom, zoom, zoom);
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

    void keyPressEvent(QKeyEvent *event) override
    {
        const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
        switch (event->key()) {
        case Qt::Key_Left:
            Step(QPoint(-step, 0));
            break;
        case Qt::Key_Right:
            Step(QPoint(step, 0));
            break;
        case Qt::Key_Up:
            Step(QPoint(0, -step));
            break;
        case Qt::Key_Down:
            Step(QPoint(0, step));
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Finish(true);
            break;
        case Qt::Key_Escape:
            Finish(false);
            break;
        default:
            break;
        }
    }

private:
    void Step(QPoint by)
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

    void Finish(bool picked)
    {
        picked_ = picked;
        loop_.quit();
    }

    Rgb against_;
    DevicePixel pixel_;
    QPoint moved_{-1, -1};
    QImage pixels_;
    QRgb centre_ = 0;
    QString caption_;
    bool picked_ = false;
    QEventLoop loop_;
};

} // namespace

TScreenPicker::TScreenPicker(QWidget *owner) : QObject(owner), owner_(owner) {}

bool TScreenPicker::Execute()
{
    Failure.clear();
    const QString platform = QGuiApplication::platformName();
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        QColor picked;
        switch (PickColorWithPortal(owner_, &picked)) {
        case PortalPick::Picked:
            Color = ToTColor(picked);
            return true;
        case PortalPick::Cancelled:
            return false;
        case PortalPick::Unavailable:
            break;
        }
        // Through XWayland the pointer can still be followed, over X11 windows.
        if (platform.startsWith(QLatin1String("wayland"))) {
            Failure = QStringLiteral("The desktop offers no colour picker.");
            return false;
        }
    }

    QPointer<TScreenPicker> alive(this);
    Loupe loupe(ComponentsOf(Against));
    if (owner_) {
        loupe.EndWith(owner_->window());
    }
    QRgb pixel = 0;
    const bool picked = loupe.Run(&pixel);
    if (!alive || !picked) {
        return false;
    }
    Color = ToTColor(QColor(pixel));
    return true;
}
