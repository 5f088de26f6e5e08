#include "Placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The frame round the client area: the window's own once it is shown, else
// the owner's; none for a frameless window.
QMargins FrameOf(const QWidget *window, const QWidget *owner)
{
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return {};
    }
    const QWidget *framed = window->isVisible() ? window : owner;
    const QRect frame = framed->frameGeometry();
    const QRect client = framed->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

// The part of the room on that side of the anchor.
QRect RoomOn(Side side, const QRect &room, const QRect &anchor, int gap)
{
    switch (side) {
    case Side::Right:
        return QRect(QPoint(anchor.right() + 1 + gap, room.top()), room.bottomRight());
    case Side::Left:
        return QRect(room.topLeft(), QPoint(anchor.left() - 1 - gap, room.bottom()));
    case Side::Below:
        return QRect(QPoint(room.left(), anchor.bottom() + 1 + gap), room.bottomRight());
    case Side::Above:
        return QRect(room.topLeft(), QPoint(room.right(), anchor.top() - 1 - gap));
    }
    return {};
}

// The rectangle of that size in the part, as near the anchor's corner as it goes.
QRect Within(const QRect &part, QSize size, const QRect &anchor, Side side)
{
    size = size.boundedTo(part.size());
    QPoint at = side == Side::Left    ? QPoint(part.right() + 1 - size.width(), anchor.top())
                : side == Side::Above ? QPoint(anchor.left(), part.bottom() + 1 - size.height())
                : side == Side::Right ? QPoint(part.left(), anchor.top())
                                      : QPoint(anchor.left(), part.top());
    at.setX(std::clamp(at.x(), part.left(), part.right() + 1 - size.width()));
    at.setY(std::clamp(at.y(), part.top(), part.bottom() + 1 - size.height()));
    return {at, size};
}

void Apply(QWidget *window, const QWidget *owner, const Placing &placing);

} // namespace

QRect RoomOf(const QWidget *owner)
{
    const QScreen *screen = owner->screen();
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

QRect PlacementFor(const QWidget *window, const QWidget *owner, const Placing &placing)
{
    const QRect room = RoomOf(owner);
    const QMargins frame = FrameOf(window, owner);
    const QRect ownerFrame = owner->frameGeometry();
    const QRect anchor = placing.beside.isEmpty() ? ownerFrame : placing.beside;
    QList<QRect> clear = placing.clearOf;
    clear << ownerFrame << anchor;
    const QSize wanted =
        (placing.wanted.grownBy(frame)).expandedTo(window->minimumSize().grownBy(frame));
    const auto isClear = [&clear](const QRect &there) {
        return std::none_of(clear.begin(), clear.end(),
                            [&there](const QRect &other) { return there.intersects(other); });
    };
    // The program's other windows shown (not menus, tooltips or an overlay
    // of the whole screen): kept clear of where there is room.
    QList<QRect> others;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other != owner && other->isVisible() &&
            other->windowType() != Qt::Popup && other->windowType() != Qt::ToolTip &&
            !other->frameGeometry().contains(room)) {
            others << other->frameGeometry();
        }
    }
    const auto clearOfOthers = [&others](const QRect &there) {
        return std::none_of(others.begin(), others.end(),
                            [&there](const QRect &other) { return there.intersects(other); });
    };
    // The first side with room for the whole, clear of the others where one
    // is; else the side that shows most.
    QRect best;
    QRect whole;
    for (const Side side : placing.sides) {
        const QRect part = RoomOn(side, room, anchor, placing.gap);
        if (part.width() <= 0 || part.height() <= 0) {
            continue;
        }
        const QRect there = Within(part, wanted, anchor, side);
        if (!isClear(there)) {
            continue;
        }
        if (there.size() == wanted) {
            if (clearOfOthers(there)) {
                return there;
            }
            if (whole.isEmpty()) {
                whole = there;
            }
        }
        if (qint64(there.width()) * there.height() > qint64(best.width()) * best.height()) {
            best = there;
        }
    }
    if (!whole.isEmpty()) {
        return whole;
    }
    if (best.isEmpty()) {
        // No side has room: on the screen, at least.
        best = Within(room, wanted, anchor, Side::Right);
    }
    return best;
}

