/*
 * Turns a lookup request from outside into bytes and back, and reads the command line into such a
 * request. EncodeRequest writes a header (the magic, the body's byte count and a line feed) and
 * then a body of "key value" lines. DecodeRequest is handed all bytes received so far and says
 * whether the message is still incomplete, malformed or a request; DecodeBody then checks the
 * body's keys and values. An answer is one line after the same magic. The name tables below are
 * read both ways, from value to name and from name to value.
 */
#include "OutsideRequest.h"

#include <QMap>
#include <QStringDecoder>

namespace tarvesk {

namespace {

// Every message and every answer starts with these bytes.
const QByteArray kMagic = QByteArrayLiteral("TARVESK 1 ");
// The header's length number has at most this many digits.
constexpr int kLengthDigits = 4;
// The longest activation token accepted, in bytes.
constexpr qsizetype kTokenMaxBytes = 512;

// Each wire name appears once per table; a value missing from a table would be written as an empty
// name, which ValueOf maps to nothing.
const std::pair<TOutsideSource, QByteArray> kSources[] = {
    {TOutsideSource::Window, "window"},
    {TOutsideSource::Words, "words"},
    {TOutsideSource::Selection, "selection"},
    {TOutsideSource::Clipboard, "clipboard"},
};
const std::pair<TOutsideLanguage, QByteArray> kLanguages[] = {
    {TOutsideLanguage::Choose, "choose"},
    {TOutsideLanguage::English, "english"},
    {TOutsideLanguage::German, "german"},
};
const std::pair<TOutsideRefusal, QByteArray> kRefusals[] = {
    {TOutsideRefusal::Empty, "empty"},
    {TOutsideRefusal::NotUtf8, "notutf8"},
};

template <typename Value, std::size_t N>
QByteArray NameOf(const std::pair<Value, QByteArray> (&names)[N], Value value) {
    for (const auto& [v, name] : names)
        if (v == value)
            return name;
    return {};
}

// Gives nothing for a name not in the table, and so also for an absent key, since QMap::take
// returns an empty array then.
template <typename Value, std::size_t N>
std::optional<Value> ValueOf(const std::pair<Value, QByteArray> (&names)[N],
                             const QByteArray& name) {
    for (const auto& [v, n] : names)
        if (n == name)
            return v;
    return std::nullopt;
}

// A token is printable ASCII without blanks, as launchers make them.
bool IsToken(const QByteArray& token) {
    if (token.size() > kTokenMaxBytes)
        return false;
    for (const char c : token)
        if (c < 0x21 || c > 0x7e)
            return false;
    return true;
}

TMalformed Malformed(const char* reason) {
    return TMalformed{QString::fromLatin1(reason)};
}

TDecoded DecodeBody(const QByteArray& body) {
    // Chopping the final line feed before splitting leaves one entry per line: "source
    // words\nlanguage german\n" gives two lines.
    if (!body.endsWith('\n'))
        return Malformed("the last line has no end");
    QMap<QByteArray, QByteArray> fields;
    for (const QByteArray& line : body.chopped(1).split('\n')) {
        // The key ends at the first blank and the value is the rest, blanks included; a line
        // without a blank, or one starting with a blank, has no key.
        const qsizetype blank = line.indexOf(' ');
        if (blank <= 0)
            return Malformed("a line without a key and a value");
        const QByteArray key = line.left(blank);
        if (fields.contains(key))
            return Malformed("a key twice");
        fields.insert(key, line.mid(blank + 1));
    }
    TOutsideRequest request;
    // take removes each known key, so anything left in the map afterwards is an unknown key and is
    // refused.
    const auto source = ValueOf(kSources, fields.take("source"));
    const auto language = ValueOf(kLanguages, fields.take("language"));
    if (!source || !language)
        return Malformed("no known source or language");
    request.Source = *source;
    request.Language = *language;
    request.ActivationToken = fields.take("token");
    if (!IsToken(request.ActivationToken))
        return Malformed("an activation token that is no token");
    if (fields.contains("text")) {
        // The text travels percent-encoded, so neither a blank nor a line feed can split its line.
        const QByteArray text = QByteArray::fromPercentEncoding(fields.take("text"));
        const TOutsideText clean = CleanOutsideText(text);
        // Only a text that the sender cleaned: the same rule must leave it as it is.
        const auto* cleanText = std::get_if<QString>(&clean);
        // The cleaning rule must leave the received bytes exactly as they are, checked by encoding
        // its result back to UTF-8; a text the rule would change is refused.
        if (!cleanText || cleanText->toUtf8() != text)
            return Malformed("a text that is not clean");
        request.Text = *cleanText;
    } else if (fields.contains("refusal")) {
        const auto refusal = ValueOf(kRefusals, fields.take("refusal"));
        if (!refusal)
            return Malformed("an unknown refusal");
        request.Text = *refusal;
    }
    if (!fields.isEmpty())
        return Malformed("an unknown key");
    const bool hasText = std::holds_alternative<QString>(request.Text);
    if (request.Source != TOutsideSource::Words && hasText)
        return Malformed("a text for a request without words");
    return request;
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<QByteArray>& arguments) {
    TOutsideRequest request;
    std::optional<TOutsideSource> source;
    QByteArray words;
    bool hasWords = false;
    bool optionsEnd = false;
    for (const QByteArray& argument : arguments) {
        // Options count only until "--"; a lone "-" and every argument after "--" are taken as
        // words.
        if (!optionsEnd && argument.startsWith('-') && argument != "-") {
            if (argument == "--")
                optionsEnd = true;
            else if (argument == "--help" || argument == "-h")
                return TShowHelp{};
            else if (argument == "--version")
                return TShowVersion{};
            else if (argument == "--english" || argument == "--german") {
                const auto language =
                    argument == "--english" ? TOutsideLanguage::English : TOutsideLanguage::German;
                // Repeating the same language option passes; the other one is refused once a
                // language other than Choose has been set.
                if (request.Language != TOutsideLanguage::Choose && request.Language != language)
                    return TBadCommandLine{
                        QStringLiteral("--english und --german schließen einander aus")};
                request.Language = language;
            } else if (argument == "--selection" || argument == "--clipboard") {
                // Repeating the same source option passes; the other one is refused.
                const auto asked = argument == "--selection" ? TOutsideSource::Selection
                                                             : TOutsideSource::Clipboard;
                if (source && *source != asked)
                    return TBadCommandLine{
                        QStringLiteral("--selection und --clipboard schließen einander aus")};
                source = asked;
            } else {
                return TBadCommandLine{
                    QStringLiteral("Unbekannte Option %1").arg(QString::fromLocal8Bit(argument))};
            }
            continue;
        }
        // Words are joined in order by one blank: "ice" and "cream" give "ice cream".
        if (hasWords)
            words += ' ';
        words += argument;
        hasWords = true;
    }
    if (source && hasWords)
        return TBadCommandLine{
            QStringLiteral("Wörter und --selection oder --clipboard schließen einander aus")};
    if (source)
        request.Source = *source;
    else if (hasWords) {
        request.Source = TOutsideSource::Words;
        // Text becomes either the cleaned words or the refusal that CleanOutsideText gives for
        // them.
        request.Text = CleanOutsideText(words);
    }
    return request;
}

QString UsageText() {
    return QStringLiteral(
        "Aufruf: tarvesk [--english | --german] [WORT …]\n"
        "        tarvesk [--english | --german] --selection | --clipboard\n"
        "Englisch-deutsches Wörterbuch in großer Schrift, ganz mit der Tastatur bedient.\n"
        "Läuft Tarvesk schon für den Einstellungsordner, kommt sein Fenster nach vorn und\n"
        "schlägt nach; sonst startet es damit.\n"
        "\n"
        "  WORT …         die Wörter nachschlagen (die erste Zeile, höchstens 100 Zeichen)\n"
        "  --selection    das markierte Wort nachschlagen (die Auswahl, sonst die\n"
        "                 Zwischenablage); auf eine Taste gelegt für jedes Programm\n"
        "  --clipboard    den Text der Zwischenablage nachschlagen\n"
        "  --english      im englischen Feld nachschlagen\n"
        "  --german       im deutschen Feld nachschlagen\n"
        "                 (ohne beides: mit ä, ö, ü, ß oder als nur deutsches Stichwort im\n"
        "                 deutschen Feld, sonst im englischen)\n"
        "  -h, --help     diese Hilfe zeigen\n"
        "  --version      die Version zeigen\n");
}

QByteArray EncodeRequest(const TOutsideRequest& request) {
    QByteArray body = "source " + NameOf(kSources, request.Source) + "\nlanguage " +
                      NameOf(kLanguages, request.Language) + '\n';
    // Only a Words request carries a text or a refusal line; DecodeBody refuses a text on any
    // other source.
    if (request.Source == TOutsideSource::Words) {
        if (const auto* text = std::get_if<QString>(&request.Text))
            body += "text " + text->toUtf8().toPercentEncoding() + '\n';
        else
            body += "refusal " + NameOf(kRefusals, std::get<TOutsideRefusal>(request.Text)) + '\n';
    }
    body += "token " + request.ActivationToken + '\n';
    // The count is of the body alone, in decimal: a 40-byte body follows the magic and "40\n".
    return kMagic + QByteArray::number(body.size()) + '\n' + body;
}

TDecoded DecodeRequest(const QByteArray& received) {
    const QByteArray start = received.left(kMagic.size());
    // A prefix of the magic is accepted, so a message whose first bytes are still on their way is
    // not refused.
    if (!kMagic.startsWith(start))
        return Malformed("not this program's message, or another version");
    if (received.size() <= kMagic.size())
        return TIncomplete{};
    // The digits are checked before the line feed arrives, so a non-digit or a fifth digit is
    // refused at once rather than waited for.
    const qsizetype lineEnd = received.indexOf('\n', kMagic.size());
    const QByteArray digits =
        received.mid(kMagic.size(), lineEnd < 0 ? -1 : lineEnd - kMagic.size());
    for (const char c : digits)
        if (c < '0' || c > '9')
            return Malformed("a length that is no number");
    if (digits.size() > kLengthDigits)
        return Malformed("a length beyond the limit");
    if (lineEnd < 0)
        return TIncomplete{};
    if (digits.isEmpty())
        return Malformed("no length");
    const qsizetype length = digits.toLongLong();
    // With lineEnd 12 and a length of 40, the whole message is 12 + 1 + 40 = 53 bytes.
    const qsizetype whole = lineEnd + 1 + length;
    if (whole > kRequestMaxBytes)
        return Malformed("a length beyond the limit");
    if (received.size() < whole)
        return TIncomplete{};
    // A message must end exactly where its header says; trailing bytes make it malformed.
    if (received.size() > whole)
        return Malformed("more than the message");
    return DecodeBody(received.mid(lineEnd + 1, length));
}

QByteArray AcceptedAnswer() {
    return kMagic + "ok\n";
}

QByteArray RefusedAnswer(const QString& reason) {
    QByteArray text = reason.toUtf8();
    // Line feeds become blanks so the reason stays on the answer's single line, whose end
    // AnswerComplete looks for.
    text.replace('\n', ' ');
    return kMagic + "refused " + text + '\n';
}

bool AnswerComplete(const QByteArray& received) {
    return received.contains('\n');
}

// Only the exact accepted line accepts: a refusal, or the accepted line with anything after it,
// does not.
bool AnswerAccepts(const QByteArray& received) {
    return received == AcceptedAnswer();
}

} // namespace tarvesk
