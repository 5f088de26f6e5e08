#include "Startup.h"

#include "Forms.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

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

void PassNoDescriptorsOverX11()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
}

void DisplayIsOpen()
{
    if (qtHandler) {
        qInstallMessageHandler(qtHandler);
        qtHandler = nullptr;
    }
}

void EndWhenMainWindowIsDestroyed()
{
    static WindowDestroyedFilter destroyed;
    QCoreApplication::instance()->installNativeEventFilter(&destroyed);
}
