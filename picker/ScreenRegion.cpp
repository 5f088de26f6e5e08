#include "ScreenRegion.h"

#include "Portal.h"
#include "ScreenTool.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

// The still of one screen, over the whole of it, with the rectangle being
// chosen clear and the rest dimmed.
class Chooser : public Overlay {
public:
    Chooser(QScreen *screen, QPixmap still, const QString &what)
        : still_(std::move(still)), what_(what)
    {
        setAccessibleName(QStringLiteral("Choose ") + what);
        setWindowTitle(accessibleName());
        setGeometry(screen->geometry());
        point_ = QCursor::pos() - screen->geometry().topLeft();
        Describe();
    }

    std::function<void(bool chosen, const QImage &region, const QRect &area)> Done;

    void Begin() { Hold(); }

protected:
    void paintEvent(QPaintEvent * /*event*/) override
    {
        QPainter painter(this);
        painter.drawPixmap(rect(), still_);
        const QRect chosen = Rectangle();
        QRegion dim(rect());
        if (anchored_) {
            dim -= chosen;
        }
        painter.setClipRegion(dim);
        painter.fillRect(rect(), QColor(0, 0, 0, 110));
        painter.setClipping(false);
        if (anchored_) {
            // Black and white, so that it shows on any colour.
            painter.setPen(QPen(Qt::white, 1));
            painter.drawRect(chosen.adjusted(-1, -1, 0, 0));
            painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
            painter.drawRect(chosen.adjusted(-1, -1, 0, 0));
        }
        // Where the keys stand.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawLine(point_.x() - 8, point_.y(), point_.x() + 8, point_.y());
        painter.drawLine(point_.x(), point_.y() - 8, point_.x(), point_.y() + 8);
        // What to do, at the top, on a ground of its own.
        const QString help =
            QStringLiteral("Drag over %1, or move with the arrow keys and press Return at "
                           "two corners. Esc cancels.")
                .arg(what_);
        QRect band = painter.fontMetrics().boundingRect(help).adjusted(-8, -4, 8, 4);
        band.moveTop(8);
        band.moveLeft((width() - band.width()) / 2);
        painter.fillRect(band, palette().window());
        painter.setPen(palette().windowText().color());
        painter.drawText(band, Qt::AlignCenter, help);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            anchor_ = point_ = event->position().toPoint();
            anchored_ = true;
            update();
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        point_ = event->position().toPoint();
        Describe();
        update();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton) {
            Finish(false);
            return;
        }
        if (event->button() != Qt::LeftButton || !anchored_) {
            return;
        }
        point_ = event->position().toPoint();
        if (Rectangle().width() >= 3 && Rectangle().height() >= 3) {
            Finish(true);
            return;
        }
        anchored_ = false; // a click, not a drag: choose again
        update();
    }

    void Step(QPoint by) override
    {
        // The crosshair drawn here marks the point; the pointer stays put, so
        // that no motion of its own, arriving late, can undo a step.
        point_ = QPoint(std::clamp(point_.x() + by.x(), 0, width() - 1),
                        std::clamp(point_.y() + by.y(), 0, height() - 1));
        Describe();
        update();
    }

    // The first corner, then the rectangle to the second.
    void Confirm() override
    {
        if (!anchored_) {
            anchor_ = point_;
            anchored_ = true;
            Describe();
            update();
        } else if (Rectangle().width() >= 3 && Rectangle().height() >= 3) {
            Finish(true);
        }
    }

    void Finish(bool chosen) override
    {
        if (!Release()) {
            return;
        }
        QImage region;
        if (chosen) {
            // In the still's own pixels: a scaled screen has more than ours.
            const qreal ratio = still_.devicePixelRatio();
            const QRect logical = Rectangle();
            const QRect device(
                QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
            region = still_.toImage().copy(device);
        }
        if (Done) {
            Done(chosen, region, chosen ? Rectangle().translated(pos()) : QRect());
        }
    }

private:
    // The rectangle from the anchor to the point, both corners inside.
    QRect Rectangle() const { return QRect(anchor_, point_).normalized().intersected(rect()); }

    // For assistive technology: where the choice stands.
    void Describe()
    {
        if (!anchored_) {
            setAccessibleDescription(QStringLiteral("At %1, %2").arg(point_.x()).arg(point_.y()));
            return;
        }
        const QRect chosen = Rectangle();
        setAccessibleDescription(QStringLiteral("%1 by %2 pixels from %3, %4")
                                     .arg(chosen.width())
                                     .arg(chosen.height())
                                     .arg(chosen.x())
                                     .arg(chosen.y()));
    }

    QPixmap still_;
    QString what_;
    QPoint anchor_;
    QPoint point_;
    bool anchored_ = false;
};

} // namespace

