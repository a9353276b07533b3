// What is said of an answer, from what the lookup step shows, without a window or a dictionary.
#include "lookup/Lookup.h"

#include <QTest>

using namespace tarvesk;

// QFETCH and addColumn need these types registered with Qt's meta-type system, or the data table
// cannot hold the field and the shown result.
Q_DECLARE_METATYPE(tarvesk::TLookupField)
Q_DECLARE_METATYPE(tarvesk::TLookupShown)

class AnswerTextTest : public QObject {
    Q_OBJECT
private slots:
    // QTest runs answer once for each row that answer_data adds, pairing the two by the _data
    // suffix; eachPartInItsLanguage runs once, on no table.
    void answer_data();
    void answer();
    void eachPartInItsLanguage();
};

void AnswerTextTest::answer_data() {
    QTest::addColumn<TLookupField>("field");
    QTest::addColumn<QString>("word");
    QTest::addColumn<TLookupShown>("shown");
    QTest::addColumn<QString>("said");

    // Each builder fills only the results, with no completion and no error. memo and verbs leave
    // the fourth member false. miss sets it true and takes either kind of result, so one builder
    // serves both word and verb misses.
    const auto memo = [](QStringList entries) {
        return TLookupShown{std::nullopt, std::move(entries), std::nullopt, false};
    };
    const auto verbs = [](TVerbForms forms) {
        return TLookupShown{std::nullopt, std::move(forms), std::nullopt, false};
    };
    const auto miss = [](std::variant<QStringList, TVerbForms> results) {
        return TLookupShown{std::nullopt, std::move(results), std::nullopt, true};
    };

    QTest::newRow("one entry") << TLookupField::English << QStringLiteral("go")
                               << memo({QStringLiteral("gehen")}) << QStringLiteral("go: gehen");
    // The entries are split into lines at their newlines, the leading blank dropped, and joined by
    // "; ". Only three lines count, across entries: "Haus" and both lines of the second entry, so
    // the third and fourth entries never appear.
    QTest::newRow("the first three lines, of one entry or several")
        << TLookupField::English << QStringLiteral("house")
        << memo({QStringLiteral("Haus"), QStringLiteral("jdn./etw. unterbringen\n beherbergen"),
                 QStringLiteral("Geschlecht\n Familie"), QStringLiteral("Hausen")})
        << QStringLiteral("house: Haus; jdn./etw. unterbringen; beherbergen");
    QTest::newRow("fewer lines than three")
        << TLookupField::English << QStringLiteral("apple")
        << memo({QStringLiteral("Apfel\n Äpfel")}) << QStringLiteral("apple: Apfel; Äpfel");
    QTest::newRow("German field") << TLookupField::German << QStringLiteral("Haus")
                                  << memo({QStringLiteral("home"), QStringLiteral("house"),
                                           QStringLiteral("establishment")})
                                  << QStringLiteral("Haus: home; house; establishment");
    // An empty entry adds no line, so the text is the two lines of the second entry with no stray
    // "; ".
    QTest::newRow("empty entries are skipped")
        << TLookupField::German << QStringLiteral("Ärger")
        << memo({QString(), QStringLiteral("trouble\n anger")})
        << QStringLiteral("Ärger: trouble; anger");
    // For a plain miss the expected text is the single line MissEntries gives for the word.
    QTest::newRow("a miss") << TLookupField::English << QStringLiteral("xqz")
                            << miss(MissEntries(QStringLiteral("xqz")))
                            << QStringLiteral("Kein Eintrag für „xqz“");
    // With further lines, the first stays as it is and the rest follow after a space, joined by ",
    // ".
    QTest::newRow("a miss with further lines")
        << TLookupField::English << QStringLiteral("hosue")
        << miss(QStringList{QStringLiteral("Kein Eintrag für „hosue“. Ähnliche Wörter:"),
                            QStringLiteral("house"), QStringLiteral("horse")})
        << QStringLiteral("Kein Eintrag für „hosue“. Ähnliche Wörter: house, horse");
    // A verb is said as the word and its two forms joined by ", ", then ": " and the German
    // meaning.
    QTest::newRow("the verb row") << TLookupField::Verb << QStringLiteral("go")
                                  << verbs({QStringLiteral("went"), QStringLiteral("gone"),
                                            QStringLiteral("gehen")})
                                  << QStringLiteral("go, went, gone: gehen");
    // Empty forms are left out, and with no meaning the ": " goes too, so only "x" follows the
    // word.
    QTest::newRow("the verb row without a meaning")
        << TLookupField::Verb << QStringLiteral("nulverb")
        << verbs({QStringLiteral("x"), QString(), QString()}) << QStringLiteral("nulverb, x");
    // A verb miss holds empty forms, yet it is said as the German miss line built from the word.
    QTest::newRow("a verb that is none")
        << TLookupField::Verb << QStringLiteral("xqz") << miss(TVerbForms{})
        << QStringLiteral("Kein Eintrag für „xqz“");
    // Whether a miss is said depends on the word's length. With two letters the expected text is
    // empty; with three it is said, as in "Äwq", whose Ä counts as one letter.
    QTest::newRow("a miss of two letters is the start of a word: nothing said")
        << TLookupField::English << QStringLiteral("wq") << miss(MissEntries(QStringLiteral("wq")))
        << QString();
    QTest::newRow("a miss of three letters is said")
        << TLookupField::German << QStringLiteral("Äwq") << miss(MissEntries(QStringLiteral("Äwq")))
        << QStringLiteral("Kein Eintrag für „Äwq“");
    // An empty word says nothing, even beside an entry that was found.
    QTest::newRow("an empty field says nothing")
        << TLookupField::English << QString() << memo({QStringLiteral("leer")}) << QString();
    QTest::newRow("an empty verb field says nothing")
        << TLookupField::Verb << QString() << verbs({}) << QString();
    // With an error set the text is empty, though the result is not marked a miss.
    QTest::newRow("a failure says nothing: its box speaks")
        << TLookupField::English << QStringLiteral("house")
        << TLookupShown{std::nullopt, QStringList{}, TLookupError{"kaputt", "EOleException"}, false}
        << QString();
}

