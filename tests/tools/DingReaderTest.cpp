/*
 * Tests the Ding importer. ParseDing turns Ding lines into German-to-English and English-to-German
 * row lists, a commonness ranking for each side, duplicate counts and a list of skipped lines; the
 * tests pin how sub-entries pair up, how headwords are cut from their notes, how rows are ordered
 * so that the basic sense comes first, and which input is skipped or stops the parse. ReadDing's
 * rows are then written to SQLite and looked up through TSQLAbfrage as the program's fields look
 * up a word.
 */
#include "tools/DingReader.h"

#include "dictionary/Schema.h"
#include "dictionary/TSQLAbfragen.h"
#include "tools/DictionaryWriter.h"
#include "tools/DingCounts.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace tarvesk;
using namespace tarvesk::import;

namespace {

using Rows = std::vector<std::pair<QString, QString>>;

// Every parse here names its source "de-en", so skip reports and errors begin with "de-en:" and
// the line number.
DingRows Parse(const QByteArray& text) {
    return ParseDing(text, QStringLiteral("de-en"));
}

TEST(ParseDing, PairsSubEntriesAndMakesARowPerSynonym) {
    // The comment line is ignored even though it holds " :: ".
    const DingRows rows =
        Parse("# comment :: line\n"
              "Abholung {f}; Abholen {n} (von jdm./etw.) | Abholungen {pl} :: collection; "
              "pick-up (of sb./sth.) | collections\n");
    // Sub-entries pair by position across the "|"; each synonym of a sub-entry becomes its own
    // headword with the other side's synonyms joined by "; " as its translation, and notes in
    // braces and parentheses are cut from both sides.
    EXPECT_EQ(rows.deEn, (Rows{{"Abholung", "collection; pick-up"},
                               {"Abholen", "collection; pick-up"},
                               {"Abholungen", "collections"}}));
    // The reverse table holds each English synonym with the German synonyms of the same sub-entry,
    // in line order.
    EXPECT_EQ(rows.enDe, (Rows{{"collection", "Abholung; Abholen"},
                               {"pick-up", "Abholung; Abholen"},
                               {"collections", "Abholungen"}}));
    // The comment line is not reported as skipped.
    EXPECT_TRUE(rows.skipped.empty());
}

TEST(ParseDing, EnglishVerbsLoseTheirToButPhrasesUnderAdverbsKeepIt) {
    // An English side loses its leading "to" when the German side is a verb, tagged or not as with
    // "Abendbrot essen", and keeps it under {adv} or when "to" is all there is; a verb with object
    // words also gets its bare form as a second headword, and a slash splits it into one verb per
    // alternative.
    const DingRows rows = Parse("gehen {vi} | ging :: to go {went; gone} | went\n"
                                "Abendbrot essen :: to have supper\n"
                                "bisher {adv} :: to date; so far\n"
                                "etw. datieren {vt} :: to date sth.\n"
                                "nach {prp}; zu :: to\n"
                                "sich auf etw. freuen {vr} :: to look forward / to look "
                                "forwards [Br.] / to be looking forward to sth.\n");
    // The verb's bare form follows its phrase.
    EXPECT_EQ(rows.enDe, (Rows{{"go", "gehen"},
                               {"went", "ging"},
                               {"have supper", "Abendbrot essen"},
                               {"to date", "bisher"},
                               {"so far", "bisher"},
                               {"date sth.", "etw. datieren"},
                               {"date", "etw. datieren"},
                               {"to", "nach; zu"},
                               // Each way to say it after a slash is a verb of its own.
                               {"look forward / to look forwards / to be looking forward to sth.",
                                "sich auf etw. freuen"},
                               {"look forward", "sich auf etw. freuen"},
                               {"look forwards", "sich auf etw. freuen"},
                               {"be looking forward to", "sich auf etw. freuen"}}));
    // The translations keep the "to" that marks a verb.
    EXPECT_EQ(rows.deEn[0], (std::pair<QString, QString>{"gehen", "to go"}));
}

// The commonness behind the completion: a word met in many entries, phrases and examples before
// one met once, each letter case on its own.
TEST(ParseDing, RanksTheHeadwordsByHowOftenTheirSideUsesThem) {
    // Haus occurs in entries, phrases and example sentences while Hausboot and the bird names
    // occur once, so the first of each pair must outrank the second; Leben and leben are scored
    // apart by their letter case.
    const DingRows rows =
        Parse("Haus {n} | Häuser {pl} :: house | houses\n"
              "Kragentrappe {f} [ornith.] :: houbara bustard\n"
              "im Haus; zu Hause :: in the house; at home\n"
              "Das Haus ist alt. | Ist das Haus alt? :: The house is old. | Is the house old?\n"
              "Hausboot {n} :: houseboat\n"
              "schon {adv} :: already\n"
              "Ich bin schon da. | Ist es schon spät? :: I am already here. | Is it late already?\n"
              "Schoapapagei {m} [ornith.] :: kea\n"
              "leben {vi} | lebend :: to live | living\n"
              "Leben {n} | Das Leben ist kurz. | Mein Leben :: life | Life is short. | my life\n");
    // A word absent from the ranking scores -1, below every real score, so the later check that
    // the rare word scores above 0 also proves it is ranked.
    const auto score = [](const std::vector<WordScore>& ranks, const char* word) -> qint64 {
        const auto found = std::find_if(ranks.begin(), ranks.end(), [&](const WordScore& rank) {
            return rank.word == QString::fromUtf8(word);
        });
        return found == ranks.end() ? -1 : found->score;
    };
    const struct {
        bool english;
        const char* common;
        const char* rare;
    } cases[] = {
        {true, "house", "houbara bustard"}, {true, "house", "houses"}, {true, "house", "houseboat"},
        {true, "already", "at home"},       {true, "life", "live"},    {false, "Haus", "Hausboot"},
        {false, "schon", "Schoapapagei"},   {false, "Leben", "leben"},
    };
    for (const auto& c : cases) {
        const std::vector<WordScore>& ranks = c.english ? rows.enRank : rows.deRank;
        // Each case compares a common word with a rarer one on the same side, and its two words
        // are streamed so a failure names them.
        EXPECT_GT(score(ranks, c.common), score(ranks, c.rare)) << c.common << " / " << c.rare;
        EXPECT_GT(score(ranks, c.rare), 0) << c.rare;
    }
    // Every headword is there once, the most common first.
    for (const auto& [ranks, table] :
         {std::pair{&rows.enRank, &rows.enDe}, {&rows.deRank, &rows.deEn}}) {
        // Headwords are gathered as a set because one headword can head several rows, while the
        // ranking must hold each exactly once.
        QSet<QString> headwords;
        for (const auto& row : *table)
            headwords.insert(row.first);
        EXPECT_EQ(ranks->size(), static_cast<std::size_t>(headwords.size()));
        // Sorted by falling score only, so equal scores may sit side by side; the next check shows
        // three words of equal score 2 listed as a, b, c whatever their order in the input.
        EXPECT_TRUE(std::is_sorted(
            ranks->begin(), ranks->end(),
            [](const WordScore& a, const WordScore& b) { return a.score > b.score; }));
    }
    // The same input gives the same list.
    EXPECT_EQ(Parse("b :: b\na :: a\nc :: c\n").enRank,
              (std::vector<WordScore>{{"a", 2}, {"b", 2}, {"c", 2}}));
}

TEST(ParseDing, RanksTheMostCommonHeadwordsThenEveryOtherWord) {
    QByteArray text;
    // kWordRankLimit + 10 one-word entries, so that the single words alone pass the limit.
    for (int i = 0; i < schema::kWordRankLimit + 10; ++i)
        text += "w" + QByteArray::number(i) + " :: w" + QByteArray::number(i) + "\n";
    // Used in an example, so more common than the rest.
    text += "w7 w7 :: w7 w7\n";
    // Phrases as rare as the words, but after them.
    text += "x1 y :: x1 y\nx2 y :: x2 y\n";
    const DingRows rows = Parse(text);
    for (const auto* ranks : {&rows.enRank, &rows.deRank}) {
        // The list is longer than kWordRankLimit, so the limit does not cut the single words: all
        // of them stay while neither x phrase appears, and w7, used again in the "w7 w7" entry,
        // leads.
        ASSERT_EQ(ranks->size(), static_cast<std::size_t>(schema::kWordRankLimit + 11));
        EXPECT_EQ(ranks->front().word, "w7");
        EXPECT_TRUE(std::none_of(ranks->begin(), ranks->end(),
                                 [](const WordScore& rank) { return rank.word.startsWith(u'x'); }));
    }
}

TEST(ParseDing, TheSingularAndPluralOfANounCountTogether) {
    const DingRows rows = Parse("Lampe {f} | Lampen {pl} :: lamp | lamps\n"
                                "Lampen {pl} :: lamps\n"
                                "Lampenschirm {m} | Lampenschirme {pl} :: lampshade | lampshades\n"
                                "Lampe; Lampen :: Lampe\n");
    const auto score = [](const std::vector<WordScore>& ranks, const char* word) {
        const auto found = std::find_if(ranks.begin(), ranks.end(), [&](const WordScore& rank) {
            return rank.word == QString::fromUtf8(word);
        });
        return found == ranks.end() ? -1 : found->score;
    };
    // Lampe: two uses and two rows; Lampen: three uses and two rows, one given twice.
    EXPECT_EQ(score(rows.deRank, "Lampe"), 4 + 5);
    // Each form's own count is its rows plus its uses, and a noun's two forms share their sum:
    // Lampe's 2 + 2 plus Lampen's 2 + 3 gives 9, and Lampen's total is one less, 8.
    EXPECT_EQ(score(rows.deRank, "Lampen"), 4 + 5 - 1);
    EXPECT_EQ(score(rows.enRank, "lamp"), 2 + 3);
    EXPECT_EQ(score(rows.enRank, "lamps"), 2 + 3 - 1);
    // A plural that Ding gives on a line of its own still counts with its singular in English.
    const DingRows apart = Parse("Schüler {m} :: student\nSchüler {pl} :: students\n");
    // The plural on its own line still ties students to student: each has one row and one use, so
    // student gets 2 + 2 and students one less.
    EXPECT_EQ(score(apart.enRank, "student"), 2 + 2);
    EXPECT_EQ(score(apart.enRank, "students"), 2 + 2 - 1);
}

TEST(ParseDing, AVerbCountsWithItsFormsAndItsUseInExamplesMost) {
    const auto score = [](const std::vector<WordScore>& ranks, const char* word) {
        const auto found = std::find_if(ranks.begin(), ranks.end(), [&](const WordScore& rank) {
            return rank.word == QString::fromUtf8(word);
        });
        return found == ranks.end() ? -1 : found->score;
    };
    // The extra weight a use inside an example sentence adds to a word's score.
    constexpr qint64 kWeight = import::detail::Commonness::kSentenceWeight;
    // Its forms up to the first example, each once; the example's words count most.
    const DingRows rows = Parse("gehen {vi} | gehend | ging | ging | Wir gehen nach Hause. :: "
                                "to go | going | went | went | We go home.\n");
    // One row, used twice, once in the example; then its forms, each once: "gehend" with one
    // row and one use, "ging" with one row and two uses.
    EXPECT_EQ(score(rows.deRank, "gehen"), 1 + 2 + kWeight + 2 + 3);
    EXPECT_EQ(score(rows.enRank, "go"), 1 + 2 + kWeight + 2 + 3);
    // A form keeps its own score: "ging" is no plural of "gehen".
    EXPECT_EQ(score(rows.deRank, "ging"), 1 + 2);
    // went, given twice like ging, likewise keeps its own 1 + 2 and is not merged into go.
    EXPECT_EQ(score(rows.enRank, "went"), 1 + 2);
    // A form that is the verb's plural in -s as well counts once: "walk" and "walks" together as
    // a noun's forms, then "walking".
    const DingRows walk = Parse("gehen {vi} | gehend | geht :: to walk | walking | walks\n");
    // walk gets its own 2, the 2 of walks as the other form of the same noun, and the 2 of walking
    // as a form of the verb; walks gets the noun pair's sum less one, 3.
    EXPECT_EQ(score(walk.enRank, "walk"), 2 + 2 + 2);
    EXPECT_EQ(score(walk.enRank, "walks"), 2 + 2 - 1);
}

TEST(ParseDing, AGreetingIsAlsoAHeadwordWithoutItsMarkAndASearchKeyOneOfItsLine) {
    const DingRows rows =
        Parse("Rumpfaufrichten {n} mit der Langhantel im Nacken [sport] :: good morning\n"
              "Guten Morgen! (Begrüßung) :: Good morning!\n"
              "Kulturerdbeere {f} [bot.] <Erdbeere> :: cultivated strawberry\n");
    // Matches case-insensitively so that both "Good morning" and "good morning" rows are gathered,
    // in the order the table stores them.
    const auto rowsOf = [](const Rows& table, const char* headword) {
        Rows found;
        for (const auto& row : table)
            if (row.first.compare(QString::fromUtf8(headword), Qt::CaseInsensitive) == 0)
                found.push_back(row);
        return found;
    };
    // The greeting first: a common word, no label.
    EXPECT_EQ(rowsOf(rows.enDe, "good morning"),
              (Rows{{"Good morning", "Guten Morgen!"},
                    {"good morning", "Rumpfaufrichten mit der Langhantel im Nacken"}}));
    // "Guten Morgen!" becomes the headword "Guten Morgen", without its "!" and its "(Begrüßung)"
    // note, while the translation keeps "Good morning!".
    EXPECT_EQ(rowsOf(rows.deEn, "Guten Morgen"), (Rows{{"Guten Morgen", "Good morning!"}}));
    // The word in angle brackets becomes a headword of its own, translated by the English side of
    // its line.
    EXPECT_EQ(rowsOf(rows.deEn, "Erdbeere"), (Rows{{"Erdbeere", "cultivated strawberry"}}));
}

// The rules that put the basic sense first, each on the lines that show its fault.
TEST(ParseDing, TheBasicSenseComesFirst) {
    // Each case gives a rule, Ding lines on which the rule decides the order, the table to look
    // in, a headword and the translation its first row must show.
    const struct {
        const char* rule;
        QByteArray ding;
        bool english; // the table of the English headwords
        const char* headword;
        const char* first;
    } cases[] = {
        {"a row Ding gives twice ranks by its best line",
         "energielos; schwach {adj} :: weak\n"
         "schwach; dünn {adj} | ein schwaches Argument :: flimsy | a flimsy argument\n"
         "schwach; flau {adj} | schwächer | am schwächsten :: weak | weaker | weakest\n",
         false, "schwach", "weak"},
        {"an untagged \"to …\" beside no German verb is no verb",
         "zum | zum Haus :: to the | to the house\n"
         "der {art} :: the\n",
         true, "the", "der"},
        {"a word on a verb's line that is no infinitive gets no verb's weight",
         "langsam; so langsam etw. tun {v} | Es wird langsam Zeit. :: to begin to do sth. | "
         "It's getting time.\n"
         "langsam {adj} | langsamer :: slow | slower\n",
         false, "langsam", "slow"},
        {"a word the examples use as a verb shows the verb",
         "Schlaf {m} | Schlafe {pl} | guter Schlaf :: sleep | sleeps | good sleep\n"
         "schlafen {vi} | schlafend :: to sleep | sleeping\n"
         "Ich kann nicht schlafen. | Du musst schlafen. :: I can't sleep. | You must sleep.\n",
         true, "sleep", "schlafen"},
        {"a word the examples use as a noun shows the noun",
         "Polizei {f} | die Polizei rufen | Die Polizei kam. :: police | to call the police | "
         "The police came.\n"
         "überwachen {vt} | überwachend | überwacht | überwacht | überwachte :: to police | "
         "policing | policed | polices | policed\n",
         true, "police", "Polizei"},
        {"a note beside an English headword narrows its sense",
         "wiederum {adv} :: now (on top of it)\n"
         "jetzt {adv} :: now\n",
         true, "now", "jetzt"},
        {"a personal pronoun's notes give its cases, no narrower sense",
         "man {pron} | man sagt :: one; we | they say\n"
         "wir {ppron} {pl} (unser; uns; uns) | wir sind :: we (us) | we are\n",
         true, "we", "wir"},
        {"the translation that most rows put first",
         "oben; hoch; nach oben; hinauf {adv} | hier oben | auf dem Weg hinauf | den Berg "
         "hinaufgehen :: up | up here | on the way up | to go up the hill\n"
         "hoch {adj} :: high\n"
         "hoch {adv} :: high; highly\n"
         "hoch; hohe {adj} :: high; tall\n"
         "hoch {adj} [ugs.] :: high; lofty\n",
         false, "hoch", "high"},
        {"a label of register marks a rarer sense than a subject's",
         "Knolle {f} [ugs.] :: spud\n"
         "Knolle {f} [bot.] :: tuber\n",
         false, "Knolle", "tuber"},
        {"the line that compares an adjective holds its basic sense",
         "alt {adj} (gewohnt) | am Alten festhalten | alles beim Alten lassen | ganz der Alte :: "
         "usual | to cling to the old ways | to leave everything as it was | his old self\n"
         "alt {adj} | älter | am ältesten :: old | older | oldest\n",
         false, "alt", "old"},
        {"the translation that shows the word first in turn",
         "und {conj} :: then\n"
         "und {conj} | und so weiter :: and | and so on\n"
         "und {conj} :: plus\n"
         "dann {adv} :: then\n"
         "dann {adv} [ugs.] :: next\n"
         "dann {adv} [ugs.] :: afterwards\n",
         true, "then", "dann"},
        {"a reflexive verb is a narrower sense than the plain word",
         "sich befreien {vr} :: to free oneself\n"
         "frei {adj} :: free\n",
         true, "free", "frei"},
        {"a phrase on a long line does not take the line's weight",
         "Gehör {n} | jdm. Gehör schenken | Gehöre | a1 | a2 | a3 | a4 | a5 :: hearing | "
         "to hear sb. | hearings | b1 | b2 | b3 | b4 | b5\n"
         "hören {vt} | hörend :: to hear | hearing\n",
         true, "hear", "hören"},
        {"a translation of one sense points back to whatever it translates",
         "verstecken {vt} :: to cache\n"
         "verstecken {vt} :: to hide\n"
         "verstecken {vt} :: to conceal\n"
         "Fell {n} [ugs.] :: hide\n"
         "Haut {f} [ugs.] :: hide\n"
         "Cachespeicher {m} :: cache memory\n"
         "Cachezeile {f} :: cache line\n",
         false, "verstecken", "to hide"},
    };
    // The rule text is streamed into each assertion so a failure names the rule; ASSERT_NE ends
    // the test at the first missing headword, before first is dereferenced.
    for (const auto& c : cases) {
        const DingRows rows = Parse(c.ding);
        const Rows& table = c.english ? rows.enDe : rows.deEn;
        const auto first = std::find_if(table.begin(), table.end(), [&](const auto& row) {
            return row.first == QString::fromUtf8(c.headword);
        });
        ASSERT_NE(first, table.end()) << c.rule;
        EXPECT_EQ(first->second, QString::fromUtf8(c.first)) << c.rule;
    }
}

TEST(ParseDing, DropsExactDuplicatesAndCountsThem) {
    // The second line differs only by its parenthesised note, which is cut, so it becomes an exact
    // copy of the first and is dropped once in each direction; the bench line differs and stays.
    const DingRows rows = Parse("Bank {f} :: bank\n"
                                "Bank {f} (Geldinstitut) :: bank\n"
                                "Bank {f} :: bench\n");
    EXPECT_EQ(rows.deEn, (Rows{{"Bank", "bank"}, {"Bank", "bench"}}));
    EXPECT_EQ(rows.enDe, (Rows{{"bank", "Bank"}, {"bench", "Bank"}}));
    EXPECT_EQ(rows.duplicatesDeEn, 1);
    EXPECT_EQ(rows.duplicatesEnDe, 1);
}

TEST(ParseDing, SkipsBadLinesAndLongHeadwordsWithTheirLineNumbers) {
    // A headword of 256 one-byte characters is skipped while the 200 characters outside the BMP
    // below are kept, so the limit counts characters, not UTF-16 units.
    const QByteArray longWord(256, 'x');
    // 200 characters outside the BMP are 400 UTF-16 units, but only 200 characters.
    QByteArray astral;
    for (int i = 0; i < 200; ++i)
        astral += "𝄞";
    const DingRows rows = Parse("\xEF\xBB\xBF"
                                "Haus {n} :: house\r\n"
                                "\n"
                                "Haus ohne Trenner\n"
                                "A | B :: a\n" +
                                longWord + " :: long\n" + astral + " :: clef\n");
    EXPECT_EQ(rows.deEn, (Rows{{"Haus", "house"}, {QString::fromUtf8(astral), "clef"}}));
    // Only the headword is limited; the long word still translates "long".
    EXPECT_EQ(rows.enDe, (Rows{{"house", "Haus"},
                               {"long", QString::fromLatin1(longWord)},
                               {"clef", QString::fromUtf8(astral)}}));
    // Skips keep their line order, each showing the source name and line number in ToString().
    ASSERT_EQ(rows.skipped.size(), 3u);
    EXPECT_EQ(rows.skipped[0].ToString(),
              "de-en:3: no \" :: \" between the German and the English side");
    EXPECT_EQ(rows.skipped[1].ToString(),
              "de-en:4: 2 German and 1 English sub-entries do not pair up");
    EXPECT_TRUE(rows.skipped[2].ToString().startsWith("de-en:5: headword of 256 characters"))
        << rows.skipped[2].ToString().toStdString();
}

TEST(ParseDing, AnInvalidByteStopsWithFileAndLine) {
    try {
        Parse("Haus {n} :: house\nGr\xFC\xDF"
              "e :: greetings\n");
        // Reached only when the parse did not throw.
        FAIL() << "no error";
    } catch (const EImportInputError& error) {
        EXPECT_EQ(error.ClassName(), "EImportInputError");
        EXPECT_TRUE(error.Message().startsWith("de-en:2: invalid UTF-8 byte 0xfc at byte 3"))
            << error.what();
    }
}

// The extract imported and looked up as the fields look up a word: every row of the
// headword, in the order the lookup shows them.
TEST(ReadDing, TheExtractAnswersTheWordsAsUsersTypeThem) {
    QTemporaryDir dir;
    // Reads the extract from the test data folder; the file must parse with no skipped line.
    DingRows ding = ReadDing(QStringLiteral(TARVESK_TEST_DATA_DIR "/ding-extract.txt"));
    EXPECT_TRUE(ding.skipped.empty());
    // Only the two row lists go into DictionaryRows; the rankings from the parse are not carried
    // over here.
    DictionaryRows rows;
    rows.enDe = std::move(ding.enDe);
    rows.deEn = std::move(ding.deEn);
    // The temporary folder lives to the end of the test, so the access opened below reads the file
    // written here.
    WriteSqlite(rows, dir.filePath("dict.sqlite"));
    TUnattendedPasswordPrompt unattended;
    const auto abfrage =
        TSQLAbfrage::CreateAccess(QString(), dir.filePath("dict.sqlite"), unattended);

    // Each case holds whether the typed word is English, the word as typed, and every translation
    // the lookup must show, in order; an empty list means the word finds no row.
    const std::tuple<bool, const char*, QStringList> cases[] = {
        // Object words at the end, in the middle, and a reflexive verb.
        {true, "buy", {"etw. kaufen; einkaufen"}},
        {true, "look up", {"etw. nachschlagen"}},
        {true, "remember", {"sich an jdn./etw. erinnern"}},
        {false, "kaufen", {"to buy sth.; to purchase sth.", "buying"}},
        {false, "sagen", {"to tell sb. sth."}},
        {false, "erinnern", {"to remember sb./sth."}},
        // Two verbs joined by a comma.
        {true, "pardon", {"jdm. etw. verzeihen"}},
        // The phrase as Ding writes it stays a headword.
        {true, "look sth. up", {"etw. nachschlagen"}},
        {false, "etw. kaufen", {"to buy sth.; to purchase sth."}},
        // Forms without their pronouns; "I know" adds no second row to "know".
        {false, "kaufte", {"I/he/she bought"}},
        {true, "bought", {"gekauft"}},
        {false, "kenne", {"I know"}},
        {true, "know", {"etw. kennen"}},
        {false, "ich kenne", {}},
        // A sentence keeps its pronoun.
        {true, "don't know her.", {}},
        // The plain sense before the labelled one, the common word before the rare one.
        {true, "tell", {"jdm. etw. sagen", "Ruinenhügel"}},
        {true, "time", {"Zeit", "Frist"}},
        // A noun that Ding writes with its article only.
        {false, "Polizei", {"the police"}},
        {true, "police", {"die Polizei"}},
        {false, "die Polizei", {"the police"}},
        // No verb, no bare form.
        {false, "an sich", {"per se"}},
        {false, "an", {}},
    };
    for (const auto& [english, word, expected] : cases) {
        TWordPairList list;
        QStringList shown;
        // An English word is looked up with GetGerman and the German side of each pair is
        // collected; a German word the other way round.
        if (english) {
            abfrage->GetGerman(QString::fromUtf8(word), list, false);
            for (const TWordPair& pair : list)
                shown << pair.German;
        } else {
            abfrage->GetEnglish(QString::fromUtf8(word), list, false);
            for (const TWordPair& pair : list)
                shown << pair.English;
        }
        // QStringList compares element by element, so both the rows and their order must match.
        EXPECT_EQ(shown, expected) << word;
    }
}

TEST(ReadDing, AMissingFileIsAnOpenErrorNamingIt) {
    QTemporaryDir dir;
    try {
        // Must throw EFOpenError, whose message names the missing path.
        ReadDing(dir.filePath("missing"));
        FAIL() << "no error";
    } catch (const EFOpenError& error) {
        EXPECT_TRUE(error.Message().contains(dir.filePath("missing"))) << error.what();
    }
}

} // namespace
