#include "Forms.h"

#include "Graphics.h"
#include "Resources.h"

#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

TApplication *Application = nullptr;

TForm::TForm(QWidget *parent) : QWidget(parent) {}

WId TForm::NativeWindow() const
{
    // Not internalWinId(): it keeps the old id after xcb has replaced the window.
    const QWindow *native = windowHandle();
    return native && native->handle() ? native->winId() : 0;
}

void TForm::SetClientSize(int width, int height, bool fixed)
{
    clientSize_ = QSize(width, height);
    fixedSize_ = fixed;
    if (fixed) {
        setFixedSize(clientSize_);
    } else {
        resize(clientSize_);
    }
}

bool TForm::Shows(const QWidget *control) const
{
    return isAncestorOf(control) &&
           ClientRect().intersects(QRect(control->mapTo(this, QPoint(0, 0)), control->size()));
}

void TForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool larger = width() > clientSize_.width() || height() > clientSize_.height();
    if (clientSize_.isEmpty() || !larger) {
        if (margin_) {
            margin_->hide();
        }
        return;
    }
    // Some window managers ignore a fixed size (fluxbox, icewm). The area
    // beyond the designed one shows only the face colour, so that a control
    // placed there on purpose stays unseen.
    if (!margin_) {
        margin_ = new QWidget(this);
        margin_->setObjectName(QStringLiteral("margin"));
        margin_->setAutoFillBackground(true);
    }
    margin_->setGeometry(rect());
    margin_->setMask(QRegion(rect()).subtracted(QRegion(ClientRect())));
    margin_->raise();
    margin_->show();
    // Ask for the designed size back, once for each forced size, so that a
    // window manager that insists is never fought.
    if (fixedSize_ && !askedBack_.contains(size())) {
        askedBack_.append(size());
        if (!restore_) {
            restore_ = new QTimer(this);
            restore_->setSingleShot(true);
            connect(restore_, &QTimer::timeout, this, &TForm::RestoreClientSize);
        }
        restore_->start(0);
    }
}

void TForm::RestoreClientSize()
{
    if (size() != clientSize_) {
        resize(clientSize_);
    }
}

void TForm::EnableContextPopup()
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { ContextPopup(this, mapToGlobal(pos)); });
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &TForm::KeyboardContextPopup);
    }
}

void TForm::ContextPopup(QWidget *control, QPoint mousePos)
{
    emit OnContextPopup(control, mousePos);
}

void TForm::KeyboardContextPopup()
{
    // Beside the control with focus, as long as that one is in view.
    QWidget *control = focusWidget();
    if (!control || !Shows(control)) {
        ContextPopup(this, mapToGlobal(QPoint(0, 0)));
        return;
    }
    ContextPopup(control, control->mapToGlobal(QPoint(0, control->height())));
}

void TForm::Show()
{
    if (ScreenCenter) {
        if (const QScreen *screen = this->screen()) {
            move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
        }
    }
    show();
}

void TForm::SetStayOnTop(bool onTop)
{
    if (onTop == StayOnTop()) {
        return;
    }
    // A change of flags hides the window: show it again where it was.
    const QPoint place = pos();
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    move(place);
    if (shown) {
        show();
        activateWindow();
    }
}

bool TForm::event(QEvent *event)
{
    // The application's font, once set while the controls were made, no
    // longer follows the desktop's by itself: the main window has it follow.
    if (event->type() == QEvent::ThemeChange && Application && Application->MainForm() == this) {
        QApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    }
    return QWidget::event(event);
}

void TForm::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    emit OnPaint(this);
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    Application = this;
}

TApplication::~TApplication()
{
    for (const QPointer<TForm> &form : forms_) {
        delete form;
    }
    Application = nullptr;
}

void TApplication::Initialize()
{
    // The executable's main icon serves every window and the task bar.
    setWindowIcon(QIcon(QPixmap::fromImage(XpmImage(MAINICON))));
}

void TApplication::Adopt(TForm *form)
{
    forms_.emplace_back(form);
    if (!mainForm_) {
        mainForm_ = form;
    }
}

int TApplication::Run()
{
    if (mainForm_) {
        mainForm_->Show();
    }
    return exec();
}
