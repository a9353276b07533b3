#include "Backend.h"

#include <QRegularExpression>

namespace tarvesk::detail {

namespace {

QString Unbracket(QString name) {
    name = name.trimmed();
    if (name.size() >= 2 && name.front() == u'[' && name.back() == u']')
        return name.mid(1, name.size() - 2);
    return name;
}

} // namespace

std::optional<SelectLike> ParseSelectLike(const QString& sql) {
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*SELECT\s+(.+?)\s+FROM\s+(\[[^\]]+\]|[\w-]+)\s+WHERE\s+)"
                       R"((\[[^\]]+\]|\w+)\s+LIKE\s+:(\w+)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression name(QStringLiteral(R"(^(\[[^\]]+\]|\w+)$)"));
    const auto match = form.match(sql);
    if (!match.hasMatch())
        return std::nullopt;
    SelectLike statement;
    for (const QString& column : match.captured(1).split(u',')) {
        if (!name.match(column.trimmed()).hasMatch())
            return std::nullopt;
        statement.columns << Unbracket(column);
    }
    statement.table = Unbracket(match.captured(2));
    statement.condition = Unbracket(match.captured(3));
    statement.parameter = match.captured(4);
    return statement;
}

} // namespace tarvesk::detail
