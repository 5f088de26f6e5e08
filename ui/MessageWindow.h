#pragma once

// A short message just below a window, in a small window of its own that
// takes no focus and that assistive technology hears as an alert: no modal
// box. It stays five seconds at least, then until the next key or click.

#include <QLabel>
#include <QPointer>
#include <QTimer>

class MessageWindow : public QLabel {
    Q_OBJECT

public:
    static constexpr int shortest = 5000; // ms

    explicit MessageWindow(QWidget *owner);

    void Say(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *owner_;
    QPointer<QWidget> previous_;
    QTimer timer_;
    bool acted_ = false;
};

// Says text below the window that holds the widget, in the window's one
// message window, made at its first message.
void ShowMessage(QWidget *window, const QString &text);
// The message the window shows now, or null.
QWidget *ShownMessage(QWidget *window);
