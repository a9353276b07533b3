// The dictionary access object: the only way to the dictionary, on an Access file (read through
// libmdb), a SQLite file, or a MySQL server.
#pragma once

#include "PasswordPrompt.h"
#include "core/Language.h"

#include <QString>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace tarvesk {

enum class TDBType { dbMySQL = 0, dbAccess = 1 };

struct TWordPair {
    QString English;
    QString German;
    bool operator==(const TWordPair&) const = default;
};

struct TIrrVerb {
    QString Infinitive;
    QString SimplePast;
    QString PastParticiple;
    QString German;
    bool operator==(const TIrrVerb&) const = default;
};

// A list handed to a query belongs to the caller and owns its records.
using TWordPairList = std::vector<TWordPair>;
using TIrrVerbList = std::vector<TIrrVerb>;

// A headword and how common it is: a larger score is more common.
struct TRankedWord {
    QString Word;
    qint64 Score = 0;
    bool operator==(const TRankedWord&) const = default;
};
using TRankedWordList = std::vector<TRankedWord>;

// A query's row limit that returns every row.
inline constexpr std::size_t kAllRows = std::numeric_limits<std::size_t>::max();

namespace detail {
class Backend;
}
class TRankIndex;

class TSQLAbfrage {
public:
    // Opens the Access (or SQLite) file; the provider follows the text after the first ".".
    // A wrong Jet password asks the user once through `Prompt`.
    static std::unique_ptr<TSQLAbfrage>
    CreateAccess(const QString& Password, const QString& FileName, IPasswordPrompt& Prompt);
    static std::unique_ptr<TSQLAbfrage> CreateMySQL(const QString& User, const QString& Password,
                                                    const QString& Database, const QString& Host);
    ~TSQLAbfrage();

    TSQLAbfrage(const TSQLAbfrage&) = delete;
    TSQLAbfrage& operator=(const TSQLAbfrage&) = delete;

    // With `MaxRows`, the list holds the first rows of the full result, in its order, and the
    // rest is not read. GetGerman and GetEnglish fill the column asked for; the exact lookup
    // fills the other one with each row's headword as stored.
    void GetIrrVerbs(const QString& Word, TIrrVerbList& List, bool Complete,
                     std::size_t MaxRows = kAllRows);
    void GetGerman(const QString& Word, TWordPairList& List, bool Complete,
                   std::size_t MaxRows = kAllRows);
    void GetEnglish(const QString& Word, TWordPairList& List, bool Complete,
                    std::size_t MaxRows = kAllRows);
    void SetSQLText(const QString& Text);

    // Whether the dictionary says how common its headwords are (imports from format 2 on); the
    // ranked queries below find nothing where it does not.
    bool HasWordRank();
    // The ranked headwords that begin with Prefix, ignoring letter case but not accents: those
    // that are Prefix itself first, then the most common; at most MaxRows. Prefix is taken
    // literally ("%" and "_" are letters here).
    void GetRanked(TLanguage Language, const QString& Prefix, TRankedWordList& List,
                   std::size_t MaxRows);
    // The most common ranked headwords of one language (English: those of [en-de], German: of
    // [de-en]; at most schema::kWordRankLimit), read once and kept for the life of the object.
    const TRankIndex& RankIndex(TLanguage Language);
    // The format an import stamped into the dictionary; none where there is no stamp.
    std::optional<int> FormatVersion();

    const QString& LastSQL() const { return LastSQL_; }
    TDBType DBType() const { return DBType_; }

private:
    TSQLAbfrage(std::unique_ptr<detail::Backend> connection, TDBType type);

    std::unique_ptr<detail::Backend> Connection_;
    QString LastSQL_;
    TDBType DBType_;
    std::unique_ptr<TRankIndex> rankIndexes_[2];
};

} // namespace tarvesk
