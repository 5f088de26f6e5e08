#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <vector>

class QTimer;

template <class Form> struct TFormDescription;
template <class Form> void LoadForm(Form &form, const TFormDescription<Form> &description);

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
    // Above all windows that are not themselves on top, or an ordinary window.
    void SetStayOnTop(bool onTop);
    bool StayOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    void DoCreate() { emit OnCreate(this); }

    // The client area the form was designed for. A window manager may force a
    // larger one; what lies outside the designed area is never seen.
    void SetClientSize(int width, int height, bool fixed);
    QRect ClientRect() const { return QRect(QPoint(0, 0), clientSize_); }
    // Whether a control lies, at least in part, within the designed area.
    bool Shows(const QWidget *control) const;

    // A right click on the form or any control, or the menu keys (Menu,
    // Shift+F10) anywhere in it, fire OnContextPopup with the control and a
    // point on the screen for the menu.
    void EnableContextPopup();
    void ContextPopup(QWidget *control, QPoint mousePos);

    // The id of the native window the form has now, or 0 before it has one.
    WId NativeWindow() const;

signals:
    void OnCreate(QObject *Sender);
    void OnPaint(QObject *Sender);
    void OnContextPopup(QObject *Sender, QPoint MousePos);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void KeyboardContextPopup();
    void RestoreClientSize();

    QSize clientSize_;
    bool fixedSize_ = false;
    QList<QSize> askedBack_;
    QWidget *margin_ = nullptr;
    QTimer *restore_ = nullptr;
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
