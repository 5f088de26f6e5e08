/*
 * Asks the desktop portal over the session bus to let the user pick a colour, and turns the
 * asynchronous exchange into one blocking call. It first checks that the portal is new enough,
 * then subscribes to the answer's signal, sends the request and waits in a local event loop. The
 * signal's slot stores the answer in a request object on the stack, which is read once the loop
 * ends. Events are still handled during the waits, so other code of the program can run before the
 * call returns.
 */
#include "Portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

const QString desktopService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
constexpr int callTimeout = 5000; // ms; the user's own picking takes as long as it takes

// Waits for a reply in a local loop, so that the window keeps painting.
QDBusMessage CallAndWait(const QDBusConnection &bus, const QDBusMessage &call)
{
    // The timeout ends the wait with an error message as the reply, so callers check the reply's
    // type before using its arguments.
    QDBusPendingCall pending = bus.asyncCall(call, callTimeout);
    QDBusPendingCallWatcher watcher(pending);
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return pending.reply();
}

bool HasPickColor(const QDBusConnection &bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        desktopService, desktopPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << screenshotInterface << QStringLiteral("version");
    const QDBusMessage reply = CallAndWait(bus, get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    // Get wraps the property in a D-Bus variant, hence the double unwrapping. A value that is no
    // number converts to 0 and so counts as too old.
    const QVariant version = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return version.toUInt() >= 2; // PickColor came with version 2
}

// A component of 0..1 as the nearest of 0..255.
bool ToComponent(double value, int *component)
{
    // NaN would pass through the clamp and has no meaningful rounding, so it is refused, as are
    // infinities. Finite values outside the range are clamped: 1.2 gives 255, and 0.5 gives 127.5,
    // rounded to 128.
    if (!std::isfinite(value)) {
        return false;
    }
    *component = static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
    return true;
}

} // namespace

// Receives the request's one Response.
class PortalRequest : public QObject {
    Q_OBJECT

public:
    QEventLoop loop;
    // Tells a real answer from a loop that quit because the portal left the bus.
    bool answered = false;
    uint response = 2;
    QVariantMap results;

public slots:
    void Response(uint code, const QVariantMap &map)
    {
        answered = true;
        response = code;
        results = map;
        loop.quit();
    }
};

// Writes *colour only when it returns Picked. A null window is allowed and leaves the request
// without a parent.
PortalPick PickColorWithPortal(QWidget *window, QColor *colour)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !HasPickColor(bus)) {
        return PortalPick::Unavailable;
    }

    // The request's path is known before the call, so the answer cannot be missed.
    static int requests = 0;
    // The counter gives each request in this process a path of its own.
    const QString token = QStringLiteral("tintora%1").arg(++requests);
    // The bus name loses its colon and its dots become underscores: ":1.42" becomes "1_42", so the
    // first path ends in "/request/1_42/tintora1".
    const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
    QString path = desktopPath + QStringLiteral("/request/") + sender + u'/' + token;
    PortalRequest request;
    // Connecting and disconnecting share the same arguments, since a disconnect must match the
    // connection it removes.
    const auto subscribe = [&bus, &request](const QString &at, bool on) {
        const QString interface = QStringLiteral("org.freedesktop.portal.Request");
        const QString name = QStringLiteral("Response");
        if (on) {
            bus.connect(desktopService, at, interface, name, &request,
                        SLOT(Response(uint, QVariantMap)));
        } else {
            bus.disconnect(desktopService, at, interface, name, &request,
                           SLOT(Response(uint, QVariantMap)));
        }
    };
    subscribe(path, true);

    // The window the desktop's picker belongs to: an X11 one by its id.
    QString parent;
    if (window && QGuiApplication::platformName() == QLatin1String("xcb")) {
        parent = QStringLiteral("x11:") + QString::number(window->window()->winId(), 16);
    }
    QDBusMessage pick = QDBusMessage::createMethodCall(
        desktopService, desktopPath, screenshotInterface, QStringLiteral("PickColor"));
    // The token lets the portal build the same path as the one already subscribed to.
    pick << parent << QVariantMap{{QStringLiteral("handle_token"), token}};
    const QDBusMessage reply = CallAndWait(bus, pick);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        subscribe(path, false);
        return PortalPick::Unavailable;
    }
    // A reply without a usable handle gives an empty path here, and the predicted one stays in
    // use.
    const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!handle.isEmpty() && handle != path) {
        // An older portal chose its own path.
        subscribe(path, false);
        path = handle;
        subscribe(path, true);
    }

    // A portal that goes away answers nothing: stop waiting then.
    QDBusServiceWatcher gone(desktopService, bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, &request.loop,
                     &QEventLoop::quit);
    // The answer may already have come while CallAndWait ran its own loop. Its quit then had no
    // effect on this loop, which was not yet running, and starting it now would wait for a second
    // answer.
    if (!request.answered) {
        request.loop.exec();
    }
    subscribe(path, false);
    // Code 0 is success and 2 means the request ended some other way, so the caller may try
    // another method; any other code counts as the user's cancel.
    if (!request.answered || request.response == 2) {
        return PortalPick::Unavailable;
    }
    if (request.response != 0) {
        return PortalPick::Cancelled;
    }
    const QVariant value = request.results.value(QStringLiteral("color"));
    // A missing "color" entry gives an invalid variant, which stops here.
    if (!value.canConvert<QDBusArgument>()) {
        return PortalPick::Unavailable;
    }
    const QDBusArgument argument = value.value<QDBusArgument>();
    // The signature is checked before reading, because the extraction below expects exactly three
    // doubles in a structure.
    if (argument.currentSignature() != QLatin1String("(ddd)")) {
        return PortalPick::Unavailable;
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
    if (!ToComponent(red, &r) || !ToComponent(green, &g) || !ToComponent(blue, &b)) {
        return PortalPick::Unavailable;
    }
    *colour = QColor(r, g, b);
    return PortalPick::Picked;
}

#include "Portal.moc"
