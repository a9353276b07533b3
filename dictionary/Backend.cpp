/*
 * Parses the one statement form that file readers carry out themselves and checks a query's
 * parameter against it. OwnStatement::Set keeps both the text and its parse, and For later returns
 * that parse or raises EOleException, so an unsupported statement fails only when a query runs,
 * not when it is set.
 */
#include "Backend.h"

#include "core/Errors.h"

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
    // Each comma-separated column must be one word or a bracketed name: "a, [b c]" gives the
    // columns a and b c, while "*" or "COUNT(a)" rejects the whole statement.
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

void OwnStatement::Set(const QString& sql) {
    sql_ = sql;
    parsed_ = ParseSelectLike(sql);
}

const SelectLike& OwnStatement::For(const QueryParameter& parameter) const {
    if (!parsed_)
        throw EOleException(
            QStringLiteral("Die SQL-Anweisung wird nicht unterstützt: %1").arg(sql_));
    // Names are compared without regard to case, so :Wort matches a parameter named WORT.
    if (parsed_->parameter.compare(parameter.name, Qt::CaseInsensitive) != 0)
        throw EOleException(MissingParameterMessage());
    return *parsed_;
}

QString MissingParameterMessage() {
    return QStringLiteral(
        "Für mindestens einen erforderlichen Parameter wurden keine Werte angegeben.");
}

} // namespace tarvesk::detail
