// What a typed word may stand for beyond its letters, without a dictionary: its umlaut
// spellings, the texts one edit away, the slips undone and the edit distance, the forms of a
// typed phrase.
#include "lookup/Spelling.h"

#include <QTest>

using namespace tarvesk;

// This metatype lets a list of phrase forms be a QTest column.
Q_DECLARE_METATYPE(std::vector<tarvesk::TPhraseForm>)

namespace tarvesk {

// For the failure report of QCOMPARE.
char* toString(const std::vector<TPhraseForm>& forms) {
    QStringList parts;
    for (const TPhraseForm& form : forms)
        parts << QStringLiteral("[%1|%2|%3]").arg(form.lead, form.words).arg(form.rejoined);
    return qstrdup(parts.join(u' ').toUtf8().constData());
}

} // namespace tarvesk

namespace {

// The texts as a sorted set: the order and repeats of edits are no part of their rule.
QStringList Sorted(QStringList texts) {
    texts.removeDuplicates();
    texts.sort();
    return texts;
}

} // namespace

class SpellingTest : public QObject {
    Q_OBJECT
private slots:
    void umlautSpellings_data();
    void umlautSpellings();
    void atMostSixteenSpellings();
    void forEachOneEditAway_data();
    void forEachOneEditAway();
    void slipsUndone_data();
    void slipsUndone();
    void withinEdits_data();
    void withinEdits();
    void writtenOutSwapped_data();
    void writtenOutSwapped();
    void phraseForms_data();
    void phraseForms();
};

// These rows fix the exact order: the typed text first, then spellings with fewer changes before
// those with more.
void SpellingTest::umlautSpellings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("spellings");

    QTest::newRow("no umlaut: the text alone") << QStringLiteral("Haus") << QStringList{"Haus"};
    // An empty text still yields one spelling, itself, so the list is never empty.
    QTest::newRow("an empty text") << QString() << QStringList{QString()};
    QTest::newRow("oe as ö") << QStringLiteral("schoen") << QStringList{"schoen", "schön"};
    QTest::newRow("ss as ß") << QStringLiteral("Strasse") << QStringList{"Strasse", "Straße"};
    // Only the pair's first letter decides the case: Oel and OEL both give a capital Ö, and the
    // rest of the text is untouched.
    QTest::newRow("a capital pair gives a capital umlaut")
        << QStringLiteral("Oel") << QStringList{"Oel", "Öl"};
    QTest::newRow("the case of the pair's first letter counts")
        << QStringLiteral("OEL") << QStringList{"OEL", "ÖL"};
    // ß stays lower case amid capitals, as STRAßE shows.
    QTest::newRow("ß has no capital")
        << QStringLiteral("STRASSE") << QStringList{"STRASSE", "STRAßE"};
    // The other direction: an umlaut or ß already in the text is also offered written out.
    QTest::newRow("ö written out") << QStringLiteral("schön") << QStringList{"schön", "schoen"};
    QTest::newRow("Ä written out") << QStringLiteral("Ärger") << QStringList{"Ärger", "Aerger"};
    QTest::newRow("ß written out") << QStringLiteral("Fuß") << QStringList{"Fuß", "Fuss"};
    // Fuesse has two pairs, ue and ss, so 2 × 2 = 4 spellings. The two with one change come before
    // Füße, which has two.
    QTest::newRow("every combination, fewest changes first")
        << QStringLiteral("Fuesse") << QStringList{"Fuesse", "Füsse", "Fueße", "Füße"};
    // Grüsse needs both directions: ü may be written out and ss may become ß, again giving four
    // spellings.
    QTest::newRow("both ways in one text")
        << QStringLiteral("Grüsse") << QStringList{"Grüsse", "Gruesse", "Grüße", "Grueße"};
    // The ue inside Frauen is taken as a pair too, giving Fraün.
    QTest::newRow("a pair that is no umlaut is still offered: the dictionary decides")
        << QStringLiteral("Frauen") << QStringList{"Frauen", "Fraün"};
    // In sss the first two letters form the pair and the third has no partner, so only ßs is
    // added, never sß.
    QTest::newRow("pairs are read from the left and do not overlap")
        << QStringLiteral("sss") << QStringList{"sss", "ßs"};
}

