// The way back through the words looked up, and the file that keeps it.
#include "lookup/History.h"

#include <QTest>

using namespace tarvesk;

// Registers the optional list of entries that ParseHistory returns with Qt's meta-type system.
Q_DECLARE_METATYPE(std::optional<std::vector<THistoryEntry>>)

namespace {

// Builds the entry from UTF-8, so literals such as "Straße am Meer" keep their letters.
THistoryEntry En(const char* word) {
    return {TLookupField::English, QString::fromUtf8(word)};
}
THistoryEntry De(const char* word) {
    return {TLookupField::German, QString::fromUtf8(word)};
}

} // namespace

class HistoryTest : public QObject {
    Q_OBJECT
private slots:
    void backAndForth();
    void aWordAfterGoingBackDropsTheOnesAhead();
    void onlyCleanWordsAndNoRepeats();
    void theLastHundred();
    void fileRoundTrip();
    void damagedFiles_data();
    void damagedFiles();
};

// Back returns the entry before the current one, never the current one. With a single entry there
// is none, and Forward retraces up to the newest.
void HistoryTest::backAndForth() {
    THistory history;
    QCOMPARE(history.Back(), std::nullopt);
    QCOMPARE(history.Forward(), std::nullopt);
    history.Add(En("house"));
    QCOMPARE(history.Back(), std::nullopt);
    history.Add(De("Haus"));
    history.Add({TLookupField::Verb, QStringLiteral("arise")});
    QCOMPARE(history.Back(), De("Haus"));
    QCOMPARE(history.Back(), En("house"));
    QCOMPARE(history.Back(), std::nullopt);
    QCOMPARE(history.Forward(), De("Haus"));
    QCOMPARE(history.Forward(), (THistoryEntry{TLookupField::Verb, QStringLiteral("arise")}));
    QCOMPARE(history.Forward(), std::nullopt);
}

void HistoryTest::aWordAfterGoingBackDropsTheOnesAhead() {
    THistory history;
    for (const char* word : {"a1", "b2", "c3"})
        history.Add(En(word));
    QCOMPARE(history.Back(), En("b2"));
    QCOMPARE(history.Back(), En("a1"));
    // Adding after two steps back drops b2 and c3, so the new word follows a1 and nothing lies
    // ahead.
    history.Add(En("d4"));
    QCOMPARE(history.Entries(), (std::vector{En("a1"), En("d4")}));
    QCOMPARE(history.Forward(), std::nullopt);
    // Going back to a word and looking it up again keeps what lies ahead.
    QCOMPARE(history.Back(), En("a1"));
    // Adding the word at the current position is no new step, so d4 stays ahead.
    history.Add(En("a1"));
    QCOMPARE(history.Forward(), En("d4"));
}

void HistoryTest::onlyCleanWordsAndNoRepeats() {
    THistory history;
    // The expected list keeps one "house" per field, because a repeat in the same field is
    // dropped. The empty, two-line and 101-letter words are refused.
    history.Add(En("house"));
    history.Add(En("house"));
    history.Add(De("house"));
    history.Add(En(""));
    history.Add(En("two\nlines"));
    history.Add({TLookupField::English, QString(101, u'x')});
    QCOMPARE(history.Entries(), (std::vector{En("house"), De("house")}));
}

void HistoryTest::theLastHundred() {
    THistory history;
    for (int i = 0; i < 130; ++i)
        history.Add({TLookupField::English, QStringLiteral("w%1").arg(i)});
    // After 130 adds, the front is w30 only if kHistoryMax is 100 and the oldest entries go first.
    QCOMPARE(history.Entries().size(), kHistoryMax);
    QCOMPARE(history.Entries().front().Word, QStringLiteral("w30"));
    std::vector<THistoryEntry> many(150, En("x"));
    // Restore cuts 150 entries to kHistoryMax too and keeps the repeats that Add would drop. The
    // position it leaves still has a step back.
    history.Restore(many);
    QCOMPARE(history.Entries().size(), kHistoryMax);
    QCOMPARE(history.Back(), En("x"));
}

void HistoryTest::fileRoundTrip() {
    const std::vector entries{En("house"), De("Straße am Meer"),
                              THistoryEntry{TLookupField::Verb, QStringLiteral("go")}};
    const QByteArray file = FormatHistory(entries);
    // One line per entry: a field tag (en, de or uv), a tab and the word, each line ending in a
    // newline.
    QCOMPARE(file, QByteArray("en\thouse\nde\tStraße am Meer\nuv\tgo\n"));
    QCOMPARE(ParseHistory(file), entries);
    // An empty file is an empty history, unlike a damaged one, which gives no list at all.
    QCOMPARE(ParseHistory(QByteArray()), std::vector<THistoryEntry>());
}

// Each row is a file that ParseHistory rejects whole. Even "cut short", whose first line is sound,
// gives nothing.
void HistoryTest::damagedFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("cut short in a line") << QByteArray("en\thouse\nde\tHa");
    QTest::newRow("an unknown field") << QByteArray("fr\tmaison\n");
    QTest::newRow("no tab") << QByteArray("en house\n");
    QTest::newRow("an empty line") << QByteArray("en\thouse\n\n");
    QTest::newRow("no UTF-8") << QByteArray("de\tsch\xf6n\n");
    QTest::newRow("a control character") << QByteArray("en\tho\x01use\n");
    QTest::newRow("a word too long") << "en\t" + QByteArray(101, 'x') + '\n';
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\n", 4);
    // 10000 copies of a sound nine-byte line make 90000 bytes, refused by size alone.
    QTest::newRow("far too large") << QByteArray("en\thouse\n").repeated(10000);
}

void HistoryTest::damagedFiles() {
    QFETCH(QByteArray, file);
    QCOMPARE(ParseHistory(file), std::nullopt);
}

QTEST_GUILESS_MAIN(HistoryTest)
#include "HistoryTest.moc"
