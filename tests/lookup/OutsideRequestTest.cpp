// What a start asks for: the command line, and the message that carries it to the running
// program, whole or refused.
#include "lookup/OutsideRequest.h"

#include <QTest>

using namespace tarvesk;

// Lets TOutsideRequest serve as a QTest data column, so the _data rows can carry whole requests
// and QFETCH can read them back.
Q_DECLARE_METATYPE(TOutsideRequest)

namespace {

// The arguments after the program's own name, as raw bytes: the empty list stands for a start with
// no arguments, and bytes that are no UTF-8 reach ParseCommandLine unchanged.
std::vector<QByteArray> Args(std::initializer_list<const char*> args) {
    std::vector<QByteArray> list;
    for (const char* a : args)
        list.emplace_back(a);
    return list;
}

// A lookup of the given text. Every other field, the activation token among them, stays
// default-constructed, so a row also fails when the parser sets anything else.
TOutsideRequest Words(const QString& text, TOutsideLanguage language = TOutsideLanguage::Choose) {
    TOutsideRequest request;
    request.Source = TOutsideSource::Words;
    request.Language = language;
    request.Text = text;
    return request;
}

// A request without text, for the sources that carry none in the message, as the refused row with
// a text for the selection shows.
TOutsideRequest From(TOutsideSource source, TOutsideLanguage language = TOutsideLanguage::Choose) {
    TOutsideRequest request;
    request.Source = source;
    request.Language = language;
    return request;
}

// A message with the header's length made to fit its body.
QByteArray Message(const QByteArray& body) {
    // Worked example: Message("ab\n") gives "TARVESK 1 3\nab\n". The 3 counts the body's bytes,
    // since QByteArray::size is used.
    return "TARVESK 1 " + QByteArray::number(body.size()) + '\n' + body;
}

} // namespace

// Each slot runs once per row of its _data companion. Rows compare whole requests with operator==,
// so any field the parser or decoder fills wrongly fails the row.
class OutsideRequestTest : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void helpVersionAndBadOptions();
    void messageRoundTrip_data();
    void messageRoundTrip();
    void messageArrivesInPieces();
    void malformedMessagesRefused_data();
    void malformedMessagesRefused();
    void answers();
};

void OutsideRequestTest::commandLine_data() {
    QTest::addColumn<std::vector<QByteArray>>("args");
    QTest::addColumn<TOutsideRequest>("request");
    const auto en = TOutsideLanguage::English;
    const auto de = TOutsideLanguage::German;
    // A default-constructed request is what a start with no arguments yields: the window, the
    // language left to choose.
    QTest::newRow("nothing: the window") << Args({}) << TOutsideRequest{};
    QTest::newRow("a word") << Args({"house"}) << Words("house");
    // Several arguments are joined by single blanks into one text.
    QTest::newRow("words joined") << Args({"to", "go"}) << Words("to go");
    // A language option may stand before or after the words; its position does not matter.
    QTest::newRow("--german before the word") << Args({"--german", "Zebra"}) << Words("Zebra", de);
    QTest::newRow("--english after the word") << Args({"Haus", "--english"}) << Words("Haus", en);
    // After "--" every argument is text, even one that looks like an option.
    QTest::newRow("-- ends the options") << Args({"--", "--german"}) << Words("--german");
    // A line break cuts the text, and only its first line stays.
    QTest::newRow("a word with a line break: its first line")
        << Args({"Haus\nBaum"}) << Words("Haus");
    QTest::newRow("--selection") << Args({"--selection"}) << From(TOutsideSource::Selection);
    QTest::newRow("--clipboard, German")
        << Args({"--clipboard", "--german"}) << From(TOutsideSource::Clipboard, de);
    // A language option alone still yields a request: the window source, with the field chosen in
    // advance.
    QTest::newRow("--english alone: the window, the English field")
        << Args({"--english"}) << From(TOutsideSource::Window, en);
    // The refusal takes the place of the text inside a request that still parses, so the command
    // line is accepted and the refusal goes on in the message.
    TOutsideRequest bad = Words(QString());
    bad.Text = TOutsideRefusal::NotUtf8;
    QTest::newRow("a word that is no UTF-8 is kept as such") << Args({"sch\xf6n"}) << bad;
    bad.Text = TOutsideRefusal::Empty;
    // An empty argument is refused as Empty; the same request is reused with only Text changed.
    QTest::newRow("an empty word") << Args({""}) << bad;
}