void SpellingTest::umlautSpellings() {
    QFETCH(QString, text);
    QFETCH(QStringList, spellings);
    QCOMPARE(UmlautSpellings(text), spellings);
}

// Five pairs: the first four make the sixteen spellings, the fifth stays as typed.
void SpellingTest::atMostSixteenSpellings() {
    const QStringList spellings = UmlautSpellings(QStringLiteral("aeaeaeaeae"));
    QCOMPARE(spellings.size(), 16);
    QCOMPARE(spellings.front(), QStringLiteral("aeaeaeaeae"));
    // The last spelling changes all four counted pairs: four ä, then the untouched fifth ae.
    QCOMPARE(spellings.back(), QStringLiteral("ääääae"));
    // Sorted removes duplicates, so a count still at 16 shows that no spelling repeats.
    QCOMPARE(Sorted(spellings).size(), 16);
    // Every spelling ends in the fifth pair as typed, after the fourth pair either joined (äae) or
    // written out (aeae).
    for (const QString& spelling : spellings)
        QVERIFY2(spelling.endsWith(QStringLiteral("äae")) ||
                     spelling.endsWith(QStringLiteral("aeae")),
                 qPrintable(spelling));
}

// ForEachOneEditAway calls back for each text one edit from the word: a letter dropped, a letter
// of the alphabet inserted or put in place of one, or two neighbours swapped. Rows compare sets,
// since order and repeats do not count.
void SpellingTest::forEachOneEditAway_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<QStringList>("edits");

    // For ab with alphabet ab: drops give a and b, the swap gives ba, replacements give aa and bb,
    // and insertions give aab, aba, abb and bab. That makes 9 texts.
    QTest::newRow("missing, extra, replaced, swapped")
        << QStringLiteral("ab") << QStringLiteral("ab")
        << QStringList{"a", "aa", "aab", "aba", "abb", "b", "ba", "bab", "bb"};
    // For aa with alphabet a, replacing or swapping gives aa itself, which is left out. Only a,
    // from a drop, and aaa, from an insert, remain.
    QTest::newRow("equal neighbours swap into the word itself: no such edit")
        << QStringLiteral("aa") << QStringLiteral("a") << QStringList{"a", "aaa"};
    // With no letters to drop or swap, inserting is all that is left.
    QTest::newRow("an empty word: one letter of the alphabet")
        << QString() << QStringLiteral("xy") << QStringList{"x", "y"};
    // abc without an alphabet gives three drops (bc, ac, ab) and two swaps (bac, acb).
    QTest::newRow("an empty alphabet: only letters dropped and swapped")
        << QStringLiteral("abc") << QString() << QStringList{"ab", "ac", "acb", "bac", "bc"};
}

// Beyond the set, each reported text is checked with WithinEdits: within 1 and not within 0, so no
// text equals the word.
void SpellingTest::forEachOneEditAway() {
    QFETCH(QString, word);
    QFETCH(QString, alphabet);
    QFETCH(QStringList, edits);
    QStringList found;
    ForEachOneEditAway(word, alphabet, [&](const QString& edit) { found << edit; });
    QCOMPARE(Sorted(found), edits);
    // Each is exactly one edit away as WithinEdits counts them.
    for (const QString& edit : found) {
        QVERIFY2(WithinEdits(word, edit, 1), qPrintable(edit));
        QVERIFY2(!WithinEdits(word, edit, 0), qPrintable(edit));
    }
}

