#pragma once

// A short message just below a window, in a small window of its own that
// takes no focus and that assistive technology hears as an alert: no modal
// box. It stays five seconds at least, then until the next key or click.
// A standing line (what the window shows otherwise than usual) stays below
// the messages until it is taken back.

#include <QLabel>
#include <QPointer>
#include <QTimer>

class MessageWindow : public QLabel {
    Q_OBJECT

public:
    static constexpr int shortest = 5000; // ms

    explicit MessageWindow(QWidget *owner);

    void Say(const QString &text);
    // Empty takes the standing line back.
    void SetStanding(const QString &text);
    QString Standing() const { return standing_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Shows the message and the standing line, anew so that assistive
    // technology hears them; hides where there is neither.
    void ShowLines();
    void EndMessage();

    QWidget *owner_;
    QString message_;
    QString standing_;
    QPointer<QWidget> previous_;
    QTimer timer_;
    bool acted_ = false;
};

// Says text below the window that holds the widget, in the window's one
// message window, made at its first message.
void ShowMessage(QWidget *window, const QString &text);
// Sets the standing line below that window; empty takes it back.
void ShowStanding(QWidget *window, const QString &text);
// The message the window shows now, or null.
QWidget *ShownMessage(QWidget *window);
