// A text from another program as a field takes it, and the field it goes to.
#include "lookup/OutsideText.h"
#include "tests/support/TestPaths.h"

#include <QRegularExpression>
#include <QTest>

using namespace tarvesk;

// These metatypes let the three types be QTest columns.
Q_DECLARE_METATYPE(TOutsideText)
Q_DECLARE_METATYPE(TOutsideLanguage)
Q_DECLARE_METATYPE(TLookupField)

namespace {

// Gives count copies of word joined by single blanks. Words(25, "abc") is 25·3 + 24 = 99
// characters; Words(30, "abcd") is 30·4 + 29 = 149.
QString Words(int count, const char* word) {
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QString::fromLatin1(word);
    return words.join(u' ');
}

} // namespace

class OutsideTextTest : public QObject {
    Q_OBJECT
private slots:
    void cleaning_data();
    void cleaning();
    void refusalTexts();
    void fieldChoice_data();
    void fieldChoice();
};

// Each row holds raw bytes from another program and the text, or the refusal, that
// CleanOutsideText should make of them.
void OutsideTextTest::cleaning_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TOutsideText>("expected");

    const auto text = [](const QString& s) { return TOutsideText(s); };
    QTest::newRow("a word") << QByteArray("house") << text("house");
    QTest::newRow("umlauts in UTF-8") << QByteArray("Ärger schön") << text("Ärger schön");
    // Both \n and \r\n end a line, and everything after the first line is dropped.
    QTest::newRow("several lines: the first") << QByteArray("Haus\nBaum\r\nWald") << text("Haus");
    // Lines holding only blanks are skipped before the first line with text is taken.
    QTest::newRow("blank lines first: the first with text")
        << QByteArray("\r\n  \n\tstreet\nroad") << text("street");
    QTest::newRow("blanks and tabs inside made one, the ends trimmed")
        << QByteArray("  the \t  house  ") << text("the house");
    // The literal is split so that the e is not read as part of the \x1b hex escape. The bytes
    // 0x01, 0x1b and 0x7f all vanish.
    QTest::newRow("control characters dropped") << QByteArray("ho\x01us\x1b"
                                                              "e\x7f")
                                                << text("house");
    // The literal is split for the same reason, since b would extend \xad. Both marks vanish
    // without leaving a blank between the halves.
    QTest::newRow("a soft hyphen and a direction mark dropped") << QByteArray("Haus\xc2\xad"
                                                                              "boot\xe2\x80\x8e")
                                                                << text("Hausboot");
    // The no-break space becomes an ordinary blank instead of being dropped.
    QTest::newRow("no-break space as a blank") << QByteArray("to\xc2\xa0go") << text("to go");
    // 99 + 1 = 100 characters, exactly kOutsideTextMax, so nothing is cut.
    QTest::newRow("100 characters stay whole")
        << (Words(25, "abc") + u'd').toUtf8() << text(Words(25, "abc") + u'd');
    // Of 149 characters, the first 100 end in the blank before the 21st word, which would not fit.
    // So 20 words, 99 characters, remain.
    QTest::newRow("longer: cut at the last word boundary")
        << Words(30, "abcd").toUtf8() << text(Words(20, "abcd"));
    // 99 characters, a blank and x make 101. The text cut to 100 ends in that blank, so the 20th
    // word is whole and x is dropped.
    QTest::newRow("the blank right after the limit ends a whole word")
        << (Words(20, "abcd") + QStringLiteral(" x")).toUtf8() << text(Words(20, "abcd"));
    // With no blank to cut at, a single word is cut at kOutsideTextMax itself.
    QTest::newRow("one long word: cut inside")
        << QByteArray(150, 'a') << text(QString(kOutsideTextMax, u'a'));
    // 10 KB of one letter still yields only 100 characters.
    QTest::newRow("10 KB on one line") << QByteArray(10 * 1024, 'w') << text(QString(100, u'w'));
    QTest::newRow("10 KB of lines: the first")
        << QByteArray("Haus\n") + QByteArray(10 * 1024, 'x') << text("Haus");
    // The emoji takes two UTF-16 units, at positions 100 and 101, so a cut at 100 would split it.
    // It is dropped whole and 99 characters remain.
    QTest::newRow("a letter beyond 16 bits is never cut in half")
        << (QString(99, u'a') + QStringLiteral("😀b")).toUtf8() << text(QString(99, u'a'));
    // One byte outside UTF-8 refuses the whole text rather than being replaced.
    QTest::newRow("Latin-1 bytes are no UTF-8")
        << QByteArray("sch\xf6n") << TOutsideText(TOutsideRefusal::NotUtf8);
    QTest::newRow("a cut UTF-8 sequence")
        << QByteArray("sch\xc3") << TOutsideText(TOutsideRefusal::NotUtf8);
    // A replacement character already in the input counts as a decoding failure too.
    QTest::newRow("the replacement character of bad bytes")
        << QByteArray("sch\xef\xbf\xbdn") << TOutsideText(TOutsideRefusal::NotUtf8);
    // Only the line that is kept is checked for UTF-8.
    QTest::newRow("bad bytes on a later line do not count")
        << QByteArray("Haus\n\xff\xfe") << text("Haus");
    // Empty, blank-only and control-only inputs all leave nothing after cleaning and are refused
    // as Empty.
    QTest::newRow("empty") << QByteArray() << TOutsideText(TOutsideRefusal::Empty);
    QTest::newRow("blanks and line breaks only")
        << QByteArray(" \t\n \r\n") << TOutsideText(TOutsideRefusal::Empty);
    QTest::newRow("control characters only")
        << QByteArray("\x01\x02\x7f") << TOutsideText(TOutsideRefusal::Empty);
}

