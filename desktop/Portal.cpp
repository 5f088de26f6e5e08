#include "Portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr QLatin1String desktopService("org.freedesktop.portal.Desktop");
constexpr QLatin1String desktopPath("/org/freedesktop/portal/desktop");
constexpr QLatin1String screenshotInterface("org.freedesktop.portal.Screenshot");
constexpr QLatin1String requestInterface("org.freedesktop.portal.Request");
constexpr int callTimeout = 5000; // ms for each call; the pick itself has the picker's deadline

} // namespace

int DesktopDeadline()
{
    bool given = false;
    const int seconds = qEnvironmentVariableIntValue("TINTORA_PICK_TIMEOUT", &given);
    return given && seconds > 0 && seconds <= 24 * 3600 ? seconds * 1000 : 120000;
}

bool PortalComponent(double value, int *component)
{
    if (!std::isfinite(value)) {
        return false;
    }
    *component = static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
    return true;
}

PortalPicker::PortalPicker(QObject *parent) : QObject(parent) {}

PortalPicker::~PortalPicker()
{
    if (running_) {
        CloseRequest();
        Subscribe(path_, false);
    }
}

void PortalPicker::Start(QWidget *window)
{
    screenshot_ = false;
    Ask(window);
}

void PortalPicker::StartScreenshot(QWidget *window)
{
    screenshot_ = true;
    shot_ = QImage();
    Ask(window);
}

void PortalPicker::Ask(QWidget *window)
{
    running_ = true;
    path_.clear();
    parent_.clear();
    // The window the desktop's picker belongs to: an X11 one by its id.
    if (window && QGuiApplication::platformName() == QLatin1String("xcb")) {
        parent_ = QStringLiteral("x11:") + QString::number(window->window()->winId(), 16);
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    delete step_;
    step_ = new QObject(this);
    if (!bus.isConnected()) {
        // Answered from the event loop, as every other way of ending is.
        QMetaObject::invokeMethod(
            step_, [this] { Finish(Unavailable); }, Qt::QueuedConnection);
        return;
    }
    // A portal that goes away answers nothing: stop waiting then.
    auto *gone = new QDBusServiceWatcher(desktopService, bus,
                                         QDBusServiceWatcher::WatchForUnregistration, step_);
    connect(gone, &QDBusServiceWatcher::serviceUnregistered, this, &PortalPicker::PortalGone);

    QDBusMessage get = QDBusMessage::createMethodCall(
        desktopService, desktopPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << screenshotInterface << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, callTimeout), step_);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalPicker::VersionAnswered);
}

void PortalPicker::VersionAnswered(QDBusPendingCallWatcher *watcher)
{
    const QDBusMessage reply = watcher->reply();
    watcher->deleteLater();
    if (!running_) {
        return;
    }
    // PickColor came with version 2; Screenshot was there from the first.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        reply.arguments().constFirst().value<QDBusVariant>().variant().toUInt() <
            (screenshot_ ? 1U : 2U)) {
        Finish(Unavailable);
        return;
    }
    // The request's path is known before the call, so the answer cannot be missed.
    static int requests = 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    token_ = QStringLiteral("tintora%1").arg(++requests);
    const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
    path_ = desktopPath + QStringLiteral("/request/") + sender + u'/' + token_;
    Subscribe(path_, true);

    QDBusMessage pick = QDBusMessage::createMethodCall(
        desktopService, desktopPath, screenshotInterface,
        screenshot_ ? QStringLiteral("Screenshot") : QStringLiteral("PickColor"));
    QVariantMap options{{QStringLiteral("handle_token"), token_}};
    if (screenshot_) {
        options.insert(QStringLiteral("interactive"), true); // the desktop asks what to take
    }
    pick << parent_ << options;
    auto *call = new QDBusPendingCallWatcher(bus.asyncCall(pick, callTimeout), step_);
    connect(call, &QDBusPendingCallWatcher::finished, this, &PortalPicker::PickAnswered);
}

void PortalPicker::PickAnswered(QDBusPendingCallWatcher *watcher)
{
    const QDBusMessage reply = watcher->reply();
    watcher->deleteLater();
    if (!running_) {
        return;
    }
    if (reply.type() != QDBusMessage::ReplyMessage) {
        Finish(Unavailable);
        return;
    }
    const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!handle.isEmpty() && handle != path_) {
        // An older portal chose its own path.
        Subscribe(path_, false);
        path_ = handle;
        Subscribe(path_, true);
    }
}

void PortalPicker::Response(uint code, const QVariantMap &results)
{
    if (!running_) {
        return;
    }
    if (code == 1) {
        Finish(Cancelled);
        return;
    }
    if (code != 0) {
        Finish(Failed, QColor(),
               screenshot_ ? QStringLiteral("The desktop refused or failed to take a screenshot.")
                           : QStringLiteral("The desktop refused or failed to pick a colour."));
        return;
    }
    if (screenshot_) {
        // A file of the desktop's, left where it is: it may be the user's.
        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        shot_ = uri.isLocalFile() ? QImage(uri.toLocalFile()) : QImage();
        if (shot_.isNull()) {
            Finish(Failed, QColor(), QStringLiteral("The desktop's screenshot could not be read."));
            return;
        }
        Finish(Picked);
        return;
    }
    const QString noColour = QStringLiteral("The desktop's colour picker gave no colour.");
    const QVariant value = results.value(QStringLiteral("color"));
    if (!value.canConvert<QDBusArgument>()) {
        Finish(Failed, QColor(), noColour);
        return;
    }
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)")) {
        Finish(Failed, QColor(), noColour);
        return;
    }
    double red = -1;
    double green = -1;
    double blue = -1;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    int r = 0;
    int g = 0;
    int b = 0;
    if (!PortalComponent(red, &r) || !PortalComponent(green, &g) || !PortalComponent(blue, &b)) {
        Finish(Failed, QColor(), noColour);
        return;
    }
    Finish(Picked, QColor(r, g, b));
}

void PortalPicker::PortalGone()
{
    if (running_) {
        Finish(Failed, QColor(),
               screenshot_ ? QStringLiteral("The desktop's screenshot went away.")
                           : QStringLiteral("The desktop's colour picker went away."));
    }
}

void PortalPicker::Cancel()
{
    if (running_) {
        CloseRequest();
        Finish(Cancelled);
    }
}

void PortalPicker::CloseRequest()
{
    // The desktop's picker goes away with its request; nobody waits for the answer.
    if (path_.isEmpty()) {
        return;
    }
    QDBusMessage close = QDBusMessage::createMethodCall(desktopService, path_, requestInterface,
                                                        QStringLiteral("Close"));
    close.setAutoStartService(false);
    QDBusConnection::sessionBus().asyncCall(close, callTimeout);
}

void PortalPicker::Subscribe(const QString &path, bool on)
{
    if (path.isEmpty()) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString name = QStringLiteral("Response");
    if (on) {
        bus.connect(desktopService, path, requestInterface, name, this,
                    SLOT(Response(uint, QVariantMap)));
    } else {
        bus.disconnect(desktopService, path, requestInterface, name, this,
                       SLOT(Response(uint, QVariantMap)));
    }
}

void PortalPicker::Finish(Result result, const QColor &colour, const QString &why)
{
    running_ = false;
    Subscribe(path_, false);
    path_.clear();
    // The calls still under way answer nobody.
    if (step_) {
        step_->deleteLater();
        step_ = nullptr;
    }
    emit Finished(result, colour, why);
}
