// The shared LIKE, the statement reader and the connection string.
#include "dictionary/Like.h"
#include "Printers.h"
#include "dictionary/Backend.h"
#include "dictionary/FoldedIndex.h"
#include "dictionary/OleDb.h"

#include <gtest/gtest.h>
#include <random>

namespace tarvesk::detail {
namespace {

// The text is folded before matching, so letter case never matters ("house" matches "HOUSE") but
// accents do ("ar%" fails on "Ärger"). "_" stands for one character, not one byte: "ä" takes two
// UTF-8 bytes yet matches "_" and not "__". Folding keeps ß as it is instead of expanding it to
// "ss", so "maß" fails on "MASS", while capital ẞ folds to ß and matches. The whole text must be
// covered: "%a_c" fails on "abcab" because nothing fits after the last "a".
TEST(Like, MatchesAsTheStatementsMeanIt) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"hou%", "house", true},
        {"hou%", "Hour", true},
        {"hou%", "ho", false},
        {"house", "HOUSE", true},
        {"house", "houses", false},
        {"h%d", "household", true},
        {"h%d", "house", false},
        {"%ous%", "house", true},
        {"%%", "", true},
        {"", "", true},
        {"", "a", false},
        {"_", "", false},
        {"_", "ä", true},   // one character, two bytes
        {"__", "ä", false}, // not one per byte
        {"_rger", "Ärger", true},
        {"är%", "ÄRGERN", true},
        {"ar%", "Ärger", false}, // accents count
        {"maß", "MASS", false},
        {"maß", "MAẞ", true},
        {"%e%e%e", "eeee", true},
        {"%a_c", "abcab", false},
        {"%a_c", "abcabc x", false},
        {"%a_c%", "xxabc", true},
        {"a%b%c", "aXXbYYc", true},
        {"a%b%c", "aXXcYYb", false},
        {"Σ%", "σοφία", true},
        {"%ß", "Straße", false},
        {"%ße", "STRAßE", true},
    };
    for (const Case& c : cases) {
        const LikePattern pattern(QString::fromUtf8(c.pattern));
        // The pattern and text are streamed after the check so that a failure names the case that
        // failed.
        EXPECT_EQ(pattern.Matches(Folded(c.text)), c.matches) << c.pattern << " / " << c.text;
    }
}

// In these cases, Prefix is the folded literal text in front of the first % or _. Only the
// prefix-then-% form "ÄRG%" accepts every text that starts with its prefix. "a_c%" does not,
// because of the _ and the literal that follows it.
TEST(Like, PrefixIsTheFoldedTextBeforeTheFirstWildcard) {
    const LikePattern completion(QStringLiteral("ÄRG%"));
    EXPECT_EQ(completion.Prefix(), "ärg");
    EXPECT_TRUE(completion.HasWildcards());
    EXPECT_TRUE(completion.MatchesEveryExtension());

    const LikePattern middle(QStringLiteral("a_c%"));
    EXPECT_EQ(middle.Prefix(), "a");
    EXPECT_FALSE(middle.MatchesEveryExtension());

    const LikePattern exact(QStringLiteral("Haus"));
    EXPECT_EQ(exact.Prefix(), "haus");
    EXPECT_FALSE(exact.HasWildcards());

    // The last byte is raised by one, so "abc" gives "abd". A trailing 0xFF byte cannot be raised,
    // so it is dropped and the byte before it is raised instead: "a\xFF" gives "b". When no byte
    // is left, the result is empty.
    EXPECT_EQ(PrefixUpperBound("abc"), "abd");
    EXPECT_EQ(PrefixUpperBound("a\xFF"), "b");
    EXPECT_EQ(PrefixUpperBound("\xFF"), "");
}

// Capital ẞ lowers to ß rather than to "ss", and accents survive. This matches the per-character
// matching cases above.
TEST(Like, FoldingOfNonAsciiTextAgreesWithTheSchemaKey) {
    EXPECT_EQ(Folded("Äpfel ÖL Übung"), "äpfel öl übung");
    EXPECT_EQ(Folded("STRAẞE"), "straße");
    EXPECT_EQ(Folded("ΣΟΦΊΑ"), "σοφία");
}

