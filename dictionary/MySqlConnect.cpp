#include "MySqlConnect.h"

#include <QRegularExpression>
#include <mysql.h>

namespace tarvesk::detail {

MySqlAddress ParseMySqlHost(const QString& host) {
    if (host.startsWith(u'/'))
        return {{}, 0, host.toUtf8()};
    static const QRegularExpression withPort(QStringLiteral(R"(^(\[[^\]]*\]|[^:]*):(\d{1,5})$)"));
    if (const auto match = withPort.match(host); match.hasMatch()) {
        const unsigned port = match.captured(2).toUInt();
        if (port > 0 && port <= 65535) {
            QString name = match.captured(1);
            if (name.startsWith(u'[') && name.endsWith(u']'))
                name = name.mid(1, name.size() - 2);
            return {name.toUtf8(), port, {}};
        }
    }
    return {host.toUtf8(), 0, {}};
}

MySqlAddress SetConnectionOptions(MYSQL* mysql, const QString& host,
                                  const MySqlTimeouts& timeouts) {
    mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_optionsv(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeouts.connect);
    mysql_optionsv(mysql, MYSQL_OPT_READ_TIMEOUT, &timeouts.read);
    mysql_optionsv(mysql, MYSQL_OPT_WRITE_TIMEOUT, &timeouts.write);
    const MySqlAddress address = ParseMySqlHost(host);
    if (address.port != 0) {
        const unsigned tcp = MYSQL_PROTOCOL_TCP;
        mysql_optionsv(mysql, MYSQL_OPT_PROTOCOL, &tcp);
    } else if (!address.socket.isEmpty()) {
        const unsigned socket = MYSQL_PROTOCOL_SOCKET;
        mysql_optionsv(mysql, MYSQL_OPT_PROTOCOL, &socket);
    }
    return address;
}

} // namespace tarvesk::detail