void AnswerTextTest::answer() {
    QFETCH(TLookupField, field);
    QFETCH(QString, word);
    QFETCH(TLookupShown, shown);
    QFETCH(QString, said);
    QCOMPARE(AnswerText(field, word, shown), said);
}

// The word is read in the field's language, the entries in the other one; a miss is German.
void AnswerTextTest::eachPartInItsLanguage() {
    constexpr auto En = TLanguage::English;
    constexpr auto De = TLanguage::German;
    // In the English field the word is the English part and the found entry the German one, in
    // that order.
    const TLookupShown house{std::nullopt, QStringList{QStringLiteral("Haus")}, std::nullopt,
                             false};
    QCOMPARE(
        AnswerParts(TLookupField::English, QStringLiteral("house"), house),
        (std::vector<TAnswerPart>{{En, QStringLiteral("house")}, {De, QStringLiteral("Haus")}}));
    const TLookupShown haus{std::nullopt, QStringList{QStringLiteral("house")}, std::nullopt,
                            false};
    // The German field swaps the languages; the word still comes first.
    QCOMPARE(
        AnswerParts(TLookupField::German, QStringLiteral("Haus"), haus),
        (std::vector<TAnswerPart>{{De, QStringLiteral("Haus")}, {En, QStringLiteral("house")}}));
    const TLookupShown go{
        std::nullopt,
        TVerbForms{QStringLiteral("went"), QStringLiteral("gone"), QStringLiteral("gehen")},
        std::nullopt, false};
    // The verb row is one English part holding the word and its forms, and the meaning is a German
    // part.
    QCOMPARE(AnswerParts(TLookupField::Verb, QStringLiteral("go"), go),
             (std::vector<TAnswerPart>{{En, QStringLiteral("go, went, gone")},
                                       {De, QStringLiteral("gehen")}}));
    // A miss is one German part, the miss line, with no part for the word itself.
    const TLookupShown miss{std::nullopt, MissEntries(QStringLiteral("xqz")), std::nullopt, true};
    QCOMPARE(AnswerParts(TLookupField::English, QStringLiteral("xqz"), miss),
             (std::vector<TAnswerPart>{{De, QStringLiteral("Kein Eintrag für „xqz“")}}));
}

QTEST_GUILESS_MAIN(AnswerTextTest)
#include "AnswerTextTest.moc"
