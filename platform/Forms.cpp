#include "Forms.h"

#include <QIcon>
#include <QScreen>

TApplication *Application = nullptr;

bool ShouldPreferX11(const QByteArray &chosenPlatform, const QByteArray &waylandDisplay,
                     const QByteArray &x11Display)
{
    return chosenPlatform.isEmpty() && !waylandDisplay.isEmpty() && !x11Display.isEmpty();
}

void PreferX11ForStayOnTop()
{
    if (ShouldPreferX11(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                        qgetenv("DISPLAY"))) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}

TForm::TForm(QWidget *parent) : QWidget(parent) {}

void TForm::Show()
{
    if (ScreenCenter) {
        if (const QScreen *screen = this->screen()) {
            move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
        }
    }
    show();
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
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.png")));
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
