#include "ScreenChanges.h"

#include <QGuiApplication>
#include <QLibrary>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_connection_t *Connection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The DAMAGE extension's library, loaded at the first live view rather than
// at every start; all null where it cannot be loaded.
struct Damage {
    xcb_extension_t *id = nullptr;
    decltype(&xcb_damage_query_version) queryVersion = nullptr;
    decltype(&xcb_damage_query_version_reply) queryVersionReply = nullptr;
    decltype(&xcb_damage_create) create = nullptr;
    decltype(&xcb_damage_destroy) destroy = nullptr;
};

const Damage &DamageLibrary()
{
    static const Damage damage = [] {
        QLibrary library(QStringLiteral("xcb-damage"), 0);
        Damage loaded;
        loaded.id = reinterpret_cast<xcb_extension_t *>(library.resolve("xcb_damage_id"));
        loaded.queryVersion = reinterpret_cast<decltype(&xcb_damage_query_version)>(
            library.resolve("xcb_damage_query_version"));
        loaded.queryVersionReply = reinterpret_cast<decltype(&xcb_damage_query_version_reply)>(
            library.resolve("xcb_damage_query_version_reply"));
        loaded.create =
            reinterpret_cast<decltype(&xcb_damage_create)>(library.resolve("xcb_damage_create"));
        loaded.destroy =
            reinterpret_cast<decltype(&xcb_damage_destroy)>(library.resolve("xcb_damage_destroy"));
        if (!loaded.id || !loaded.queryVersion || !loaded.queryVersionReply || !loaded.create ||
            !loaded.destroy) {
            return Damage();
        }
        return loaded;
    }();
    return damage;
}

} // namespace

ScreenChanges::ScreenChanges(QObject *parent) : QObject(parent)
{
    xcb_connection_t *connection = Connection();
    const Damage &library = DamageLibrary();
    if (!connection || !library.id) {
        return;
    }
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, library.id);
    if (!extension || !extension->present) {
        return;
    }
    // The version must be asked before the extension answers anything else.
    xcb_damage_query_version_reply_t *version =
        library.queryVersionReply(connection, library.queryVersion(connection, 1, 1), nullptr);
    if (!version) {
        return;
    }
    std::free(version);
    firstEvent_ = extension->first_event;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    damage_ = xcb_generate_id(connection);
    // Every rectangle drawn anywhere on the screen, as it is drawn: the root
    // window's damage holds its children's.
    library.create(connection, damage_, screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(connection);
    qGuiApp->installNativeEventFilter(this);
}

ScreenChanges::~ScreenChanges()
{
    if (damage_ == 0) {
        return;
    }
    qGuiApp->removeNativeEventFilter(this);
    const Damage &library = DamageLibrary(); // loaded: it made damage_
    if (xcb_connection_t *connection = Connection(); connection && library.destroy) {
        library.destroy(connection, damage_);
        xcb_flush(connection);
    }
}

bool ScreenChanges::nativeEventFilter(const QByteArray &eventType, void *message,
                                      qintptr * /*result*/)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7F) != firstEvent_ + XCB_DAMAGE_NOTIFY) {
        return false;
    }
    const auto *notify = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
    if (notify->damage != damage_) {
        return false;
    }
    const QRect drawn(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
    if (drawn.intersects(area_)) {
        emit Changed(drawn);
    }
    return true;
}
