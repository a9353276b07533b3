// Bringing the window to the front when another program asked for it: desktops keep a window
// that was not just started by the user from taking the focus ("Tarvesk is ready"), unless the
// launcher's activation token comes with the request. The token is the launcher's X11 startup
// notification id or its Wayland xdg-activation token, as the later start found it.
#pragma once

#include <QByteArray>

class QWidget;

namespace tarvesk {

// The token the launcher gave this process, from DESKTOP_STARTUP_ID or XDG_ACTIVATION_TOKEN;
// read before the application object exists, which takes them for its own first window.
QByteArray LauncherActivationToken();

// Shows, raises and activates the window, with the token where the platform takes one.
void ActivateWithToken(QWidget& window, const QByteArray& token);

// The X11 time in a startup notification id ("…_TIME1234"), 0 when it has none.
quint32 StartupIdTime(const QByteArray& id);

} // namespace tarvesk
