#include "app/Activation.h"

#include "gui/Windows.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <xcb/xcb.h>

namespace tarvesk {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t Root(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return root;
}

// The time of the user's action that started the request becomes the window's last user time:
// a window manager that prevents focus stealing lets a window take the focus only from one that
// the user used earlier. Qt keeps that time on a window of its own when it names one.
void SetUserTime(xcb_connection_t* connection, xcb_window_t window, quint32 time) {
    xcb_window_t target = window;
    const xcb_atom_t timeWindow = Atom(connection, "_NET_WM_USER_TIME_WINDOW");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, timeWindow, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    if (reply && xcb_get_property_value_length(reply) == sizeof(xcb_window_t))
        target = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, target,
                        Atom(connection, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &time);
}

// The activation a pager or launcher would ask for, with the time of the user's action that
// started the request: a window manager that prevents focus stealing compares that time with
// the user's last action in the window that has the focus.
void RequestActiveWindow(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root,
                         quint32 time) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1; // from an application
    event.data.data32[1] = time;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// Ends the launcher's startup feedback (a busy cursor, a "starting" entry), as a newly started
// program does when its window shows: "remove: ID=…", in pieces of 20 bytes.
void EndStartupFeedback(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root,
                        const QByteArray& id) {
    QByteArray message = "remove: ID=";
    for (const char c : id) {
        if (c == ' ' || c == '"' || c == '\\')
            message += '\\';
        message += c;
    }
    message += '\0';
    const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = at == 0 ? begin : more;
        const QByteArray piece = message.mid(at, 20);
        std::memcpy(event.data.data8, piece.constData(), static_cast<std::size_t>(piece.size()));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
}

} // namespace

QByteArray LauncherActivationToken() {
    const QByteArray wayland = qgetenv("XDG_ACTIVATION_TOKEN");
    return wayland.isEmpty() ? qgetenv("DESKTOP_STARTUP_ID") : wayland;
}

quint32 StartupIdTime(const QByteArray& id) {
    const qsizetype at = id.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const quint32 time = id.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

void ActivateWithToken(QWidget& window, const QByteArray& token) {
    const QString platform = QGuiApplication::platformName();
    // Qt's Wayland client hands this token to the compositor with its next activation, once.
    if (platform == u"wayland" && !token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token);
    ShowWindow(&window);
    if (platform != u"xcb" || token.isEmpty())
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window.windowHandle())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.windowHandle()->winId());
    const xcb_window_t root = Root(connection, id);
    if (root == XCB_WINDOW_NONE)
        return;
    const quint32 time = StartupIdTime(token);
    if (time != 0)
        SetUserTime(connection, id, time);
    RequestActiveWindow(connection, id, root, time);
    EndStartupFeedback(connection, id, root, token);
    xcb_flush(connection);
}

} // namespace tarvesk