ScreenRegion::ScreenRegion(QWidget *owner) : QObject(owner), owner_(owner)
{
    Deadline = DesktopDeadline();
    // The window going away ends the choice, and its grabs with it.
    EndWithWindow(owner_, this, [this] { Cancel(); });
}

ScreenRegion::~ScreenRegion()
{
    delete chooser_;
}

bool ScreenRegion::Start(const QString &what)
{
    if (Running()) {
        return false;
    }
    what_ = what;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        // Only the desktop sees the whole of a Wayland screen.
        if (!portal_) {
            portal_ = new PortalPicker(this);
            connect(portal_, &PortalPicker::Finished, this,
                    [this](PortalPicker::Result result, const QColor & /*colour*/,
                           const QString &why) { DesktopAnswered(result, why); });
            deadline_ = DesktopTimer(this, [this] {
                asking_ = false;
                portal_->Cancel();
                emit Failed(QStringLiteral("The desktop's screenshot did not come in time."));
            });
        }
        asking_ = true;
        deadline_->start(Deadline);
        portal_->StartScreenshot(owner_);
        return true;
    }
    QScreen *screen = ScreenAt(QCursor::pos());
    // Taken before anything of ours covers the screen.
    Choose(screen ? screen->grabWindow(0) : QPixmap(), false);
    return true;
}

void ScreenRegion::DesktopAnswered(int result, const QString &why)
{
    if (!asking_) {
        return; // ended already, by a cancel or the deadline
    }
    asking_ = false;
    deadline_->stop();
    switch (result) {
    case PortalPicker::Picked:
        Choose(QPixmap::fromImage(portal_->Shot()), true);
        return;
    case PortalPicker::Cancelled:
        emit Cancelled();
        return;
    case PortalPicker::Failed:
        emit Failed(why);
        return;
    default:
        break;
    }
    // Through XWayland the X server's own screen is there to read.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QScreen *screen = QGuiApplication::primaryScreen();
        Choose(screen ? screen->grabWindow(0) : QPixmap(), false);
        return;
    }
    emit Failed(QStringLiteral("The desktop offers no screenshot."));
}

void ScreenRegion::Choose(QPixmap still, bool fromDesktop)
{
    QScreen *screen = ScreenAt(QCursor::pos());
    if (!screen || still.isNull()) {
        emit Failed(QStringLiteral("The screen could not be read."));
        return;
    }
    if (fromDesktop) {
        // The desktop's picture covers the screen at its own resolution.
        still.setDevicePixelRatio(static_cast<qreal>(still.width()) /
                                  std::max(1, screen->geometry().width()));
    }
    fromDesktop_ = fromDesktop;
    auto *chooser = new Chooser(screen, std::move(still), what_);
    chooser_ = chooser;
    chooser->Done = [this, chooser](bool chosen, const QImage &region, const QRect &area) {
        chooser->deleteLater();
        chooser_ = nullptr;
        if (chosen) {
            emit Chosen(region, area);
        } else {
            emit Cancelled();
        }
    };
    chooser->Begin();
}

void ScreenRegion::Cancel()
{
    if (chooser_) {
        static_cast<Chooser *>(chooser_)->Cancel();
        return;
    }
    if (asking_) {
        asking_ = false;
        deadline_->stop();
        portal_->Cancel();
        emit Cancelled();
    }
}
