// For measuring on a dictionary written before the import ranked its headwords: a stand-in
// word_rank made from the dictionary's own rows, so that the lookups can be measured as they
// will run on a ranked dictionary. The benchmarks add it to their own copy only; the import
// writes the real table.
//
// Stand-in score: how often the headword stands as a whole word in the other side's
// translations (a common word is used to translate many others), then how many rows it has.
#pragma once

#include "core/Errors.h"
#include "dictionary/Schema.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace tarvesk::bench {

namespace detail {

inline void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "?");
        sqlite3_free(error);
        throw Exception(QStringLiteral("stand-in ranks: ") + message);
    }
}

// headword -> rows, and word -> uses in the other side's translations.
inline void Count(sqlite3* db, const char* sql, QHash<QString, qint64>& rows,
                  QHash<QString, qint64>& uses) {
    static const QRegularExpression word(QStringLiteral(R"([\p{L}'-]+)"));
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto text = [&](int i) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
        };
        ++rows[text(0)];
        const QString translation = text(1);
        for (auto it = word.globalMatch(translation); it.hasNext();)
            ++uses[it.next().captured(0)];
    }
    sqlite3_finalize(stmt);
}

} // namespace detail

// Adds word_rank and tarvesk_format to a SQLite dictionary that lacks them; true if it did.
inline bool AddStandInRanks(const QString& fileName) {
    sqlite3* db = nullptr;
    if (sqlite3_open(fileName.toUtf8().constData(), &db) != SQLITE_OK)
        throw Exception(QStringLiteral("cannot open ") + fileName);
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    } closer{db};
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'word_rank'", -1, &check,
                       nullptr);
    const bool has = sqlite3_step(check) == SQLITE_ROW;
    sqlite3_finalize(check);
    if (has)
        return false;
    QHash<QString, qint64> enRows, deRows, enUses, deUses;
    detail::Count(db, "SELECT EN_LOOKUP, DE_TRANS FROM \"en-de\"", enRows, deUses);
    detail::Count(db, "SELECT DE_LOOKUP, EN_TRANS FROM \"de-en\"", deRows, enUses);
    detail::Exec(db, schema::kSqliteRankDdl);
    detail::Exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO word_rank VALUES (?1, ?2, ?3, ?4)", -1, &insert, nullptr);
    const auto rank = [&](const char* lang, const QHash<QString, qint64>& rows,
                          const QHash<QString, qint64>& uses, bool caseBlind) {
        struct Scored {
            QString word;
            qint64 score;
        };
        QHash<QString, qint64> blind;
        if (caseBlind)
            for (auto it = uses.begin(); it != uses.end(); ++it)
                blind[it.key().toLower()] += it.value();
        std::vector<Scored> scored;
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            const qint64 used = caseBlind ? blind.value(it.key().toLower()) : uses.value(it.key());
            if (used > 0 || it.value() > 1)
                scored.push_back({it.key(), used * 16 + it.value()});
        }
        std::sort(scored.begin(), scored.end(),
                  [](const Scored& a, const Scored& b) { return a.score > b.score; });
        if (scored.size() > 60000)
            scored.resize(60000);
        for (const Scored& s : scored) {
            const QByteArray word = s.word.toUtf8();
            const QByteArray fold = schema::FoldKey(s.word).toUtf8();
            sqlite3_reset(insert);
            sqlite3_bind_text(insert, 1, lang, -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, word.constData(), int(word.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, fold.constData(), int(fold.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 4, s.score);
            sqlite3_step(insert);
        }
    };
    rank("en", enRows, enUses, true);
    rank("de", deRows, deUses, false);
    sqlite3_finalize(insert);
    detail::Exec(db, "INSERT INTO tarvesk_format VALUES (2); COMMIT");
    return true;
}

} // namespace tarvesk::bench