TEST(FoldedIndex, FindsWhatAScanFindsInStoredOrder) {
    // Many short words over few letters: long runs of equal keys, shared prefixes, case pairs.
    const QStringList letters{
        "a", "A", "b", "B", QStringLiteral("ä"), QStringLiteral("Ä"), QStringLiteral("ß"), "x"};
    // The fixed seed makes the words and the random patterns the same on every run, so a failure
    // can be reproduced.
    std::mt19937 random(7);
    Column column;
    for (int row = 0; row < 6000; ++row) {
        QString word;
        // Lengths run from 0 to 5, so empty words are included. With only eight letters, many
        // words repeat or share prefixes.
        const int length = int(random() % 6);
        for (int i = 0; i < length; ++i)
            word += letters[qsizetype(random() % letters.size())];
        // Each word is appended to one shared text buffer, and its end offset is pushed to starts.
        column.text += word.toStdString();
        column.starts.push_back(std::uint32_t(column.text.size()));
    }
    const FoldedIndex index(column);

    QStringList patterns{"",   "%", "a%",  "A%",  QStringLiteral("Ä%"),  "ab",    "a_b%",
                         "%b", "_", "__%", "x%x", QStringLiteral("ßa%"), "%a%b%", "bbbbbb"};
    const QStringList wild{"%", "_"};
    // Each random pattern has 1 to 5 pieces. Each piece is a letter two times in three (random() %
    // 3 is nonzero) and otherwise % or _.
    for (int i = 0; i < 40; ++i) {
        QString pattern;
        for (int n = int(random() % 5); n >= 0; --n)
            pattern += random() % 3 ? letters[qsizetype(random() % letters.size())]
                                    : wild[qsizetype(random() % 2)];
        patterns << pattern;
    }
    for (const QString& text : patterns) {
        const LikePattern pattern(text);
        std::vector<std::uint32_t> expected;
        for (std::uint32_t row = 0; row + 1 < column.starts.size(); ++row)
            if (pattern.Matches(Folded(column.Value(row))))
                expected.push_back(row);
        std::vector<std::uint32_t> found;
        for (const Hit& hit : index.Find(pattern)) {
            found.push_back(hit.row);
            // Each hit also carries a position into index.values, which must hold the same stored
            // text as its row.
            EXPECT_EQ(index.values[hit.position].toStdString(), column.Value(hit.row));
        }
        // Comparing whole vectors checks both the set of rows and their ascending stored order
        // against the scan.
        EXPECT_EQ(found, expected) << text.toStdString();
    }
}

// The table name loses its brackets, keyword case does not matter, and a trailing " ;" is
// accepted.
TEST(SelectLike, ReadsTheStatementsTableColumnsAndCondition) {
    const auto s =
        ParseSelectLike(QStringLiteral("SELECT SP,PART,DE_TRANS FROM [irr_verbs] WHERE INF like "
                                       ":EN_LOOKUP ;"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->columns, (QStringList{"SP", "PART", "DE_TRANS"}));
    EXPECT_EQ(s->table, "irr_verbs");
    EXPECT_EQ(s->condition, "INF");
    EXPECT_EQ(s->parameter, "EN_LOOKUP");

    const auto bare = ParseSelectLike(QStringLiteral("select [EN_LOOKUP] from x where y LIKE :p"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->columns, QStringList{"EN_LOOKUP"});

    // Rejected statements: a * column list, a comparison other than LIKE, a statement that is not
    // a SELECT, a literal in place of a :parameter, and an empty string.
    for (const char* bad :
         {"SELECT * FROM [en-de] WHERE EN_LOOKUP LIKE :p", "SELECT a FROM t WHERE b = :p",
          "DELETE FROM t", "SELECT a FROM t WHERE b LIKE 'x'", ""})
        EXPECT_FALSE(ParseSelectLike(QString::fromUtf8(bad))) << bad;
}

TEST(ConnectionString, HasBothFormsAndReadsBack) {
    const auto jet = ProviderForExtension("mdb");
    ASSERT_TRUE(jet);
    // Without a password the string ends with the security setting; the case below adds a password
    // key after it.
    EXPECT_EQ(ConnectionString(*jet, "dict.mdb"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=dict.mdb;Persist Security Info=False");
    EXPECT_EQ(ConnectionString(*jet, "dict.mdb", "geheim"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=dict.mdb;Persist Security "
              "Info=false;Jet OLEDB:Database Password=geheim");
    const auto ace = ProviderForExtension("accdb");
    ASSERT_TRUE(ace);
    EXPECT_EQ(ace->provider, "Microsoft.ACE.OLEDB.12.0");
    EXPECT_EQ(ProviderForExtension("sqlite")->connectionStart, "Provider=SQLite");
    // Only exact lower-case extensions are recognised, with no dot, path or variant spelling.
    for (const char* other : {"MDB", "mdb.bak", "alt\\dict.mdb", "", "sqlite3"})
        EXPECT_FALSE(ProviderForExtension(other)) << other;

    // Values that would break the string are quoted and read back whole.
    for (const QString& password : {QStringLiteral("Kennwört"), QStringLiteral("a;b"),
                                    QStringLiteral("\"quoted\" "), QString()}) {
        // A data source containing ';' and passwords containing ';', quotes, a trailing space or
        // non-ASCII letters must come back unchanged after parsing.
        const auto parsed = ParseConnectionString(ConnectionString(*jet, "/x;y/d.mdb", password));
        EXPECT_EQ(parsed.provider, "Microsoft.Jet.OLEDB.4.0");
        EXPECT_EQ(parsed.dataSource, "/x;y/d.mdb");
        ASSERT_TRUE(parsed.password);
        // Even a null QString password gives an engaged optional. Leaving the password argument
        // out entirely, as on the next line, gives none.
        EXPECT_EQ(*parsed.password, password);
    }
    EXPECT_FALSE(ParseConnectionString(ConnectionString(*jet, "d.mdb")).password);
}

} // namespace
} // namespace tarvesk::detail