// SlipsUndone drops one of a doubled letter or swaps two unlike neighbours. The rows compare sets,
// so both drops of a double count once.
void SpellingTest::slipsUndone_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("texts");

    // In untill, the ll gives until, and the four unlike neighbour pairs un, nt, ti and il,
    // swapped, give nutill, utnill, unitll and untlil.
    QTest::newRow("one of two equal neighbours dropped")
        << QStringLiteral("untill") << QStringList{"nutill", "unitll", "until", "untlil", "utnill"};
    // wierd has no doubled letter, so only its four swaps remain.
    QTest::newRow("two neighbours swapped back")
        << QStringLiteral("wierd") << QStringList{"iwerd", "weird", "wiedr", "wired"};
    // In aa the swap would give aa again, so only the drop remains.
    QTest::newRow("a double letter alone") << QStringLiteral("aa") << QStringList{"a"};
    QTest::newRow("one letter has no slip") << QStringLiteral("a") << QStringList{};
    QTest::newRow("an empty text") << QString() << QStringList{};
}

void SpellingTest::slipsUndone() {
    QFETCH(QString, word);
    QFETCH(QStringList, texts);
    QCOMPARE(Sorted(SlipsUndone(word)), texts);
}

// WithinEdits tells whether two texts are at most limit edits apart. An insert, a drop, a
// replacement and a swap of neighbours each count as one edit.
void SpellingTest::withinEdits_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("within");

    QTest::newRow("the same word") << "house"
                                   << "house" << 0 << true;
    QTest::newRow("a letter missing") << "house"
                                      << "hous" << 1 << true;
    QTest::newRow("a letter too many") << "hous"
                                       << "house" << 1 << true;
    QTest::newRow("a letter wrong") << "house"
                                    << "horse" << 1 << true;
    QTest::newRow("a letter wrong is over 0") << "house"
                                              << "mouse" << 0 << false;
    QTest::newRow("a swap is one edit") << "wierd"
                                        << "weird" << 1 << true;
    QTest::newRow("a swap is over 0") << "wierd"
                                      << "weird" << 0 << false;
    // abcdef to badcfe takes three neighbour swaps (ab, cd, ef), one edit each.
    QTest::newRow("three swaps within 3") << "abcdef"
                                          << "badcfe" << 3 << true;
    QTest::newRow("three swaps over 2") << "abcdef"
                                        << "badcfe" << 2 << false;
    // kitten to sitting: k becomes s, e becomes i, and g is added, making three edits.
    QTest::newRow("replaced, replaced and added within 3") << "kitten"
                                                           << "sitting" << 3 << true;
    QTest::newRow("replaced, replaced and added over 2") << "kitten"
                                                         << "sitting" << 2 << false;
    // One replacement at each end makes 2 edits.
    QTest::newRow("edits at both ends") << "xbcdefgh"
                                        << "abcdefgy" << 2 << true;
    QTest::newRow("the letter case counts") << "Haus"
                                            << "haus" << 0 << false;
    QTest::newRow("from nothing, as many edits as letters") << ""
                                                            << "abc" << 3 << true;
    // A length difference of 3 alone needs 3 inserts, over the limit of 2.
    QTest::newRow("the lengths alone too far apart") << "abc"
                                                     << "xyzabc" << 2 << false;
    QTest::newRow("two empty texts") << ""
                                     << "" << 0 << true;
}

// Each row is checked both ways round, so the measure must be symmetric.
void SpellingTest::withinEdits() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, limit);
    QFETCH(bool, within);
    QCOMPARE(WithinEdits(a, b, limit), within);
    QCOMPARE(WithinEdits(b, a, limit), within);
}

// WrittenOutSwapped swaps the two letters of each written-out pair on its own, giving one text per
// pair found.
void SpellingTest::writtenOutSwapped_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("ue read as eu") << QStringLiteral("spielzueg") << QStringList{"spielzeug"};
    // In aeoe, swapping ae gives eaoe and swapping oe gives aeeo; both at once is not offered.
    QTest::newRow("each pair apart") << QStringLiteral("aeoe") << QStringList{"aeeo", "eaoe"};
    // ss is not among the pairs swapped, and swapping it would change nothing.
    QTest::newRow("ss is no pair of two letters to swap")
        << QStringLiteral("strasse") << QStringList{};
    QTest::newRow("no pair") << QStringLiteral("haus") << QStringList{};
}

