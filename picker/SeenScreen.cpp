#include "SeenScreen.h"

#include "Contrast.h"
#include "Placement.h"
#include "ScreenChanges.h"
#include "VisionFrame.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int frameInterval = 15; // ms: changes closer together share a frame

const char *VisionName(Vision vision)
{
    switch (vision) {
    case Vision::Protanopia:
        return "protanopia";
    case Vision::Deuteranopia:
        return "deuteranopia";
    case Vision::Tritanopia:
        return "tritanopia";
    case Vision::Achromatopsia:
        return "achromatopsia";
    case Vision::Normal:
        break;
    }
    return "normal vision";
}

} // namespace

QString SeenTitle(Vision vision, int severity)
{
    return QStringLiteral("Seen as %1, %2 %").arg(QLatin1String(VisionName(vision))).arg(severity);
}

SeenScreen::SeenScreen(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("seenScreen"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    readout_ = new QLabel(this);
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    filter_ = std::make_unique<VisionFrame>(vision_, severity_);
    pending_ = new QTimer(this);
    pending_->setSingleShot(true);
    connect(pending_, &QTimer::timeout, this, &SeenScreen::Take);
}

SeenScreen::~SeenScreen() = default;

void SeenScreen::ShowLive(QScreen *screen, const QRect &area)
{
    screen_ = screen;
    area_ = area;
    if (!changes_) {
        changes_ = new ScreenChanges(this);
        connect(changes_, &ScreenChanges::Changed, this, [this](const QRect &drawn) {
            // Our own frame drawn anew is no change of what we show.
            const qreal ratio = devicePixelRatio();
            const QRect ours(frameGeometry().topLeft() * ratio, frameGeometry().size() * ratio);
            if (!ours.contains(drawn) && !pending_->isActive()) {
                pending_->start(frameInterval);
            }
        });
    }
    live_ = changes_->Available();
    const qreal ratio = screen->devicePixelRatio();
    changes_->Watch(QRect(area.topLeft() * ratio, area.size() * ratio));
    Take();
    Place();
}

void SeenScreen::ShowStill(const QImage &still)
{
    live_ = false;
    screen_ = nullptr;
    if (changes_) {
        changes_->Watch(QRect()); // nothing of the screen to follow
    }
    taken_ = still.convertToFormat(QImage::Format_RGB32);
    area_ = QRect(QPoint(0, 0), taken_.deviceIndependentSize().toSize());
    Simulate();
    Place();
}

void SeenScreen::SetVision(Vision vision, int severity)
{
    vision_ = vision;
    severity_ = severity;
    filter_ = std::make_unique<VisionFrame>(vision_, severity_);
    Title();
    if (!taken_.isNull()) {
        Simulate();
    }
}

void SeenScreen::Title()
{
    setWindowTitle(SeenTitle(vision_, severity_) +
                   (live_ ? QString() : QStringLiteral(" (a still)")));
}

void SeenScreen::SetAgainst(const Rgb &against)
{
    against_ = against;
    Describe();
}

void SeenScreen::Take()
{
    if (!screen_) {
        return;
    }
    const QRect on = area_.translated(-screen_->geometry().topLeft());
    taken_ = screen_->grabWindow(0, on.x(), on.y(), on.width(), on.height())
                 .toImage()
                 .convertToFormat(QImage::Format_RGB32);
    Simulate();
}

void SeenScreen::Simulate()
{
    frame_ = taken_.copy();
    // Shown at the screen's own resolution: its pixels to each of ours.
    frame_.setDevicePixelRatio(static_cast<qreal>(std::max(1, frame_.width())) /
                               std::max(1, area_.width()));
    auto *pixels = reinterpret_cast<std::uint32_t *>(frame_.bits());
    filter_->Apply(pixels, pixels, static_cast<std::size_t>(frame_.sizeInBytes() / 4));
    ++frames_;
    Describe();
    update(Picture());
}

QRect SeenScreen::Picture() const
{
    return QRect(QPoint(0, 0), area_.size());
}

void SeenScreen::Place()
{
    Title();
    const int line = readout_->fontMetrics().height() + 8;
    const int wide = std::max(area_.width(), readout_->fontMetrics().horizontalAdvance(
                                                 QStringLiteral("#DDDDDD  21.00:1 to #DDDDDD")) +
                                                 16);
    readout_->setGeometry(4, area_.height() + 4, wide - 8, line - 8);
    setFixedSize(wide, area_.height() + line);
    if (!isVisible() && parentWidget()) {
        // Beside the region, never over it, where the screen has room, and
        // clear of the window that stays above others.
        PlaceBeside(this, parentWidget()->window(),
                    {size(),
                     {Side::Right, Side::Left, Side::Below, Side::Above},
                     screen_ ? area_ : QRect(),
                     {},
                     12});
    } else if (!isVisible() && screen_) {
        // With no window to keep clear of, still never over the region it
        // shows: over it, it would see itself.
        const QRect room = screen_->availableGeometry();
        const QPoint right(area_.right() + 13, area_.top());
        const QPoint below(area_.left(), area_.bottom() + 13);
        move(!room.contains(QRect(right, size())) && room.contains(QRect(below, size())) ? below
                                                                                         : right);
    }
    show();
    raise();
}

void SeenScreen::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.drawImage(QPointF(0, 0), frame_);
    if (frame_.valid(probe_)) {
        // Where the keys stand, in black and white.
        const qreal ratio = frame_.devicePixelRatio();
        const QPointF at(probe_.x() / ratio, probe_.y() / ratio);
        painter.setPen(Qt::white);
        painter.drawEllipse(at, 5, 5);
        painter.setPen(Qt::black);
        painter.drawEllipse(at, 4, 4);
    }
}

void SeenScreen::mouseMoveEvent(QMouseEvent *event)
{
    const qreal ratio = frame_.devicePixelRatio();
    Follow(QPoint(qFloor(event->position().x() * ratio), qFloor(event->position().y() * ratio)));
}

void SeenScreen::keyPressEvent(QKeyEvent *event)
{
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    const QPoint from = frame_.valid(probe_) ? probe_ : QPoint(0, 0);
    switch (event->key()) {
    case Qt::Key_Left:
        Follow(from + QPoint(-step, 0));
        break;
    case Qt::Key_Right:
        Follow(from + QPoint(step, 0));
        break;
    case Qt::Key_Up:
        Follow(from + QPoint(0, -step));
        break;
    case Qt::Key_Down:
        Follow(from + QPoint(0, step));
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    update();
}

void SeenScreen::Follow(QPoint at)
{
    if (frame_.isNull()) {
        return;
    }
    probe_ = QPoint(std::clamp(at.x(), 0, frame_.width() - 1),
                    std::clamp(at.y(), 0, frame_.height() - 1));
    Describe();
}

QString SeenScreen::Readout() const
{
    if (!frame_.valid(probe_)) {
        return QString();
    }
    const QRgb pixel = frame_.pixel(probe_);
    const Rgb seen{static_cast<Component>(qRed(pixel)), static_cast<Component>(qGreen(pixel)),
                   static_cast<Component>(qBlue(pixel))};
    const Rgb against = SeenAs(vision_, against_, severity_);
    return QString::fromStdString(ReadoutText(seen) + "  " +
                                  RatioText(ContrastRatio(seen, against)) + " to " +
                                  ReadoutText(against));
}

void SeenScreen::Describe()
{
    const QString readout = Readout();
    readout_->setText(readout);
    readout_->setAccessibleName(readout);
    setAccessibleDescription(readout);
}
