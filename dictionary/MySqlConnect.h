// How this program reaches a MySQL server, the same for the dictionary's reader and the import:
// the host text, the character set and the time-outs.
#pragma once

#include <QByteArray>
#include <QString>

struct st_mysql;

namespace tarvesk::detail {

// Seconds the connector waits for the server before it gives up.
struct MySqlTimeouts {
    unsigned connect = 0;
    unsigned read = 0;
    unsigned write = 0;
};

// A window waits for its lookups: a server that stops answering must give an error within
// seconds, not freeze it. The connect time-out also bounds the wait for the server's greeting,
// so a lookup that loses its connection and makes one new one fails within about twice these.
inline constexpr MySqlTimeouts kLookupTimeouts{4, 4, 4};
// One statement of an import may run for minutes on a large dictionary; connecting may not.
inline constexpr MySqlTimeouts kImportTimeouts{10, 600, 600};

// Where to connect. "name", "name:port", "[v6 address]:port", or the path of the server's local
// socket (it begins with "/"). A port that is out of range leaves the whole text as the name,
// which the connector then reports as an unknown host.
struct MySqlAddress {
    QByteArray host;   // empty: the connector's default
    unsigned port = 0; // 0: the default
    QByteArray socket; // empty: the default
};
MySqlAddress ParseMySqlHost(const QString& host);

// Sets utf8mb4, the time-outs and, for a port or a socket, the protocol that it needs: with
// "localhost" the connector would otherwise take its default socket and ignore the port.
MySqlAddress SetConnectionOptions(st_mysql* mysql, const QString& host,
                                  const MySqlTimeouts& timeouts);

} // namespace tarvesk::detail
