#include "MessageWindow.h"

#include "Placement.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>

#include <algorithm>

MessageWindow::MessageWindow(QWidget *owner)
    : QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      owner_(owner)
{
    setObjectName(QStringLiteral("message"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(4);
    setWordWrap(true);
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer); // a coarse one may end it early
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (acted_) {
            EndMessage();
        }
    });
    // The window going away takes its message with it.
    owner_->installEventFilter(this);
    connect(owner_, &QObject::destroyed, this, [this] {
        owner_ = nullptr;
        deleteLater();
    });
}

void MessageWindow::Say(const QString &text)
{
    if (!owner_) {
        return;
    }
    message_ = text;
    acted_ = false;
    ShowLines();
    timer_.start(shortest);
    qApp->installEventFilter(this);
}

void MessageWindow::SetStanding(const QString &text)
{
    if (!owner_ || text == standing_) {
        return;
    }
    standing_ = text;
    ShowLines();
}

void MessageWindow::EndMessage()
{
    message_.clear();
    qApp->removeEventFilter(this);
    ShowLines();
}

void MessageWindow::ShowLines()
{
    QStringList lines;
    for (const QString &line : {message_, standing_}) {
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    if (lines.isEmpty() || !owner_->isVisible()) {
        hide();
        return;
    }
    const QString text = lines.join(u'\n');
    setText(text);
    setAccessibleName(text);
    setWindowTitle(text); // what window lists and X clients read of it
    // As wide as its longest line, up to the window's width (or 320), then
    // as tall as the lines wrapped to it need.
    const int widest = std::max(owner_->width(), 320);
    int natural = 0;
    for (const QString &line : std::as_const(lines)) {
        natural = std::max(natural, fontMetrics().horizontalAdvance(line));
    }
    const int width = std::min(widest, natural + 2 * (margin() + frameWidth()) + 2);
    setMaximumWidth(widest);
    // Below the window where there is room, never over it.
    PlaceBeside(this, owner_,
                {QSize(width, heightForWidth(width)),
                 {Side::Below, Side::Above, Side::Right, Side::Left},
                 {},
                 {},
                 4});
    if (QApplication::activeWindow() != this) {
        previous_ = QApplication::activeWindow();
    }
    hide(); // shown anew, so that assistive technology hears it anew
    show();
    raise();
}

bool MessageWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!owner_) {
        return false;
    }
    if (watched == owner_ && (type == QEvent::Hide || type == QEvent::Close)) {
        hide();
    } else if (watched == owner_ && type == QEvent::Show && !standing_.isEmpty()) {
        ShowLines();
    } else if (isVisible() && !message_.isEmpty() &&
               (type == QEvent::KeyPress || type == QEvent::MouseButtonPress)) {
        // The user's next action ends it, once it has been there long enough.
        if (timer_.isActive()) {
            acted_ = true;
        } else {
            EndMessage();
        }
    }
    return QLabel::eventFilter(watched, event);
}

bool MessageWindow::event(QEvent *event)
{
    // A platform that activates every window it shows (offscreen does), or
    // a click on it, would take the keys from where they went: a dialog
    // that is up, else the window that was active, else the one it speaks of.
    if (event->type() == QEvent::WindowActivate && owner_) {
        QWidget *back = QApplication::activeModalWidget();
        if (!back) {
            back = previous_ && previous_ != this && previous_->isVisible() ? previous_.data()
                                                                            : owner_;
        }
        if (back->isVisible()) {
            back->activateWindow();
        }
    }
    return QLabel::event(event);
}

void MessageWindow::hideEvent(QHideEvent *event)
{
    if (!isVisible() && message_.isEmpty()) {
        qApp->removeEventFilter(this);
    }
    QLabel::hideEvent(event);
}

namespace {

// Where a window keeps its message window, made at its first message.
const char *const messageProperty = "tintoraMessage";

MessageWindow *MessageOf(QWidget *window)
{
    QWidget *owner = window->window();
    auto *message =
        qobject_cast<MessageWindow *>(owner->property(messageProperty).value<QObject *>());
    if (!message) {
        message = new MessageWindow(owner);
        owner->setProperty(messageProperty, QVariant::fromValue<QObject *>(message));
    }
    return message;
}

} // namespace

void ShowMessage(QWidget *window, const QString &text)
{
    MessageOf(window)->Say(text);
}

void ShowStanding(QWidget *window, const QString &text)
{
    MessageOf(window)->SetStanding(text);
}

QWidget *ShownMessage(QWidget *window)
{
    auto *message =
        qobject_cast<QWidget *>(window->window()->property(messageProperty).value<QObject *>());
    return message && message->isVisible() ? message : nullptr;
}