// For every text result, two rules hold besides the expected value: the length limit, and that
// cleaning again changes nothing.
void OutsideTextTest::cleaning() {
    QFETCH(QByteArray, bytes);
    QFETCH(TOutsideText, expected);
    const TOutsideText cleaned = CleanOutsideText(bytes);
    if (const auto* text = std::get_if<QString>(&cleaned)) {
        QVERIFY(text->size() <= kOutsideTextMax);
        // Cleaning a clean text leaves it as it is: the running program checks so.
        QCOMPARE(CleanOutsideText(text->toUtf8()), cleaned);
    }
    QCOMPARE(cleaned, expected);
}

void OutsideTextTest::refusalTexts() {
    // The flag selects the Empty wording: false gives the selection's message, true the
    // clipboard's.
    QCOMPARE(RefusalText(TOutsideRefusal::Empty, false), QStringLiteral("Keine Auswahl"));
    QCOMPARE(RefusalText(TOutsideRefusal::Empty, true), QStringLiteral("Zwischenablage leer"));
    QCOMPARE(RefusalText(TOutsideRefusal::NotUtf8, false), QStringLiteral("Kein lesbarer Text"));
}

// Rows run against the test dictionary. With Choose the headwords decide, while an asked language
// overrides them.
void OutsideTextTest::fieldChoice_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TOutsideLanguage>("language");
    QTest::addColumn<TLookupField>("field");
    const auto choose = TOutsideLanguage::Choose;
    const auto en = TLookupField::English;
    const auto de = TLookupField::German;
    QTest::newRow("an English headword") << "house" << choose << en;
    QTest::newRow("a German headword and no English one") << "Haus" << choose << de;
    // A headword of both languages, or of neither, goes to English.
    QTest::newRow("a headword of both languages") << "Zebra" << choose << en;
    QTest::newRow("a headword of neither") << "xqz" << choose << en;
    // An umlaut or ß sends the text to German whether or not the dictionary knows it.
    QTest::newRow("an umlaut, found or not") << "schön" << choose << de;
    QTest::newRow("ß") << "Maßband" << choose << de;
    QTest::newRow("a capital umlaut") << "ÜBUNG" << choose << de;
    QTest::newRow("asked for English, though German") << "Haus" << TOutsideLanguage::English << en;
    QTest::newRow("asked for German, though English") << "house" << TOutsideLanguage::German << de;
}

void OutsideTextTest::fieldChoice() {
    QFETCH(QString, text);
    QFETCH(TOutsideLanguage, language);
    QFETCH(TLookupField, field);
    TUnattendedPasswordPrompt prompt;
    const auto dictionary =
        TSQLAbfrage::CreateAccess(QString(), testing::TestDataDir() + "dict.mdb", prompt);
    QCOMPARE(ChooseOutsideField(text, language, dictionary.get()), field);
    // Without a dictionary only the letters and the asked language decide.
    const bool byLetters = language != TOutsideLanguage::Choose ||
                           text.contains(QRegularExpression(QStringLiteral("[äöüßÄÖÜ]")));
    // Worked example: "Haus" with Choose goes to German with the dictionary. Without one, only
    // umlauts or an asked language count, so it falls back to English.
    QCOMPARE(ChooseOutsideField(text, language, nullptr),
             byLetters ? field : TLookupField::English);
}

QTEST_GUILESS_MAIN(OutsideTextTest)
#include "OutsideTextTest.moc"
