// The seam between TSQLAbfrage and the database it reads: one connection with its query.
#pragma once

#include "TSQLAbfragen.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>

namespace tarvesk::detail {

// The one input parameter of a statement: a text value.
struct QueryParameter {
    QString name;
    int size = 0; // declared size; informational, the value is never cut
    QString value;
};

// Receives the result: each row's columns in the statement's order, a NULL as empty text (the
// receiver may move the texts out), and, where the back end knows it first, the number of rows.
struct RowSink {
    template <typename F>
    requires std::is_invocable_v<F, std::span<QString>> RowSink(F&& onRow)
        : row(std::forward<F>(onRow)) {}
    RowSink(std::function<void(std::span<QString>)> onRow, std::function<void(std::size_t)> onCount)
        : row(std::move(onRow)), expect(std::move(onCount)) {}

    std::function<void(std::span<QString> columns)> row;
    std::function<void(std::size_t rows)> expect;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Replaces the query's statement; a statement the database cannot run fails when opened.
    virtual void SetStatement(const QString& sql) = 0;
    // Runs the statement with its parameter, hands each row to `sink` in the database's order,
    // and closes the result again, also when it fails. After `maxRows` rows it stops: those are
    // the first rows of the full result, and the rest is not read.
    void Open(const QueryParameter& parameter, const RowSink& sink,
              std::size_t maxRows = kAllRows) {
        Run(parameter, sink, maxRows);
    }

    // The commonness of headwords (table word_rank) where the dictionary has it; a reader
    // without it has none.
    virtual bool HasWordRank() { return false; }
    // Ranked headwords of `lang` ("en", "de") whose folded form begins with `prefix` (literal),
    // the folded form equal to it first, then by score; at most maxRows.
    virtual TRankedWordList RankedByPrefix(const QString& lang, const QString& prefix,
                                           std::size_t maxRows) {
        (void)lang;
        (void)prefix;
        (void)maxRows;
        return {};
    }
    // The schema::kWordRankLimit most common ranked headwords of `lang`.
    virtual TRankedWordList AllRanked(const QString& lang) {
        (void)lang;
        return {};
    }
    // The format an import stamped into the dictionary (table tarvesk_format); none where it
    // carries no stamp (Access files, imports before the stamp).
    virtual std::optional<int> FormatVersion() { return std::nullopt; }

protected:
    virtual void Run(const QueryParameter& parameter, const RowSink& sink, std::size_t maxRows) = 0;
};

// The statements that the readers of files carry out themselves:
// SELECT columns FROM table WHERE column LIKE :parameter
struct SelectLike {
    QStringList columns;
    QString table;
    QString condition;
    QString parameter;
};

// Empty when the text is no statement of that form.
std::optional<SelectLike> ParseSelectLike(const QString& sql);

// The statement of a reader that carries it out itself.
class OwnStatement {
public:
    void Set(const QString& sql);
    // The statement read, when it has the one parameter `parameter` names; else EOleException.
    const SelectLike& For(const QueryParameter& parameter) const;

private:
    QString sql_;
    std::optional<SelectLike> parsed_;
};

// Jet's message for a name in the statement that is neither a column nor the parameter.
QString MissingParameterMessage();

} // namespace tarvesk::detail
