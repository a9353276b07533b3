/*
 * Runs the dictionary's lookups over whichever back end a factory connected. Each Get method picks
 * one of six fixed statements, and RunQuery sets it on the connection and turns every row the back
 * end sends into a record of the caller's list. Ranked lookups go to the back end's word_rank
 * methods, and each language's in-memory index is built on first use and kept. CreateAccess finds
 * the provider by the file's extension and gives the user one more try at a wrong password.
 */
#include "TSQLAbfragen.h"

#include "Backend.h"
#include "MySqlBackend.h"
#include "OleDb.h"
#include "RankIndex.h"
#include "core/Errors.h"

namespace tarvesk {

namespace {

// One fixed query: its text, the name of its one parameter, and the size handed on with it in the
// QueryParameter.
struct StatementDef {
    const char16_t* sql;
    const char16_t* parameter;
    int size;
};

// The six statements, exactly as the dictionary has always sent them.
constexpr StatementDef kIrrVerbsComplete{u"SELECT INF FROM [irr_verbs] WHERE INF LIKE :DE_LOOKUP ;",
                                         u"DE_LOOKUP", 128};
constexpr StatementDef kIrrVerbsExact{
    u"SELECT SP,PART,DE_TRANS FROM [irr_verbs] WHERE INF like :EN_LOOKUP ;", u"EN_LOOKUP", 2566};
constexpr StatementDef kGermanComplete{
    u"SELECT DE_LOOKUP FROM [de-en] WHERE DE_LOOKUP LIKE :DE_LOOKUP ;", u"DE_LOOKUP", 128};
// The exact lookups read the headword too: of "Leben" and "leben" the one typed comes first.
constexpr StatementDef kGermanExact{
    u"SELECT DE_TRANS,EN_LOOKUP FROM [en-de] WHERE EN_LOOKUP like :EN_LOOKUP ;", u"EN_LOOKUP",
    2566};
constexpr StatementDef kEnglishComplete{
    u"SELECT EN_LOOKUP FROM [en-de] WHERE EN_LOOKUP LIKE :En_LOOKUP ;", u"EN_LOOKUP", 128};
constexpr StatementDef kEnglishExact{
    u"SELECT EN_TRANS,DE_LOOKUP FROM [de-en] WHERE DE_LOOKUP like :EN_LOOKUP ;", u"EN_LOOKUP", 128};

// Rejects a row with fewer columns than the record needs, so the fill lambdas may index up to
// count - 1; extra columns are left to the caller.
void RequireColumns(std::span<QString> columns, std::size_t count) {
    if (columns.size() < count)
        throw EDatabaseError(QStringLiteral("Die Abfrage liefert %1 statt %2 Spalten.")
                                 .arg(columns.size())
                                 .arg(count));
}

} // namespace

TSQLAbfrage::TSQLAbfrage(std::unique_ptr<detail::Backend> connection, TDBType type)
    : Connection_(std::move(connection)), DBType_(type) {}

TSQLAbfrage::~TSQLAbfrage() = default;

void TSQLAbfrage::SetSQLText(const QString& Text) {
    Connection_->SetStatement(Text);
    LastSQL_ = Text;
}

namespace {

// The statement with a LIMIT before its closing ";", so that the server sends no more rows.
QString WithLimit(const QString& sql, std::size_t maxRows) {
    // Trailing space, one ";" and the space before it are stepped over, so the LIMIT lands before
    // the semicolon. With 128 rows, "SELECT INF FROM t ;" becomes "SELECT INF FROM t LIMIT 128 ;".
    qsizetype end = sql.size();
    while (end > 0 && sql[end - 1].isSpace())
        --end;
    if (end > 0 && sql[end - 1] == u';') {
        --end;
        while (end > 0 && sql[end - 1].isSpace())
            --end;
    }
    return sql.left(end) + QStringLiteral(" LIMIT %1").arg(qulonglong(maxRows)) + sql.mid(end);
}

// The steps of one query call: the list is emptied, the statement set, and each row appended.
template <typename List, typename Fill>
void RunQuery(TSQLAbfrage& self, detail::Backend& connection, TDBType type, const StatementDef& def,
              const QString& word, bool complete, std::size_t maxRows, List& list, Fill fill) {
    // The list is emptied first, so a failing query leaves it empty or holding only the rows sent
    // before the failure.
    list.clear();
    const QString sql = QString::fromUtf16(def.sql);
    // A completion asks for every word that begins with the typed one: "hau" becomes the pattern
    // "hau%". The typed text goes in as it is, so a "%" or "_" in it also acts as a LIKE wildcard.
    const detail::QueryParameter parameter{QString::fromUtf16(def.parameter), def.size,
                                           complete ? word + u'%' : word};
    // Only for MySQL does the statement pass through SetSQLText, which also records it in
    // LastSQL_, and only there is the row limit written into the SQL, except for kAllRows. The
    // other back ends get the limit through Open.
    if (type == TDBType::dbMySQL)
        self.SetSQLText(maxRows == kAllRows ? sql : WithLimit(sql, maxRows));
    else
        connection.SetStatement(sql);
    connection.Open(parameter,
                    detail::RowSink(
                        [&](std::span<QString> columns) {
                            // Each row becomes a fresh record filled by the caller's lambda. The
                            // second callback lets a back end that knows its row count reserve the
                            // list ahead.
                            typename List::value_type record;
                            fill(record, columns);
                            list.push_back(std::move(record));
                        },
                        [&](std::size_t rows) { list.reserve(rows); }),
                    maxRows);
}

} // namespace

void TSQLAbfrage::GetIrrVerbs(const QString& Word, TIrrVerbList& List, bool Complete,
                              std::size_t MaxRows) {
    if (Complete) {
        RunQuery(
            *this, *Connection_, DBType_, kIrrVerbsComplete, Word, true, MaxRows, List,
            [](TIrrVerb& verb, std::span<QString> columns) {
                RequireColumns(columns, 1);
                verb.Infinitive = std::move(columns[0]);
            });
    } else {
        RunQuery(
            *this, *Connection_, DBType_, kIrrVerbsExact, Word, false, MaxRows, List,
            [](TIrrVerb& verb, std::span<QString> columns) {
                RequireColumns(columns, 3);
                verb.SimplePast = std::move(columns[0]);
                verb.PastParticiple = std::move(columns[1]);
                verb.German = std::move(columns[2]);
            });
    }
}

void TSQLAbfrage::GetGerman(const QString& Word, TWordPairList& List, bool Complete,
                            std::size_t MaxRows) {
    RunQuery(
        *this, *Connection_, DBType_, Complete ? kGermanComplete : kGermanExact, Word, Complete,
        MaxRows, List,
        [](TWordPair& pair, std::span<QString> columns) {
            RequireColumns(columns, 1);
            pair.German = std::move(columns[0]);
            // The headword is taken only when the back end sends that column, so a row with one
            // column still fills the translation.
            if (columns.size() > 1)
                pair.English = std::move(columns[1]);
        });
}

void TSQLAbfrage::GetEnglish(const QString& Word, TWordPairList& List, bool Complete,
                             std::size_t MaxRows) {
    RunQuery(
        *this, *Connection_, DBType_, Complete ? kEnglishComplete : kEnglishExact, Word, Complete,
        MaxRows, List,
        [](TWordPair& pair, std::span<QString> columns) {
            RequireColumns(columns, 1);
            pair.English = std::move(columns[0]);
            if (columns.size() > 1)
                pair.German = std::move(columns[1]);
        });
}

namespace {

QString LanguageCode(TLanguage language) {
    return language == TLanguage::English ? QStringLiteral("en") : QStringLiteral("de");
}

} // namespace

bool TSQLAbfrage::HasWordRank() {
    return Connection_->HasWordRank();
}

std::optional<int> TSQLAbfrage::FormatVersion() {
    return Connection_->FormatVersion();
}

void TSQLAbfrage::GetRanked(TLanguage Language, const QString& Prefix, TRankedWordList& List,
                            std::size_t MaxRows) {
    List.clear();
    // When zero rows are asked for, or the dictionary has no word_rank, the list is left empty and
    // no query is made.
    if (MaxRows == 0 || !Connection_->HasWordRank())
        return;
    List = Connection_->RankedByPrefix(LanguageCode(Language), Prefix, MaxRows);
}

const TRankIndex& TSQLAbfrage::RankIndex(TLanguage Language) {
    // Slot 0 holds English and slot 1 German. Each index is built on the first call for its
    // language and kept afterwards. A dictionary without word_rank gets an empty index, so callers
    // can test Empty() instead.
    std::unique_ptr<TRankIndex>& index = rankIndexes_[Language == TLanguage::English ? 0 : 1];
    if (!index) {
        index = std::make_unique<TRankIndex>(Connection_->HasWordRank()
                                                 ? Connection_->AllRanked(LanguageCode(Language))
                                                 : TRankedWordList{});
    }
    return *index;
}

std::unique_ptr<TSQLAbfrage> TSQLAbfrage::CreateAccess(const QString& Password,
                                                       const QString& FileName,
                                                       IPasswordPrompt& Prompt) {
    // The extension is everything after the first ".", searched from the start of the path.
    const qsizetype dot = FileName.indexOf(u'.');
    // For "C:/dict.v2/words.mdb" the extension is "v2/words.mdb", and a path without any dot is
    // taken whole.
    const QString extension = dot < 0 ? FileName : FileName.mid(dot + 1);
    const auto row = detail::ProviderForExtension(extension);
    if (!row)
        throw Exception(QStringLiteral("Unbekannter Databanktyp!"));

    // Without a password, the string carries no password part at all.
    QString connectionString = Password.isEmpty()
                                   ? detail::ConnectionString(*row, FileName)
                                   : detail::ConnectionString(*row, FileName, Password);
    std::unique_ptr<detail::Backend> connection;
    try {
        connection = detail::ConnectOleDb(connectionString, row->provider);
    } catch (const EWrongPassword&) {
        const QString entered =
            Prompt.InputPassword(QStringLiteral("Ungültiges Passwort!"),
                                 QStringLiteral("Bitte geben Sie hier ein neues Passwort ein:"));
        connectionString = detail::ConnectionString(*row, FileName, entered);
        // The second try is the last. On any failure, wrong password or not, the user sees the
        // message, the application is asked to end and the exception is passed on, because
        // RequestTerminate returns to the caller.
        try {
            connection = detail::ConnectOleDb(connectionString, row->provider);
        } catch (const Exception&) {
            Prompt.ShowMessage(QStringLiteral("Wieder ungültiges Passwort!"));
            Prompt.RequestTerminate();
            throw;
        }
        // This is reached only after the re-entered password worked. Nothing here stores it, so
        // the user is told to save it.
        Prompt.ShowMessage(QStringLiteral("Speichern Sie das Passwort unter Einstellungen ab!"));
    }
    return std::unique_ptr<TSQLAbfrage>(new TSQLAbfrage(std::move(connection), TDBType::dbAccess));
}

std::unique_ptr<TSQLAbfrage> TSQLAbfrage::CreateMySQL(const QString& User, const QString& Password,
                                                      const QString& Database,
                                                      const QString& Host) {
    detail::ConnectionParams params;
    detail::SetParam(params, "BlobSize", "-1");
    detail::SetParam(params, "Database", Database);
    detail::SetParam(params, "ErrorRessourceFile", "");
    detail::SetParam(params, "HostName", Host);
    detail::SetParam(params, "LocaleCode", "0000");
    detail::SetParam(params, "User_Name", User);
    detail::SetParam(params, "Password", Password);
    detail::SetParam(params, "Compressed", "False");
    detail::SetParam(params, "Encrypted", "False");
    auto connection = std::make_unique<detail::MySqlBackend>(params);
    return std::unique_ptr<TSQLAbfrage>(new TSQLAbfrage(std::move(connection), TDBType::dbMySQL));
}

} // namespace tarvesk
