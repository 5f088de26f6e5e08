#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <vector>

// A top-level window. OnCreate fires once its controls exist; OnPaint each time
// its own surface is painted.
class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget *parent = nullptr);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &caption) { setWindowTitle(caption); }

    // Qt always paints through an off-screen buffer; kept so the program can ask.
    bool DoubleBuffered = false;
    bool ScreenCenter = false;
    // Controls show their hints as tooltips.
    bool ShowHint = false;

    void Show();
    void DoCreate() { emit OnCreate(this); }

signals:
    void OnCreate(QObject *Sender);
    void OnPaint(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The application object: owns its forms, shows the first one created as the
// main window and runs the message loop until it closes.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    void Initialize();
    QString Title() const { return applicationName(); }
    // The name the desktop shows for the application, not the window's title.
    void SetTitle(const QString &title) { setApplicationName(title); }

    TForm *MainForm() const { return mainForm_; }

    // Makes the form, sets the reference, builds its controls from its form
    // description, then fires OnCreate. On failure the reference is cleared.
    template <class Form> void CreateForm(Form *&reference);

    int Run();

private:
    void Adopt(TForm *form);

    QPointer<TForm> mainForm_;
    std::vector<QPointer<TForm>> forms_;
};

extern TApplication *Application;

// Qt's Wayland backend cannot keep a window above the others on common
// compositors. Where X11 is on offer too and nobody chose a Qt platform, the
// window goes through X11 instead. Called before the application object exists.
void PreferX11ForStayOnTop();
bool ShouldPreferX11(const QByteArray &chosenPlatform, const QByteArray &waylandDisplay,
                     const QByteArray &x11Display);

template <class Form> void TApplication::CreateForm(Form *&reference)
{
    auto *form = new Form;
    reference = form;
    try {
        LoadForm(*form, Form::Description());
        form->DoCreate();
    } catch (...) {
        reference = nullptr;
        delete form;
        throw;
    }
    Adopt(form);
}
