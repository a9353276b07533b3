#include "OleDb.h"

#include "JetBackend.h"
#include "SqliteBackend.h"
#include "core/Errors.h"

#include <array>

namespace tarvesk::detail {

namespace {

const QString kJetProvider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
const QString kAceProvider = QStringLiteral("Microsoft.ACE.OLEDB.12.0");
const QString kSqliteProvider = QStringLiteral("SQLite");

// A value that the string's syntax would cut or change goes in double quotes.
QString Value(const QString& value) {
    const bool plain = !value.contains(u';') && !value.startsWith(u'"') &&
                       !value.startsWith(u'\'') && value.trimmed() == value;
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

std::optional<ProviderRow> ProviderForExtension(const QString& extension) {
    const std::array<ProviderRow, 3> rows{{
        {QStringLiteral("mdb"), QStringLiteral("Provider=") + kJetProvider, kJetProvider},
        {QStringLiteral("accdb"), QStringLiteral("Provider=") + kAceProvider, kAceProvider},
        {QStringLiteral("sqlite"), QStringLiteral("Provider=") + kSqliteProvider, kSqliteProvider},
    }};
    for (const ProviderRow& row : rows)
        if (row.extension == extension)
            return row;
    return std::nullopt;
}

QString ConnectionString(const ProviderRow& row, const QString& fileName) {
    return row.connectionStart + QStringLiteral(";Data Source=") + Value(fileName) +
           QStringLiteral(";Persist Security Info=False");
}

QString ConnectionString(const ProviderRow& row, const QString& fileName, const QString& password) {
    return row.connectionStart + QStringLiteral(";Data Source=") + Value(fileName) +
           QStringLiteral(";Persist Security Info=false;Jet OLEDB:Database Password=") +
           Value(password);
}

ConnectionProperties ParseConnectionString(const QString& text) {
    ConnectionProperties properties;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype equals = text.indexOf(u'=', i);
        const qsizetype semicolon = text.indexOf(u';', i);
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            i = semicolon < 0 ? n : semicolon + 1; // an entry without a value
            continue;
        }
        const QString key = text.mid(i, equals - i).trimmed();
        i = equals + 1;
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            const qsizetype end = text.indexOf(u';', i);
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype end = text.indexOf(u';', i);
            value = text.mid(i, (end < 0 ? n : end) - i).trimmed();
            i = end < 0 ? n : end + 1;
        }
        if (key.compare(u"Provider", Qt::CaseInsensitive) == 0)
            properties.provider = value;
        else if (key.compare(u"Data Source", Qt::CaseInsensitive) == 0)
            properties.dataSource = value;
        else if (key.compare(u"Jet OLEDB:Database Password", Qt::CaseInsensitive) == 0)
            properties.password = value;
    }
    return properties;
}

std::unique_ptr<Backend> ConnectOleDb(const QString& connectionString, const QString& provider) {
    ConnectionProperties properties = ParseConnectionString(connectionString);
    if (properties.provider.isEmpty())
        properties.provider = provider;
    if (properties.provider == kJetProvider)
        return std::make_unique<JetBackend>(properties.dataSource,
                                            properties.password.value_or(QString()),
                                            JetBackend::Provider::Jet4);
    if (properties.provider == kAceProvider)
        return std::make_unique<JetBackend>(properties.dataSource,
                                            properties.password.value_or(QString()),
                                            JetBackend::Provider::Ace12);
    if (properties.provider == kSqliteProvider)
        return std::make_unique<SqliteBackend>(properties.dataSource);
    throw EOleException(
        QStringLiteral("Der Provider '%1' kann nicht gefunden werden.").arg(properties.provider));
}

} // namespace tarvesk::detail
