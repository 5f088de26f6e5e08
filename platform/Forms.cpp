#include "Forms.h"

#include "Accessible.h"
#include "Graphics.h"
#include "Resources.h"

#include <QAbstractNativeEventFilter>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>

TApplication *Application = nullptr;

namespace {

// A window destroyed from outside (xdotool windowclose, a killed frame) is
// gone for good, but Qt keeps running without it: end the program instead.
// A change of flags makes xcb replace the native window by a new one and
// destroy the old: that destroy names a window the form no longer has.
class WindowDestroyedFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message,
                           qintptr * /*result*/) override
    {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        // An xcb_destroy_notify_event_t: type 17, the window's id at byte 8.
        const auto *bytes = static_cast<const unsigned char *>(message);
        constexpr unsigned char destroyNotify = 17;
        if ((bytes[0] & 0x7f) != destroyNotify) {
            return false;
        }
        quint32 window = 0;
        std::memcpy(&window, bytes + 8, sizeof window);
        const TForm *form = Application ? Application->MainForm() : nullptr;
        if (form && form->isVisible() && form->NativeWindow() == window) {
            QCoreApplication::exit(0);
        }
        return false;
    }
};

} // namespace

namespace {

QtMessageHandler qtHandler = nullptr;

void StartMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs("tintora: cannot open a display (is DISPLAY or WAYLAND_DISPLAY set?)\n", stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Qt's advice on plugins, before the fatal one, says the same at length.
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) {
        return;
    }
    qtHandler(type, context, text);
}

} // namespace

void ExitPlainlyWithoutDisplay()
{
    qtHandler = qInstallMessageHandler(StartMessages);
}

QByteArray PlatformToChoose(const QByteArray &chosenPlatform)
{
    return chosenPlatform.isEmpty() ? QByteArrayLiteral("xcb;wayland") : chosenPlatform;
}

void PreferX11ForStayOnTop()
{
    qputenv("QT_QPA_PLATFORM", PlatformToChoose(qgetenv("QT_QPA_PLATFORM")));
}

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

void TForm::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    emit OnPaint(this);
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    if (qtHandler) {
        qInstallMessageHandler(qtHandler); // the display is open: Qt's own messages again
        qtHandler = nullptr;
    }
    Application = this;
    InstallAccessibleInterfaces();
    static WindowDestroyedFilter destroyed;
    installNativeEventFilter(&destroyed);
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
    setWindowIcon(QIcon(QPixmap(MAINICON)));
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