// Checking the alternative first keeps std::get from throwing std::bad_variant_access when the
// parser returned help, version or an error.
void OutsideRequestTest::commandLine() {
    QFETCH(std::vector<QByteArray>, args);
    QFETCH(TOutsideRequest, request);
    const TCommandLine parsed = ParseCommandLine(args);
    QVERIFY(std::holds_alternative<TOutsideRequest>(parsed));
    QCOMPARE(std::get<TOutsideRequest>(parsed), request);
}

void OutsideRequestTest::helpVersionAndBadOptions() {
    QVERIFY(std::holds_alternative<TShowHelp>(ParseCommandLine(Args({"--help"}))));
    // Help wins wherever it stands, even after a word.
    QVERIFY(std::holds_alternative<TShowHelp>(ParseCommandLine(Args({"Haus", "-h"}))));
    QVERIFY(std::holds_alternative<TShowVersion>(ParseCommandLine(Args({"--version"}))));
    QVERIFY(UsageText().contains(u"--selection"));
    // Returns the error message, or an empty string when the parse was not refused. A non-empty
    // result therefore proves both the refusal and that it gives a reason.
    const auto bad = [](std::initializer_list<const char*> args) {
        const TCommandLine parsed = ParseCommandLine(Args(args));
        return std::holds_alternative<TBadCommandLine>(parsed)
                   ? std::get<TBadCommandLine>(parsed).Message
                   : QString();
    };
    QCOMPARE(bad({"--frobnicate"}), QStringLiteral("Unbekannte Option --frobnicate"));
    QCOMPARE(bad({"-x"}), QStringLiteral("Unbekannte Option -x"));
    // Two languages, two sources, or a source together with a word are contradictions, and each is
    // refused.
    QVERIFY(!bad({"--english", "--german"}).isEmpty());
    QVERIFY(!bad({"--selection", "--clipboard"}).isEmpty());
    QVERIFY(!bad({"--selection", "Haus"}).isEmpty());
}

void OutsideRequestTest::messageRoundTrip_data() {
    QTest::addColumn<TOutsideRequest>("request");
    // Every row must come back from DecodeRequest equal to what EncodeRequest was given.
    QTest::newRow("the window") << TOutsideRequest{};
    TOutsideRequest words = Words(QStringLiteral("Straße am Meer"), TOutsideLanguage::German);
    // A token with slashes, hyphens and an underscore must pass unchanged, while the malformed
    // table shows that a blank inside a token is refused.
    words.ActivationToken = "gnome-shell/Tarvesk/1234-0-host_TIME5678";
    QTest::newRow("words with a token") << words;
    // Text lines use %-escapes, as the refused %0A row below shows, so a literal % must be escaped
    // and restored.
    QTest::newRow("a text with % and &") << Words(QStringLiteral("100% & mehr"));
    TOutsideRequest refused = Words(QString());
    refused.Text = TOutsideRefusal::NotUtf8;
    // A refusal in place of the text must survive the message as well.
    QTest::newRow("words that were no text") << refused;
    QTest::newRow("the selection") << From(TOutsideSource::Selection, TOutsideLanguage::English);
    QTest::newRow("the clipboard") << From(TOutsideSource::Clipboard);
}

void OutsideRequestTest::messageRoundTrip() {
    QFETCH(TOutsideRequest, request);
    const QByteArray message = EncodeRequest(request);
    // The encoder must stay within kRequestMaxBytes, the limit past which the decoder refuses a
    // header's length.
    QVERIFY(message.size() <= kRequestMaxBytes);
    const TDecoded decoded = DecodeRequest(message);
    QVERIFY(std::holds_alternative<TOutsideRequest>(decoded));
    QCOMPARE(std::get<TOutsideRequest>(decoded), request);
}