void SpellingTest::writtenOutSwapped() {
    QFETCH(QString, word);
    QFETCH(QStringList, texts);
    QCOMPARE(Sorted(WrittenOutSwapped(word)), texts);
}

// These rows compare the whole list in order. Flags that a row's braces leave out keep their
// defaults.
void SpellingTest::phraseForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("english");
    QTest::addColumn<std::vector<TPhraseForm>>("forms");
    // The "to" before an English verb becomes a lead apart from the words. Then comes the whole
    // text with its blanks turned into hyphens.
    QTest::newRow("an English verb's \"to\", then the words hyphenated")
        << QStringLiteral("to give up") << true
        << std::vector<TPhraseForm>{{"to ", "give up", false}, {"", "to-give-up", true}};
    // Die counts as a German article even with a capital D.
    QTest::newRow("an article in any letter case")
        << QStringLiteral("Die Straßenbahn") << false
        << std::vector<TPhraseForm>{{"Die ", "Straßenbahn", false}, {"", "Die-Straßenbahn", true}};
    // In German text "to" is no lead, so only the hyphenated form is given.
    QTest::newRow("\"to\" is no German article")
        << QStringLiteral("to Hause") << false << std::vector<TPhraseForm>{{"", "to-Hause", true}};
    // The final mark is dropped from the plain form but kept in the hyphenated one.
    QTest::newRow("a final mark") << QStringLiteral("Gute Besserung!") << false
                                  << std::vector<TPhraseForm>{{"", "Gute Besserung", false},
                                                              {"", "Gute-Besserung!", true}};
    // An English final preposition may be left out, and that form sets the fourth field.
    QTest::newRow("an English phrase without its final preposition")
        << QStringLiteral("look forward to") << true
        << std::vector<TPhraseForm>{{"", "look-forward-to", true},
                                    {"", "look forward", false, true}};
    // Leaving out "for" would leave one word, so that form is not offered.
    QTest::newRow("one word left is too little; German keeps its last word")
        << QStringLiteral("wait for") << true << std::vector<TPhraseForm>{{"", "wait-for", true}};
    QTest::newRow("a German \"in\" is no preposition to leave out")
        << QStringLiteral("im Haus in") << false
        << std::vector<TPhraseForm>{{"", "im-Haus-in", true}};
    // A lead with nothing after it gives no form at all.
    QTest::newRow("a lead alone is no form")
        << QStringLiteral("to ") << true << std::vector<TPhraseForm>{};
    // A single English word gives "be" before it, marked by the fifth field.
    QTest::newRow("an English word as Ding gives adjectives, which does not complete")
        << QStringLiteral("afraid") << true
        << std::vector<TPhraseForm>{{"", "be afraid", false, false, true}};
    // A German word alone, a pattern, a short English word and a mark alone each give no form.
    QTest::newRow("a German word alone")
        << QStringLiteral("Haus") << false << std::vector<TPhraseForm>{};
    QTest::newRow("a pattern is no adjective")
        << QStringLiteral("af*") << true << std::vector<TPhraseForm>{};
    QTest::newRow("a short English word alone")
        << QStringLiteral("at") << true << std::vector<TPhraseForm>{};
    QTest::newRow("a mark alone") << QStringLiteral("!") << true << std::vector<TPhraseForm>{};
}

// QCOMPARE relies on TPhraseForm's operator== for the check and on toString above for its failure
// report.
void SpellingTest::phraseForms() {
    QFETCH(QString, text);
    QFETCH(bool, english);
    QFETCH(std::vector<TPhraseForm>, forms);
    QCOMPARE(PhraseForms(text, english), forms);
}

QTEST_GUILESS_MAIN(SpellingTest)
#include "SpellingTest.moc"
