#include "Lookup.h"

#include "core/KeyCodes.h"

#include <algorithm>

namespace tarvesk {

namespace {

TSQLAbfrage& Dictionary(TSQLAbfrage* Abfrage) {
    if (!Abfrage)
        throw ENoDictionary(QStringLiteral("Es ist keine Datenbank geöffnet."));
    return *Abfrage;
}

// The first completion, with the completed tail selected behind what was typed.
template <typename Record>
std::optional<TCompletion> TakeCompletion(int typedLength, const std::vector<Record>& list,
                                          QString Record::*column) {
    if (list.empty())
        return std::nullopt;
    const QString completed = list.front().*column;
    if (completed.size() > typedLength)
        return TCompletion{completed, typedLength,
                           static_cast<int>(completed.size()) - typedLength};
    return TCompletion{completed, static_cast<int>(completed.size()), 0};
}

// One memo entry: each ";" starts a new line, and nothing at or below a blank ends it.
QString MemoEntry(QString text) {
    text.replace(u';', u'\n');
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= 32)
        --end;
    text.truncate(end);
    return text;
}

// A memo shows at most this many entries, and then a line that says there are more: more than
// anyone reads in large print, and a wildcard that matches the whole table costs no more than
// these rows.
constexpr std::size_t kMemoEntries = 200;

QStringList MemoEntries(const TWordPairList& list, QString TWordPair::*column) {
    QStringList entries;
    const std::size_t shown = std::min(list.size(), kMemoEntries);
    entries.reserve(static_cast<qsizetype>(shown) + 1);
    for (std::size_t i = 0; i < shown; ++i)
        entries << MemoEntry(list[i].*column);
    if (list.size() > kMemoEntries)
        entries << QStringLiteral("… und weitere Einträge");
    return entries;
}

template <typename Record>
using Query = void (TSQLAbfrage::*)(const QString&, std::vector<Record>&, bool, std::size_t);

// Only the first completion goes into the field; a short word would otherwise fetch thousands.
constexpr std::size_t kCompletionRows = 1;
// The memo's entries and one more, which tells that there are more.
constexpr std::size_t kMemoRows = kMemoEntries + 1;
// The verb row shows the first record only.
constexpr std::size_t kVerbRows = 1;

// One lookup's two queries and the column its completion comes from.
template <typename Record> struct TQueries {
    Query<Record> completion;
    QString Record::*completed;
    Query<Record> lookup;
    std::size_t lookupRows;
};

// The two queries of one key release: the completion of the field's word, when asked for, and
// then the lookup of the word the field then holds. A failure ends them: it goes into `shown`,
// with the completion taken before it, and the records are not to be used.
template <typename Record>
std::vector<Record> CompleteAndLookUp(TLookupShown& shown, const QString& Text,
                                      TSQLAbfrage* Abfrage, bool complete,
                                      const TQueries<Record>& queries) {
    std::vector<Record> List;
    try {
        QString word = Text;
        if (complete) {
            (Dictionary(Abfrage).*queries.completion)(word, List, true, kCompletionRows);
            shown.Completion =
                TakeCompletion(static_cast<int>(Text.size()), List, queries.completed);
            if (shown.Completion)
                word = shown.Completion->Text;
            List.clear();
        }
        (Dictionary(Abfrage).*queries.lookup)(word, List, false, queries.lookupRows);
    } catch (const Exception& error) {
        shown.Error = TLookupError{error.Message(), error.ClassName()};
        List.clear();
    }
    return List;
}

// A word that found nothing, neither completion nor entry, after queries that did not fail. An
// empty field is no miss: nothing was asked for.
void MarkMiss(TLookupShown& shown, const QString& Text, bool nothingFound) {
    if (!nothingFound || shown.Error || shown.Completion || Text.isEmpty())
        return;
    shown.Miss = true;
    if (std::holds_alternative<QStringList>(shown.Results))
        shown.Results = MissEntries(Text);
}

// The lines an answer reads, as the memo shows them from its top; more would keep the user
// waiting for the next word.
constexpr qsizetype kSpokenLines = 3;

QStringList FirstLines(const QStringList& entries) {
    QStringList lines;
    for (const QString& entry : entries) {
        for (const QString& line : entry.split(u'\n')) {
            if (const QString shown = line.trimmed(); !shown.isEmpty())
                lines << shown;
            if (lines.size() == kSpokenLines)
                return lines;
        }
    }
    return lines;
}

} // namespace

QStringList MissEntries(const QString& Word) {
    return {QStringLiteral("Kein Eintrag für „") + Word + u'“'};
}

