#include "Dialogs.h"

#include "Forms.h"
#include "Graphics.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A closed modal dialog hands activation back to its owner, as the classic
// toolkit does, instead of waiting for a window manager that may not be there.
void ReturnActivation(QWidget *owner)
{
    if (owner && owner->isVisible()) {
        owner->window()->activateWindow();
    }
}

// A dialog's frame has a title and a close button, and nothing to minimise or maximise it.
void DialogFrame(QWidget *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
}

// Shown active, so that keys reach it even where no window manager hands
// focus to new windows.
int RunModal(QDialog *dialog)
{
    // Once exec() has shown it modal: shown earlier, it would not be modal.
    QTimer activate;
    activate.setSingleShot(true);
    QObject::connect(&activate, &QTimer::timeout, dialog, &QWidget::activateWindow);
    activate.start(0);
    return dialog->exec();
}

} // namespace

TColorDialog::TColorDialog(QWidget *owner) : QObject(owner), owner_(owner) {}

TColorDialog::~TColorDialog()
{
    delete dialog_;
}

bool TColorDialog::Execute()
{
    if (!dialog_) {
        // Qt's own dialog, not a desktop's: it looks and behaves the same everywhere.
        dialog_ = new QColorDialog(owner_);
        dialog_->setOption(QColorDialog::DontUseNativeDialog);
        DialogFrame(dialog_);
    }
    dialog_->setCurrentColor(ToQColor(Color));
    const bool confirmed = RunModal(dialog_) == QDialog::Accepted;
    ReturnActivation(owner_);
    if (!confirmed) {
        return false;
    }
    Color = ToTColor(dialog_->selectedColor());
    return true;
}

QString InputBox(const QString &caption, const QString &prompt, const QString &initial)
{
    QString value = initial;
    return InputQuery(caption, prompt, value) ? value : initial;
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    const QString initial = value;
    // Owned by the program's window, so that it shows above a window that stays on top.
    QWidget *owner = QApplication::activeWindow();
    if (!owner && Application) {
        owner = Application->MainForm();
    }
    QDialog dialog(owner);
    dialog.setWindowTitle(caption);
    DialogFrame(&dialog);

    auto *label = new QLabel(prompt, &dialog);
    label->setWordWrap(true);
    auto *edit = new QLineEdit(initial, &dialog);
    edit->setMaxLength(255);
    edit->selectAll();
    label->setBuddy(edit);
    edit->setAccessibleName(prompt);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addLayout(buttons);
    dialog.setMinimumWidth(dialog.fontMetrics().averageCharWidth() * 40);
    dialog.adjustSize();
    dialog.setFixedSize(dialog.size());

    if (const QScreen *screen = dialog.screen()) {
        dialog.move(screen->geometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
    edit->setFocus();
    const bool confirmed = RunModal(&dialog) == QDialog::Accepted;
    const QString typed = edit->text();
    dialog.hide();
    ReturnActivation(owner);
    if (confirmed) {
        value = typed;
    }
    return confirmed;
}

namespace {

// The message below a window: a small window of its own that takes no focus,
// an alert to assistive technology, readable for a few seconds at least and
// then until the user's next key or click.
class MessageWindow : public QLabel {
    Q_OBJECT

public:
    static constexpr int shortest = 5000; // ms

    explicit MessageWindow(QWidget *owner)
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
                hide();
            }
        });
        // The window going away takes its message with it.
        owner_->installEventFilter(this);
        connect(owner_, &QObject::destroyed, this, [this] {
            owner_ = nullptr;
            deleteLater();
        });
    }

    void Say(const QString &text)
    {
        if (!owner_) {
            return;
        }
        setText(text);
        setAccessibleName(text);
        setWindowTitle(text); // what window lists and X clients read of it
        setMaximumWidth(std::max(owner_->width(), 320));
        adjustSize();
        const QRect frame = owner_->frameGeometry();
        QPoint place(frame.left(), frame.bottom() + 4);
        if (const QScreen *screen = owner_->screen();
            screen && place.y() + height() > screen->availableGeometry().bottom()) {
            place.setY(frame.top() - 4 - height()); // no room below: above it
        }
        move(place);
        acted_ = false;
        if (QApplication::activeWindow() != this) {
            previous_ = QApplication::activeWindow();
        }
        hide(); // shown anew, so that assistive technology hears it anew
        show();
        raise();
        timer_.start(shortest);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (!owner_) {
            return false;
        }
        if (watched == owner_ && (type == QEvent::Hide || type == QEvent::Close)) {
            hide();
        } else if (isVisible() && (type == QEvent::KeyPress || type == QEvent::MouseButtonPress)) {
            // The user's next action ends it, once it has been there long enough.
            if (timer_.isActive()) {
                acted_ = true;
            } else {
                hide();
            }
        }
        return QLabel::eventFilter(watched, event);
    }

    bool event(QEvent *event) override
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

    void hideEvent(QHideEvent *event) override
    {
        qApp->removeEventFilter(this);
        QLabel::hideEvent(event);
    }

private:
    QWidget *owner_;
    QPointer<QWidget> previous_;
    QTimer timer_;
    bool acted_ = false;
};

// Where a window keeps its message window, made at its first message.
const char *const messageProperty = "tintoraMessage";

} // namespace

void ShowMessage(QWidget *window, const QString &text)
{
    QWidget *owner = window->window();
    auto *message =
        qobject_cast<MessageWindow *>(owner->property(messageProperty).value<QObject *>());
    if (!message) {
        message = new MessageWindow(owner);
        owner->setProperty(messageProperty, QVariant::fromValue<QObject *>(message));
    }
    message->Say(text);
}

QWidget *ShownMessage(QWidget *window)
{
    auto *message =
        qobject_cast<QWidget *>(window->window()->property(messageProperty).value<QObject *>());
    return message && message->isVisible() ? message : nullptr;
}

#include "Dialogs.moc"
