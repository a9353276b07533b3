/*
 * Turns an error number into the German reason that ends the file layer's messages. A fixed table
 * of 38 pairs holds number and text; SystemReason scans it front to back and falls back to a text
 * built from the number itself, so every number yields some reason and nothing throws. The table
 * is constexpr and its texts are UTF-16 literals, so each call only builds a QString from one
 * entry.
 */
#include "core/SystemReason.h"

#include <cerrno>
#include <utility>

namespace tarvesk::detail {

namespace {

// The errors that files, folders, locks and sockets give, worded after the German C library.
constexpr std::pair<int, const char16_t*> kReasons[] = {
    {EPERM, u"Die Operation ist nicht erlaubt"},
    {ENOENT, u"Datei oder Verzeichnis nicht gefunden"},
    {EINTR, u"Unterbrochener Systemaufruf"},
    {EIO, u"Eingabe-/Ausgabefehler"},
    {ENXIO, u"Kein solches Gerät oder keine solche Adresse"},
    {EBADF, u"Ungültiger Dateideskriptor"},
    {EAGAIN, u"Die Ressource ist zur Zeit nicht verfügbar"},
    {ENOMEM, u"Nicht genügend Hauptspeicher verfügbar"},
    {EACCES, u"Keine Berechtigung"},
    {EBUSY, u"Das Gerät oder die Ressource ist belegt"},
    {EEXIST, u"Die Datei existiert bereits"},
    {EXDEV, u"Ungültiger Link über Gerätegrenzen hinweg"},
    {ENODEV, u"Kein passendes Gerät gefunden"},
    {ENOTDIR, u"Ist kein Verzeichnis"},
    {EISDIR, u"Ist ein Verzeichnis"},
    {EINVAL, u"Das Argument ist ungültig"},
    {ENFILE, u"Zu viele offene Dateien im System"},
    {EMFILE, u"Zu viele offene Dateien"},
    {ETXTBSY, u"Das Programm wird gerade ausgeführt"},
    {EFBIG, u"Die Datei ist zu groß"},
    {ENOSPC, u"Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
    {ESPIPE, u"Ungültige Positionierung in der Datei"},
    {EROFS, u"Das Dateisystem ist nur lesbar"},
    {EMLINK, u"Zu viele Links"},
    {EPIPE, u"Die Gegenseite hat die Verbindung geschlossen"},
    {ENAMETOOLONG, u"Der Dateiname ist zu lang"},
    {ENOTEMPTY, u"Das Verzeichnis ist nicht leer"},
    {ELOOP, u"Zu viele Ebenen aus symbolischen Links"},
    {EOVERFLOW, u"Der Wert ist zu groß für den Datentyp"},
    {ENOTSUP, u"Die Operation wird nicht unterstützt"},
    {EADDRINUSE, u"Die Adresse wird bereits verwendet"},
    {ECONNRESET, u"Die Verbindung wurde vom Kommunikationspartner zurückgesetzt"},
    {ENOTCONN, u"Der Socket ist nicht verbunden"},
    {ETIMEDOUT, u"Die Wartezeit für die Verbindung ist abgelaufen"},
    {ECONNREFUSED, u"Verbindung verweigert"},
    {EHOSTUNREACH, u"Der Rechner ist nicht erreichbar"},
    {ESTALE, u"Veraltete Dateizugriffsnummer (file handle)"},
    {EDQUOT, u"Der zugeteilte Plattenplatz (Quota) ist überschritten"},
};

} // namespace

// A linear search where the first pair with an equal number wins. Where two names share a number,
// as EWOULDBLOCK does with EAGAIN on Linux, the one entry listed answers for both, so OpenLocked's
// EWOULDBLOCK reads as the EAGAIN text.
QString SystemReason(int error) {
    for (const auto& [number, reason] : kReasons)
        if (number == error)
            return QString::fromUtf16(reason);
    // Any number outside the table, including 0 or a negative one, is named in decimal: 0 gives
    // "Systemfehler 0".
    return QStringLiteral("Systemfehler %1").arg(error);
}

} // namespace tarvesk::detail
