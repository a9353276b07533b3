// When an answer is said to the screen reader, from the answer said last, the answer now, what
// became of the last one and whether the user paused; without a window.
#include "lookup/Announcing.h"

#include <QTest>

using namespace tarvesk;

// The three enums are registered so they can be data columns.
Q_DECLARE_METATYPE(tarvesk::TReaderSpoke)
Q_DECLARE_METATYPE(tarvesk::TTyping)
Q_DECLARE_METATYPE(tarvesk::TAnnounce)

class AnnouncingTest : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void typedWordSaidOnce_data();
    void typedWordSaidOnce();
};

// "said" is the answer said last, and an empty string means nothing was said; "spoke" tells
// whether that answer was heard to its end.
void AnnouncingTest::rule_data() {
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<TReaderSpoke>("spoke");
    QTest::addColumn<TTyping>("typing");
    QTest::addColumn<TAnnounce>("announce");

    const QString water = QStringLiteral("water: Wasser; gießen; begießen");
    const QString wat = QStringLiteral("Kein Eintrag für „wat“");
    const auto whole = TReaderSpoke::Whole;
    const auto cut = TReaderSpoke::CutOff;
    const auto on = TTyping::On;
    const auto paused = TTyping::Paused;

    QTest::newRow("the first answer, once the user pauses")
        << QString() << water << whole << paused << TAnnounce::Say;
    QTest::newRow("nothing while the user types on, so the key's echo is not cut")
        << QString() << water << whole << on << TAnnounce::Nothing;
    QTest::newRow("a changed answer") << wat << water << whole << paused << TAnnounce::Say;
    QTest::newRow("a changed answer, typing on") << wat << water << cut << on << TAnnounce::Nothing;
    QTest::newRow("the same answer, heard to its end")
        << water << water << whole << paused << TAnnounce::Nothing;
    QTest::newRow("the same answer, cut off by a key: again once the typing pauses")
        << water << water << cut << paused << TAnnounce::Say;
    QTest::newRow("the same answer, cut off, typing on")
        << water << water << cut << on << TAnnounce::Nothing;
    // The answers are compared with letter case, so "Water" counts as a new answer and is said.
    QTest::newRow("a completion in other letter case is another answer")
        << water << QStringLiteral("Water: Wasser; gießen; begießen") << whole << paused
        << TAnnounce::Say;
    // An empty field with an answer said before gives Forget, so the next answer counts as new.
    QTest::newRow("an empty field forgets the answer said")
        << water << QString() << whole << paused << TAnnounce::Forget;
    QTest::newRow("an empty field with nothing said before")
        << QString() << QString() << whole << paused << TAnnounce::Nothing;
    QTest::newRow("an empty field, typing on")
        << water << QString() << whole << on << TAnnounce::Nothing;
}

void AnnouncingTest::rule() {
    QFETCH(QString, said);
    QFETCH(QString, answer);
    QFETCH(TReaderSpoke, spoke);
    QFETCH(TTyping, typing);
    QFETCH(TAnnounce, announce);
    QCOMPARE(AnnounceRule(said, answer, spoke, typing), announce);
}

// A word typed key by key, each key with the answer it leaves, whether the user pauses after it
// and whether it comes while the answer said last is still being said: what the user hears.
void AnnouncingTest::typedWordSaidOnce_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("pauses");
    QTest::addColumn<QString>("cuts");
    QTest::addColumn<QStringList>("said");

    const QString wat = QStringLiteral("water: Wasser");
    // The first two keys give no answer yet, and the last three give the completion.
    const QStringList water{QString(), QString(), wat, wat, wat};
    // "p": the user pauses after the key; "c": the key comes while the answer said last is being
    // said.
    QTest::newRow("typed at speed: once, after the last letter")
        << water << QStringLiteral("....p") << QStringLiteral(".....") << QStringList{wat};
    QTest::newRow("a pause after each letter: once, when the completion comes")
        << water << QStringLiteral("ppppp") << QStringLiteral(".....") << QStringList{wat};
    // The answer is said at key 3. Key 4 cuts it off while typing goes on, so nothing is said. The
    // pause after key 5 says it again.
    QTest::newRow("the shown letters typed over the answer being said: once more, after them")
        << water << QStringLiteral("..p.p") << QStringLiteral("...c.") << QStringList{wat, wat};
    // Key 2 empties the field, which forgets the answer, so the same answer at key 3 is said
    // again.
    QTest::newRow("the field emptied and the word typed again")
        << QStringList{wat, QString(), wat} << QStringLiteral("ppp") << QStringLiteral("...")
        << QStringList{wat, wat};
    // The second key leaves the answer that was heard whole, so it is not said again.
    QTest::newRow("a key that changes nothing") << QStringList{wat, wat} << QStringLiteral("pp")
                                                << QStringLiteral("..") << QStringList{wat};
}

void AnnouncingTest::typedWordSaidOnce() {
    QFETCH(QStringList, answers);
    QFETCH(QString, pauses);
    QFETCH(QString, cuts);
    QFETCH(QStringList, said);

    QStringList heard;
    // One TSaidAnswer carries its state from key to key, as it would while the user types.
    TSaidAnswer last;
    for (qsizetype key = 0; key < answers.size(); ++key) {
        // A 'c' marks the answer said last as cut off before the key is settled.
        if (cuts.at(key) == u'c')
            last.Spoke = TReaderSpoke::CutOff;
        const auto typing = pauses.at(key) == u'p' ? TTyping::Paused : TTyping::On;
        // Settle returns true when the answer is to be said, and only then is it counted as heard.
        if (last.Settle(answers.at(key), typing))
            heard << answers.at(key);
    }
    QCOMPARE(heard, said);
}

QTEST_GUILESS_MAIN(AnnouncingTest)
#include "AnnouncingTest.moc"