namespace {

// Whether the window's frame lies wholly in the room and clear of the owner.
bool WellPlaced(const QWidget *window, const QWidget *owner, const Placing &placing)
{
    const QMargins frame = FrameOf(window, window);
    const QRect there = window->geometry().marginsAdded(frame);
    QList<QRect> clear = placing.clearOf;
    clear << owner->frameGeometry();
    if (!placing.beside.isEmpty()) {
        clear << placing.beside;
    }
    return RoomOf(owner).contains(there) &&
           std::none_of(clear.begin(), clear.end(),
                        [&there](const QRect &other) { return there.intersects(other); });
}

const char *const settlerName = "tintoraSettler";

// A window manager frames a window only once it is shown, and may frame its
// owner later still: for a while after it is placed, a frame that comes to
// lie off the screen or over the owner places it again, now that the frames
// are known. A few times at most, so that two that disagree cannot go on.
class Settler : public QObject {
public:
    Settler(QWidget *window, const QWidget *owner, Placing placing)
        : QObject(window), window_(window), owner_(owner), placing_(std::move(placing))
    {
        setObjectName(QLatin1String(settlerName));
        Note();
        connect(&check_, &QTimer::timeout, this, &Settler::Check);
        check_.start(100);
        QTimer::singleShot(3000, this, &QObject::deleteLater);
    }

private:
    void Check()
    {
        if (window_->size() != size_ || window_->pos() != place_) {
            deleteLater(); // moved or sized by its user: theirs now
            return;
        }
        if (owner_ && window_->isVisible() && tries_ > 0 &&
            !WellPlaced(window_, owner_, placing_)) {
            --tries_;
            Apply(window_, owner_, placing_);
            Note();
        }
    }
    // Where it was left: a frame put round it keeps its place (Qt asks the
    // window manager for north-west gravity).
    void Note()
    {
        size_ = window_->size();
        place_ = window_->pos();
    }

    QWidget *window_;
    QPointer<const QWidget> owner_;
    Placing placing_;
    QTimer check_;
    QSize size_;
    QPoint place_;
    int tries_ = 3;
};

void Apply(QWidget *window, const QWidget *owner, const Placing &placing)
{
    QRect there = PlacementFor(window, owner, placing);
    const QMargins frame = FrameOf(window, owner);
    window->resize(there.size().shrunkBy(frame).expandedTo(QSize(1, 1)));
    // A window that cannot be as small as the room: on the screen all the same.
    const QRect room = RoomOf(owner);
    there.setSize(window->size().grownBy(frame));
    there.moveLeft(std::max(room.left(), std::min(there.left(), room.right() + 1 - there.width())));
    there.moveTop(std::max(room.top(), std::min(there.top(), room.bottom() + 1 - there.height())));
    window->move(there.topLeft()); // a window's place is its frame's
}

} // namespace

void PlaceBeside(QWidget *window, const QWidget *owner, const Placing &placing)
{
    delete window->findChild<QObject *>(QLatin1String(settlerName), Qt::FindDirectChildrenOnly);
    Apply(window, owner, placing);
    new Settler(window, owner, placing);
}

void GrowTaller(QWidget *window, const QWidget *owner, const QRect &before, int more)
{
    // A layout may have made it taller already, downward: from where it was.
    const QRect room = RoomOf(owner);
    const int taller = std::max(before.height() + more, window->frameGeometry().height());
    const int grown = taller - before.height();
    for (const QRect &there : {before.adjusted(0, 0, 0, grown), before.adjusted(0, -grown, 0, 0)}) {
        if (room.contains(there) && !there.intersects(owner->frameGeometry())) {
            const int frame = window->frameGeometry().height() - window->height();
            window->resize(window->width(), taller - frame);
            window->move(there.topLeft());
            return;
        }
    }
    // No room beside it: placed again, beside the owner, at the size it has.
    Apply(window, owner, {window->size(), {Side::Right, Side::Left, Side::Above, Side::Below}, {}});
}
