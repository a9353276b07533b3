/*
 * Runs the query behaviour shared by all back ends, once for each BackendCase given to
 * DictionaryQueries. SetUp opens a fresh TSQLAbfrage through the case's open function, and each
 * TEST_P checks completions, exact lookups, wildcards, ranks, limits and irregular verbs against
 * the fixture rows. Some back ends return rows by key instead of in stored order, so the InOrder
 * comparisons sort both sides when storedOrder is false and then compare contents only. The two
 * free functions at the end are called by other tests: one runs raw LIKE statements through a
 * Backend, the other runs the queries on a fixture whose empty headword was made NULL.
 */
#include "QueryCases.h"

#include "FixtureRows.h"
#include "dictionary/RankIndex.h"

#include <QStringList>
#include <algorithm>
#include <functional>

namespace tarvesk::testing {

void DictionaryQueries::SetUp() {
    // Each test gets its own dictionary. GoogleTest skips the test body after a fatal failure in
    // SetUp, so no test dereferences a null abfrage.
    abfrage = GetParam().open();
    ASSERT_TRUE(abfrage);
}

namespace {

// The headword column of each pair, in list order.
QStringList English(const TWordPairList& list) {
    QStringList out;
    for (const auto& pair : list)
        out << pair.English;
    return out;
}

// The translation column of each pair, in list order.
QStringList German(const TWordPairList& list) {
    QStringList out;
    for (const auto& pair : list)
        out << pair.German;
    return out;
}

// Completions come in the back end's order; what they hold is the same everywhere.
QStringList InOrder(QStringList words, bool storedOrder) {
    // QStringList::sort is case-sensitive by default, so {"hour", "Hour"} becomes {"Hour", "hour"}
    // on both sides and the sides still compare equal.
    if (!storedOrder)
        words.sort();
    return words;
}

} // namespace

namespace {

// The ranked words without their scores.
QStringList Words(const TRankedWordList& list) {
    QStringList out;
    for (const auto& word : list)
        out << word.Word;
    return out;
}

} // namespace

TEST_P(DictionaryQueries, TellsTheFormatItsImportStamped) {
    // For Access files the expected stamp is an empty optional.
    EXPECT_EQ(abfrage->FormatVersion(), GetParam().format);
}

TEST_P(DictionaryQueries, RankedHeadwordsTheWordItselfFirstThenTheMostCommon) {
    // The list starts with a stale entry, so each check also shows that GetRanked replaces the
    // list's contents instead of appending to them.
    TRankedWordList list{{"stale", 1}};
    EXPECT_EQ(abfrage->HasWordRank(), GetParam().ranked);
    if (!GetParam().ranked) {
        // Access files and older imports: nothing ranked, and no error.
        abfrage->GetRanked(TLanguage::English, "hou", list, 5);
        EXPECT_TRUE(list.empty());
        // Without ranks, the rank index is empty as well.
        EXPECT_TRUE(abfrage->RankIndex(TLanguage::English).Empty());
        return;
    }
    // No headword equals "hou", so the test expects the words by score with house first at 900;
    // the limit of 10 is more than the five words there are.
    abfrage->GetRanked(TLanguage::English, "HOU", list, 10);
    EXPECT_EQ(Words(list), (QStringList{"house", "hour", "household", "housing", "houseboat"}));
    EXPECT_EQ(list.front().Score, 900);
    // The exact word leads even when no longer word follows it.
    abfrage->GetRanked(TLanguage::English, "HOUR", list, 10);
    EXPECT_EQ(Words(list), QStringList{"hour"});
    // With a limit of 2, the exact "house" comes first, then household; houseboat is cut off.
    abfrage->GetRanked(TLanguage::English, "house", list, 2);
    EXPECT_EQ(Words(list), (QStringList{"house", "household"}));
    // "%" and "_" are letters here.
    abfrage->GetRanked(TLanguage::English, "snake_", list, 10);
    EXPECT_EQ(Words(list), QStringList{"snake_case"});
    abfrage->GetRanked(TLanguage::English, "10%", list, 10);
    EXPECT_TRUE(list.empty());
    // Letter case is ignored, accents are not: ss is no ß, a no ä.
    abfrage->GetRanked(TLanguage::German, "MASS", list, 10);
    EXPECT_EQ(Words(list), QStringList{"Masse"});
    abfrage->GetRanked(TLanguage::German, QStringLiteral("maß"), list, 10);
    EXPECT_EQ(Words(list), QStringList{QStringLiteral("Maße")});
    abfrage->GetRanked(TLanguage::German, QStringLiteral("är"), list, 10);
    EXPECT_EQ(Words(list), (QStringList{QStringLiteral("ärgern"), QStringLiteral("Ärger")}));
    // "ar" finds neither ärgern nor Ärger.
    abfrage->GetRanked(TLanguage::German, "ar", list, 10);
    EXPECT_TRUE(list.empty());

    // Find takes a whole word and ignores letter case: "haus" finds the German "Haus" but nothing
    // in the English index.
    const TRankIndex& english = abfrage->RankIndex(TLanguage::English);
    ASSERT_EQ(english.Find("household").size(), 1u);
    EXPECT_EQ(english.Find("household").front().Score, 300);
    EXPECT_TRUE(english.Find("haus").empty());
    EXPECT_EQ(abfrage->RankIndex(TLanguage::German).Find("haus").front().Word, "Haus");
}

TEST_P(DictionaryQueries, CompletionListsEveryMatchingRowIgnoringLetterCase) {
    const bool stored = GetParam().storedOrder;
    TWordPairList list;
    // The table holds three rows headed "house", and both "Hour" and "hour"; a completion returns
    // every one of them.
    abfrage->GetEnglish("HOU", list, true);
    EXPECT_EQ(InOrder(English(list), stored), InOrder({"house", "house", "house", "household",
                                                       "housing", "Hour", "hour", "houseboat"},
                                                      stored));

    abfrage->GetGerman(QStringLiteral("är"), list, true);
    EXPECT_EQ(InOrder(German(list), stored), InOrder({QStringLiteral("Ärger"), "ärgern"}, stored));

    // Accents count: "a" is no "ä", and "ss" no "ß".
    abfrage->GetGerman("ar", list, true);
    EXPECT_TRUE(list.empty());
    abfrage->GetGerman("Mass", list, true);
    EXPECT_EQ(German(list), QStringList{"Masse"});
    // The capital ẞ finds Maß, so case folding covers it, while "Mass" above did not.
    abfrage->GetGerman(QStringLiteral("MAẞ"), list, true);
    EXPECT_EQ(German(list), QStringList{QStringLiteral("Maß")});
}

TEST_P(DictionaryQueries, ExactLookupReturnsEveryRowOfTheWordInStoredOrder) {
    TWordPairList list;
    // No InOrder here: the test expects stored order from every back end. The three translations
    // come from three rows that share the headword.
    abfrage->GetGerman("House", list, false);
    EXPECT_EQ(German(list), (QStringList{"Haus", QStringLiteral("Gebäude;Bau;"), "Hausen"}));
    // Each row with its headword as stored, whatever the letter case asked for.
    EXPECT_EQ(English(list), (QStringList{"house", "house", "house"}));

    // Upper-case ÜBUNG matches the German headword and returns its English translation.
    abfrage->GetEnglish(QStringLiteral("ÜBUNG"), list, false);
    EXPECT_EQ(English(list), QStringList{"exercise; practice;"});

    abfrage->GetEnglish("strasse", list, false);
    EXPECT_TRUE(list.empty());

    abfrage->GetGerman("long", list, false);
    // The long translation must come back whole, compared with the fixture's own text.
    EXPECT_EQ(German(list), QStringList{LongMemo()});

    // Words are used unchanged: no trimming, quotes are plain characters.
    abfrage->GetGerman("house ", list, false);
    EXPECT_TRUE(list.empty());
    abfrage->GetGerman("O'Brien's", list, false);
    EXPECT_EQ(German(list), QStringList{"O'Briens"});
    // If the quotes ended the string, the OR clause would match every row; the test expects no
    // rows at all.
    abfrage->GetGerman("x' OR '1'='1", list, false);
    EXPECT_TRUE(list.empty());
}

TEST_P(DictionaryQueries, WildcardsInTheWordKeepTheirMeaning) {
    const bool stored = GetParam().storedOrder;
    TWordPairList list;
    // "_" stands for one character, also in an exact lookup; the NULL reads as empty text.
    abfrage->GetGerman("snake_case", list, false);
    EXPECT_EQ(German(list), (QStringList{"Schlangenschreibweise", ""}));

    // "h%d" matches only household, whose translation is Haushalt.
    abfrage->GetGerman("h%d", list, false);
    EXPECT_EQ(German(list), QStringList{"Haushalt"});

    // "%OUS%" matches any headword containing "ous" in any case: three house rows, household,
    // housing and houseboat, but not hour.
    abfrage->GetGerman("%OUS%", list, false);
    EXPECT_EQ(InOrder(German(list), stored),
              InOrder({"Haus", QStringLiteral("Gebäude;Bau;"), "Hausen", "Haushalt",
                       QStringLiteral("Wohnung; Gehäuse"), "Hausboot"},
                      stored));

    abfrage->GetEnglish("100%", list, true);
    // The limit test's case names show a completion as the word followed by "%". Here "100%%"
    // returns only the headword "100%".
    EXPECT_EQ(English(list), QStringList{"100%"});

    abfrage->GetEnglish("_o", list, true);
    // Any headword whose second letter is "o" (e.g. go, to, don't, long), in either letter case.
    EXPECT_EQ(InOrder(English(list), stored),
              InOrder({"house", "house", "house", "household", "housing", "Hour", "hour",
                       "houseboat", "go", "to", "don't", "long"},
                      stored));

    // Without "%" only words of the pattern's length match, also when it begins with "_".
    abfrage->GetGerman("_o", list, false);
    // "_o" without a trailing "%" matches only two-letter words: go and to.
    EXPECT_EQ(InOrder(German(list), stored), InOrder({"gehen", "zu"}, stored));
    // Five letters with "ou" second and third: the three "house" rows, but not the four-letter
    // "Hour".
    abfrage->GetGerman("_ou__", list, false);
    EXPECT_EQ(InOrder(German(list), stored),
              InOrder({"Haus", QStringLiteral("Gebäude;Bau;"), "Hausen"}, stored));

    abfrage->GetGerman(QStringLiteral("_rger"), list, false);
    EXPECT_TRUE(list.empty()); // the table en-de has no such word
    // In de-en, "_" matches the single character Ä of Ärger, so a non-ASCII letter counts as one
    // character.
    abfrage->GetEnglish(QStringLiteral("_rger"), list, false);
    EXPECT_EQ(English(list), QStringList{"trouble; anger"});
}

TEST_P(DictionaryQueries, EmptyWordCompletesToEveryHeadwordAndLooksUpOnlyEmptyOnes) {
    TWordPairList list;
    // An empty completion matches every headword.
    abfrage->GetEnglish("", list, true);
    QStringList all;
    for (const auto& row : FixtureEnDe())
        all << row.lookup;
    all.sort();
    QStringList got = English(list);
    got.sort();
    EXPECT_EQ(got, all);

    abfrage->GetGerman("", list, false);
    // The exact lookup of "" finds only the row whose headword is empty.
    EXPECT_EQ(German(list), QStringList{"leer"});
}

TEST_P(DictionaryQueries, IrregularVerbsFillOnlyTheirFields) {
    const bool stored = GetParam().storedOrder;
    TIrrVerbList list;
    // A completion fills only Infinitive; the other three fields must stay empty, checked by
    // comparing the whole record.
    abfrage->GetIrrVerbs("B", list, true);
    QStringList infinitives;
    for (const auto& verb : list) {
        EXPECT_EQ(verb, (TIrrVerb{verb.Infinitive, "", "", ""}));
        infinitives << verb.Infinitive;
    }
    EXPECT_EQ(InOrder(infinitives, stored), InOrder({"be", "begin", "bet"}, stored));

    // An exact lookup leaves Infinitive empty and fills the other three fields. Both rows for
    // "lie" come back in stored order.
    abfrage->GetIrrVerbs("lie", list, false);
    EXPECT_EQ(list, (TIrrVerbList{{"", "lay", "lain", "liegen"},
                                  {"", "lied", "lied", QStringLiteral("lügen")}}));

    abfrage->GetIrrVerbs("nulverb", list, false);
    EXPECT_EQ(list, (TIrrVerbList{{"", "x", "", ""}}));

    TWordPairList pairs;
    // The de-en row for "Nullwort" comes back with empty English text.
    abfrage->GetEnglish("Nullwort", pairs, false);
    EXPECT_EQ(pairs, (TWordPairList{{"", "Nullwort"}}));
}

// A limit keeps the first rows of the full result in its order, so that a completion picks the
// same word; "HOU" and "_o" differ between stored and key order from the fourth row on.
TEST_P(DictionaryQueries, LimitKeepsTheFirstRowsOfTheFullResult) {
    // A label for SCOPED_TRACE and a query that takes the list and a row limit.
    struct Case {
        const char* what;
        std::function<void(TWordPairList&, std::size_t)> query;
    };
    // The cases cover prefix completion, a completion starting with a wildcard, the empty
    // completion, an exact word, a contains pattern and a pattern with no match, where full stays
    // empty.
    const Case cases[] = {
        {"English HOU%", [&](auto& l, std::size_t n) { abfrage->GetEnglish("HOU", l, true, n); }},
        {"English _o%", [&](auto& l, std::size_t n) { abfrage->GetEnglish("_o", l, true, n); }},
        {"English %", [&](auto& l, std::size_t n) { abfrage->GetEnglish("", l, true, n); }},
        {"German house", [&](auto& l, std::size_t n) { abfrage->GetGerman("house", l, false, n); }},
        {"German %OUS%", [&](auto& l, std::size_t n) { abfrage->GetGerman("%OUS%", l, false, n); }},
        {"German zzz%", [&](auto& l, std::size_t n) { abfrage->GetGerman("zzz", l, true, n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWordPairList full;
        // kAllRows fetches the whole result, the reference for every limit.
        c.query(full, kAllRows);
        // Limits of zero, small, exact and one past the end: with the eight "HOU" rows, 9 must
        // return all eight and 0 none.
        for (std::size_t limit : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(4),
                                  full.size(), full.size() + 1}) {
            // The list starts filled, so even a limit of 0 must clear it.
            TWordPairList limited{{"old", "alt"}};
            c.query(limited, limit);
            // std::min clamps a limit past the end to full.end(): a limit of 9 over 8 rows takes
            // the whole result.
            const auto first = full.begin() + std::ptrdiff_t(std::min(limit, full.size()));
            EXPECT_EQ(limited, TWordPairList(full.begin(), first)) << "limit " << limit;
        }
    }

    TIrrVerbList verbs, firstVerb;
    abfrage->GetIrrVerbs("B", verbs, true);
    ASSERT_EQ(verbs.size(), 3u);
    // A limit of 1 over the three "B" verbs keeps the first one; a limit of 5 over the two "lie"
    // rows keeps both.
    abfrage->GetIrrVerbs("B", firstVerb, true, 1);
    EXPECT_EQ(firstVerb, TIrrVerbList{verbs.front()});
    abfrage->GetIrrVerbs("lie", verbs, false);
    abfrage->GetIrrVerbs("lie", firstVerb, false, 5);
    EXPECT_EQ(firstVerb, verbs);
}

TEST_P(DictionaryQueries, ListHandedInComesBackWithOnlyTheNewRows) {
    TWordPairList list{{"old", "alt"}, {"older", "älter"}};
    // The two old rows are dropped, and the completion returns only the headword, so German is
    // empty.
    abfrage->GetEnglish("Zeb", list, true);
    EXPECT_EQ(list, (TWordPairList{{"Zebra", ""}}));
    abfrage->GetEnglish("nothing like this", list, true);
    EXPECT_TRUE(list.empty());

    TIrrVerbList verbs{{"a", "b", "c", "d"}};
    // No match clears a verb list too.
    abfrage->GetIrrVerbs("zzz", verbs, false);
    EXPECT_TRUE(verbs.empty());
}

} // namespace tarvesk::testing

namespace tarvesk::testing {

void ExpectNullsNeverMatch(detail::Backend& backend) {
    // The expected rows for "%" are the headwords whose checked column is not NULL. A NULL column
    // matches no pattern, and an empty pattern matches only empty text.
    QStringList enDe, deEn, verbs;
    for (const auto& row : FixtureEnDe())
        if (!row.translation.isNull())
            enDe << row.lookup;
    for (const auto& row : FixtureDeEn())
        if (!row.translation.isNull())
            deEn << row.lookup;
    // For irregular verbs, the third fixture column is the one tested against the pattern, and the
    // first column names the row.
    for (const auto& row : FixtureIrrVerbs())
        if (!row[2].isNull())
            verbs << row[0];
    struct Case {
        const char* sql;
        QString value;
        QStringList rows;
    };
    const Case cases[] = {
        {"SELECT EN_LOOKUP FROM [en-de] WHERE DE_TRANS LIKE :P", "%", enDe},
        {"SELECT EN_LOOKUP FROM [en-de] WHERE DE_TRANS LIKE :P", "%%", enDe},
        {"SELECT EN_LOOKUP FROM [en-de] WHERE DE_TRANS LIKE :P", "", {}},
        {"SELECT DE_LOOKUP FROM [de-en] WHERE EN_TRANS LIKE :P", "%", deEn},
        {"SELECT DE_LOOKUP FROM [de-en] WHERE EN_TRANS LIKE :P", "", {}},
        {"SELECT INF FROM [irr_verbs] WHERE PART LIKE :P", "%", verbs},
        {"SELECT INF FROM [irr_verbs] WHERE PART LIKE :P", "", {}},
    };
    for (const Case& c : cases) {
        QStringList rows;
        // Each case replaces the statement, then runs it with the pattern as parameter P; the
        // callback collects the first column of each row.
        backend.SetStatement(c.sql);
        backend.Open({"P", 128, c.value}, [&](std::span<QString> columns) { rows << columns[0]; });
        // Both sides are sorted, because row order depends on the back end.
        rows.sort();
        QStringList expected = c.rows;
        expected.sort();
        EXPECT_EQ(rows, expected) << c.sql << " with '" << c.value.toStdString() << "'";
    }
}

void ExpectNullHeadwordNeverMatches(TSQLAbfrage& abfrage) {
    QStringList headwords, translations;
    for (const auto& row : FixtureEnDe()) {
        // The empty headword is the row made NULL in the copy, so it is left out of every
        // expectation.
        if (row.lookup.isEmpty())
            continue; // the headword made NULL
        headwords << row.lookup;
        // A NULL translation reads as empty text in the results, so it is expected as "".
        translations << (row.translation.isNull() ? QString("") : row.translation);
    }
    headwords.sort();
    translations.sort();
    struct Case {
        QString word;
        bool complete; // English completion, or German translations of the English word
        QStringList rows;
    };
    // "" and "%" both complete to every non-NULL headword. An exact "" now finds nothing, and an
    // exact "%" lists the translations of every remaining row.
    const Case cases[] = {
        {"", true, headwords},
        {"%", true, headwords},
        {"", false, {}},
        {"%", false, translations},
    };
    for (const Case& c : cases) {
        TWordPairList list;
        if (c.complete)
            abfrage.GetEnglish(c.word, list, true);
        else
            abfrage.GetGerman(c.word, list, false);
        QStringList got;
        for (const auto& pair : list) {
            // The completion reads the headword alone; the exact lookup the headword as well.
            EXPECT_EQ((c.complete ? pair.German : pair.English).isEmpty(), c.complete);
            got << (c.complete ? pair.English : pair.German);
        }
        got.sort();
        EXPECT_EQ(got, c.rows) << "'" << c.word.toStdString() << "'"
                               << (c.complete ? " completed" : " exact");
    }
}

} // namespace tarvesk::testing