// Every prefix, from zero bytes to one short of the whole, must read as TIncomplete rather than
// TMalformed. A reader that gets the message in pieces then keeps waiting instead of refusing. The
// prefix is printed on failure.
void OutsideRequestTest::messageArrivesInPieces() {
    const QByteArray message = EncodeRequest(Words(QStringLiteral("house")));
    for (qsizetype size = 0; size < message.size(); ++size)
        QVERIFY2(std::holds_alternative<TIncomplete>(DecodeRequest(message.left(size))),
                 message.left(size).constData());
}

void OutsideRequestTest::malformedMessagesRefused_data() {
    QTest::addColumn<QByteArray>("message");
    // A valid body: all four keys, each line ended by a newline, the token empty. Several rows
    // below spoil it in one way each.
    const QByteArray good = "source words\nlanguage choose\ntext house\ntoken \n";
    QTest::newRow("another program's bytes") << QByteArray("GET / HTTP/1.0\r\n\r\n");
    QTest::newRow("the old raise") << QByteArray("raise\n");
    QTest::newRow("another version") << QByteArray("TARVESK 2 4\nxxx\n");
    QTest::newRow("a length that is no number") << QByteArray("TARVESK 1 1e3\n");
    // No newline has come yet, but 99999 already exceeds the limit, so it is refused at once
    // instead of waiting for more bytes as in messageArrivesInPieces.
    QTest::newRow("a length beyond the limit") << QByteArray("TARVESK 1 99999");
    // Here the header line is complete, and its value alone, 9000, is over the limit.
    QTest::newRow("a length within digits beyond the limit") << QByteArray("TARVESK 1 9000\n");
    // A byte past the announced length is refused, not ignored.
    QTest::newRow("more than the length") << Message(good) + "x";
    QTest::newRow("an unknown source") << Message("source shell\nlanguage choose\ntoken \n");
    QTest::newRow("a key twice") << Message(
        "source words\nsource words\nlanguage choose\ntext a\ntoken \n");
    QTest::newRow("an unknown key") << Message(good + "exec rm\n");
    QTest::newRow("no end of line") << Message(good.chopped(1));
    // %0A would decode to a line break, which a cleaned text never holds, so a text that cleaning
    // would change is refused.
    QTest::newRow("a text not cleaned")
        << Message("source words\nlanguage choose\ntext a%0Ab\ntoken \n");
    QTest::newRow("a text that is no UTF-8")
        << Message("source words\nlanguage choose\ntext sch%F6n\ntoken \n");
    // Only the words source may carry a text.
    QTest::newRow("a text for the selection")
        << Message("source selection\nlanguage choose\ntext a\ntoken \n");
    QTest::newRow("a token with a blank") << Message("source window\nlanguage choose\ntoken a b\n");
    // 101 characters, one more than the 100 a cleaned text may hold.
    QTest::newRow("a text beyond 100 characters")
        << Message("source words\nlanguage choose\ntext " + QByteArray(101, 'a') + "\ntoken \n");
}

void OutsideRequestTest::malformedMessagesRefused() {
    QFETCH(QByteArray, message);
    const TDecoded decoded = DecodeRequest(message);
    QVERIFY(std::holds_alternative<TMalformed>(decoded));
    // A refusal must also say why.
    QVERIFY(!std::get<TMalformed>(decoded).Reason.isEmpty());
}

void OutsideRequestTest::answers() {
    // AnswerComplete tells whether a whole answer has arrived; AnswerAccepts tells whether it says
    // yes.
    QVERIFY(AnswerComplete(AcceptedAnswer()));
    QVERIFY(AnswerAccepts(AcceptedAnswer()));
    const QByteArray refused = RefusedAnswer(QStringLiteral("kaputt\nzwei"));
    QVERIFY(AnswerComplete(refused));
    QVERIFY(!AnswerAccepts(refused));
    // However many line breaks the reason holds, the answer keeps a single newline, so the reason
    // cannot split it into two answers.
    QCOMPARE(refused.count('\n'), 1);
    // Losing its last byte leaves an answer incomplete.
    QVERIFY(!AnswerComplete(AcceptedAnswer().chopped(1)));
}

QTEST_GUILESS_MAIN(OutsideRequestTest)
#include "OutsideRequestTest.moc"