std::vector<TAnswerPart> AnswerParts(TLookupField Field, const QString& Word,
                                     const TLookupShown& Shown) {
    constexpr auto En = TLanguage::English;
    constexpr auto De = TLanguage::German;
    if (Word.isEmpty() || Shown.Error)
        return {};
    if (Shown.Miss) {
        const auto* entries = std::get_if<QStringList>(&Shown.Results);
        QStringList lines = entries ? *entries : MissEntries(Word);
        const QString first = lines.takeFirst();
        return {{De, lines.isEmpty() ? first : first + u' ' + lines.join(QStringLiteral(", "))}};
    }
    if (Field == TLookupField::edtV1) {
        const auto& forms = std::get<TVerbForms>(Shown.Results);
        QStringList said{Word.trimmed()};
        for (const QString& form : {forms.SimplePast, forms.PastParticiple})
            if (!form.trimmed().isEmpty())
                said << form.trimmed();
        std::vector<TAnswerPart> parts{{En, said.join(QStringLiteral(", "))}};
        if (const QString german = forms.German.trimmed(); !german.isEmpty())
            parts.push_back({De, german});
        return parts;
    }
    const QStringList said = FirstLines(std::get<QStringList>(Shown.Results));
    if (said.isEmpty())
        return {};
    const bool english = Field == TLookupField::edtEng;
    return {{english ? En : De, Word.trimmed()},
            {english ? De : En, said.join(QStringLiteral("; "))}};
}

QString AnswerText(const std::vector<TAnswerPart>& Parts) {
    QStringList texts;
    for (const TAnswerPart& part : Parts)
        texts << part.Text;
    return texts.join(QStringLiteral(": "));
}

QString AnswerText(TLookupField Field, const QString& Word, const TLookupShown& Shown) {
    return AnswerText(AnswerParts(Field, Word, Shown));
}

std::optional<TLookupField> FocusMove(TLookupField Field, std::uint16_t Key) {
    switch (Field) {
    case TLookupField::edtEng:
        // Up means nothing here: an ordinary key.
        if (Key == vk::Down)
            return TLookupField::edtDeu;
        break;
    case TLookupField::edtDeu:
        if (Key == vk::Up)
            return TLookupField::edtEng;
        if (Key == vk::Down)
            return TLookupField::edtV1;
        break;
    case TLookupField::edtV1:
        // Down means nothing here: an ordinary key.
        if (Key == vk::Up)
            return TLookupField::edtDeu;
        break;
    }
    return std::nullopt;
}

TLookupResult LookupKeyUp(TLookupField Field, const QString& Text, std::uint16_t Key,
                          TSQLAbfrage* Abfrage) {
    if (FocusMove(Field, Key))
        return TLeaveAsIs{};
    const int Len = static_cast<int>(Text.size());
    TLookupShown shown;
    switch (Field) {
    case TLookupField::edtEng: {
        const TWordPairList List = CompleteAndLookUp<TWordPair>(
            shown, Text, Abfrage, Len > MinLength && Key != vk::Back,
            {&TSQLAbfrage::GetEnglish, &TWordPair::English, &TSQLAbfrage::GetGerman, kMemoRows});
        shown.Results = MemoEntries(List, &TWordPair::German);
        MarkMiss(shown, Text, List.empty());
        break;
    }
    case TLookupField::edtDeu: {
        // Too short to look up: the memo keeps what it showed.
        if (Len < MinLength)
            return TLeaveAsIs{};
        const TWordPairList List = CompleteAndLookUp<TWordPair>(
            shown, Text, Abfrage, Key != vk::Back,
            {&TSQLAbfrage::GetGerman, &TWordPair::German, &TSQLAbfrage::GetEnglish, kMemoRows});
        shown.Results = MemoEntries(List, &TWordPair::English);
        MarkMiss(shown, Text, List.empty());
        break;
    }
    case TLookupField::edtV1: {
        const TIrrVerbList List =
            CompleteAndLookUp<TIrrVerb>(shown, Text, Abfrage, Len > MinLength && Key != vk::Back,
                                        {&TSQLAbfrage::GetIrrVerbs, &TIrrVerb::Infinitive,
                                         &TSQLAbfrage::GetIrrVerbs, kVerbRows});
        // As stored: the verb fields show ";" and trailing blanks unchanged.
        shown.Results = List.empty() ? TVerbForms{}
                                     : TVerbForms{List.front().SimplePast,
                                                  List.front().PastParticiple, List.front().German};
        MarkMiss(shown, Text, List.empty());
        break;
    }
    }
    return shown;
}

QString LookupErrorText(const TLookupError& Error) {
    return QStringLiteral("Fehler bei Datenbankzugriff!\n") + Error.Message + u'\n' +
           Error.ClassName;
}

} // namespace tarvesk
