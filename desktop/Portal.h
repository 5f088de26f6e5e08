#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;
class QWidget;

// The colour picker of xdg-desktop-portal (Screenshot.PickColor, version 2 or
// later), or its screenshot (Screenshot.Screenshot, the desktop letting the
// user choose what), asked over the session bus without ever blocking: each
// step answers in a slot, and the request ends in Finished exactly once.
class PortalPicker : public QObject {
    Q_OBJECT

public:
    enum Result {
        Picked,
        Cancelled,
        Unavailable, // no portal, or one without PickColor: another picker may try
        Failed,      // the desktop refused, failed or went away: Why says which
    };

    explicit PortalPicker(QObject *parent = nullptr);
    ~PortalPicker() override;

    // Asks for a pick for the window. One at a time.
    void Start(QWidget *window);
    // Asks for a screenshot instead: Finished(Picked) brings it in Shot().
    void StartScreenshot(QWidget *window);
    QImage Shot() const { return shot_; }
    // Ends the pick under way, closing its request: Finished(Cancelled).
    void Cancel();
    bool Running() const { return running_; }

signals:
    void Finished(PortalPicker::Result result, QColor colour, QString why);

private slots:
    void Response(uint code, const QVariantMap &results);

private:
    void Ask(QWidget *window);
    void VersionAnswered(QDBusPendingCallWatcher *watcher);
    void PickAnswered(QDBusPendingCallWatcher *watcher);
    void PortalGone();
    void Subscribe(const QString &path, bool on);
    void CloseRequest();
    void Finish(Result result, const QColor &colour = QColor(), const QString &why = QString());

    bool running_ = false;
    bool screenshot_ = false;
    QImage shot_;
    QString parent_;
    QString token_;
    QString path_;            // the request's, once known
    QObject *step_ = nullptr; // the watcher of the call under way, and what watches the portal
};

// How long the desktop may take to pick or to take a screenshot, in ms: two
// minutes, or TINTORA_PICK_TIMEOUT seconds where that is given (a desktop
// that answers slowly on purpose may be given longer).
int DesktopDeadline();

// A portal colour of 0..1 per channel as the nearest of 0..255; false for a
// value that is no number.
bool PortalComponent(double value, int *component);
